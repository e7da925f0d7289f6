/*
 * Tests of the certificate writer, run through helpers that build small cards (insuredOnly,
 * beneficiary, period) and render them with certificate(). The tests check the first page's
 * content stream line by line, that the in-memory bytes match what a stream receives, and how the
 * logo is scaled. They also check the table rows and footer, how beneficiary notes wrap left of
 * the column line, the note texts and NIR groups, and the extraction line. Demo cards are written
 * to disk for qpdf and pdftotext. Widths are measured with the PDF writer's own canvas, so the
 * wrap checks use the same metrics as the layout.
 */
#include "attestation/attestation_layout.h"
#include "attestation/attestation_texts.h"
#include "base/vitale_decode.h"
#include "certificate_support.h"
#include "pdf/canvas/pdf_canvas.h"
#include "pdf/document/pdf_doc.h"
#include "pdf/images/jpeg_image.h"

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <sstream>

using namespace kelvora;
using namespace kelvora::testing;

namespace
{

// A fixed extraction moment, so the footer always reads "Extrait le 09/12/2026 - 14:05:09".
const QDateTime kExtracted(QDate(2026, 12, 9), QTime(14, 5, 9));

// Each call loads a fresh image from the fixtures folder by file name.
pdf::TJPEGImage logo(const char* name)
{
    pdf::TJPEGImage image;
    image.LoadFromFile(std::string(KELVORA_FIXTURES "/") + name);
    return image;
}

// naissance is a card date string in day-month-year digits: "05031975" prints as 05/03/1975 in the
// table.
CardBeneficiary beneficiary(const QString& nom, const QString& prenom, const QString& nir,
                            const QString& naissance, const QString& rang)
{
    CardBeneficiary b;
    b.nomUsuel = nom;
    b.prenomUsuel = prenom;
    b.nir = nir;
    b.naissance = CardDate::fromCard(naissance);
    b.rangDeNaissance = rang;
    return b;
}

// An empty end date is kept as is; the notes then print it as "//", as the debut_without_fin case
// shows.
CardPeriod period(const char* debut, const char* fin)
{
    return {CardDate::fromCard(QString::fromLatin1(debut)),
            CardDate::fromCard(QString::fromLatin1(fin))};
}

// One beneficiary, who is also the insured: its NIR "1750375056123 61" prints as "1 75 03 75 056
// 123 61", and régime 01, caisse 751 and centre 9881 print together as "01 751 9881".
CardData insuredOnly()
{
    CardData card;
    card.numSerie = QStringLiteral("1506243198");
    card.codeRegime = QStringLiteral("01");
    card.caisse = QStringLiteral("751");
    card.centreCarte = QStringLiteral("9881");
    card.codeGestion = QStringLiteral("10");
    card.libelleRegime = QStringLiteral("Régime général");
    card.libelleCaisse = QStringLiteral("CPAM de Paris");
    card.beneficiaires = {beneficiary(QStringLiteral("BÉRANGER"), QStringLiteral("François"),
                                      QStringLiteral("1750375056123 61"),
                                      QStringLiteral("05031975"), QStringLiteral("1"))};
    return card;
}

// The default logo is 300x150, which the page draws 100 points wide at 50 points high.
QByteArray certificate(const CardData& card, const char* logoName = "logo-300x150.jpg")
{
    std::ostringstream out;
    writeAttestation(out, card, logo(logoName), kExtracted);
    return QByteArray::fromStdString(out.str());
}

// The expected lines are written as QString; the content stream holds CP1252 bytes, so both are
// compared in that encoding, accented letters included.
QList<QByteArray> cp1252Lines(const QStringList& lines)
{
    QList<QByteArray> out;
    for (const QString& line : lines)
        out.append(reader::toCp1252(line));
    return out;
}

// One text object: BT, the position, the string shown with Tj, then ET.
QStringList textGroup(const char* xy, const QString& text)
{
    return {QStringLiteral("BT"), QString::fromLatin1(xy) + QStringLiteral(" Td"),
            QLatin1Char('(') + text + QStringLiteral(") Tj"), QStringLiteral("ET")};
}

TEST(AttestationLayout, ContentStreamBeginsLineForLineAsThePageTableSays)
{
    // Font selection first; q and Q keep the logo's transformation from reaching the text. The
    // matrix scales the image to 100x50 points with its corner at (15, 777).
    QStringList expected = {QStringLiteral("/F0 10 Tf"), QStringLiteral("q"),
                            QStringLiteral("100 0 0 50 15 777 cm"),
                            QStringLiteral("/logo_sante Do"), QStringLiteral("Q")};
    // The labels start at different x values while every value starts at x 127; the lines are 17
    // points apart, from 760 down to 709.
    expected << textGroup("57.5 760", QStringLiteral("Assuré social : "))
             << textGroup("127 760", QStringLiteral("BÉRANGER François"))
             << textGroup("17 743", QStringLiteral("N° de Sécurité Sociale : "))
             << textGroup("127 743", QStringLiteral("1 75 03 75 056 123 61"))
             << textGroup("83 726", QStringLiteral("Régime : "))
             << textGroup("127 726", QStringLiteral("Régime général"))
             << textGroup("87 709", QStringLiteral("Caisse : "))
             << textGroup("127 709", QStringLiteral("CPAM de Paris"));
    // The title is the only text in font F1 at size 20.
    expected << QStringLiteral("/F1 20 Tf")
             << textGroup("17 675", QStringLiteral("Attestation de droits Régime Obligatoire"));
    // Two full-width rules at y 641 and 589 bound the insured table, then the stroke colour turns
    // grey for the band.
    expected << QStringLiteral("1 w") << QStringLiteral("17 641 m") << QStringLiteral("579 641 l")
             << QStringLiteral("S") << QStringLiteral("17 589 m") << QStringLiteral("579 589 l")
             << QStringLiteral("S") << QStringLiteral("0.89 0.89 0.89 RG");
    // The grey band: 26 one-point lines under the top edge, then the black rule under it.
    for (int y = 640; y >= 615; --y)
        expected << QStringLiteral("18 %1 m").arg(y) << QStringLiteral("578 %1 l").arg(y)
                 << QStringLiteral("S");
    // Back to black for the rule drawn right under the band.
    expected << QStringLiteral("0 0 0 RG") << QStringLiteral("18 614 m")
             << QStringLiteral("578 614 l") << QStringLiteral("S");
    // Guards the hand-built list: 50 lines before the band, 26 × 3 band lines and 4 for the black
    // rule make 132 = 53 + 25 × 3 + 4.
    ASSERT_EQ(expected.size(), 53 + 25 * 3 + 4);

    const QList<QByteArray> lines = contentLines(certificate(insuredOnly()));
    // Only this prefix is compared; whatever the stream draws after it is left free.
    ASSERT_GE(lines.size(), expected.size());
    const QList<QByteArray> want = cp1252Lines(expected);
    for (qsizetype i = 0; i < want.size(); ++i)
        EXPECT_EQ(lines[i], want[i]) << "line " << i + 1;
}

// The reading keeps the bytes built in memory; they are the file a stream receives.
TEST(AttestationLayout, BytesInMemoryAreTheFileWrittenToAStream)
{
    // Both a wide and a square logo, so each image shape goes through both paths.
    for (const char* name : {"logo-300x150.jpg", "logo-150x150.jpg"}) {
        SCOPED_TRACE(name);
        const CardData card = insuredOnly();
        EXPECT_EQ(QByteArray::fromStdString(attestationBytes(card, logo(name), kExtracted)),
                  certificate(card, name));
    }
}

TEST(AttestationLayout, LogoKeepsItsAspectRatioAtFiftyPointsHigh)
{
    // Line index 2 is the cm line, after the font and q: a 150x150 image becomes 50x50 points.
    EXPECT_EQ(contentLines(certificate(insuredOnly(), "logo-150x150.jpg"))[2],
              "50 0 0 50 15 777 cm");
}

TEST(AttestationLayout, TablesRowAndFooterOfAnInsuredPersonWithARightsLine)
{
    CardData card = insuredOnly();
    card.beneficiaires[0].droits = period("01012025", "31122026");
    // With no serial number, the footer's last line ends with "de série " and its trailing space.
    card.numSerie.clear();

    const std::vector<PlacedText> texts = placedTexts(certificate(card));
    // The first 8 placed texts are the four label and value pairs of the header, already checked
    // line by line above; the tail starts at the title.
    const std::vector<PlacedText> tail(texts.begin() + 8, texts.end());
    const auto t = [](const char* x, const char* y, const QString& s) {
        return PlacedText{QString::fromLatin1(x), QString::fromLatin1(y), s};
    };
    // The beneficiary row sits at y 540 and its first note 8 points lower at 532; the footer lines
    // are at 34, 25.5 and 17.
    const std::vector<PlacedText> expected = {
        t("17", "675", QStringLiteral("Attestation de droits Régime Obligatoire")),
        t("20", "626", QStringLiteral("organisme de rattachement sécurité sociale")),
        t("234", "626", QStringLiteral("code gestion")),
        t("312", "629", QStringLiteral("n° de sécurité sociale")),
        t("312", "619", QStringLiteral("de l'assuré")),
        t("20", "599", QStringLiteral("01 751 9881")),
        t("234", "599", QStringLiteral("10")),
        t("311", "599", QStringLiteral("1 75 03 75 056 123 61")),
        t("432", "599", QStringLiteral(" ")),
        t("20", "567", QStringLiteral("Bénéficiaire(s)")),
        t("252", "567", QStringLiteral("n° de sécurité sociale du bénéficiaire")),
        t("432", "567", QStringLiteral("né(e) le / rang")),
        t("20", "540", QStringLiteral("BÉRANGER François")),
        t("311", "540", QStringLiteral("1 75 03 75 056 123 61")),
        t("432", "540", QStringLiteral("05/03/1975")),
        t("507", "540", QStringLiteral("1")),
        t("30", "532", QStringLiteral("- droits ouverts du 01/01/2025 au 31/12/2026")),
        t("15", "34",
          QStringLiteral("Conformément à la loi Informatique et Libertés, vous pouvez demander la "
                         "rectification des informations vous concernant auprès de votre "
                         "organisme")),
        t("15", "25.5", QStringLiteral("gestionnaire.")),
        t("15", "17",
          QStringLiteral("Extrait le 09/12/2026 - 14:05:09 depuis la carte portant numéro de "
                         "série ")),
    };
    EXPECT_EQ(tail, expected);
}

// The column line of the beneficiaries' table is at x 421; a note starts at x 30 and keeps
// 4 points clear of it.
constexpr double kNoteRoom = 421 - 4 - 30;

// Width in points as the PDF writer's canvas measures it, with the notes' font selected.
double canvasWidth(const QString& text)
{
    // Built once on first use and kept for the whole run: one page with the notes' font,
    // Arial-Italic at 8 points, selected.
    static pdf::TPdfDoc* const doc = [] {
        auto* d = new pdf::TPdfDoc;
        d->NewDoc();
        d->AddPage();
        d->Canvas().SetFont(u"Arial-Italic", 8);
        return d;
    }();
    // The QString's UTF-16 units are handed over as a char16_t view of the same length.
    return doc->Canvas().TextWidth(
        {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())});
}

// The texts drawn at the notes' x, in order.
std::vector<PlacedText> notesOf(const CardData& card)
{
    // placedTexts keeps coordinates as text, so the notes are picked by the exact string "30".
    std::vector<PlacedText> notes;
    for (const PlacedText& p : placedTexts(certificate(card)))
        if (p.x == QStringLiteral("30"))
            notes.push_back(p);
    return notes;
}

const QString kProtocole =
    QStringLiteral("Exonération du ticket modérateur : affection de longue durée inscrite au "
                   "protocole de soins, valable du 01/01/2024 au 31/12/2028, pour les soins en "
                   "rapport avec l'affection");

// set changes the last beneficiary; secondEntry first adds a second one, so the note moves to the
// second row; lines is how many lines the note must take.
struct NoteCase {
    const char* name;
    std::function<void(CardBeneficiary&)> set;
    bool secondEntry;
    QString text;                        // the note it makes
    std::vector<const char*> wholeWords; // words that must stay on one line
    int lines;
};

void PrintTo(const NoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoteWrapping : public ::testing::TestWithParam<NoteCase>
{
};

// Every note is cut so that it ends before the column line, 8 points a line at x 30; a cut
// falls on a space unless a single word is wider than the column.
TEST_P(NoteWrapping, FitsLeftOfTheColumnLineCutAtSpaces)
{
    const NoteCase& c = GetParam();
    CardData card = insuredOnly();
    if (c.secondEntry)
        card.beneficiaires.append(beneficiary(QStringLiteral("BÉRANGER"), QStringLiteral("Zoé"),
                                              QStringLiteral("2120975056123 07"),
                                              QStringLiteral("22092012"), QStringLiteral("2")));
    c.set(card.beneficiaires.last());

    const std::vector<PlacedText> notes = notesOf(card);
    ASSERT_EQ(notes.size(), std::size_t(c.lines));
    // One beneficiary puts its row at y 540, two put the second row at 523. Note line i then sits
    // at row - 8(i + 1): for the second row, the first line is at 515.
    const int row = c.secondEntry ? 523 : 540;
    QStringList pieces;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i) + " " + notes[i].text.toStdString());
        EXPECT_EQ(notes[i].y, QString::number(row - 8 * int(i + 1)));
        // Each line must fit the 387 points between x 30 and 4 points before the column line.
        EXPECT_LE(canvasWidth(notes[i].text), kNoteRoom);
        pieces.append(notes[i].text);
    }
    // The lines give the note back, each cut at a space (not printed) or inside a word wider
    // than the column; each cut as late as it can be: the next word, or the next character,
    // no longer fits.
    qsizetype at = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Walking the original text: each line must be the next slice of it, with nothing added or
        // reordered.
        ASSERT_EQ(c.text.mid(at, pieces[i].size()), pieces[i]) << "line " << i;
        at += pieces[i].size();
        if (i + 1 == pieces.size())
            break;
        // A cut at a space drops that space. The cut is as late as possible only if the space plus
        // the next line's first word would have overflowed.
        if (c.text[at] == QLatin1Char(' ')) {
            ++at;
            EXPECT_GT(canvasWidth(pieces[i] + QLatin1Char(' ') + pieces[i + 1].section(' ', 0, 0)),
                      kNoteRoom)
                << "line " << i;
        } else {
            // A cut inside a word: the whole word containing the cut must be wider than the
            // column, and one more character would have overflowed the line.
            const QString word =
                c.text.mid(c.text.lastIndexOf(QLatin1Char(' '), at - 1) + 1).section(' ', 0, 0);
            EXPECT_GT(canvasWidth(word), kNoteRoom) << "cut inside a word that fits, line " << i;
            EXPECT_GT(canvasWidth(pieces[i] + pieces[i + 1].left(1)), kNoteRoom) << "line " << i;
        }
    }
    // Every character was accounted for: the lines plus the dropped spaces give back the whole
    // note.
    EXPECT_EQ(at, c.text.size());
    // Words listed as whole must appear unbroken in at least one line.
    for (const char* word : c.wholeWords) {
        const QString whole = QString::fromUtf8(word);
        EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(),
                                [&](const QString& p) { return p.contains(whole); }))
            << word << " split in " << pieces.join(QStringLiteral(" | ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoteWrapping,
    ::testing::Values(
        // A short note is written whole, as it always was.
        NoteCase{"short",
                 [](CardBeneficiary& b) { b.droits = period("01012025", "31122026"); },
                 false,
                 QStringLiteral("- droits ouverts du 01/01/2025 au 31/12/2026"),
                 {},
                 1},
        NoteCase{"exemption_at_spaces",
                 [](CardBeneficiary& b) { b.libelleExo = kProtocole; },
                 false,
                 QStringLiteral("- ") + kProtocole,
                 {"protocole", "affection", "01/01/2024"},
                 2},
        // The rule is the same for every beneficiary and every note.
        NoteCase{"second_entry",
                 [](CardBeneficiary& b) { b.libelleExo = kProtocole; },
                 true,
                 QStringLiteral("- ") + kProtocole,
                 {"protocole"},
                 2},
        NoteCase{"mutual",
                 [](CardBeneficiary& b) {
                     // Two protocol texts joined by a space make an identifier long enough to need
                     // four lines.
                     b.mutuelle.emplace().numIdent = kProtocole + QLatin1Char(' ') + kProtocole;
                 },
                 false,
                 QStringLiteral("- Mutuelle : identifiant=") + kProtocole + QLatin1Char(' ') +
                     kProtocole,
                 {"protocole"},
                 4},
        NoteCase{"cmu",
                 [](CardBeneficiary& b) {
                     // A CMU label followed by its period makes one note, joined by " *** ".
                     CardCmu& cmu = b.cmu.emplace();
                     cmu.libelle = kProtocole;
                     cmu.periode = period("01032025", "28022026");
                 },
                 true,
                 QStringLiteral("- CMU : ") + kProtocole +
                     QStringLiteral(" *** droits ouverts du 01/03/2025 au 28/02/2026"),
                 {"01/03/2025"},
                 3},
        // A single word wider than the column is the only one cut inside.
        NoteCase{"word_of_300",
                 [](CardBeneficiary& b) { b.libelleExo = QString(300, QLatin1Char('x')); },
                 false,
                 QStringLiteral("- ") + QString(300, QLatin1Char('x')),
                 {},
                 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The lines under a beneficiary, as the card gives its sections: dates as stored, whatever
// their length; a label the dictionary left empty; a period without its end.
TEST(CertificateNotes, EachSectionTheCardHasInItsOrder)
{
    // A default beneficiary with a single change applied, so each case isolates one section.
    const auto with = [](const std::function<void(CardBeneficiary&)>& set) {
        CardBeneficiary b;
        set(b);
        return b;
    };
    const struct {
        const char* name;
        CardBeneficiary beneficiary;
        QStringList notes;
    } cases[] = {
        {"none", CardBeneficiary{}, {}},
        {"empty_exemption",
         with([](CardBeneficiary& b) { b.libelleExo = QString(); }),
         {QStringLiteral("- ")}},
        {"short_dates_keep_both_slashes",
         with([](CardBeneficiary& b) { b.droits = period("0102", "3112202699"); }),
         {QStringLiteral("- droits ouverts du 01/02/ au 31/12/2026")}},
        {"debut_without_fin",
         with([](CardBeneficiary& b) {
             // Periods without an end date print as "au //" for both the rights and the mutual.
             b.droits = period("01022023", "");
             CardMutuelle& m = b.mutuelle.emplace();
             m.numIdent = QStringLiteral("12345678");
             m.periode = period("01022023", "");
         }),
         {QStringLiteral("- droits ouverts du 01/02/2023 au //"),
          QStringLiteral("- Mutuelle : identifiant=12345678 *** droits ouverts du 01/02/2023 "
                         "au //")}},
        {"mutual_without_period_or_number",
         with([](CardBeneficiary& b) { b.mutuelle.emplace(); }),
         {QStringLiteral("- Mutuelle : identifiant=")}},
        {"cmu_label_not_found",
         with([](CardBeneficiary& b) { b.cmu.emplace().periode = period("01032025", "28022026"); }),
         {QStringLiteral("- CMU :  *** droits ouverts du 01/03/2025 au 28/02/2026")}},
        {"cmu_without_period",
         with([](CardBeneficiary& b) { b.cmu.emplace(); }),
         {QStringLiteral("- CMU : ")}},
        {"all_four",
         with([](CardBeneficiary& b) {
             CardCmu& cmu = b.cmu.emplace();
             cmu.typeCMU = QStringLiteral("01");
             cmu.libelle = QStringLiteral("CMU complémentaire");
             b.mutuelle.emplace().numIdent = QStringLiteral("75500017");
             b.droits = period("01012024", "31122026");
             b.libelleExo = QStringLiteral("Affection de longue durée");
         }),
         {QStringLiteral("- Affection de longue durée"),
          QStringLiteral("- droits ouverts du 01/01/2024 au 31/12/2026"),
          QStringLiteral("- Mutuelle : identifiant=75500017"),
          QStringLiteral("- CMU : CMU complémentaire")}},
    };
    // As all_four shows, notes come out as exemption, rights, mutual, then CMU.
    for (const auto& c : cases)
        EXPECT_EQ(beneficiaryNotes(c.beneficiary), c.notes) << c.name;
}

TEST(NoteWrap, MeasuresWithTheWritersWidthsAndKeepsWhatFits)
{
    // Arial-Italic keeps Arial's widths: « x » 500, « é » 556, « € » 556, space 278.
    EXPECT_DOUBLE_EQ(noteWidth(QStringLiteral("x")), 4);
    // At size 10: (556 + 278 + 556) / 1000 × 10 = 13.9 points.
    EXPECT_DOUBLE_EQ(noteWidth(QStringLiteral("é €"), 10), (556 + 278 + 556) / 100.0);
    // A double space is kept as it is when the whole text fits on one line.
    const QString fits = QStringLiteral("- droits ouverts  du 01/01/2025 ");
    EXPECT_EQ(wrapNote(fits, kNoteRoom), QStringList{fits});
    // A long word after a short one starts its own line before it is cut.
    const QStringList cut = wrapNote(QStringLiteral("ALD ") + QString(100, QLatin1Char('x')), 100);
    ASSERT_EQ(cut.size(), 5);
    EXPECT_EQ(cut[0], QStringLiteral("ALD"));
    EXPECT_EQ(cut[1], QString(25, QLatin1Char('x')));
    EXPECT_EQ(cut[4], QString(25, QLatin1Char('x')));
    // A character outside the code page is measured as the « ? » it is written as, and a
    // surrogate pair is never split.
    EXPECT_DOUBLE_EQ(noteWidth(QStringLiteral("Ł")), noteWidth(QStringLiteral("?")));
    // Held in QString as a surrogate pair, which the high-surrogate check on each line depends on.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 20 points hold five x's, so after four x's the next pair would straddle a line end unless it
    // is kept whole.
    const QStringList pairs = wrapNote(QString(4, QLatin1Char('x')) + emoji + emoji, 20);
    for (const QString& line : pairs)
        EXPECT_FALSE(line.back().isHighSurrogate()) << line.toStdString();
    // No spaces in the input, so nothing is dropped: the lines joined give the text back exactly.
    EXPECT_EQ(pairs.join(QString()), QString(4, QLatin1Char('x')) + emoji + emoji);
}

TEST(AttestationTexts, SocialSecurityNumberIsPrintedInItsSevenGroups)
{
    // Seven groups of 1, 2, 2, 2, 3, 3 and 2 digits joined by six spaces. The input's space before
    // the key is skipped. Missing digits leave empty groups, so an empty NIR gives six spaces.
    const std::pair<const char*, const char*> cases[] = {
        {"1234567890123 45", "1 23 45 67 890 123 45"},
        {"1234567890123", "1 23 45 67 890 123 "},
        {"12345", "1 23 45    "},
        {"", "      "},
    };
    for (const auto& [nir, printed] : cases)
        EXPECT_EQ(formatNir(QString::fromLatin1(nir)), QString::fromLatin1(printed)) << nir;
}

TEST(AttestationTexts, ExtractionLineUsesFixedSeparatorsAndTheSerialNumber)
{
    // Day, month, hours, minutes and seconds are zero-padded: 3 January at 7:04 gives 03/01/2027 -
    // 07:04:00.
    EXPECT_EQ(extractionLine(QDateTime(QDate(2027, 1, 3), QTime(7, 4, 0)), QStringLiteral("42")),
              QStringLiteral("Extrait le 03/01/2027 - 07:04:00 depuis la carte portant numéro "
                             "de série 42"));
}

class DemoCertificate : public ::testing::TestWithParam<const char*>
{
};

// The demo cards, decoded and labelled as a reading does, written to a real file.
TEST_P(DemoCertificate, PassesQpdfAndReadsBackNamesNirAndFooter)
{
    const QByteArray document =
        readFileBytes(QStringLiteral(KELVORA_DEMO_DIR "/") + QString::fromLatin1(GetParam()));
    // The whole test stops here if the demo card does not decode, since every later check needs
    // the card.
    VitaleDecodeResult decoded = decodeVitaleDocument(document);
    ASSERT_TRUE(decoded.ok()) << decoded.reason.toStdString();
    CardData& card = *decoded.card;
    // Each dictionary lookup gets the placeholder label "Libellé <table>", so every section has
    // some text to print.
    for (const WalkStep& step : decoded.walk)
        if (const auto* lookup = std::get_if<DictionaryLookup>(&step))
            applyLabel(card, *lookup, QStringLiteral("Libellé %1").arg(lookup->table()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attestation.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = certificate(card, "logo-300x150.jpg");
        file.write(bytes);
    }
    const CommandResult check = qpdfCheck(path);
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const QString text = pdfText(path);
    // pdftotext may set a long page apart; the first rows of the table must read back.
    for (qsizetype i = 0; i < std::min<qsizetype>(card.beneficiaires.size(), 3); ++i) {
        const CardBeneficiary& b = card.beneficiaires[i];
        EXPECT_TRUE(text.contains(beneficiaryName(b))) << beneficiaryName(b).toStdString();
        EXPECT_TRUE(text.contains(formatNir(b.nir))) << b.nir.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Attestation de droits Régime Obligatoire")));
    EXPECT_TRUE(text.contains(QStringLiteral("Conformément à la loi Informatique et Libertés")));
    EXPECT_TRUE(text.contains(QStringLiteral("gestionnaire.")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("depuis la carte portant numéro de série ") + card.numSerie));
}

INSTANTIATE_TEST_SUITE_P(Cards, DemoCertificate, ::testing::Values("carte.xml", "carte-10.xml"),
                         [](const auto& info) {
                             // The test names come from the parameter's index: "three" for
                             // carte.xml, "ten" for carte-10.xml.
                             return info.index == 0 ? std::string("three") : std::string("ten");
                         });

} // namespace
