/*
 * Counts events in one folder, a rename into it or a close after writing, that name the settings
 * file Reruri3.pref; count() drains the non-blocking queue into a running total.
 */
#pragma once

#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

// Counts the times a whole new settings file is renamed into place.
class SettingsWrites
{
public:
    explicit SettingsWrites(const QString &folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SettingsWrites() { ::close(m_fd); }

    int count()
    {
        alignas(inotify_event) char buffer[65536];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                // Events for other entries of the folder are not counted; each record is its
                // header followed by len bytes of name, which the step below skips.
                if (event->len > 0 && qstrcmp(event->name, "Reruri3.pref") == 0)
                    ++m_count;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    int m_fd;
    int m_count = 0;
};
