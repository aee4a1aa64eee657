#include "modalguard.h"

#include "platform/window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QtWidgets/private/qdialog_p.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace ModalGuard {

namespace {

// The expectations alive, innermost last.
std::vector<Expectation *> &expectations()
{
    static std::vector<Expectation *> alive;
    return alive;
}

bool isAlive(const Expectation *expectation)
{
    const std::vector<Expectation *> &all = expectations();
    return std::find(all.begin(), all.end(), expectation) != all.end();
}

// True while the window runs a loop of its own that only an answer ends.
bool runsModalLoop(const QWidget *widget)
{
    if (!widget || !widget->isWindow() || !widget->isVisible() || !widget->isModal())
        return false;
    if (const auto *dialog = qobject_cast<const QDialog *>(widget))
        return static_cast<const QDialogPrivate *>(QWidgetPrivate::get(dialog))->eventLoop != nullptr;
    if (const auto *window = qobject_cast<const Window *>(widget))
        return window->runsModal();
    return false;
}

// Ends the window's run as its Cancel would, or by hiding it.
void dismiss(QWidget &window)
{
    if (auto *dialog = qobject_cast<QDialog *>(&window))
        dialog->reject();
    if (window.isVisible())
        window.hide();
}

class Guard : public QObject
{
public:
    explicit Guard(QApplication *app)
        : QObject(app)
    {
        // While any modal window is up, a look now and then also finds one
        // that starts its loop without showing anew.
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &Guard::look);
        app->installEventFilter(this);
        s_current = this;
    }

    // The guard of the application that exists.
    static Guard *current() { return s_current; }

    int looks() const { return m_looks; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && widget->isModal()) {
                // Looked at first thing in the window's loop, ahead of any
                // answer queued before: one that comes quickly without being
                // declared fails as surely as one that never comes.
                QCoreApplication::postEvent(this, new QEvent(lookEventType()), Qt::HighEventPriority);
                if (!m_timer.isActive())
                    m_timer.start();
            }
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() != lookEventType())
            return QObject::event(event);
        look();
        return true;
    }

private:
    static QEvent::Type lookEventType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    void look()
    {
        ++m_looks;
        // A window is dealt with once per run of its loop.
        m_dealtWith.removeIf([](const QPointer<QWidget> &window) { return !runsModalLoop(window); });
        QList<QPointer<QWidget>> windows;
        bool modalUp = false;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            modalUp = modalUp || (window->isVisible() && window->isModal());
            windows << window;
        }
        for (const QPointer<QWidget> &window : windows) {
            if (!runsModalLoop(window) || m_dealtWith.contains(window))
                continue;
            m_dealtWith << window;
            dealWith(*window);
        }
        if (!modalUp)
            m_timer.stop();
    }

    void dealWith(QWidget &modal)
    {
        const QPointer<QWidget> window(&modal);
        // An answer may run loops of its own, in which expectations come and go.
        const std::vector<Expectation *> candidates(expectations().rbegin(), expectations().rend());
        bool taken = false;
        for (Expectation *expectation : candidates) {
            if (!window)
                return;
            if (isAlive(expectation) && expectation->answer(*window)) {
                taken = true;
                break;
            }
        }
        if (!runsModalLoop(window))
            return;
        ADD_FAILURE() << (taken ? "A modal window was left up by the answer it was handed to: "
                                : "A modal window came up that the test did not expect "
                                  "(declare it with ModalGuard::Expected): ")
                      << describe(*window).toStdString();
        dismiss(*window);
    }

    static inline QPointer<Guard> s_current;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_dealtWith;
    int m_looks = 0;
};

void startGuard()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        new Guard(app);
}

} // namespace

void watchEveryApplication()
{
    // Called as each application object is made, and at once for one that exists.
    qAddPreRoutine(startGuard);
}

QString describe(const QWidget &window)
{
    QString text = QString::fromLatin1(window.metaObject()->className()) + u" titled \u201C"_s
        + window.windowTitle() + u'\u201D';
    // What a person reads in it: its labels, fields and buttons, in order.
    QStringList said;
    for (const QWidget *child : window.findChildren<QWidget *>()) {
        if (!child->isVisibleTo(&window))
            continue;
        const QString shown = child->property("text").toString();
        if (!shown.isEmpty())
            said << u'\u201C' + shown + u'\u201D';
    }
    if (!said.isEmpty())
        text += u": "_s + said.join(u", "_s);
    return text;
}

int looks()
{
    const Guard *guard = Guard::current();
    return guard ? guard->looks() : 0;
}

Expectation::Expectation()
{
    expectations().push_back(this);
}

Expectation::~Expectation()
{
    std::vector<Expectation *> &all = expectations();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

} // namespace ModalGuard
