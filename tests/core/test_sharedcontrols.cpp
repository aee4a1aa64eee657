// The controls every window of the control panel and its dialogs share: the
// picture check box, the background-picture button and the swatch icon,
// driven by real clicks on real widgets.
#include "core/backgroundbutton.h"
#include "core/picturecatalogue.h"
#include "core/picturecheckbox.h"
#include "core/swatchicon.h"
#include "core/xmlpreferences.h"

#include "../support/fakedialogs.h"
#include "../support/settingsfolder.h"
#include "platform/bevelbutton.h"
#include "platform/window.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString PrefName = u"Reruri3.pref"_s;
const QString Key = u"MirrorH"_s;

// True when the widget, as shown, has the picture's pixels at its top-left corner.
bool showsPicture(QWidget *widget, const PicturePtr &picture)
{
    if (!picture)
        return false;
    const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = picture->image().convertToFormat(QImage::Format_RGB32);
    return shot.copy(0, 0, expected.width(), expected.height()) == expected;
}

class SharedControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        XMLPreferences::InitPrefFile(PrefName);
        ASSERT_TRUE(XMLPreferences::prefs);
        window = std::make_unique<Window>();
        window->setBounds(100, 100, 400, 300);
    }
    void TearDown() override
    {
        window.reset();
        EXPECT_TRUE(m_dialogs->messages.isEmpty()) << m_dialogs->messages.join(u'|').toStdString();
    }

    void showWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The box of the design: 149 x 16 at (20, 30) of the window.
    PictureCheckBox *makeBox()
    {
        auto *box = new PictureCheckBox(window.get(), global, Key);
        box->setObjectName(u"Test_Option"_s);
        box->setGeometry(20, 30, 149, 16);
        return box;
    }

    // The stored value as the next start reads it: from the file on disk.
    std::optional<bool> storedOnDisk() const
    {
        QFile file(m_config.filePath(PrefName));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        auto entries = XMLDictionary::Dictionary::create();
        XMLDictionary::LoadXML(entries, file.readAll());
        const XMLDictionary::Value value = entries->value(Key);
        if (value.kind() != XMLDictionary::Kind::Boolean)
            return std::nullopt;
        return value.toBoolean();
    }

    static void pressAndRelease(QWidget *control, QPoint releaseAt)
    {
        QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(control, Qt::LeftButton, {}, releaseAt);
        QApplication::processEvents();
    }

    bool global = false;
    std::unique_ptr<Window> window;
    FakeDialogs::Installed m_dialogs;

private:
    SettingsFolder m_config;
};

} // namespace

TEST_F(SharedControls, CheckBoxOpensWithItsWindowShowingTheGlobal)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        window = std::make_unique<Window>();
        window->setBounds(100, 100, 400, 300);
        global = on;
        PictureCheckBox *box = makeBox();
        EXPECT_EQ(box->backdrop(), CheckBoxUp()) << "the design picture";
        // Opened with its hidden window, as a dialog built hidden opens its boxes.
        window->open();
        EXPECT_EQ(box->backdrop(), on ? CheckBoxDown() : CheckBoxUp());
        EXPECT_EQ(box->cursor().shape(), Qt::PointingHandCursor);
        showWindow();
        EXPECT_TRUE(showsPicture(box, on ? CheckBoxDown() : CheckBoxUp()));
        EXPECT_FALSE(storedOnDisk()) << "opening stores nothing";
    }
}

// Only a release inside the box's own rectangle counts; the press is always claimed.
TEST_F(SharedControls, CheckBoxTogglesOnAReleaseInsideOnly)
{
    struct Case
    {
        QPoint release;
        bool counts;
    };
    const Case cases[] = {
        {{0, 0}, true},
        {{148, 15}, true},
        {{74, 8}, true},
        {{149, 8}, false},
        {{74, 16}, false},
        {{-1, 8}, false},
        {{74, -1}, false},
        {{300, 200}, false},
    };
    PictureCheckBox *box = makeBox();
    showWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.release.x() << ',' << c.release.y());
        const bool before = global;
        const std::optional<bool> storedBefore = storedOnDisk();
        pressAndRelease(box, c.release);
        const bool expected = c.counts ? !before : before;
        EXPECT_EQ(global, expected);
        EXPECT_EQ(storedOnDisk(), c.counts ? std::optional<bool>(expected) : storedBefore);
        EXPECT_TRUE(showsPicture(box, expected ? CheckBoxDown() : CheckBoxUp()));
    }
}

// The flip follows the global, not the picture, and the owner's steps run
// with the new value, before and after the file is written.
TEST_F(SharedControls, CheckBoxFlipsTheGlobalAndRunsTheOwnersSteps)
{
    PictureCheckBox *box = makeBox();
    QStringList steps;
    box->onStored = [&] {
        steps << u"stored %1, file %2"_s.arg(global).arg(storedOnDisk().has_value());
    };
    box->onWritten = [&] {
        steps << u"written %1, file %2"_s.arg(global).arg(storedOnDisk().value_or(!global) == global);
    };
    showWindow();
    ASSERT_EQ(box->backdrop(), CheckBoxUp());

    // Changed elsewhere without the picture: the box does not follow...
    global = true;
    QApplication::processEvents();
    EXPECT_EQ(box->backdrop(), CheckBoxUp());
    // ...and a click still gives the opposite of the global.
    pressAndRelease(box, QPoint(10, 10));
    EXPECT_FALSE(global);
    EXPECT_EQ(box->backdrop(), CheckBoxUp());
    EXPECT_EQ(storedOnDisk(), false);
    EXPECT_EQ(steps, (QStringList {u"stored 0, file 0"_s, u"written 0, file 1"_s}));

    box->showState(true);
    EXPECT_TRUE(showsPicture(box, CheckBoxDown()));
    EXPECT_FALSE(global) << "showing a state leaves the global";
}

TEST_F(SharedControls, BackgroundButtonTakesThePictureOfItsWidth)
{
    struct Case
    {
        int width;
        PicturePtr picture;
    };
    const Case cases[] = {
        {150, ButtonBG_Large()},
        {100, ButtonBG_Medium()},
        {85, ButtonBG_Small()},
    };
    // A page offset in its window: the button's rectangle is in window coordinates.
    auto *page = new QWidget(window.get());
    page->setGeometry(40, 90, 360, 210);
    int actions = 0;
    QList<BevelButton *> buttons;
    for (const Case &c : cases) {
        BevelButton *button = backgroundButton(page, u"Button%1"_s.arg(c.width),
            QRect(60, 110 + 30 * buttons.size(), c.width, 20), u"OK"_s, u"Help tag"_s);
        button->onAction = [&] {
            ++actions;
        };
        buttons << button;
    }
    showWindow();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        BevelButton *button = buttons[i];
        const Case &c = cases[i];
        SCOPED_TRACE(c.width);
        ASSERT_TRUE(c.picture);
        EXPECT_EQ(button->iconPicture(), c.picture);
        EXPECT_EQ(c.picture->width(), c.width) << "the picture is as wide as its button";
        EXPECT_EQ(button->geometry(), QRect(20, 20 + 30 * int(i), c.width, 20));
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(button->toolTip(), u"Help tag"_s);
        EXPECT_EQ(button->font().pixelSize(), 12);
        EXPECT_TRUE(button->font().bold());
        // Away from the centred caption the button shows its picture.
        const QImage shot = button->grab().toImage();
        EXPECT_EQ(shot.pixel(4, 10), c.picture->image().pixel(4, 10));

        QWidget *focusBefore = QApplication::focusWidget();
        actions = 0;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(actions, 1);
        EXPECT_EQ(QApplication::focusWidget(), focusBefore) << "a click takes no focus";
    }
}

TEST_F(SharedControls, SwatchIconFillsTheButtonsPresentSizeAnew)
{
    auto *button = new BevelButton(window.get());
    button->setGeometry(10, 10, 30, 30);
    button->setBevelStyle(2);
    showWindow();

    struct Case
    {
        QSize size;
        Color color;
    };
    const Case cases[] = {
        {{30, 30}, Color(0xFF0000)},
        {{44, 22}, Color(0x00FF80)},
        {{1, 1}, Color(0x000000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << 'x' << c.size.height());
        button->resize(c.size);
        const std::weak_ptr<Picture> before = button->iconPicture();
        setSwatchIcon(button, c.color);
        const PicturePtr icon = button->iconPicture();
        ASSERT_TRUE(icon);
        EXPECT_TRUE(before.expired()) << "the earlier icon is released";
        EXPECT_EQ(QSize(icon->width(), icon->height()), c.size);
        QImage expected(c.size, QImage::Format_RGB32);
        expected.fill(c.color.toQColor());
        EXPECT_EQ(icon->image().convertToFormat(QImage::Format_RGB32), expected);
        // The button's bevel frames the face; a 1 x 1 button has no room for it.
        if (c.size.width() < 10)
            continue;
        QApplication::processEvents();
        const QImage shot = button->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(c.size.width() / 2, c.size.height() / 2)), c.color.toQColor());
    }
}
