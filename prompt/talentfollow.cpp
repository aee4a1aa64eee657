#include "prompt/talentfollow.h"

#include "core/vars.h"
#include "platform/screens.h"
#include "platform/window.h"
#include "platform/windowplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace {

// How long after the last change the window is looked at: a window manager
// that takes a mode moves and sizes windows in several steps.
constexpr int SettleTime = 100;

class TalentFollower : public QObject
{
public:
    TalentFollower(Window &window, std::function<QRect()> belongs, std::function<void()> place)
        : QObject(&window)
        , m_window(window)
        , m_belongs(std::move(belongs))
        , m_place(std::move(place))
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(SettleTime);
        connect(&m_timer, &QTimer::timeout, this, &TalentFollower::check);
        for (QScreen *screen : QGuiApplication::screens())
            watch(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, &TalentFollower::watch);
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            m_timer.start();
        return false;
    }

private:
    void watch(QScreen *screen)
    {
        connect(screen, &QScreen::geometryChanged, this, [this, screen] {
            // The operator's display changing (the prompt mode) moves no
            // window of the talent's.
            const int index = int(Screens::list().indexOf(screen));
            if (Screens::displayOf(index) == Screens::displayOf(VARS::CV_Screen2)) {
                m_displayChanged = true;
                m_timer.start();
            }
        });
    }

    void check()
    {
        const bool displayChanged = std::exchange(m_displayChanged, false);
        if (!m_window.isVisible() || !VARS::CV_DualScreen)
            return;
        const QRect belongs = m_belongs();
        const int talent = Screens::displayOf(VARS::CV_Screen2);
        if (belongs.isEmpty() || talent < 0)
            return;
        const QRect stands = WindowPlace::standing(m_window);
        if (stands == belongs && m_window.geometry() == belongs)
            return;
        // Only a change of the display, or a window off it: a window manager
        // that places the window a little otherwise (below a panel) keeps it
        // where it put it.
        const bool off = Screens::displayOf(Screens::indexFor(stands)) != talent;
        if (displayChanged || off)
            m_place();
    }

    Window &m_window;
    std::function<QRect()> m_belongs;
    std::function<void()> m_place;
    QTimer m_timer;
    bool m_displayChanged = false;
};

} // namespace

void followTalentDisplay(Window &window, std::function<QRect()> belongs, std::function<void()> place)
{
    new TalentFollower(window, std::move(belongs), std::move(place));
}
