#pragma once

#include "platform/window.h"

#include <QPointer>

// The single instance of a window class: built and opened on first use,
// forgotten once it closes (a closed window destroys itself), so the next use
// builds a fresh one from its design.
template<class W> class WindowAccessor
{
public:
    // The instance, built (hidden unless its design shows it) when none exists.
    static W &instance()
    {
        QPointer<W> &window = slot();
        if (!window || window->isClosed()) {
            window = new W;
            // Stored before opening, so the window's own Open can reach itself.
            window->open();
        }
        return *window;
    }

    // The instance, built but not opened when none exists: its controls' Open
    // and its own then run when it is first shown (or opened). For a window
    // whose controls must take values that are not known yet when it is built.
    static W &unopenedInstance()
    {
        QPointer<W> &window = slot();
        if (!window || window->isClosed())
            window = new W;
        return *window;
    }

    // The instance when one exists; nil otherwise. Builds nothing.
    static W *existing()
    {
        QPointer<W> &window = slot();
        return window && !window->isClosed() ? window.data() : nullptr;
    }

    static bool exists() { return existing() != nullptr; }

private:
    static QPointer<W> &slot()
    {
        static QPointer<W> window;
        return window;
    }
};
