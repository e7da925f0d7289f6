// The card data and PDF stages inside real reading runs: the real window, the stand-in
// card-reader library from the build's bin folder, the demo card and a real store.
#include "apilec/apilec_codes.h"
#include "certificate_support.h"
#include "support/app_fixture.h"
#include "support/export_checks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace kelvora;
using namespace kelvora::testing;

namespace
{

constexpr char kReader[] = "SCM Microsystems Inc. SCR35xx v2.0 USB SC Reader 0";

class ReadingToCertificate : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        platform.exeFolder = QStringLiteral(KELVORA_BIN_DIR "/");
        // Checked today already: the run makes no update request.
        createStore("20261209");
        for (const auto& row : apilec_sim::kErreurRows)
            sql("INSERT INTO erreur VALUES ('" + std::to_string(row.code) + "', '" + row.bloquant +
                "')");
        writeFile(apilecFolder() + QStringLiteral("api_lec.ini"),
                  QByteArray("[Lecteur]\r\nRessource_Vitale=") + kReader +
                      "\r\nRessource_CPS=" + kReader + "\r\n");
        // The demo card and a file that is not XML both sit in the apilec folder, so a scenario
        // can point Document at either.
        writeFile(apilecFolder() + QStringLiteral("carte.xml"),
                  readFileBytes(QStringLiteral(KELVORA_DEMO_DIR "/carte.xml")));
        writeFile(apilecFolder() + QStringLiteral("pas-xml.txt"),
                  readFileBytes(QStringLiteral(KELVORA_FIXTURES "/pas-xml.txt")));
    }

    // The demo scenario: one reader, both cards, PIN 1234, the demo card and its labels.
    void scenario(const QByteArray& document = "carte.xml", const QByteArray& forced = {})
    {
        QByteArray ini = QByteArray("[Lecteurs]\r\nListe=") + kReader +
                         "\r\n[CPS]\r\nInseree=1\r\nPIN=1234\r\n[Vitale]\r\nInseree=1\r\n"
                         "Document=" +
                         document + "\r\n";
        const QByteArray dictionary =
            readFileBytes(QStringLiteral(KELVORA_DEMO_DIR "/dictionnaire.ini"));
        // Only the demo dictionary from its [Dictionnaire] header onward is appended, so the
        // lookups see the demo labels.
        ini += dictionary.mid(dictionary.indexOf("[Dictionnaire]"));
        // Forced results go into a [Retours] section; for example "Lec_OuvertureSessionCPS=17"
        // makes that call return 17.
        if (!forced.isEmpty())
            ini += "\r\n[Retours]\r\n" + forced + "\r\n";
        writeFile(apilecFolder() + QStringLiteral("api_lec_sim.ini"), ini);
    }

    void run()
    {
        start();
        ASSERT_TRUE(window->core().appli_apilec.complete())
            << window->core().appli_apilec.missing().value_or(QString()).toStdString();
        // The PIN is typed before the reading starts, because the professional card is checked
        // with it.
        window->tab_carte->pin_cps->setText(QStringLiteral("1234"));
        window->action_vitale2Click();
    }

    QStringList callLog() const
    {
        return QString::fromLatin1(
                   readFileBytes(apilecFolder() + QStringLiteral("api_lec_sim.log")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The last four calls: both cards released, both sessions closed, in that order.
    void expectReleaseAndClose(int vitaleSession, int cpsSession)
    {
        const QStringList calls = callLog();
        ASSERT_GE(calls.size(), 4);
        const QStringList expected = {
            QStringLiteral("Lec_RetraitMhtVitale session=%1 word=0 ").arg(vitaleSession),
            QStringLiteral("Lec_RetraitMhtCPS session=%1 word=0 ").arg(cpsSession),
            QStringLiteral("Lec_FermetureSessionVitale session=%1 ").arg(vitaleSession),
            QStringLiteral("Lec_FermetureSessionCPS session=%1 ").arg(cpsSession)};
        // The last four lines are matched by prefix, since each logged call may carry more text
        // after the session and word.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(calls[calls.size() - 4 + i].startsWith(expected[i]))
                << calls[calls.size() - 4 + i].toStdString();
    }

    // The session number a call of the log received, or -1.
    int sessionOf(const char* function) const
    {
        // Returns the first matching call only. The function name must be followed by a space, so
        // one name cannot match a longer one. Example: "Lec_LectureVitale session=5 …" gives the
        // text after " session=" (9 characters) up to the next space, which is 5.
        for (const QString& line : callLog()) {
            if (line.startsWith(QLatin1String(function) + QLatin1Char(' ')) &&
                line.contains(QStringLiteral(" session="))) {
                const qsizetype at = line.indexOf(QStringLiteral(" session=")) + 9;
                return line.mid(at, line.indexOf(QLatin1Char(' '), at) - at).toInt();
            }
        }
        return -1;
    }

    QString lastLogLine() const
    {
        // The last non-empty line of the application's log, which is the run's final status.
        return log().split(QLatin1Char('\n'), Qt::SkipEmptyParts).last();
    }

    QString pdfPath() const { return commonFolder() + QStringLiteral("/attestation.pdf"); }
};

TEST_F(ReadingToCertificate, DemoCardEndsOnThePdfPageWithAValidCertificate)
{
    scenario();
    run();

    // Six status rows are checked. The update row may also be left untested, since the store says
    // the check was already made today.
    for (int row = 0; row < 6; ++row) {
        const int icon = window->etat(static_cast<EtatRow>(row));
        if (static_cast<EtatRow>(row) == EtatRow::MiseAJour)
            EXPECT_TRUE(icon == EtatValide || icon == EtatNonTeste) << "update row: " << icon;
        else
            EXPECT_EQ(icon, EtatValide) << "row " << row << "\n" << log().toStdString();
    }
    EXPECT_EQ(lastLogLine(), QStringLiteral("le PDF a été correctement généré"));
    EXPECT_EQ(window->tab_master->currentWidget(), window->tab_pdf);
    EXPECT_EQ(window->tab_pdf->Label_pdf1->text(), QStringLiteral("Génération d'une attestation"));
    EXPECT_EQ(window->tab_pdf->Label_pdf2->text(),
              QStringLiteral("Obtenez l'attestation en cliquant sur l'icône ci-dessous"));

    // The three lookups with their log lines, their labels in the record.
    for (const char* line :
         {"Dictionnaire 13: 0(0)", "Dictionnaire 1: 0(0)", "Dictionnaire 2: 0(0)"})
        EXPECT_TRUE(log().contains(QLatin1String(line))) << line;
    const CardData& card = window->core().appli_vitale;
    EXPECT_EQ(card.libelleRegime, QStringLiteral("Régime général"));
    EXPECT_EQ(card.libelleCaisse, QStringLiteral("CPAM de Paris"));
    ASSERT_EQ(card.beneficiaires.size(), 3);
    ASSERT_TRUE(card.beneficiaires[2].cmu);
    EXPECT_EQ(card.beneficiaires[2].cmu->libelle, QStringLiteral("CMU complémentaire"));

    // The sessions come from the calls that read each card, and those same numbers must then be
    // released and closed.
    const int vitale = sessionOf("Lec_LectureVitale");
    const int cps = sessionOf("Lec_ControleCPS");
    EXPECT_GT(vitale, 0);
    EXPECT_GT(cps, 0);
    expectReleaseAndClose(vitale, cps);

    // Two independent tools check the certificate: qpdf checks its structure, and pdftotext must
    // find each beneficiary, the card number and the scheme in its text.
    const CommandResult check = qpdfCheck(pdfPath());
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const QString text = pdfText(pdfPath());
    for (const char* name : {"BÉRANGER François", "BÉRANGER Hélène", "BÉRANGER Zoé",
                             "1 75 03 75 056 123 61", "Régime général", "gestionnaire."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;

    // Clicking the icon opens the certificate through the platform, which only records the path.
    window->tab_pdf->image_pdf->click();
    EXPECT_EQ(platform.opened, QStringList{pdfPath()});
}

TEST_F(ReadingToCertificate, FailedCpsSessionStillReleasesWithZeroAsThePatientSession)
{
    // Forcing 17 on the professional card's session opening makes the reading stop before the
    // Vitale card is read.
    scenario("carte.xml", "Lec_OuvertureSessionCPS=17");
    run();

    EXPECT_EQ(window->tab_launch->label_suivi->text(), QStringLiteral("Lecteur CPS ne répond pas !"));
    EXPECT_EQ(window->etat(EtatRow::Informations), EtatEchec);
    EXPECT_EQ(window->etat(EtatRow::Pdf), EtatEchec);
    EXPECT_EQ(sessionOf("Lec_LectureVitale"), -1);
    // A forced result still opens the session, so the professional card's number is known.
    const int cps = sessionOf("Lec_OuvertureSessionCPS");
    EXPECT_GT(cps, 0);
    // With no Vitale session ever opened, 0 is what gets released and closed for the patient's
    // card.
    expectReleaseAndClose(0, cps);
    EXPECT_FALSE(QFile::exists(pdfPath()));
    EXPECT_EQ(window->tab_master->currentWidget(), window->tab_launch);
}

TEST_F(ReadingToCertificate, UnreadableDocumentWritesNoCertificateAndStillReleases)
{
    // A document that is not XML fails the information step. The release and close must still
    // follow, with no certificate written.
    scenario("pas-xml.txt");
    run();

    EXPECT_EQ(window->etat(EtatRow::Informations), EtatEchec);
    EXPECT_EQ(window->tab_launch->label_suivi->text(), QStringLiteral("Données illisibles !"));
    EXPECT_TRUE(log().contains(QStringLiteral("n'est pas un XML lisible"))) << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("le PDF a été correctement généré")));
    EXPECT_FALSE(QFile::exists(pdfPath()));
    expectReleaseAndClose(sessionOf("Lec_LectureVitale"), sessionOf("Lec_ControleCPS"));
    EXPECT_EQ(window->tab_master->currentWidget(), window->tab_launch);
}

TEST_F(ReadingToCertificate, FolderInPlaceOfTheFileGivesTheAlreadyOpenLines)
{
    scenario();
    // A folder is made where the certificate should be written, so the writer cannot create the
    // file.
    ASSERT_TRUE(QDir().mkpath(pdfPath()));
    run();

    EXPECT_TRUE(
        log().contains(QStringLiteral("le fichier PDF est déjà ouvert, génération impossible\n")))
        << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("Impossible d'écrire")));
    // The card data were read, so the information row stays valid; only the PDF row fails.
    EXPECT_EQ(window->etat(EtatRow::Informations), EtatValide);
    EXPECT_EQ(window->etat(EtatRow::Pdf), EtatEchec);
    // The headline names the cause: a folder, not a viewer holding the file.
    EXPECT_EQ(window->tab_launch->label_suivi->text(), QStringLiteral("Un dossier porte le nom du PDF !"));
    EXPECT_EQ(window->tab_launch->label_suivi2->text(),
              QStringLiteral("Consulter le diagnostic pour plus d'informations"));
    EXPECT_EQ(Tppal::labelColor(window->tab_launch->label_suivi), quint32(ClMaroon));
    EXPECT_EQ(window->tab_master->currentWidget(), window->tab_launch);
    // The folder is left in place; the run does not remove it.
    EXPECT_TRUE(QFileInfo(pdfPath()).isDir());
}

// The certificate step alone, on a window whose executable folder has a bad logo or none; the
// log carries the PDF writer's own reason.
struct LogoCase {
    const char* name;
    // Copied as attest.vqi into the executable folder when not empty.
    const char* fixture; // empty: no logo at all
    // The start of the writer's reason, expected after "Cause : " in the log.
    const char* cause;
};

class CertificateFailure : public AppFixture, public ::testing::WithParamInterface<LogoCase>
{
};

TEST_P(CertificateFailure, LeavesAnEmptyFileInPlaceOfTheOldCertificate)
{
    createStore("20261209");
    // With an empty fixture no logo is written, which gives the "missing" case.
    if (*GetParam().fixture != '\0')
        writeFile(platform.exeFolder + QStringLiteral("attest.vqi"),
                  readFileBytes(QStringLiteral(KELVORA_FIXTURES "/") +
                                QString::fromLatin1(GetParam().fixture)));
    const QString pdf = commonFolder() + QStringLiteral("/attestation.pdf");
    // The content of an earlier certificate, used to show that the failed write truncates it
    // rather than keeping it.
    writeFile(pdf, "%PDF-1.2 certificat de la lecture précédente");
    start();
    // One empty beneficiary gives the writer someone to put on the certificate, so the failure
    // comes from the logo.
    window->core().appli_vitale.beneficiaires = {CardBeneficiary{}};

    EXPECT_TRUE(kelvora::attestation::creation_pdfExecute(window->core()).failed());
    EXPECT_TRUE(log().contains(QStringLiteral("Impossible d'écrire dans le fichier PDF, génération "
                                              "impossible\nCause : ") +
                               QString::fromLatin1(GetParam().cause)))
        << log().toStdString();
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    EXPECT_EQ(QFileInfo(pdf).size(), 0);
    // Only these two files are in the common folder afterwards, so the failed write leaves no
    // temporary file behind.
    EXPECT_EQ(QDir(commonFolder()).entryList(QDir::Files),
              (QStringList{QStringLiteral("attest.vqs"), QStringLiteral("attestation.pdf")}));
}

// The third argument names each instance after its name field, such as "missing" or "notJpeg".
INSTANTIATE_TEST_SUITE_P(Logo, CertificateFailure,
                         ::testing::Values(LogoCase{"missing", "", "Cannot open file \""},
                                           LogoCase{"notJpeg", "pas-un-jpeg.vqi", "JPEG error: "}),
                         [](const auto& info) { return std::string(info.param.name); });

class PdfIconClick : public AppFixture
{
};

TEST_F(PdfIconClick, OpensTheFileOrSaysItIsMissing)
{
    createStore("20261209");
    start();
    const QString pdf = commonFolder() + QStringLiteral("/attestation.pdf");

    // No certificate exists yet, so the click shows one information message and opens nothing.
    window->image_pdfClick();
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(platform.messages[0].text,
              QStringLiteral("Le fichier attestation.pdf est introuvable ! \rVeuillez relancer la "
                             "procédure de lecture Carte Vitale"));
    EXPECT_EQ(platform.messages[0].caption, QStringLiteral("Erreur ouverture PDF..."));
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(platform.opened.isEmpty());

    writeFile(pdf, "%PDF-1.2");
    window->image_pdfClick();
    EXPECT_EQ(platform.opened, QStringList{pdf});
    // Once the file exists the click opens it, and the message count stays at one, so no further
    // message is shown.
    EXPECT_EQ(platform.messages.size(), 1);
}

} // namespace

namespace
{

// The PDF page says whose certificate it offers, and its two buttons reach the copy and the
// printer by keyboard.
TEST_F(ReadingToCertificate, ThePdfPageNamesThePatientAndOffersACopyAndPrinting)
{
    scenario();
    run();
    ASSERT_EQ(window->tab_master->currentWidget(), window->tab_pdf) << log().toStdString();
    EXPECT_EQ(window->tab_pdf->label_pdf_titulaire->text(),
              QStringLiteral("Attestation de BÉRANGER François"));
    EXPECT_TRUE(window->tab_pdf->btn_copie->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(window->tab_pdf->btn_imprimer->focusPolicy() & Qt::TabFocus);

    platform.documentsPath = temp.path();
    platform.savePath = temp.path() + QStringLiteral("/copie.pdf");
    window->tab_pdf->btn_copie->click();
    EXPECT_EQ(readFileBytes(platform.savePath), readFileBytes(pdfPath()));
    ASSERT_FALSE(platform.saveDialogInitialNames.isEmpty());
    EXPECT_TRUE(platform.saveDialogInitialNames.last().endsWith(
        QStringLiteral("/Attestation_BÉRANGER_François_20261209.pdf")));

    // The print button sends the certificate itself, not the copy just saved.
    window->tab_pdf->btn_imprimer->click();
    EXPECT_EQ(platform.printed, QStringList{pdfPath()});
}

} // namespace

namespace
{

// « Exporter les données… » proposes the patient's name in the documents folder with both
// formats to choose from; it writes the chosen one, nothing when cancelled, and says why not.
TEST_F(ReadingToCertificate, TheCardsDataAreExportedInTheChosenFormatOnlyWhenAsked)
{
    scenario();
    run();
    ASSERT_EQ(window->tab_master->currentWidget(), window->tab_pdf) << log().toStdString();
    EXPECT_TRUE(window->tab_pdf->btn_exporter->focusPolicy() & Qt::TabFocus);
    const QString folder = temp.path() + QStringLiteral("/exports");
    ASSERT_TRUE(QDir().mkpath(folder));
    platform.documentsPath = folder;

    // An empty save path stands for a cancelled dialog: nothing may be written and no message
    // shown, yet the proposal and the two filters must already have been offered.
    platform.savePath.clear();
    window->tab_pdf->btn_exporter->click();
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(platform.messages.isEmpty());
    ASSERT_FALSE(platform.saveDialogInitialNames.isEmpty());
    EXPECT_EQ(platform.saveDialogInitialNames.last(),
              folder + QStringLiteral("/Donnees_BÉRANGER_François_20261209.json"));
    EXPECT_EQ(platform.saveDialogFilters,
              (QStringList{QStringLiteral("Données de la carte (JSON) (*.json)"),
                           QStringLiteral("FHIR (JSON) (*.json)")}));

    const QString record = folder + QStringLiteral("/donnees.json");
    const QString bundle = folder + QStringLiteral("/fhir.json");
    // Filter 0 writes the card's own record and filter 1 a FHIR bundle; each success message names
    // the file written.
    for (const auto& [path, filter] : {std::pair{record, 0}, std::pair{bundle, 1}}) {
        platform.savePath = path;
        platform.saveFilter = filter;
        window->tab_pdf->btn_exporter->click();
        ASSERT_FALSE(platform.messages.isEmpty());
        EXPECT_EQ(platform.messages.last().icon, MessageIcon::Information);
        EXPECT_TRUE(platform.messages.last().text.contains(path));
    }
    EXPECT_TRUE(readFileBytes(record).contains("\"format\": \"kelvora-carte-vitale/1\""));
    EXPECT_TRUE(readFileBytes(bundle).contains("\"resourceType\": \"Bundle\""));
    // Both written files are then checked by the export checker.
    const ExportCheck check = checkExports({record}, {bundle});
    EXPECT_TRUE(check.passed) << check.output.toStdString();

    // A target in a folder that does not exist must give an error naming the path in « », and
    // create no file.
    platform.savePath = folder + QStringLiteral("/absent/donnees.json");
    platform.saveFilter = 0;
    window->tab_pdf->btn_exporter->click();
    ASSERT_FALSE(platform.messages.isEmpty());
    EXPECT_EQ(platform.messages.last().icon, MessageIcon::Error);
    EXPECT_EQ(platform.messages.last().caption, QStringLiteral("Export des données de la carte"));
    EXPECT_TRUE(platform.messages.last().text.startsWith(
        QStringLiteral("Impossible d'enregistrer les données « %1 » (").arg(platform.savePath)))
        << platform.messages.last().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(platform.savePath));
}

// After a failed reading the page has no data of its own to export: nothing is proposed.
TEST_F(ReadingToCertificate, AFailedReadingLeavesNothingToExport)
{
    scenario();
    run();
    ASSERT_EQ(window->tab_master->currentWidget(), window->tab_pdf) << log().toStdString();
    // A second reading with the unreadable document follows the successful one, so the page still
    // shows but the data it had are gone.
    scenario("pas-xml.txt");
    window->tab_carte->pin_cps->setText(QStringLiteral("1234"));
    window->action_vitale2Click();
    ASSERT_TRUE(window->core().runStopped());
    platform.savePath = temp.path() + QStringLiteral("/donnees.json");
    const qsizetype dialogs = platform.saveDialogInitialNames.size();
    window->tab_pdf->btn_exporter->click();
    // No save dialog is opened; the message alone says there is nothing to export.
    EXPECT_EQ(platform.saveDialogInitialNames.size(), dialogs);
    ASSERT_FALSE(platform.messages.isEmpty());
    EXPECT_TRUE(platform.messages.last().text.startsWith(
        QStringLiteral("Aucune donnée de carte à exporter.")));
    EXPECT_FALSE(QFileInfo::exists(platform.savePath));
}

} // namespace
