// The control panel's Help page: its buttons, clicked for real, and the manual they open.
#include "../library/scriptlistfixture.h"

#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/pagepanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Fixture that puts the panel on its Help page before each test. It shows the control panel and
// then switches to the Help page with a real click on the tab, so each test starts where the
// operator would be.
class HelpPage : public ScriptListTest
{
protected:
    void SetUp() override
    {
        ScriptListTest::SetUp();
        showControlPanel();
        RE3_UI &ui = RE3_UI::instance();
        // The operator's way there: a click on the Help tab.
        Canvas *tab = ui.control<Canvas>(u"UI_MainTab_Help"_s);
        ASSERT_TRUE(tab);
        // The point (50, 18) lies inside the tab canvas. The events are processed so the page
        // switch lands before the check that the tab panel shows page index 3.
        QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(50, 18));
        QApplication::processEvents();
        ASSERT_EQ(ui.control<PagePanel>(u"UI_Tabs"_s)->value(), 3);
    }
    void TearDown() override
    {
        RE3_UI &ui = RE3_UI::instance();
        // The shared panel is returned to its Scripts tab before it is hidden, so the next test
        // does not find it still on the Help page.
        QTest::mouseClick(ui.control<Canvas>(u"UI_MainTab_Scripts"_s), Qt::LeftButton, {}, QPoint(50, 18));
        ui.hide();
        ScriptListTest::TearDown();
    }
};

TEST_F(HelpPage, ButtonsOpenTheManualAndTheDownloadsPage)
{
    struct Case
    {
        QString button;
        QUrl opened;
    };
    // Each button is paired with the one address its click must open. The manual is a local file
    // in a Help folder beside the running program, while the other button opens a web address.
    const Case cases[] = {
        {u"UI_Help_HelpButton"_s,
            QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + u"/Help/index.html"_s)},
        {u"UI_Help_UpdatesButton"_s, QUrl(u"https://www.corvel-project.org/downloads/"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        // The record of opened addresses is emptied before each click, so only this click's opens
        // are compared. Because they are joined with '|', both two opens and no open fail the
        // equality.
        m_dialogs->opened.clear();
        BevelButton *button = RE3_UI::instance().control<BevelButton>(c.button);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
        QStringList opened;
        for (const QUrl &url : m_dialogs->opened)
            opened << url.toString();
        EXPECT_EQ(opened.join(u'|').toStdString(), c.opened.toString().toStdString());
    }
}

// The manual beside the program is the one in the sources, and it reads
// without a network: no scripts, nothing fetched from elsewhere.
TEST(Manual, LiesBesideTheProgramAndIsSelfContained)
{
    // The built program's folder must hold Help/index.html. It must equal, byte for byte, the
    // manual under resources in the source tree, which is reached from the test data folder.
    QFile built(QFileInfo(QStringLiteral(CORVEL_PROGRAM)).absolutePath() + u"/Help/index.html"_s);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << built.fileName().toStdString();
    QFile source(QDir::cleanPath(QStringLiteral(CORVEL_TEST_DATA) + u"/../../resources/Help/index.html"_s));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << source.fileName().toStdString();
    const QByteArray bytes = built.readAll();
    EXPECT_EQ(bytes, source.readAll()) << "the copy beside the program is stale";

    const QString html = QString::fromUtf8(bytes);
    // A closing html tag shows the copy is complete and not cut short.
    EXPECT_TRUE(html.contains(u"</html>"_s));
    const QRegularExpression::PatternOption i = QRegularExpression::CaseInsensitiveOption;
    EXPECT_FALSE(html.contains(QRegularExpression(u"<script"_s, i)));
    // This matches any on-something attribute with an equals sign, such as onclick= or onload =,
    // in any letter case.
    EXPECT_FALSE(html.contains(QRegularExpression(u"\\bon[a-z]+\\s*="_s, i))) << "event-handler script";
    // Remote assets by attribute, by style sheet, or by a protocol-relative address.
    const QRegularExpression remote(
        uR"((\b(src|href|srcset|data|poster)\s*=\s*["']?\s*|url\(\s*["']?\s*|@import\s+["']?)(https?:|//))"_s,
        i);
    // Only the first remote reference is taken. On failure its matched text is printed, for
    // example href="https: or url(//.
    const QRegularExpressionMatch hit = remote.match(html);
    EXPECT_FALSE(hit.hasMatch()) << hit.captured().toStdString();
}

} // namespace
