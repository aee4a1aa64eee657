#pragma once

#include <QEvent>
#include <QFont>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMimeData;

// The event a window sends to each of its controls, in creation order, when it
// opens (before its own Event_Open): controls turn it into their onOpen hook.
inline QEvent::Type controlOpenEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Common ground of the generic controls: a Qt widget with the Open hook. A
// control is found by its objectName, the control's name in the window design.
template<class QtBase> class ControlBase : public QtBase
{
public:
    using QtBase::QtBase;
    ~ControlBase() override
    {
        // The Qt base tears down items and text after this; that must not
        // reach handlers of a window that is going away.
        for (const QMetaObject::Connection &connection : std::as_const(m_forwards))
            QObject::disconnect(connection);
    }

    std::function<void()> onOpen;

protected:
    // Raises the hook whenever the widget emits the signal.
    template<class Signal> void forward(Signal signal, const std::function<void()> &hook)
    {
        m_forwards << QObject::connect(this, signal, this, [&hook] {
            if (hook)
                hook();
        });
    }

    bool event(QEvent *e) override
    {
        if (e->type() == controlOpenEventType()) {
            if (onOpen)
                onOpen();
            return true;
        }
        return QtBase::event(e);
    }

private:
    QList<QMetaObject::Connection> m_forwards;
};

// A control's rectangle in its window's coordinates, the way window designs
// give positions (a parent control's offset included).
QRect windowRect(const QWidget *control);

// Places a control by a rectangle in window coordinates, whatever its parent.
void setWindowRect(QWidget *control, const QRect &rect);

// The font a design names: "System" is the desktop's own face, and a size of
// 0 its default size; other sizes are pixel sizes (size 12 = 12 px tall).
QFont designFont(
    const QString &name, int size, bool bold = false, bool italic = false, bool underline = false);

// Wheel notches from a Qt angle delta, with the handlers' sign (positive =
// towards the user); a fine-grained turn of less than a notch still counts as one.
int wheelNotches(int angleDelta);

// The absolute paths of the local files a drag carries; other items are skipped.
QStringList droppedFilePaths(const QMimeData *mime);
