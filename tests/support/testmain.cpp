// One main for every test program: a real QApplication on the offscreen
// platform (two screens side by side, unless the environment says otherwise),
// watched for modal windows that no test expects.
#include "modalguard.h"
#include "skips.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=" CORVEL_TEST_SCREENS));
    ModalGuard::watchEveryApplication();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return TestSkips::exitCode(RUN_ALL_TESTS());
}
