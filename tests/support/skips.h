#pragma once
// Skips that CTest sees: a test program whose tests were skipped (none failed)
// ends with SkippedExitCode, which CTest reports as a skip, not a pass.

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdio>

namespace TestSkips {

// The code CTest takes as "skipped" (each test's SKIP_RETURN_CODE).
constexpr int SkippedExitCode = 77;

// True in CI (CI=true), where everything the tests need is installed: a test
// that would skip for want of it fails instead.
inline bool inCI()
{
    return qgetenv("CI") == "true";
}

// The exit code for the result of RUN_ALL_TESTS.
inline int exitCode(int result)
{
    const ::testing::UnitTest &tests = *::testing::UnitTest::GetInstance();
    if (result != 0 || tests.skipped_test_count() == 0)
        return result;
    std::printf("%d of %d tests skipped: reported as skipped\n", tests.skipped_test_count(),
        tests.test_to_run_count());
    return SkippedExitCode;
}

} // namespace TestSkips

// Skips the test for want of something this machine lacks (an X server, a
// tool); in CI fails it, so that such coverage cannot vanish unnoticed.
#define SKIP_UNLESS_CI(reason)                                                                               \
    do {                                                                                                     \
        if (TestSkips::inCI())                                                                               \
            GTEST_FAIL() << (reason) << " (required in CI)";                                                 \
        else                                                                                                 \
            GTEST_SKIP() << (reason);                                                                        \
    } while (false)
