#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A timer control: with mode Single it fires once after the period and turns
// itself off, with Multiple every period until its mode is set to Off. Setting
// a running mode starts the countdown anew.
class Timer : public QObject
{
    Q_OBJECT

public:
    enum Mode
    {
        Off = 0,
        Single = 1,
        Multiple = 2,
    };

    explicit Timer(QObject *parent = nullptr);

    // Runs on the user-interface thread each time the timer fires.
    std::function<void()> onAction;

    int period() const { return m_period; }
    // Period in ms; a running timer starts its countdown with the new period.
    void setPeriod(int ms);
    int mode() const { return m_mode; }
    void setMode(int mode);
    // Starts the countdown of a running timer anew.
    void reset();
    // Milliseconds until the timer fires, -1 when it is off.
    int remainingTime() const;

private:
    void fire();

    QTimer m_timer;
    int m_period = 1000;
    int m_mode = Off;
};
