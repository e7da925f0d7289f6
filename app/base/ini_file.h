// The card-reader library's configuration file, read and edited as Windows does it: names
// without regard to case, the file read afresh at each call, a missing file reads as empty.
// Writing changes only the one value and replaces the file in one step.
#pragma once

#include "base/failure.h"

#include <QString>
#include <optional>

namespace kelvora::reader
{

class IniFile
{
public:
    explicit IniFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    // nullopt when the file, the section or the key is absent.
    std::optional<QString> value(const QString& section, const QString& key) const;
    bool exists(const QString& section, const QString& key) const
    {
        return value(section, key).has_value();
    }
    QString readString(const QString& section, const QString& key,
                       const QString& fallback = {}) const
    {
        return value(section, key).value_or(fallback);
    }

    // Writes through a temporary file renamed over the old one, so a failure leaves the file
    // as it was. The failure's reason names the file.
    std::optional<Failure> writeString(const QString& section, const QString& key,
                                       const QString& value);

private:
    QString path_;
};

} // namespace kelvora::reader
