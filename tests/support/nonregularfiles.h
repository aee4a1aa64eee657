#pragma once
// Items on disk that are no regular file, for the tests of what reads and
// writes scripts: a named pipe, a socket, a device, a symbolic link that loops.

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace NonRegularFiles {

inline QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

inline void makePipe(const QString &path)
{
    ASSERT_EQ(::mkfifo(native(path).constData(), 0644), 0) << std::strerror(errno);
}

// A socket's file stays when the socket is closed.
inline void makeSocket(const QString &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = native(path);
    ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    const int error = errno;
    ::close(fd);
    ASSERT_EQ(bound, 0) << std::strerror(error);
}

// A node of the null device of its own where the account may make one (the
// superuser), else a link to /dev/null, which only the superuser could replace.
inline void makeDevice(const QString &path)
{
    if (::mknod(native(path).constData(), S_IFCHR | 0644, makedev(1, 3)) == 0)
        return;
    ASSERT_EQ(::symlink("/dev/null", native(path).constData()), 0) << std::strerror(errno);
}

// `path` leads to `path`-again, which leads back to `path`.
inline void makeLoop(const QString &path)
{
    const QString again = path + QStringLiteral("-again");
    ASSERT_EQ(::symlink(native(again).constData(), native(path).constData()), 0) << std::strerror(errno);
    ASSERT_EQ(::symlink(native(path).constData(), native(again).constData()), 0) << std::strerror(errno);
}

// The item itself, links not followed: its mode and, for a link, where it leads.
inline QString describe(const QString &path)
{
    struct stat status;
    if (::lstat(native(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link to ") + QFile::symLinkTarget(path);
    return QStringLiteral("mode %1 size %2").arg(status.st_mode, 0, 8).arg(status.st_size);
}

// Keeps named pipes from holding a test for good. Should the test not have
// let it go by the deadline, something may wait in an open() of one of the
// pipes for a program to write into it: the watchdog then opens them for
// writing, which lets such an open return, and the test fails (fired())
// within seconds, not at CTest's timeout.
class PipeWatchdog
{
public:
    explicit PipeWatchdog(QStringList pipes, std::chrono::seconds deadline = std::chrono::seconds(5))
        : m_pipes(std::move(pipes))
        , m_thread([this, deadline] { watch(deadline); })
    { }
    ~PipeWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

    // True when something had one of the pipes open for reading past the deadline.
    bool fired() const { return m_fired; }

private:
    void watch(std::chrono::seconds deadline)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, deadline, [this] { return m_done; }))
            return;
        // Past the deadline, until let go: a writer's open succeeds only while a reader is there.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; })) {
            for (const QString &pipe : m_pipes) {
                const int fd = ::open(native(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_fired = true;
                    ::close(fd);
                }
            }
        }
    }

    const QStringList m_pipes;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired = false;
    std::thread m_thread;
};

} // namespace NonRegularFiles
