// Where a copy is proposed when the session lacks its folders (the account's home from the
// password database), and printing with CUPS's lp: the Linux side of the certificate's copy.
#include "platform/linux_platform.h"
#include "platform/save_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace kelvora;

namespace
{

// The proposed path is absolute and in a folder that exists, whatever the session lacks.
TEST(ProposedSavePath, IsAbsoluteInTheFirstFolderThatExists)
{
    QTemporaryDir temp;
    const QString documents = temp.filePath(QStringLiteral("Documents"));
    const QString home = temp.filePath(QStringLiteral("maison"));
    ASSERT_TRUE(QDir().mkpath(documents) && QDir().mkpath(home));
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const QString accountHome = QFile::decodeName(account->pw_dir);
    const QString name = QStringLiteral("Attestation_BÉRANGER_François_20261209.pdf");
    const struct {
        const char* what;
        QString documents;
        QString home;
        QString expected;
    } cases[] = {
        {"documents present", documents, home, documents + QLatin1Char('/') + name},
        {"documents absent", temp.filePath(QStringLiteral("absent")), home,
         home + QLatin1Char('/') + name},
        {"documents unknown", QString(), home, home + QLatin1Char('/') + name},
        {"home unset", temp.filePath(QStringLiteral("absent")), QString(),
         QDir(accountHome).filePath(name)},
        // Relative folders would resolve against wherever the program was started.
        {"relative folders", QStringLiteral("root/Documents"), QStringLiteral("maison"),
         QDir(accountHome).filePath(name)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString proposed = proposedSavePath(name, c.documents, c.home);
        EXPECT_EQ(proposed, c.expected);
        EXPECT_TRUE(QDir::isAbsolutePath(proposed));
        EXPECT_TRUE(QFileInfo(QFileInfo(proposed).absolutePath()).isDir());
    }
    // A name the user already chose elsewhere stays as it is.
    EXPECT_EQ(proposedSavePath(QStringLiteral("/srv/partage/diag.rtf"), documents, home),
              QStringLiteral("/srv/partage/diag.rtf"));
}

// The Linux platform prints with CUPS's lp: a stand-in on PATH records what it was given.
TEST(LinuxPrint, RunsLpWithTheFileAndReportsItsFailure)
{
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("arguments"));
    const auto standIn = [&](int exitCode) {
        QFile lp(bin.filePath(QStringLiteral("lp")));
        ASSERT_TRUE(lp.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lp.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\necho \"lp: pas "
                                "d'imprimante.\" >&2\nexit %2\n")
                     .arg(record)
                     .arg(exitCode)
                     .toUtf8());
        lp.close();
        lp.setPermissions(lp.permissions() | QFileDevice::ExeOwner);
    };
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    LinuxPlatform platform;
    standIn(0);
    EXPECT_FALSE(platform.printDocument(QStringLiteral("/tmp/attestation.pdf")).has_value());
    QFile args(record);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), QByteArray("--\n/tmp/attestation.pdf\n"));
    standIn(1);
    const auto failed = platform.printDocument(QStringLiteral("/tmp/attestation.pdf"));
    ASSERT_TRUE(failed.has_value());
    // lp's own full stop is left out: the message quoting it ends its sentence itself.
    EXPECT_EQ(failed->reason, QStringLiteral("l'impression a échoué (lp: pas d'imprimante)"));
    qputenv("PATH", path);

    // The real lp with no print server here fails, and says so.
    if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
        GTEST_SKIP() << "lp (cups-client) absent";
    const QString document = bin.filePath(QStringLiteral("attestation.pdf"));
    QFile pdf(document);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.2\n");
    pdf.close();
    const auto real = platform.printDocument(document);
    ASSERT_TRUE(real.has_value());
    EXPECT_TRUE(real->reason.startsWith(QStringLiteral("aucune imprimante n'est disponible")))
        << real->reason.toStdString();
    EXPECT_FALSE(real->reason.contains(QStringLiteral(".)"))) << real->reason.toStdString();
}

} // namespace
