#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

// Counts the times the file at a path (a named pipe, say) is opened, by anyone.
class OpenCount
{
public:
    explicit OpenCount(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
    }
    ~OpenCount() { ::close(m_fd); }
    OpenCount(const OpenCount &) = delete;
    OpenCount &operator=(const OpenCount &) = delete;

    bool isWatching() const { return m_watching; }

    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->mask & IN_OPEN)
                    ++m_count;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    int m_fd;
    bool m_watching = false;
    int m_count = 0;
};

// While it lives, a reader stuck waiting for a writer on one of `pipes` is let go after `deadline`:
// each pipe is then opened for writing and closed again (an end of file to the reader), so that a
// test of code that must not wait fails with blocked() instead of hanging until its time-out.
class PipeReaderDeadline
{
public:
    PipeReaderDeadline(const QStringList &pipes, std::chrono::seconds deadline)
        : m_thread([this, pipes, deadline] {
            std::unique_lock lock(m_mutex);
            if (m_changed.wait_for(lock, deadline, [this] { return m_done; }))
                return;
            m_blocked = true;
            while (!m_done) {
                for (const QString &pipe : pipes) {
                    const int fd
                        = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0)
                        ::close(fd);
                }
                m_changed.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
            }
        })
    { }
    ~PipeReaderDeadline()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    PipeReaderDeadline(const PipeReaderDeadline &) = delete;
    PipeReaderDeadline &operator=(const PipeReaderDeadline &) = delete;

    // True once the deadline passed while this lived.
    bool blocked() const
    {
        const std::lock_guard lock(m_mutex);
        return m_blocked;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_blocked = false;
    std::thread m_thread;
};
