// The reader configuration file editor: Windows name matching, and a write that changes one
// value and nothing else, or reports why it could not.
#include "base/ini_file.h"
#include "common/ini_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using kelvora::Failure;
using kelvora::reader::IniFile;

namespace
{

// The folder of INI fixtures; tests either copy from it or read from it directly.
const QString kFixtures = QStringLiteral(KELVORA_FIXTURES "/ini/");

// "<unreadable>" instead of an empty string keeps a missing file from comparing equal to an empty
// expected file.
std::string readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll().toStdString();
}

std::string fixture(const char* name)
{
    return readBytes(kFixtures + QLatin1String(name));
}

// The text with its one occurrence of `from` replaced, the expected result of one edit.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Exactly one occurrence is required, so an edit can land only where the case means it. An
    // empty from on an empty text, as when the file is created, is found at 0 and nowhere after,
    // so the result is just to.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    // A missing from gives the text back unchanged, so the byte comparison fails and shows the
    // file.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A working copy of a fixture (or no file at all) in a fresh folder.
class IniCopy
{
public:
    // A null fixtureName leaves path naming a file that does not exist yet. The copy gets mode
    // 0644, so its owner can write it and the mode check after a write starts from a known value.
    explicit IniCopy(const char* fixtureName)
    {
        path = dir.filePath(QStringLiteral("api_lec.ini"));
        if (fixtureName != nullptr) {
            EXPECT_TRUE(QFile::copy(kFixtures + QLatin1String(fixtureName), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadOther);
        }
    }
    QTemporaryDir dir;
    QString path;
};

// expected is the value the read must return, or nullopt when the section or key is not found;
// PrintTo shows only the case name in messages.
struct ReadCase {
    const char* name;
    const char* fixture; // nullptr: no file
    const char* section;
    const char* key;
    std::optional<QString> expected;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class IniRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(IniRead, FindsValueLikeWindows)
{
    const ReadCase& c = GetParam();
    // With no fixture, the read goes to absent.ini in the fixtures folder, so the FileAbsent case
    // needs no file there under that name.
    const QString path = c.fixture != nullptr ? kFixtures + QLatin1String(c.fixture)
                                              : kFixtures + QStringLiteral("absent.ini");
    const IniFile ini(path);
    EXPECT_EQ(ini.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected);
    // exists must be true exactly when value finds something.
    EXPECT_EQ(ini.exists(QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
              c.expected.has_value());
}

// Names match in any case ("Lecteur", "LECTEUR", "lecteur"). Spaces around = and a CR before the
// line break are not part of the value, and Windows-1252 bytes decode to é. The last argument
// names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"MixedCaseNames", "api_lec.ini", "Lecteur", "Ressource_Vitale",
                 QStringLiteral("SCM Microsystems Inc. SCR35xx v2.0 USB SC Reader 0")},
        ReadCase{"KeyAfterCommentThatLooksLikeIt", "api_lec.ini", "LECTEUR", "Ressource_CPS",
                 QStringLiteral("Generic EMV Smartcard Reader 0")},
        ReadCase{"Windows1252Value", "api_lec.ini", "lecteur", "libelle",
                 QStringLiteral("Lecteur de l'accueil étage")},
        ReadCase{"KeyOfAnotherSection", "api_lec.ini", "GALSS", "Ressource_CPS", std::nullopt},
        ReadCase{"KeyAbsent", "sans_cle.ini", "Lecteur", "Ressource_Vitale", std::nullopt},
        ReadCase{"SectionAbsent", "sans_lecteur.ini", "Lecteur", "Ressource_Vitale", std::nullopt},
        ReadCase{"LastLineWithoutLineBreak", "sans_lecteur.ini", "galss", "PORT",
                 QStringLiteral("COM1")},
        ReadCase{"CrlfFile", "crlf.ini", "Lecteur", "Ressource_CPS",
                 QStringLiteral("Ancien lecteur 0")},
        ReadCase{"FileAbsent", nullptr, "Lecteur", "Ressource_Vitale", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// from and to are raw file bytes, so Windows-1252 text shows as \xe9 there, while value is UTF-8.
struct WriteCase {
    const char* name;
    const char* fixture; // nullptr: no file
    const char* key;
    const char* value; // UTF-8
    const char* from;  // the expected file is the fixture with `from` replaced by `to`
    const char* to;
    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
};

class IniWrite : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(IniWrite, ChangesOnlyThatValue)
{
    const WriteCase& c = GetParam();
    IniCopy copy(c.fixture);
    IniFile ini(copy.path);
    const QString key = QString::fromUtf8(c.key);
    const QString value = QString::fromUtf8(c.value);

    const auto why = ini.writeString(QStringLiteral("Lecteur"), key, value);
    // The message after << is evaluated only when the assertion fails, which is exactly when why
    // holds a Failure.
    ASSERT_FALSE(why) << why->reason.toStdString();

    const std::string before = c.fixture != nullptr ? fixture(c.fixture) : std::string();
    // Byte-for-byte equality means spacing, key spelling, line ends and comments everywhere else
    // must be kept.
    EXPECT_EQ(readBytes(copy.path), replaced(before, c.from, c.to));
    // A fresh IniFile, with the section spelt in capitals, reads the written value back.
    EXPECT_EQ(IniFile(copy.path).value(QStringLiteral("LECTEUR"), key), value);
    struct stat st {
    };
    ASSERT_EQ(stat(QFile::encodeName(copy.path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "the library reads the file as another user";
    // Only the INI file is left in the folder, so a write leaves no temporary or backup file
    // beside it.
    EXPECT_EQ(QDir(copy.dir.path()).entryList(QDir::Files), QStringList{"api_lec.ini"});
}

// An edit keeps the key's spelling and the spaces around =, and leaves alone a comment that looks
// like the key. é becomes the single byte 0xE9, and a CRLF file keeps CRLF. A new key follows the
// section's last key; a missing section goes at the end, after a line break added after Port=COM1;
// a created file uses CRLF.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"MixedCaseKeyKeepsItsSpellingAndSpacing", "api_lec.ini", "Ressource_Vitale",
                  "Generic EMV Smartcard Reader 0",
                  "RESSOURCE_VITALE = SCM Microsystems Inc. SCR35xx v2.0 USB SC Reader 0\n",
                  "RESSOURCE_VITALE = Generic EMV Smartcard Reader 0\n"},
        WriteCase{"OtherKeyNotTheCommentLookingLikeIt", "api_lec.ini", "Ressource_CPS",
                  "OMNIKEY AG Smart Card Reader USB 0",
                  "ressource_cps=Generic EMV Smartcard Reader 0\n",
                  "ressource_cps=OMNIKEY AG Smart Card Reader USB 0\n"},
        WriteCase{"EmptyValue", "api_lec.ini", "Ressource_Vitale", "",
                  "RESSOURCE_VITALE = SCM Microsystems Inc. SCR35xx v2.0 USB SC Reader 0\n",
                  "RESSOURCE_VITALE = \n"},
        WriteCase{"AccentedValueAsWindows1252", "api_lec.ini", "Libelle", "Salle d'attente é",
                  "Libelle=Lecteur de l'accueil \xe9tage\n", "Libelle=Salle d'attente \xe9\n"},
        WriteCase{"CrlfFileKeepsCrlf", "crlf.ini", "Ressource_Vitale", "Nouveau lecteur 0",
                  "Ressource_Vitale=Ancien lecteur 0\r\n",
                  "Ressource_Vitale=Nouveau lecteur 0\r\n"},
        WriteCase{"KeyAbsentGoesAfterTheSectionsLastKey", "sans_cle.ini", "Ressource_Vitale",
                  "Generic EMV Smartcard Reader 0",
                  "Ressource_CPS=Generic EMV Smartcard Reader 0\n",
                  "Ressource_CPS=Generic EMV Smartcard Reader 0\n"
                  "Ressource_Vitale=Generic EMV Smartcard Reader 0\n"},
        WriteCase{"SectionAbsentGoesAtTheEnd", "sans_lecteur.ini", "Ressource_Vitale",
                  "Generic EMV Smartcard Reader 0", "Port=COM1",
                  "Port=COM1\n[Lecteur]\nRessource_Vitale=Generic EMV Smartcard Reader 0\n"},
        WriteCase{"FileAbsentIsCreated", nullptr, "Ressource_CPS", "Generic EMV Smartcard Reader 0",
                  "", "[Lecteur]\r\nRessource_CPS=Generic EMV Smartcard Reader 0\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A line break in the value would start a new section, so the value is refused with a reason
// naming the file, and the file is left byte for byte as it was.
TEST(IniWriteFailure, ValueThatWouldBreakTheLineIsRefused)
{
    IniCopy copy("api_lec.ini");
    IniFile ini(copy.path);
    const auto why = ini.writeString(QStringLiteral("Lecteur"), QStringLiteral("Ressource_Vitale"),
                                     QStringLiteral("Lecteur 0\n[Autre]"));
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->reason.contains(copy.path));
    EXPECT_EQ(readBytes(copy.path), fixture("api_lec.ini"));
}

TEST(IniWriteFailure, FolderThatIsAFileIsReported)
{
    QTemporaryDir dir;
    // An ordinary file sits where the INI file's folder should be.
    const QString notAFolder = dir.filePath(QStringLiteral("fichier"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    IniFile ini(notAFolder + QStringLiteral("/api_lec.ini"));
    const auto why = ini.writeString(QStringLiteral("Lecteur"), QStringLiteral("Ressource_CPS"),
                                     QStringLiteral("Generic EMV Smartcard Reader 0"));
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->reason.contains(ini.path())) << why->reason.toStdString();
    // The failure keeps the system error number; a path through an ordinary file gives ENOTDIR.
    EXPECT_EQ(why->kind, Failure::Kind::Errno);
    EXPECT_EQ(why->error, ENOTDIR);
}

} // namespace

// Texts found by fuzzing: a header ending in a lone CR, or without its closing bracket, once
// made a write report success while the value could not be read back.
TEST(IniTextStrayCarriageReturn, WrittenValueReadsBack)
{
    for (const char* original : {"\n[Lecteur]\r", "[Lecteur\r", "[Lecteur]\r\r\nA=1\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(original)));
        kelvora::ini::IniText text{std::string(original)};
        // Section and key are written in a different case from the one they are read back with, so
        // name matching is exercised too.
        ASSERT_TRUE(text.setValue("lecteur", "RESSOURCE_CPS", "Lecteur 0"));
        EXPECT_EQ(text.value("Lecteur", "Ressource_CPS"), std::optional<std::string>("Lecteur 0"));
        // The original bytes must remain unchanged at the start, so the value is added after them
        // rather than by rewriting the broken header.
        EXPECT_EQ(text.bytes().substr(0, std::string(original).size()), original);
    }
}
