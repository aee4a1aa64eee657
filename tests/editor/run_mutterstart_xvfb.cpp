// The full-screen editor under mutter, as an X11 window manager on a real X
// server: Start gives the editor the keys, so typed text reaches the script
// and Control+Q leaves for the control panel, without a click. Mutter keeps
// the keys on its own window when a window takes the keys shown one way and
// is then mapped again another (framed, then frameless).
#include "../support/xserver.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "panel/re3_ui.h"
#include "platform/canvas.h"
#include "platform/styledtextfield.h"

#include <QApplication>
#include <QProcess>

#include <csignal>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace XvfbSupport;

namespace {

constexpr int Deadline = 20000;

class MutterStart : public ProgramUnderXvfb
{
protected:
    void SetUp() override
    {
        ProgramUnderXvfb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const QString &program : {u"mutter"_s, u"dbus-run-session"_s}) {
            if (QStandardPaths::findExecutable(program).isEmpty())
                SKIP_UNLESS_CI(QString(program + u" is not installed"_s).toStdString());
        }
        // Now and then mutter gives up at once, failing to open the display
        // that the test itself reaches; it is started again.
        for (int attempt = 0; attempt < 3 && !windowManagerRunning(); ++attempt) {
            stopMutter();
            // Mutter wants a session bus of its own; in a session of its own
            // too, so that the whole session can be ended.
            m_mutter = std::make_unique<QProcess>();
            m_mutter->setChildProcessModifier([] { setsid(); });
            m_mutter->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_mutter->setStandardOutputFile(QProcess::nullDevice());
            m_mutter->start(
                u"dbus-run-session"_s, {u"--"_s, u"mutter"_s, u"--x11"_s, u"--replace"_s, u"--sm-disable"_s});
            ASSERT_TRUE(m_mutter->waitForStarted(Deadline));
            waitFor([&] { return windowManagerRunning() || m_mutter->state() == QProcess::NotRunning; },
                Deadline);
        }
        ASSERT_TRUE(windowManagerRunning()) << "mutter did not start";
    }

    void TearDown() override { stopMutter(); }

    void stopMutter()
    {
        if (m_mutter && m_mutter->state() != QProcess::NotRunning) {
            kill(-pid_t(m_mutter->processId()), SIGTERM);
            m_mutter->waitForFinished(Deadline);
        }
    }

    std::unique_ptr<QProcess> m_mutter;
};

void startScenario()
{
    RE3_UI &ui = RE3_UI::instance();
    ASSERT_TRUE(waitFor([&] { return ui.isVisible() && inputFocus() == ui.winId(); }, Deadline))
        << "the control panel never had the keys";
    VARS::CV_FullScreen = true;
    // Placed through the X server's own idea of where the window stands: the
    // program may not yet have heard where mutter put it.
    const QWidget *start = ui.control<Canvas>(u"UI_Start_Btn"_s);
    const QPoint at = start->mapTo(&ui, start->rect().center());
    ASSERT_TRUE(sendInput({u"mousemove"_s, u"--window"_s, QString::number(ui.winId()),
                              QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s},
        {QEvent::MouseButtonRelease}));
    ASSERT_TRUE(waitFor([] { return RE3_Edit::existing() && RE3_Edit::existing()->isVisible(); }, Deadline));
    RE3_Edit &editor = RE3_Edit::instance();
    // Mutter hands the editor the keys with no click.
    ASSERT_TRUE(waitFor([&] { return inputFocus() == editor.winId(); }, Deadline))
        << "the keys are on window " << inputFocus() << ", the editor's is " << editor.winId();
    ASSERT_TRUE(xdotool({u"type"_s, u"qzx"_s}));
    EXPECT_TRUE(waitFor([&] { return editor.Prompt_Edit()->text().contains(u"qzx"_s); }, Deadline))
        << "typed text never reached the script";
    VARS::CV_EditFieldDirty = false;
    // Held until it is taken: the editor reads the keys held when it handles the press.
    ASSERT_TRUE(xdotool({u"keydown"_s, u"ctrl+q"_s}));
    const bool left = waitFor([] { return RE3_Edit::existing() == nullptr; }, Deadline);
    ASSERT_TRUE(xdotool({u"keyup"_s, u"ctrl+q"_s}));
    ASSERT_TRUE(left) << "Control+Q never reached the editor";
    EXPECT_TRUE(waitFor([&] { return ui.isVisible() && inputFocus() == ui.winId(); }, Deadline))
        << "the control panel came back without the keys";
}

TEST_F(MutterStart, TheFullScreenEditorTakesTheKeysAtStart)
{
    bool ran = false;
    EXPECT_EQ(runProgram([&] {
        startScenario();
        ran = true;
        QApplication::quit();
    }),
        0);
    EXPECT_TRUE(ran);
}

} // namespace
