/*
 * Builds the control panel, the main window. It has a fixed backdrop, a four-page PagePanel
 * switched by picture tabs drawn on canvases, Start and Exit picture buttons, a Scripts page with
 * a two-column list and its buttons, and a Help page. Each tab keeps a normal, an over and a down
 * picture. Hovering swaps only tabs that are not current, and a page change resets every tab
 * before marking the current one as down. Each change to the script list goes through FUNCTIONS,
 * then updates the buttons and stores the list. Closing the window quits the application.
 */
#include "panel/re3_ui.h"

#include "core/backgroundbutton.h"
#include "core/picturebutton.h"
#include "core/picturecatalogue.h"
#include "core/vars.h"
#include "editor/editorfunctions.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "panel/pagelabel.h"
#include "platform/application.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/cooperative.h"
#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/filereference.h"
#include "platform/listbox.h"
#include "platform/pagepanel.h"
#include "platform/screens.h"
#include "platform/statictext.h"
#include "prompt/promptfunctions.h"

#include <QHeaderView>
#include <QUrl>

using namespace Qt::StringLiterals;

RE3_UI::RE3_UI()
{
    Layout();
    CreateControls();
}

void RE3_UI::Layout()
{
    setBackdrop(UI_BG());
    setFrameKind(DocumentWindow);
    setCloseBox(true);
    setMinimizeBox(true);
    setResizable(false);
    setMenuBarVisible(true);
    setFixedSize(639, 433);
    // Centred on the main screen, where the frontmost window is at start-up.
    const QRect screen = Screens::bounds(0);
    // Integer centring: on a 1920 by 1080 screen at the origin this gives (1920-639)/2 = 640 and
    // (1080-433)/2 = 323.
    move(screen.left() + (screen.width() - 639) / 2, screen.top() + (screen.height() - 433) / 2);
}

void RE3_UI::CreateControls()
{
    m_tabs = new PagePanel(this, 4);
    m_tabs->setObjectName(u"UI_Tabs"_s);
    setWindowRect(m_tabs, QRect(41, 90, 557, 316));
    m_tabs->setValue(0);
    // setValue(0) runs before onChange is assigned, so no change handler marks the first tab.
    // Opening does that instead, once CreateTab has filled m_tab[0].
    m_tabs->onOpen = [this] {
        m_tab[0].canvas->setBackdrop(m_tab[0].down);
    };
    m_tabs->onChange = [this] {
        UI_Tabs_Change();
    };
    CreateScriptsPage(m_tabs->page(0));
    CreateStylesPage(m_tabs->page(1));
    CreateSettingsPage(m_tabs->page(2));
    CreateHelpPage(m_tabs->page(3));

    // The tabs are 104 wide and 104 apart, so Scripts, Styles and Settings abut. Help at 421
    // overlaps the Settings span of 320 to 424 by 3 pixels.
    CreateTab(0, u"UI_MainTab_Scripts"_s, 112, ScriptTab(), ScriptTabOver(), ScriptTabDown());
    CreateTab(1, u"UI_MainTab_Styles"_s, 216, StylesTab(), StylesTabOver(), StylesTabDown());
    CreateTab(2, u"UI_MainTab_Settings"_s, 320, SettingsTab(), SettingsTabOver(), SettingsTabDown());

    auto *start = new Canvas(this);
    start->setObjectName(u"UI_Start_Btn"_s);
    start->setGeometry(11, 22, 88, 63);
    makePictureButton(start, StartBtn(), StartBtnDown(), [this] { UI_Start_Btn_Action(); });

    auto *exit = new Canvas(this);
    exit->setObjectName(u"UI_Exit_Btn"_s);
    exit->setGeometry(538, 22, 88, 63);
    makePictureButton(exit, ExitBtn(), ExitBtnDown(), [this] { UI_Exit_Btn_Action(); });

    // Created last of the tabs, so it lies over the Settings tab where they overlap.
    CreateTab(3, u"UI_MainTab_Help"_s, 421, HelpTab(), HelpTabOver(), HelpTabDown());
}

void RE3_UI::CreateTab(
    int page, const QString &name, int left, PicturePtr normal, PicturePtr over, PicturePtr down)
{
    Tab &tab = m_tab[page];
    tab = {new Canvas(this), normal, over, down};
    Canvas *canvas = tab.canvas;
    canvas->setObjectName(name);
    canvas->setGeometry(left, 35, 104, 36);
    canvas->setBackdrop(normal);
    canvas->onOpen = [canvas] {
        setMouseCursor(canvas, MouseCursor::FingerPointer);
    };
    // The current tab keeps its down picture while the mouse passes over it or leaves it.
    canvas->onMouseEnter = [this, page] {
        if (m_tabs->value() != page)
            m_tab[page].canvas->setBackdrop(m_tab[page].over);
    };
    canvas->onMouseExit = [this, page] {
        if (m_tabs->value() != page)
            m_tab[page].canvas->setBackdrop(m_tab[page].normal);
    };
    canvas->onMouseDown = [](int, int) {
        return true;
    };
    canvas->onMouseUp = [this, page, canvas](int x, int y) {
        // A press that is dragged off the tab and released outside switches nothing.
        if (releasedInside(canvas, x, y))
            m_tabs->setValue(page);
    };
}

void RE3_UI::UI_Tabs_Change()
{
    // Resetting every tab first clears both the previously pressed tab and any tab still showing
    // its over picture.
    for (Tab &tab : m_tab)
        tab.canvas->setBackdrop(tab.normal);
    const int page = m_tabs->value();
    // Only a value from 0 to 3 indexes m_tab; any other value, such as -1, leaves every tab at its
    // normal picture.
    if (page >= 0 && page < 4)
        m_tab[page].canvas->setBackdrop(m_tab[page].down);
    if (page == 1) {
        // The font list is looked up by name. If no widget has that name, no focus moves.
        if (QWidget *fontList = findChild<QWidget *>(u"UI_Font_FontList"_s))
            fontList->setFocus();
    }
}

void RE3_UI::CreateScriptsPage(QWidget *page)
{
    auto *list = new ListBox(page);
    list->setObjectName(u"UI_Scripts_List"_s);
    setWindowRect(list, QRect(61, 141, 517, 265));
    list->setColumnCount(2);
    list->setHasHeading(true);
    list->setHeading(0, u"Script"_s);
    list->setHeading(1, u"Location"_s);
    // Script is fixed at 170 wide and Location stretches over the rest of the 517. Neither can be
    // moved or resized by the user.
    list->setColumnWidth(0, 170);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionResizeMode(QHeaderView::Fixed);
    list->setMultipleSelection(true);
    list->setReorderable(true);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFont(designFont(u"System"_s, 0));
    list->onOpen = [list] {
        list->setAcceptFileDrops(true);
    };
    list->onChange = [this] {
        UI_Scripts_List_Change();
    };
    list->onDropObject = [this](const QStringList &absolutePaths) {
        UI_Scripts_List_DropObject(absolutePaths);
    };

    BevelButton *add = backgroundButton(page, u"UI_Scripts_Add_Btn"_s, QRect(61, 113, 150, 20),
        u"Add Script"_s, u"Add a script to the list"_s);
    add->onAction = [this] {
        UI_Scripts_Add_Btn_Action();
    };
    BevelButton *remove = backgroundButton(page, u"UI_Scripts_Remove_Btn"_s, QRect(244, 113, 150, 20),
        u"Remove Script"_s, u"Click here to remove the selected script(s) from this prompt-list"_s);
    // Remove and Clear start disabled; each list change calls UpdateUIScriptBtns.
    remove->setEnabled(false);
    remove->onAction = [this] {
        UI_Scripts_Remove_Btn_Action();
    };
    BevelButton *clear = backgroundButton(page, u"UI_Scripts_Clear_Btn"_s, QRect(428, 113, 150, 20),
        u"Clear List"_s, u"Click here to remove all scripts from this prompt-list"_s);
    clear->setEnabled(false);
    clear->onAction = [this] {
        UI_Scripts_Clear_Btn_Action();
    };
}

void RE3_UI::CreateHelpPage(QWidget *page)
{
    BevelButton *updates = backgroundButton(page, u"UI_Help_UpdatesButton"_s, QRect(427, 365, 150, 20),
        u"Check for Updates"_s, u"Click here to visit our site and check for updates"_s);
    updates->onAction = [this] {
        UI_Help_UpdatesButton_Action();
    };
    pageLabel(page, u"UI_Help_Version_Label"_s, QRect(62, 111, 515, 20), u"Version"_s);
    StaticText *about = pageLabel(page, u"UI_About_CV"_s, QRect(62, 177, 515, 176),
        u"Corvel is a product of the Corvel project. Corvel and its logo are trademarks of "
        "the Corvel project. All rights reserved.\n\n"
        "Technical support: support@corvel-project.org\n\n"
        "Web: https://www.corvel-project.org/"_s,
        false);
    about->setMultiline(true);
    about->setVisible(false);
    StaticText *aboutNK = pageLabel(page, u"UI_About_NK"_s, QRect(63, 177, 514, 176),
        u"Corvel Studio is a product of the Corvel project.\n\n"
        "Web: https://www.corvel-project.org/studio/"_s,
        false);
    aboutNK->setMultiline(true);
    aboutNK->setVisible(false);
    BevelButton *help = backgroundButton(page, u"UI_Help_HelpButton"_s, QRect(477, 97, 100, 20), u"HELP"_s,
        u"Click here to view the help/manual"_s);
    help->onAction = [this] {
        UI_Help_HelpButton_Action();
    };
}

void RE3_UI::UI_Help_HelpButton_Action()
{
    // Not looked for first: a missing manual, like a failed launch, opens nothing and says nothing.
    if (const FileReferencePtr manual
        = FileReference::fromPath(Application::applicationFolder() + u"/Help/index.html"_s))
        manual->launch();
}

void RE3_UI::UI_Help_UpdatesButton_Action()
{
    Dialogs::instance().openWithDefaultApplication(QUrl(u"https://www.corvel-project.org/downloads/"_s));
}

void RE3_UI::centreOver(Window &window) const
{
    // Integer halves: for a panel at left 100 that is 639 wide and a window 371 wide, the result
    // is 100 + (319 - 185) = 234. The top is worked out the same way from the two heights.
    window.setLeft(left() + (width() / 2 - window.width() / 2));
    window.setTop(top() + (height() / 2 - window.height() / 2));
}

ListBox *RE3_UI::UI_Scripts_List() const
{
    return control<ListBox>(u"UI_Scripts_List"_s);
}

void RE3_UI::Event_Open()
{
    setAcceptFileDrops(true);
    setWindowTitle(u"Corvel"_s);
    // The editor's position is 50 right of and 30 below the top-left of screen CV_Screen1. For a
    // screen at (1920, 0) that is (1970, 30).
    const QRect screen = Screens::bounds(VARS::CV_Screen1);
    VARS::CV_EditWinX = screen.left() + 50;
    VARS::CV_EditWinY = screen.top() + 30;
}

void RE3_UI::Event_Close()
{
    // Closing the control panel ends the program, as Exit does.
    Application::Quit(0);
}

void RE3_UI::Event_DropObject(const QStringList &absolutePaths)
{
    UI_Scripts_List_DropObject(absolutePaths);
}

void RE3_UI::UI_Scripts_List_Change()
{
    FUNCTIONS::UpdateUIScriptBtns();
    FUNCTIONS::StoreScriptsList();
}

void RE3_UI::UI_Scripts_List_DropObject(const QStringList &absolutePaths)
{
    // Items that carry no file never get here: the drop hands over file paths only.
    for (const QString &path : absolutePaths) {
        // Each path is added in turn, giving other work a turn between files.
        FUNCTIONS::AddScript(path, true);
        yieldToOthers();
    }
}

void RE3_UI::UI_Scripts_Add_Btn_Action()
{
    FUNCTIONS::AddScript(QString(), true);
}

void RE3_UI::UI_Scripts_Remove_Btn_Action()
{
    ListBox *list = UI_Scripts_List();
    // Rows before i are never selected, so a selected row always lies at i or beyond.
    int i = 0;
    // With rows 0 to 3 and rows 1 and 2 selected: row 0 is passed, row 1 is removed, the old row 2
    // moves to index 1 and is removed, and the loop stops because nothing is selected.
    while (list->selectedCount() > 0 && i < list->rowCount()) {
        if (list->selected(i))
            list->removeRow(i);
        else
            ++i;
        yieldToOthers();
    }
    FUNCTIONS::UpdateUIScriptBtns();
    FUNCTIONS::StoreScriptsList();
}

void RE3_UI::UI_Scripts_Clear_Btn_Action()
{
    // Clearing goes through the same button update and store as a removal, so the stored list
    // becomes empty too.
    UI_Scripts_List()->deleteAllRows();
    FUNCTIONS::UpdateUIScriptBtns();
    FUNCTIONS::StoreScriptsList();
}

void RE3_UI::UI_Start_Btn_Action()
{
    // Screens are assigned again from where the control panel is now.
    if (VARS::CV_DualScreen)
        FUNCTIONS::DetermineScreenPriority();
    // The editor shown is always built afresh from its design.
    RE3_Edit::instance().close();
    FUNCTIONS::LoadScript();
    FUNCTIONS::ShowEdit();
}

void RE3_UI::UI_Exit_Btn_Action()
{
    Application::Quit(0);
}
