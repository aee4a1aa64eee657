#include "prompt/talentfollow.h"

#include "core/vars.h"
#include "platform/screens.h"
#include "platform/window.h"
#include "platform/windowplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace VARS;

namespace {

// The screens the indices stood for when last seen, and the indices then:
// indices set anew since (a new assignment) are taken as they are.
QPointer<QScreen> s_operator;
QPointer<QScreen> s_talent;
// Whether the assignment chose a talent's display at all (with one display
// it did not), so that a null s_talent means it is gone.
bool s_hadTalent = false;
qint32 s_screen1 = -1;
qint32 s_screen2 = -1;
// The screens that stood when the talent's display went: none of them takes
// its place, only one that comes after.
QList<QPointer<QScreen>> s_standingWhenLost;

void remember()
{
    s_operator = Screens::screen(CV_Screen1);
    s_talent = CV_Screen2 != CV_Screen1 ? Screens::screen(CV_Screen2) : nullptr;
    s_hadTalent = s_talent;
    s_screen1 = CV_Screen1;
    s_screen2 = CV_Screen2;
    s_standingWhenLost.clear();
}

void watchForTheTalentsLoss()
{
    static QPointer<QGuiApplication> watched;
    if (!qGuiApp || watched == qGuiApp)
        return;
    watched = qGuiApp;
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qGuiApp, [](QScreen *removed) {
        if (!removed || removed != s_talent)
            return;
        s_standingWhenLost.clear();
        for (QScreen *screen : QGuiApplication::screens())
            if (screen != removed)
                s_standingWhenLost.append(screen);
    });
}

// How long after the last change the window is looked at: a window manager
// that takes a mode moves and sizes windows in several steps.
constexpr int SettleTime = 100;
// Placements in a row before they are spaced out; the first spaced one
// comes this long after, each next one twice as long, up to the last.
constexpr int PlacementsInARow = 3;
constexpr int FirstSpacing = 1000;
constexpr int LongestSpacing = 32000;
// How long the window must stand where it belongs before placements in a
// row are allowed again.
constexpr int StandingToRefill = 2000;

class TalentFollower : public QObject
{
public:
    TalentFollower(Window &window, std::function<QRect()> belongs, std::function<void()> place,
        std::function<bool()> wanted)
        : QObject(&window)
        , m_window(window)
        , m_belongs(std::move(belongs))
        , m_place(std::move(place))
        , m_wanted(std::move(wanted))
    {
        watchForTheTalentsLoss();
        m_timer.setSingleShot(true);
        m_timer.setInterval(SettleTime);
        connect(&m_timer, &QTimer::timeout, this, &TalentFollower::check);
        m_spacing.setSingleShot(true);
        connect(&m_spacing, &QTimer::timeout, this, [this] {
            m_spacedPlacementDue = true;
            check();
        });
        m_refill.setSingleShot(true);
        m_refill.setInterval(StandingToRefill);
        connect(&m_refill, &QTimer::timeout, this, [this] {
            m_placements = PlacementsInARow;
            m_nextSpacing = FirstSpacing;
        });
        for (QScreen *screen : QGuiApplication::screens())
            watch(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
            watch(screen);
            displaysChanged();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &TalentFollower::displaysChanged);
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            m_refill.stop();
            m_timer.start();
        }
        return false;
    }

private:
    void watch(QScreen *screen)
    {
        connect(screen, &QScreen::geometryChanged, this, [this, screen] {
            // The operator's display changing (the prompt mode) moves no
            // window of the talent's; a screen mirroring it may have moved
            // beside it, and is then a display of its own.
            const int index = int(Screens::list().indexOf(screen));
            if (Screens::displayOf(index) != Screens::displayOf(CV_Screen1))
                displaysChanged();
        });
    }

    void displaysChanged()
    {
        m_displayChanged = true;
        m_timer.start();
    }

    void check()
    {
        const bool displayChanged = std::exchange(m_displayChanged, false);
        if (!CV_DualScreen || !m_wanted())
            return;
        if (!talentDisplayPresent()) {
            // Not on the operator's display, where the window system has
            // put it: it waits for a display of its own.
            if (m_window.isVisible())
                m_window.setVisible(false);
            return;
        }
        if (!m_window.isVisible()) {
            placeWithinLimits();
            return;
        }
        const QRect belongs = m_belongs();
        if (belongs.isEmpty())
            return;
        const QRect stands = WindowPlace::standing(m_window);
        if (stands == belongs && m_window.geometry() == belongs) {
            m_refill.start();
            return;
        }
        // Only a change of the display, or a window off it: a window manager
        // that places the window a little otherwise (below a panel) keeps it
        // where it put it.
        const bool off = Screens::displayOf(Screens::indexFor(stands)) != CV_Screen2;
        if (!displayChanged && !off)
            return;
        // Qt may not have heard where the window was moved (by another client
        // while its own move was under way): it would take the window for in
        // place, and move nothing.
        if (m_window.geometry() == belongs && stands != belongs)
            m_window.QWidget::setGeometry(stands);
        placeWithinLimits();
    }

    void placeWithinLimits()
    {
        if (m_placements > 0) {
            --m_placements;
        } else if (std::exchange(m_spacedPlacementDue, false)) {
            m_nextSpacing = std::min(m_nextSpacing * 2, LongestSpacing);
        } else {
            // A window manager that will not keep the window where it is put
            // would otherwise have the program place it again and again.
            if (!m_spacing.isActive())
                m_spacing.start(m_nextSpacing);
            return;
        }
        m_place();
    }

    Window &m_window;
    std::function<QRect()> m_belongs;
    std::function<void()> m_place;
    std::function<bool()> m_wanted;
    QTimer m_timer;
    QTimer m_spacing;
    QTimer m_refill;
    bool m_displayChanged = false;
    int m_placements = PlacementsInARow;
    int m_nextSpacing = FirstSpacing;
    bool m_spacedPlacementDue = false;
};

} // namespace

bool talentDisplayPresent()
{
    // An assignment made since the indices were last seen starts afresh.
    if (CV_Screen1 != s_screen1 || CV_Screen2 != s_screen2)
        remember();
    if (const int index = int(Screens::list().indexOf(s_operator)); s_operator && index >= 0)
        CV_Screen1 = index;
    const int operatorDisplay = Screens::displayOf(CV_Screen1);
    int talent = s_talent ? int(Screens::list().indexOf(s_talent)) : -1;
    if (talent < 0 && s_hadTalent) {
        // Gone: the last display of its own beside the operator's that came
        // since takes its place, as the assignment takes the last.
        const QList<QScreen *> screens = Screens::list();
        for (int i = 0; i < screens.size(); ++i) {
            if (Screens::displayOf(i) == i && i != operatorDisplay
                && !s_standingWhenLost.contains(screens.at(i)))
                talent = i;
        }
        if (talent >= 0) {
            s_talent = screens.at(talent);
            s_standingWhenLost.clear();
        }
    }
    const int talentDisplay = Screens::displayOf(talent);
    const bool present = talentDisplay >= 0 && talentDisplay != operatorDisplay;
    if (present)
        CV_Screen2 = talentDisplay;
    s_screen1 = CV_Screen1;
    s_screen2 = CV_Screen2;
    return present;
}

void followTalentDisplay(
    Window &window, std::function<QRect()> belongs, std::function<void()> place, std::function<bool()> wanted)
{
    new TalentFollower(window, std::move(belongs), std::move(place), std::move(wanted));
}
