#include "diagnostics/log_save.h"

#include "base/durable_file.h"
#include "base/french_errors.h"

namespace kelvora::diagnostics
{

std::optional<Failure> saveDebugLog(const DiagnosticLog& log, const QString& path)
{
    // Written whole beside its name first, so a failed save never leaves half a file.
    std::optional<Failure> why =
        io::replaceFile(path, writeRtf(log.runs(), QStringLiteral("Tahoma"), 8));
    if (why)
        why->reason =
            frenchFileError(QStringLiteral("Le fichier « %1 » n'a pas été enregistré.").arg(path),
                            why->error, why->reason);
    return why;
}

} // namespace kelvora::diagnostics
