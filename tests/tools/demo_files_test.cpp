/*
 * Checks the demo files in KELVORA_DEMO_DIR: carte.xml and carte-10.xml are decoded with
 * decodeVitaleDocument, and each beneficiary's name, NIR key, birth date and rights are checked.
 * Every dictionary lookup the decode walked must have a label in dictionnaire.ini. A last test
 * pins that file to Windows-1252 bytes. decodeDemo lets tests continue after a failed decode by
 * giving them an empty card.
 */
#include "base/vitale_decode.h"
#include "support/test_file.h"

#include <QByteArray>
#include <QSet>
#include <gtest/gtest.h>

using namespace kelvora;

namespace
{

QByteArray demoFile(const char* name)
{
    return readTestFile(QStringLiteral(KELVORA_DEMO_DIR "/") + QString::fromUtf8(name));
}

// "table.code" keys of the [Dictionnaire] section that carry a label.
QSet<QString> dictionaryKeys()
{
    QSet<QString> keys;
    bool inSection = false;
    for (const QByteArray& raw : demoFile("dictionnaire.ini").split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inSection = line == "[Dictionnaire]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (inSection && !line.startsWith(';') && eq > 0 && eq + 1 < line.size())
            keys.insert(QString::fromLatin1(line.left(eq)));
    }
    return keys;
}

// The card stores the NIR as 13 digits, a space and the key 97 - (number mod 97).
bool validNir(const QString& nir)
{
    // Digits sit at positions 0 to 12, the space at 13 and the key at 14 and 15. If the number mod
    // 97 is 5, the key must be 92; if the remainder is 0, the key is 97.
    if (nir.size() != 16 || nir[13] != QLatin1Char(' '))
        return false;
    bool digits = false;
    bool keyDigits = false;
    const qulonglong number = nir.left(13).toULongLong(&digits);
    const int key = nir.mid(14).toInt(&keyDigits);
    return digits && keyDigits && key == 97 - static_cast<int>(number % 97);
}

VitaleDecodeResult decodeDemo(const char* name)
{
    VitaleDecodeResult result = decodeVitaleDocument(demoFile(name));
    EXPECT_TRUE(result.ok()) << result.reason.toStdString();
    // The failure has already been reported; an empty card keeps *result.card from being null, so
    // the callers' size ASSERTs fail cleanly.
    if (!result.ok())
        result.card.emplace();
    return result;
}

void expectEveryLookupLabelled(const VitaleDecodeResult& result)
{
    const QSet<QString> keys = dictionaryKeys();
    for (const WalkStep& step : result.walk) {
        if (const auto* lookup = std::get_if<DictionaryLookup>(&step)) {
            // Built in the form dictionaryKeys reads: table 1 with code "01" gives "1.01".
            const QString key = QString::number(lookup->table()) + QLatin1Char('.') + lookup->code;
            EXPECT_TRUE(keys.contains(key)) << "no label for " << key.toStdString();
        }
    }
}

TEST(DemoCard, FamilyOfThree)
{
    const VitaleDecodeResult result = decodeDemo("carte.xml");
    const CardData& card = *result.card;
    ASSERT_EQ(card.beneficiaires.size(), 3);
    EXPECT_FALSE(card.numSerie.isEmpty());

    const QStringList names = {QStringLiteral("BÉRANGER François"),
                               QStringLiteral("BÉRANGER Hélène"), QStringLiteral("BÉRANGER Zoé")};
    int mutual = 0;
    int cmu = 0;
    for (int i = 0; i < 3; ++i) {
        const CardBeneficiary& e = card.beneficiaires[i];
        EXPECT_EQ(e.nomUsuel + QLatin1Char(' ') + e.prenomUsuel, names[i]);
        EXPECT_TRUE(validNir(e.nir)) << e.nir.toStdString();
        EXPECT_EQ(e.naissance.texte.size(), 8);
        EXPECT_TRUE(e.droits.has_value());
        mutual += e.mutuelle ? 1 : 0;
        cmu += e.cmu ? 1 : 0;
    }
    EXPECT_EQ(mutual, 1);
    EXPECT_EQ(cmu, 1);
    // Long enough that the certificate splits it, short of a third piece ("- " + label).
    ASSERT_TRUE(card.beneficiaires[0].libelleExo);
    EXPECT_GT(2 + card.beneficiaires[0].libelleExo->size(), 150);
    EXPECT_LE(2 + card.beneficiaires[0].libelleExo->size(), 300);
    EXPECT_EQ(card.beneficiaires[2].rangDeNaissance, QStringLiteral("2"));
    expectEveryLookupLabelled(result);
}

TEST(DemoCard, TenBeneficiaries)
{
    const VitaleDecodeResult result = decodeDemo("carte-10.xml");
    ASSERT_EQ(result.card->beneficiaires.size(), 10);
    for (const CardBeneficiary& e : result.card->beneficiaires) {
        EXPECT_FALSE(e.prenomUsuel.isEmpty());
        EXPECT_TRUE(validNir(e.nir)) << e.nir.toStdString();
        EXPECT_TRUE(e.droits.has_value());
    }
    expectEveryLookupLabelled(result);
}

TEST(DemoCard, DictionaryIsWindows1252)
{
    // The byte comparison fails if the file is saved as UTF-8, and it also fails with CRLF
    // endings, because \r would come before \n.
    EXPECT_TRUE(demoFile("dictionnaire.ini").contains("1.01=R\xe9gime g\xe9n\xe9ral\n"));
}

} // namespace
