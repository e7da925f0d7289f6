/*
 * Turns a card reading into export bytes, either the JSON record or the FHIR bundle, and names the
 * file from the insured person and the reading date via nomFichierPatient. It writes the bytes
 * through io::replaceFile. exporterDonnees runs the user flow on RunCore: refuse unless a reading
 * has finished with beneficiaries, ask for a path and a filter, write, then report success or the
 * failure's reason in a message box.
 */
#include "attestation/card_export.h"

#include "attestation/certificate_copy.h"
#include "base/card_fhir.h"
#include "base/card_json.h"
#include "platform/save_path.h"

#include <QStringList>

namespace kelvora::attestation
{

QByteArray donneesExportees(const CardData& card, const QDateTime& dateLecture,
                            FormatDonnees format)
{
    // Any value other than Fhir produces the JSON record.
    return format == FormatDonnees::Fhir ? cardFhirBundle(card, dateLecture)
                                         : cardJson(card, dateLecture);
}

QString nomExportDonnees(const CardData& card, const QDate& dateLecture)
{
    // With no usable name pieces this gives "Donnees_<yyyyMMdd>.json", since empty pieces are
    // skipped.
    return nomFichierPatient(QStringLiteral("Donnees"), card, dateLecture, QStringLiteral("json"));
}

std::optional<Failure> enregistrerDonnees(const CardData& card, const QDateTime& dateLecture,
                                          FormatDonnees format, const QString& path)
{
    return io::replaceFile(path, donneesExportees(card, dateLecture, format));
}

void exporterDonnees(RunCore& core)
{
    const QString caption = QStringLiteral("Export des données de la carte");
    // Only the data of the reading that just succeeded: a failed or running reading has none
    // that belongs to the certificate on this page.
    if (core.appli_run_en_cours || core.runStopped() || core.appli_vitale.beneficiaires.isEmpty()) {
        core.dialogs().messageBox(
            QStringLiteral("Aucune donnée de carte à exporter.\rVeuillez relancer la procédure "
                           "de lecture Carte Vitale"),
            caption, MessageIcon::Information);
        return;
    }
    // The order of the filters is the order of the formats.
    const QStringList filtres{QStringLiteral("Données de la carte (JSON) (*.json)"),
                              QStringLiteral("FHIR (JSON) (*.json)")};
    const SaveChoice choice = core.dialogs().saveFileChoice(
        QStringLiteral("Exporter les données de la carte"), filtres, QStringLiteral("json"),
        proposedSavePath(core.platform(),
                         nomExportDonnees(core.appli_vitale, core.appli_date_lecture.date())));
    // An empty path means the dialog was cancelled: nothing is written and no message is shown.
    if (choice.path.isEmpty())
        return;
    // Filter index 1 is the second entry, FHIR. Any other index, including 0, exports JSON. Both
    // formats keep the .json extension.
    const FormatDonnees format = choice.filter == 1 ? FormatDonnees::Fhir : FormatDonnees::Json;
    if (const auto why =
            enregistrerDonnees(core.appli_vitale, core.appli_date_lecture, format, choice.path)) {
        // The failure's reason is shown alongside the chosen path, so the user sees which file
        // could not be written and why.
        core.dialogs().messageBox(
            QStringLiteral("Impossible d'enregistrer les données « %1 » (%2).")
                .arg(choice.path, why->reason),
            caption, MessageIcon::Error);
        return;
    }
    core.dialogs().messageBox(
        QStringLiteral("Les données de la carte (%1) ont été enregistrées sous « %2 ».")
            .arg(format == FormatDonnees::Fhir ? QStringLiteral("FHIR") : QStringLiteral("JSON"),
                 choice.path),
        caption, MessageIcon::Information);
}

} // namespace kelvora::attestation
