/*
 * Checks the standard-font support from the outside: each test starts a fresh TPdfDoc with NewDoc
 * and asks it for fonts by registry name. Widths come back through GetCharWidth and are compared
 * with the metric tables, and the tables are also read directly for the codes no character
 * reaches. The font dictionaries a canvas produces are checked in the saved bytes and through the
 * host's PDF tools. The registry is checked for its twelve names, for refusing unknown or wrongly
 * cased names, and for the standard BaseFont each name maps to.
 */
#include "pdf/canvas/pdf_canvas.h"
#include "pdf/document/pdf_doc.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/pdf_font_widths.h"
#include "pdf/fonts/pdf_standard_fonts.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_errors.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_number.h"
#include "pdf_check.h"

#include <gtest/gtest.h>
#include <string>

namespace kelvora::pdf
{
namespace
{

// One row of the width table: a registry font name, one UTF-16 code and the width GetCharWidth
// must give for it. PrintTo labels the row through CaseName, so {u"Arial", 233, 556} shows as
// Arial-U+00E9.
struct TWidthCase {
    const char16_t* Font;
    char16_t Code;
    int Width;
    friend void PrintTo(const TWidthCase& c, std::ostream* os)
    {
        *os << test::CaseName(c.Font) << '-' << test::CaseName(std::u16string(1, c.Code));
    }
};

class WidthRows : public ::testing::TestWithParam<TWidthCase>
{
};

TEST_P(WidthRows, MatchTheStandardMetrics)
{
    TPdfDoc doc;
    doc.NewDoc();
    // GetCharWidth takes a string, so the code is wrapped in a one-character one.
    std::u16string text(1, GetParam().Code);
    EXPECT_EQ(doc.GetFont(GetParam().Font)->GetCharWidth(text, 0), GetParam().Width);
}

// The telling rows, the zero codes and the fixed-width families.
INSTANTIATE_TEST_SUITE_P(
    Table, WidthRows,
    ::testing::Values(
        TWidthCase{u"Arial", 32, 278}, TWidthCase{u"Arial", u'0', 556},
        TWidthCase{u"Arial", u'A', 667}, TWidthCase{u"Arial", u'W', 944},
        TWidthCase{u"Arial", u'a', 556}, TWidthCase{u"Arial", u'€', 556},
        TWidthCase{u"Arial", 176, 400}, TWidthCase{u"Arial", 233, 556},
        TWidthCase{u"Arial", 160, 0}, TWidthCase{u"Arial", 173, 0}, TWidthCase{u"Arial", 9, 0},
        TWidthCase{u"Arial", 127, 0},
        // A character the code page lacks is written, and measured, as '?'.
        TWidthCase{u"Arial", 0x81, 556}, TWidthCase{u"Arial", 0x141, 556},
        TWidthCase{u"Times-Roman", 0x9D, 444}, TWidthCase{u"Arial-Bold", 32, 278},
        TWidthCase{u"Arial-Bold", u'A', 722}, TWidthCase{u"Arial-Bold", u'W', 944},
        TWidthCase{u"Arial-Bold", 233, 556}, TWidthCase{u"Arial-Bold", 160, 0},
        TWidthCase{u"Arial-Italic", u'A', 667}, TWidthCase{u"Arial-BoldItalic", u'A', 722},
        TWidthCase{u"Times-Roman", 32, 250}, TWidthCase{u"Times-Roman", u'0', 500},
        TWidthCase{u"Times-Roman", u'A', 722}, TWidthCase{u"Times-Roman", u'W', 944},
        TWidthCase{u"Times-Roman", u'a', 444}, TWidthCase{u"Times-Roman", u'€', 500},
        TWidthCase{u"Times-Roman", 176, 400}, TWidthCase{u"Times-Roman", 233, 444},
        TWidthCase{u"Times-Bold", u'A', 722}, TWidthCase{u"Times-Bold", u'W', 1000},
        TWidthCase{u"Times-Bold", u'a', 500}, TWidthCase{u"Times-Bold", 233, 444},
        TWidthCase{u"Times-Italic", u'A', 611}, TWidthCase{u"Times-Italic", u'W', 833},
        TWidthCase{u"Times-Italic", u'a', 500}, TWidthCase{u"Times-Italic", 173, 0},
        TWidthCase{u"Times-BoldItalic", u'A', 667}, TWidthCase{u"Times-BoldItalic", u'W', 889},
        TWidthCase{u"Times-BoldItalic", 176, 400}, TWidthCase{u"FixedWidth", u'A', 600},
        TWidthCase{u"FixedWidth", 160, 600}, TWidthCase{u"FixedWidth-Bold", 255, 600},
        TWidthCase{u"FixedWidth-Italic", 32, 600}, TWidthCase{u"FixedWidth-BoldItalic", 127, 600},
        TWidthCase{u"FixedWidth", 31, 0}));

// No character is written as these bytes any more (U+0081 becomes '?'), so the table is read
// directly: the codes WinAnsiEncoding leaves empty have no width.
TEST(Widths, UnassignedWinAnsiCodesAreZeroInEveryProportionalTable)
{
    // Each table starts at code 32, hence the offset: code 127 is entry 95 and code 157 is entry
    // 125. The fixed-width tables are left out, since their rows above give 600 even for 127.
    for (const TPdfWidthTable* table :
         {&kArialWidths, &kArialBoldWidths, &kTimesRomanWidths, &kTimesBoldWidths,
          &kTimesItalicWidths, &kTimesBoldItalicWidths}) {
        for (int code : {127, 129, 141, 143, 144, 157})
            EXPECT_EQ((*table)[static_cast<std::size_t>(code - 32)], 0) << code;
    }
}

TEST(Widths, ObliqueFacesShareTheUprightTables)
{
    TPdfDoc doc;
    doc.NewDoc();
    // Italic and bold-italic Arial must measure exactly as their upright faces for every code from
    // 0 to 255; ASSERT_EQ stops at the first code that differs and prints it.
    for (auto [upright, oblique] :
         {std::pair{u"Arial", u"Arial-Italic"}, std::pair{u"Arial-Bold", u"Arial-BoldItalic"}}) {
        TPdfFont* a = doc.GetFont(upright);
        TPdfFont* b = doc.GetFont(oblique);
        for (char16_t c = 0; c < 256; ++c) {
            std::u16string s(1, c);
            ASSERT_EQ(a->GetCharWidth(s, 0), b->GetCharWidth(s, 0)) << int(c);
        }
    }
}

// Pairs a registry name with the BaseFont its font dictionary must carry.
struct TBaseFontCase {
    const char16_t* Name;
    const char16_t* BaseFont;
    friend void PrintTo(const TBaseFontCase& c, std::ostream* os) { *os << test::CaseName(c.Name); }
};

class BaseFonts : public ::testing::TestWithParam<TBaseFontCase>
{
};

TEST_P(BaseFonts, RegistryNameGivesItsStandardFont)
{
    TPdfDoc doc;
    doc.NewDoc();
    TPdfFont* font = doc.GetFont(GetParam().Name);
    // The font keeps the registry name while its dictionary holds the standard PDF name, so Arial
    // reports Arial but writes Helvetica.
    EXPECT_EQ(font->Name(), GetParam().Name);
    EXPECT_EQ(font->Data()->PdfNameByName(u"BaseFont")->Value(), GetParam().BaseFont);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, BaseFonts,
    ::testing::Values(TBaseFontCase{u"FixedWidth", u"Courier"},
                      TBaseFontCase{u"FixedWidth-Bold", u"Courier-Bold"},
                      TBaseFontCase{u"FixedWidth-Italic", u"Courier-Oblique"},
                      TBaseFontCase{u"FixedWidth-BoldItalic", u"Courier-BoldOblique"},
                      TBaseFontCase{u"Arial", u"Helvetica"},
                      TBaseFontCase{u"Arial-Bold", u"Helvetica-Bold"},
                      TBaseFontCase{u"Arial-Italic", u"Helvetica-Oblique"},
                      TBaseFontCase{u"Arial-BoldItalic", u"Helvetica-BoldOblique"},
                      TBaseFontCase{u"Times-Roman", u"Times-Roman"},
                      TBaseFontCase{u"Times-Bold", u"Times-Bold"},
                      TBaseFontCase{u"Times-Italic", u"Times-Italic"},
                      TBaseFontCase{u"Times-BoldItalic", u"Times-BoldItalic"}));

TEST(FontDictionaries, FirstUseOrderNamesThemAndNoWidthsAreWritten)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    TPdfCanvas& canvas = doc.Canvas();
    // Names are given in first-use order: Arial-Bold is set first and becomes F1, and Arial-Italic
    // is set second and becomes F2.
    canvas.SetFont(u"Arial-Bold", 12);
    canvas.SetFont(u"Arial-Italic", 8);
    EXPECT_EQ(doc.GetFont(u"Arial-Italic")->Data()->PdfNameByName(u"Name")->Value(), u"F2");
    // Every registered font writes one line of accented text, each 20 units lower than the last,
    // with the first at 780.
    int y = 800;
    for (const auto& name : RegisteredFontNames()) {
        canvas.SetFont(name, 11);
        canvas.TextOut(40, static_cast<float>(y -= 20), name + u" : déjà vu à l'été");
    }
    std::string bytes = test::SaveToBytes(doc);
    // The dictionary is matched byte for byte, CRLF line ends included, and the searches below
    // show that no font carries widths or an embedded font file.
    EXPECT_NE(bytes.find("/Type /Font\r\n/Subtype /Type1\r\n/Encoding /WinAnsiEncoding\r\n"
                         "/FirstChar 32\r\n/LastChar 255\r\n/BaseFont /Helvetica-Bold\r\n"
                         "/Name /F1\r\n>>"),
              std::string::npos);
    EXPECT_EQ(bytes.find("Widths"), std::string::npos);
    EXPECT_EQ(bytes.find("MissingWidth"), std::string::npos);
    EXPECT_EQ(bytes.find("FontFile"), std::string::npos);
    // After qpdf has accepted the file, pdftotext must give back the accented text for a sample of
    // the fonts.
    EXPECT_TRUE(test::IsReadablePdf(bytes, {"Arial : déjà vu à l'été",
                                            "FixedWidth-BoldItalic : déjà vu à l'été",
                                            "Times-Italic : déjà vu à l'été"}));
}

TEST(FontRegistry, UnknownNameIsRefusedAndCreatesNothing)
{
    // Twelve names means four faces each of FixedWidth, Arial and Times. Helvetica is refused
    // although the registry writes it as a BaseFont, since only registry names are looked up.
    EXPECT_EQ(RegisteredFontNames().size(), 12u);
    try {
        FindFontClass(u"Helvetica");
        FAIL();
    } catch (const EPdfClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Classe Helvetica non trouvée");
    }
    EXPECT_THROW(FindFontClass(u"arial"), EPdfClassNotFound) << "names are case-sensitive";
}

// A font dictionary read back: widths from FirstChar on, MissingWidth for every other code, and
// a Widths array longer than the codes left stops at 255 rather than write past the table.
TEST(FontDictionaries, WidthsReadFromADictionaryStayInTheTable)
{
    TPdfDoc doc;
    doc.NewDoc();
    // SetData belongs to the Type1 font, so the registry's Arial is cast to it; the ASSERT stops
    // the test if it is some other kind.
    auto* font = dynamic_cast<TPdfType1Font*>(doc.GetFont(u"Arial"));
    ASSERT_NE(font, nullptr);
    auto dict = TPdfDictionary::CreateDictionary(nullptr);
    // With FirstChar 254 the four widths would cover codes 254 to 257, but only 254 (500) and 255
    // (600) exist, so 700 and 800 are dropped. Code 65, below FirstChar, gets MissingWidth 250.
    dict->AddNumberItem(u"FirstChar", 254);
    dict->AddNumberItem(u"MissingWidth", 250);
    auto widths = TPdfArray::CreateArray(nullptr);
    for (const int width : {500, 600, 700, 800})
        widths->AddItem(TPdfNumber::CreateNumber(width));
    dict->AddItem(u"Widths", std::move(widths));

    font->SetData(dict.get());
    EXPECT_EQ(font->GetCharWidth(u"A", 0), 250);
    EXPECT_EQ(font->GetCharWidth(u"\u00FE", 0), 500);
    EXPECT_EQ(font->GetCharWidth(u"\u00FF", 0), 600);
    // No dictionary: no width at all.
    font->SetData(nullptr);
    // Once the dictionary is removed, even a code that had a width measures 0.
    EXPECT_EQ(font->GetCharWidth(u"\u00FF", 0), 0);
}

} // namespace
} // namespace kelvora::pdf
