// The run core: what every stage works through (the installation's identity and paths, the log,
// the screen, the dialogs, the platform, the store and the card library), the run's progress,
// and the contract stages keep. The window, kelvora-admin and the tests each build one; nothing
// here needs a window.
#pragma once

#include "base/card_data.h"
#include "base/durable_file.h"
#include "binding/apilec_library.h"
#include "binding/card_session.h"
#include "platform/platform.h"
#include "run/diagnostic_log.h"
#include "run/installation.h"
#include "run/run_view.h"
#include "run/stage_result.h"
#include "run/user_dialogs.h"

#include <QDateTime>
#include <array>
#include <functional>
#include <future>
#include <memory>

namespace kelvora
{

namespace store
{
class Connection;
}

class RunCore
{
public:
    RunCore(Platform& platform, UserDialogs& dialogs, RunView& view);
    ~RunCore();
    RunCore(const RunCore&) = delete;
    RunCore& operator=(const RunCore&) = delete;

    // The store being opened on another thread: its key derivation is slow on purpose, so the
    // window starts it first and is built meanwhile. openConfigurationStore takes the result at
    // the place where it would have opened the store itself.
    using PendingStore = std::future<std::unique_ptr<store::Connection>>;
    // With `go`, the opening starts once `go` says true, or after a second without an answer
    // (a window no screen draws yet); false skips it (the program ends first).
    static PendingStore openStoreInBackground(Platform& platform, std::future<bool> go = {});
    void setPendingStore(PendingStore pending) { pendingStore_ = std::move(pending); }
    bool storePending() const { return pendingStore_.valid(); }
    // False while a store opened in the background has no result yet.
    bool storeSettled() const;
    // Takes the store opened in the background, waiting for it when it is not there yet,
    // through openConfigurationStore (same boxes, same end). False when it turned out unusable.
    bool awaitStore();

    Platform& platform() { return platform_; }
    UserDialogs& dialogs() { return dialogs_; }
    RunView& view() { return view_; }

    // Set once at start-up by FormCreate.
    Installation install;
    DiagnosticLog debug;
    std::unique_ptr<store::Connection> Base_donnees;
    // The open store for a stage's work; a closed one throws store::OpenError, so that the
    // stage fails as on any other failure of the store.
    store::Connection& store();
    // The card-reader library, loaded once at start-up from the executable's folder.
    reader::ApiLecLibrary appli_apilec;
    // The library's sessions and cells; the reader and card-data stages write them.
    reader::CardSession cards;

    // Identity, paths, the stage display reset, the card library and the store; the store's
    // failures are told in a box and end the application (appli_fin_demandee). A store opened
    // in the background is taken later, by awaitStore.
    void FormCreate();
    void openConfigurationStore();
    void chargement_apilec();

    void AddDebugText(const QString& AText, int AStyle, quint32 AColor)
    {
        debug.AddDebugText(AText, AStyle, AColor);
    }

    // --- Stage display ---
    void setEtat(EtatRow row, int icon);
    int etat(EtatRow row) const { return appli_etats[std::size_t(row)]; }
    // Every row waiting, the labels at rest: a new run begins.
    void raz_etatExecute();
    // What else rests when a run begins (the update page); its owner sets and clears it.
    std::function<void()> onRaz;
    // A stage of this run failed: the stages after it do not work, and only that first
    // failure was told on the follow-up labels.
    bool runStopped() const { return stopped_; }

    struct StageTexts {
        QString title;    // sub-heading in the log
        QString activity; // follow-up label while the stage works
        QString failure;  // follow-up label when the stage is the first to fail
    };
    // The contract every stage keeps; `work` runs only while no earlier stage failed, and what
    // it returns is recorded here and nowhere else. A store that fails under it fails it too.
    void runStage(EtatRow row, const StageTexts& texts, const std::function<StageResult()>& work,
                  bool letRepaint = true);

    // Runs a handler; an error it does not handle ends it through the standard error box.
    // A handler that comes before the store's background opening has ended waits for it first,
    // then runs as it would after a start-up that opened the store itself.
    void guarded(const std::function<void()>& handler);

    // attestation.pdf in the common data folder.
    QString attestationPath() const;

    // --- The run's progress ---
    // A click on the card icon while a run is under way is ignored.
    bool appli_run_en_cours = false;
    // Set when the user quits (Quitter, closing the window) during a check: the reading run
    // stops before its next stage, and nothing more is written.
    bool appli_quitte = false;
    // Set when start-up asked the application to end (store unusable).
    bool appli_fin_demandee = false;
    // The day of the last update check (yyyymmdd), read from the store at start-up; the
    // update check writes it back.
    qint32 appli_maj_date = 0;
    // How files are written; tests give a write that fails as a full disk would.
    io::WriteFunction writeFunction = nullptr;

    // --- The last successful reading: the certificate, the copy and the exports show it ---
    CardData appli_vitale;
    // When the certificate was made: its extraction time and the date in its copy's name.
    QDateTime appli_date_lecture;

private:
    std::array<int, kEtatRowCount> appli_etats{};
    bool stopped_ = false;
    Platform& platform_;
    UserDialogs& dialogs_;
    RunView& view_;
    PendingStore pendingStore_;
};

} // namespace kelvora
