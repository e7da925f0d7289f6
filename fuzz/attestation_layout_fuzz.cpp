// The certificate laid out from any card's data. On every input: the PDF is written, nothing
// is drawn off the page (every text origin, line end and image corner of every page's content
// stream lies inside the media box), and every beneficiary's name is placed on some page.
#include "attestation/attestation_layout.h"
#include "attestation/attestation_texts.h"
#include "base/cp1252.h"
#include "common/cp1252.h"
#include "fuzz_support.h"
#include "pdf/images/jpeg_image.h"

#include <QByteArray>
#include <QList>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

using kelvora::fuzz::fail;

namespace
{

// The JPEG drawn on each certificate, loaded from KELVORA_FUZZ_LOGO on first use and shared by
// every later run.
const kelvora::pdf::TJPEGImage& logo()
{
    static const kelvora::pdf::TJPEGImage image = [] {
        kelvora::pdf::TJPEGImage jpeg;
        jpeg.LoadFromFile(KELVORA_FUZZ_LOGO);
        return jpeg;
    }();
    return image;
}

using kelvora::CardBeneficiary;
using kelvora::CardData;
using kelvora::CardDate;

using Field = void (*)(CardData&, CardBeneficiary&, const QString&);

CardDate date(const QString& text)
{
    return CardDate::fromCard(text);
}

// The section, made empty when the card has none yet.
template <typename T> T& present(std::optional<T>& section)
{
    // An existing section is left as it is, so several pieces can fill fields of the same section.
    return section ? *section : section.emplace();
}

// What a piece sets, by its first byte: the beneficiary's texts and sections, then the card's.
const Field kFields[] = {
    [](CardData&, CardBeneficiary& b, const QString& t) { b.nomUsuel = t; },
    [](CardData&, CardBeneficiary& b, const QString& t) { b.nomPatronymique = t; },
    [](CardData&, CardBeneficiary& b, const QString& t) { b.prenomUsuel = t; },
    [](CardData&, CardBeneficiary& b, const QString& t) { b.nir = t; },
    [](CardData&, CardBeneficiary& b, const QString& t) { b.naissance = date(t); },
    [](CardData&, CardBeneficiary& b, const QString& t) { b.rangDeNaissance = t; },
    [](CardData&, CardBeneficiary& b, const QString& t) { b.libelleExo = t; },
    [](CardData&, CardBeneficiary& b, const QString& t) { present(b.droits).debut = date(t); },
    [](CardData&, CardBeneficiary& b, const QString& t) { present(b.droits).fin = date(t); },
    [](CardData&, CardBeneficiary& b, const QString& t) { present(b.mutuelle).numIdent = t; },
    [](CardData&, CardBeneficiary& b, const QString& t) {
        present(present(b.mutuelle).periode).debut = date(t);
    },
    [](CardData&, CardBeneficiary& b, const QString& t) {
        present(present(b.mutuelle).periode).fin = date(t);
    },
    [](CardData&, CardBeneficiary& b, const QString& t) { present(b.cmu).typeCMU = t; },
    [](CardData&, CardBeneficiary& b, const QString& t) { present(b.cmu).libelle = t; },
    [](CardData&, CardBeneficiary& b, const QString& t) {
        present(present(b.cmu).periode).debut = date(t);
    },
    [](CardData&, CardBeneficiary& b, const QString& t) {
        present(present(b.cmu).periode).fin = date(t);
    },
    [](CardData& c, CardBeneficiary&, const QString& t) { c.codeRegime = t; },
    [](CardData& c, CardBeneficiary&, const QString& t) { c.caisse = t; },
    [](CardData& c, CardBeneficiary&, const QString& t) { c.centreCarte = t; },
    [](CardData& c, CardBeneficiary&, const QString& t) { c.codeGestion = t; },
    [](CardData& c, CardBeneficiary&, const QString& t) { c.libelleRegime = t; },
    [](CardData& c, CardBeneficiary&, const QString& t) { c.libelleCaisse = t; },
};

// The input: [serial]\n then beneficiaries split by 0x1E, each made of pieces split by 0x1F
// whose first byte chooses the field (kFields) and whose rest is its UTF-8 text.
CardData cardOf(const std::uint8_t* data, std::size_t size)
{
    kelvora::fuzz::InputReader in(data, size);
    CardData card;
    card.numSerie = QString::fromStdString(in.until('\n'));
    // At most 64 beneficiaries are built whatever the input's length; each 0x1E-separated chunk
    // after the serial, even an empty one, adds one.
    while (!in.empty() && card.beneficiaires.size() < 64) {
        CardBeneficiary& beneficiary = card.beneficiaires.emplace_back();
        const std::string text = in.until('\x1e');
        kelvora::fuzz::InputReader pieces(reinterpret_cast<const std::uint8_t*>(text.data()),
                                          text.size());
        while (!pieces.empty()) {
            const std::string piece = pieces.until('\x1f');
            // An empty piece, as between two adjacent 0x1F bytes, sets nothing.
            if (piece.empty())
                continue;
            // The modulo maps every first byte onto the 22 setters: byte 22 sets nomUsuel as byte
            // 0 does, and 'A' (65) gives index 21, libelleCaisse.
            const Field set = kFields[static_cast<unsigned char>(piece[0]) % std::size(kFields)];
            set(card, beneficiary,
                QString::fromUtf8(piece.data() + 1, qsizetype(piece.size() - 1)));
        }
    }
    return card;
}

// The bytes a literal string operand stands for, its escapes undone.
QByteArray literal(const QByteArray& operand)
{
    QByteArray raw;
    // k starts at 1 and stops before the last byte, dropping the enclosing parentheses; for
    // "(a\)b)" the backslash at k=2 takes ')' and the result is a)b.
    for (qsizetype k = 1; k + 1 < operand.size(); ++k) {
        char c = operand[k];
        // A backslash right before the closing parenthesis is kept as a byte itself; any other
        // escaped byte without a case below, such as ( or a backslash, stands for itself.
        if (c == '\\' && k + 2 < operand.size()) {
            c = operand[++k];
            switch (c) {
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            default:
                if (c >= '0' && c <= '7') {
                    int value = c - '0';
                    // At most three octal digits in all, never reading the closing parenthesis:
                    // "(\101)" gives 1*64+0*8+1 = 65, the byte A.
                    for (int d = 0; d < 2 && k + 2 < operand.size() && operand[k + 1] >= '0' &&
                                    operand[k + 1] <= '7';
                         ++d)
                        value = value * 8 + (operand[++k] - '0');
                    c = static_cast<char>(value);
                }
            }
        }
        raw += c;
    }
    return raw;
}

// A name as the PDF writer encodes it: Windows-1252, and "?" for the five bytes the code page
// leaves undefined, which its fonts cannot show.
QByteArray shown(const QString& text)
{
    // The same encoding the writer applies, so a name can be matched byte for byte against the
    // decoded Tj operands.
    QByteArray bytes = kelvora::reader::toCp1252(text);
    for (char& b : bytes)
        if (kelvora::cp1252::isUnassigned(static_cast<unsigned char>(b)))
            b = '?';
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CardData card = cardOf(data, size);
    std::ostringstream out;
    // A fixed date and time keep each input's PDF the same from run to run.
    kelvora::writeAttestation(out, card, logo(), QDateTime(QDate(2026, 12, 9), QTime(14, 5, 9)));
    const QByteArray pdf = QByteArray::fromStdString(out.str());

    // Only the first /MediaBox is read; every page's stream is checked against its width and
    // height.
    const qsizetype box = pdf.indexOf("/MediaBox [");
    if (box < 0)
        fail("no media box");
    const QList<QByteArray> corners =
        pdf.mid(box + 11, pdf.indexOf(']', box) - box - 11).trimmed().split(' ');
    if (corners.size() != 4)
        fail("media box without four numbers");
    const double width = corners[2].toDouble();
    const double height = corners[3].toDouble();
    // The lower-left corner is taken as 0 0; a coordinate that does not parse reads as 0, and NaN
    // fails every comparison and so the check.
    const auto inside = [&](double x, double y, const QByteArray& line) {
        if (!(x >= 0 && x <= width && y >= 0 && y <= height))
            fail("drawn off the page: " + line.toStdString());
    };

    // Decoded text of every Tj operand on any page, so a name counts as placed wherever it
    // appears.
    std::set<QByteArray> placed;
    int pages = 0;
    // A page's content stream is recognized by this font selection right after the stream keyword;
    // a stream starting otherwise is neither counted nor checked.
    static const QByteArray start = "stream\r\n/F0 10 Tf\n";
    for (qsizetype at = pdf.indexOf(start); at >= 0; at = pdf.indexOf(start, at + 1)) {
        ++pages;
        // 8 skips "stream\r\n", so the stream begins at /F0 and ends before the next
        // "\nendstream".
        const QByteArray stream = pdf.mid(at + 8, pdf.indexOf("\nendstream", at) - at - 8);
        for (const QByteArray& line : stream.split('\n')) {
            // Dropping the last three bytes, " Tj", leaves the parenthesized operand, trimmed of
            // spaces before its escapes are undone.
            if (line.endsWith(") Tj")) {
                placed.insert(literal(line.left(line.size() - 3).trimmed()));
                continue;
            }
            const QList<QByteArray> w = line.split(' ');
            // Td moves a text origin, m starts and l ends a line segment; each carries x y as its
            // first two words.
            if (w.size() == 3 && (w[2] == "Td" || w[2] == "m" || w[2] == "l"))
                inside(w[0].toDouble(), w[1].toDouble(), line);
            // For "a b c d e f cm" the image corners checked are (e, f) and (e+a, f+d): "100 0 0
            // 50 20 700 cm" checks 20,700 and 120,750.
            if (w.size() == 7 && w[6] == "cm") {
                const double x = w[4].toDouble(), y = w[5].toDouble();
                inside(x, y, line);
                inside(x + w[0].toDouble(), y + w[3].toDouble(), line);
            }
        }
    }
    // With no stream recognized the drawing checks would pass on nothing, so that fails as well.
    if (pages == 0)
        fail("no page content stream");

    // Each beneficiary's name must appear as one whole Tj operand, not split over several.
    for (qsizetype i = 0; i < card.beneficiaires.size(); ++i) {
        const QString name = kelvora::beneficiaryName(card.beneficiaires[i]);
        if (placed.count(shown(name)) == 0)
            fail("beneficiary " + std::to_string(i) + " missing: " + name.toStdString());
    }
    return 0;
}
