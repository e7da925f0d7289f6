/*
 * Checks decodeVitaleDocument against a table of fixture documents. Each row either names the
 * failure it must end in, with a piece of its logged reason, or gives the serial number, the
 * beneficiary count and every non-empty text of the decoded card, compared as sorted "entry
 * field=text" lines built by textsOf. The walk tests check the ordered section notes and
 * dictionary lookups the decoder records, and that applyLabel writes each label into its one
 * field. The remaining tests pin how cardDocumentBytes cuts a document out of a zero-filled
 * buffer, that an empty document does not parse, and that loadLibXml throws an error naming a
 * missing or unsuitable library.
 */
#include "base/vitale_decode.h"
#include "base/xml_library.h"
#include "support/test_file.h"

#include <QByteArray>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace kelvora;

namespace
{

QByteArray fixture(const char* name)
{
    // KELVORA_FIXTURES comes from the build as a string literal, so it joins "/" at compile time
    // inside QStringLiteral; the name is read as UTF-8.
    return readTestFile(QStringLiteral(KELVORA_FIXTURES "/") + QString::fromUtf8(name));
}

// A text of the decoded card: `entry` is the beneficiary, -1 the card as a whole. A period
// reads "debut-fin" as stored; a section the card has is listed even when its text is empty.
struct FieldText {
    int entry;
    // Spelled as textsOf spells it; a dotted name such as "cmu.periode" is the period of that
    // section.
    const char* field;
    const char* text; // UTF-8
};

// One row of the table; rows that expect a failure leave the serial number, count and texts
// unchecked.
struct DecodeCase {
    const char* name;
    const char* file;
    // None means the decode must succeed, and then reasonPart is not read.
    VitaleDecodeFailure failure;
    const char* reasonPart; // failures: a piece the log line must carry
    const char* numSerie;
    int count;
    std::vector<FieldText> filled; // every text the card has; all others must be empty
    // Lets googletest print a failing row by its name rather than as raw bytes.
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

// Each row name becomes a test name through the generator below, so each must be unique and made
// only of letters and digits.
const std::vector<DecodeCase> kCases = {
    {"ThreeBeneficiaries",
     "trois-beneficiaires.xml",
     VitaleDecodeFailure::None,
     "",
     "0123456789",
     3,
     {
         {0, "nomUsuel", "MARTIN"},
         {0, "nomPatronymique", "MARTIN"},
         {0, "prenomUsuel", "Jérôme"},
         {0, "nir", "1750375056123 46"},
         {0, "naissance", "05031975"},
         {0, "rangDeNaissance", "1"},
         {0, "libelleExo", "Affection de longue durée"},
         // only the first of two periods counts
         {0, "droits", "01012024-31122026"},
         // the insured person's scheme is the card's
         {-1, "codeRegime", "01"},
         {-1, "caisse", "751"},
         {-1, "centreCarte", "9881"},
         {-1, "codeGestion", "10"},
         {1, "nomUsuel", "MARTIN"},
         {1, "nomPatronymique", "DUVAL"},
         {1, "prenomUsuel", "Anaïs"},
         {1, "nir", "2780669123045 12"},
         {1, "naissance", "14061978"},
         {1, "rangDeNaissance", "1"},
         {1, "droits", "01012024-31122026"},
         {1, "mutuelle", "75500017"},
         {1, "mutuelle.periode", "01012025-31122025"},
         {2, "nomUsuel", "MARTIN"},
         {2, "prenomUsuel", "Léo"},
         {2, "nir", "1750375056123 46"},
         {2, "naissance", "22092012"},
         {2, "rangDeNaissance", "2"},
         // no label looked up yet
         {2, "cmu", "01"},
         {2, "cmu.periode", "01032025-28022026"},
     }},
    {"ShortDatesKeptAsStored",
     "dates-courtes.xml",
     VitaleDecodeFailure::None,
     "",
     "42",
     1,
     {
         {0, "nomUsuel", "PETIT"},
         {0, "naissance", "0102"},
         {0, "droits", "0102-3112202699"},
         {0, "cmu", "02"},
         {0, "cmu.periode", "01022023-"},
     }},
    {"DebutWithoutFin",
     "debut-sans-fin.xml",
     VitaleDecodeFailure::None,
     "",
     "",
     1,
     {
         {0, "nomUsuel", "ROUX"},
         {0, "droits", "01022023-"},
         {0, "mutuelle", "12345678"},
         {0, "mutuelle.periode", "01022023-"},
     }},
    // fin without debut, mutuelle and cmu periods without numIdent/typeCMU: all left empty
    {"MissingOptionalElements",
     "sections-absentes.xml",
     VitaleDecodeFailure::None,
     "",
     "",
     1,
     {{0, "nomUsuel", "BLANC"}}},
    {"Latin1",
     "iso-8859-1.xml",
     VitaleDecodeFailure::None,
     "",
     "ISO-8859-1",
     1,
     {{0, "nomUsuel", "LEFÈVRE"},
      {0, "prenomUsuel", "Hélène"},
      {0, "libelleExo", "Exonération à 100 %"}}},
    {"Windows1252",
     "windows-1252.xml",
     VitaleDecodeFailure::None,
     "",
     "windows-1252",
     1,
     {{0, "nomUsuel", "LŒUVRE"},
      {0, "prenomUsuel", "Zoé"},
      {0, "libelleExo", "Soins d’urgence 20 €"}}},
    {"Utf16LittleEndianWithBom",
     "utf-16.xml",
     VitaleDecodeFailure::None,
     "",
     "UTF-16",
     1,
     {{0, "nomUsuel", "GARÇON"}, {0, "prenomUsuel", "Noël"}, {0, "libelleExo", "Exonération ½"}}},
    {"Utf16BigEndianWithoutBom",
     "utf-16be.xml",
     VitaleDecodeFailure::None,
     "",
     "UTF-16BE",
     1,
     {{0, "nomUsuel", "ÉTIENNE"}, {0, "prenomUsuel", "Chloé"}}},
    // external DTD, parameter and general entities are never fetched; internal ones expand
    {"ExternalEntitiesNotLoaded",
     "entites-externes.xml",
     VitaleDecodeFailure::None,
     "",
     "123",
     1,
     {{0, "nomUsuel", "DURAND-DURAND"}}},
    {"NotXml", "pas-xml.txt", VitaleDecodeFailure::NotParsed, "ligne 1", "", 0, {}},
    {"UnclosedTag", "balise-non-fermee.xml", VitaleDecodeFailure::NotParsed, "ligne 2", "", 0, {}},
    {"UnsupportedEncoding",
     "encodage-inconnu.xml",
     VitaleDecodeFailure::NotParsed,
     "x-klingon-7",
     "",
     0,
     {}},
    {"BillionLaughs",
     "milliard-de-rires.xml",
     VitaleDecodeFailure::NotParsed,
     "pas un XML lisible",
     "",
     0,
     {}},
    {"EntityLargerThanDocument",
     "entite-geante.xml",
     VitaleDecodeFailure::NotParsed,
     "entités trop volumineuses",
     "",
     0,
     {}},
    {"WrongRoot",
     "mauvaise-racine.xml",
     VitaleDecodeFailure::WrongRoot,
     "« T_AsnDonneesCPS »",
     "",
     0,
     {}},
    {"EmptyListeBenef",
     "liste-vide.xml",
     VitaleDecodeFailure::NoBeneficiary,
     "aucun bénéficiaire",
     "",
     0,
     {}},
    {"NoListeBenef",
     "sans-liste.xml",
     VitaleDecodeFailure::NoBeneficiary,
     "aucun bénéficiaire",
     "",
     0,
     {}},
};

class DecodeTable : public testing::TestWithParam<DecodeCase>
{
};

// Every text of the card as "entry field=text", sorted; a present section with an empty text
// is listed, an absent one is not.
std::vector<std::string> textsOf(const CardData& card)
{
    std::vector<std::string> texts;
    // present marks an optional section the card has. Its line is kept even when the text is
    // empty, so a mutuelle section with an empty number still shows as "0 mutuelle=", while an
    // absent section leaves no line. Plain fields pass false and appear only when non-empty.
    const auto put = [&](int entry, const char* field, const QString& text, bool present) {
        if (present || !text.isEmpty())
            texts.push_back(std::to_string(entry) + ' ' + field + '=' + text.toStdString());
    };
    // Joins the stored texts around a hyphen, so a start "01022023" with no end gives "01022023-",
    // and a period with neither gives "-".
    const auto period = [](const CardPeriod& p) {
        return p.debut.texte + QLatin1Char('-') + p.fin.texte;
    };
    for (int i = 0; i < card.beneficiaires.size(); ++i) {
        const CardBeneficiary& b = card.beneficiaires[i];
        put(i, "nomUsuel", b.nomUsuel, false);
        put(i, "nomPatronymique", b.nomPatronymique, false);
        put(i, "prenomUsuel", b.prenomUsuel, false);
        put(i, "nir", b.nir, false);
        put(i, "naissance", b.naissance.texte, false);
        put(i, "rangDeNaissance", b.rangDeNaissance, false);
        // Listed because the section exists, whatever its text.
        if (b.libelleExo)
            put(i, "libelleExo", *b.libelleExo, true);
        if (b.droits)
            put(i, "droits", period(*b.droits), true);
        if (b.mutuelle) {
            put(i, "mutuelle", b.mutuelle->numIdent, true);
            // A mutuelle section without a period yields its number line only.
            if (b.mutuelle->periode)
                put(i, "mutuelle.periode", period(*b.mutuelle->periode), true);
        }
        if (b.cmu) {
            put(i, "cmu", b.cmu->typeCMU, true);
            // The CMU label is filled only by applyLabel, so right after decoding it is empty and
            // drops out; no row lists it.
            put(i, "cmu.libelle", b.cmu->libelle, false);
            if (b.cmu->periode)
                put(i, "cmu.periode", period(*b.cmu->periode), true);
        }
    }
    // Card-wide fields use entry -1. The two label fields stay empty until applyLabel runs, which
    // is why no row expects them.
    put(-1, "codeRegime", card.codeRegime, false);
    put(-1, "libelleRegime", card.libelleRegime, false);
    put(-1, "caisse", card.caisse, false);
    put(-1, "libelleCaisse", card.libelleCaisse, false);
    put(-1, "centreCarte", card.centreCarte, false);
    put(-1, "codeGestion", card.codeGestion, false);
    // Sorting makes the order of fields irrelevant; "-1 ..." lines come before "0 ..." because '-'
    // precedes the digits in ASCII.
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST_P(DecodeTable, DecodesEveryText)
{
    const DecodeCase& c = GetParam();
    const QByteArray bytes = fixture(c.file);
    const VitaleDecodeResult result = decodeVitaleDocument(bytes);
    // Stops on a wrong outcome before the card is touched, and shows the decoder's reason.
    ASSERT_EQ(result.failure, c.failure) << result.reason.toStdString();

    // Failure rows check only that ok() is false and that the reason carries the expected piece.
    if (c.failure != VitaleDecodeFailure::None) {
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.reason.contains(QString::fromUtf8(c.reasonPart)))
            << result.reason.toStdString();
        return;
    }

    ASSERT_TRUE(result.ok());
    const CardData& card = *result.card;
    EXPECT_EQ(card.numSerie, QString::fromUtf8(c.numSerie));
    // A count mismatch stops the test here, before the text lists are compared.
    ASSERT_EQ(card.beneficiaires.size(), c.count);

    std::vector<std::string> expected;
    for (const FieldText& f : c.filled)
        expected.push_back(std::to_string(f.entry) + ' ' + f.field + '=' + f.text);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(textsOf(card), expected);

    // The same document as it comes back in the library's zero-filled read buffer.
    QByteArray buffer(102400, '\0');
    // The document sits at the start with zeros after it. cardDocumentBytes must return exactly
    // the original bytes, so each fixture has to end before its first zero byte or, in UTF-16, its
    // first zero code unit.
    buffer.replace(0, bytes.size(), bytes);
    EXPECT_EQ(cardDocumentBytes(buffer), QByteArrayView(bytes));
}

// Each instance is named after its row, as in Documents/DecodeTable.DecodesEveryText/Latin1.
INSTANTIATE_TEST_SUITE_P(Documents, DecodeTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(VitaleWalk, LogLinesAndLookupsInReadingOrder)
{
    const VitaleDecodeResult result = decodeVitaleDocument(fixture("trois-beneficiaires.xml"));
    ASSERT_TRUE(result.ok()) << result.reason.toStdString();
    // A copy, because applyLabel changes it while result.card stays unlabelled for the comparison
    // at the end.
    CardData card = *result.card;

    // Reading order: beneficiary 0's exemption and rights notes come first, then the Regime and
    // Caisse lookups, then beneficiary 1's rights and mutuelle, then beneficiary 2's CMU with its
    // lookup. The Caisse key joins codeRegime "01", caisse "751" and centreCarte "9881" into
    // "017519881".
    const std::vector<WalkStep> expected = {
        SectionNote{QStringLiteral(" * libelleExo\r\n")},
        SectionNote{QStringLiteral(" * listePeriodesDroits\r\n")},
        DictionaryLookup{LabelOf::Regime, 0, QStringLiteral("01")},
        DictionaryLookup{LabelOf::Caisse, 0, QStringLiteral("017519881")},
        SectionNote{QStringLiteral(" * listePeriodesDroits\r\n")},
        SectionNote{QStringLiteral(" * mutuelle\r\n")},
        SectionNote{QStringLiteral(" * cmu\r\n")},
        DictionaryLookup{LabelOf::Cmu, 2, QStringLiteral("01")},
    };
    ASSERT_EQ(result.walk, expected);

    const QStringList labels = {QStringLiteral("Régime général"), QStringLiteral("CPAM de Paris"),
                                QStringLiteral("Complémentaire santé solidaire")};
    std::vector<qint16> tables;
    // next hands out the labels in walk order, one per lookup.
    int next = 0;
    for (const WalkStep& step : result.walk) {
        // Only lookups receive a label; section notes are skipped.
        if (const auto* lookup = std::get_if<DictionaryLookup>(&step)) {
            tables.push_back(lookup->table());
            applyLabel(card, *lookup, labels[next++]);
        }
    }
    // Each LabelOf value must map to its dictionary table: Regime, Caisse and Cmu, in that order.
    EXPECT_EQ(tables, (std::vector<qint16>{dico::regime, dico::caisse, dico::cmu}));
    EXPECT_EQ(card.libelleRegime, QStringLiteral("Régime général"));
    EXPECT_EQ(card.libelleCaisse, QStringLiteral("CPAM de Paris"));
    ASSERT_TRUE(card.beneficiaires[2].cmu);
    EXPECT_EQ(card.beneficiaires[2].cmu->libelle, QStringLiteral("Complémentaire santé solidaire"));
    // Each label lands in its one field and nowhere else.
    CardData unlabelled = *result.card;
    unlabelled.libelleRegime = card.libelleRegime;
    unlabelled.libelleCaisse = card.libelleCaisse;
    unlabelled.beneficiaires[2].cmu->libelle = card.beneficiaires[2].cmu->libelle;
    EXPECT_EQ(card, unlabelled);
}

// A CMU label for a beneficiary the record lacks, or who has no CMU section, goes nowhere.
TEST(VitaleWalk, ACmuLabelWithoutItsSectionChangesNothing)
{
    // Only beneficiary 0 has a CMU section. Beneficiaries -1 and 2 fall outside the list, and 1 is
    // in it without one, so each label must leave the card equal to its copy.
    CardData card;
    card.beneficiaires.resize(2);
    card.beneficiaires[0].cmu.emplace();
    const CardData before = card;
    for (const int beneficiary : {-1, 1, 2}) {
        applyLabel(card, DictionaryLookup{LabelOf::Cmu, beneficiary, QStringLiteral("01")},
                   QStringLiteral("CMU"));
        EXPECT_EQ(card, before) << beneficiary;
    }
}

// Traced cases: in "<a/>\0<b/>" the zero at byte 4 ends the document. In UTF-16 little-endian
// "<a/>", the first unit with both bytes zero starts at byte 8. In "\0<\0a\0\0" the leading zero
// pairs with "<" into a non-zero unit, so the cut falls at byte 4. Three zero bytes give an empty
// view.
TEST(CardDocumentBytes, StopsAtFirstZeroUnit)
{
    // A stray zero byte ends an 8-bit document; a UTF-16 one ends at a zero code unit only.
    EXPECT_EQ(cardDocumentBytes(QByteArrayView("<a/>\0<b/>", 9)), QByteArrayView("<a/>"));
    EXPECT_EQ(cardDocumentBytes(QByteArrayView("<\0a\0/\0>\0\0\0\0\0", 12)),
              QByteArrayView("<\0a\0/\0>\0", 8));
    EXPECT_EQ(cardDocumentBytes(QByteArrayView("\0<\0a\0\0", 6)), QByteArrayView("\0<\0a", 4));
    EXPECT_EQ(cardDocumentBytes(QByteArrayView("\0\0\0", 3)), QByteArrayView());
}

TEST(VitaleDecode, EmptyDocumentIsUnreadable)
{
    // An empty view must come back as NotParsed with a non-empty reason rather than a card.
    const VitaleDecodeResult result = decodeVitaleDocument(QByteArrayView());
    EXPECT_EQ(result.failure, VitaleDecodeFailure::NotParsed);
    EXPECT_FALSE(result.reason.isEmpty());
}

} // namespace

// The parser is opened with the first document: a missing library, or one without the
// parser's functions, is a French error naming it, never a crash at the first call.
TEST(XmlLibrary, AMissingOrForeignLibraryIsAnErrorNamingIt)
{
    struct Case {
        const char* file;
        const char* expected;
    };
    // The first file name matches no library. The second is a real system library that lacks the
    // parser's entry point.
    for (const Case& c : {Case{"libkelvora-absente.so.9", "introuvable : libkelvora-absente.so.9"},
                          Case{"libm.so.6", "Fonction xmlNewParserCtxt absente de libm.so.6"}}) {
        try {
            // Reaching the next line means the load succeeded, which fails the case.
            kelvora::loadLibXml(c.file);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const std::runtime_error& e) {
            // A substring check, so the message may wrap the name in more text.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // The build's own library must load and resolve getDocEntity.
    EXPECT_NE(kelvora::loadLibXml(KELVORA_LIBXML2_SONAME).functions.getDocEntity, nullptr);
}
