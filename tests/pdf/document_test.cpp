/*
 * Tests how TPdfDoc builds, numbers and saves a PDF, from the one-page minimum to outlines, images
 * and viewer settings. Each test first calls NewDoc (or SetVirtualMode) and AddPage, then uses the
 * document and saves it through SaveToBytes or SaveToStream. The output is checked byte for byte
 * against a fixture, by searching the written text, or by IsReadablePdf, which checks that the
 * bytes form a readable PDF. Parameterized suites cover two areas: stream write failures cut off
 * at chosen byte counts, and calls made in the wrong document state, each of which must throw
 * EPdfInvalidOperation with a fixed message. Object numbers asserted here follow creation order,
 * so adding an object earlier in a scenario shifts every later expectation.
 */
#include "pdf/canvas/pdf_canvas.h"
#include "pdf/document/pdf_doc.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/images/jpeg_image.h"
#include "pdf/images/pdf_image_creator.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_errors.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_stream.h"
#include "pdf/objects/pdf_text.h"
#include "pdf_check.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace kelvora::pdf
{
namespace
{

using test::IsReadablePdf;
using test::MaskDates;
using test::PdfInfo;
using test::SaveToBytes;

// Serializes one object into an in-memory stream and returns the written text, so a test can
// compare an object's exact PDF form, such as an array of references.
std::string Body(TPdfObject& AObject)
{
    TPdfMemoryStream out;
    AObject.WriteToStream(out);
    return std::string(out.Data());
}

// Loads the colour JPEG fixture and wraps it as a PDF image object. Each call builds a fresh
// image, which lets a test try the same picture twice under one name.
std::unique_ptr<TPdfImage> ColorJpeg()
{
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(test::ReadFixture("color_200x100.jpg"));
    return CreatePdfImage(jpeg, u"Pdf-Jpeg");
}

// Runs the action and returns the message of the first exception of type E. When nothing is thrown
// it returns "<no error>", so an expectation fails with a readable message diff. An exception of
// any other type is not caught and escapes to the test.
template <typename E> std::string MessageOf(const std::function<void()>& AAction)
{
    try {
        AAction();
    } catch (const E& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(SmallestDocument, MatchesTheReferenceFileByteForByte)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    std::string bytes = SaveToBytes(doc);
    // The fixed size is checked before the content, so a layout change fails here first with a
    // clear number.
    ASSERT_EQ(bytes.size(), 893u);
    EXPECT_EQ(MaskDates(bytes), test::ReadFixture("smallest_document.pdf"));
    // Byte offsets of objects 1 to 6 as recorded in the cross-reference table; object 1 starts at
    // byte 11, which is the second xref row below.
    const int offsets[] = {11, 66, 188, 253, 442, 521};
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(doc.Xref()->GetItem(n).ByteOffset(), offsets[n - 1]);
    // 667 is where the "xref" keyword starts, checked exactly in the next test.
    EXPECT_NE(bytes.find("startxref\r\n667\r\n%%EOF\r\n"), std::string::npos);
    EXPECT_TRUE(IsReadablePdf(bytes));
}

TEST(SmallestDocument, CrossReferenceRowsAreTwentyBytes)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    std::string bytes = SaveToBytes(doc);
    std::size_t xref = bytes.find("xref\r\n0 7\r\n");
    // The header "xref\r\n0 7\r\n" is 11 bytes long, so the rows begin at 678. Seven rows of 20
    // bytes end at 818, and the 75-byte trailer brings the file to 893.
    ASSERT_EQ(xref, 667u);
    std::size_t rows = xref + 11;
    std::size_t trailer = bytes.find("trailer\r\n");
    ASSERT_EQ(trailer - rows, 7u * 20);
    // Entry 0 is the head of the free list, with generation 65535 and type f; every row ends in CR
    // LF to keep exactly 20 bytes.
    EXPECT_EQ(bytes.substr(rows, 20), "0000000000 65535 f\r\n");
    EXPECT_EQ(bytes.substr(rows + 20, 20), "0000000011 00000 n\r\n");
    EXPECT_EQ(bytes.substr(trailer), "trailer\r\n<<\r\n/Size 7\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>"
                                     "\r\nstartxref\r\n667\r\n%%EOF\r\n");
}

TEST(Save, SavingTwiceRewritesTheStreamFromItsStart)
{
    int second = 0;
    TPdfDoc doc;
    // The clock returns a later second on each call. The expected dates show NewDoc taking second
    // 0 and the second save taking second 2.
    doc.SetClock([&second] { return TPdfDateTime{2026, 12, 9, 14, 5, second++}; });
    doc.NewDoc();
    doc.AddPage();
    std::stringstream out;
    doc.SaveToStream(out);
    doc.SaveToStream(out);
    std::string bytes = out.str();
    // Still 893 bytes after two saves: the second save overwrote the first instead of appending to
    // it.
    EXPECT_EQ(bytes.size(), 893u);
    EXPECT_NE(bytes.find("/CreationDate (D:20261209140500)"), std::string::npos);
    EXPECT_NE(bytes.find("/ModDate (D:20261209140502)"), std::string::npos);
    EXPECT_EQ(doc.Info().ModDate(), (TPdfDateTime{2026, 12, 9, 14, 5, 2}));
    EXPECT_TRUE(IsReadablePdf(bytes));
}

TEST(Save, WritesIntoAFile)
{
    auto path = std::filesystem::temp_directory_path() / "kelvora-save-test.pdf";
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    doc.Canvas().TextOut(50, 700, u"Fichier écrit");
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        doc.SaveToStream(file);
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    // Each save stamps a new ModDate, so dates are masked before comparing the file with a fresh
    // save.
    EXPECT_EQ(MaskDates(bytes), MaskDates(SaveToBytes(doc)));
    EXPECT_TRUE(IsReadablePdf(bytes, {"Fichier écrit"}));
}

class WriteFailure : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(WriteFailure, IsReportedAsAnError)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    // The buffer accepts exactly GetParam() bytes and then reports failure.
    test::TFailingStreamBuf buf(GetParam());
    std::ostream out(&buf);
    EXPECT_EQ(MessageOf<EPdfWriteError>([&] { doc.SaveToStream(out); }),
              "SaveToStream --failed to write the document.");
    // The document writes right up to the failing byte, so exactly the accepted count is in the
    // buffer when the error is raised.
    EXPECT_EQ(buf.Written().size(), GetParam());
}

// 0 fails on the first byte, 11 at the end of the header before object 1, and 892 one byte short
// of the full 893-byte file.
INSTANTIATE_TEST_SUITE_P(Limits, WriteFailure, ::testing::Values(0u, 11u, 500u, 892u));

TEST(Save, AStreamThatAcceptsEverythingGetsTheWholeFile)
{
    TPdfDoc doc;
    // A constant clock makes both saves stamp the same dates, so the outputs can be compared
    // without masking.
    doc.SetClock([] { return TPdfDateTime{2024, 1, 15, 14, 30, 5}; });
    doc.NewDoc();
    doc.AddPage();
    // 1 << 20 is 1048576 bytes, far more than the 893-byte file, so the buffer never fails.
    test::TFailingStreamBuf buf(1 << 20);
    std::ostream out(&buf);
    doc.SaveToStream(out);
    EXPECT_EQ(buf.Written(), SaveToBytes(doc));
}

TEST(Save, AStreamThatFailedToOpenIsAnError)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    // The folder does not exist, so the stream is already in a failed state before saving starts.
    std::ofstream file("/nonexistent-folder/attestation.pdf", std::ios::binary);
    EXPECT_THROW(doc.SaveToStream(file), EPdfWriteError);
}

// One wrong-state scenario: Prepare brings the document into a state, Act must throw
// EPdfInvalidOperation, and Message is the exact text expected. Label names the generated test
// case.
struct TStateCase {
    const char* Label;
    std::function<void(TPdfDoc&)> Prepare;
    std::function<void(TPdfDoc&)> Act;
    std::string Message;
    // Lets gtest print a case by its label instead of dumping the std::function members.
    friend void PrintTo(const TStateCase& c, std::ostream* os) { *os << c.Label; }
};

class StateErrors : public ::testing::TestWithParam<TStateCase>
{
};

TEST_P(StateErrors, NameTheOperationAndTheReason)
{
    TPdfDoc doc;
    GetParam().Prepare(doc);
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { GetParam().Act(doc); }), GetParam().Message);
}

const auto kNothing = [](TPdfDoc&) {};
const auto kNewDoc = [](TPdfDoc& d) { d.NewDoc(); };
// Leaves a document that had a page and was then freed, to check that FreeDoc returns it to the
// no-document state.
const auto kFreed = [](TPdfDoc& d) {
    d.NewDoc();
    d.AddPage();
    d.FreeDoc();
};

INSTANTIATE_TEST_SUITE_P(
    Operations, StateErrors,
    ::testing::Values(TStateCase{"save_before_newdoc", kNothing, [](TPdfDoc& d) { SaveToBytes(d); },
                                 "SaveToStream --there is no document to save."},
                      TStateCase{"save_without_page", kNewDoc, [](TPdfDoc& d) { SaveToBytes(d); },
                                 "GetPage --the Page is nil"},
                      TStateCase{"canvas", kNothing, [](TPdfDoc& d) { d.Canvas(); },
                                 "GetCanvas --Document is null"},
                      TStateCase{"info", kNothing, [](TPdfDoc& d) { d.Info(); },
                                 "GetInfo --this method can not use this state.."},
                      TStateCase{"root", kNothing, [](TPdfDoc& d) { d.Root(); },
                                 "GetRoot --this method can not use this state.."},
                      TStateCase{"outline_root", kNothing, [](TPdfDoc& d) { d.OutlineRoot(); },
                                 "GetOutlineRoot --document is null.."},
                      TStateCase{"outline_root_unused", kNewDoc,
                                 [](TPdfDoc& d) { d.OutlineRoot(); },
                                 "GetOutlineRoot --not use outline mode.."},
                      TStateCase{"font", kNothing, [](TPdfDoc& d) { d.GetFont(u"Arial"); },
                                 "GetFont --document is null."},
                      TStateCase{"add_page", kNothing, [](TPdfDoc& d) { d.AddPage(); },
                                 "AddPage --current pages null."},
                      TStateCase{"add_page_after_free", kFreed, [](TPdfDoc& d) { d.AddPage(); },
                                 "AddPage --current pages null."},
                      TStateCase{"canvas_after_free", kFreed, [](TPdfDoc& d) { d.Canvas(); },
                                 "GetCanvas --Document is null"},
                      TStateCase{"annotation", kNothing,
                                 [](TPdfDoc& d) {
                                     // The rectangle is never used, because the call fails before
                                     // any annotation is built.
                                     d.CreateAnnotation(TPdfAnnotationSubType::asLink,
                                                        MakePdfRect(0, 0, 1, 1));
                                 },
                                 "AddAnotation --document is null."},
                      TStateCase{"destination", kNothing, [](TPdfDoc& d) { d.CreateDestination(); },
                                 "TPdfDestination --cannot destination object."}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST(Pages, SecondPageTakesTheNextNumbersAndReusesTheFont)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    doc.AddPage();
    TPdfDictionary& pages = doc.Root().Pages();
    // The second page takes object 7 after the first page's 4, 5 and 6.
    EXPECT_EQ(Body(*pages.ValueByName(u"Kids")), "[4 0 R 7 0 R ]");
    EXPECT_EQ(pages.PdfNumberByName(u"Count")->Value(), 2);
    EXPECT_EQ(doc.Canvas().Contents()->ObjectNumber(), 8);
    // Nine cross-reference entries, 0 to 8, mean the second page added only its page and contents
    // objects; the font from the first page was reused.
    EXPECT_EQ(doc.Xref()->ItemCount(), 9) << "no second font object";
    // A new page's contents start by selecting font F0 at size 10.
    EXPECT_EQ(test::ContentsOf(doc), "/F0 10 Tf\n");
    doc.Canvas().TextOut(20, 800, u"Page deux");
    EXPECT_TRUE(IsReadablePdf(SaveToBytes(doc), {"Page deux"}));
}

TEST(Pages, NewDocDiscardsTheOpenDocumentAndNumbersFromOne)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    doc.GetFont(u"Times-Roman");
    doc.NewDoc();
    // Four entries, 0 to 3, remain after NewDoc: the Times-Roman font and the old page are gone
    // and numbering restarts.
    EXPECT_EQ(doc.Xref()->ItemCount(), 4);
    EXPECT_EQ(doc.Root().Data()->ObjectNumber(), 1);
    // The fresh document has no page yet, so asking the canvas for its page fails.
    EXPECT_THROW(doc.Canvas().Page(), EPdfInvalidOperation);
    doc.AddPage();
    // The font gets object 6 again, as in the smallest document, and the saved file matches that
    // fixture exactly.
    EXPECT_EQ(doc.GetFont(u"Arial")->Data()->ObjectNumber(), 6);
    EXPECT_EQ(MaskDates(SaveToBytes(doc)), test::ReadFixture("smallest_document.pdf"));
}

TEST(Fonts, SameNameGivesTheSameFontAndANewNameTheNextResource)
{
    TPdfDoc doc;
    doc.NewDoc();
    TPdfFont* a = doc.GetFont(u"Arial");
    int count = doc.Xref()->ItemCount();
    EXPECT_EQ(doc.GetFont(u"Arial"), a);
    // Asking again for a known name returns the same pointer and adds no cross-reference entry.
    EXPECT_EQ(doc.Xref()->ItemCount(), count);
    TPdfFont* b = doc.GetFont(u"Arial-Bold");
    // Resource names count up per new font: Arial was F0, so Arial-Bold becomes F1.
    EXPECT_EQ(b->Data()->PdfNameByName(u"Name")->Value(), u"F1");
    EXPECT_EQ(MessageOf<EPdfClassNotFound>([&] { doc.GetFont(u"Comic"); }),
              "Classe Comic non trouvée");
    // The unknown font added nothing; the one extra entry is Arial-Bold.
    EXPECT_EQ(doc.Xref()->ItemCount(), count + 1);
}

TEST(XObjects, RegisteredImageIsNumberedNamedLastAndFindable)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    doc.AddXObject(u"logo_sante", ColorJpeg());
    TPdfStream* image = doc.GetXObject(u"logo_sante");
    ASSERT_NE(image, nullptr);
    // The image follows the page's objects 4, 5 and 6, so it is object 7.
    EXPECT_EQ(image->ObjectNumber(), 7);
    const TPdfDictionary& attrs = image->Attributes();
    // Registration appends the Name entry after all attributes the image already had.
    EXPECT_EQ(attrs.GetItems(attrs.ItemCount() - 1).Key(), u"Name");
    EXPECT_EQ(doc.GetXObject(u"other"), nullptr);
    EXPECT_TRUE(IsReadablePdf(SaveToBytes(doc)));
}

TEST(XObjects, SecondImageUnderTheSameNameFailsAndTheFirstStays)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    doc.AddXObject(u"logo_sante", ColorJpeg());
    TPdfStream* first = doc.GetXObject(u"logo_sante");
    EXPECT_EQ(MessageOf<EPdfError>([&] { doc.AddXObject(u"logo_sante", ColorJpeg()); }),
              "AddImage --the image named logo_sante is already exists..");
    EXPECT_EQ(doc.GetXObject(u"logo_sante"), first);
    doc.Canvas().DrawXObject(15, 777, 100, 50, u"logo_sante");
    EXPECT_TRUE(IsReadablePdf(SaveToBytes(doc)));
}

TEST(XObjects, OnlyImageXObjectsAreAccepted)
{
    TPdfDoc doc;
    doc.NewDoc();
    // A Form XObject with no cross-reference, used to show that only image XObjects pass
    // AddXObject.
    auto not_image = std::make_unique<TPdfXObject>(nullptr);
    not_image->Attributes().AddNameItem(u"Type", u"XObject");
    not_image->Attributes().AddNameItem(u"Subtype", u"Form");
    EXPECT_EQ(MessageOf<EPdfError>([&] { doc.AddXObject(u"f", std::move(not_image)); }),
              "AddImage --the image is not valid TPdfImage..");
    EXPECT_EQ(MessageOf<EPdfError>([&] { doc.AddXObject(u"f", nullptr); }),
              "AddImage --the image is not valid TPdfImage..");

    auto plain = TPdfStream::CreateStream(nullptr);
    // RegisterXObject checks the object's kind separately from AddXObject, so a plain stream is
    // refused with its own message.
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { doc.RegisterXObject(std::move(plain), u"x"); }),
              "RegisterXObject --not XObject");
    EXPECT_EQ(MessageOf<EPdfInvalidValue>(
                  [&] { doc.RegisterXObject(static_cast<TPdfStream*>(nullptr), u"x"); }),
              "RegisterXObject --AObject is null");
}

TEST(XObjects, RegisterRefusesADuplicateNameAndIgnoresARegisteredObject)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddXObject(u"a", ColorJpeg());
    // Built on the document's cross-reference so that the only fault is the duplicate name.
    auto form = std::make_unique<TPdfXObject>(doc.Xref());
    form->Attributes().AddNameItem(u"Type", u"XObject");
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { doc.RegisterXObject(std::move(form), u"a"); }),
              "RegisterXObject --dupulicate name: a");
    TPdfStream* a = doc.GetXObject(u"a");
    // Registering an object that is already registered does nothing, so it does not become
    // reachable under a second name.
    doc.RegisterXObject(a, u"b");
    EXPECT_EQ(doc.GetXObject(u"b"), nullptr);
}

TEST(Info, PropertiesReplaceTheirEntryAndReadBack)
{
    TPdfDoc doc;
    doc.NewDoc();
    TPdfInfo& info = doc.Info();
    // A new document has an empty title and a zero ModDate until the first save.
    EXPECT_EQ(info.Title(), u"");
    EXPECT_TRUE(info.ModDate().IsZero());
    info.SetTitle(u"Attestation de droits");
    info.SetAuthor(u"Kelvora");
    info.SetSubject(u"Sécurité sociale");
    info.SetKeywords(u"vitale");
    info.SetCreator(u"Kelvora 1.09");
    info.SetTitle(u"Attestation de droits Régime Obligatoire");
    EXPECT_EQ(info.Title(), u"Attestation de droits Régime Obligatoire");
    EXPECT_EQ(info.Author(), u"Kelvora");
    const TPdfDictionary& dict = *info.Data();
    // Setting the title again replaced its entry, and the replacement now sits last in the
    // dictionary.
    EXPECT_EQ(dict.GetItems(dict.ItemCount() - 1).Key(), u"Title");
    // An unparsable date string reads back as a zero date instead of throwing.
    dict.PdfTextByName(u"CreationDate")->SetValue(u"D:garbage");
    EXPECT_TRUE(info.CreationDate().IsZero());
    doc.AddPage();
    EXPECT_TRUE(IsReadablePdf(SaveToBytes(doc)));
}

// Readers take information strings as PDFDocEncoding or UTF-16BE, never as Windows-1252.
TEST(Info, TextsOutsideAsciiReadBackWholeInAReader)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    // The title mixes Latin-1, non-Latin-1 characters and one character outside the Basic
    // Multilingual Plane, which UTF-16 writes as a surrogate pair.
    doc.Info().SetTitle(u"Attestation Régime 5 € œ Łódź \U0001D49C");
    doc.Info().SetAuthor(u"Kelvora (PS)");
    const std::string info = PdfInfo(SaveToBytes(doc));
    EXPECT_NE(info.find("Title:           Attestation Régime 5 € œ Łódź \U0001D49C\n"),
              std::string::npos)
        << info;
    EXPECT_NE(info.find("Author:          Kelvora (PS)\n"), std::string::npos) << info;
}

TEST(Outlines, DestinationsAnnotationsAndViewerSettingsMakeAValidFile)
{
    TPdfDoc doc;
    // Outline mode must be set before NewDoc so the outline root is created with the catalog; it
    // takes object 2, which moves the first page to object 5.
    doc.SetUseOutlines(true);
    doc.NewDoc();
    EXPECT_EQ(doc.OutlineRoot().Data()->ObjectNumber(), 2);
    doc.AddPage();
    doc.Canvas().TextOut(50, 780, u"Chapitre un : sommaire");
    TPdfDestination* dest = doc.CreateDestination();
    dest->SetTop(780);
    TPdfOutlineEntry& chapter = doc.OutlineRoot().AddChild(dest, u"Chapitre été");
    chapter.SetOpened(true);
    TPdfDestination* fit = doc.CreateDestination();
    fit->SetDestinationType(TPdfDestinationType::dtFitR);
    fit->SetRight(300);
    fit->SetTop(400);
    chapter.AddChild(fit, u"Section");
    // An entry with no destination is allowed and writes no /Dest.
    doc.OutlineRoot().AddChild(nullptr, u"Annexe");
    doc.CreateAnnotation(TPdfAnnotationSubType::asTextNotes, MakePdfRect(10, 10, 60, 60));
    doc.CreateAnnotation(TPdfAnnotationSubType::asLink, MakePdfRect(10, 70, 60, 90));
    doc.Root().SetOpenAction(dest);
    doc.Root().SetPageLayout(TPdfPageLayout::plOneColumn);
    doc.Root().SetPageMode(TPdfPageMode::pmUseOutlines);
    // The second SetPageMode replaces the first, as the readback below confirms.
    doc.Root().SetPageMode(TPdfPageMode::pmUseThumbs);
    doc.Root().SetNonFullScreenPageMode(TPdfPageMode::pmUseOutlines);
    doc.Root().SetViewerPreference(TPdfViewerPreference::vpHideToolbar |
                                   TPdfViewerPreference::vpFitWindow);
    EXPECT_EQ(doc.Root().PageLayout(), TPdfPageLayout::plOneColumn);
    EXPECT_EQ(doc.Root().PageMode(), TPdfPageMode::pmUseThumbs);

    std::string bytes = SaveToBytes(doc);
    EXPECT_NE(bytes.find("/Outlines 2 0 R"), std::string::npos);
    // An unset destination writes left 0 and zoom 1 around the top of 780.
    EXPECT_NE(bytes.find("/OpenAction [5 0 R /XYZ 0 780 1 ]"), std::string::npos);
    // FitR writes left, bottom, right and top, with the unset left and bottom at 0.
    EXPECT_NE(bytes.find("/Dest [5 0 R /FitR 0 0 300 400 ]"), std::string::npos);
    // The root counts its two entries plus the open chapter's one child.
    EXPECT_NE(bytes.find("/Count 3"), std::string::npos) << "root: two entries and one open child";
    EXPECT_NE(bytes.find("/Annots [11 0 R 12 0 R ]"), std::string::npos);
    EXPECT_NE(bytes.find("/Subtype /Text\r\n/Rect [10 10 60 60 ]"), std::string::npos);
    EXPECT_NE(bytes.find("/HideToolbar true\r\n/FitWindow true"), std::string::npos);
    EXPECT_TRUE(IsReadablePdf(bytes, {"Chapitre un : sommaire"}));

    // A null open action removes the entry from the catalog instead of writing an empty one.
    doc.Root().SetOpenAction(nullptr);
    EXPECT_EQ(SaveToBytes(doc).find("/OpenAction"), std::string::npos);
}

TEST(Outlines, ZoomStaysBetweenZeroAndTen)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    TPdfDestination* dest = doc.CreateDestination();
    EXPECT_DOUBLE_EQ(dest->Zoom(), 1);
    dest->SetZoom(0);
    dest->SetZoom(10);
    // Zoom must lie in [0, 10], with both ends allowed; a refused value leaves the last accepted
    // zoom of 10 in place.
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { dest->SetZoom(-0.1); }),
              "Zoom property cannot set to under 0.");
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { dest->SetZoom(10.5); }),
              "Zoom property cannot set to over 10.");
    EXPECT_DOUBLE_EQ(dest->Zoom(), 10);
}

// Each kind of destination writes its name and only its own values, in the order the PDF
// format reads them (left, bottom, right, top for a rectangle).
TEST(Outlines, EachKindOfDestinationWritesItsOwnValues)
{
    struct Case {
        TPdfDestinationType type;
        const char* written;
    };
    // Every kind gets left 10, top 20, right 30, bottom 40 and zoom 2. XYZ therefore writes 10 20
    // 2, and FitR writes 10 40 30 20.
    const Case cases[] = {
        {TPdfDestinationType::dtXYZ, "/XYZ 10 20 2 ]"},
        {TPdfDestinationType::dtFit, "/Fit ]"},
        {TPdfDestinationType::dtFitH, "/FitH 20 ]"},
        {TPdfDestinationType::dtFitV, "/FitV 10 ]"},
        {TPdfDestinationType::dtFitR, "/FitR 10 40 30 20 ]"},
        {TPdfDestinationType::dtFitB, "/FitB ]"},
        {TPdfDestinationType::dtFitBH, "/FitBH 20 ]"},
        {TPdfDestinationType::dtFitBV, "/FitBV 10 ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TPdfDoc doc;
        doc.NewDoc();
        doc.AddPage();
        TPdfDestination* dest = doc.CreateDestination();
        dest->SetDestinationType(c.type);
        dest->SetLeft(10);
        dest->SetTop(20);
        dest->SetRight(30);
        dest->SetBottom(40);
        dest->SetZoom(2);
        doc.Root().SetOpenAction(dest);

        const std::string bytes = SaveToBytes(doc);
        const std::size_t at = bytes.find("/OpenAction [");
        ASSERT_NE(at, std::string::npos);
        // Cuts out the open action array, through its first closing bracket.
        const std::string array = bytes.substr(at, bytes.find(']', at) + 1 - at);
        // Requiring " 0 R " in front pins the values directly after the page reference.
        EXPECT_NE(array.find(std::string(" 0 R ") + c.written), std::string::npos) << array;
    }
}

TEST(VirtualMode, WritesNoOperatorsButKeepsTheTextState)
{
    TPdfDoc doc;
    // Virtual mode needs no NewDoc or AddPage before the canvas is used.
    doc.SetVirtualMode();
    TPdfCanvas& canvas = doc.Canvas();
    canvas.SetFont(u"Arial-Bold", 20);
    canvas.TextOut(10, 10, u"invisible");
    canvas.SetLeading(12);
    // Only the initial font selection is in the contents: font, text and leading calls wrote
    // nothing.
    EXPECT_EQ(test::ContentsOf(doc), "/F0 10 Tf\n");
    // The canvas still tracks the requested font size and leading, so later measurements see them.
    EXPECT_FLOAT_EQ(canvas.Attribute().FontSize(), 20);
    EXPECT_FLOAT_EQ(canvas.Attribute().Leading(), 12);
    EXPECT_TRUE(IsReadablePdf(SaveToBytes(doc)));
}

} // namespace
} // namespace kelvora::pdf
