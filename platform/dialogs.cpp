/*
 * Keeps the installed Dialogs implementation in a function-local static and creates Qt's dialogs
 * on first use when none is set.
 */
#include "platform/dialogs.h"

#include "platform/qtdialogs.h"

namespace {
std::unique_ptr<Dialogs> &installed()
{
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}
} // namespace

Dialogs &Dialogs::instance()
{
    auto &dialogs = installed();
    if (!dialogs)
        dialogs = std::make_unique<QtDialogs>();
    return *dialogs;
}

std::unique_ptr<Dialogs> Dialogs::set(std::unique_ptr<Dialogs> dialogs)
{
    return std::exchange(installed(), std::move(dialogs));
}
