/*
 * Reads and writes, in the application's INI file, which reader the card library is to use for the
 * Vitale card and for the CPS card, and lists the readers connected now. The « Gestion » page
 * reads the configuration through lecteursConfigures and writes one name at a time through
 * configurerLecteurVitale or configurerLecteurCps, both of which go through modifierLecteur.
 * lecteursBranches puts the card library's own listing next to the smart-card service's readers.
 * The listing here only looks: it leaves the run's own reader fields as they were.
 */
#include "reader/reader_config.h"

#include "base/french_errors.h"
#include "base/ini_file.h"
#include "reader/reader_listing.h"

namespace kelvora::reader
{

namespace
{

constexpr QLatin1String kSection("Lecteur");
constexpr QLatin1String kCleVitale("Ressource_Vitale");
constexpr QLatin1String kCleCps("Ressource_CPS");
constexpr QLatin1String kLecteurPropose("SCM Microsystems Inc. SCR35xx v2.0 USB SC Reader 0");

void modifierLecteur(RunCore& c, QLatin1String key, const QString& saisi)
{
    const QString value = saisi.trimmed();
    // writeString gives back a reason only when the write failed; the early return keeps the
    // restart message for a name that was really saved.
    if (const auto why = IniFile(c.install.appli_ini_file).writeString(kSection, key, value)) {
        c.dialogs().messageBox(
            frenchFileError(QStringLiteral("Le lecteur choisi n'a pas été enregistré."), why->error,
                            why->reason),
            QStringLiteral("Gestion lecteur"), MessageIcon::Error);
        return;
    }
    c.dialogs().messageBox(QStringLiteral("Le programme doit être arrêter puis relancer pour\rla "
                                          "bonne prise en compte de cette modification"),
                           QStringLiteral("Gestion lecteur"), MessageIcon::Information);
}

} // namespace

LecteursConfigures lecteursConfigures(RunCore& c)
{
    const IniFile ini(c.install.appli_ini_file);
    // A key that is present is both shown and proposed as it stands. A missing key shows a note
    // and proposes kLecteurPropose.
    const auto show = [&ini](QLatin1String key) -> LecteurConfigure {
        if (const auto value = ini.value(kSection, key))
            return {*value, *value};
        return {QStringLiteral("N/A (introuvable)"), kLecteurPropose};
    };
    return {show(kCleVitale), show(kCleCps)};
}

namespace
{

// Each failure gives no names, only a French reason. The checks run in this order: library loaded,
// listing function present, non-zero result, then a count that was refused.
LecteursBranches lecteursDeLaBibliotheque(RunCore& c)
{
    if (!c.appli_apilec.loaded())
        return {{}, QStringLiteral("bibliothèque du lecteur introuvable"), {}};
    // The run's own listing fields are left as they are: this is only a look.
    const std::optional<ReaderListing> listing =
        listReaders(c.appli_apilec, c.install.appli_dossier_apilec_force.constData());
    if (!listing)
        return {{}, QStringLiteral("fonction Lec_ListeLecteurs absente de la bibliothèque"), {}};
    // A listing that carries no result at all is not taken as an error here.
    if (listing->result && *listing->result != 0)
        return {{},
                QStringLiteral("erreur %1 (code : %2) de la bibliothèque du lecteur")
                    .arg(*listing->result)
                    .arg(listing->error),
                {}};
    if (listing->refusedAbove)
        return {{}, QStringLiteral("nombre de lecteurs refusé : %1").arg(listing->count), {}};
    LecteursBranches branches;
    for (const T_infosLecteur& entree : listing->entries)
        branches.noms.append(readerName(entree));
    return branches;
}

} // namespace

LecteursBranches lecteursBranches(RunCore& c)
{
    LecteursBranches branches = lecteursDeLaBibliotheque(c);
    // The service's readers are filled in even when the library's listing failed, so the page
    // still has something to show.
    branches.pcsc = c.platform().smartCardReaders().readers;
    return branches;
}

void configurerLecteurVitale(RunCore& core, const QString& lecteurVitale)
{
    modifierLecteur(core, kCleVitale, lecteurVitale);
}

void configurerLecteurCps(RunCore& core, const QString& lecteurCps)
{
    modifierLecteur(core, kCleCps, lecteurCps);
}

} // namespace kelvora::reader
