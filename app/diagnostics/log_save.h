// Saving the diagnostic log as an RTF file.
#pragma once

#include "base/failure.h"
#include "run/diagnostic_log.h"

#include <QString>
#include <optional>

namespace kelvora::diagnostics
{

// The log's file name the first save proposes, and kelvora-admin writes in the data folder.
inline constexpr char kDiagnosticFileName[] = "diag-Kelvora.rtf";

// Writes the log to `path` whole or not at all; the failure's reason is a French sentence that
// names the file.
std::optional<Failure> saveDebugLog(const DiagnosticLog& log, const QString& path);

} // namespace kelvora::diagnostics
