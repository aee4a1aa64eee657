#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What a save of this program adds to the file's name; no one names a file of their own so.
constexpr QLatin1StringView kMark(".corvel-save-");
constexpr int kRandomLength = 6;
// What the lock file of saves of a file adds to its name (see SaveLock).
constexpr QLatin1StringView kLockMark(".corvel-lock");
constexpr QLatin1StringView kRandomCharacters(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");

// A temporary whose lock cannot be asked about (a file system without locks, a file of another
// user's) is taken for a killed save's only when nothing has written to it for this long, far longer
// than any save takes.
constexpr std::chrono::seconds kAbandonedAge = std::chrono::hours(24);

// The system's reason for `error` as a sentence: every message that quotes a reason shows it so.
QString sentence(int error)
{
    return qt_error_string(error) + u'.';
}

bool fail(QString *reason, int error)
{
    if (reason)
        *reason = sentence(error);
    return false;
}

// A write of `size` bytes failed with `error`. A file-size limit (ulimit -f) is named with its figure:
// the system's words alone ("File too large") do not say that the program, not the disk, is limited.
bool failWriting(QString *reason, int error, qsizetype size)
{
    rlimit limit {};
    if (!reason || error != EFBIG || ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || rlim_t(size) <= limit.rlim_cur)
        return fail(reason, error);
    *reason = qt_error_string(error)
        + QStringLiteral(": the files this program writes may hold at most %1 bytes, a limit set when it "
                         "was started (ulimit -f).")
              .arg(QLocale(QLocale::English).toString(qulonglong(limit.rlim_cur)));
    return false;
}

// The file a save of `path` replaces: a symbolic link is followed to the file it names (through at
// most 127 links); a link that does not end there is replaced itself.
QString finalTarget(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 127 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// "." + `fileName` + `mark`, the name shortened so that the whole, with `more` bytes after it, stays
// within the file system's limit of NAME_MAX bytes.
QString hiddenName(const QString &fileName, QLatin1StringView mark, int more)
{
    QString name = fileName;
    while (!name.isEmpty() && QFile::encodeName(QString(u'.' + name + mark)).size() + more > NAME_MAX)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    return u'.' + name + mark;
}

QString randomSuffix()
{
    QString suffix(kRandomLength, Qt::Uninitialized);
    for (QChar &c : suffix)
        c = kRandomCharacters[QRandomGenerator::global()->bounded(int(kRandomCharacters.size()))];
    return suffix;
}

bool isTemporaryName(QByteArrayView name, QByteArrayView prefix)
{
    if (name.size() != prefix.size() + kRandomLength || !name.startsWith(prefix))
        return false;
    const QByteArrayView suffix = name.sliced(prefix.size());
    return std::all_of(
        suffix.begin(), suffix.end(), [](char c) { return kRandomCharacters.contains(QLatin1Char(c)); });
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Locks the new temporary `name`, open for writing as `fd`, while it is written and until it has been
// renamed, so that no clean-up (of this process or another) takes it for a killed save's. The lock is
// taken on a read-only descriptor of its own, put in `holder`: closing that after the rename is no
// write to the renamed file. False when a clean-up took the temporary between its creation and the
// lock: it is then gone, or going. Where the file system keeps no locks, or the temporary cannot be
// read, it is written unguarded (`holder` -1).
bool holdWhileWriting(const QByteArray &name, int fd, int *holder)
{
    *holder = -1;
    const int lock = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (lock < 0)
        return errno != ENOENT;
    struct stat locked = {};
    struct stat written = {};
    bool ours = ::fstat(lock, &locked) == 0 && ::fstat(fd, &written) == 0 && sameFile(locked, written);
    if (ours && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(lock);
        return !taken;
    }
    // Locked, but after a clean-up removed it.
    ours = ours && ::fstat(lock, &locked) == 0 && locked.st_nlink > 0;
    if (!ours) {
        ::close(lock);
        return false;
    }
    *holder = lock;
    return true;
}

bool abandoned(const struct stat &status)
{
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec));
    return std::chrono::system_clock::now() - modified > kAbandonedAge;
}

// Removes the temporary `name` in the folder `folder` when no save can still be writing it: when its
// lock is free (the save that held it was killed), or, where the lock cannot be asked about, when it
// is long abandoned. Only a regular file is opened, and only one that keeps its name until the unlink.
void removeIfUnfinished(int folder, const char *name)
{
    struct stat entry = {};
    if (::fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode))
        return;
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES && abandoned(entry))
            ::unlinkat(folder, name, 0);
        return;
    }
    struct stat opened = {};
    bool remove = false;
    if (::fstat(fd, &opened) == 0 && sameFile(opened, entry)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The save may have finished, renaming it over its file, between the open and the lock.
            struct stat now = {};
            remove = ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, opened);
        } else {
            remove = errno != EWOULDBLOCK && abandoned(opened);
        }
    }
    if (remove)
        ::unlinkat(folder, name, 0);
    ::close(fd); // after the unlink: the lock is held until the name is gone
}

// removeUnfinishedSaves() for the file a save replaces, links already followed.
void removeUnfinishedSavesOf(const QString &target)
{
    const QFileInfo info(target);
    const QByteArray prefix = QFile::encodeName(temporaryNamePrefix(info.fileName()));
    DIR *folder = ::opendir(QFile::encodeName(info.absolutePath()).constData());
    if (!folder)
        return;
    // Names first, removals after: a folder is not changed while it is read.
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(folder)) {
        if (isTemporaryName(entry->d_name, prefix))
            names.emplace_back(entry->d_name);
    }
    for (const QByteArray &name : names)
        removeIfUnfinished(::dirfd(folder), name.constData());
    ::closedir(folder);
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// The bytes reach the disk before the rename, so that a power cut cannot leave an empty file in place
// of the old one. A file system that cannot sync is no failure.
bool syncData(int fd)
{
    return ::fdatasync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
}

} // namespace

bool saveFileWhole(const QString &path, QByteArrayView bytes, QString *reason)
{
    const QString target = finalTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old = {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return fail(reason, EISDIR);
    // The rename needs only the folder's permission: a file its owner made read-only stays as it is.
    if (exists && ::access(targetName.constData(), W_OK) != 0)
        return fail(reason, errno);
    // What killed saves of the file left goes first, making room for this one.
    removeUnfinishedSavesOf(target);

    const QFileInfo info(target);
    const QString prefix = QDir(info.absolutePath()).filePath(temporaryNamePrefix(info.fileName()));
    QByteArray temporary;
    int fd = -1;
    int holder = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(prefix + randomSuffix());
        // Private until the old file's permissions are copied; a new file gets the usual ones.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(reason, errno);
        if (fd >= 0 && !holdWhileWriting(temporary, fd, &holder)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return fail(reason, EEXIST);

    bool written = writeAll(fd, bytes) && syncData(fd);
    int error = errno;
    if (written && exists)
        ::fchmod(fd, old.st_mode & 0777);
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    const bool renamed = written && ::rename(temporary.constData(), targetName.constData()) == 0;
    if (written && !renamed)
        error = errno;
    if (!renamed)
        ::unlink(temporary.constData());
    if (holder >= 0)
        ::close(holder);
    return renamed || failWriting(reason, error, bytes.size());
}

QString temporaryNamePrefix(const QString &fileName)
{
    return hiddenName(fileName, kMark, kRandomLength);
}

QString lockFilePath(const QString &path)
{
    const QFileInfo info(finalTarget(path));
    return QDir(info.absolutePath()).filePath(hiddenName(info.fileName(), kLockMark, 0));
}

void removeUnfinishedSaves(const QString &path)
{
    removeUnfinishedSavesOf(finalTarget(path));
}

OpenedFile openRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    OpenedFile opened;
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0) {
        opened.error = errno;
        return opened;
    }
    opened.mode = status.st_mode;
    if (!S_ISREG(status.st_mode)) {
        opened.error = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
        return opened;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        opened.mode = status.st_mode;
        opened.error = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        return opened;
    }
    opened.fd = fd;
    opened.size = status.st_size;
    return opened;
}

bool readRegularFile(const QString &path, QByteArray *bytes, QString *reason, qint64 largest)
{
    const OpenedFile opened = openRegularFile(path);
    if (opened.fd < 0)
        return fail(reason, opened.error);
    const int fd = opened.fd;
    if (opened.size > largest) {
        ::close(fd);
        return fail(reason, EFBIG);
    }
    // Room for one byte beyond the size, so that the first read takes the whole file and the next
    // one finds its end; never more than one byte beyond the largest size accepted.
    const qint64 room = largest < std::numeric_limits<qint64>::max() ? largest + 1 : largest;
    QByteArray data(qsizetype(opened.size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (filled >= room) {
                ::close(fd);
                return fail(reason, EFBIG);
            }
            data.resize(qsizetype(std::min<qint64>(qint64(data.size()) * 2, room)));
        }
        const ssize_t got = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return fail(reason, error);
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    if (filled > largest)
        return fail(reason, EFBIG);
    data.resize(filled);
    if (bytes)
        *bytes = std::move(data);
    return true;
}

bool keepBeside(const QString &path, const QString &copyPath, qint64 largestCopy, QString *reason)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry = {};
    if (::lstat(name.constData(), &entry) != 0)
        return errno == ENOENT || fail(reason, errno);
    struct stat status = {};
    if (::stat(name.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return fail(reason, EISDIR);
        // A file far larger than any that is kept so is not read whole: it goes aside itself.
        if (S_ISREG(status.st_mode) && status.st_size <= largestCopy) {
            QByteArray bytes;
            return readRegularFile(path, &bytes, reason, largestCopy)
                && saveFileWhole(copyPath, bytes, reason);
        }
    } else if (errno == ENOENT) {
        return true; // a link to nothing holds nothing
    }
    // A pipe, socket or device cannot be copied without reading it, nor a file too large to copy: the
    // entry itself (the link, where it is one) goes aside, and the save then puts a regular file in
    // its place.
    return ::rename(name.constData(), QFile::encodeName(copyPath).constData()) == 0 || fail(reason, errno);
}
