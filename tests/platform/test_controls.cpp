// The generic controls, driven by real clicks and keys, and their change
// reports for changes made by code.
#include "platform/bevelbutton.h"
#include "platform/combobox.h"
#include "platform/graphics.h"
#include "platform/listbox.h"
#include "platform/pagepanel.h"
#include "platform/popupmenu.h"
#include "platform/progressbar.h"
#include "platform/statictext.h"
#include "platform/textfield.h"
#include "platform/window.h"

#include <functional>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a new Window at 100, 100, sized 600 x 400, and the controls made with it as
// parent are deleted along with it in TearDown. The window is shown only when a test calls
// showWindow, so tests that only grab images or set geometry never wait for the window to be
// exposed.
struct ControlsTest : ::testing::Test
{
    void SetUp() override
    {
        window = new Window;
        window->setBounds(100, 100, 600, 400);
    }
    void TearDown() override { delete window; }
    // QTest clicks and key presses need an exposed window, so this waits for one before any test
    // sends real input.
    void showWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    Window *window = nullptr;
};

} // namespace

// Two clicks report true and then false, so the value has already flipped when onAction runs.
// Three setValue calls from code add nothing to the list, and a click on the disabled button
// leaves both the list and the value unchanged.
TEST_F(ControlsTest, ToggleClickFlipsThenActsAndCodeSetsSilently)
{
    auto *button = new BevelButton(window);
    button->setGeometry(10, 10, 30, 30);
    button->setKind(BevelButton::Toggle);
    QList<bool> seen;
    // Recording the value inside the action shows its state after the flip, not before it.
    button->onAction = [&] {
        seen << button->value();
    };
    showWindow();

    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(seen, (QList<bool> {true, false}));

    button->setValue(true);
    button->setValue(false);
    button->setValue(true);
    EXPECT_EQ(seen.size(), 2);
    EXPECT_TRUE(button->value());

    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(seen.size(), 2);
    EXPECT_TRUE(button->value());
}

// A push button reports the click but its value stays false, and it never takes keyboard focus.
TEST_F(ControlsTest, PushButtonActsAndStaysOff)
{
    auto *button = new BevelButton(window);
    button->setGeometry(10, 10, 100, 20);
    int actions = 0;
    button->onAction = [&] {
        ++actions;
    };
    showWindow();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(button->value());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    // A press released outside the button does nothing.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(150, 5));
    EXPECT_EQ(actions, 1);
}

// The icon is blue and exactly the button's size. Pixel (5, 10) lies on the icon, away from the
// centred caption. The caption is yellow, with red 255, and the blue icon has red 0, so more than
// three pixels with red over 128 between x 35 and 64 on row 10 show the caption drawn over the
// icon.
TEST_F(ControlsTest, BevelButtonShowsItsIconAndCaptionOverIt)
{
    auto *button = new BevelButton(window);
    button->setGeometry(0, 0, 100, 20);
    auto icon = std::make_shared<Picture>(100, 20);
    icon->image().fill(QColor(0, 0, 255));
    button->setIconPicture(icon);
    button->setCaption(QStringLiteral("MM"));
    button->setFont(designFont(QStringLiteral("System"), 12, true));
    button->setTextColor(Color::RGB(255, 255, 0));
    const QImage shot = button->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 10), QColor(0, 0, 255));
    int caption = 0;
    for (int x = 35; x < 65; ++x)
        caption += shot.pixelColor(x, 10).red() > 128 ? 1 : 0;
    EXPECT_GT(caption, 3);

    // Where the icon's mask is white the button's own face shows through.
    icon->mask()->graphics().setForeColor(Color(0xFFFFFF));
    // Only columns 0 to 9 of the mask turn white, so x 5 shows the palette's button colour while x
    // 15 still shows the icon's blue.
    icon->mask()->graphics().fillRect(0, 0, 10, 20);
    button->update();
    const QImage masked = button->grab().toImage();
    EXPECT_EQ(masked.pixelColor(5, 10), button->palette().button().color());
    EXPECT_EQ(masked.pixelColor(15, 10), QColor(0, 0, 255));
}

// Every change of the selection is reported, whether by a click or by code,
// and only a change is reported.
TEST_F(ControlsTest, ListBoxReportsEverySelectionChange)
{
    // Each step gives an action, how many change reports it must cause and the index expected
    // afterwards. The count is reset before every step, but indexSeen keeps growing, so its last
    // entry is compared only when the step reported a change.
    auto *list = new ListBox(window);
    list->setGeometry(10, 10, 300, 200);
    list->setColumnCount(2);
    for (int i = 0; i < 5; ++i)
        list->addRow({QStringLiteral("name%1").arg(i), QStringLiteral("/path/%1").arg(i)});
    int changes = 0;
    QList<int> indexSeen;
    list->onChange = [&] {
        ++changes;
        indexSeen << list->listIndex();
    };
    showWindow();

    struct Step
    {
        const char *name;
        std::function<void()> act;
        int changes;
        int index;
    };
    // Worked through the rows: removing row 3 leaves the selected row 1 where it is, so nothing is
    // reported. Removing row 1 clears the selection with one report. Selecting row 0 and then
    // deleting every row gives two reports, and afterwards no rows are left.
    const QList<Step> steps = {
        {"select", [&] { list->setListIndex(2); }, 1, 2},
        {"select same", [&] { list->setListIndex(2); }, 0, 2},
        {"select other", [&] { list->setListIndex(4); }, 1, 4},
        {"out of range clears", [&] { list->setListIndex(9); }, 1, -1},
        {"clear again", [&] { list->setListIndex(-1); }, 0, -1},
        {"click",
            [&] {
                // The click lands in the centre of row 1's rectangle on the viewport, which is
                // where the tree widget receives mouse input.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(list->topLevelItem(1)).center());
            },
            1, 1},
        {"remove other row", [&] { list->removeRow(3); }, 0, 1},
        {"remove selected row", [&] { list->removeRow(1); }, 1, -1},
        {"select then delete all",
            [&] {
                list->setListIndex(0);
                list->deleteAllRows();
            },
            2, -1},
        {"delete all when empty", [&] { list->deleteAllRows(); }, 0, -1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        changes = 0;
        step.act();
        EXPECT_EQ(changes, step.changes);
        EXPECT_EQ(list->listIndex(), step.index);
        if (changes > 0) {
            EXPECT_EQ(indexSeen.last(), step.index);
        }
    }
    EXPECT_EQ(list->rowCount(), 0);
}

// insertRow with one cell leaves the second cell empty, and a row past the end also reads as an
// empty string.
TEST_F(ControlsTest, ListBoxRowsCellsAndMultipleSelection)
{
    auto *list = new ListBox(window);
    list->setColumnCount(2);
    list->setHasHeading(true);
    list->setHeading(0, QStringLiteral("Font"));
    EXPECT_FALSE(list->isHeaderHidden());
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Font"));
    list->setMultipleSelection(true);
    for (int i = 0; i < 5; ++i)
        list->addRow({QString::number(i), QStringLiteral("p%1").arg(i)});
    list->insertRow(0, {QStringLiteral("first")});
    EXPECT_EQ(list->cell(0, 0), QStringLiteral("first"));
    EXPECT_EQ(list->cell(0, 1), QString());
    list->removeRow(0);
    list->setCell(4, 1, QStringLiteral("changed"));
    EXPECT_EQ(list->cell(4, 1), QStringLiteral("changed"));
    EXPECT_EQ(list->cell(9, 0), QString());

    for (int row : {1, 2, 4})
        list->setSelected(row, true);
    EXPECT_EQ(list->selectedCount(), 3);
    // With rows 1, 2 and 4 selected, the list index is the lowest of them, 1.
    EXPECT_EQ(list->listIndex(), 1);
    // Removing the selected rows one by one keeps the others in order.
    int i = 0;
    // The index stays put after a removal because the next row moves up into that place. Worked
    // through: rows 0 to 4; i 0 is unselected; remove 1; remove 2, which is now at i 1; "3" is
    // unselected; remove "4" at i 2. What remains is "0" and "3".
    while (list->selectedCount() > 0) {
        if (list->selected(i))
            list->removeRow(i);
        else
            ++i;
    }
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->cell(0, 0), QStringLiteral("0"));
    EXPECT_EQ(list->cell(1, 0), QStringLiteral("3"));

    // Single selection: selecting a row replaces the selection.
    list->setMultipleSelection(false);
    // With single selection, selecting row 1 replaces row 0, so one row stays selected.
    list->setSelected(0, true);
    list->setSelected(1, true);
    EXPECT_EQ(list->selectedCount(), 1);
    EXPECT_EQ(list->listIndex(), 1);
}

// The quick "does a row hold this cell" answer agrees with walking the rows
// after every kind of change, the list's own and those made around it.
TEST_F(ControlsTest, ListBoxKnowsWhichCellsItHolds)
{
    auto *list = new ListBox(window);
    list->setColumnCount(2);
    const QStringList probes = {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"x"_s, QString()};
    // holdsCell is compared with a walk over every row's cell in the same column. Column 1 is
    // asked both before and after column 0. The empty string is among the probes because a cell a
    // row was never given reads as empty.
    const auto check = [&](const char *after) {
        for (int column : {1, 0, 1}) {
            for (const QString &text : probes) {
                bool walked = false;
                for (int row = 0; row < list->rowCount(); ++row)
                    walked = walked || list->cell(row, column) == text;
                EXPECT_EQ(list->holdsCell(column, text), walked)
                    << after << ", column " << column << ", text \"" << text.toStdString() << '"';
            }
        }
    };
    // The last two edits before the clear work on the tree items directly, without the list's own
    // methods: one changes an item's text, and the other takes a row out and puts it back as a
    // drag does. The answer must still agree after both.
    const struct
    {
        const char *name;
        std::function<void()> edit;
    } edits[] = {
        {"adding rows", [&] {
             list->addRow({u"1"_s});
             list->setCell(0, 1, u"a"_s);
             list->addRow({u"2"_s, u"b"_s});
             list->addRow({u"3"_s, u"b"_s});
         }},
        {"inserting a row", [&] { list->insertRow(0, {u"0"_s, u"c"_s}); }},
        {"changing a cell", [&] { list->setCell(2, 1, u"d"_s); }},
        {"changing one of two equal cells", [&] { list->setCell(3, 1, u"x"_s); }},
        {"removing a row", [&] { list->removeRow(0); }},
        {"changing an item directly", [&] { list->topLevelItem(0)->setText(1, u"c"_s); }},
        {"moving a row as a drag does", [&] {
             QTreeWidgetItem *item = list->takeTopLevelItem(2);
             list->insertTopLevelItem(0, item);
         }},
        {"deleting all rows", [&] { list->deleteAllRows(); }},
        {"adding after the clear", [&] { list->addRow({u"4"_s, u"a"_s}); }},
    };
    for (const auto &e : edits) {
        e.edit();
        check(e.name);
    }
}

TEST_F(ControlsTest, PopupMenuReportsSelectionFromCodeAndAddingSelectsNothing)
{
    // Adding rows selects nothing and reports nothing. The menu then holds four rows, and list(3)
    // is the text of the last row.
    auto *menu = new PopupMenu(window);
    int changes = 0;
    menu->onChange = [&] {
        ++changes;
    };
    menu->addRows({QStringLiteral("None"), QStringLiteral("Left-Click"), QStringLiteral("Right-Click")});
    menu->addRow(QStringLiteral("Scroll-Wheel Down"));
    EXPECT_EQ(menu->listIndex(), -1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(menu->listCount(), 4);
    EXPECT_EQ(menu->list(3), QStringLiteral("Scroll-Wheel Down"));

    struct Step
    {
        int set;
        int changes;
        int index;
    };
    // Each case gives the index to set, the expected reports and the resulting index. Setting the
    // same index reports nothing; 7 is past the four rows, so it clears to -1 with one report; -1
    // again reports nothing.
    for (const Step &s :
        {Step {2, 1, 2}, Step {2, 0, 2}, Step {0, 1, 0}, Step {7, 1, -1}, Step {-1, 0, -1}}) {
        SCOPED_TRACE(s.set);
        changes = 0;
        menu->setListIndex(s.set);
        EXPECT_EQ(changes, s.changes);
        EXPECT_EQ(menu->listIndex(), s.index);
    }
    // Adding to a menu with a selection keeps it.
    menu->setListIndex(1);
    // Inserting a row above the selection still shows "Left-Click", the row that was selected
    // before the insert.
    menu->insertRow(0, QStringLiteral("Top"));
    EXPECT_EQ(menu->text(), QStringLiteral("Left-Click"));
}

TEST_F(ControlsTest, ComboBoxReportsTextAndSelection)
{
    // The twenty rows run from 10 to 200 in steps of 10, so index 9 is "100". onChange counts only
    // selection changes, and onTextChange records the text.
    auto *combo = new ComboBox(window);
    for (int size = 10; size <= 200; size += 10)
        combo->addRow(QString::number(size));
    QStringList texts;
    int changes = 0;
    combo->onTextChange = [&] {
        texts << combo->text();
    };
    combo->onChange = [&] {
        ++changes;
    };
    combo->setListIndex(9);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo->text(), QStringLiteral("100"));
    combo->setText(QStringLiteral("123"));
    EXPECT_EQ(texts.last(), QStringLiteral("123"));
    showWindow();
    combo->setFocus();
    combo->lineEdit()->selectAll();
    // selectAll lets the typed "45" replace "123". After Return the list still holds twenty rows,
    // so the typed text is not added as a row.
    QTest::keyClicks(combo, QStringLiteral("45"));
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(texts.last(), QStringLiteral("45"));
    EXPECT_EQ(combo->listCount(), 20);
}

TEST_F(ControlsTest, PagePanelShowsOnlyTheCurrentPage)
{
    // setWindowRect takes window coordinates, and the label on page 2 must keep the rectangle it
    // was given once that page is shown.
    auto *panel = new PagePanel(window, 4);
    setWindowRect(panel, QRect(41, 90, 557, 316));
    auto *onPage2 = new StaticText(QStringLiteral("Label"), panel->page(2));
    setWindowRect(onPage2, QRect(62, 111, 100, 20));
    int changes = 0;
    panel->onChange = [&] {
        ++changes;
    };
    showWindow();

    EXPECT_EQ(panel->value(), 0);
    EXPECT_TRUE(panel->page(0)->isVisible());
    EXPECT_FALSE(onPage2->isVisible());
    // Setting 2 a second time and then 9, which has no page, adds no reports, and the value stays
    // at 2.
    panel->setValue(2);
    panel->setValue(2);
    panel->setValue(9);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(panel->value(), 2);
    EXPECT_TRUE(onPage2->isVisible());
    EXPECT_FALSE(panel->page(0)->isVisible());
    EXPECT_EQ(windowRect(onPage2), QRect(62, 111, 100, 20));
    EXPECT_EQ(panel->page(9), nullptr);
}

TEST_F(ControlsTest, ControlInsideAParentMovesWithIt)
{
    auto *strip = new QWidget(window);
    setWindowRect(strip, QRect(0, 0, 750, 100));
    auto *panel = new QWidget(strip);
    setWindowRect(panel, QRect(34, 28, 680, 72));
    auto *button = new BevelButton(panel);
    setWindowRect(button, QRect(90, 28, 30, 30));
    // The panel sits at 34, 28 in window coordinates, so the button's window x of 90 becomes local
    // x 56 and its window y of 28 becomes local y 0.
    EXPECT_EQ(button->geometry(), QRect(56, 0, 30, 30));
    // Moving the panel one pixel to the right moves the button to window x 91, and moving the
    // strip down 10 moves it to window y 38.
    panel->move(35, 28);
    EXPECT_EQ(windowRect(button), QRect(91, 28, 30, 30));
    strip->move(0, 10);
    EXPECT_EQ(windowRect(button), QRect(91, 38, 30, 30));
}

TEST_F(ControlsTest, ProgressBarKeepsValuesInRange)
{
    auto *bar = new ProgressBar(window);
    bar->setMaximum(100);
    struct Case
    {
        int set, shown;
    };
    // Values are clamped to the range 0 to maximum: 150 shows as 100 and -3 shows as 0.
    for (const Case &c : {Case {40, 40}, Case {150, 100}, Case {-3, 0}, Case {100, 100}}) {
        bar->setValue(c.set);
        EXPECT_EQ(bar->value(), c.shown);
    }
}

// The designs break lines with carriage returns: each starts a new line of ink.
TEST_F(ControlsTest, StaticTextBreaksLinesAtCarriageReturns)
{
    // A row counts as ink when any of its pixels has lightness under 128, and each run of such
    // rows counts as one line. The label is deleted once it has been grabbed, so every call starts
    // with a fresh one.
    const auto inkLines = [this](const QString &text) {
        auto *label = new StaticText(text, window);
        label->setGeometry(0, 0, 300, 200);
        label->setFont(designFont(QStringLiteral("System"), 12));
        label->setTextColor(Color::RGB(0, 0, 0));
        const QImage image = label->grab().toImage();
        delete label;
        // Runs of rows that hold ink.
        int runs = 0;
        bool inRun = false;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = image.pixelColor(x, y).lightness() < 128;
            runs += ink && !inRun;
            inRun = ink;
        }
        return runs;
    };
    EXPECT_EQ(inkLines(QStringLiteral("One")), 1);
    EXPECT_EQ(inkLines(QStringLiteral("One") + QChar(13) + QStringLiteral("Two")), 2);
    // A line left empty has no ink and adds no run, so three words still give three runs.
    EXPECT_EQ(inkLines(QStringLiteral("One\r\nTwo\r\rThree")), 3);
}

TEST_F(ControlsTest, StaticTextShowsMarkupAsPlainText)
{
    auto *label = new StaticText(QStringLiteral("<b>x</b>"), window);
    label->setGeometry(0, 0, 300, 20);
    label->setFont(designFont(QStringLiteral("System"), 12));
    label->setTextColor(Color::RGB(0, 0, 0));
    auto *plain = new StaticText(QStringLiteral("x"), window);
    plain->setGeometry(0, 0, 300, 20);
    plain->setFont(label->font());
    // Shown literally the markup is wider than the bold letter alone.
    auto inkWidth = [](const QImage &image) {
        int right = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y).lightness() < 128)
                    right = x;
        return right;
    };
    // Shown literally, "<b>x</b>" has eight characters, so its ink reaches more than three times
    // as far as the single "x" drawn in the same font.
    EXPECT_GT(inkWidth(label->grab().toImage()), 3 * inkWidth(plain->grab().toImage()));
}

// setText from code reports the text once. Each key is offered to onKeyDown first, and returning
// true for "x" keeps it out of the field.
TEST_F(ControlsTest, TextFieldReportsTextAndOffersKeysFirst)
{
    auto *field = new TextField(window);
    QStringList texts;
    QStringList keys;
    field->onTextChange = [&] {
        texts << field->text();
    };
    field->onKeyDown = [&](const QString &key) {
        keys << key;
        return key == QStringLiteral("x");
    };
    field->setText(QStringLiteral("abc"));
    EXPECT_EQ(texts, QStringList {QStringLiteral("abc")});
    showWindow();
    field->setFocus();
    // end(false) moves the cursor to the end without selecting, so "d" is appended to "abc".
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("dx"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), QStringLiteral("abcd"));
    // Return reaches onKeyDown as "\r", after the "d" and the rejected "x".
    EXPECT_EQ(keys, (QStringList {QStringLiteral("d"), QStringLiteral("x"), QStringLiteral("\r")}));
    EXPECT_EQ(texts.last(), QStringLiteral("abcd"));
}
