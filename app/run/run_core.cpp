/*
 * Builds the run core's start-up state and the contract its stages follow. FormCreate sets the
 * installation's identity and paths, resets the stage display, removes leftover temporaries and
 * loads the card library. It then opens the configuration store, unless a background opening was
 * handed in through setPendingStore; in that case guarded later takes the result through
 * awaitStore and openConfigurationStore. runStage drives each stage: it runs the work only while
 * no earlier stage failed, turns store errors into a stage failure and records only the first
 * failure. raz_etatExecute clears the shared stopped_ flag when a new run begins.
 */
#include "run/run_core.h"

#include "binding/apilec_library.h"
#include "store/connection.h"
#include "store/file_check.h"
#include "store/statements.h"
#include "store/store_error.h"

#include <chrono>
#include <stdexcept>

namespace kelvora
{

namespace
{

QString commonFolder(Platform& platform)
{
    // Both FormCreate and the background opening build the store's path from this folder, so they
    // open the same attest.vqs.
    return platform.commonAppDataFolder() + QStringLiteral("/Talvix/kelvoraps");
}

std::unique_ptr<store::Connection> openStore(const std::string& path)
{
    // Failures of Connection::open leave as exceptions; when this runs on the background thread,
    // the future's get rethrows them into openConfigurationStore's catch.
    return std::make_unique<store::Connection>(
        store::Connection::open(path, store::kStorePassword));
}

} // namespace

RunCore::RunCore(Platform& platform, UserDialogs& dialogs, RunView& view)
    : platform_(platform), dialogs_(dialogs), view_(view)
{
}

RunCore::PendingStore RunCore::openStoreInBackground(Platform& platform, std::future<bool> go)
{
    return std::async(
        std::launch::async,
        [&platform, path = (commonFolder(platform) + QStringLiteral("/attest.vqs")).toStdString(),
         go = std::move(go)]() mutable -> std::unique_ptr<store::Connection> {
            // Without a go future, the opening starts at once. With one, a true answer or a second
            // with no answer starts it. Only a false answer returns nullptr, which
            // openConfigurationStore treats as a store that did not open.
            if (go.valid() && go.wait_for(std::chrono::seconds(1)) == std::future_status::ready &&
                !go.get())
                return nullptr;
            // The derivation yields to the window, which answers the user meanwhile.
            platform.lowerThisThreadPriority();
            return openStore(path);
        });
}

store::Connection& RunCore::store()
{
    // A null connection, after a failed opening or before any opening, throws instead of handing
    // back a null reference.
    if (!Base_donnees)
        throw store::OpenError("Base de configuration non ouverte");
    return *Base_donnees;
}

RunCore::~RunCore() = default;

void RunCore::FormCreate()
{
    install.appli_nom = QStringLiteral("Kelvora");
    install.appli_logiciel = QStringLiteral("kelvoraps");
    install.appli_version = QStringLiteral(KELVORA_VERSION);

    install.appli_dossier_commun = commonFolder(platform_);
    install.appli_dossier_apilec =
        platform_.commonAppDataFolder() + QStringLiteral("/santesocial/api_lec/");
    install.appli_dossier_apilec_force = install.appli_dossier_apilec.toLocal8Bit();
    // The reader library's configuration sits in its data folder on every platform.
    install.appli_ini_file = install.appli_dossier_apilec + QStringLiteral("api_lec.ini");

    install.appli_url_update = QStringLiteral(KELVORA_UPDATE_URL);
    install.appli_url_logiciel = QStringLiteral(KELVORA_SITE_URL);

    // Rows and labels are set to rest before the library or the store can fail and write to the
    // log.
    raz_etatExecute();

    // What a save or a certificate cut short by a crash may have left behind.
    io::removeStrayTemporaries(install.appli_dossier_commun,
                               {QStringLiteral("attestation.pdf"), QStringLiteral("attest.vqs")});
    io::removeStrayTemporaries(install.appli_dossier_apilec, {QStringLiteral("api_lec.ini")});

    // The version is read from the library file beside the executable, before the library is
    // loaded from there.
    install.appli_apilec_version = platform_.fileVersion(platform_.executableFolder() +
                                                         QLatin1String(reader::kApiLecFileName));
    chargement_apilec();
    // With a pending opening the store is taken later by awaitStore; otherwise it opens here, on
    // the calling thread.
    if (!pendingStore_.valid())
        openConfigurationStore();
}

void RunCore::chargement_apilec()
{
    appli_apilec.load(platform_, platform_.executableFolder());
}

void RunCore::openConfigurationStore()
{
    const QString caption = QStringLiteral("Erreur au chargement...");
    const QString path = install.appli_dossier_commun + QStringLiteral("/attest.vqs");
    // The cause goes to the log and, on a line of its own, under the box's words.
    const auto logCause = [this, &path](const QString& cause) {
        AddDebugText(QStringLiteral("Base de configuration %1 : %2\r\n").arg(path, cause),
                     StyleBold, ClRed);
        return QStringLiteral("\rCause : ") + cause;
    };
    const auto corrupted = [this, &caption](const QString& cause) {
        dialogs_.messageBox(QStringLiteral("Base de données corromptue ! \rVeuillez "
                                           "réinstaller l'application") +
                                cause,
                            caption, MessageIcon::Information);
        Base_donnees.reset();
        appli_fin_demandee = true;
        dialogs_.requestQuit();
    };
    try {
        // An opening started in the background ends here, with the same failures.
        Base_donnees = pendingStore_.valid() ? pendingStore_.get() : openStore(path.toStdString());
    } catch (const std::exception& e) {
        Base_donnees.reset();
        // What the file itself shows first, then the engine's words.
        const QString engine = QString::fromUtf8(e.what());
        // storeFileCause is preferred for the box when it says something; the engine's words then
        // follow it in the log. With an empty result, the engine's words are the cause and nothing
        // more is logged.
        const QString seen = QString::fromStdString(store::storeFileCause(path.toStdString()));
        const QString causeLine = logCause(seen.isEmpty() ? engine : seen);
        if (!seen.isEmpty())
            AddDebugText(engine + QStringLiteral("\r\n"), StyleNone, ClBlack);
        dialogs_.messageBox(QStringLiteral("Impossible de charger le système de configuration ! "
                                           "\rVeuillez réinstaller l'application") +
                                causeLine,
                            caption, MessageIcon::Information);
        appli_fin_demandee = true;
        dialogs_.requestQuit();
    }

    // A store that did not open is told as corrupted too, after the box above.
    if (!Base_donnees) {
        corrupted({});
        return;
    }
    try {
        // A store that opens but cannot give its update date also counts as corrupted; corrupted
        // drops the connection, so store() throws afterwards.
        appli_maj_date = store::readDateMaj(*Base_donnees);
    } catch (const std::exception& e) {
        corrupted(logCause(QString::fromUtf8(e.what())));
    }
}

void RunCore::setEtat(EtatRow row, int icon)
{
    // Kept so that etat() can read the icon back without asking the screen.
    appli_etats[std::size_t(row)] = icon;
    view_.showEtat(row, icon);
}

void RunCore::raz_etatExecute()
{
    // Clearing stopped_ lets the next run's stages work again.
    stopped_ = false;
    view_.setSuivi(QStringLiteral("Attente du lancement..."), ClBlack);
    view_.setSuivi2(QStringLiteral("Attente du lancement..."), ClBlack);
    if (onRaz)
        onRaz();
    view_.showPage(Page::Carte);
    for (int i = 0; i < kEtatRowCount; ++i)
        setEtat(static_cast<EtatRow>(i), EtatAttente);
}

void RunCore::runStage(EtatRow row, const StageTexts& texts,
                       const std::function<StageResult()>& work, bool letRepaint)
{
    // A skipped stage still passes through "in progress" and ends as a failure, because stopped_
    // is already set.
    setEtat(row, EtatEnCours);
    if (!stopped_) {
        AddDebugText(QStringLiteral("\r\n") + texts.title + QStringLiteral("\r\n"),
                     StyleBold | StyleUnderline, ClBlack);
        view_.setSuivi(texts.activity);
    }
    // Lets the in-progress icon and label paint before work that may block.
    if (letRepaint)
        dialogs_.processEvents();
    StageResult result;
    if (!stopped_) {
        try {
            result = work();
        } catch (const store::StoreError& e) {
            // The store failing under a stage fails that stage, not the whole window: the run
            // goes on through the contract, so the cards are still released and no page is
            // left in progress.
            AddDebugText(QStringLiteral("Erreur de la base de configuration : ") +
                             QString::fromUtf8(e.what()) + QStringLiteral("\r\n"),
                         StyleBold, ClRed);
            result = StageResult::failure(QStringLiteral("Base de configuration inutilisable !"));
        }
    }
    // An unfinished stage leaves its row in progress and stopped_ untouched.
    if (result.outcome == StageResult::Outcome::Unfinished)
        return;
    // Only the first failure of a run is told on the follow-up labels.
    if (result.failed() && !stopped_) {
        // Every later stage of this run now skips its work and ends with EtatEchec.
        stopped_ = true;
        view_.setSuivi(result.suivi.isEmpty() ? texts.failure : result.suivi, ClMaroon);
        view_.setSuivi2(result.suivi2.isEmpty()
                            ? QStringLiteral("Consulter le diagnostic pour plus d'informations")
                            : result.suivi2,
                        ClMaroon);
    }
    // Example: A succeeds, B fails, C never runs its work. The rows end A valid, B failed, C
    // failed, and the labels tell only B's failure.
    setEtat(row, stopped_ ? EtatEchec : EtatValide);
}

bool RunCore::storeSettled() const
{
    // A zero-second wait polls the future without blocking.
    return !pendingStore_.valid() ||
           pendingStore_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool RunCore::awaitStore()
{
    // With no pending opening, start-up has already dealt with the store, so this answers true
    // even when the store is closed.
    if (!pendingStore_.valid())
        return true;
    openConfigurationStore();
    return Base_donnees != nullptr;
}

void RunCore::guarded(const std::function<void()>& handler)
{
    // The result is ignored: the handler still runs, and any use of a closed store fails through
    // store().
    awaitStore();
    try {
        handler();
    } catch (const std::exception& e) {
        dialogs_.messageBox(QString::fromUtf8(e.what()), install.appli_nom, MessageIcon::Error);
    }
}

QString RunCore::attestationPath() const
{
    return install.appli_dossier_commun + QStringLiteral("/attestation.pdf");
}

} // namespace kelvora
