/*
 * Test helpers that turn a TPdfDoc into bytes and judge those bytes with host command-line tools:
 * qpdf for structure, pdftotext, pdfinfo and pdftoppm for text, metadata and pixels, and convert
 * for making input images. Each tool reads a TTempFile holding the bytes and runs through Run. A
 * nonzero exit becomes a failed assertion, a failure marker, an empty string or nullopt, depending
 * on the helper. TFailingStreamBuf accepts only a set number of bytes, so that writes can be
 * driven into failure.
 */
#include "pdf_check.h"

#include "pdf/canvas/pdf_canvas.h"
#include "pdf/objects/pdf_stream.h"
#include "support/host_command.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

namespace kelvora::pdf::test
{

namespace
{

// A file in the temporary folder, removed when the object goes.
class TTempFile
{
public:
    // The name joins two random numbers and is drawn again while a file at that path can already
    // be opened; the bytes are then written in binary mode so nothing is translated.
    explicit TTempFile(const std::string& ABytes)
    {
        // In /tmp, which is the same folder for Debian's tools and, under Wine, for the
        // Windows build's tests (the current drive maps the Debian root).
        std::random_device random;
        do
            FPath = "/tmp/kelvora-pdf-" + std::to_string(random()) + std::to_string(random());
        while (std::ifstream(FPath).good());
        std::ofstream out(FPath, std::ios::binary);
        out.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
    }
    ~TTempFile() { std::remove(FPath.c_str()); }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// Runs a shell command of the Debian machine; returns its exit code and what it printed.
int Run(const std::string& ACommand, std::string& AOutput)
{
    const kelvora::testing::CommandResult result = kelvora::testing::runHostCommand(ACommand);
    // Output is appended, not assigned, so a caller's string gathers everything passed to it.
    AOutput += result.output;
    return result.exitCode;
}

} // namespace

std::string SaveToBytes(TPdfDoc& ADoc)
{
    std::ostringstream out;
    ADoc.SaveToStream(out);
    return out.str();
}

// Each of the up to 14 characters after every "(D:" is overwritten with '0', stopping at the end
// of the bytes; the search resumes just past each match.
std::string MaskDates(std::string ABytes)
{
    std::size_t at = 0;
    while ((at = ABytes.find("(D:", at)) != std::string::npos) {
        for (std::size_t i = at + 3; i < at + 17 && i < ABytes.size(); ++i)
            ABytes[i] = '0';
        at += 3;
    }
    return ABytes;
}

::testing::AssertionResult PassesQpdfCheck(const std::string& ABytes)
{
    TTempFile file(ABytes);
    std::string output;
    // The path is single-quoted for the shell, and a nonzero exit fails with qpdf's own output
    // attached.
    int code = Run("qpdf --check '" + file.Path() + "'", output);
    if (code != 0)
        return ::testing::AssertionFailure() << "qpdf --check exit " << code << ":\n" << output;
    return ::testing::AssertionSuccess();
}

namespace
{

// What a poppler tool prints for the file of the bytes (its path goes in place of "%"), or a
// marker of its failure.
std::string PopplerOutput(const std::string& ACommand, const std::string& ABytes)
{
    TTempFile file(ABytes);
    std::string command = ACommand;
    // The first '%' is replaced by the quoted path, so pdftotext's trailing '-' still sends the
    // text to standard output.
    command.replace(command.find('%'), 1, "'" + file.Path() + "'");
    std::string output;
    int code = Run(command, output);
    if (code != 0)
        return "<" + ACommand + " failed with " + std::to_string(code) + ">";
    return output;
}

} // namespace

std::string PdfToText(const std::string& ABytes)
{
    return PopplerOutput("pdftotext -q -enc UTF-8 % -", ABytes);
}

std::string PdfInfo(const std::string& ABytes)
{
    return PopplerOutput("pdfinfo -enc UTF-8 %", ABytes);
}

::testing::AssertionResult IsReadablePdf(const std::string& ABytes,
                                         const std::vector<std::string>& AExpectedTexts)
{
    // qpdf runs first, so a structurally broken file fails before any text is looked for. Each
    // expected text is then a plain substring search, and the first one missing fails with the
    // whole extracted text.
    if (auto check = PassesQpdfCheck(ABytes); !check)
        return check;
    std::string text = PdfToText(ABytes);
    for (const auto& expected : AExpectedTexts) {
        if (text.find(expected) == std::string::npos)
            return ::testing::AssertionFailure() << "pdftotext lacks \"" << expected << "\" in:\n"
                                                 << text;
    }
    return ::testing::AssertionSuccess();
}

std::optional<TRgb> RenderedPixel(const std::string& ABytes, double AFx, double AFy)
{
    TTempFile file(ABytes);
    const std::string image = file.Path() + "-page";
    std::string output;
    if (Run("pdftoppm -r 20 -singlefile '" + file.Path() + "' '" + image + "'", output) != 0)
        return std::nullopt;
    std::ifstream in(image + ".ppm", std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int max = 0;
    in >> magic >> width >> height >> max;
    // Skips the single whitespace byte after the header's maximum value, where the binary pixel
    // data begins.
    in.get();
    std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove((image + ".ppm").c_str());
    // Fractions pick a row and a column, with three bytes per pixel: at 100 by 50 pixels, AFx 0.5
    // and AFy 0.2 give row 10, column 50 and offset (10 × 100 + 50) × 3 = 3150.
    const auto at = (static_cast<std::size_t>(AFy * height) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(AFx * width)) *
                    3;
    // Anything but an 8-bit P6 image, or an offset whose three bytes run past the data, gives
    // nullopt.
    if (magic != "P6" || max != 255 || at + 3 > pixels.size())
        return std::nullopt;
    const auto c = [&](std::size_t i) { return static_cast<unsigned char>(pixels[at + i]); };
    return TRgb{c(0), c(1), c(2)};
}

std::string MadeByImageMagick(const std::string& AArguments, const std::string& AExtension)
{
    // The empty temporary file only reserves a unique base name; convert writes base plus
    // extension, which the TTempFile does not cover, so that file is removed here.
    TTempFile file("");
    const std::string path = file.Path() + AExtension;
    std::string output;
    if (Run("convert " + AArguments + " '" + path + "'", output) != 0)
        return {};
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}

std::string FixturePath(const std::string& AName)
{
    return std::string(KELVORA_FIXTURES) + "/" + AName;
}

std::string ReadFixture(const std::string& AName)
{
    std::ifstream in(FixturePath(AName), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ContentsOf(const TPdfDoc& ADoc)
{
    return std::string(ADoc.Canvas().Contents()->Stream().Data());
}

TFailingStreamBuf::int_type TFailingStreamBuf::overflow(int_type ACh)
{
    // An end-of-file call is only a flush request and succeeds; any other character goes through
    // xsputn, so it obeys the same limit.
    if (traits_type::eq_int_type(ACh, traits_type::eof()))
        return traits_type::not_eof(ACh);
    char c = traits_type::to_char_type(ACh);
    return xsputn(&c, 1) == 1 ? ACh : traits_type::eof();
}

std::streamsize TFailingStreamBuf::xsputn(const char* AData, std::streamsize ACount)
{
    // Keeps at most FLimit bytes in all: with FLimit 10 and 8 already written, a write of 5 keeps
    // 2 and returns 2, and the short count makes the ostream set badbit.
    std::size_t room = FLimit > FWritten.size() ? FLimit - FWritten.size() : 0;
    std::size_t n = std::min(room, static_cast<std::size_t>(ACount));
    FWritten.append(AData, n);
    return static_cast<std::streamsize>(n);
}

TFailingStreamBuf::pos_type TFailingStreamBuf::seekoff(off_type AOff, std::ios_base::seekdir ADir,
                                                       std::ios_base::openmode AMode)
{
    // Only positions counted from the start are supported; seeking from the current position or
    // the end returns the -1 failure position.
    if (ADir == std::ios_base::beg)
        return seekpos(AOff, AMode);
    return pos_type(off_type(-1));
}

TFailingStreamBuf::pos_type TFailingStreamBuf::seekpos(pos_type APos, std::ios_base::openmode)
{
    // Seeking back to 0 discards what was written, so a writer that rewinds starts over with the
    // full limit; any other position fails.
    if (APos != pos_type(0))
        return pos_type(off_type(-1));
    FWritten.clear();
    return APos;
}

std::string CaseName(std::u16string_view AText)
{
    std::string name;
    // Spaces become '_', printable ASCII is kept and anything else becomes a U+ code, so u"é t"
    // gives U+00E9_t; an empty text gives "empty".
    for (const char16_t c : AText) {
        if (c == u' ')
            name += '_';
        else if (c > u' ' && c < 0x7F)
            name += static_cast<char>(c);
        else {
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            name += code;
        }
    }
    return name.empty() ? std::string("empty") : name;
}

} // namespace kelvora::pdf::test
