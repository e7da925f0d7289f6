// The 13 exported functions of the card-reader library, with C linkage and the argument
// layouts the application binds by name. Each one hands over to the one state object.
#include "apilec/apilec_types.h"
#include "simulator.h"

#include <type_traits>

using namespace kelvora::reader;
using apilec_sim::Simulator;

#ifdef _WIN32
// On Windows, __declspec(dllexport) puts each function in the DLL's export table, and extern "C"
// keeps its name undecorated so the application can find it by that exact name.
#define APILEC_EXPORT extern "C" __declspec(dllexport)
#else
// Elsewhere, default visibility keeps the symbol exported from the shared object, under the same
// unmangled C name.
#define APILEC_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Every export is a one-line hand-over to the single Simulator::instance(). The export adds no
// checking of its own, so null pointers and out-of-range values reach the simulator exactly as the
// application passed them.
APILEC_EXPORT std::uint16_t Lec_ListeLecteurs(const char* folder, PinfosLecteur list,
                                              std::int32_t* count, std::uint16_t* error)
{
    return Simulator::instance().listeLecteurs(folder, list, count, error);
}

APILEC_EXPORT std::uint16_t Lec_InitLecteurs(const char* folder, const char* vitaleReader,
                                             const char* cpsReader, std::uint16_t* error)
{
    return Simulator::instance().initLecteurs(folder, vitaleReader, cpsReader, error);
}

// The Vitale and CPS variants share one simulator method. A leading flag tells them apart: false
// for Vitale, true for CPS.
APILEC_EXPORT std::uint16_t Lec_OuvertureSessionVitale(const char* folder,
                                                       const char16_t* const* application,
                                                       std::uint16_t* session, std::uint16_t* error)
{
    // false selects the Vitale side. Lec_OuvertureSessionCPS below passes true with otherwise
    // identical arguments.
    return Simulator::instance().ouvertureSession(false, folder, application, session, error);
}

APILEC_EXPORT std::uint16_t Lec_OuvertureSessionCPS(const char* folder,
                                                    const char16_t* const* application,
                                                    std::uint16_t* session, std::uint16_t* error)
{
    return Simulator::instance().ouvertureSession(true, folder, application, session, error);
}

APILEC_EXPORT std::uint16_t Lec_IntroductionMstVitale(std::uint16_t session, std::uint16_t word,
                                                      std::uint16_t* cardState,
                                                      std::uint16_t* error)
{
    return Simulator::instance().introductionMstVitale(session, word, cardState, error);
}

APILEC_EXPORT std::uint16_t Lec_IntroductionMstCPS(std::uint16_t session, std::uint16_t word,
                                                   char* civilite, char* nom, std::uint16_t* word2,
                                                   std::uint16_t* error)
{
    return Simulator::instance().introductionMstCPS(session, word, civilite, nom, word2, error);
}

APILEC_EXPORT std::uint16_t Lec_ControleCPS(std::uint16_t session, const char* pin, char* date,
                                            char* appli, char* typeCarte, char* presentPin,
                                            char* categorie, std::uint16_t* error)
{
    return Simulator::instance().controleCPS(session, pin, date, appli, typeCarte, presentPin,
                                             categorie, error);
}

// Takes both a Vitale and a CPS session handle, in that order, and passes them on unchanged.
APILEC_EXPORT std::uint16_t Lec_LectureVitale(std::uint16_t vitaleSession, std::uint16_t cpsSession,
                                              char* buffer, std::uint32_t* size,
                                              std::uint16_t* error)
{
    return Simulator::instance().lectureVitale(vitaleSession, cpsSession, buffer, size, error);
}

// `word` is 32-bit here, while Lec_RetraitMhtCPS takes 16 bits. Both still forward to the same
// retrait method, with false for Vitale.
APILEC_EXPORT std::uint16_t Lec_RetraitMhtVitale(std::uint16_t session, std::uint32_t word,
                                                 std::uint16_t* error)
{
    return Simulator::instance().retrait(false, session, word, error);
}

APILEC_EXPORT std::uint16_t Lec_RetraitMhtCPS(std::uint16_t session, std::uint16_t word,
                                              std::uint16_t* error)
{
    // true selects the CPS side of the shared withdrawal method.
    return Simulator::instance().retrait(true, session, word, error);
}

APILEC_EXPORT std::uint16_t Lec_FermetureSessionVitale(std::uint16_t session, std::uint16_t* error)
{
    return Simulator::instance().fermetureSession(false, session, error);
}

APILEC_EXPORT std::uint16_t Lec_FermetureSessionCPS(std::uint16_t session, std::uint16_t* error)
{
    // true closes a CPS session. Lec_FermetureSessionVitale passes false.
    return Simulator::instance().fermetureSession(true, session, error);
}

// The only export with a signed 16-bit argument (`table`). `capacity` is passed as a pointer, so
// the simulator may both read and update it.
APILEC_EXPORT std::uint16_t Lec_Dictionnaire(const char* folder, std::int16_t table,
                                             const char* code, const char* version, char* label,
                                             std::uint16_t* capacity, std::uint16_t* error)
{
    return Simulator::instance().dictionnaire(folder, table, code, version, label, capacity, error);
}

// The exports keep the very layouts the binding calls through.
static_assert(std::is_same_v<decltype(&Lec_ListeLecteurs), Lec_ListeLecteurs_t>);
// Any difference in a parameter type, in their order or in the return type stops the build.
// Without these checks, a mismatch would only show up when the application binds the symbol.
static_assert(std::is_same_v<decltype(&Lec_InitLecteurs), Lec_InitLecteurs_t>);
static_assert(std::is_same_v<decltype(&Lec_OuvertureSessionVitale), Lec_OuvertureSessionVitale_t>);
static_assert(std::is_same_v<decltype(&Lec_OuvertureSessionCPS), Lec_OuvertureSessionCPS_t>);
static_assert(std::is_same_v<decltype(&Lec_IntroductionMstVitale), Lec_IntroductionMstVitale_t>);
static_assert(std::is_same_v<decltype(&Lec_IntroductionMstCPS), Lec_IntroductionMstCPS_t>);
static_assert(std::is_same_v<decltype(&Lec_ControleCPS), Lec_ControleCPS_t>);
static_assert(std::is_same_v<decltype(&Lec_LectureVitale), Lec_LectureVitale_t>);
static_assert(std::is_same_v<decltype(&Lec_RetraitMhtVitale), Lec_RetraitMhtVitale_t>);
static_assert(std::is_same_v<decltype(&Lec_RetraitMhtCPS), Lec_RetraitMhtCPS_t>);
static_assert(std::is_same_v<decltype(&Lec_FermetureSessionVitale), Lec_FermetureSessionVitale_t>);
static_assert(std::is_same_v<decltype(&Lec_FermetureSessionCPS), Lec_FermetureSessionCPS_t>);
static_assert(std::is_same_v<decltype(&Lec_Dictionnaire), Lec_Dictionnaire_t>);
