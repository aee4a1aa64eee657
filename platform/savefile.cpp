#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a save of this program adds to the file's name; no one names a file of their own so.
constexpr QLatin1StringView kMark(".corvel-save-");
constexpr int kRandomLength = 6;
constexpr QLatin1StringView kRandomCharacters(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");

bool fail(QString *reason, int error)
{
    if (reason)
        *reason = qt_error_string(error);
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

QString randomSuffix()
{
    QString suffix(kRandomLength, Qt::Uninitialized);
    for (QChar &c : suffix)
        c = kRandomCharacters[QRandomGenerator::global()->bounded(int(kRandomCharacters.size()))];
    return suffix;
}

bool isTemporaryName(const QString &name, const QString &prefix)
{
    if (name.size() != prefix.size() + kRandomLength || !name.startsWith(prefix))
        return false;
    const QStringView suffix = QStringView(name).sliced(prefix.size());
    return std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return kRandomCharacters.contains(c); });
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

    const QFileInfo info(target);
    const QString prefix = QDir(info.absolutePath()).filePath(temporaryNamePrefix(info.fileName()));
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(prefix + randomSuffix());
        // Private until the old file's permissions are copied; a new file gets the usual ones.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(reason, errno);
    }
    if (fd < 0)
        return fail(reason, EEXIST);
    if (exists)
        ::fchmod(fd, old.st_mode & 0777);

    bool written = writeAll(fd, bytes) && syncData(fd);
    int error = errno;
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.constData(), targetName.constData()) == 0)
        return true;
    if (written)
        error = errno;
    ::unlink(temporary.constData());
    return fail(reason, error);
}

QString temporaryNamePrefix(const QString &fileName)
{
    // The whole temporary name stays within the file system's limit of NAME_MAX bytes.
    QString name = fileName;
    while (
        !name.isEmpty() && QFile::encodeName(QString(u'.' + name + kMark)).size() + kRandomLength > NAME_MAX)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    return u'.' + name + kMark;
}

void removeUnfinishedSaves(const QString &path)
{
    const QFileInfo target(finalTarget(path));
    const QString prefix = temporaryNamePrefix(target.fileName());
    QDir folder = target.absoluteDir();
    // Regular files only: a link or a pipe of that name is not what a save leaves.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (isTemporaryName(name, prefix))
            folder.remove(name);
    }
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
