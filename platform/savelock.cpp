#include "platform/savelock.h"

#include "platform/savefile.h"

#include <QFile>

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the lock file, creating it when missing; `created` tells which.
int openLockFile(const QByteArray &path, bool *created)
{
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) {
            *created = false;
            return fd;
        }
        const int made
            = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (made >= 0 || errno != EEXIST) {
            *created = made >= 0;
            return made;
        }
        // Made by another process in between: open that one.
    }
}

// True when `fd` is still the file that `path` names: the lock's last holder removes it as it ends,
// and a lock on a file no longer there keeps no one out.
bool stillThere(const QByteArray &path, int fd)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

SaveLock::SaveLock(const QString &path, std::chrono::milliseconds patience)
    : m_path(QFile::encodeName(lockFilePath(path)))
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        bool created = false;
        const int fd = openLockFile(m_path, &created);
        if (fd < 0)
            return;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (stillThere(m_path, fd)) {
                m_fd = fd;
                return;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK && error != EINTR) {
            // No locks here: nothing of this save's stays beside the file.
            if (created)
                ::unlink(m_path.constData());
            return;
        }
        // Another process saves: its lock is held only while it reads and writes the file.
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

SaveLock::~SaveLock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: whoever opened it meanwhile finds it gone once it has the lock.
    ::unlink(m_path.constData());
    ::close(m_fd);
}
