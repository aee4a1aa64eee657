#pragma once

#include <QtGlobal>

#include <functional>

// The tick counter: sixtieths of a second since start-up, as a 32-bit integer.
int Ticks();

// The clock behind Ticks(), replaceable so that tests can set the time.
namespace TickClock {
// source returns the tick count; an empty function restores the real clock.
void setSource(std::function<qint64()> source);
} // namespace TickClock
