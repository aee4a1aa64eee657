#pragma once

#include <QString>

#include <functional>

// The whole run, from process entry to process end: shared state, file types,
// the application object and the hidden default window come into being in a
// fixed order before the event loop starts, and everything that holds an
// object is released in a fixed order after it has ended.
namespace Startup {

// Told each step of the run as it happens; tests use it to check the order.
inline std::function<void(const QString &step)> trace;

void note(const QString &step);

// Runs the program and returns its exit code. Only argv[0] is used: the
// program takes no command-line arguments.
int run(int argc, char **argv);

} // namespace Startup
