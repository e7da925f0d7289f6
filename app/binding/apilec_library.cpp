/*
 * Binds the card-reader library's exported functions by name into a fixed table indexed by
 * LecFunction, so each wrapper method is one table lookup, a cast and a call. load chooses a local
 * file or the system search, and loadFile clears all state before filling the table. A symbol that
 * does not resolve leaves its slot null instead of failing the load. missing() reports what is
 * absent, and each wrapper returns nullopt for a null slot, so a caller either checks first or
 * handles nullopt. kNames must stay in enum order, because both the name and the slot are found
 * through the same index.
 */
#include "binding/apilec_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace kelvora::reader
{

namespace
{

// One name per LecFunction, in the enum's order: indexOf turns an enumerator into its position, so
// a name out of place would bind another export to a wrapper and call it through the wrong
// signature. A longer list fails to compile, while a shorter one leaves the trailing entries null.
constexpr std::array<const char*, kLecFunctionCount> kNames{
    "Lec_ListeLecteurs",       "Lec_InitLecteurs",           "Lec_OuvertureSessionVitale",
    "Lec_OuvertureSessionCPS", "Lec_IntroductionMstVitale",  "Lec_IntroductionMstCPS",
    "Lec_ControleCPS",         "Lec_LectureVitale",          "Lec_RetraitMhtVitale",
    "Lec_RetraitMhtCPS",       "Lec_FermetureSessionVitale", "Lec_FermetureSessionCPS",
    "Lec_Dictionnaire",
};

// The enumerators start at 0 and have no gaps, so the cast gives 0 for ListeLecteurs up to 12 for
// Dictionnaire, a valid index into both kNames and functions_.
std::size_t indexOf(LecFunction function)
{
    return static_cast<std::size_t>(function);
}

} // namespace

// Example: ControleCPS is position 6, which gives "Lec_ControleCPS".
const char* lecFunctionName(LecFunction function)
{
    return kNames[indexOf(function)];
}

bool ApiLecLibrary::load(Platform& platform, const QString& folder)
{
    // With an empty folder QDir means the working directory, so the isEmpty test keeps a file
    // lying there from being taken as the local copy.
    const QString local = QDir(folder).filePath(QString::fromLatin1(kApiLecFileName));
    if (!folder.isEmpty() && QFileInfo::exists(local))
        return loadFile(platform, local);
    // The bare name leaves the search to the platform's loader.
    return loadFile(platform, QString::fromLatin1(kApiLecFileName));
}

bool ApiLecLibrary::loadFile(Platform& platform, const QString& path)
{
    // Unloading first means a failed load cannot leave the previous library's functions callable,
    // and loaded() is then false.
    unload();
    // Cleared so that errorString() describes only this attempt; the platform writes its message
    // into error_ when it returns null.
    error_.clear();
    library_ = platform.loadLibrary(path, error_);
    if (library_ == nullptr)
        return false;
    // path_ changes only on success, so after a failure it stays empty because unload cleared it.
    path_ = path;
    // An unresolved symbol leaves its slot null rather than failing the load; complete() or
    // missing() tells whether all 13 resolved.
    for (std::size_t i = 0; i < kLecFunctionCount; ++i)
        functions_[i] = library_->symbol(kNames[i]);
    return true;
}

void ApiLecLibrary::unload()
{
    // The slots are emptied before the handle is released, so no slot keeps pointing into unloaded
    // code. error_ is kept, so the last failure's message survives an unload.
    functions_.fill(nullptr);
    library_.reset();
    path_.clear();
}

std::optional<QString> ApiLecLibrary::missing() const
{
    // When nothing is loaded only the file name is reported, not all thirteen function names.
    if (!loaded())
        return QString::fromLatin1(kApiLecFileName);
    QStringList absent;
    // Names are collected in kNames order, e.g. a library lacking Lec_Dictionnaire and
    // Lec_ControleCPS gives "Lec_ControleCPS, Lec_Dictionnaire".
    for (std::size_t i = 0; i < kLecFunctionCount; ++i) {
        if (functions_[i] == nullptr)
            absent.append(QString::fromLatin1(kNames[i]));
    }
    if (absent.isEmpty())
        return std::nullopt;
    return absent.join(QStringLiteral(", "));
}

std::optional<QString> ApiLecLibrary::missing(LecFunction function) const
{
    if (!loaded())
        return QString::fromLatin1(kApiLecFileName);
    if (functions_[indexOf(function)] == nullptr)
        return QString::fromLatin1(lecFunctionName(function));
    return std::nullopt;
}

// Fn is the export's function-pointer type, chosen by each wrapper; the arguments are passed by
// value, so pointers reach the library as the caller gave them, and the library's result becomes
// the optional's value.
template <typename Fn, typename... Args>
std::optional<std::uint16_t> ApiLecLibrary::call(LecFunction function, Args... args) const
{
    void* symbol = functions_[indexOf(function)];
    // A null slot, whether from no library or an unresolved symbol, is answered with nullopt and
    // the library is never entered.
    if (symbol == nullptr)
        return std::nullopt;
    return reinterpret_cast<Fn>(symbol)(args...);
}

std::optional<std::uint16_t> ApiLecLibrary::listeLecteurs(const char* folder, PinfosLecteur list,
                                                          std::int32_t* count,
                                                          std::uint16_t* error) const
{
    return call<Lec_ListeLecteurs_t>(LecFunction::ListeLecteurs, folder, list, count, error);
}

std::optional<std::uint16_t> ApiLecLibrary::initLecteurs(const char* folder,
                                                         const char* vitaleReader,
                                                         const char* cpsReader,
                                                         std::uint16_t* error) const
{
    return call<Lec_InitLecteurs_t>(LecFunction::InitLecteurs, folder, vitaleReader, cpsReader,
                                    error);
}

std::optional<std::uint16_t>
ApiLecLibrary::ouvertureSessionVitale(const char* folder, const char16_t* const* application,
                                      std::uint16_t* session, std::uint16_t* error) const
{
    return call<Lec_OuvertureSessionVitale_t>(LecFunction::OuvertureSessionVitale, folder,
                                              application, session, error);
}

std::optional<std::uint16_t> ApiLecLibrary::ouvertureSessionCPS(const char* folder,
                                                                const char16_t* const* application,
                                                                std::uint16_t* session,
                                                                std::uint16_t* error) const
{
    return call<Lec_OuvertureSessionCPS_t>(LecFunction::OuvertureSessionCPS, folder, application,
                                           session, error);
}

std::optional<std::uint16_t> ApiLecLibrary::introductionMstVitale(std::uint16_t session,
                                                                  std::uint16_t word,
                                                                  std::uint16_t* cardState,
                                                                  std::uint16_t* error) const
{
    return call<Lec_IntroductionMstVitale_t>(LecFunction::IntroductionMstVitale, session, word,
                                             cardState, error);
}

std::optional<std::uint16_t> ApiLecLibrary::introductionMstCPS(std::uint16_t session,
                                                               std::uint16_t word, TChar2& civilite,
                                                               TChar27& nom, std::uint16_t* word2,
                                                               std::uint16_t* error) const
{
    // The fixed arrays are passed through data(), so the library writes straight into the caller's
    // buffers.
    return call<Lec_IntroductionMstCPS_t>(LecFunction::IntroductionMstCPS, session, word,
                                          civilite.data(), nom.data(), word2, error);
}

std::optional<std::uint16_t> ApiLecLibrary::controleCPS(std::uint16_t session, const char* pin,
                                                        TChar8& date, TChar10& appli,
                                                        TChar2& typeCarte, TChar2& presentPin,
                                                        TChar2& categorie,
                                                        std::uint16_t* error) const
{
    return call<Lec_ControleCPS_t>(LecFunction::ControleCPS, session, pin, date.data(),
                                   appli.data(), typeCarte.data(), presentPin.data(),
                                   categorie.data(), error);
}

std::optional<std::uint16_t> ApiLecLibrary::lectureVitale(std::uint16_t vitaleSession,
                                                          std::uint16_t cpsSession, char* buffer,
                                                          std::uint32_t* size,
                                                          std::uint16_t* error) const
{
    return call<Lec_LectureVitale_t>(LecFunction::LectureVitale, vitaleSession, cpsSession, buffer,
                                     size, error);
}

// Its word is 32 bits wide, unlike the 16-bit word of retraitMhtCPS.
std::optional<std::uint16_t> ApiLecLibrary::retraitMhtVitale(std::uint16_t session,
                                                             std::uint32_t word,
                                                             std::uint16_t* error) const
{
    return call<Lec_RetraitMhtVitale_t>(LecFunction::RetraitMhtVitale, session, word, error);
}

std::optional<std::uint16_t> ApiLecLibrary::retraitMhtCPS(std::uint16_t session, std::uint16_t word,
                                                          std::uint16_t* error) const
{
    return call<Lec_RetraitMhtCPS_t>(LecFunction::RetraitMhtCPS, session, word, error);
}

std::optional<std::uint16_t> ApiLecLibrary::fermetureSessionVitale(std::uint16_t session,
                                                                   std::uint16_t* error) const
{
    return call<Lec_FermetureSessionVitale_t>(LecFunction::FermetureSessionVitale, session, error);
}

std::optional<std::uint16_t> ApiLecLibrary::fermetureSessionCPS(std::uint16_t session,
                                                                std::uint16_t* error) const
{
    return call<Lec_FermetureSessionCPS_t>(LecFunction::FermetureSessionCPS, session, error);
}

std::optional<std::uint16_t> ApiLecLibrary::dictionnaire(const char* folder, std::int16_t table,
                                                         const char* code, const char* version,
                                                         char* label, std::uint16_t* capacity,
                                                         std::uint16_t* error) const
{
    return call<Lec_Dictionnaire_t>(LecFunction::Dictionnaire, folder, table, code, version, label,
                                    capacity, error);
}

} // namespace kelvora::reader
