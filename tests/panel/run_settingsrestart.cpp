// The speed set with the Settings page's knob and the font chosen on the
// Styles page, across two whole runs of the
// program inside this test process: the second run reads the settings file
// the first one wrote and builds its control panel from it. Settings stored
// with the wrong kind are told at the first start and replaced by the
// operator's choices there.
#include "../support/programrun.h"
#include "core/startup.h"
#include "core/vars.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/listbox.h"
#include "platform/pagepanel.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs the program; `whenOpened` runs once its control panel is shown.
int runProgram(std::function<void()> whenOpened)
{
    return ProgramRun::run(whenOpened);
}

// The control panel on the screen at its Settings page, reached with the tab.
Canvas *speedKnobOnSettingsPage()
{
    RE3_UI &ui = RE3_UI::instance();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&ui));
    QTest::mouseClick(ui.control<Canvas>(u"UI_MainTab_Settings"_s), Qt::LeftButton, {}, QPoint(50, 18));
    QApplication::processEvents();
    EXPECT_EQ(ui.control<PagePanel>(u"UI_Tabs"_s)->value(), 2);
    return ui.control<Canvas>(u"UI_Overall_Speed_Slider"_s);
}

// The Styles page's font list, reached with the tab.
ListBox *fontListOnStylesPage()
{
    RE3_UI &ui = RE3_UI::instance();
    QTest::mouseClick(ui.control<Canvas>(u"UI_MainTab_Styles"_s), Qt::LeftButton, {}, QPoint(50, 18));
    QApplication::processEvents();
    return ui.control<ListBox>(u"UI_Font_FontList"_s);
}

// Chooses a font with a click in the list.
void chooseFont(ListBox *list, const QString &family)
{
    const QList<QTreeWidgetItem *> items = list->findItems(family, Qt::MatchExactly, 0);
    ASSERT_EQ(items.size(), 1) << family.toStdString();
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    QApplication::processEvents();
}

// The entries of a file that a start has written before: no first-run questions.
const QByteArray PastTheFirstStart
    = "\t<key>InitialRun</key>\n\t<false/>\n\t<key>DefaultScreenSettingsSet</key>\n\t<true/>\n";

// A settings file of these entries, as a person or another program wrote it.
void writeSettings(const QTemporaryDir &config, const QByteArray &entries)
{
    QFile file(config.filePath(u"Reruri3.pref"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmldict version=\"1.1\">\n" + entries + "</xmldict>\n");
}

QByteArray settingsIn(const QTemporaryDir &config)
{
    QFile settings(config.filePath(u"Reruri3.pref"_s));
    EXPECT_TRUE(settings.open(QIODevice::ReadOnly));
    return settings.readAll();
}

// While it lives, every message box is answered with OK, its text noted.
struct NotedBoxes
{
    QStringList told;
    const ModalGuard::Expected<QMessageBox> boxes {[this](QMessageBox &box) {
        told << box.text();
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    }};
};

// The font in effect at a start, which must tell nothing (each box is noted in `told`).
QString fontAtQuietStart(QStringList &told)
{
    told.clear();
    QString font;
    EXPECT_EQ(runProgram([&] {
        font = VARS::CV_FontName;
        RE3_UI::instance().close();
    }),
        0);
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    return font;
}

TEST(SettingsRestart, SlowestSpeedAndChosenFontComeBackAtTheNextStart)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    int leftAfterDrag = 0;
    QByteArray written;
    EXPECT_EQ(runProgram([&] {
        Canvas *knob = speedKnobOnSettingsPage();
        ASSERT_TRUE(knob);
        // First run: no setting yet, the fastest speed.
        EXPECT_EQ(windowRect(knob).left(), 81);
        QWindow *window = RE3_UI::instance().windowHandle();
        const QPoint centre = windowRect(knob).center();
        QTest::mousePress(window, Qt::LeftButton, {}, centre);
        QTest::mouseMove(window, QPoint(600, centre.y()));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(600, centre.y()));
        QApplication::processEvents();
        leftAfterDrag = windowRect(knob).left();
        chooseFont(fontListOnStylesPage(), u"DejaVu Serif"_s);
        written = settingsIn(config);
        RE3_UI::instance().close();
    }),
        0);
    EXPECT_EQ(leftAfterDrag, 232);
    EXPECT_TRUE(written.contains("<key>JumpDelay</key>\n\t<integer>50</integer>")) << written.constData();
    EXPECT_TRUE(written.contains("<key>FontName</key>\n\t<string>DejaVu Serif</string>"))
        << written.constData();

    int leftAtStart = 0;
    qint32 delayAtStart = 0;
    QString fontAtStart;
    EXPECT_EQ(runProgram([&] {
        Canvas *knob = speedKnobOnSettingsPage();
        ASSERT_TRUE(knob);
        leftAtStart = windowRect(knob).left();
        delayAtStart = VARS::CV_JumpDelay;
        const ListBox *fonts = fontListOnStylesPage();
        ASSERT_GE(fonts->listIndex(), 0);
        fontAtStart = fonts->cell(fonts->listIndex(), 0);
        RE3_UI::instance().close();
    }),
        0);
    EXPECT_EQ(delayAtStart, 50);
    EXPECT_EQ(leftAtStart, 232);
    EXPECT_EQ(fontAtStart, u"DejaVu Serif"_s);
}

// A settings file with keys of the wrong kind (written by hand, or by another
// program): the start names them all in one box and uses their defaults; the
// operator's choices on the control panel replace them, and the next start
// reads the file without a word.
TEST(SettingsRestart, SettingsOfTheWrongKindAreNamedOnceAndReplacedByTheOperatorsChoices)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    writeSettings(config,
        PastTheFirstStart
            + "\t<key>FontName</key>\n\t<integer>7</integer>\n"
              "\t<key>FontSize</key>\n\t<string>big</string>\n"
              "\t<key>FontBold</key>\n\t<integer>1</integer>\n"
              "\t<key>Margin</key>\n\t<color>#FF0000</color>\n"
              "\t<key>JumpDelay</key>\n\t<real>2.5</real>\n"
              "\t<key>Loop</key>\n\t<string>yes</string>\n");

    NotedBoxes boxes;
    QStringList &told = boxes.told;
    QByteArray written;
    EXPECT_EQ(runProgram([&] {
        EXPECT_EQ(VARS::CV_FontSize, 100);
        EXPECT_EQ(VARS::CV_JumpDelay, 1);
        RE3_UI &ui = RE3_UI::instance();
        fontListOnStylesPage();
        QTest::mouseClick(ui.control<BevelButton>(u"UI_Font_Defaults_Btn"_s), Qt::LeftButton);
        QApplication::processEvents();
        chooseFont(fontListOnStylesPage(), u"DejaVu Serif"_s);
        ASSERT_TRUE(speedKnobOnSettingsPage());
        QTest::mouseClick(ui.control<BevelButton>(u"UI_Prompt_Defaults_Btn"_s), Qt::LeftButton);
        QApplication::processEvents();
        written = settingsIn(config);
        RE3_UI::instance().close();
    }),
        0);
    EXPECT_EQ(told,
        QStringList {u"Preferences Error!\n\nThese Keys do not match the assigned Type!\n"
                     u"Keys: FontName, FontSize, FontBold, Margin, JumpDelay, Loop"_s});
    EXPECT_TRUE(written.contains("<key>FontName</key>\n\t<string>DejaVu Serif</string>"))
        << written.constData();
    EXPECT_TRUE(written.contains("<key>FontSize</key>\n\t<integer>100</integer>")) << written.constData();
    EXPECT_TRUE(written.contains("<key>JumpDelay</key>\n\t<integer>1</integer>")) << written.constData();

    EXPECT_EQ(fontAtQuietStart(told), u"DejaVu Serif"_s);
}

// Styles, Defaults where the default font ("Arial") is not installed, as on
// this machine: the name is stored all the same, as text, over a font name of
// the wrong kind, so the next start reads the file without a word.
TEST(SettingsRestart, DefaultsStoresTheDefaultFontAsTextAlsoWhereItIsNotInstalled)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    writeSettings(config, PastTheFirstStart + "\t<key>FontName</key>\n\t<integer>7</integer>\n");

    NotedBoxes boxes;
    QStringList &told = boxes.told;
    QByteArray written;
    bool listed = true;
    int selectedFont = 0;
    EXPECT_EQ(runProgram([&] {
        RE3_UI &ui = RE3_UI::instance();
        const ListBox *fonts = fontListOnStylesPage();
        listed = fonts->holdsCell(0, u"Arial"_s);
        QTest::mouseClick(ui.control<BevelButton>(u"UI_Font_Defaults_Btn"_s), Qt::LeftButton);
        QApplication::processEvents();
        selectedFont = fonts->listIndex();
        written = settingsIn(config);
        RE3_UI::instance().close();
    }),
        0);
    EXPECT_EQ(told,
        QStringList {u"Preferences Error!\n\nThis Key does not match the assigned Type!\nKey: FontName"_s});
    EXPECT_TRUE(written.contains("<key>FontName</key>\n\t<string>Arial</string>")) << written.constData();
    // Only a font installed is chosen in the list.
    EXPECT_EQ(selectedFont >= 0, listed);

    EXPECT_EQ(fontAtQuietStart(told), u"Arial"_s);
}

} // namespace
