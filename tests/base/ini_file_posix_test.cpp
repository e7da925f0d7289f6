// The reader configuration file editor where the system refuses the write: a folder this
// account may not write to (POSIX modes, a child that gives up root's rights).
#include "base/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using kelvora::reader::IniFile;

namespace
{

std::string readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll().toStdString();
}

// The write runs in a child that has given up root's rights, since root writes anywhere.
bool writeWithoutRoot(const QString& path)
{
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        IniFile ini(path);
        const auto why = ini.writeString(QStringLiteral("Lecteur"), QStringLiteral("Ressource_CPS"),
                                         QStringLiteral("Generic EMV Smartcard Reader 0"));
        _exit(!why ? 0 : (why->reason.contains(path) ? 1 : 2));
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: written, 2: error text without the file, 3: setuid";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(IniWriteFailure, ReadOnlyFolderLeavesFileUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("api_lec.ini"));
    const QString fixture = QStringLiteral(KELVORA_FIXTURES "/ini/api_lec.ini");
    ASSERT_TRUE(QFile::copy(fixture, path));
    chmod(QFile::encodeName(path).constData(), 0644);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    EXPECT_FALSE(writeWithoutRoot(path));
    chmod(QFile::encodeName(dir.path()).constData(), 0755);
    EXPECT_EQ(readBytes(path), readBytes(fixture));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"api_lec.ini"});
}

} // namespace
