// Start-up: the store opened with its key, the last check date, the initial display.
#include "support/app_fixture.h"
#include "support/host_command.h"
#include "support/temp_folder.h"
#include "ui/accessible_roles.h"
#include "ui/first_frame_icon.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace kelvora::testing;

namespace
{

// Heading of the first box when the store cannot be opened. The test expects it to be followed by
// "\rCause : " and the cause, with the kCorrupt box shown after it.
const QString kCannotLoad = QStringLiteral(
    "Impossible de charger le système de configuration ! \rVeuillez réinstaller l'application");
// Shown alone, with its cause, when the store opens but holds an unusable date. Shown bare as the
// second box after kCannotLoad.
const QString kCorrupt =
    QStringLiteral("Base de données corromptue ! \rVeuillez réinstaller l'application");

// Adds nothing to AppFixture, which supplies the store path, the fake platform, the window and
// start(). It only names this group of tests.
class Startup : public AppFixture
{
};

// Each case builds the store from nothing and starts a fresh window. Reading the date must neither
// show a box nor ask the application to quit.
TEST_F(Startup, ReadsTheLastCheckDate)
{
    // value is what the date row holds, or nullptr for SQL NULL. row says whether the row exists
    // at all. expected is what appli_maj_date must hold after start-up.
    struct Case {
        const char* value;
        bool row;
        qint32 expected;
    };
    // A NULL value and a missing row must give the same number, so after start-up the two cannot
    // be told apart.
    const Case cases[] = {
        {"20240315", true, 20240315},
        {nullptr, true, -567485616},  // NULL: never checked
        {nullptr, false, -567485616}, // no row at all
    };
    for (const Case& c : cases) {
        // value is null in both last cases, so the trace tells them apart with a label of its own.
        SCOPED_TRACE(c.value ? c.value : (c.row ? "NULL" : "no row"));
        // Without this, createStore would meet the previous case's file instead of an empty place.
        QFile::remove(storePath());
        createStore(c.value, c.row);
        start();
        EXPECT_EQ(window->core().appli_maj_date, c.expected);
        EXPECT_TRUE(platform.messages.isEmpty());
        EXPECT_EQ(platform.quitRequests, 0);
        // Destroys the window so that the next start() builds a new one that reads the new store.
        window.reset();
    }
}

// The boxes keep their words and add the cause on a line of their own; the log gives it with
// the store's name.
TEST_F(Startup, UnusableStoreEndsTheApplicationAndSaysWhy)
{
    // Returns a preparer that makes a good store dated 20240315 and then cuts it to `size` bytes.
    // For example, truncated(3000) keeps the first 3000 bytes.
    const auto truncated = [](qint64 size) {
        return [size](Startup& t) {
            t.createStore("20240315");
            ASSERT_TRUE(QFile::resize(t.storePath(), size));
        };
    };
    // Returns a preparer that builds the store with `make`, moves it to `name` in the common
    // folder and leaves a symbolic link at the store path. The earlier remove clears a previous
    // case's target so the rename can succeed.
    const auto linkTo = [](const QString& name, std::function<void(Startup&)> make) {
        return [name, make](Startup& t) {
            const QString real = t.commonFolder() + QLatin1Char('/') + name;
            QFile::remove(real);
            make(t);
            ASSERT_TRUE(QFile::rename(t.storePath(), real));
            ASSERT_TRUE(QFile::link(real, t.storePath()));
        };
    };
    // name labels the trace; prepare puts the store path into the state under test.
    struct Case {
        const char* name;
        std::function<void(Startup&)> prepare;
        const char* loadCause; // the cause under « Impossible de charger… »; nullptr: it opens
        const char* corruptCause; // the cause under « … corromptue » when it shows alone
    };
    // A set loadCause means two boxes: the cannot-load box with the cause, then kCorrupt alone. A
    // null loadCause with a set corruptCause means one kCorrupt box with the cause. Both null
    // means start-up must succeed in silence. The causes are matched with contains, so the
    // truncated link case checks only the start of its cause.
    const Case cases[] = {
        {"manquante", [](Startup&) {}, "fichier introuvable", nullptr},
        {"vide", truncated(0), "fichier tronqué (0 octet)", nullptr},
        {"tronquée à 3000 octets", truncated(3000), "fichier tronqué (3000 octets)", nullptr},
        {"tronquée à 4096 octets", truncated(4096), "fichier tronqué (4096 octets)", nullptr},
        {"non chiffrée",
         [](Startup& t) {
             // Made by the shell without a key: SQLCipher 4 refuses an empty one.
             using kelvora::testing::shellQuote;
             // The shell creates a table without giving a key, so the file stays plain SQLite.
             // hostPath turns the store path into one the host command can use.
             ASSERT_EQ(kelvora::testing::runHostCommand(
                           "sqlcipher " +
                           shellQuote(kelvora::testing::hostPath(t.storePath().toStdWString())) +
                           " 'CREATE TABLE configuration(id TEXT PRIMARY KEY, valeur TEXT)'")
                           .exitCode,
                       0);
             QFile file(t.storePath());
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             // Every plain SQLite file begins with this 16-byte header, so the file really is
             // unencrypted before the window opens it.
             ASSERT_EQ(file.read(16), QByteArray("SQLite format 3\0", 16));
         },
         "base non chiffrée (fichier SQLite ordinaire)", nullptr},
        {"illisible", [](Startup& t) { t.writeFile(t.storePath(), QByteArray(8192, 'x')); },
         "is not a database", nullptr},
        {"autre clé",
         [](Startup& t) {
             // The store is encrypted with a key other than the one the window uses, so opening it
             // fails the way a garbage file does.
             auto db = kelvora::store::Connection::create(t.storePath().toStdString(), "autre");
             kelvora::store::createTables(db);
         },
         "is not a database", nullptr},
        {"lien vers une bonne base",
         linkTo(QStringLiteral("vraie.vqs"), [](Startup& t) { t.createStore("20240315"); }),
         nullptr, nullptr},
        {"lien vers une base tronquée", linkTo(QStringLiteral("vraie.vqs"), truncated(3000)),
         "le fichier est un lien symbolique vers « ", nullptr},
        {"lien cassé",
         [](Startup& t) {
             // The link points to a target that does not exist, so the cause must name the target
             // and say the file is missing.
             ASSERT_TRUE(QFile::link(QStringLiteral("/nulle/part.vqs"), t.storePath()));
         },
         "le fichier est un lien symbolique vers « /nulle/part.vqs » : fichier introuvable",
         nullptr},
        {"date en lettres", [](Startup& t) { t.createStore("2024ABCD"); }, nullptr, "2024ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The platform is shared by all cases, so its boxes and quit requests are cleared by hand
        // before each one.
        QFile::remove(storePath());
        platform.messages.clear();
        platform.quitRequests = 0;
        c.prepare(*this);
        start();
        // The log is read before the window is reset, while core() still exists.
        const QString log = window->core().debug.plainText();
        QStringList texts;
        for (const ShownMessage& m : platform.messages) {
            texts << m.text;
            // Every box, whether the first or the second, must have this caption and icon.
            EXPECT_EQ(m.caption, QStringLiteral("Erreur au chargement..."));
            EXPECT_EQ(m.icon, kelvora::MessageIcon::Information);
        }
        // Prefix of the single log line expected to name the store and give the cause.
        const QString logLine =
            QStringLiteral("Base de configuration ") + storePath() + QStringLiteral(" : ");
        // The load cause wins when both are set. In the success case, where both are null, cause
        // is never used.
        const QString cause = QString::fromUtf8(c.loadCause ? c.loadCause : c.corruptCause);
        // Success case: no box, no cause line in the log and no end request. continue skips the
        // failure checks.
        if (c.loadCause == nullptr && c.corruptCause == nullptr) {
            EXPECT_TRUE(texts.isEmpty()) << texts.join(u'|').toStdString();
            EXPECT_FALSE(log.contains(logLine)) << log.toStdString();
            EXPECT_FALSE(window->core().appli_fin_demandee);
            window.reset();
            continue;
        }
        // filter keeps every line that contains the prefix; exactly one such line is allowed.
        const QStringList causeLines = log.split(u'\n').filter(logLine);
        ASSERT_EQ(causeLines.size(), 1) << log.toStdString();
        EXPECT_TRUE(causeLines[0].startsWith(logLine)) << log.toStdString();
        EXPECT_TRUE(causeLines[0].contains(cause)) << log.toStdString();
        const QString first = c.loadCause ? kCannotLoad : kCorrupt;
        // Two boxes when the store cannot be loaded, one when it only holds a bad date.
        ASSERT_EQ(texts.size(), c.loadCause ? 2 : 1) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts[0].startsWith(first + QStringLiteral("\rCause : ")))
            << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(cause)) << texts[0].toStdString();
        // The second box adds nothing the first one said.
        if (c.loadCause) {
            EXPECT_EQ(texts[1], kCorrupt);
        }
        // At least one quit request is required; more than one is accepted.
        EXPECT_GE(platform.quitRequests, 1);
        EXPECT_TRUE(window->core().appli_fin_demandee);
        window.reset();
    }
}

// Checks the window right after start-up: title, size, the card page current with the tab bar
// hidden, all six state rows waiting, the progress labels, the hidden diagnostic button, the
// install folders and the PIN field's limits.
TEST_F(Startup, InitialStateOfTheWindow)
{
    createStore("20240315");
    start();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvora (Édition PS)"));
    EXPECT_EQ(window->size(), QSize(617, 478));
    EXPECT_EQ(window->tab_master->currentWidget(), window->tab_carte);
    EXPECT_TRUE(window->tab_master->tabBar()->isHidden());
    // Rows 0 to 5 are cast to EtatRow to query each row in turn.
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(window->etat(static_cast<EtatRow>(row)), EtatAttente);
    for (QLabel* label : {window->tab_launch->label_suivi, window->tab_launch->label_suivi2}) {
        EXPECT_EQ(label->text(), QStringLiteral("Attente du lancement..."));
        EXPECT_EQ(Tppal::labelColor(label), ClBlack);
    }
    // isVisibleTo judges visibility relative to the window, so the result does not depend on
    // whether the window itself is on screen.
    EXPECT_FALSE(window->btn_diagnostique->isVisibleTo(window.get()));
    // The caption carries its mnemonic: Alt+M.
    EXPECT_EQ(window->btn_update->text(), QStringLiteral(" &Mise à Jour"));
    EXPECT_EQ(window->core().install.appli_dossier_commun, commonFolder());
    EXPECT_EQ(window->core().install.appli_dossier_apilec, apilecFolder());
    EXPECT_EQ(window->tab_carte->pin_cps->maxLength(), 4);
    EXPECT_EQ(window->tab_carte->pin_cps->echoMode(), QLineEdit::Password);
}

// The program's window is on the desktop before its contents are made. By the end of its
// construction, before the event loop could draw anything, it is the window made first and
// shown after: every widget in the same place and state, the focus in the PIN field.
TEST_F(Startup, TheWindowShownFirstEndsAsTheOneShownAfterItsContents)
{
    createStore("20240315");
    // Showing::AtOnce shows the window during its own construction, with an empty third argument.
    // The check that follows confirms it is visible before any event processing.
    Tppal shownFirst(platform, platform, {}, Tppal::Showing::AtOnce);
    EXPECT_TRUE(shownFirst.isVisible());
    // Built the ordinary way and shown only once complete; it is the reference.
    Tppal shownAfter(platform, platform);
    shownAfter.show();

    // One line per child widget, in findChildren order: class, object name, visibility, position
    // relative to the window and size. A final line names the focus widget. Comparing the two
    // lists catches any difference in order, place, state or focus.
    const auto state = [](Tppal& window) {
        QStringList lines;
        for (QWidget* w : window.findChildren<QWidget*>()) {
            const QRect place(w->mapTo(&window, QPoint(0, 0)), w->size());
            lines << QStringLiteral("%1 %2 %3 %4,%5 %6x%7")
                         .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                         .arg(w->isVisible())
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height());
        }
        const QWidget* focus = window.focusWidget();
        lines << QStringLiteral("focus %1").arg(focus ? focus->objectName() : QString());
        return lines;
    };
    const QStringList first = state(shownFirst);
    EXPECT_EQ(first, state(shownAfter));
    // Beyond matching, the focus must be in the PIN field.
    EXPECT_TRUE(first.contains(QStringLiteral("focus pin_cps"))) << first.join('\n').toStdString();
}

// The platform reports a library version from the start. Yet the status bar and the about page
// show it only once a library file sits in the executable folder.
TEST_F(Startup, LibraryVersionInStatusBarAndAbout)
{
    createStore("20240315");
    platform.libraryVersion = QStringLiteral("5.20.1.0");
    start();
    EXPECT_EQ(window->StatusPanel->text(), QStringLiteral("Version 1.09 ()"));
    EXPECT_TRUE(window->tab_about->about_texte->toPlainText().contains(QStringLiteral("Version APILEC : \n")));
    window.reset();

    // Only a file of this name in the executable folder is needed; its three bytes are not a real
    // library.
    writeFile(platform.exeFolder + QStringLiteral("libapi_lec.so"), "elf");
    start();
    EXPECT_EQ(window->StatusPanel->text(), QStringLiteral("Version 1.09 (5.20.1.0)"));
    const QString about = window->tab_about->about_texte->toPlainText();
    EXPECT_TRUE(about.contains(QStringLiteral("Version APILEC : 5.20.1.0\n")));
    // Switching to another page and back must leave the about page's text unchanged, with the
    // about page current.
    window->btn_about->click();
    window->btn_vitale->click();
    window->btn_about->click();
    EXPECT_EQ(window->tab_about->about_texte->toPlainText(), about);
    EXPECT_EQ(window->tab_master->currentWidget(), window->tab_about);
}

// The pages the first frame does not show are built after it: built late, they show exactly
// what a window built whole shows after the same calls from the run core.
TEST_F(Startup, PagesBuiltLateShowWhatTheRunCoreToldThem)
{
    createStore("20240315");
    // The calls a run makes on the display. They cover both labels, two state rows, the update
    // page, progress, the download text and a bold blue log entry with a CR LF inside.
    const auto tell = [](Tppal& w) {
        w.setSuivi(QStringLiteral("Lecture en cours"), ClMaroon);
        w.setSuivi2(QStringLiteral("Carte CPS"));
        w.core().setEtat(EtatRow(2), EtatEchec);
        w.core().setEtat(EtatRow(4), EtatValide);
        w.setMiseAJourTexte(QStringLiteral("Une mise à jour est disponible"));
        w.setTelechargementVisible(true);
        w.setProgression(true, 40);
        w.setSuiviTelechargement(true, QStringLiteral("40 %"));
        w.core().AddDebugText(QStringLiteral("Contrôle\r\nde la carte"), StyleBold, ClBlue);
    };
    // Collects what each page shows: texts, colours, accessible names, whether each icon's pixmap
    // has a nonzero cache key, visibility relative to its page, the progress value and the HTML of
    // the log and about pages.
    const auto shown = [](Tppal& w) {
        QStringList out;
        for (QLabel* label : {w.tab_launch->label_suivi, w.tab_launch->label_suivi2})
            out << label->text() << QString::number(Tppal::labelColor(label));
        for (QLabel* icon : w.tab_launch->image_etat_rows)
            out << icon->accessibleName() << QString::number(icon->pixmap().cacheKey() != 0);
        out << w.tab_launch->cadre_suivi->accessibleName() << w.tab_update->label_update2->text()
            << w.tab_update->cadre_update->accessibleName()
            << QString::number(w.tab_update->btn_update_go->isVisibleTo(w.tab_update))
            << QString::number(w.tab_update->clProgressBarDC1->isVisibleTo(w.tab_update))
            << QString::number(w.tab_update->clProgressBarDC1->value()) << w.tab_update->txt_suivi_download->text()
            << QString::number(w.tab_update->txt_suivi_download->isVisibleTo(w.tab_update))
            << w.tab_debug->debug_texte->toHtml() << w.tab_about->about_texte->toHtml();
        return out;
    };

    // The reference: every page exists before the calls, so each call lands on a built widget.
    start(); // every page built before the calls
    tell(*window);
    const QStringList whole = shown(*window);
    window.reset();

    // Built without start() and never shown, so the pages beyond the first frame are not made yet;
    // the null log widget proves it.
    window = std::make_unique<Tppal>(platform, platform);
    EXPECT_EQ(window->tab_debug->debug_texte, nullptr);
    tell(*window);
    // The late build must replay everything the earlier calls set, so the result equals the
    // reference.
    window->buildPages();
    EXPECT_EQ(shown(*window), whole);
    window.reset();

    // Shown, the window builds them itself once its first frame is drawn.
    window = std::make_unique<Tppal>(platform, platform);
    window->show();
    // Polls the event loop for up to 5000 ms until the configuration page exists; the about page
    // must exist by then too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->tab_config->PageControl_config != nullptr; }, 5000));
    EXPECT_NE(window->tab_about->about_texte, nullptr);
}

// The first page's icons are images rendered at build time, at their size and at twice it:
// nothing on the first frame needs the SVG renderer, and a doubled screen stays sharp.
TEST_F(Startup, TheFirstPageIconsAreImagesAtOneAndTwoTimesTheirSize)
{
    createStore("20240315");
    window = std::make_unique<Tppal>(platform, platform);
    // Each icon must already hold an image at exactly the button's icon size, so drawing it needs
    // no scaling.
    for (QToolButton* button :
         {window->btn_vitale, window->btn_diagnostique, window->btn_config, window->btn_update,
          window->btn_about, window->btn_quit, window->tab_carte->action_vitale2})
        EXPECT_TRUE(button->icon().availableSizes().contains(button->iconSize()))
            << qPrintable(button->accessibleName());

    // The « @2x » image beside each one serves a screen that doubles its pixels.
    const QStringList images =
        QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.argb")});
    // Guards the loop below: an empty resource folder would let it pass without checking anything.
    ASSERT_FALSE(images.isEmpty());
    for (const QString& file : images) {
        // The doubled images are reached through their base name at factor 2, so they are not
        // checked on their own.
        if (file.endsWith(QLatin1String("@2x.argb")))
            continue;
        // chopped(5) removes ".argb", so "name.argb" becomes "name".
        const QByteArray name = file.chopped(5).toLatin1();
        const QImage single = kelvora::ui::firstFrameImage(name.constData(), 1);
        const QImage doubled = kelvora::ui::firstFrameImage(name.constData(), 2);
        EXPECT_FALSE(single.isNull()) << qPrintable(file);
        // The doubled image must be exactly twice the single one in each dimension.
        EXPECT_EQ(doubled.size(), single.size() * 2) << qPrintable(file);
    }
}

} // namespace
