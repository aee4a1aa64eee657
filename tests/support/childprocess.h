#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cerrno>
#include <cstdio>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

// Work done in a child process of a test, for what binds a process as a whole: a file-size limit,
// another user, a signal's disposition, or a process the limit's signal may end.

// Reads `fd` to its end.
inline QByteArray readToEnd(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
        bytes.append(buffer, n > 0 ? n : 0);
    return bytes;
}

// Writes the whole of `bytes` to `fd`; false when it could not.
inline bool writeWhole(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// How a child process ended and what it answered.
struct ChildEnd
{
    bool exited = false; // else ended by `signal`
    int code = -1;
    int signal = 0;
    QByteArray answer;
};

// Runs `work` in a forked child and waits for the child to end. What `work` returns comes back as the
// answer; the child then ends at once (exit code 0), running down nothing of the test's own state.
inline ChildEnd inChild(const std::function<QByteArray()> &work)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        const bool sent = writeWhole(pipe[1], work());
        std::fflush(stdout);
        _exit(sent ? 0 : 1);
    }
    ::close(pipe[1]);
    ChildEnd end;
    end.answer = readToEnd(pipe[0]);
    ::close(pipe[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return end;
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}
