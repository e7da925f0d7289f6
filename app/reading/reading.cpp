/*
 * Builds the reading launched by a click on the card icon as a fixed list of stages and hands them
 * to runReading. The list runs from the debug mode and file checks, through the daily update, to
 * the reader, card and PIN stages, then the card data and the PDF.
 */
#include "reading/reading.h"

#include "attestation/pdf_stage.h"
#include "carddata/card_data_stage.h"
#include "diagnostics/files_check.h"
#include "diagnostics/system_report.h"
#include "reader/reader_stages.h"
#include "run/reading_run.h"
#include "update/update_service.h"

namespace kelvora
{

void lireCarteVitale(RunCore& c, UpdateService& maj)
{
    // The reader stages are in the run's required order: listing, library initialisation, CPS
    // session, Vitale session, CPS card, PIN check, Vitale card. Only the first step has no
    // section title.
    const ReadingStep steps[] = {
        {nullptr, [&c] { diagnostics::debug_modeExecute(c); }},
        {"\r\n### Fichiers", [&c] { diagnostics::check_fichiersExecute(c); }},
        {"\r\n### Mise à Jour", [&maj] { maj.maj_quotidienneExecute(); }},
        {"\r\n### Liste Lecteurs", [&c] { reader::check_ListelecteursExecute(c); }},
        {"\r\n### Initialisation Lecteurs", [&c] { reader::check_initlecteursExecute(c); }},
        {"\r\n### Lecteur CPS", [&c] { reader::check_lecteurCPSExecute(c); }},
        {"\r\n### Lecteur Vitale", [&c] { reader::check_lecteurExecute(c); }},
        {"\r\n### Gestion CPS", [&c] { reader::check_CPSExecute(c); }},
        {"\r\n### Controle CPS", [&c] { reader::controle_CPSExecute(c); }},
        {"\r\n### Gestion Vitale", [&c] { reader::check_vitaleExecute(c); }},
        {"\r\n### Traitement des Données", [&c] { carddata::check_donneesExecute(c); }},
        {"\r\n### Génération PDF", [&c] { attestation::check_pdfExecute(c); }},
    };
    runReading(c, steps);
}

} // namespace kelvora
