// Durable files on Windows: the C library's descriptors in binary mode, FlushFileBuffers through
// _commit, and MoveFileEx to put a finished file in place.
#include "base/durable_file.h"
#include "base/durable_file_native.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace kelvora::io
{

namespace
{

Failure failure(int error)
{
    return failureOf(error);
}

// The errno a Windows error code stands for, so the one French table says it.
int errnoOf(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EIO;
    }
}

std::wstring nativeName(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

namespace native
{

int closeDescriptor(int fd)
{
    return ::_close(fd);
}

ssize_t writeDescriptor(int fd, const void* data, size_t size)
{
    // _write takes an unsigned int; larger writes go in parts through writeAll.
    const unsigned part = size > 0x40000000u ? 0x40000000u : unsigned(size);
    return ::_write(fd, data, part);
}

int syncDescriptor(int fd)
{
    // A console or a pipe cannot be flushed to a disk; that is no failure.
    return ::_commit(fd) != 0 && errno != EBADF && errno != EINVAL ? errno : 0;
}

} // namespace native

std::optional<Failure> createOrEmpty(const QString& path, FileHandle& file)
{
    // Binary: the C library would otherwise turn every line feed into CR LF.
    const int fd =
        ::_wopen(nativeName(path).c_str(),
                 _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return failure(errno);
    file = FileHandle(fd);
    return std::nullopt;
}

std::optional<Failure> replaceFile(const QString& path, QByteArrayView bytes, WriteFunction write)
{
    const DWORD attributes = ::GetFileAttributesW(nativeName(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return failure(EISDIR);
    // Windows says « path not found » for a file in place of the folder; POSIX's word is kept.
    const DWORD parent = ::GetFileAttributesW(nativeName(QFileInfo(path).absolutePath()).c_str());
    if (parent != INVALID_FILE_ATTRIBUTES && (parent & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return failure(ENOTDIR);

    // Written whole beside it under a name nobody else holds, then moved over it: the old file
    // stays as it was until the new one is complete on the disk.
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    FileHandle file;
    QString temporary;
    for (int attempt = 0; attempt < 100 && !file.isOpen(); ++attempt) {
        temporary = path + QLatin1String(kTemporaryMark);
        for (int i = 0; i < 6; ++i)
            temporary += QLatin1Char(
                kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)]);
        const int fd = ::_wopen(nativeName(temporary).c_str(),
                                _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                _S_IREAD | _S_IWRITE);
        if (fd >= 0)
            file = FileHandle(fd);
        else if (errno != EEXIST)
            return failure(errno);
    }
    if (!file.isOpen())
        return failure(EEXIST);
    const auto abandon = [&temporary](const Failure& why) {
        ::_wunlink(nativeName(temporary).c_str());
        return why;
    };
    if (auto why = writeAndSync(file.fd(), bytes, write))
        return abandon(*why);
    if (auto why = file.close())
        return abandon(*why);
    if (!::MoveFileExW(nativeName(temporary).c_str(), nativeName(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return abandon(failure(errnoOf(::GetLastError())));
    return std::nullopt;
}

} // namespace kelvora::io
