/*
 * Runs one call into the reader library as a stage of the run, shaped by a CardCall's optional
 * hooks. executeCardCall orders them: prepare, reset, the library check, the call, then the
 * classification of a non-zero result or the zero-result hook, finish, and explain for a failed
 * stage. The store decides whether an error code blocks the reading.
 */
#include "reader/card_call.h"

#include "store/statements.h"

namespace kelvora::reader
{

StageResult apilec_disponible(RunCore& core, LecFunction fonction)
{
    if (!core.appli_apilec.loaded()) {
        core.AddDebugText(QStringLiteral("Bibliothèque du lecteur introuvable : ") +
                              QString::fromLatin1(kApiLecFileName) + QStringLiteral("\r\n"),
                          StyleBold, ClRed);
        if (!core.appli_apilec.errorString().isEmpty())
            core.AddDebugText(core.appli_apilec.errorString() + QStringLiteral("\r\n"), StyleNone,
                              ClBlack);
        // The cause is the installation, not a card: the headline says so.
        return StageResult::failure(QStringLiteral("Bibliothèque de lecture introuvable !"));
    }
    // A loaded library lacking the needed function fails under its own headline, so the two
    // installation faults stay apart.
    if (const std::optional<QString> absent = core.appli_apilec.missing(fonction)) {
        core.AddDebugText(QStringLiteral("Fonction absente de la bibliothèque du lecteur : ") +
                              *absent + QStringLiteral("\r\n"),
                          StyleBold, ClRed);
        return StageResult::failure(QStringLiteral("Bibliothèque de lecture incomplète !"));
    }
    return StageResult::succeeded();
}

namespace
{

// What the classification of a non-zero result reads: the call and what it answered.
struct NonZeroResult {
    // Held by reference, so a NonZeroResult must not outlive the CardCall it points to.
    const CardCall& call;
    int r;     // the result
    quint16 e; // its detail code
};

// Moment 5 for a non-zero result, as the header tells it.
void classification_resultat(RunCore& core, const NonZeroResult& in, StageResult& result)
{
    const CardCall& c = in.call;
    core.AddDebugText(QStringLiteral("Retour en erreur : %1 (code : %2)\r\n").arg(in.r).arg(in.e),
                      StyleNone, ClBlack);
    const QString detail = c.errorDetail ? c.errorDetail(core) : QString();
    if (!detail.isEmpty())
        core.AddDebugText(detail, StyleNone, ClBlack);
    // An onError hook returning true has handled the result itself; nothing below runs, not even
    // the blocking check.
    if (c.onError && c.onError(core, in.r, result))
        return;

    // The code looked up is the detail code, or the result itself cut to 16 bits, per
    // classifyByDetail; r = -1 is looked up as 65535.
    if (store::isBlocking(core.store(), c.classifyByDetail ? in.e : quint16(in.r))) {
        for (qsizetype i = 0; i < c.bloquant.size(); ++i) {
            // Every line of the blocking text is logged, the last one bold red as the conclusion.
            const bool last = i == c.bloquant.size() - 1;
            core.AddDebugText(c.bloquant[i], last ? StyleBold : StyleNone, last ? ClRed : ClBlack);
        }
        result.fail();
        return;
    }
    if (c.onNotBlocking && c.onNotBlocking(core, in.r, result))
        return;
    core.AddDebugText(QStringLiteral("Erreur sans impact sur le fonctionnement\r\n"), StyleNone,
                      ClBlack);
    core.AddDebugText(c.succes, StyleBold, ClGreen);
}

} // namespace

void executeCardCall(RunCore& core, const CardCall& c)
{
    core.runStage(c.row, c.texts, [&core, &c] {
        if (c.prepare)
            c.prepare(core);
        if (c.reset)
            c.reset(core);
        StageResult result = apilec_disponible(core, c.function);
        // alsoNeeds is checked only when the main function is present, so the first absent
        // function is the one reported.
        if (!result.failed() && c.alsoNeeds)
            result = apilec_disponible(core, *c.alsoNeeds);
        // An unavailable library returns here, so the call, finish and explain hooks never run.
        if (result.failed())
            return result;
        const int r = c.call(core);
        if (r != 0)
            classification_resultat(core, {c, r, core.cards.appli_api_error}, result);
        else if (c.onZero)
            c.onZero(core, r, result);
        else
            core.AddDebugText(c.succes, StyleBold, ClGreen);
        // finish runs after every call, whatever the classification decided, and gets the result
        // as it stands.
        if (c.finish)
            c.finish(core, r, result);
        // explain only adds follow-up labels to a failed stage; a hook answering nothing leaves
        // them as they were.
        if (c.explain && result.failed()) {
            if (const std::optional<Suivi> suivi = c.explain(core, r)) {
                result.suivi = suivi->label;
                result.suivi2 = suivi->label2;
            }
        }
        return result;
    });
}

// The suffix goes right after the word carte with no space added, in both lines that name it.
QStringList bloquantCarte(const QString& carte)
{
    return {QStringLiteral("Cette erreur est bloquante pour la lecture\r\n"),
            QStringLiteral("Assurez-vous que le carte%1 est bien insérée\r\n").arg(carte),
            QStringLiteral("La carte%1 ne peut pas être lue\r\n").arg(carte)};
}

} // namespace kelvora::reader
