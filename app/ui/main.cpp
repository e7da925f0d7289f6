// Program entry: one instance per machine, the application's look, then the main window.
#include "platform/shared_folder.h"
#include "platform/system_platform.h"
#include "ui/application_setup.h"
#include "ui/desktop_dialogs.h"
#include "ui/tppal.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <future>
#include <thread>
#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#endif

namespace
{

// Holds the store's opening until the window is drawn (a second at most); on an early return,
// lets it end without opening anything.
class StoreGate
{
public:
    std::future<bool> opened() { return promise_.get_future(); }
    void open() { settle(true); }

    struct Release {
        explicit Release(StoreGate& gate) : gate_(gate) {}
        ~Release() { gate_.settle(false); }
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;

    private:
        StoreGate& gate_;
    };

private:
    void settle(bool open)
    {
        if (settled_)
            return;
        settled_ = true;
        promise_.set_value(open);
    }

    std::promise<bool> promise_;
    bool settled_ = false;
};

#ifndef _WIN32
// Fontconfig reads its configuration and its caches at the first use of a font: most of what the
// window costs before its first frame beyond a bare window's. It is read here on another thread
// while Qt connects to the display and the application is set up, and waited for before the
// window measures its first text (a second reader would not wait, it would read it all again).
class FontconfigWarmUp
{
public:
    FontconfigWarmUp() : thread_([] { FcInit(); }) {}
    ~FontconfigWarmUp() { wait(); }
    FontconfigWarmUp(const FontconfigWarmUp&) = delete;
    FontconfigWarmUp& operator=(const FontconfigWarmUp&) = delete;

    void wait()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
};
#else
// Windows' own font engine needs no warming up.
struct FontconfigWarmUp {
    void wait() {}
};
#endif

} // namespace

int main(int argc, char* argv[])
{
    // The practice's accounts share the data folder through the group kelvora: whatever the
    // program writes there (store, certificate, update, the card library's log) is for the group
    // and for nobody else. Set before anything is written.
#ifndef _WIN32
    ::umask(007);
#endif
    FontconfigWarmUp fonts;

    // The store's key derivation is slow on purpose. It runs on another thread, started once the
    // window's first frame is on the screen: run alongside the start-up, it takes the processor
    // from it on a busy machine. A reading that comes first waits for it; its failures are told
    // where they always were, after the single instance and the shared folder.
    kelvora::SystemPlatform platform;
    StoreGate storeGate;
    kelvora::RunCore::PendingStore pendingStore =
        kelvora::RunCore::openStoreInBackground(platform, storeGate.opened());
    // Declared after the opening, so an early return releases it before waiting for it.
    const StoreGate::Release release(storeGate);

    QApplication app(argc, argv);
    // Before the first box: Qt's buttons and dialogs then speak French as the program does.
    kelvora::ui::installFrenchTranslations(app);
    // The name only: a display name would be appended to the window's caption on X11.
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    // Matches the installed desktop entry, so docks and task bars group the window under it.
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.kelvora.Kelvora"));

    kelvora::DesktopDialogs dialogs;
    platform.disableCoreDumps();
    // Every path from here shows text: a box or the window.
    fonts.wait();
    if (!platform.acquireSingleInstance(QStringLiteral("Kelvora"))) {
        kelvora::ui::installWindowIcon();
        dialogs.messageBox(QStringLiteral("L'application est déjà en cours d'éxécution !"),
                           QStringLiteral("Kelvora"), kelvora::MessageIcon::Error);
        return 0;
    }

    // An account outside the group gets one message saying what to do, instead of the store's
    // and the certificate's failures that would follow.
    const QString dataFolder = platform.commonAppDataFolder() + QStringLiteral("/Talvix/kelvoraps");
    if (kelvora::sharedFolderAccess(dataFolder) == kelvora::SharedFolderAccess::Denied) {
        const QString text = kelvora::sharedFolderDeniedMessage(dataFolder);
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        kelvora::ui::installWindowIcon();
        dialogs.messageBox(text, QStringLiteral("Kelvora"), kelvora::MessageIcon::Error);
        return 1;
    }

    kelvora::ui::applyLook();

    Tppal window(platform, dialogs, std::move(pendingStore), Tppal::Showing::AtOnce);
    QObject::connect(&window, &Tppal::firstFrameDrawn, &app, [&storeGate, &app] {
        storeGate.open();
        // The themed icon's lookup waits its turn behind the window's input.
        QTimer::singleShot(0, &app, &kelvora::ui::installWindowIcon);
    });
    // The store's failures come once its opening has ended, in their boxes, and end the program.
    return app.exec();
}
