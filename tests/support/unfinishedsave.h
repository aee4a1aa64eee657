#pragma once

#include "childprocess.h"

#include "platform/savefile.h"

#include <QByteArray>
#include <QString>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Leaves beside `path` what a save of it leaves when the process dies before the rename: a child
// process saves 4 kB over it under a file-size limit of 512 bytes with the limit's signal at its
// default, so the system kills it in the middle of the write. True when the child died that way.
inline bool leaveUnfinishedSave(const QString &path)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit size {};
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = 512;
        setrlimit(RLIMIT_FSIZE, &size);
        saveFileWhole(path, QByteArray(4096, 'x'));
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status)
        && WTERMSIG(status) == SIGXFSZ;
}

// A save of `path` held in the middle of its write, in a child process, until release(): the child
// saves 4 kB under a file-size limit of 512 bytes, and the limit's signal waits in its handler, inside
// the write, while the save's temporary stands half written beside the file.
class HeldSave
{
public:
    explicit HeldSave(const QString &path)
    {
        if (::pipe2(m_held, O_CLOEXEC) != 0 || ::pipe2(m_release, O_CLOEXEC) != 0
            || ::pipe2(m_result, O_CLOEXEC) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            ::close(m_held[0]);
            ::close(m_release[1]);
            ::close(m_result[0]);
            s_held = m_held[1];
            s_release = m_release[0];
            struct sigaction hold = {};
            hold.sa_handler = [](int) {
                char byte = 'h';
                [[maybe_unused]] ssize_t n = ::write(s_held, &byte, 1);
                n = ::read(s_release, &byte, 1);
            };
            sigemptyset(&hold.sa_mask);
            sigaction(SIGXFSZ, &hold, nullptr);
            rlimit size {};
            getrlimit(RLIMIT_FSIZE, &size);
            size.rlim_cur = 512;
            setrlimit(RLIMIT_FSIZE, &size);
            QString why;
            const QByteArray answer
                = saveFileWhole(path, QByteArray(4096, 'x'), &why) ? "saved" : why.toUtf8();
            _exit(writeWhole(m_result[1], answer) ? 0 : 1);
        }
        ::close(m_held[1]);
        ::close(m_release[0]);
        ::close(m_result[1]);
        pollfd held {m_held[0], POLLIN, 0};
        char byte = 0;
        m_isHeld = m_child > 0 && ::poll(&held, 1, 20000) == 1 && ::read(m_held[0], &byte, 1) == 1;
    }
    ~HeldSave() { release(); }
    HeldSave(const HeldSave &) = delete;
    HeldSave &operator=(const HeldSave &) = delete;

    // True once the child's save stands held in its write.
    bool isHeld() const { return m_isHeld; }

    // Lets the save go on (its next write fails at the limit) and waits for the child to end: the
    // save's reason, "saved" when it was saved, empty when the child failed.
    QString release()
    {
        if (m_child <= 0)
            return QString();
        ::close(m_release[1]);
        const QByteArray answer = readToEnd(m_result[0]);
        ::close(m_result[0]);
        ::close(m_held[0]);
        int status = 0;
        const bool ended
            = waitpid(m_child, &status, 0) == m_child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        m_child = 0;
        return ended ? QString::fromUtf8(answer) : QString();
    }

private:
    static inline int s_held = -1;
    static inline int s_release = -1;
    int m_held[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    int m_result[2] = {-1, -1};
    pid_t m_child = 0;
    bool m_isHeld = false;
};
