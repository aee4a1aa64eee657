// Every window that opens over another, on the real windows and through Qt's
// own dialogs: it belongs to the window it opens over (its native window is
// that window's transient), and what title its native window shows. Windows
// a design leaves untitled, and Qt's untitled message boxes, show the
// program's name; every other window keeps the title its design gives it.
#include "../library/scriptlistfixture.h"
#include "../support/modalguard.h"

#include "bindings/bindingsfunctions.h"
#include "bindings/re3_controls.h"
#include "bindings/re3_keyaccept.h"
#include "library/re3_markupcolors.h"
#include "library/re3_searchreplace.h"
#include "panel/re3_screen_settings.h"
#include "panel/re3_splashscreen.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/pagepanel.h"
#include "platform/qtdialogs.h"
#include "platform/styledtextfield.h"
#include "platform/textfield.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

using namespace Qt::StringLiterals;

namespace {

// A window as it appeared: its class, the class of the window its native
// window is the transient of ("" for none) and the title it shows.
struct Appeared
{
    QString window;
    QString owner;
    QString title;

    bool operator==(const Appeared &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Appeared &a)
{
    return out << '{' << a.window.toStdString() << " over " << a.owner.toStdString() << ", \""
               << a.title.toStdString() << "\"}";
}

QString classOf(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

Appeared appeared(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return {classOf(window), u"(no native window)"_s, QString()};
    QString owner;
    if (const QWindow *parent = handle->transientParent()) {
        owner = u"(not ours)"_s;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowHandle() == parent)
                owner = classOf(top);
    }
    return {classOf(window), owner, handle->title()};
}

// Until the application takes `window` as its active window (Qt's own wait
// also ends on what the platform says, before the application has heard).
bool activeInTheApplication(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// Records every modal window that comes up while it lives and answers Qt's
// dialogs as their loop starts: a message box with the next caption of
// `captions` (or its escape button), any other dialog with Cancel. Windows of
// ours are recorded when the test asks, as their opening returns at once.
class ModalWatch
{
public:
    explicit ModalWatch(QStringList captions = {})
        : m_captions(std::move(captions))
        , m_dialogs([this](QDialog &dialog) { answer(dialog); })
    { }

    // The modal window now up, recorded once for each time it comes up; nil
    // when there is none.
    QWidget *recordCurrent()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible())
            record(modal);
        return modal;
    }

    QList<Appeared> seen;

private:
    void record(QWidget *window)
    {
        m_up.removeIf([](const QPointer<QWidget> &up) { return !up || !up->isVisible(); });
        if (!m_up.contains(window)) {
            m_up << window;
            seen << appeared(window);
        }
    }

    void answer(QDialog &dialog)
    {
        record(&dialog);
        if (qobject_cast<Window *>(&dialog))
            return;
        if (auto *box = qobject_cast<QMessageBox *>(&dialog); box && !m_captions.isEmpty()) {
            const QString caption = m_captions.takeFirst();
            for (QAbstractButton *button : box->buttons())
                if (button->text() == caption)
                    return button->click();
            ADD_FAILURE() << "no button " << caption.toStdString();
        }
        dialog.reject();
    }

    QStringList m_captions;
    QList<QPointer<QWidget>> m_up;
    const ModalGuard::Expected<QDialog> m_dialogs;
};

class DialogOwners : public ScriptListTest
{
protected:
    void SetUp() override
    {
        ScriptListTest::SetUp();
        m_fake = Dialogs::set(std::make_unique<QtDialogs>());
        FUNCTIONS::LoadControlKeys();
        FUNCTIONS::LoadMouseControls();
    }

    void TearDown() override
    {
        closeEditor();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog *>(top) && top->isVisible())
                static_cast<QDialog *>(top)->reject();
        if (RE3_KeyAccept *capture = RE3_KeyAccept::existing())
            capture->setVisible(false);
        if (RE3_Controls *bindings = RE3_Controls::existing())
            bindings->setVisible(false);
        if (RE3_SearchReplace *search = RE3_SearchReplace::existing())
            search->close();
        if (RE3_MarkupColors *colors = RE3_MarkupColors::existing())
            colors->close();
        if (RE3_Screen_Settings *settings = RE3_Screen_Settings::existing())
            settings->close();
        if (RE3_UI *ui = RE3_UI::existing())
            ui->setVisible(false);
        Dialogs::set(std::move(m_fake));
        ScriptListTest::TearDown();
    }

    // Shows a window in front with the keys, as the operator has it.
    static void activate(QWidget &window)
    {
        // The offscreen platform leaves the focus on a window hidden while it
        // had it, and then never activates that window again; a real window
        // system takes the focus away when the window goes.
        if (QWindow *focus = QGuiApplication::focusWindow(); focus && !focus->isVisible())
            QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
                nullptr);
        showInFront(window);
        ASSERT_TRUE(activeInTheApplication(&window)) << classOf(&window).toStdString();
    }

    static RE3_Edit &activeEditor()
    {
        RE3_Edit &editor = RE3_Edit::instance();
        activate(editor);
        return editor;
    }

    static void clickButton(QWidget *window, const QString &name)
    {
        auto *button = window->findChild<BevelButton *>(name);
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }

    static void controlKey(Qt::Key key)
    {
        QTest::keyClick(RE3_Edit::instance().Prompt_Edit(), key, Qt::ControlModifier);
        QApplication::processEvents();
    }

    // The control panel at one of its pages (0 scripts, 1 styles, 2 settings), in front.
    static RE3_UI &panelAt(int page)
    {
        static const QString tabs[]
            = {u"UI_MainTab_Scripts"_s, u"UI_MainTab_Styles"_s, u"UI_MainTab_Settings"_s};
        RE3_UI &ui = RE3_UI::instance();
        activate(ui);
        QTest::mouseClick(ui.control<Canvas>(tabs[page]), Qt::LeftButton, {}, QPoint(50, 18));
        QApplication::processEvents();
        EXPECT_EQ(ui.control<PagePanel>(u"UI_Tabs"_s)->value(), page);
        return ui;
    }

    static RE3_SearchReplace &searchWindowWith(
        ModalWatch &watch, const QString &term, const QString &replacement)
    {
        activeEditor().Prompt_Edit()->setText(u"one two one"_s);
        controlKey(Qt::Key_F);
        RE3_SearchReplace &search = RE3_SearchReplace::instance();
        EXPECT_TRUE(activeInTheApplication(&search));
        watch.recordCurrent();
        search.CV_Edit_SearchField()->setText(term);
        search.CV_Edit_ReplaceField()->setText(replacement);
        return search;
    }

    std::unique_ptr<Dialogs> m_fake;
};

const QString Corvel = u"Corvel"_s;

// Each way a window opens over another: the operator's action, with the
// window it opens over in front, and every window that came up, in order.
TEST_F(DialogOwners, EachWindowBelongsToTheWindowItOpensOver)
{
    struct Path
    {
        const char *name;
        std::function<void(ModalWatch &)> open;
        QStringList captions; // answers to Qt's message boxes, in order
        QList<Appeared> expected;
    };
    const QList<Path> paths = {
        {"search window",
            [](ModalWatch &) {
                activeEditor();
                controlKey(Qt::Key_F);
            },
            {}, {{u"RE3_SearchReplace"_s, u"RE3_Edit"_s, u"Search/Replace"_s}}},
        {"markup-colours window", [](ModalWatch &) { clickButton(&activeEditor(), u"Edit_SetColors_Btn"_s); },
            {}, {{u"RE3_MarkupColors"_s, u"RE3_Edit"_s, u"Markup Colors"_s}}},
        {"colour picker over the markup colours",
            [](ModalWatch &watch) {
                clickButton(&activeEditor(), u"Edit_SetColors_Btn"_s);
                RE3_MarkupColors &colors = RE3_MarkupColors::instance();
                ASSERT_TRUE(activeInTheApplication(&colors));
                watch.recordCurrent();
                clickButton(&colors, u"Markup_Color_Btn1"_s);
            },
            {},
            {{u"RE3_MarkupColors"_s, u"RE3_Edit"_s, u"Markup Colors"_s},
                {u"QColorDialog"_s, u"RE3_MarkupColors"_s, u"Define Color #1"_s}}},
        {"unsaved-changes question",
            [](ModalWatch &) {
                activeEditor();
                VARS::CV_EditFieldDirty = true;
                controlKey(Qt::Key_Q);
            },
            {u"Cancel"_s}, {{u"QMessageBox"_s, u"RE3_Edit"_s, Corvel}}},
        {"Replace All's question and result",
            [](ModalWatch &watch) {
                RE3_SearchReplace &search = searchWindowWith(watch, u"one"_s, u"three"_s);
                clickButton(&search, u"CV_Edit_ReplaceAllButton"_s);
            },
            {u"Replace All"_s, u"OK"_s},
            {{u"RE3_SearchReplace"_s, u"RE3_Edit"_s, u"Search/Replace"_s},
                {u"QMessageBox"_s, u"RE3_SearchReplace"_s, Corvel},
                {u"QMessageBox"_s, u"RE3_SearchReplace"_s, Corvel}}},
        {"search's message",
            [](ModalWatch &watch) {
                clickButton(&searchWindowWith(watch, u"zqx"_s, {}), u"CV_Edit_SearchButton"_s);
            },
            {u"OK"_s},
            {{u"RE3_SearchReplace"_s, u"RE3_Edit"_s, u"Search/Replace"_s},
                {u"QMessageBox"_s, u"RE3_SearchReplace"_s, Corvel}}},
        {"save dialog", [](ModalWatch &) { clickButton(&activeEditor(), u"Edit_SaveAs_Btn"_s); }, {},
            {{u"QFileDialog"_s, u"RE3_Edit"_s, u"Save As"_s}}},
        {"open dialog over the editor",
            [](ModalWatch &) {
                activeEditor();
                VARS::CV_EditFieldDirty = false;
                controlKey(Qt::Key_O);
            },
            {}, {{u"QFileDialog"_s, u"RE3_Edit"_s, u"Open"_s}}},
        {"open dialog over the control panel",
            [](ModalWatch &) { clickButton(&panelAt(0), u"UI_Scripts_Add_Btn"_s); }, {},
            {{u"QFileDialog"_s, u"RE3_UI"_s, u"Open"_s}}},
        {"colour picker over the control panel",
            [](ModalWatch &) { clickButton(&panelAt(1), u"UI_Font_FG_Color_Btn"_s); }, {},
            {{u"QColorDialog"_s, u"RE3_UI"_s, u"Select a font color"_s}}},
        {"screen-settings dialog",
            [](ModalWatch &) { clickButton(&panelAt(2), u"UI_DefaultScreenSettings_Btn"_s); }, {},
            {{u"RE3_Screen_Settings"_s, u"RE3_UI"_s, u"Screen Settings"_s}}},
        {"key-capture dialog",
            [](ModalWatch &) {
                RE3_Controls &bindings = RE3_Controls::instance();
                activate(bindings);
                clickButton(&bindings, bindings.UI_Ctrl_Key_Btn(1)->objectName());
            },
            {}, {{u"RE3_KeyAccept"_s, u"RE3_Controls"_s, Corvel}}},
    };
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        ModalWatch watch(path.captions);
        path.open(watch);
        // A window of ours stays up once opened; Qt's dialogs were answered.
        if (QWidget *modal = watch.recordCurrent(); modal && qobject_cast<Window *>(modal)) {
            EXPECT_TRUE(activeInTheApplication(modal)) << "it has the keys";
        }
        EXPECT_EQ(watch.seen, path.expected);
        TearDown();
        SetUp();
    }
}

// The titles the designs give are the titles shown; the key-capture dialog,
// untitled by design, and Qt's message boxes show the program's name.
TEST_F(DialogOwners, WindowsShowTheirTitlesAndUntitledOnesTheProgramsName)
{
    struct Title
    {
        const char *name;
        std::function<QWidget *()> show;
        QString shown;
        QString own; // the widget's own title, as the design leaves it
    };
    const QList<Title> titles = {
        {"control panel", [] { return &panelAt(0); }, Corvel, Corvel},
        {"editor", [] { return &activeEditor(); }, u"Corvel Editor"_s, u"Corvel Editor"_s},
        {"bindings window",
            [] {
                activate(RE3_Controls::instance());
                return &RE3_Controls::instance();
            },
            u"Controls"_s, u"Controls"_s},
        {"key-capture dialog",
            [] {
                activate(RE3_Controls::instance());
                RE3_KeyAccept::instance().showToCapture();
                EXPECT_TRUE(activeInTheApplication(&RE3_KeyAccept::instance()));
                return &RE3_KeyAccept::instance();
            },
            Corvel, QString()},
    };
    for (const Title &title : titles) {
        SCOPED_TRACE(title.name);
        QWidget *window = title.show();
        ASSERT_TRUE(window && window->windowHandle());
        EXPECT_EQ(window->windowHandle()->title(), title.shown);
        EXPECT_EQ(window->windowTitle(), title.own);
        window->setVisible(false);
    }

    // A message box of each kind Qt shows for the program.
    activeEditor();
    ModalWatch watch({u"OK"_s, u"OK"_s});
    Dialogs::instance().messageBox(u"A note"_s);
    Dialogs::Confirmation question;
    question.message = u"A question"_s;
    Dialogs::instance().confirm(question);
    EXPECT_EQ(watch.seen,
        QList<Appeared>(
            {{u"QMessageBox"_s, u"RE3_Edit"_s, Corvel}, {u"QMessageBox"_s, u"RE3_Edit"_s, Corvel}}));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName())
        << "a display name would be added to every window's title";
}

} // namespace
