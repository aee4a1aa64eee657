// The main of test programs that make their own application object (the
// program's start and exit run inside them); each application they make is
// watched for modal windows that no test expects.
#include "modalguard.h"
#include "skips.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ModalGuard::watchEveryApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return TestSkips::exitCode(RUN_ALL_TESTS());
}
