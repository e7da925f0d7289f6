// The Windows platform services, each asked of the system itself (under Wine in CI).
#include "platform/shared_folder.h"
#include "platform/windows_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <windows.h>

namespace
{

const QString kStandIn = QStringLiteral(KELVORA_BIN_DIR "/api_lec.dll");

// Two platform objects in one process ask for the same name: the first is granted it and the
// second refused. Once both are destroyed at the closing brace, a third object is granted it
// again, so the hold lasts exactly as long as the object that won it.
TEST(WindowsPlatform, TheNamedMutexLetsOneHolderAtATime)
{
    {
        kelvora::WindowsPlatform first;
        kelvora::WindowsPlatform second;
        EXPECT_TRUE(first.acquireSingleInstance(QStringLiteral("KelvoraTest")));
        // The system's "already exists" answer, as a second program would get it.
        EXPECT_FALSE(second.acquireSingleInstance(QStringLiteral("KelvoraTest")));
    }
    // This request comes only after the inner block has destroyed first and second. If destroying
    // first left the name held, this expectation would fail.
    kelvora::WindowsPlatform again;
    EXPECT_TRUE(again.acquireSingleInstance(QStringLiteral("KelvoraTest")));
}

TEST(WindowsPlatform, FileVersionComesFromTheVersionResource)
{
    kelvora::WindowsPlatform platform;
    // Asserted rather than expected, so a missing library stops the test instead of reporting a
    // misleading empty version.
    ASSERT_TRUE(QFileInfo::exists(kStandIn));
    EXPECT_EQ(platform.fileVersion(kStandIn), QStringLiteral("5.20.1.0"));
    // A file without a resource, and no file at all.
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("sans-version.dll")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // Only the two bytes "MZ": a file with that signature and no version resource. It must give an
    // empty QString, the same answer as a path that does not exist (next check), so the result
    // alone does not tell these two cases apart.
    plain.write("MZ");
    plain.close();
    EXPECT_EQ(platform.fileVersion(plain.fileName()), QString());
    EXPECT_EQ(platform.fileVersion(dir.filePath(QStringLiteral("absent.dll"))), QString());
}

TEST(WindowsPlatform, FoldersAreTheSystemsKnownFolders)
{
    kelvora::WindowsPlatform platform;
    // Cleared so the system's own folder is returned and not an override left in the environment.
    qunsetenv("KELVORA_PROGRAMDATA");
    const QString common = platform.commonAppDataFolder();
    EXPECT_TRUE(QDir::isAbsolutePath(common)) << common.toStdString();
    EXPECT_TRUE(QFileInfo(common).isDir()) << common.toStdString();
    EXPECT_FALSE(common.endsWith(QLatin1Char('/')));
    // The last component of the native path, lowercased so case differences don't matter, must be
    // "programdata".
    EXPECT_EQ(QDir::toNativeSeparators(common).section(QLatin1Char('\\'), -1).toLower(),
              QStringLiteral("programdata"));
    // The override has backslashes and a trailing separator. The expected result is normalised to
    // forward slashes with no trailing slash: "C:\demo\donnees\" becomes "C:/demo/donnees".
    qputenv("KELVORA_PROGRAMDATA", "C:\\demo\\donnees\\");
    EXPECT_EQ(platform.commonAppDataFolder(), QStringLiteral("C:/demo/donnees"));
    // Cleared again so later tests in the same process see the system folder.
    qunsetenv("KELVORA_PROGRAMDATA");

    EXPECT_TRUE(QDir::isAbsolutePath(platform.documentsFolder()));
    const QString exe = platform.executableFolder();
    // Unlike commonAppDataFolder, executableFolder keeps its trailing slash, so a file name can be
    // appended directly as on the next line.
    EXPECT_TRUE(exe.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo::exists(exe + QStringLiteral("platform_tests.exe"))) << exe.toStdString();
}

TEST(WindowsPlatform, LibrariesAreBoundByLoadLibraryAndGetProcAddress)
{
    QString error;
    // A static call that returns an object testable as bool; on failure it fills error.
    auto library = kelvora::WindowsPlatform::openSharedObject(kStandIn, error);
    ASSERT_TRUE(library) << error.toStdString();
    EXPECT_NE(library->symbol("Lec_ListeLecteurs"), nullptr);
    // A name the library does not export gives a null pointer, not a failure of the library
    // object.
    EXPECT_EQ(library->symbol("Lec_Absente"), nullptr);
    auto missing = kelvora::WindowsPlatform::openSharedObject(
        QStringLiteral("C:/nulle-part/api_lec.dll"), error);
    EXPECT_FALSE(missing);
    // A failed open must leave a non-empty reason in error.
    EXPECT_FALSE(error.isEmpty());
}

TEST(WindowsPlatform, SystemFactsComeFromWmi)
{
    kelvora::WindowsPlatform platform;
    const kelvora::SystemFacts facts = platform.systemFacts();
    EXPECT_TRUE(facts.osCaption.contains(QLatin1String("Windows")))
        << facts.osCaption.toStdString();
    bool number = false;
    // Only checks that the build number parses as an unsigned integer; the value varies from
    // machine to machine.
    facts.osBuildNumber.toUInt(&number);
    EXPECT_TRUE(number) << facts.osBuildNumber.toStdString();
    EXPECT_FALSE(facts.computerName.isEmpty());
    EXPECT_FALSE(facts.osArchitecture.isEmpty());
}

TEST(WindowsPlatform, SmartCardsAreAskedOfWinSCard)
{
    kelvora::WindowsPlatform platform;
    const kelvora::SmartCardLook look = platform.smartCardReaders();
    // The library and its four functions are there; whether a service runs depends on the machine.
    EXPECT_NE(look.service, kelvora::SmartCardLook::Service::NoLibrary);
    // The reader list is checked only when the service is not running; when it runs, the list
    // depends on the hardware attached.
    if (look.service != kelvora::SmartCardLook::Service::Running) {
        EXPECT_TRUE(look.readers.empty());
    }
}

TEST(WindowsPlatform, KeyDerivationRunsBelowNormalPriority)
{
    kelvora::WindowsPlatform platform;
    int priority = 0;
    std::thread([&] {
        platform.lowerThisThreadPriority();
        priority = ::GetThreadPriority(::GetCurrentThread());
    }).join();
    EXPECT_EQ(priority, THREAD_PRIORITY_BELOW_NORMAL);
}

TEST(WindowsPlatform, SharedFolderAccessReadsTheFolder)
{
    QTemporaryDir dir;
    EXPECT_EQ(kelvora::sharedFolderAccess(dir.path()), kelvora::SharedFolderAccess::Usable);
    EXPECT_EQ(kelvora::sharedFolderAccess(dir.filePath(QStringLiteral("absent"))),
              kelvora::SharedFolderAccess::Missing);
    // A path given with forward slashes must appear in the message in its backslash form.
    EXPECT_TRUE(
        kelvora::sharedFolderDeniedMessage(QStringLiteral("C:/ProgramData/Talvix/kelvoraps"))
            .contains(QLatin1String("C:\\ProgramData\\Talvix\\kelvoraps")));
}

// A file kind of the test's own in the classes the shell reads (HKEY_CLASSES_ROOT: Wine does not
// merge the user's own classes into it): its « open » and « print » commands copy the document
// beside it, so what the shell started is seen in the files.
class ShellVerbs : public ::testing::Test
{
protected:
    // Registers the extension under a ProgID, then gives each verb a cmd.exe command that copies
    // %1 to "<verb>.txt" in the temporary folder. The document is written last, with content that
    // madeBy can compare byte for byte.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        setValue(L".kelvoratest", L"KelvoraTest.Document");
        for (const wchar_t* verb : {L"open", L"print"}) {
            const std::wstring target =
                QDir::toNativeSeparators(
                    folder.filePath(QString::fromWCharArray(verb) + QStringLiteral(".txt")))
                    .toStdWString();
            setValue(std::wstring(L"KelvoraTest.Document\\shell\\") + verb +
                         L"\\command",
                     L"cmd.exe /c copy /y \"%1\" \"" + target + L"\"");
        }
        document = folder.filePath(QStringLiteral("attestation.kelvoratest"));
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("contenu du document");
    }
    // Both trees are removed whatever SetUp managed to write; RegDeleteTreeW's result is ignored,
    // so a key that is already absent is not an error.
    void TearDown() override
    {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L"KelvoraTest.Document");
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L".kelvoratest");
    }
    static void setValue(const std::wstring& key, const std::wstring& value)
    {
        // The size is in bytes and includes the terminating null. For example
        // "KelvoraTest.Document" is 20 characters, so (20 + 1) * 2 = 42 bytes.
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                                    DWORD((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    // The copy the verb's command made, waited for: the shell starts it and returns.
    QByteArray madeBy(const char* verb) const
    {
        QFile copy(folder.filePath(QLatin1String(verb) + QStringLiteral(".txt")));
        // Polls up to 300 times at 50 ms, about 15 s, for the copy to appear. The extra 100 ms
        // gives the copy time to finish writing after the file first exists.
        for (int i = 0; i < 300 && !copy.exists(); ++i)
            ::Sleep(50);
        ::Sleep(100);
        // "<absent>" cannot equal the document's content, so a timeout shows plainly in the
        // failure message.
        return copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray("<absent>");
    }

    QTemporaryDir folder;
    QString document;
};

TEST_F(ShellVerbs, DocumentsOpenWithTheProgramTheShellNames)
{
    kelvora::WindowsPlatform platform;
    ASSERT_TRUE(platform.openDocument(document));
    EXPECT_EQ(madeBy("open"), QByteArray("contenu du document"));
}

TEST_F(ShellVerbs, PrintingUsesTheShellsPrintVerbOrSaysWhyNot)
{
    kelvora::WindowsPlatform platform;
    // An empty optional means printing was started; a value carries the reason it could not be.
    EXPECT_FALSE(platform.printDocument(document).has_value());
    EXPECT_EQ(madeBy("print"), QByteArray("contenu du document"));

    // An extension with no registered class, so the shell finds no print verb; the reason is
    // matched exactly.
    const QString unknown = folder.filePath(QStringLiteral("sans-programme.kelvorainconnu"));
    QFile file(unknown);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto failed = platform.printDocument(unknown);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->reason,
              QStringLiteral("aucun programme de ce poste ne sait imprimer ce document"));
}

TEST(WindowsPlatform, NoCrashBoxAndNoReportKeepsThePin)
{
    kelvora::WindowsPlatform platform;
    platform.disableCoreDumps();
    const UINT mode = ::GetErrorMode();
    // The error mode is a bit mask, so each flag is tested on its own.
    EXPECT_TRUE(mode & SEM_NOGPFAULTERRORBOX);
    EXPECT_TRUE(mode & SEM_FAILCRITICALERRORS);
}

} // namespace
