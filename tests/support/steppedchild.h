#pragma once

#include "childprocess.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QList>
#include <QTest>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// A child process that works in turns the test gives it, as a second instance of the program does
// when a person switches between two: the test sends a command, the child does it and answers, and
// only then does the test go on. Several such children run side by side.
class SteppedChild
{
public:
    // The child's side: the commands as they come, and its answers.
    class Turns
    {
    public:
        // The next command; nothing when the test is done with the child. With `runEvents`, the
        // child's events run while it waits (a running program stays responsive).
        std::optional<QByteArray> next(bool runEvents = false)
        {
            pollfd ready {m_commands, POLLIN, 0};
            if (runEvents) {
                if (!QTest::qWaitFor([&] { return ::poll(&ready, 1, 0) == 1; }, kPatienceMs))
                    return std::nullopt;
            } else if (::poll(&ready, 1, kPatienceMs) != 1) {
                return std::nullopt;
            }
            return readMessage(m_commands);
        }
        void answer(const QByteArray &answer) { writeMessage(m_answers, answer); }

    private:
        friend class SteppedChild;
        int m_commands = -1;
        int m_answers = -1;
    };

    // Starts the child, which runs `body` and then ends (exit code 0), running down nothing of the
    // test's own state.
    explicit SteppedChild(const std::function<void(Turns &)> &body)
    {
        int commands[2];
        int answers[2];
        if (::pipe2(commands, O_CLOEXEC) != 0)
            return;
        if (::pipe2(answers, O_CLOEXEC) != 0) {
            ::close(commands[0]);
            ::close(commands[1]);
            return;
        }
        // A child that has gone must not end the test with SIGPIPE: its turn fails instead.
        std::signal(SIGPIPE, SIG_IGN);
        std::fflush(stdout);
        std::fflush(stderr);
        m_child = fork();
        if (m_child == 0) {
            ::close(commands[1]);
            ::close(answers[0]);
            // The ends of children started before: each sees its end when the test closes them.
            for (const int fd : openEnds())
                ::close(fd);
            Turns turns;
            turns.m_commands = commands[0];
            turns.m_answers = answers[1];
            body(turns);
            std::fflush(stdout);
            _exit(0);
        }
        ::close(commands[0]);
        ::close(answers[1]);
        m_commands = commands[1];
        m_answers = answers[0];
        openEnds() << m_commands << m_answers;
    }
    ~SteppedChild() { finish(); }
    SteppedChild(const SteppedChild &) = delete;
    SteppedChild &operator=(const SteppedChild &) = delete;

    bool isRunning() const { return m_child > 0; }

    // Sends `command` and waits for the child's answer: nothing when the child ended or gave none
    // within the patience of a loaded machine.
    std::optional<QByteArray> turn(const QByteArray &command)
    {
        if (!send(command))
            return std::nullopt;
        return awaitAnswer();
    }

    // Sends `command` without waiting: children told so work side by side.
    bool send(const QByteArray &command) { return m_child > 0 && writeMessage(m_commands, command); }

    // True once an answer waits (or the child has ended).
    bool hasAnswered() const
    {
        pollfd ready {m_answers, POLLIN, 0};
        return m_child <= 0 || ::poll(&ready, 1, 0) == 1;
    }

    // Waits for an answer the child gives without a command (as it reaches a point of its own).
    std::optional<QByteArray> awaitAnswer()
    {
        pollfd ready {m_answers, POLLIN, 0};
        if (m_child <= 0 || ::poll(&ready, 1, kPatienceMs) != 1)
            return std::nullopt;
        return readMessage(m_answers);
    }

    // Tells the child that the test is done with it and waits for it to end: true when it ended
    // with exit code 0.
    bool finish()
    {
        if (m_child <= 0)
            return false;
        openEnds().removeOne(m_commands);
        openEnds().removeOne(m_answers);
        ::close(m_commands);
        ::close(m_answers);
        int status = 0;
        const bool ended
            = waitpid(m_child, &status, 0) == m_child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        m_child = 0;
        return ended;
    }

private:
    // Far longer than any turn takes, also a start of the program with the sanitizers on a loaded machine.
    static constexpr int kPatienceMs = 180000;

    // The test's ends of the pipes of every child running.
    static QList<int> &openEnds()
    {
        static QList<int> ends;
        return ends;
    }

    static bool writeMessage(int fd, const QByteArray &message)
    {
        QByteArray framed;
        QDataStream out(&framed, QIODevice::WriteOnly);
        out << message;
        return writeWhole(fd, framed);
    }

    // One message: its length, then its bytes.
    static std::optional<QByteArray> readMessage(int fd)
    {
        const std::optional<QByteArray> length = readExactly(fd, 4);
        if (!length)
            return std::nullopt;
        quint32 size = 0;
        QDataStream in(*length);
        in >> size;
        if (size == 0xFFFFFFFFu)
            return QByteArray();
        return readExactly(fd, qsizetype(size));
    }

    static std::optional<QByteArray> readExactly(int fd, qsizetype size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype filled = 0; filled < size;) {
            const ssize_t n = ::read(fd, bytes.data() + filled, size_t(size - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return std::nullopt;
            filled += n;
        }
        return bytes;
    }

    pid_t m_child = -1;
    int m_commands = -1;
    int m_answers = -1;
};
