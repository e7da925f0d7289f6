/*
 * Runs one card reading from the command line against an installation folder and reports each
 * stage. runLecture reads the PIN without echo, then builds a RunCore over an InstallationPlatform
 * bound to that folder and a ConsoleView that keeps only the PIN and the latest setSuivi text.
 * After FormCreate and lireCarteVitale it saves the debug log and prints every stage's state. On
 * success it prints the attestation path, and it can copy the attestation and write JSON or FHIR
 * exports. The exit code is 0 on success, 1 on any failure and 2 when no PIN was given.
 */
#include "tools/lecture.h"

#include "attestation/card_export.h"
#include "attestation/certificate_copy.h"
#include "diagnostics/log_save.h"
#include "platform/system_platform.h"
#include "reading/reading.h"
#include "run/stage_names.h"
#include "update/update_service.h"

#include <istream>
#include <ostream>
#include <string>
#include <utility>
#ifdef _WIN32
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace kelvora::admin
{

namespace
{

// The installation in a given folder, whatever KELVORA_PROGRAMDATA says.
class InstallationPlatform : public SystemPlatform
{
public:
    explicit InstallationPlatform(QString folder) : folder_(std::move(folder)) {}
    // Every path the run derives from the common data folder therefore points into the folder
    // named on the command line.
    QString commonAppDataFolder() override { return folder_; }

private:
    QString folder_;
};

// A screen that keeps what the run shows: the PIN and the first failure's label.
class ConsoleView : public RunView, public UpdateView
{
public:
    // Set by runLecture before the run starts and read back through pinSaisi.
    QString pin;
    // Holds the most recent text passed to setSuivi; runLecture prints it next to the first failed
    // stage.
    QString suivi;

    // Calls that only change a display have nothing to show on a console and are ignored.
    void showEtat(EtatRow, int) override {}
    void setSuivi(const QString& text, std::optional<quint32>) override { suivi = text; }
    void setSuivi2(const QString&, std::optional<quint32>) override {}
    void showPage(Page) override {}
    QString pinSaisi() const override { return pin; }
    void viderPin() override
    {
        // The characters are overwritten with zeros before clear() empties the string.
        pin.fill(QLatin1Char('\0'));
        pin.clear();
    }
    void setDiagnosticVisible(bool) override {}
    void setMiseAJourTexte(const QString&) override {}
    void setTelechargementVisible(bool) override {}
    void setProgression(bool, std::optional<int>) override {}
    void setSuiviTelechargement(bool, std::optional<QString>) override {}
    void setBarreTelechargement(bool) override {}
};

#ifdef _WIN32
// No echo while the PIN is typed at a console; the console is restored however we leave.
class HiddenInput
{
public:
    HiddenInput()
    {
        input_ = ::GetStdHandle(STD_INPUT_HANDLE);
        // When input is not a console, GetConsoleMode fails, active_ stays false and the input is
        // read as it is.
        if (::GetConsoleMode(input_, &saved_))
            active_ = ::SetConsoleMode(input_, saved_ & ~DWORD(ENABLE_ECHO_INPUT)) != 0;
    }
    ~HiddenInput()
    {
        if (active_)
            ::SetConsoleMode(input_, saved_);
    }
    // Copying is refused because each copy would restore the console mode again in its own
    // destructor.
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;
    bool active() const { return active_; }

private:
    HANDLE input_ = nullptr;
    DWORD saved_ = 0;
    bool active_ = false;
};
#else
// No echo while the PIN is typed at a terminal; the terminal is restored however we leave.
class HiddenInput
{
public:
    HiddenInput()
    {
        if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios quiet = saved_;
            // Only ECHO is cleared: line editing stays, so getline still receives a whole line
            // ended by Enter.
            quiet.c_lflag &= ~tcflag_t(ECHO);
            active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
        }
    }
    ~HiddenInput()
    {
        if (active_)
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;
    bool active() const { return active_; }

private:
    termios saved_{};
    bool active_ = false;
};
#endif

// The prompt and the newline after it appear only when echo was hidden, so input from a pipe or a
// file gets no prompt.
QString readPin(std::istream& in, std::ostream& err)
{
    std::string line;
    {
        // The scope ends right after the line is read, so the terminal is restored before anything
        // else is printed.
        const HiddenInput hidden;
        if (hidden.active())
            err << "Code CPS : " << std::flush;
        std::getline(in, line);
        if (hidden.active())
            err << '\n';
    }
    // Trailing CR and LF are removed; for example, "1234\r" from a file with Windows line endings
    // gives "1234".
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    const QString pin = QString::fromLocal8Bit(line);
    // The raw copy of the PIN is zeroed once it has been converted.
    std::fill(line.begin(), line.end(), '\0');
    return pin;
}

} // namespace

namespace
{

// Writes one export where it was asked; false, with the reason on `err`, when it failed.
bool writeExport(const RunCore& core, attestation::FormatDonnees format, const QString& path,
                 std::ostream& out, std::ostream& progress, std::ostream& err)
{
    const char* what = format == attestation::FormatDonnees::Fhir ? "FHIR" : "JSON";
    // "-" sends the bytes to the real standard output and not to `progress`, which may be the
    // error stream.
    if (path == QStringLiteral("-")) {
        const QByteArray bytes =
            attestation::donneesExportees(core.appli_vitale, core.appli_date_lecture, format);
        out.write(bytes.constData(), bytes.size());
        out.flush();
        // The stream state after flush() reveals a write that failed.
        if (!out) {
            err << "kelvora-admin : écriture des données (" << what
                << ") impossible sur la sortie standard\n";
            return false;
        }
        return true;
    }
    // enregistrerDonnees returns a reason only when writing failed; an empty result means the file
    // was written.
    if (const auto why = attestation::enregistrerDonnees(core.appli_vitale, core.appli_date_lecture,
                                                         format, path)) {
        err << "kelvora-admin : données (" << what << ") impossibles à écrire dans "
            << path.toStdString() << " (" << why->reason.toStdString() << ")\n";
        return false;
    }
    progress << "Données (" << what << ") : " << path.toStdString() << '\n';
    return true;
}

} // namespace

// Returns 0 when the reading and every requested copy and export succeeded, 1 on any failure, and
// 2 when no PIN was read.
int runLecture(const QString& programData, std::istream& pinInput, std::ostream& stdOut,
               std::ostream& err, const LectureOptions& options)
{
    // Data asked on standard output keeps it for itself; the stage lines go with the errors.
    const bool dataOnStdOut =
        options.jsonPath == QStringLiteral("-") || options.fhirPath == QStringLiteral("-");
    std::ostream& out = dataOnStdOut ? err : stdOut;
    const QString& copyFolder = options.copyFolder;
    InstallationPlatform platform(programData);
    // Done before the PIN is read, so no core file can be written while the PIN is in memory.
    platform.disableCoreDumps();
    ConsoleView view;
    view.pin = readPin(pinInput, err);
    if (view.pin.isEmpty()) {
        err << "kelvora-admin : aucun code CPS sur l'entrée standard\n";
        return 2;
    }

    ConsoleDialogs dialogs;
    RunCore core(platform, dialogs, view);
    core.FormCreate();
    // FormCreate can ask for the program to end; the reading is then not attempted and the exit
    // code is 1.
    if (core.appli_fin_demandee)
        return 1;
    UpdateService maj(core, view);
    lireCarteVitale(core, maj);
    // The PIN is zeroed in place as soon as the reading no longer needs it.
    view.pin.fill(QLatin1Char('\0'));

    const QString logPath = core.install.appli_dossier_commun + QLatin1Char('/') +
                            QLatin1String(diagnostics::kDiagnosticFileName);
    // A log that cannot be saved is reported but does not change the exit code.
    if (const auto why = diagnostics::saveDebugLog(core.debug, logPath))
        err << "kelvora-admin : " << why->reason.toStdString() << '\n';

    int failed = -1;
    // Every stage is printed, but only the first failed one is kept; if stages 2 and 4 fail,
    // failed is 2.
    for (int i = 0; i < kEtatRowCount; ++i) {
        const auto row = static_cast<EtatRow>(i);
        out << etatRowCaption(row).toStdString() << " : "
            << etatIconName(core.etat(row)).toStdString() << '\n';
        if (failed < 0 && core.etat(row) == EtatEchec)
            failed = i;
    }
    if (failed >= 0) {
        err << "kelvora-admin : échec de l'étape « "
            << etatRowCaption(static_cast<EtatRow>(failed)).toStdString() << " » : "
            << view.suivi.toStdString() << " (journal : " << logPath.toStdString() << ")\n";
        return 1;
    }
    out << "Attestation : " << core.attestationPath().toStdString() << '\n';
    // A failed copy returns 1 before any export is attempted.
    if (!copyFolder.isEmpty()) {
        const QString copy =
            copyFolder + QLatin1Char('/') +
            attestation::nomCopieAttestation(core.appli_vitale, core.appli_date_lecture.date());
        if (const auto why = attestation::enregistrerCopie(core.attestationPath(), copy)) {
            err << "kelvora-admin : copie impossible vers " << copy.toStdString() << " ("
                << why->reason.toStdString() << ")\n";
            return 1;
        }
        out << "Copie : " << copy.toStdString() << '\n';
    }
    // Both exports are attempted even when the first fails; any failure makes the exit code 1.
    bool written = true;
    for (const auto& [format, path] :
         {std::pair{attestation::FormatDonnees::Json, options.jsonPath},
          std::pair{attestation::FormatDonnees::Fhir, options.fhirPath}})
        if (!path.isEmpty() && !writeExport(core, format, path, stdOut, out, err))
            written = false;
    return written ? 0 : 1;
}

} // namespace kelvora::admin
