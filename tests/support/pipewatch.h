/*
 * Counts inotify events of one kind on one path: each count() drains what the kernel queued since
 * the last call into a running total, so a test compares counts taken before and after an action.
 */
#pragma once

#include "nonregularfiles.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

// Counts the times the file at a path (a named pipe, say) is opened (IN_OPEN) or
// read from (IN_ACCESS), by anyone.
template<uint32_t Event> class InotifyCount
{
public:
    explicit InotifyCount(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Without a watch (no such path, no inotify descriptor) isWatching() is false and count()
        // stays zero.
        m_watching = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), Event) >= 0;
    }
    ~InotifyCount() { ::close(m_fd); }
    InotifyCount(const InotifyCount &) = delete;
    InotifyCount &operator=(const InotifyCount &) = delete;

    bool isWatching() const { return m_watching; }

    int count()
    {
        alignas(inotify_event) char buffer[4096];
        // The descriptor is non-blocking, so the loop ends when the queue is empty rather than
        // waiting.
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->mask & Event)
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

using OpenCount = InotifyCount<IN_OPEN>;
using ReadCount = InotifyCount<IN_ACCESS>;
