// What the windows tell an X window manager about their frames, read off the
// X server as a window manager reads it, and the window manager's close of
// the editor: the unsaved-changes question, then the control panel.
#include "../support/modalguard.h"
#include "../support/xserver.h"
#include "bindings/re3_controls.h"
#include "bindings/re3_keyaccept.h"
#include "core/vars.h"
#include "editor/re3_edit.h"
#include "library/libraryfunctions.h"
#include "panel/re3_ui.h"
#include "platform/canvas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>

using namespace Qt::StringLiterals;
using namespace XvfbSupport;

namespace {

using WindowFramesUnderXvfb = ProgramUnderXvfb;

constexpr int Deadline = 10000;

// What a window offers, as the Motif hints' functions and decorations: move
// 4, resize 2, minimise 8, maximise 16, close 32; border 2, resize handle 4,
// title 8, minimise 32, maximise 64.
struct Offer
{
    unsigned long functions;
    unsigned long decorations;
};

void expectOffers(QWidget &window, const Offer &offer)
{
    SCOPED_TRACE(window.windowTitle().toStdString());
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }, Deadline));
    const QList<unsigned long> hints = motifHints(window.winId());
    ASSERT_EQ(hints.size(), 5);
    // Both fields are read.
    EXPECT_EQ(hints[0], 3u);
    EXPECT_EQ(hints[1], offer.functions);
    EXPECT_EQ(hints[2], offer.decorations);
}

// Fixed size with close and minimise boxes; fixed size with a close box;
// fixed size without boxes; resizable without boxes.
constexpr Offer CloseAndMinimize {4 | 32 | 8, 2 | 8 | 32};
constexpr Offer CloseOnly {4 | 32, 2 | 8};
constexpr Offer NoBox {4, 2 | 8};
constexpr Offer ResizableNoBox {4 | 2, 2 | 8 | 4};

// While the returned expectation lives, the question that comes up has its
// text recorded and its "Don't Save" clicked.
ModalGuard::Expected<QMessageBox> answerDontSave(QString *question)
{
    return ModalGuard::Expected<QMessageBox>([=](QMessageBox &box) {
        *question = box.text();
        for (QAbstractButton *button : box.buttons())
            if (button->text() == u"Don't Save"_s)
                click(button);
        EXPECT_TRUE(waitFor([&] { return !box.isVisible(); }, Deadline))
            << "the question did not take the click";
    });
}

void framesScenario()
{
    RE3_UI &ui = RE3_UI::instance();
    expectOffers(ui, CloseAndMinimize);

    RE3_Controls &bindings = RE3_Controls::instance();
    showInFront(bindings);
    expectOffers(bindings, CloseAndMinimize);
    RE3_KeyAccept &capture = RE3_KeyAccept::instance();
    capture.showToCapture();
    expectOffers(capture, NoBox);
    capture.setVisible(false);
    bindings.setVisible(false);

    // The windowed editor: resizable, no box at all (Qt would offer every function).
    VARS::CV_FullScreen = false;
    click(ui.control<Canvas>(u"UI_Start_Btn"_s));
    ASSERT_TRUE(waitFor([] { return RE3_Edit::existing() && RE3_Edit::existing()->isVisible(); }, Deadline));
    RE3_Edit &editor = RE3_Edit::instance();
    expectOffers(editor, ResizableNoBox);
    Window *search = FUNCTIONS::SearchReplaceWindow();
    showInFront(*search);
    expectOffers(*search, CloseOnly);
    search->setVisible(false);

    // The window manager's close: the question, answered "Don't Save", then the control panel.
    VARS::CV_EditFieldDirty = true;
    QString question;
    const auto answer = answerDontSave(&question);
    ASSERT_TRUE(requestClose(editor.winId()));
    EXPECT_TRUE(waitFor([&] { return RE3_Edit::existing() == nullptr && ui.isVisible(); }, Deadline))
        << "the editor stayed after the window manager's close";
    EXPECT_EQ(question, u"Do you want to save changes to this script?"_s);
}

TEST_F(WindowFramesUnderXvfb, WindowsOfferTheirOwnBoxesAndTheEditorLeavesOnTheWindowManagersClose)
{
    bool ran = false;
    EXPECT_EQ(runProgram([&] {
        framesScenario();
        ran = true;
        QApplication::quit();
    }),
        0);
    EXPECT_TRUE(ran);
}

} // namespace
