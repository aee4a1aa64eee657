// The allocator's large-page choice: how the tunables are composed, and the
// real program starting its image again with it, in the same process.
#include "platform/largepages.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(LargePages, AddsTheChoiceAndKeepsWhatIsThere)
{
    struct Case
    {
        const char *current;
        std::optional<std::string> wanted;
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0",
            "glibc.malloc.arena_max=2:glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
        // A choice already made, ours or the user's (off, or hugetlbfs pages), stays.
        {"glibc.malloc.hugetlb=1", std::nullopt},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", std::nullopt},
        // A name that only begins like it is another tunable.
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LargePages::tunablesWith(c.current), c.wanted) << (c.current ? c.current : "(unset)");
}

// A file of the process's entry in /proc.
QByteArray processFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1StringView(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LargePages, TheProgramStartsAgainWithTheChoice)
{
    QTemporaryDir config;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Unset, so that the new image's environment holds the choice alone (the
    // C library rewrites a longer value in place as it reads it).
    environment.remove(QStringLiteral("GLIBC_TUNABLES"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CORVEL_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    const QByteArray wanted = "GLIBC_TUNABLES=glibc.malloc.hugetlb=1";
    // The first start asks for the screen defaults and waits: time enough to look.
    QByteArray seen;
    for (int i = 0; i < 100; ++i) {
        seen = processFile(program.processId(), "environ");
        if (seen.split('\0').contains(wanted))
            break;
        QTest::qWait(50);
    }
    const bool running = program.state() == QProcess::Running;
    // Its own name still, for the tools that look for it by name.
    const QByteArray name = processFile(program.processId(), "comm").trimmed();
    program.kill();
    program.waitForFinished();
    ASSERT_TRUE(running) << "the program ended instead of starting again";
    EXPECT_EQ(name, "corvel");
    EXPECT_EQ(seen.split('\0').contains(wanted), LargePages::available());
}

} // namespace
