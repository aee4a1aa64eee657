// Files written whole (a temporary of the program's own beside the file, renamed over it), the
// clean-up of what a killed save leaves, and reading that never waits on a pipe.
#include "platform/savefile.h"

#include "../support/childprocess.h"
#include "../support/filebytes.h"
#include "../support/filesizelimit.h"
#include "../support/pipewatch.h"
#include "../support/qstringprinter.h"
#include "../support/steppedchild.h"
#include "../support/unfinishedsave.h"
#include "platform/savelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// While not 0, every flock of this process (and of the children it starts meanwhile) fails with
// this error, as on a file system that keeps no locks (some network and FUSE mounts).
std::atomic<int> lockError {0};

} // namespace

// The flock that the saves call: the system's, unless a test plays a file system without locks.
extern "C" int flock(int fd, int operation) noexcept
{
    if (const int error = lockError.load()) {
        errno = error;
        return -1;
    }
    return int(::syscall(SYS_flock, fd, operation));
}

namespace {

// How a held save (HeldSave) ends when it is let go: at its file-size limit.
const QString HeldSaveEnd
    = QStringLiteral("File too large: the files this program writes may hold at most 512 "
                     "bytes, a limit set when it was started (ulimit -f).");

// While it lives, the file system keeps no locks: flock fails with `error`.
class NoLocks
{
public:
    explicit NoLocks(int error) { lockError = error; }
    ~NoLocks() { lockError = 0; }
    NoLocks(const NoLocks &) = delete;
    NoLocks &operator=(const NoLocks &) = delete;
};

class SaveFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldMask = ::umask(022);
    }
    void TearDown() override { ::umask(m_oldMask); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        return writeBytes(path(name), bytes);
    }
    static QByteArray readFile(const QString &path) { return readBytes(path); }

    // A half-written temporary `name` that nothing has written to for `age`.
    QString writeLeftover(const QString &name, std::chrono::seconds age) const
    {
        const QString written = writeFile(name, "half");
        const auto then = std::chrono::system_clock::now() - age;
        const timespec modified {
            std::chrono::duration_cast<std::chrono::seconds>(then.time_since_epoch()).count(), 0};
        const timespec times[2] = {modified, modified};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(written).constData(), times, 0), 0);
        return written;
    }

    // Every entry of a folder, hidden ones too.
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList entries() const { return entries(m_dir.path()); }

    static mode_t permissions(const QString &path)
    {
        struct stat status = {};
        ::stat(QFile::encodeName(path).constData(), &status);
        return status.st_mode & 07777;
    }

    static mode_t fileType(const QString &path)
    {
        struct stat status = {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        return status.st_mode & S_IFMT;
    }

    QString makePipe(const QString &name) const
    {
        const QString pipe = path(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        return pipe;
    }

    // A socket bound at `name`, left in the folder (the descriptor is closed again).
    QString makeSocket(const QString &name) const
    {
        const QString socket = path(name);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(socket);
        EXPECT_LT(size_t(encoded.size()), sizeof address.sun_path);
        qstrncpy(address.sun_path, encoded.constData(), sizeof address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
        return socket;
    }

    QString link(const QString &name, const QString &target) const
    {
        EXPECT_TRUE(QFile::link(target, path(name))) << name.toStdString();
        return path(name);
    }

    QTemporaryDir m_dir;
    mode_t m_oldMask = 0;
};

TEST_F(SaveFile, SavesReplaceTheFileWholeAndLeaveNothingBeside)
{
    const QString file = path(u"Reruri3.pref"_s);
    QString reason = u"untouched"_s;
    ASSERT_TRUE(saveFileWhole(file, "first", &reason));
    EXPECT_EQ(readFile(file), "first");
    ASSERT_TRUE(saveFileWhole(file, "the second, longer", &reason));
    EXPECT_EQ(readFile(file), "the second, longer");
    ASSERT_TRUE(saveFileWhole(file, QByteArray(), &reason));
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(reason, u"untouched"_s) << "a save that works gives no reason";
    EXPECT_EQ(entries(), QStringList {u"Reruri3.pref"_s});
}

// A new file gets the usual permissions; a replaced one keeps its own.
TEST_F(SaveFile, PermissionsOfTheReplacedFileAreKept)
{
    const QString fresh = path(u"fresh"_s);
    ASSERT_TRUE(saveFileWhole(fresh, "x"));
    EXPECT_EQ(permissions(fresh), mode_t(0644));

    for (const mode_t mode : {0600, 0640, 0604, 0666, 0755}) {
        const QString file = writeFile(u"kept"_s, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
        ASSERT_TRUE(saveFileWhole(file, "new"));
        EXPECT_EQ(readFile(file), "new");
        EXPECT_EQ(permissions(file), mode) << std::oct << mode;
    }
}

// A link is followed to the file it names, which is replaced there (its temporary beside it, in its
// own folder); the link stays. A link that leads nowhere creates the file it names; a loop of links,
// which names no file, is replaced itself.
TEST_F(SaveFile, ALinkIsFollowedToTheFileItNames)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString real = elsewhere.filePath(u"real.pref"_s);
    {
        QFile file(real);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QString absolute = link(u"absolute"_s, real);
    const QString chain = link(u"chain"_s, absolute);
    for (const QString &name : {absolute, chain}) {
        ASSERT_TRUE(
            saveFileWhole(name, QByteArray("through " + QFile::encodeName(QFileInfo(name).fileName()))));
        EXPECT_EQ(fileType(name), mode_t(S_IFLNK));
        EXPECT_EQ(readFile(real), "through " + QFile::encodeName(QFileInfo(name).fileName()));
        EXPECT_EQ(permissions(real), mode_t(0640));
        EXPECT_EQ(entries(elsewhere.path()), QStringList {u"real.pref"_s});
    }
    // A link relative to its own folder.
    writeFile(u"here"_s, "old");
    const QString relative = path(u"relative"_s);
    ASSERT_EQ(::symlink("here", QFile::encodeName(relative).constData()), 0);
    ASSERT_TRUE(saveFileWhole(relative, "relative"));
    EXPECT_EQ(fileType(relative), mode_t(S_IFLNK));
    EXPECT_EQ(readFile(path(u"here"_s)), "relative");

    // Dangling: the file it names is made.
    const QString dangling = link(u"dangling"_s, elsewhere.filePath(u"made"_s));
    ASSERT_TRUE(saveFileWhole(dangling, "made"));
    EXPECT_EQ(fileType(dangling), mode_t(S_IFLNK));
    EXPECT_EQ(readFile(elsewhere.filePath(u"made"_s)), "made");

    // A loop: the link itself becomes the file.
    const QString loop = link(u"loop"_s, path(u"loop2"_s));
    link(u"loop2"_s, loop);
    ASSERT_TRUE(saveFileWhole(loop, "loop"));
    EXPECT_EQ(fileType(loop), mode_t(S_IFREG));
    EXPECT_EQ(readFile(loop), "loop");
    EXPECT_EQ(entries(),
        QStringList(
            {u"absolute"_s, u"chain"_s, u"dangling"_s, u"here"_s, u"loop"_s, u"loop2"_s, u"relative"_s}));
}

// Runs `work` in a child process, as a user other than the superuser (who may write anything) when
// the tests run as the superuser. What it answers, or a note of the child's failure.
QString asAnOrdinaryUser(const std::function<QByteArray()> &work)
{
    const ChildEnd end = inChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(2);
        return work();
    });
    return end.exited && end.code == 0 ? QString::fromUtf8(end.answer) : u"the child failed"_s;
}

// Saves `file` as an ordinary user: the save's reason, or "saved" when it was saved.
QString saveAsAnOrdinaryUser(const QString &file)
{
    return asAnOrdinaryUser([&] {
        QString why;
        return saveFileWhole(file, "new", &why) ? QByteArray("saved") : why.toUtf8();
    });
}

// A save that cannot be made leaves the old file as it was and nothing beside it, and says why in the
// system's words.
TEST_F(SaveFile, AFailedSaveKeepsTheOldFileAndGivesTheSystemsReason)
{
    QString reason;
    EXPECT_FALSE(saveFileWhole(m_dir.path(), "x", &reason));
    EXPECT_EQ(reason, u"Is a directory."_s);
    EXPECT_FALSE(saveFileWhole(path(u"no-such-folder/file"_s), "x", &reason));
    EXPECT_EQ(reason, u"No such file or directory."_s);

    // A file-size limit is named with its figure: the disk is not what is full.
    const QString file = writeFile(u"old"_s, "old");
    {
        const FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.isActive());
        EXPECT_FALSE(saveFileWhole(file, QByteArray(8192, 'x'), &reason));
    }
    EXPECT_EQ(reason,
        u"File too large: the files this program writes may hold at most 1,024 bytes, a limit set when it "
        u"was started (ulimit -f)."_s);
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entries(), QStringList {u"old"_s});

    // A file its owner made read-only is not replaced, though the folder would allow the rename.
    const QByteArray folder = QFile::encodeName(m_dir.path());
    ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    EXPECT_EQ(saveAsAnOrdinaryUser(file), u"Permission denied."_s);
    // A folder in which no file may be made.
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    EXPECT_EQ(saveAsAnOrdinaryUser(file), u"Permission denied."_s);
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entries(), QStringList {u"old"_s});
}

// A pipe or socket where the file should be is replaced by the file, without being opened.
TEST_F(SaveFile, APipeOrSocketInThePlaceOfTheFileIsReplacedUnopened)
{
    for (const QString &odd : {makePipe(u"pipe"_s), makeSocket(u"socket"_s)}) {
        OpenCount opens(odd);
        ASSERT_TRUE(opens.isWatching());
        const NonRegularFiles::PipeWatchdog deadline({odd}, 20s);
        ASSERT_TRUE(saveFileWhole(odd, "file"));
        EXPECT_FALSE(deadline.fired());
        EXPECT_EQ(opens.count(), 0);
        EXPECT_EQ(fileType(odd), mode_t(S_IFREG));
        EXPECT_EQ(readFile(odd), "file");
    }
}

// A save killed before its rename leaves a hidden temporary named for the file; the clean-up removes
// exactly those, here and beside the file a link names, and leaves every other file alone. Each save
// removes them first as well, so a killed save leaves the only one.
TEST_F(SaveFile, TheCleanUpRemovesWhatKilledSavesLeftAndNothingElse)
{
    const QString file = writeFile(u"Reruri3.pref"_s, "settings");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString real = elsewhere.filePath(u"real.pref"_s);
    const QString linked = link(u"linked.pref"_s, real);
    ASSERT_TRUE(saveFileWhole(linked, "real"));

    const QString prefix = temporaryNamePrefix(u"Reruri3.pref"_s);
    EXPECT_EQ(prefix, u".Reruri3.pref.corvel-save-"_s);
    const QStringList mine = {u"Reruri3.pref.backup"_s, u"Reruri3.pref.before"_s, u"Reruri3.pref.orig"_s,
        u"Reruri3.pref.bak"_s, u"Reruri3.pref.AbCdEf"_s, u"Reruri3.pref.qwerty"_s, u".Reruri3.pref"_s,
        u".Reruri3.pref.backup"_s, prefix + u"abcde"_s, prefix + u"abcdefg"_s, prefix + u"abc-ef"_s,
        u".Other.pref.corvel-save-abcdef"_s, u"Reruri3.pref.corvel-save-abcdef"_s};
    for (const QString &name : mine)
        writeFile(name, "mine");
    // Names only a save uses, but no regular file: not what a save leaves.
    makePipe(prefix + u"PiPe00"_s);
    link(prefix + u"LiNk00"_s, file);
    const QStringList before = entries();

    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(leaveUnfinishedSave(file));
        ASSERT_TRUE(leaveUnfinishedSave(linked));
    }
    EXPECT_EQ(readFile(file), "settings");
    EXPECT_EQ(readFile(real), "real");
    QStringList left = entries();
    ASSERT_EQ(left.size(), before.size() + 1) << left.join(u' ').toStdString();
    for (const QString &name : left) {
        if (!before.contains(name)) {
            EXPECT_TRUE(name.startsWith(prefix)) << name.toStdString();
            EXPECT_EQ(name.size(), prefix.size() + 6) << name.toStdString();
        }
    }
    ASSERT_EQ(entries(elsewhere.path()).size(), 2);

    removeUnfinishedSaves(file);
    EXPECT_EQ(entries(), before);
    removeUnfinishedSaves(linked);
    EXPECT_EQ(entries(elsewhere.path()), QStringList {u"real.pref"_s});
    EXPECT_EQ(entries(), before);
    for (const QString &name : mine)
        EXPECT_EQ(readFile(path(name)), "mine") << name.toStdString();

    // A save removes them, several of them, before it writes.
    ASSERT_TRUE(leaveUnfinishedSave(file));
    left = entries();
    for (const QString &name : left) {
        if (!before.contains(name)) {
            ASSERT_TRUE(QFile::copy(path(name), path(prefix + u"Zz9Yx8"_s)));
        }
    }
    ASSERT_EQ(entries().size(), before.size() + 2);
    ASSERT_TRUE(saveFileWhole(file, "saved"));
    EXPECT_EQ(readFile(file), "saved");
    EXPECT_EQ(entries(), before);
    for (const QString &name : mine)
        EXPECT_EQ(readFile(path(name)), "mine") << name.toStdString();
}

// The temporary of a save in progress in another process (the first instance of the program, its
// settings saved while a second one starts) is no killed save's: neither the clean-up nor another
// save of the file removes it, while what a killed save left goes. The held save, let go, fails at
// its limit and removes its own.
TEST_F(SaveFile, ATemporaryThatASaveInProgressWritesStays)
{
    const QString file = writeFile(u"Reruri3.pref"_s, "settings");
    HeldSave live(file);
    ASSERT_TRUE(live.isHeld());
    const QStringList held = entries();
    ASSERT_EQ(held.size(), 2) << held.join(u' ').toStdString();

    // This save's own clean-up leaves the held one alone.
    ASSERT_TRUE(leaveUnfinishedSave(file));
    const QStringList killed = entries();
    ASSERT_EQ(killed.size(), 3) << killed.join(u' ').toStdString();
    for (const QString &name : held)
        EXPECT_TRUE(killed.contains(name)) << name.toStdString();

    removeUnfinishedSaves(file);
    EXPECT_EQ(entries(), held);
    ASSERT_TRUE(saveFileWhole(file, "saved beside it"));
    EXPECT_EQ(entries(), held);
    EXPECT_EQ(readFile(file), "saved beside it");

    EXPECT_EQ(live.release(), HeldSaveEnd);
    EXPECT_EQ(entries(), QStringList {u"Reruri3.pref"_s});
    EXPECT_EQ(readFile(file), "saved beside it");
}

// A temporary whose lock cannot be asked about (here one the clean-up cannot open, another user's)
// goes only when nothing has written to it for a day; a day's fresh one may still be written.
TEST_F(SaveFile, ATemporaryThatCannotBeAskedAboutGoesOnlyWhenADayOld)
{
    const QString file = writeFile(u"script.rtf"_s, "script");
    const QString prefix = temporaryNamePrefix(u"script.rtf"_s);
    struct Case
    {
        QString name;
        std::chrono::seconds age;
        bool stays;
    };
    const Case cases[] = {
        {prefix + u"Fresh0"_s, 0s, true},
        {prefix + u"Hour23"_s, 23h, true},
        {prefix + u"Day025"_s, 25h, false},
        {prefix + u"Week00"_s, 24h * 7, false},
    };
    for (const Case &c : cases) {
        const QByteArray name = QFile::encodeName(writeLeftover(c.name, c.age));
        ASSERT_EQ(::chmod(name.constData(), 0), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    EXPECT_EQ(asAnOrdinaryUser([&] {
        const bool unopenable = ::open(QFile::encodeName(path(cases[0].name)).constData(), O_RDONLY) < 0;
        removeUnfinishedSaves(file);
        return unopenable ? QByteArray("done") : QByteArray("opened");
    }),
        u"done"_s);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0700), 0);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(path(c.name)), c.stays) << c.name.toStdString();
    EXPECT_EQ(readFile(file), "script");
}

// The temporary name stays within the file system's limit, however long the file's name, and the
// clean-up finds it.
TEST_F(SaveFile, LongNamesSaveAndCleanUp)
{
    const QString names[] = {QString(255, u'n'), QString(200, u'n'), QString(120, u'\u00e9') + u'x',
        QStringLiteral("\U0001F600").repeated(60)};
    for (const QString &name : names) {
        const QString file = path(name);
        ASSERT_LE(QFile::encodeName(name).size(), 255);
        ASSERT_TRUE(saveFileWhole(file, "long")) << name.size();
        EXPECT_EQ(readFile(file), "long");
        ASSERT_TRUE(leaveUnfinishedSave(file));
        EXPECT_EQ(entries().size(), 2);
        removeUnfinishedSaves(file);
        EXPECT_EQ(entries(), QStringList {name});
        ASSERT_TRUE(QFile::remove(file));
    }
}

TEST_F(SaveFile, OnlyRegularFilesAreRead)
{
    const QString file = writeFile(u"file"_s, "bytes");
    writeFile(u"empty"_s, QByteArray());
    const QString pipe = makePipe(u"pipe"_s);
    struct Case
    {
        QString path;
        bool read;
        QByteArray bytes;
        QString reason;
    };
    const Case cases[] = {
        {file, true, "bytes", {}},
        {link(u"link"_s, file), true, "bytes", {}},
        {path(u"empty"_s), true, {}, {}},
        {u"/proc/self/status"_s, true, {}, {}}, // reports no size
        {pipe, false, {}, u"No such device."_s},
        {link(u"pipe-link"_s, pipe), false, {}, u"No such device."_s},
        {makeSocket(u"socket"_s), false, {}, u"No such device."_s},
        {link(u"null"_s, u"/dev/null"_s), false, {}, u"No such device."_s},
        {m_dir.path(), false, {}, u"Is a directory."_s},
        {path(u"missing"_s), false, {}, u"No such file or directory."_s},
        {link(u"loop"_s, path(u"loop"_s)), false, {}, u"Too many levels of symbolic links."_s},
    };
    OpenCount pipeOpens(pipe);
    ASSERT_TRUE(pipeOpens.isWatching());
    for (const Case &c : cases) {
        const NonRegularFiles::PipeWatchdog deadline({pipe}, 20s);
        QByteArray bytes = "before";
        QString reason;
        EXPECT_EQ(readRegularFile(c.path, &bytes, &reason), c.read) << c.path.toStdString();
        EXPECT_FALSE(deadline.fired()) << c.path.toStdString();
        EXPECT_EQ(reason, c.reason) << c.path.toStdString();
        if (c.path.startsWith(u"/proc"_s))
            EXPECT_TRUE(bytes.startsWith("Name:"));
        else
            EXPECT_EQ(bytes, c.read ? c.bytes : QByteArray("before")) << c.path.toStdString();
    }
    EXPECT_EQ(pipeOpens.count(), 0) << "the pipe was opened";
    // The watch itself sees an open of the pipe.
    const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(pipeOpens.count(), 1);
}

// A file larger than the reader accepts is refused as too large: by its size before a byte is read,
// or, for a file whose size says nothing (or that grows), as soon as more than that has been read.
TEST_F(SaveFile, ReadingStopsAtTheLargestSizeAccepted)
{
    const QString file = writeFile(u"file"_s, "0123456789");
    struct Case
    {
        QString path;
        qint64 largest;
        bool read;
    };
    const Case cases[] = {
        {file, 10, true}, {file, 9, false}, {file, 0, false}, {u"/proc/self/status"_s, 1 << 20, true},
        {u"/proc/self/status"_s, 10, false}, // reports no size
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + std::to_string(c.largest));
        QByteArray bytes = "before";
        QString reason;
        ReadCount reads(c.path);
        EXPECT_EQ(readRegularFile(c.path, &bytes, &reason, c.largest), c.read);
        EXPECT_EQ(reason, c.read ? QString() : u"File too large."_s);
        if (c.read) {
            EXPECT_LE(bytes.size(), c.largest);
        } else {
            EXPECT_EQ(bytes, "before");
        }
        if (c.path == file && !c.read) {
            EXPECT_EQ(reads.count(), 0) << "the file was read";
        }
    }
}

// What stands where a file is to be written is kept beside it first: a file as a copy, a pipe, socket
// or device (or a link to one) moved there, unopened; a folder is neither.
TEST_F(SaveFile, KeepingBesideCopiesFilesAndMovesWhatCannotBeRead)
{
    const QString file = path(u"Reruri3.pref"_s);
    const QString copy = path(u"Reruri3.pref.unreadable"_s);
    struct Case
    {
        const char *what;
        std::function<void()> make;
        bool kept;
        mode_t fileLeft; // what stands at the file's place afterwards (0: nothing)
        mode_t copyType;
        qint64 largestCopy = std::numeric_limits<qint64>::max();
    };
    const Case cases[] = {
        {"nothing", [] {}, true, 0, 0},
        {"a file", [&] { writeFile(u"Reruri3.pref"_s, "damaged"); }, true, S_IFREG, S_IFREG},
        {"a file of the largest size copied", [&] { writeFile(u"Reruri3.pref"_s, "damaged"); }, true, S_IFREG,
            S_IFREG, 7},
        {"a file too large to copy", [&] { writeFile(u"Reruri3.pref"_s, "damaged"); }, true, 0, S_IFREG, 6},
        {"a link to a file too large to copy",
            [&] { link(u"Reruri3.pref"_s, writeFile(u"target"_s, "damaged")); }, true, 0, S_IFLNK, 6},
        {"a pipe", [&] { makePipe(u"Reruri3.pref"_s); }, true, 0, S_IFIFO},
        {"a socket", [&] { makeSocket(u"Reruri3.pref"_s); }, true, 0, S_IFSOCK},
        {"a link to a pipe", [&] { link(u"Reruri3.pref"_s, makePipe(u"pipe"_s)); }, true, 0, S_IFLNK},
        {"a link to a device", [&] { link(u"Reruri3.pref"_s, u"/dev/null"_s); }, true, 0, S_IFLNK},
        {"a loop", [&] { link(u"Reruri3.pref"_s, file); }, true, 0, S_IFLNK},
        {"a link to nothing", [&] { link(u"Reruri3.pref"_s, path(u"gone"_s)); }, true, S_IFLNK, 0},
        {"a folder", [&] { QDir(m_dir.path()).mkdir(u"Reruri3.pref"_s); }, false, S_IFDIR, 0},
        {"a file over an older copy that is a pipe",
            [&] {
                writeFile(u"Reruri3.pref"_s, "damaged");
                makePipe(u"Reruri3.pref.unreadable"_s);
            },
            true, S_IFREG, S_IFREG},
        {"a pipe over an older copy",
            [&] {
                makePipe(u"Reruri3.pref"_s);
                writeFile(u"Reruri3.pref.unreadable"_s, "older");
            },
            true, 0, S_IFIFO},
        {"a pipe over a folder",
            [&] {
                makePipe(u"Reruri3.pref"_s);
                QDir(m_dir.path()).mkpath(u"Reruri3.pref.unreadable/inside"_s);
            },
            false, S_IFIFO, S_IFDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_dir.path()));
        c.make();
        const QStringList pipes = {file, copy, path(u"pipe"_s)};
        // Every pipe in the folder, or named by a link there, is watched.
        std::vector<std::unique_ptr<OpenCount>> pipeOpens;
        for (const QString &name : pipes) {
            struct stat status = {};
            if (::stat(QFile::encodeName(name).constData(), &status) == 0 && S_ISFIFO(status.st_mode)) {
                pipeOpens.push_back(std::make_unique<OpenCount>(name));
                ASSERT_TRUE(pipeOpens.back()->isWatching());
            }
        }
        const NonRegularFiles::PipeWatchdog deadline(pipes, 20s);
        QString reason;
        EXPECT_EQ(keepBeside(file, copy, c.largestCopy, &reason), c.kept);
        EXPECT_EQ(reason.isEmpty(), c.kept) << reason.toStdString();
        EXPECT_FALSE(deadline.fired());
        for (const auto &opens : pipeOpens)
            EXPECT_EQ(opens->count(), 0) << "a pipe was opened";
        EXPECT_EQ(fileType(file), c.fileLeft);
        EXPECT_EQ(fileType(copy), c.copyType);
        if (c.copyType == S_IFREG || c.largestCopy == 6) {
            EXPECT_EQ(readFile(copy), "damaged");
        }
        if (c.fileLeft == S_IFREG) {
            EXPECT_EQ(readFile(file), "damaged");
        }
    }
}

// A save's lock keeps the saves of another process out while it is held, and is
// waited for; it leaves nothing beside the file, and a lock file that a killed
// process left is taken over. A file a link names is locked beside itself.
TEST_F(SaveFile, ASaveLockKeepsOtherSavesOutAndLeavesNothingBeside)
{
    const QString file = writeFile(u"Reruri3.pref"_s, "settings");
    const QString lock = lockFilePath(file);
    EXPECT_EQ(lock, path(u".Reruri3.pref.corvel-lock"_s));
    const auto inAnotherProcess = [&] {
        return inChild([&] {
            const SaveLock other(file, 0ms);
            return other.isHeld() ? QByteArray("held") : QByteArray("kept out");
        }).answer;
    };
    {
        const SaveLock held(file);
        ASSERT_TRUE(held.isHeld());
        EXPECT_TRUE(QFileInfo::exists(lock));
        EXPECT_EQ(inAnotherProcess(), "kept out");
    }
    EXPECT_EQ(entries(), QStringList {u"Reruri3.pref"_s});
    EXPECT_EQ(inAnotherProcess(), "held");
    EXPECT_EQ(entries(), QStringList {u"Reruri3.pref"_s});

    // Held by another process until it is told to let go: this lock waits for it.
    SteppedChild other([&](SteppedChild::Turns &turns) {
        if (!turns.next())
            return;
        const SaveLock held(file);
        turns.answer(held.isHeld() ? "held" : "kept out");
        turns.next();
    });
    ASSERT_EQ(other.turn("hold"), "held");
    ASSERT_TRUE(other.send("let go"));
    {
        const SaveLock waited(file, 120s);
        EXPECT_TRUE(waited.isHeld());
    }
    EXPECT_TRUE(other.finish());

    writeFile(u".Reruri3.pref.corvel-lock"_s, QByteArray());
    {
        const SaveLock left(file, 0ms);
        EXPECT_TRUE(left.isHeld());
    }
    EXPECT_EQ(entries(), QStringList {u"Reruri3.pref"_s});

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString linked = link(u"linked.pref"_s, elsewhere.filePath(u"real.pref"_s));
    EXPECT_EQ(lockFilePath(linked), elsewhere.filePath(u".real.pref.corvel-lock"_s));
}

// Where the file system keeps no locks, flock fails with another error than
// EWOULDBLOCK. Then nothing tells a save in progress from a killed one: the
// temporary of another process's save, written unguarded, stays however fresh,
// and only one that nothing has written for a day goes. Saves and their locks
// go on unguarded, leaving nothing beside.
TEST_F(SaveFile, WithoutLocksOnlyTemporariesLeftForADayGo)
{
    const QString file = writeFile(u"Reruri3.pref"_s, "settings");
    const QString prefix = temporaryNamePrefix(u"Reruri3.pref"_s);
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        const NoLocks noLocks(error);
        {
            const SaveLock lock(file);
            ASSERT_FALSE(lock.isHeld()) << "the saves' flock is not the test's";
        }
        EXPECT_EQ(entries(), QStringList {u"Reruri3.pref"_s});

        HeldSave live(file);
        ASSERT_TRUE(live.isHeld());
        const QStringList held = entries();
        ASSERT_EQ(held.size(), 2) << held.join(u' ').toStdString();
        writeLeftover(prefix + u"Hour23"_s, 23h);
        writeLeftover(prefix + u"Day025"_s, 25h);

        removeUnfinishedSaves(file);
        QStringList expected = held;
        expected << prefix + u"Hour23"_s;
        expected.sort();
        EXPECT_EQ(entries(), expected);
        // A save's own clean-up leaves it too.
        ASSERT_TRUE(saveFileWhole(file, "saved beside it"));
        EXPECT_EQ(entries(), expected);
        EXPECT_EQ(readFile(file), "saved beside it");

        EXPECT_EQ(live.release(), HeldSaveEnd);
        ASSERT_TRUE(QFile::remove(path(prefix + u"Hour23"_s)));
        EXPECT_EQ(entries(), QStringList {u"Reruri3.pref"_s});
    }
}

} // namespace
