// One main for every benchmark program: a QApplication on the offscreen
// platform, since pictures, fonts and text layout need one, with one screen
// of 1920 x 1080, the size the editor's figures are for. A program that needs
// other screens has its own layout beside it: <program>.screens.json.
#include <QApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString dir = QString::fromUtf8(CORVEL_BENCH_DIR);
        const QString own
            = dir + u'/' + QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName() + u".screens.json";
        const QString screens = QFileInfo::exists(own) ? own : dir + u"/screens.json";
        const QByteArray platform = QByteArrayLiteral("offscreen:configfile=") + QFile::encodeName(screens);
        qputenv("QT_QPA_PLATFORM", platform);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
