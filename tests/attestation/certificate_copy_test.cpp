// After the certificate: a named copy per patient, and printing it.
#include "attestation/certificate_copy.h"
#include "attestation/pdf_stage.h"
#include "support/reader_stage_fixture.h"

#include <QProcess>
#include <QStandardPaths>

using namespace kelvora;
using namespace kelvora::testing;

namespace
{

// Builds a card whose only beneficiary carries the given usual name and first name, which is all
// the copy name is read from, so these tests need no full demo card.
CardData cardOf(const QString& nom, const QString& prenom)
{
    CardData card;
    CardBeneficiary& insured = card.beneficiaires.emplace_back();
    insured.nomUsuel = nom;
    insured.prenomUsuel = prenom;
    return card;
}

// The cases show how each part is made safe for a file name. Accents stay, while spaces, slashes,
// apostrophes, colons, asterisks, question marks, backslashes and dots each become one underscore,
// so "O'NEIL:*?" gives "O_NEIL___". Empty names drop both parts and their separators. The date is
// written as yyyyMMdd.
TEST(CopyName, IsTheInsuredPersonsNameAndTheReadingsDate)
{
    const struct {
        const char* nom;
        const char* prenom;
        const char* expected;
    } cases[] = {
        {"BÉRANGER", "François", "Attestation_BÉRANGER_François_20261209.pdf"},
        {"DE LA TOUR/DUPIN", "Marie Ève", "Attestation_DE_LA_TOUR_DUPIN_Marie_Ève_20261209.pdf"},
        {"O'NEIL:*?", "Zoé\\", "Attestation_O_NEIL____Zoé__20261209.pdf"},
        {"..", "Zoé", "Attestation____Zoé_20261209.pdf"},
        {"", "", "Attestation_20261209.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            attestation::nomCopieAttestation(
                cardOf(QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom)), QDate(2026, 12, 9)),
            QString::fromUtf8(c.expected));
    // A card with no beneficiary at all gives the same name as empty names, so the name must be
    // found without reading a first beneficiary that is not there.
    EXPECT_EQ(attestation::nomCopieAttestation(CardData{}, QDate(2026, 12, 9)),
              QStringLiteral("Attestation_20261209.pdf"));
}

// Each test starts from the demo reading already on the PDF page, with a documents folder made
// inside the temporary folder. If the run stops elsewhere, the assertion prints the run's log.
class AfterTheCertificate : public ReaderStageFixture
{
protected:
    void SetUp() override
    {
        ReaderStageFixture::SetUp();
        layOutDemo();
        platform.documentsPath = temp.path() + QStringLiteral("/Documents");
        QDir().mkpath(platform.documentsPath);
        start();
        run();
        ASSERT_EQ(view.page, kelvora::Page::Pdf) << log().toStdString();
    }

    // An unreadable file comes back as "<absent>" rather than an empty array, so a missing copy
    // shows plainly in a failed comparison.
    QByteArray bytes(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
};

TEST_F(AfterTheCertificate, TheCopyIsProposedInTheDocumentsAndIsTheSameFile)
{
    const QString expected =
        platform.documentsPath + QStringLiteral("/Attestation_BÉRANGER_François_20261209.pdf");
    platform.savePath = expected;
    attestation::enregistrerCopieAttestation(core());
    ASSERT_EQ(platform.saveDialogInitialNames.size(), 1);
    EXPECT_EQ(platform.saveDialogInitialNames.first(), expected);
    EXPECT_EQ(bytes(expected), bytes(core().attestationPath()));
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages.first().text.contains(expected));
    EXPECT_EQ(platform.messages.first().icon, MessageIcon::Information);
}

// An account without a documents folder: the copy is proposed in the home folder, and saved
// there when the proposal is accepted as it is.
TEST_F(AfterTheCertificate, WithoutDocumentsTheProposedCopyIsSavedAtHome)
{
    const QString home = temp.path() + QStringLiteral("/maison");
    ASSERT_TRUE(QDir().mkpath(home));
    // HOME is restored straight after the call and before any ASSERT, so a failing check cannot
    // leave the next tests pointed at this folder.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    // The documents folder named here is never created, so the proposal must fall back to the home
    // folder.
    platform.documentsPath = home + QStringLiteral("/Documents");
    const QString expected = home + QStringLiteral("/Attestation_BÉRANGER_François_20261209.pdf");
    platform.savePath = expected;
    attestation::enregistrerCopieAttestation(core());
    qputenv("HOME", savedHome);
    ASSERT_EQ(platform.saveDialogInitialNames, QStringList{expected});
    EXPECT_EQ(bytes(expected), bytes(core().attestationPath()));
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(platform.messages.first().icon, MessageIcon::Information);
}

TEST_F(AfterTheCertificate, AFailedCopyLeavesNoFileAndSaysWhy)
{
    // The two targets are a file inside a folder that does not exist, and the documents folder
    // itself, which already exists as a directory.
    for (const QString& target : {temp.path() + QStringLiteral("/absent/copie.pdf"),
                                  platform.documentsPath}) {
        SCOPED_TRACE(target.toStdString());
        // Messages are cleared on each pass, so the count of one covers this attempt only.
        platform.messages.clear();
        platform.savePath = target;
        attestation::enregistrerCopieAttestation(core());
        ASSERT_EQ(platform.messages.size(), 1);
        EXPECT_EQ(platform.messages.first().icon, MessageIcon::Error);
        EXPECT_TRUE(platform.messages.first().text.startsWith(
            QStringLiteral("Impossible d'enregistrer la copie")));
        EXPECT_FALSE(QFileInfo(target).isFile());
        // Hidden files are listed too, so no temporary or partial file may be left in the
        // documents folder.
        EXPECT_TRUE(QDir(platform.documentsPath).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(AfterTheCertificate, PrintingSendsTheCertificateOrSaysHowElse)
{
    attestation::imprimerAttestation(core());
    EXPECT_EQ(platform.printed, QStringList{core().attestationPath()});

    // The system's words once, and one full stop closing the sentence around them.
    const std::pair<QString, QString> failures[] = {
        {QStringLiteral("aucune imprimante par défaut"),
         QStringLiteral("aucune imprimante par défaut.")},
        {QStringLiteral("l'impression a échoué (lp: Error - No default destination)"),
         QStringLiteral("l'impression a échoué (lp: Error - No default destination).")},
        {QStringLiteral("l'imprimante ne répond pas."),
         QStringLiteral("l'imprimante ne répond pas.")},
    };
    for (const auto& [reason, said] : failures) {
        SCOPED_TRACE(reason.toStdString());
        platform.messages.clear();
        platform.printFailure = reason;
        attestation::imprimerAttestation(core());
        ASSERT_EQ(platform.messages.size(), 1);
        EXPECT_EQ(platform.messages.first().icon, MessageIcon::Error);
        // Only the text before the first carriage return is compared; the advice after it needs
        // only to mention opening the PDF.
        const QString first = platform.messages.first().text.section(QLatin1Char('\r'), 0, 0);
        EXPECT_EQ(first, QStringLiteral("Impossible d'imprimer l'attestation : ") + said);
        EXPECT_TRUE(platform.messages.first().text.contains(QStringLiteral("Ouvrez le PDF")));
    }
}

} // namespace
