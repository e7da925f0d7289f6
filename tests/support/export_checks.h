// The independent checks of the card's exports (tests/fhir/check.js on Node.js): two FHIR R4
// validators on each bundle, the project's JSON Schema on each card record. One process checks
// a whole table's files, so the validators load once.
#pragma once

#include "support/host_command.h"

#include <QString>
#include <QStringList>
#include <string>

#ifndef KELVORA_EXPORT_CHECKS
#error "the suite defines KELVORA_EXPORT_CHECKS (tests/fhir) and KELVORA_CARD_SCHEMA"
#endif

namespace kelvora::testing
{

struct ExportCheck {
    bool passed = false;
    QString output; // every error, then one summary line per file
};

inline ExportCheck checkExports(const QStringList& cardRecords, const QStringList& fhirBundles)
{
    // Debian's Node.js, also for the Windows build's tests under Wine.
    const auto quoted = [](const QString& path) {
        return shellQuote(hostPath(path.toStdWString()));
    };
    std::string command = "command -v node >/dev/null || { echo 'node introuvable : lancez "
                          "scripts/install-deps.sh'; exit 127; }; node " +
                          shellQuote(KELVORA_EXPORT_CHECKS "/check.js") + " --schema " +
                          shellQuote(KELVORA_CARD_SCHEMA);
    if (!cardRecords.isEmpty()) {
        command += " --json";
        for (const QString& file : cardRecords)
            command += " " + quoted(file);
    }
    if (!fhirBundles.isEmpty()) {
        command += " --fhir";
        for (const QString& file : fhirBundles)
            command += " " + quoted(file);
    }
    const CommandResult result = runHostCommand(command);
    ExportCheck check;
    check.output = QString::fromStdString(result.output);
    if (check.output.contains(QStringLiteral("Cannot find module")))
        check.output +=
            QStringLiteral("\nles validateurs manquent : lancez scripts/install-deps.sh");
    check.passed = result.exitCode == 0;
    return check;
}

} // namespace kelvora::testing
