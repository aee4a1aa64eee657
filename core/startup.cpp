#include "core/startup.h"

#include "core/controls.h"
#include "core/filetypes.h"
#include "core/picturecatalogue.h"
#include "core/re3_app.h"
#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "panel/re3_ui.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace Startup {

void note(const QString &step)
{
    if (trace)
        trace(step);
}

int run(int argc, char **argv)
{
    // The globals take their initial values before any window exists; the
    // picture caches start empty.
    VARS::initialise();
    CONTROLS::initialise();
    note(u"initialised"_s);

    // The display kit binds its operations on first use; nothing to do here.
    FileTypes::initialise();
    note(u"file types"_s);

    int code = 0;
    {
        // Process entry takes no arguments: Qt sees the program's name only.
        int qtArgc = argc > 0 ? 1 : 0;
        RE3_App app(qtArgc, argv);
        note(u"application"_s);

        // The default window: built from its design, hidden. Its controls take
        // their values from the settings, which the Open event reads: they
        // open when the window is first shown.
        WindowAccessor<RE3_UI>::unopenedInstance();
        note(u"default window"_s);

        note(u"event loop"_s);
        code = app.exec();
        note(u"event loop ended"_s);

        // Exit, in this order: the picture caches, the framework's own lists
        // (its windows), the object-holding globals, the file type, the store.
        PictureCatalogue::release();
        note(u"pictures released"_s);
        // A window may own other windows (a child window, a tooltip, a list's
        // popup); deleting its owner deletes them, so each is guarded.
        const QWidgetList windows = QApplication::topLevelWidgets();
        const QList<QPointer<QWidget>> guarded(windows.cbegin(), windows.cend());
        for (const QPointer<QWidget> &window : guarded)
            delete window.data();
        note(u"windows released"_s);
        VARS::release();
        note(u"globals released"_s);
        FileTypes::release();
        note(u"file types released"_s);
        XMLPreferences::release();
        note(u"settings released"_s);
    }
    return code;
}

} // namespace Startup
