// Qt's real boxes and save dialog as the program shows them, answered the way a user would.
#include "support/app_fixture.h"
#include "ui/desktop_dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>

using namespace kelvora::testing;
using kelvora::DesktopDialogs;
using kelvora::MessageIcon;

namespace
{

// Answers the next modal dialog once it is up; what the dialog showed is left to the test.
template <typename Dialog> void answerNext(std::function<void(Dialog*)> answer)
{
    auto* timer = new QTimer(&application());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            timer->stop();
            answer(dialog);
        }
    });
    timer->start(10);
}

struct BoxCase {
    const char* name;
    MessageIcon icon;
    QMessageBox::Icon shown;
};

void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.name;
}

class DesktopBox : public ::testing::TestWithParam<BoxCase>
{
protected:
    static void SetUpTestSuite() { application(); }
};

// The text breaks its lines the Windows way and quotes a card text with markup: the box shows
// the lines and the markup as written, under the caption, with its icon.
TEST_P(DesktopBox, ShowsTheTextAsWrittenUnderItsIcon)
{
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    answerNext<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        format = box->textFormat();
        box->accept();
    });
    DesktopDialogs dialogs;
    dialogs.messageBox(QStringLiteral("Lecteur <b>CPS</b>\r\nabsent\rRéessayez"),
                       QStringLiteral("Kelvora"), GetParam().icon);
    EXPECT_EQ(text, QStringLiteral("Lecteur <b>CPS</b>\nabsent\nRéessayez"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(title, QStringLiteral("Kelvora"));
    EXPECT_EQ(icon, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Icons, DesktopBox,
    ::testing::Values(BoxCase{"Error", MessageIcon::Error, QMessageBox::Critical},
                      BoxCase{"Information", MessageIcon::Information, QMessageBox::Information}),
    [](const auto& info) { return std::string(info.param.name); });

class DesktopSave : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { application(); }

    QTemporaryDir folder;
    const QStringList filters{QStringLiteral("Document JSON (*.json)"),
                              QStringLiteral("Ressource FHIR (*.fhir.json)")};
};

// A full path opens the dialog in its folder with its name filled in; the kind of file the
// user picks comes back with the path.
TEST_F(DesktopSave, OpensInTheFolderOfTheProposedNameAndReturnsTheChosenKind)
{
    ASSERT_TRUE(folder.isValid());
    QString shownFolder, shownName;
    answerNext<QFileDialog>([&](QFileDialog* dialog) {
        shownFolder = dialog->directory().absolutePath();
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            shownName = name->text();
        dialog->selectNameFilter(QStringLiteral("Ressource FHIR (*.fhir.json)"));
        // The dialog's own « Enregistrer »: its accept() is protected.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    DesktopDialogs dialogs;
    const kelvora::SaveChoice choice = dialogs.saveFileChoice(
        QStringLiteral("Exporter les données"), filters, QStringLiteral("json"),
        folder.filePath(QStringLiteral("lecture.json")));
    EXPECT_EQ(shownFolder, QDir(folder.path()).canonicalPath());
    EXPECT_EQ(shownName, QStringLiteral("lecture.json"));
    EXPECT_EQ(QFileInfo(choice.path).fileName(), QStringLiteral("lecture.json"));
    EXPECT_EQ(QFileInfo(choice.path).dir().canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(choice.filter, 1);
}

// Cancelled, the dialog gives no path, with a bare name as with a full one.
TEST_F(DesktopSave, CancelledGivesNoPath)
{
    answerNext<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    DesktopDialogs dialogs;
    EXPECT_TRUE(dialogs
                    .saveFileName(QStringLiteral("Sauvegarde"),
                                  QStringLiteral("Fichier RTF (*.rtf)"), QStringLiteral("rtf"),
                                  QStringLiteral("diagnostic.rtf"))
                    .isEmpty());
}

} // namespace
