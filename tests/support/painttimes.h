#pragma once
// The times at which a widget is painted, to check how closely pictures follow
// each other: a loaded machine only spreads them further apart.

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <vector>

class PaintTimes : public QObject
{
public:
    explicit PaintTimes(QWidget *widget)
    {
        m_clock.start();
        widget->installEventFilter(this);
    }

    int count() const { return int(m_times.size()); }

    // The shortest time between two paints in a row, in ms (infinite with fewer than two).
    double shortestGapMs() const
    {
        double shortest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 1; i < m_times.size(); ++i)
            shortest = std::min(shortest, double(m_times[i] - m_times[i - 1]) / 1e6);
        return shortest;
    }

    // The least time the canvas keeps between two pictures that drawing asks
    // for: a refresh of the screen, less an eighth for a timer that fires a
    // little late, less a little for where in the paint each clock is read.
    static double leastGapMs(const QWidget *widget)
    {
        const qreal hertz = widget->screen() ? widget->screen()->refreshRate() : 0.0;
        const double refreshMs = 1000.0 / (hertz >= 1.0 ? hertz : 60.0);
        return refreshMs * 7 / 8 - 0.5;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_times.push_back(m_clock.nsecsElapsed());
        return false;
    }

private:
    QElapsedTimer m_clock;
    std::vector<qint64> m_times;
};
