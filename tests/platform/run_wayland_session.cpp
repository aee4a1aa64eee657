// Full-screen windows in a Wayland session, under a real compositor: weston
// with two outputs, drawn into an Xvfb of our own, each output photographed
// there. In such a session the program runs through XWayland unless told
// otherwise; told to use Wayland, it runs there. Either way a full-screen
// window covers its own output whole, the compositor's panel included.
#include "../support/westonsession.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int OutputWidth = 800;
constexpr int OutputHeight = 600;
// Where the second output's window is put on the X screen, apart from the first.
constexpr int SecondOutputLeft = 850;
// Where the pointer rests, on the first output.
constexpr QPoint Pointer(400, 300);

using WestonSupport::findProgram;
using WestonSupport::waitFor;

class WaylandSession : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (const QString &program : {u"xdotool"_s, u"import"_s}) {
            if (findProgram(program).isEmpty()) {
                s_missing = program + u" is not installed"_s;
                return;
            }
        }
        s_session = std::make_unique<WestonSupport::WestonSession>();
        s_missing = s_session->start({1700, 700}, 2, {OutputWidth, OutputHeight});
        if (!s_missing.isEmpty())
            return;
        s_xvfbDisplay = s_session->xvfbDisplay();
        s_xwaylandDisplay = s_session->xwaylandDisplay();
        // Both outputs are windows at the X screen's corner: the second is moved beside the first.
        // (Weston names them in _NET_WM_NAME only, which xdotool's search does not read.)
        QString second;
        waitFor(
            [&] {
                const QStringList windows
                    = xdotool({u"search"_s, u"--name"_s, u""_s}).split(u'\n', Qt::SkipEmptyParts);
                for (const QString &window : windows) {
                    if (xdotool({u"getwindowname"_s, window.trimmed()}).trimmed().endsWith(u"screen1"_s))
                        second = window.trimmed();
                }
                return !second.isEmpty();
            },
            20000);
        if (second.isEmpty()
            || xdotool({u"windowmove"_s, second, QString::number(SecondOutputLeft), u"0"_s}).isNull()) {
            s_missing = u"weston's outputs did not appear"_s;
            return;
        }
        // The pointer on the first output, away from the second.
        xdotool({u"mousemove"_s, QString::number(Pointer.x()), QString::number(Pointer.y())});
    }

    static void TearDownTestSuite() { s_session.reset(); }

    void SetUp() override
    {
        if (!s_missing.isEmpty())
            GTEST_SKIP() << s_missing.toStdString();
    }

    void TearDown() override
    {
        if (m_client) {
            m_client->terminate();
            if (!m_client->waitForFinished(10000))
                m_client->kill();
            m_client->waitForFinished(10000);
        }
    }

    static bool waylandPluginInstalled()
    {
        return QFile::exists(
            QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms/libqwayland-generic.so"_s);
    }

    // The environment of a program started in the session; DISPLAY only where
    // the session has an X server to offer.
    static QProcessEnvironment session(bool withXServer)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"QT_QPA_PLATFORM"_s);
        environment.remove(u"DISPLAY"_s);
        environment.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, s_session->runtimeDir());
        environment.insert(u"WAYLAND_DISPLAY"_s, WestonSupport::WestonSession::socket());
        if (withXServer)
            environment.insert(u"DISPLAY"_s, s_xwaylandDisplay);
        return environment;
    }

    struct Report
    {
        QString platform;
        std::map<int, QRect> screens;
    };

    // Starts the client with one full-screen window per "<screen>:<colour>" and
    // waits until it has shown them all.
    std::optional<Report> startClient(const QProcessEnvironment &environment, const QStringList &windows,
        const QString &program = QStringLiteral(CORVEL_FULLSCREEN_CLIENT))
    {
        m_client = std::make_unique<QProcess>();
        m_client->setProcessEnvironment(environment);
        m_client->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_client->start(program, windows);
        Report report;
        static const QRegularExpression screenLine(u"^screen (\\d+) (-?\\d+) (-?\\d+) (\\d+) (\\d+)$"_s);
        const bool shown = waitFor(
            [&] {
                while (m_client->canReadLine()) {
                    const QString line = QString::fromUtf8(m_client->readLine()).trimmed();
                    if (line.startsWith(u"platform "_s))
                        report.platform = line.mid(9);
                    if (const auto match = screenLine.match(line); match.hasMatch())
                        report.screens[match.captured(1).toInt()] = QRect(match.captured(2).toInt(),
                            match.captured(3).toInt(), match.captured(4).toInt(), match.captured(5).toInt());
                    if (line == u"shown"_s)
                        return true;
                }
                m_client->waitForReadyRead(100);
                return m_client->state() == QProcess::NotRunning;
            },
            30000);
        if (!shown || m_client->state() == QProcess::NotRunning) {
            ADD_FAILURE() << "the client did not show its windows; exit code " << m_client->exitCode();
            return std::nullopt;
        }
        return report;
    }

    // The bounding box of the points of exactly this colour; empty for none.
    static QRect areaOf(const QImage &picture, QRgb colour)
    {
        QRect area;
        for (int y = 0; y < picture.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                if ((line[x] & 0xffffff) == (colour & 0xffffff))
                    area |= QRect(x, y, 1, 1);
            }
        }
        return area;
    }

    // The X screen's picture of the output whose left edge, in the
    // compositor's space, is `left`.
    static QImage output(int left)
    {
        QProcess import;
        import.start(
            findProgram(u"import"_s), {u"-display"_s, s_xvfbDisplay, u"-window"_s, u"root"_s, u"png:-"_s});
        import.waitForFinished(20000);
        const QImage root = QImage::fromData(import.readAllStandardOutput(), "PNG");
        const int x = left == 0 ? 0 : SecondOutputLeft;
        return root.copy(x, 0, OutputWidth, OutputHeight);
    }

    // Points of a 16-pixel grid over the picture that are not the colour,
    // leaving out the compositor's pointer where the output shows it.
    static int pointsOtherThan(const QImage &picture, QRgb colour, bool showsPointer)
    {
        if (picture.isNull())
            return -1;
        const QRect pointer(Pointer - QPoint(8, 8), QSize(48, 48));
        int other = 0;
        for (int y = 0; y < picture.height(); y += 16) {
            for (int x = 0; x < picture.width(); x += 16) {
                if (!(showsPointer && pointer.contains(x, y)))
                    other += (picture.pixel(x, y) & 0xffffff) != (colour & 0xffffff) ? 1 : 0;
            }
        }
        return other;
    }

    // Each screen's window fills its output whole within a deadline.
    static void expectOutputsFilled(const Report &report, const std::map<int, QRgb> &colours)
    {
        for (const auto &[screen, colour] : colours) {
            ASSERT_TRUE(report.screens.count(screen)) << "no screen " << screen;
            const QRect bounds = report.screens.at(screen);
            EXPECT_EQ(bounds.size(), QSize(OutputWidth, OutputHeight));
            int other = -1;
            waitFor(
                [&] {
                    other = pointsOtherThan(output(bounds.left()), colour, bounds.left() == 0);
                    return other == 0;
                },
                15000);
            EXPECT_EQ(other, 0) << "screen " << screen << " at " << bounds.left()
                                << ": points of its output not covered by its full-screen window";
        }
    }

    static QString xdotool(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, s_xvfbDisplay);
        process.setProcessEnvironment(environment);
        process.start(findProgram(u"xdotool"_s), arguments);
        process.waitForFinished(20000);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return {};
        return QString::fromUtf8(process.readAllStandardOutput()) + u" "_s;
    }

    static inline QString s_missing;
    static inline std::unique_ptr<WestonSupport::WestonSession> s_session;
    static inline QString s_xvfbDisplay;
    static inline QString s_xwaylandDisplay;
    std::unique_ptr<QProcess> m_client;
};

const QStringList RedOnFirstBlueOnSecond = {u"0:#ff0000"_s, u"1:#0000ff"_s};
const std::map<int, QRgb> RedAndBlue = {{0, 0xff0000}, {1, 0x0000ff}};

} // namespace

// Wayland lets no program place its windows; in a Wayland session the
// program therefore runs through the session's X server, where it can, and
// its full-screen windows ask the window manager for full screen there.
// (Weston's X window manager fills only the output a window was first shown
// on: the second output is for the Wayland case below.)
TEST_F(WaylandSession, RunsThroughXWaylandAndFillsTheScreen)
{
    const auto report = startClient(session(true), {u"0:#ff0000"_s});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->platform, u"xcb"_s);
    expectOutputsFilled(*report, {{0, 0xff0000}});
}

TEST_F(WaylandSession, WaylandWhenChosenFillsEachScreenToo)
{
    if (!waylandPluginInstalled())
        GTEST_SKIP() << "Qt's Wayland plug-in is not installed";
    QProcessEnvironment environment = session(true);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
    const auto report = startClient(environment, RedOnFirstBlueOnSecond);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->platform, u"wayland"_s);
    expectOutputsFilled(*report, RedAndBlue);
}

// A session without an X server still has Wayland.
TEST_F(WaylandSession, WithoutXWaylandTheProgramRunsOnWayland)
{
    if (!waylandPluginInstalled())
        GTEST_SKIP() << "Qt's Wayland plug-in is not installed";
    const auto report = startClient(session(false), {u"1:#00ff00"_s});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->platform, u"wayland"_s);
    expectOutputsFilled(*report, {{1, 0x00ff00}});
}

// Qt draws a maximise box on every framed window on Wayland, fixed-size ones
// (the control panel, the search window) included. Clicked, the compositor's
// maximise is taken back: the window keeps its size and the program runs on
// (weston ends a program that answers a maximise with a size of its own).
TEST_F(WaylandSession, AMaximiseOfAFixedSizeWindowIsTakenBack)
{
    if (!waylandPluginInstalled())
        GTEST_SKIP() << "Qt's Wayland plug-in is not installed";
    constexpr QRgb Colour = 0x00c0c0;
    const QSize fixedSize(300, 200);
    QProcessEnvironment environment = session(false);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
    ASSERT_TRUE(startClient(environment, {u"#00c0c0"_s}, QStringLiteral(CORVEL_FIXEDSIZE_CLIENT)));
    // Where the compositor put the window, by its colour.
    QRect content;
    ASSERT_TRUE(waitFor(
        [&] {
            content = areaOf(output(0).convertToFormat(QImage::Format_RGB32), Colour);
            return content.size() == fixedSize;
        },
        15000))
        << "the window is not on the first output at its size";
    // Qt's decorations: a title bar 30 pixels high, the maximise box the
    // second from the right, 18 pixels wide, with 5 between and 8 at the end.
    const QPoint box(content.right() + 1 + 3 - 8 - 18 - 5 - 9, content.top() - 30 + 15);
    ASSERT_FALSE(
        xdotool({u"mousemove"_s, QString::number(box.x()), QString::number(box.y()), u"click"_s, u"1"_s})
            .isNull());

    // The compositor's maximise reaches the window (it takes the compositor's
    // size for a moment), then the window is back at its size.
    bool maximised = false;
    QString last;
    waitFor(
        [&] {
            while (m_client->canReadLine()) {
                last = QString::fromUtf8(m_client->readLine()).trimmed();
                if (last.startsWith(u"state "_s) && !last.endsWith(u" 300x200"_s))
                    maximised = true;
            }
            m_client->waitForReadyRead(100);
            return (maximised && last == u"state 0 300x200"_s) || m_client->state() == QProcess::NotRunning;
        },
        15000);
    EXPECT_TRUE(maximised) << "the compositor's maximise never reached the window";
    EXPECT_EQ(last, u"state 0 300x200"_s);
    EXPECT_TRUE(waitFor(
        [&] {
            return areaOf(output(0).convertToFormat(QImage::Format_RGB32), Colour).size() == fixedSize
                || m_client->state() == QProcess::NotRunning;
        },
        15000));
    EXPECT_EQ(m_client->state(), QProcess::Running)
        << "the program ended; exit code " << m_client->exitCode();
    xdotool({u"mousemove"_s, QString::number(Pointer.x()), QString::number(Pointer.y())});
}
