#pragma once
// Counts the events of one type (paints, key presses) that reach the objects
// it watches, each on its own.

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QTest>

#include <initializer_list>

class EventCounter : public QObject
{
public:
    EventCounter(QEvent::Type type, std::initializer_list<QObject *> watched)
        : m_type(type)
    {
        for (QObject *object : watched)
            object->installEventFilter(this);
    }

    int count(QObject *watched) const { return m_counts.value(watched); }
    int total() const
    {
        int sum = 0;
        for (const int n : m_counts)
            sum += n;
        return sum;
    }
    void reset() { m_counts.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type)
            ++m_counts[watched];
        return false;
    }

private:
    QEvent::Type m_type;
    QHash<QObject *, int> m_counts;
};

// Waits until the counter has seen nothing for a few passes of the event loop
// in a row (the paints of showing a window are over, say); false when that
// did not come before the deadline.
inline bool waitUntilQuiet(const EventCounter &counter, int ms = 30000)
{
    int quietPasses = 0;
    return QTest::qWaitFor(
        [&] {
            const int before = counter.total();
            QTest::qWait(20);
            quietPasses = counter.total() == before ? quietPasses + 1 : 0;
            return quietPasses >= 5;
        },
        ms);
}
