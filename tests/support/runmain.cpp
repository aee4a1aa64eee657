// The main of test programs that make their own application object (the
// program's start and exit run inside them).
#include "skips.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return TestSkips::exitCode(RUN_ALL_TESTS());
}
