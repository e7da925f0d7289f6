/*
 * Reads and edits single values in an INI file whose bytes are Windows-1252. Section, key and
 * value are converted to that code page before IniText searches or edits them, and found values
 * are converted back. Every call opens the file afresh, and nothing is kept between calls. Writing
 * loads the whole current file, changes one value in memory, then hands every byte to replaceFile.
 */
#include "base/ini_file.h"

#include "base/cp1252.h"
#include "common/ini_text.h"
#include "base/durable_file.h"

#include <QFile>

namespace kelvora::reader
{

// Failing to open the file, including when it is missing, reads as absent.
std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const ini::IniText text(file.readAll().toStdString());
    const auto found = text.value(toCp1252(section).toStdString(), toCp1252(key).toStdString());
    if (!found)
        return std::nullopt;
    return fromCp1252(QByteArrayView(found->data(), qsizetype(found->size())));
}

std::optional<Failure> IniFile::writeString(const QString& section, const QString& key,
                                            const QString& value)
{
    // Example: path "C:/a.ini" and reason "disque plein" give "Impossible d'écrire le fichier
    // C:/a.ini : disque plein".
    const auto sentence = [this](const QString& reason) {
        return QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path_, reason);
    };
    const auto fail = [&sentence](const QString& reason) { return Failure{sentence(reason)}; };

    std::string bytes;
    QFile current(path_);
    // A missing file starts from empty bytes, so the write creates a file holding only this value.
    if (current.exists()) {
        // Never rewrite a file we could not read whole: its other lines would be lost.
        if (!current.open(QIODevice::ReadOnly))
            return fail(current.errorString());
        bytes = current.readAll().toStdString();
        // A read that stops early is caught here, after a successful open.
        if (current.error() != QFileDevice::NoError)
            return fail(current.errorString());
        current.close();
    }

    ini::IniText text(std::move(bytes));
    if (!text.setValue(toCp1252(section).toStdString(), toCp1252(key).toStdString(),
                       toCp1252(value).toStdString()))
        return fail(QStringLiteral("nom de section, nom de clé ou valeur invalide"));

    // Written whole beside it, then renamed: a failure leaves the old file as it was.
    const auto& data = text.bytes();
    std::optional<Failure> why =
        io::replaceFile(path_, QByteArrayView(data.data(), qsizetype(data.size())));
    // Only the reason is rewritten; the error number and kind stay, so callers can still choose
    // their advice.
    if (why)
        why->reason = sentence(why->reason);
    return why;
}

} // namespace kelvora::reader
