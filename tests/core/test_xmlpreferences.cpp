// The settings store: binding to its file, typed reads and writes, and the
// messages it shows when something is wrong.
#include "core/xmlpreferences.h"

#include "../support/fakedialogs.h"
#include "../support/filebytes.h"
#include "../support/filesizelimit.h"
#include "../support/pipewatch.h"
#include "../support/qstringprinter.h"
#include "../support/steppedchild.h"
#include "../support/unfinishedsave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace XMLPreferences;
using namespace std::chrono_literals;

namespace {

// What a save that meets the tests' 1,024-byte file-size limit says of it.
const QString FileTooLargeUnderTheLimit = QStringLiteral(
    "File too large: the files this program writes may hold at most 1,024 bytes, a limit set when it was "
    "started (ulimit -f).");

const QString PrefName = QStringLiteral("Reruri3.pref");
const QString NoReferenceMessage
    = QStringLiteral("Error Creating Preferences File!!!\n\nThe FolderItem was NIL! <InitPrefFile>");
const QString RejectedFileMessage = QStringLiteral(
    "Error Parsing the Preference File!!\n\nThe FolderItem used may not be the correct type of file!");
const QString NotInitialisedMessage
    = QStringLiteral("Error Creating Preferences File!!!\n\nYou must call InitPrefFile() to "
                     "initialize the preferences first!");

QString WrongKindMessage(const QString &key)
{
    return QStringLiteral("Preferences Error!\n\nThis Key does not match the assigned Type!\nKey: ") + key;
}

const QString UnsavedNote
    = u"Your changes stay in effect until you quit, and are saved with the next change that can be saved."_s;

QString SaveFailedMessage(const QString &path, const QString &reason)
{
    return u"The settings could not be saved in \u201C%1\u201D.\n\n%2\n\n%3"_s.arg(path, reason, UnsavedNote);
}

// What the start says of a settings file it did not read, and where it is.
QString FolderAtStartMessage(const QString &path)
{
    return u"The settings could not be read: \u201C%1\u201D is a folder, not a settings file.\n\nThe "
           u"defaults "
           u"are in effect, and no change can be saved until the folder is moved or renamed."_s.arg(path);
}

QString TooLargeAtStartMessage(const QString &path, const QString &size)
{
    return u"The settings file \u201C%1\u201D was not read: it holds %2 bytes, more than the 16,777,216 "
           u"bytes "
           u"a settings file may hold.\n\nThe defaults are in effect. Before the settings are next saved, "
           u"the file is moved to \u201C%1.unreadable\u201D, where it stays as it is."_s.arg(path, size);
}

QString UnreadAtStartMessage(const QString &path, const QString &reason)
{
    return u"The settings file \u201C%1\u201D could not be read.\n\n%2\n\nThe defaults are in effect. Before "
           u"the settings are next saved, the file is copied to \u201C%1.unreadable\u201D."_s.arg(
               path, reason);
}

// While it lives, a process of the superuser (who may write any file) acts as the user "nobody", so
// that a file its owner made read-only is refused as it is to everyone else; elsewhere it does nothing.
class OrdinaryUser
{
public:
    OrdinaryUser()
    {
        if (::geteuid() != 0)
            return;
        // The saved user stays the superuser's, who takes over again at the end.
        m_active = ::setresgid(Nobody, Nobody, 0) == 0 && ::setresuid(Nobody, Nobody, 0) == 0;
    }
    ~OrdinaryUser()
    {
        if (::getuid() == Nobody) {
            [[maybe_unused]] const int user = ::setresuid(0, 0, 0);
            [[maybe_unused]] const int group = ::setresgid(0, 0, 0);
        }
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    // False when the superuser could not give up the right to write anything.
    bool isOrdinary() const { return ::geteuid() != 0; }

private:
    static constexpr uid_t Nobody = 65534;
    bool m_active = false;
};

class XMLPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        release();
    }
    void TearDown() override
    {
        release();
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    QString prefPath() const { return m_config.filePath(PrefName); }

    void writeFile(const QByteArray &text) const
    {
        QFile file(prefPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray fileText() const
    {
        QFile file(prefPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The entries of the settings file as the reader sees them.
    XMLDictionary::DictionaryPtr fileEntries() const
    {
        auto entries = XMLDictionary::Dictionary::create();
        XMLDictionary::LoadXML(entries, fileText());
        return entries;
    }

    // Every entry of the folder, hidden ones too.
    QStringList folderEntries() const
    {
        return QDir(m_config.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    static mode_t fileType(const QString &path)
    {
        struct stat status = {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        return status.st_mode & S_IFMT;
    }

    static QByteArray settingsFile(const QByteArray &body, const QByteArray &version = "1.1")
    {
        return "<?xml version=\"1.0\"?><xmldict version=\"" + version + "\">" + body + "</xmldict>";
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    FakeDialogs::Installed m_dialogs;
};

TEST_F(XMLPreferencesTest, FirstRunWithoutAFile)
{
    InitPrefFile(PrefName);
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    EXPECT_FALSE(QFile::exists(prefPath()));

    EXPECT_EQ(GetPrefString(QStringLiteral("FontName"), QStringLiteral("Arial")), QStringLiteral("Arial"));
    EXPECT_EQ(GetPrefInteger(QStringLiteral("FontSize"), 100), 100);
    EXPECT_EQ(GetPrefReal(QStringLiteral("Spacing"), 1.0), 1.0);
    EXPECT_EQ(GetPrefColor(QStringLiteral("BGColor"), Color::RGB(0, 0, 255)), Color::RGB(0, 0, 255));
    EXPECT_TRUE(GetPrefBoolean(QStringLiteral("InitialRun"), true));
    EXPECT_EQ(GetPrefDate(QStringLiteral("When"), nullptr), nullptr);
    // Reading adds nothing: only what was set is written.
    EXPECT_EQ(prefs->count(), 0);

    SetPrefBoolean(QStringLiteral("InitialRun"), false);
    WritePrefFile();
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    const auto entries = fileEntries();
    ASSERT_EQ(entries->count(), 1);
    EXPECT_EQ(entries->keyAt(0), QStringLiteral("InitialRun"));
    EXPECT_EQ(entries->valueAt(0).kind(), XMLDictionary::Kind::Boolean);
    EXPECT_FALSE(entries->valueAt(0).toBoolean());
}

TEST_F(XMLPreferencesTest, ValuesSurviveARestart)
{
    const auto date = std::make_shared<QDateTime>(QDateTime::currentDateTime());
    InitPrefFile(PrefName);
    SetPrefString(QStringLiteral("Script1"), QStringLiteral("/home/me/a & b.rtf"));
    SetPrefInteger(QStringLiteral("FontSize"), 64);
    SetPrefInteger(QStringLiteral("FontSize"), 72); // the last value wins
    SetPrefReal(QStringLiteral("Spacing"), 0.25);
    SetPrefColor(QStringLiteral("CueColor"), Color::RGB(0, 200, 255));
    SetPrefBoolean(QStringLiteral("Loop"), true);
    SetPrefDate(QStringLiteral("Saved"), date);
    // The store holds the very date object it was given.
    EXPECT_EQ(GetPrefDate(QStringLiteral("Saved"), nullptr), date);
    WritePrefFile();

    release();
    InitPrefFile(PrefName);
    EXPECT_EQ(GetPrefString(QStringLiteral("Script1"), QString()), QStringLiteral("/home/me/a & b.rtf"));
    EXPECT_EQ(GetPrefInteger(QStringLiteral("FontSize"), 100), 72);
    EXPECT_EQ(GetPrefReal(QStringLiteral("Spacing"), 1.0), 0.25);
    EXPECT_EQ(GetPrefColor(QStringLiteral("CueColor"), Color()), Color::RGB(0, 200, 255));
    EXPECT_TRUE(GetPrefBoolean(QStringLiteral("Loop"), false));
    ASSERT_TRUE(GetPrefDate(QStringLiteral("Saved"), nullptr));
    EXPECT_EQ(*GetPrefDate(QStringLiteral("Saved"), nullptr), *date);
    EXPECT_EQ(prefs->count(), 6);
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
}

TEST_F(XMLPreferencesTest, AnUnboundStoreShowsOneMessagePerCall)
{
    InitPrefFile(QString());
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    EXPECT_EQ(prefs, nullptr);

    EXPECT_EQ(GetPrefInteger(QStringLiteral("FontSize"), 100), 100);
    EXPECT_EQ(GetPrefString(QStringLiteral("FontName"), QStringLiteral("Arial")), QStringLiteral("Arial"));
    SetPrefBoolean(QStringLiteral("InitialRun"), false);
    WritePrefFile();
    EXPECT_TRUE(NotInitialized());
    EXPECT_EQ(m_dialogs->messages, QStringList(5, NotInitialisedMessage));
    EXPECT_FALSE(QFile::exists(prefPath()));
}

TEST_F(XMLPreferencesTest, ANameThatFormsNoReferenceShowsM1AndKeepsTheEarlierState)
{
    InitPrefFile(QStringLiteral("sub/dir.pref"));
    EXPECT_EQ(m_dialogs->messages, QStringList {NoReferenceMessage});
    EXPECT_EQ(prefs, nullptr);
    EXPECT_EQ(prefFile, nullptr);

    InitPrefFile(PrefName);
    SetPrefInteger(QStringLiteral("Margin"), 5);
    InitPrefFile(QStringLiteral(".."));
    EXPECT_EQ(m_dialogs->messages, QStringList({NoReferenceMessage, NoReferenceMessage}));
    EXPECT_EQ(GetPrefInteger(QStringLiteral("Margin"), 0), 5);

    // A usable second name starts afresh.
    InitPrefFile(QStringLiteral("other.pref"));
    EXPECT_EQ(GetPrefInteger(QStringLiteral("Margin"), 0), 0);
    EXPECT_EQ(prefFile->name(), QStringLiteral("other.pref"));
}

TEST_F(XMLPreferencesTest, RejectedFilesShowM2OnceAndAreReplacedByTheNextWrite)
{
    const QByteArray cases[] = {
        settingsFile("<key>FontSize</key><integer>12</integer>", "1.2"),
        QByteArray("this is not XML"),
        QByteArray(),
        settingsFile("<key>FontSize</key><integer>12</integer>").left(40),
        QByteArray("\x00\x01\x02\xff\xfe", 5),
    };
    for (const QByteArray &text : cases) {
        release();
        m_dialogs->messages.clear();
        writeFile(text);
        InitPrefFile(PrefName);
        EXPECT_EQ(m_dialogs->messages, QStringList {RejectedFileMessage}) << text.constData();
        EXPECT_EQ(GetPrefInteger(QStringLiteral("FontSize"), 100), 100);
        EXPECT_EQ(prefs->count(), 0);
        EXPECT_EQ(fileText(), text); // left alone until the next write

        SetPrefInteger(QStringLiteral("Margin"), 3);
        WritePrefFile();
        EXPECT_EQ(m_dialogs->messages, QStringList {RejectedFileMessage});
        const auto entries = fileEntries();
        ASSERT_EQ(entries->count(), 1);
        EXPECT_EQ(entries->value(QStringLiteral("Margin")).toInteger(), 3);
    }
}

// A key held with another kind (written by hand, or by another program) gives
// its getters the default and is told once a session; the operator's next
// choice replaces it, and the next start reads that without a word.
TEST_F(XMLPreferencesTest, AKeyOfAnotherKindIsToldOnceAndReplacedByTheNextChoice)
{
    writeFile(settingsFile("<key>Spacing</key><integer>2</integer>"
                           "<key>FontColor</key><string>white</string>"
                           "<key>FontName</key><integer>7</integer>"));
    InitPrefFile(PrefName);
    ASSERT_TRUE(m_dialogs->messages.isEmpty());

    // An integer never matches a real, whatever its value.
    EXPECT_EQ(GetPrefReal(QStringLiteral("Spacing"), 1.0), 1.0);
    EXPECT_EQ(GetPrefReal(QStringLiteral("Spacing"), 1.0), 1.0);
    EXPECT_EQ(GetPrefColor(QStringLiteral("FontColor"), Color(0xFFFFFF)), Color(0xFFFFFF));
    EXPECT_EQ(GetPrefString(QStringLiteral("FontName"), u"Arial"_s), u"Arial"_s);
    EXPECT_EQ(GetPrefColor(QStringLiteral("FontColor"), Color(0xFFFFFF)), Color(0xFFFFFF));
    EXPECT_EQ(m_dialogs->messages,
        QStringList({WrongKindMessage(QStringLiteral("Spacing")),
            WrongKindMessage(QStringLiteral("FontColor")), WrongKindMessage(QStringLiteral("FontName"))}));
    EXPECT_EQ(GetPrefInteger(QStringLiteral("Spacing"), 0), 2);

    // The setters replace the values no getter could use, without a word.
    m_dialogs->messages.clear();
    SetPrefReal(QStringLiteral("Spacing"), 2.0);
    SetPrefString(QStringLiteral("FontName"), u"Courier"_s);
    EXPECT_EQ(GetPrefReal(QStringLiteral("Spacing"), 1.0), 2.0);
    EXPECT_EQ(GetPrefString(QStringLiteral("FontName"), u"Arial"_s), u"Courier"_s);
    WritePrefFile();
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    auto entries = fileEntries();
    EXPECT_EQ(entries->value(QStringLiteral("Spacing")).kind(), XMLDictionary::Kind::Real);
    EXPECT_EQ(entries->value(QStringLiteral("FontName")).toText(), u"Courier"_s);
    EXPECT_EQ(entries->value(QStringLiteral("FontColor")).toText(), QStringLiteral("white"));

    // The next session reads the replaced keys quietly; the one left is told again.
    release();
    InitPrefFile(PrefName);
    EXPECT_EQ(GetPrefReal(QStringLiteral("Spacing"), 1.0), 2.0);
    EXPECT_EQ(GetPrefString(QStringLiteral("FontName"), u"Arial"_s), u"Courier"_s);
    EXPECT_EQ(GetPrefColor(QStringLiteral("FontColor"), Color(0xFFFFFF)), Color(0xFFFFFF));
    EXPECT_EQ(m_dialogs->messages, QStringList {WrongKindMessage(QStringLiteral("FontColor"))});
}

// The start-up reads every setting while the type messages are held: the keys
// of another kind it met are named in one box after the reads, each once, in
// the order met; later, each other such key is told once, when first read.
TEST_F(XMLPreferencesTest, KeysOfAnotherKindMetWhileHeldAreNamedInOneBox)
{
    const auto keys = [](int from, int to) {
        QStringList names;
        for (int i = from; i <= to; ++i)
            names << u"Key%1"_s.arg(i);
        return names;
    };
    const QString several = u"Preferences Error!\n\nThese Keys do not match the assigned Type!\nKeys: "_s;
    const struct
    {
        int wrong;
        QStringList told;
    } cases[] = {
        {0, {}},
        {1, {WrongKindMessage(u"Key1"_s)}},
        {3, {several + u"Key1, Key2, Key3"_s}},
        // At most 100 keys are named, and those beyond counted.
        {99, {several + keys(1, 99).join(u", "_s)}},
        {100, {several + keys(1, 100).join(u", "_s)}},
        {101, {several + keys(1, 100).join(u", "_s) + u" and 1 more"_s}},
        {150, {several + keys(1, 100).join(u", "_s) + u" and 50 more"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wrong);
        release();
        m_dialogs->messages.clear();
        QByteArray body = "<key>Late</key><integer>1</integer><key>Right</key><string>r</string>";
        for (const QString &key : keys(1, c.wrong))
            body += "<key>" + key.toUtf8() + "</key><integer>1</integer>";
        writeFile(settingsFile(body));

        InitPrefFile(PrefName);
        holdTypeMessages();
        // Each key is read twice, as a start-up may.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(GetPrefString(u"Right"_s, QString()), u"r"_s);
            for (const QString &key : keys(1, c.wrong))
                EXPECT_EQ(GetPrefString(key, u"default"_s), u"default"_s);
        }
        EXPECT_TRUE(m_dialogs->messages.isEmpty()) << "nothing is told during the reads";
        tellHeldTypeMessages();
        EXPECT_EQ(m_dialogs->messages, c.told);

        m_dialogs->messages.clear();
        EXPECT_EQ(GetPrefString(c.wrong > 0 ? u"Key1"_s : u"Right"_s, u"r"_s), u"r"_s);
        EXPECT_EQ(GetPrefString(u"Late"_s, QString()), QString());
        EXPECT_EQ(GetPrefString(u"Late"_s, QString()), QString());
        tellHeldTypeMessages();
        EXPECT_EQ(m_dialogs->messages, QStringList {WrongKindMessage(u"Late"_s)});
    }
}

TEST_F(XMLPreferencesTest, EntriesOfOtherKindsMatchNoGetterAndSurviveWrites)
{
    writeFile(settingsFile("<key>nil</key><null/><key>dict</key><dict><key>a</key><true/></dict>"
                           "<key>array</key><array><integer>1</integer></array>"
                           "<key>data</key><data>YWJj</data>"
                           "<key>file</key><file>"
        + QByteArray("/tmp/x").toBase64() + "</file>"));
    InitPrefFile(PrefName);
    const QStringList keys = {QStringLiteral("nil"), QStringLiteral("dict"), QStringLiteral("array"),
        QStringLiteral("data"), QStringLiteral("file")};
    for (const QString &key : keys) {
        m_dialogs->messages.clear();
        EXPECT_EQ(GetPrefString(key, QStringLiteral("d")), QStringLiteral("d"));
        EXPECT_EQ(GetPrefReal(key, 0.5), 0.5);
        EXPECT_EQ(GetPrefInteger(key, 7), 7);
        EXPECT_EQ(GetPrefDate(key, nullptr), nullptr);
        EXPECT_EQ(GetPrefColor(key, Color(1)), Color(1));
        EXPECT_TRUE(GetPrefBoolean(key, true));
        EXPECT_EQ(m_dialogs->messages, QStringList {WrongKindMessage(key)});
    }
    WritePrefFile();
    auto entries = fileEntries();
    ASSERT_EQ(entries->count(), 5);
    EXPECT_EQ(entries->value(QStringLiteral("nil")).kind(), XMLDictionary::Kind::Nil);
    EXPECT_EQ(entries->value(QStringLiteral("dict")).kind(), XMLDictionary::Kind::Dictionary);
    EXPECT_EQ(entries->value(QStringLiteral("array")).kind(), XMLDictionary::Kind::List);
    EXPECT_EQ(entries->value(QStringLiteral("data")).toBytes(), QByteArray("abc"));
    EXPECT_EQ(entries->value(QStringLiteral("file")).kind(), XMLDictionary::Kind::File);

    // Any setter replaces them.
    SetPrefString(u"nil"_s, u"x"_s);
    SetPrefReal(u"dict"_s, 1.5);
    SetPrefInteger(u"array"_s, 1);
    SetPrefColor(u"data"_s, Color(1));
    SetPrefBoolean(u"file"_s, true);
    WritePrefFile();
    entries = fileEntries();
    ASSERT_EQ(entries->count(), 5);
    EXPECT_EQ(entries->value(u"nil"_s).toText(), u"x"_s);
    EXPECT_EQ(entries->value(u"dict"_s).toReal(), 1.5);
    EXPECT_EQ(entries->value(u"array"_s).toInteger(), 1);
    EXPECT_EQ(entries->value(u"data"_s).toColor(), Color(1));
    EXPECT_TRUE(entries->value(u"file"_s).toBoolean());
    EXPECT_EQ(m_dialogs->messages, QStringList {WrongKindMessage(u"file"_s)});
}

// A write that fails names the file and gives the system's reason, once in a
// session however many changes fail the same way; the values stay in memory,
// and the first write that succeeds stores them all.
TEST_F(XMLPreferencesTest, AFailedWriteIsToldOnceWithThePathAndTheReason)
{
    const QString notAFolder = m_config.filePath(u"config"_s);
    std::optional<FileSizeLimit> limit;
    std::optional<OrdinaryUser> user;
    struct Case
    {
        const char *what;
        QString file;
        std::function<void()> make;
        QString reason;
        std::function<void()> mend;
        // What the start says, when it finds that no change can be saved: the writes then say no more.
        QString atStart;
    };
    const Case cases[] = {
        {"a folder in the file's place", prefPath(),
            [&] { ASSERT_TRUE(QDir(m_config.path()).mkdir(PrefName)); }, u"Is a directory."_s,
            [&] { ASSERT_TRUE(QDir(m_config.path()).rmdir(PrefName)); }, FolderAtStartMessage(prefPath())},
        {"XDG_CONFIG_HOME naming a file", notAFolder + u"/"_s + PrefName,
            [&] {
                QFile file(notAFolder);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                qputenv("XDG_CONFIG_HOME", QFile::encodeName(notAFolder));
            },
            u"Not a directory."_s,
            [&] {
                ASSERT_TRUE(QFile::remove(notAFolder));
                ASSERT_TRUE(QDir().mkdir(notAFolder));
            },
            {}},
        // As a full disk does, a limit on the size of files fails the write midway.
        {"a file that cannot grow", prefPath(),
            [&] {
                limit.emplace(1024);
                ASSERT_TRUE(limit->isActive());
            },
            FileTooLargeUnderTheLimit, [&] { limit.reset(); }, {}},
        {"a read-only file", prefPath(),
            [&] {
                writeFile(settingsFile("<key>Margin</key><integer>1</integer>"));
                ASSERT_EQ(::chmod(QFile::encodeName(prefPath()).constData(), 0444), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(m_config.path()).constData(), 0777), 0);
                user.emplace();
                ASSERT_TRUE(user->isOrdinary());
            },
            u"Permission denied."_s,
            [&] {
                user.reset();
                ASSERT_EQ(::chmod(QFile::encodeName(m_config.path()).constData(), 0700), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(prefPath()).constData(), 0644), 0);
            },
            {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        release();
        m_dialogs->messages.clear();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        for (const QString &entry : folderEntries())
            ASSERT_TRUE(QFileInfo(m_config.filePath(entry)).isDir()
                    ? QDir(m_config.filePath(entry)).removeRecursively()
                    : QFile::remove(m_config.filePath(entry)));
        c.make();
        if (::testing::Test::HasFatalFailure())
            return;
        InitPrefFile(PrefName);
        EXPECT_EQ(std::exchange(m_dialogs->messages, {}),
            c.atStart.isEmpty() ? QStringList() : QStringList {c.atStart});

        // Every change writes the whole file; each write fails the same way.
        for (int margin = 1; margin <= 3; ++margin) {
            SetPrefInteger(u"Margin"_s, margin);
            SetPrefString(u"Notes"_s, QString(4096, u'x'));
            WritePrefFile();
        }
        EXPECT_EQ(m_dialogs->messages,
            c.atStart.isEmpty() ? QStringList {SaveFailedMessage(c.file, c.reason)} : QStringList());
        EXPECT_EQ(GetPrefInteger(u"Margin"_s, 0), 3);

        c.mend();
        SetPrefInteger(u"FontSize"_s, 50);
        const qsizetype told = m_dialogs->messages.size();
        WritePrefFile();
        EXPECT_EQ(m_dialogs->messages.size(), told);
        QFile written(c.file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        auto entries = XMLDictionary::Dictionary::create();
        ASSERT_TRUE(XMLDictionary::LoadXML(entries, written.readAll()));
        EXPECT_EQ(entries->value(u"Margin"_s).toInteger(), 3);
        EXPECT_EQ(entries->value(u"FontSize"_s).toInteger(), 50);
    }
}

// Only the writes since the last one that succeeded are quiet: a failure after
// a successful write is told again, and so is a failure of another kind.
TEST_F(XMLPreferencesTest, AWriteThatSucceedsEndsTheQuietOfFailures)
{
    InitPrefFile(PrefName);
    const auto writeLarge = [](int margin) {
        const FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.isActive());
        SetPrefInteger(u"Margin"_s, margin);
        WritePrefFile();
    };
    SetPrefString(u"Notes"_s, QString(4096, u'x'));
    writeLarge(1);
    writeLarge(2);
    const QString tooLarge = SaveFailedMessage(prefPath(), FileTooLargeUnderTheLimit);
    EXPECT_EQ(m_dialogs->messages, QStringList {tooLarge});

    ASSERT_TRUE(QDir(m_config.path()).mkdir(PrefName));
    WritePrefFile();
    writeLarge(3);
    const QString folder = SaveFailedMessage(prefPath(), u"Is a directory."_s);
    EXPECT_EQ(m_dialogs->messages, QStringList({tooLarge, folder}));

    ASSERT_TRUE(QDir(m_config.path()).rmdir(PrefName));
    WritePrefFile();
    writeLarge(4);
    writeLarge(5);
    EXPECT_EQ(m_dialogs->messages, QStringList({tooLarge, folder, tooLarge}));
}

TEST_F(XMLPreferencesTest, AFailedWriteLeavesThePreviousFileWhole)
{
    InitPrefFile(PrefName);
    SetPrefInteger(QStringLiteral("FontSize"), 10);
    WritePrefFile();
    const QByteArray before = fileText();
    ASSERT_LT(before.size(), 1024);

    {
        // The new file would pass the limit; the write fails midway.
        const FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.isActive());
        SetPrefInteger(QStringLiteral("FontSize"), 20);
        SetPrefString(QStringLiteral("Notes"), QString(4096, u'x'));
        WritePrefFile();
    }
    EXPECT_EQ(m_dialogs->messages, QStringList {SaveFailedMessage(prefPath(), FileTooLargeUnderTheLimit)});
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(folderEntries(), QStringList {PrefName}) << "no partial file beside";
}

// A run killed before its rename leaves the temporary file of the save beside
// the settings (or beside the copy of an unreadable file); the next start
// removes those and leaves every other file alone, the user's own copies too.
TEST_F(XMLPreferencesTest, BindingRemovesWhatKilledWritesLeftAndNothingElse)
{
    writeFile(settingsFile("<key>FontSize</key><integer>72</integer>"));
    const QString copy = m_config.filePath(u"Reruri3.pref.unreadable"_s);
    const QStringList others = {u"Reruri3.pref.backup"_s, u"Reruri3.pref.before"_s, u"Reruri3.pref.orig"_s,
        u"Reruri3.pref.bak"_s, u"Reruri3.pref.AbCdEf"_s, u"Reruri3.pref.qwerty"_s,
        u"Reruri3.pref.unreadable.XyZabc"_s, u"Reruri3.pref.unreadable"_s, u"Reruri3.pref.backup1"_s,
        u"Reruri3.prefXabcdef"_s, u"Other.pref.abcdef"_s, u".Reruri3.pref.backup"_s};
    for (const QString &name : others) {
        QFile file(m_config.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settingsFile("<key>FontSize</key><integer>10</integer>"));
    }
    const QStringList before = folderEntries();
    InitPrefFile(PrefName);
    EXPECT_EQ(folderEntries(), before) << "a start with nothing left over removes nothing";

    release();
    ASSERT_TRUE(leaveUnfinishedSave(prefPath()));
    ASSERT_TRUE(leaveUnfinishedSave(copy));
    ASSERT_EQ(folderEntries().size(), before.size() + 2);

    InitPrefFile(PrefName);
    EXPECT_EQ(GetPrefInteger(u"FontSize"_s, 0), 72);
    EXPECT_EQ(folderEntries(), before);
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
}

// A settings file that is no file (a named pipe, a socket, a device) is
// unreadable: the start goes on at once with the defaults and M2, without
// opening it; the first write moves it aside as the unreadable copy and puts a
// file in its place.
TEST_F(XMLPreferencesTest, ASettingsFileThatIsNoFileIsReportedThenMovedAside)
{
    const QString copy = m_config.filePath(u"Reruri3.pref.unreadable"_s);
    const QString pipe = m_config.filePath(u"pipe"_s);
    struct Case
    {
        const char *what;
        std::function<void()> make;
        mode_t movedAside;
    };
    const Case cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(prefPath()).constData(), 0600), 0); },
            S_IFIFO},
        {"a link to a named pipe",
            [&] {
                ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
                ASSERT_TRUE(QFile::link(pipe, prefPath()));
            },
            S_IFLNK},
        {"a socket",
            [&] {
                sockaddr_un address {};
                address.sun_family = AF_UNIX;
                qstrncpy(
                    address.sun_path, QFile::encodeName(prefPath()).constData(), sizeof address.sun_path);
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
                ::close(fd);
            },
            S_IFSOCK},
        {"a link to a device", [&] { ASSERT_TRUE(QFile::link(u"/dev/null"_s, prefPath())); }, S_IFLNK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        release();
        m_dialogs->messages.clear();
        for (const QString &name : {prefPath(), copy, pipe})
            QFile::remove(name);
        c.make();
        {
            // A pipe, also one a link names, is watched for opens.
            std::optional<OpenCount> opens;
            if (struct stat status = {};
                ::stat(QFile::encodeName(prefPath()).constData(), &status) == 0 && S_ISFIFO(status.st_mode))
                opens.emplace(prefPath());
            const NonRegularFiles::PipeWatchdog deadline({prefPath(), pipe}, 20s);
            InitPrefFile(PrefName);
            EXPECT_FALSE(deadline.fired()) << "the start waited for a writer";
            EXPECT_EQ(m_dialogs->messages, QStringList {RejectedFileMessage});
            EXPECT_EQ(GetPrefInteger(u"FontSize"_s, 100), 100);

            SetPrefInteger(u"Margin"_s, 3);
            WritePrefFile();
            EXPECT_FALSE(deadline.fired());
            if (opens) {
                EXPECT_EQ(opens->count(), 0) << "the pipe was opened";
            }
        }
        EXPECT_EQ(m_dialogs->messages, QStringList {RejectedFileMessage});
        EXPECT_EQ(fileType(copy), c.movedAside);
        EXPECT_EQ(fileType(prefPath()), mode_t(S_IFREG));
        EXPECT_EQ(fileEntries()->value(u"Margin"_s).toInteger(), 3);

        // The next start reads the new file; the copy stays as it is.
        release();
        InitPrefFile(PrefName);
        EXPECT_EQ(GetPrefInteger(u"Margin"_s, 0), 3);
        SetPrefInteger(u"Margin"_s, 4);
        WritePrefFile();
        EXPECT_EQ(fileType(copy), c.movedAside);
        EXPECT_EQ(m_dialogs->messages, QStringList {RejectedFileMessage});
    }
}

// A settings file far larger than any the program writes is refused at once,
// without a byte of it read, and told with its size and where it goes: the
// defaults are used, and the first write moves it aside (the file itself, not
// a copy) before it puts the new one in its place. A file of the largest size
// accepted is read.
TEST_F(XMLPreferencesTest, AFileLargerThanAnySettingsIsNotReadButMovedAside)
{
    const QString copy = m_config.filePath(u"Reruri3.pref.unreadable"_s);
    const QByteArray settings = settingsFile("<key>Margin</key><integer>3</integer>");
    writeFile(settings + QByteArray(LargestFile - settings.size(), '\n'));
    InitPrefFile(PrefName);
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    EXPECT_EQ(GetPrefInteger(u"Margin"_s, 0), 3);

    // Sparse files: one byte too many, and the size a tester made.
    for (const qint64 size : {LargestFile + 1, qint64(1) << 30}) {
        SCOPED_TRACE(size);
        const QString figure = size == LargestFile + 1 ? u"16,777,217"_s : u"1,073,741,824"_s;
        release();
        m_dialogs->messages.clear();
        QFile::remove(copy);
        writeFile(settings);
        ASSERT_TRUE(QFile::resize(prefPath(), size));
        struct stat before = {};
        ASSERT_EQ(::stat(QFile::encodeName(prefPath()).constData(), &before), 0);
        {
            ReadCount reads(prefPath());
            ASSERT_TRUE(reads.isWatching());
            InitPrefFile(PrefName);
            EXPECT_EQ(m_dialogs->messages, QStringList {TooLargeAtStartMessage(prefPath(), figure)});
            EXPECT_EQ(GetPrefInteger(u"Margin"_s, 0), 0);
            SetPrefInteger(u"FontSize"_s, 50);
            WritePrefFile();
            EXPECT_EQ(reads.count(), 0) << "the file was read";
        }
        EXPECT_EQ(m_dialogs->messages, QStringList {TooLargeAtStartMessage(prefPath(), figure)});
        struct stat kept = {};
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &kept), 0);
        EXPECT_EQ(kept.st_ino, before.st_ino) << "moved, not copied";
        EXPECT_EQ(kept.st_size, size);
        const auto entries = fileEntries();
        ASSERT_EQ(entries->count(), 1);
        EXPECT_EQ(entries->value(u"FontSize"_s).toInteger(), 50);
    }
}

// A folder where the unreadable copy would go: the pipe cannot be kept, so it
// is not replaced either (told once, values kept) until the folder is gone.
TEST_F(XMLPreferencesTest, AFolderInThePlaceOfTheCopyKeepsThePipeWhereItIs)
{
    const QString copy = m_config.filePath(u"Reruri3.pref.unreadable"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(prefPath()).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_config.path()).mkpath(u"Reruri3.pref.unreadable/inside"_s));
    const NonRegularFiles::PipeWatchdog deadline({prefPath()}, 20s);
    InitPrefFile(PrefName);
    SetPrefInteger(u"Margin"_s, 3);
    WritePrefFile();
    WritePrefFile();
    EXPECT_EQ(m_dialogs->messages,
        QStringList({RejectedFileMessage,
            u"The settings could not be saved in \u201C%1\u201D: the file there, which could not be read at "
            u"start, could not first be kept as \u201C%2\u201D.\n\nIs a directory.\n\nIt is left as it "
            u"was. "_s.arg(prefPath(), copy)
                + UnsavedNote}));
    EXPECT_EQ(fileType(prefPath()), mode_t(S_IFIFO));
    EXPECT_EQ(fileType(copy), mode_t(S_IFDIR));

    ASSERT_TRUE(QDir(copy).removeRecursively());
    SetPrefInteger(u"FontSize"_s, 50);
    WritePrefFile();
    EXPECT_FALSE(deadline.fired());
    EXPECT_EQ(m_dialogs->messages.size(), 2);
    EXPECT_EQ(fileType(copy), mode_t(S_IFIFO));
    const auto entries = fileEntries();
    EXPECT_EQ(entries->value(u"Margin"_s).toInteger(), 3);
    EXPECT_EQ(entries->value(u"FontSize"_s).toInteger(), 50);
}

TEST_F(XMLPreferencesTest, TheFolderIsCreatedWhenMissing)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.filePath(QStringLiteral("fresh/config"))));
    InitPrefFile(PrefName);
    SetPrefBoolean(QStringLiteral("InitialRun"), false);
    WritePrefFile();
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    EXPECT_TRUE(QFile::exists(m_config.filePath(QStringLiteral("fresh/config/") + PrefName)));
}

TEST_F(XMLPreferencesTest, ReleaseDropsTheFileThenTheDictionary)
{
    InitPrefFile(PrefName);
    ASSERT_FALSE(NotInitialized());
    const std::weak_ptr<XMLDictionary::Dictionary> dictionary = prefs;
    const std::weak_ptr<FileReference> file = prefFile;
    release();
    EXPECT_TRUE(dictionary.expired());
    EXPECT_TRUE(file.expired());
    EXPECT_EQ(prefs, nullptr);
    EXPECT_EQ(prefFile, nullptr);
}

TEST_F(XMLPreferencesTest, RightTypeAndErrorInitMsg)
{
    InitPrefFile(PrefName);
    SetPrefInteger(QStringLiteral("n"), 1);
    EXPECT_TRUE(RightType(QStringLiteral("absent"), XMLDictionary::Value(1.5)));
    EXPECT_TRUE(RightType(QStringLiteral("n"), XMLDictionary::Value(qint32(9))));
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    EXPECT_FALSE(RightType(QStringLiteral("n"), XMLDictionary::Value(Color(9))));
    ErrorInitMsg();
    EXPECT_EQ(
        m_dialogs->messages, QStringList({WrongKindMessage(QStringLiteral("n")), NotInitialisedMessage}));
}

// A settings file the system will not let the program read is told with the
// system's reason, not as a file of the wrong type; as it cannot be kept
// either, no write replaces it.
TEST_F(XMLPreferencesTest, AFileTheSystemWillNotReadIsToldWithTheReason)
{
    const QByteArray settings = settingsFile("<key>Margin</key><integer>3</integer>");
    writeFile(settings);
    ASSERT_EQ(::chmod(QFile::encodeName(prefPath()).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_config.path()).constData(), 0777), 0);
    {
        const OrdinaryUser user;
        ASSERT_TRUE(user.isOrdinary());
        InitPrefFile(PrefName);
        EXPECT_EQ(
            m_dialogs->messages, QStringList {UnreadAtStartMessage(prefPath(), u"Permission denied."_s)});
        EXPECT_EQ(GetPrefInteger(u"Margin"_s, 0), 0);
        SetPrefInteger(u"Margin"_s, 4);
        WritePrefFile();
        release();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(m_config.path()).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(prefPath()).constData(), 0600), 0);
    EXPECT_EQ(m_dialogs->messages,
        QStringList({UnreadAtStartMessage(prefPath(), u"Permission denied."_s),
            u"The settings could not be saved in \u201C%1\u201D: the file there, which could not be read at "
            u"start, could not first be kept as \u201C%1.unreadable\u201D.\n\nPermission denied.\n\nIt is "
            u"left "
            u"as it was. "_s.arg(prefPath())
                + UnsavedNote}));
    EXPECT_EQ(fileText(), settings);
    EXPECT_EQ(folderEntries(), QStringList {PrefName});
}

// A file that another program made unreadable while this one ran is kept
// aside before the next write replaces it, and that is told once.
TEST_F(XMLPreferencesTest, AFileChangedIntoOneThatCannotBeReadIsKeptAsideAndTold)
{
    writeFile(settingsFile("<key>Margin</key><integer>3</integer>"));
    InitPrefFile(PrefName);
    EXPECT_EQ(GetPrefInteger(u"Margin"_s, 0), 3);
    writeFile("not settings");
    SetPrefInteger(u"FontSize"_s, 50);
    WritePrefFile();
    SetPrefInteger(u"FontSize"_s, 60);
    WritePrefFile();
    EXPECT_EQ(m_dialogs->messages,
        QStringList {
            u"The settings file \u201C%1\u201D was changed while the program ran, and can no longer "
            u"be read. It is kept as \u201C%1.unreadable\u201D, and the settings of this program are "
            u"saved in its place."_s.arg(prefPath())});
    EXPECT_EQ(readBytes(prefPath() + u".unreadable"_s), "not settings");
    const auto entries = fileEntries();
    EXPECT_EQ(entries->count(), 2);
    EXPECT_EQ(entries->value(u"Margin"_s).toInteger(), 3);
    EXPECT_EQ(entries->value(u"FontSize"_s).toInteger(), 60);
}

// One instance's turn: a change of one setting, stored and written as the
// control panel does ("string", "boolean", "integer" key value), or of the
// script list ("list" selection path...), or the start ("start").
void act(const QByteArray &command)
{
    const QList<QByteArray> words = command.split(' ');
    const QString key = words.value(1).isEmpty() ? QString() : QString::fromUtf8(words.value(1));
    const QByteArray &what = words.first();
    if (what == "start") {
        InitPrefFile(PrefName);
        return;
    }
    if (what == "string") {
        SetPrefString(key, QString::fromUtf8(words.value(2)));
    } else if (what == "boolean") {
        SetPrefBoolean(key, words.value(2) == "true");
    } else if (what == "integer") {
        SetPrefInteger(key, words.value(2).toInt());
    } else if (what == "list") {
        SetPrefInteger(u"NumScripts"_s, qint32(words.size() - 2));
        SetPrefInteger(u"SelectedScript"_s, words.value(1).toInt());
        for (qsizetype i = 2; i < words.size(); ++i)
            SetPrefString(u"Script%1"_s.arg(i - 1), QString::fromUtf8(words[i]));
    } else {
        ADD_FAILURE() << "no such turn: " << command.constData();
    }
    WritePrefFile();
}

// Another instance of the store, in a child process: it takes its turns with
// act() and answers with the messages it showed.
class OtherInstance : public SteppedChild
{
public:
    explicit OtherInstance(FakeDialogs &dialogs)
        : SteppedChild([&dialogs](Turns &turns) {
            while (const std::optional<QByteArray> command = turns.next()) {
                act(*command);
                turns.answer(dialogs.messages.join(u'|').toUtf8());
            }
        })
    { }

    // Takes the turn: true when it showed no message.
    bool take(const QByteArray &command)
    {
        const std::optional<QByteArray> told = turn(command);
        EXPECT_TRUE(told) << "the other instance gave no answer to " << command.constData();
        EXPECT_EQ(told.value_or("no answer"), QByteArray()) << command.constData();
        return told && told->isEmpty();
    }
};

// Two instances on one settings folder (the settings of each read once, at its
// start): each write puts the settings the writer changed over what the file
// holds then, so neither drops the other's choices, and each then holds the
// other's too. Of the script list, each puts its own additions and removals
// over the file's list; the list is written whole, count, selection and rows.
TEST_F(XMLPreferencesTest, TwoInstancesKeepEachOthersChoices)
{
    writeFile(
        settingsFile("<key>FontName</key><string>Arial</string><key>MirrorH</key><false/>"
                     "<key>NumScripts</key><integer>3</integer><key>SelectedScript</key><integer>1</integer>"
                     "<key>Script1</key><string>/a</string><key>Script2</key><string>/b</string>"
                     "<key>Script3</key><string>/c</string><key>Notes</key><string>by hand</string>"));
    OtherInstance b(*m_dialogs);
    ASSERT_TRUE(b.isRunning());
    act("start");
    ASSERT_TRUE(b.take("start"));
    const auto file = [this](const QString &key) {
        return fileEntries()->value(key);
    };
    // The file's script list, row by row: count, selection, then every "Script" key.
    const auto list = [this] {
        QStringList rows;
        const auto entries = fileEntries();
        for (qint32 i = 0; i < entries->count(); ++i) {
            const QString &key = entries->keyAt(i);
            if (key == u"NumScripts"_s || key == u"SelectedScript"_s)
                rows << key + u'=' + QString::number(entries->valueAt(i).toInteger());
            else if (key.startsWith(u"Script"_s))
                rows << key + u'=' + entries->valueAt(i).toText();
        }
        return rows;
    };

    act("string FontName DejaVu");
    EXPECT_EQ(file(u"FontName"_s).toText(), u"DejaVu"_s);
    ASSERT_TRUE(b.take("boolean MirrorH true"));
    EXPECT_TRUE(file(u"MirrorH"_s).toBoolean());
    EXPECT_EQ(file(u"FontName"_s).toText(), u"DejaVu"_s) << "B's write dropped A's font";
    act("string FontName Liberation");
    EXPECT_EQ(file(u"FontName"_s).toText(), u"Liberation"_s);
    EXPECT_TRUE(file(u"MirrorH"_s).toBoolean()) << "A's write dropped B's mirror";
    // A now holds B's choice as well, as its next start would.
    EXPECT_TRUE(GetPrefBoolean(u"MirrorH"_s, false));

    // B's longer list, then a change of A's that is no list: the list stays B's.
    ASSERT_TRUE(b.take("list 3 /w /x /y /z"));
    const QStringList listOfB = {u"NumScripts=4"_s, u"SelectedScript=3"_s, u"Script1=/w"_s, u"Script2=/x"_s,
        u"Script3=/y"_s, u"Script4=/z"_s};
    EXPECT_EQ(list(), listOfB);
    act("integer FontSize 50");
    EXPECT_EQ(list(), listOfB);
    // A removes /b and /c, which B removed too; its /a, which B removed, stays
    // removed, and A's selection of it gives way to B's.
    act("list 0 /a");
    EXPECT_EQ(list(), listOfB);
    // A adds /v: after B's rows.
    act("list 1 /a /v");
    const QStringList withV = {u"NumScripts=5"_s, u"SelectedScript=4"_s, u"Script1=/w"_s, u"Script2=/x"_s,
        u"Script3=/y"_s, u"Script4=/z"_s, u"Script5=/v"_s};
    EXPECT_EQ(list(), withV);
    ASSERT_TRUE(b.take("integer Margin 20"));
    EXPECT_EQ(list(), withV);
    // B removes /y and /z and selects /w: A's /v stays.
    ASSERT_TRUE(b.take("list 0 /w /x"));
    EXPECT_EQ(list(),
        QStringList(
            {u"NumScripts=3"_s, u"SelectedScript=0"_s, u"Script1=/w"_s, u"Script2=/x"_s, u"Script3=/v"_s}));

    const auto entries = fileEntries();
    EXPECT_EQ(entries->value(u"FontName"_s).toText(), u"Liberation"_s);
    EXPECT_TRUE(entries->value(u"MirrorH"_s).toBoolean());
    EXPECT_EQ(entries->value(u"FontSize"_s).toInteger(), 50);
    EXPECT_EQ(entries->value(u"Margin"_s).toInteger(), 20);
    EXPECT_EQ(entries->value(u"Notes"_s).toText(), u"by hand"_s);
    EXPECT_TRUE(b.finish());
    EXPECT_TRUE(m_dialogs->messages.isEmpty()) << m_dialogs->messages.join(u'|').toStdString();
    EXPECT_EQ(folderEntries(), QStringList {PrefName}) << "nothing is left beside the file";

    // A file another instance wrote reads as before; the next start has it all.
    release();
    InitPrefFile(PrefName);
    EXPECT_EQ(GetPrefString(u"FontName"_s, QString()), u"Liberation"_s);
    EXPECT_TRUE(GetPrefBoolean(u"MirrorH"_s, false));
    EXPECT_EQ(GetPrefInteger(u"Margin"_s, 0), 20);
}

// Instances that save at once, many times each: every save is whole, so the
// file always reads, and none drops another's latest change, as one save
// holds the file from its reading to its rename.
TEST_F(XMLPreferencesTest, SavesAtOnceLeaveOneWholeFileAndLoseNothing)
{
    constexpr int Instances = 4;
    constexpr int Changes = 25;
    std::vector<std::unique_ptr<SteppedChild>> instances;
    for (int i = 0; i < Instances; ++i) {
        instances.push_back(std::make_unique<SteppedChild>([i, this](SteppedChild::Turns &turns) {
            if (!turns.next())
                return;
            InitPrefFile(PrefName);
            turns.answer({});
            if (!turns.next())
                return;
            for (int n = 1; n <= Changes; ++n) {
                SetPrefInteger(u"Instance%1"_s.arg(i), n);
                SetPrefInteger(u"Last"_s, i * 100 + n);
                WritePrefFile();
            }
            turns.answer(m_dialogs->messages.join(u'|').toUtf8());
        }));
        ASSERT_EQ(instances.back()->turn("start"), QByteArray());
    }
    for (const auto &instance : instances)
        ASSERT_TRUE(instance->send("go"));
    int reads = 0;
    while (!std::all_of(instances.begin(), instances.end(), [](const auto &c) { return c->hasAnswered(); })) {
        const QByteArray text = fileText();
        if (text.isEmpty())
            continue;
        ++reads;
        auto entries = XMLDictionary::Dictionary::create();
        ASSERT_TRUE(XMLDictionary::LoadXML(entries, text)) << "read " << reads << ": " << text.constData();
    }
    for (const auto &instance : instances) {
        EXPECT_EQ(instance->awaitAnswer(), QByteArray());
        EXPECT_TRUE(instance->finish());
    }
    const auto entries = fileEntries();
    for (int i = 0; i < Instances; ++i)
        EXPECT_EQ(entries->value(u"Instance%1"_s.arg(i)).toInteger(), Changes) << i;
    EXPECT_EQ(entries->value(u"Last"_s).toInteger() % 100, Changes);
    EXPECT_EQ(folderEntries(), QStringList {PrefName}) << "nothing is left beside the file";
}

// A write that failed keeps what this instance changed to be written with the
// next: another instance's write in between does not make the next write take
// the file's old value of a setting, nor drop a script added in the failed one.
TEST_F(XMLPreferencesTest, AChangeWhoseWriteFailedSurvivesTheOtherInstancesWrite)
{
    struct Case
    {
        const char *what;
        QByteArray failedChange; // A's change, whose write fails
        QByteArray laterChange; // A's next change, written after B's
        const char *key;
        QString expected; // the key's value in the file at the end
    };
    const Case cases[] = {
        {"a setting", "string FontName DejaVu", "boolean Loop true", "FontName", u"DejaVu"_s},
        {"a script added", "list 1 /a /c", "boolean Loop true", "Script3", u"/c"_s},
        {"a script added, then a setting of the list", "list 1 /a /c", "list 0 /a /c", "Script3", u"/c"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        release();
        m_dialogs->messages.clear();
        writeFile(settingsFile("<key>FontName</key><string>Arial</string><key>NumScripts</key>"
                               "<integer>1</integer><key>SelectedScript</key><integer>0</integer>"
                               "<key>Script1</key><string>/a</string>"));
        OtherInstance b(*m_dialogs);
        ASSERT_TRUE(b.isRunning());
        act("start");
        ASSERT_TRUE(b.take("start"));
        {
            // The new file would pass the limit (of this process only); the write fails midway.
            const FileSizeLimit limit(1024);
            ASSERT_TRUE(limit.isActive());
            SetPrefString(u"Notes"_s, QString(2048, u'x'));
            act(c.failedChange);
        }
        ASSERT_EQ(
            m_dialogs->messages, QStringList {SaveFailedMessage(prefPath(), FileTooLargeUnderTheLimit)});
        ASSERT_TRUE(b.take("list 0 /a /d"));
        act(c.laterChange);
        EXPECT_TRUE(b.finish());
        const auto entries = fileEntries();
        EXPECT_EQ(entries->value(QString::fromLatin1(c.key)).toText(), c.expected);
        EXPECT_EQ(entries->value(u"Notes"_s).toText().size(), 2048);
        EXPECT_EQ(entries->value(u"Script2"_s).toText(), u"/d"_s) << "B's script is gone";
    }
}

} // namespace
