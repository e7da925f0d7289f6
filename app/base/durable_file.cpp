/*
 * Writes bytes so that a reported success means they were synced to disk. FileHandle owns a
 * descriptor and closes it at destruction, while close() reports any failure to the caller.
 * writeAndSync loops until every byte is written, then syncs. removeStrayTemporaries deletes old
 * leftovers matching the temporary-name patterns. Every failure becomes a Failure carrying the
 * errno and systemReason's French text.
 */
#include "base/durable_file.h"

#include "base/durable_file_native.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace kelvora::io
{

Failure failureOf(int error)
{
    return Failure::ofErrno(systemReason(error), error);
}

FileHandle::~FileHandle()
{
    if (fd_ >= 0)
        native::closeDescriptor(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            native::closeDescriptor(fd_);
        // release() sets the other handle to -1, so its destructor closes nothing; the descriptor
        // held before is closed first.
        fd_ = other.release();
    }
    return *this;
}

int FileHandle::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

std::optional<Failure> FileHandle::close()
{
    // The handle reads closed even when close fails. An EINTR from close is not reported as a
    // failure.
    const int fd = release();
    if (fd >= 0 && native::closeDescriptor(fd) != 0 && errno != EINTR)
        return failureOf(errno);
    return std::nullopt;
}

namespace
{

// Writes all of `bytes`, going on after a short write or an interruption.
std::optional<Failure> writeAll(int fd, QByteArrayView bytes, WriteFunction write)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failureOf(errno);
        }
        // A write returning 0 would loop forever; it is reported as ENOSPC, a full disk.
        if (n == 0)
            return failureOf(ENOSPC);
        data += n;
        left -= n;
    }
    return std::nullopt;
}

} // namespace

std::optional<Failure> writeAndSync(int fd, QByteArrayView bytes, WriteFunction write)
{
    // A null write function selects native::writeDescriptor; tests pass one that fails.
    if (auto why = writeAll(fd, bytes, write != nullptr ? write : native::writeDescriptor))
        return why;
    // syncDescriptor returns the error number itself, not through errno.
    if (const int error = native::syncDescriptor(fd))
        return failureOf(error);
    return std::nullopt;
}

namespace
{

// "<name>.kelvora-XXXXXX" (ours) or "<name>.XXXXXX" (Qt's save files), X a letter or digit.
// Compared by hand: a regular expression costs its compilation at every start.
bool isStrayOf(const QString& file, const QStringList& names)
{
    for (const QString& name : names) {
        // With name "a.pdf", "a.pdf.kelvora-Ab12Cd" and "a.pdf.Ab12Cd" match.
        // "a.pdf.kelvora-Ab12C" does not (5 characters), and non-ASCII letters never match.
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
        // The age is measured from the last modification in UTC. A failed removal is ignored, and
        // hidden files are listed too.
        if (isStrayOf(entry.fileName(), names) &&
            entry.lastModified().toUTC().secsTo(now) >= minimumAgeSeconds)
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace kelvora::io
