#include "base/durable_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kelvora::io
{

namespace
{

// "<name>.kelvora-XXXXXX" (ours) or "<name>.XXXXXX" (Qt's save files), X a letter or digit.
// Compared by hand: a regular expression costs its compilation at every start.
bool isStrayOf(const QString& file, const QStringList& names)
{
    for (const QString& name : names) {
        if (file.size() <= name.size() || !file.startsWith(name) || file[name.size()] != u'.')
            continue;
        QStringView rest = QStringView(file).mid(name.size() + 1);
        if (rest.startsWith(u"kelvora-"))
            rest = rest.mid(8);
        if (rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](QChar c) {
                return c.unicode() < 128 && c.isLetterOrNumber();
            }))
            return true;
    }
    return false;
}

} // namespace

void removeStrayTemporaries(const QString& folder, const QStringList& names,
                            qint64 minimumAgeSeconds)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (isStrayOf(entry.fileName(), names) &&
            entry.lastModified().toUTC().secsTo(now) >= minimumAgeSeconds)
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace kelvora::io
