// A row of the script list dragged to a new place with the mouse on a real X
// server: the new order is stored once the move is done, with the moved row
// still selected, and the next start shows it.
#include "../support/settingswrites.h"
#include "../support/xserver.h"
#include "core/xmlpreferences.h"
#include "library/libraryfunctions.h"
#include "panel/re3_ui.h"
#include "platform/listbox.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace XvfbSupport;

namespace {

// Moves, presses and releases the mouse through the X server a step at a
// time, each once the list has seen the one before: the steps of a drag must
// reach it one by one, also while the drag runs its own event loop.
class HandOnTheMouse : public QObject
{
public:
    explicit HandOnTheMouse(ListBox *list)
        : m_list(list)
    {
        list->viewport()->installEventFilter(this);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }

    void step(const QString &action, QPoint at, std::function<bool()> seen)
    {
        m_steps.push_back({action, at, std::move(seen)});
    }
    void start() { m_timer.start(); }
    bool done() const { return m_at >= qsizetype(m_steps.size()); }
    qsizetype at() const { return m_at; }

    // True once the list's viewport got an event of this type (at this screen point).
    bool saw(QEvent::Type type, std::optional<QPoint> at = std::nullopt) const
    {
        for (const auto &[seenType, seenAt] : m_seen) {
            if (seenType == type && (!at || seenAt == m_list->viewport()->mapFromGlobal(*at)))
                return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)
            m_seen.push_back({event->type(), static_cast<QMouseEvent *>(event)->position().toPoint()});
        else if (event->type() == QEvent::DragMove)
            m_seen.push_back({event->type(), static_cast<QDragMoveEvent *>(event)->position().toPoint()});
        return false;
    }

private:
    struct Step
    {
        QString action;
        QPoint at;
        std::function<bool()> seen;
    };

    void tick()
    {
        if (done()) {
            m_timer.stop();
            return;
        }
        Step &step = m_steps[size_t(m_at)];
        if (!m_acted) {
            QStringList arguments {step.action};
            if (step.action == u"mousemove"_s)
                arguments << QString::number(step.at.x()) << QString::number(step.at.y());
            else
                arguments << u"1"_s;
            m_seen.clear();
            m_acted = xdotool(arguments);
            return;
        }
        if (step.seen()) {
            ++m_at;
            m_acted = false;
        }
    }

    ListBox *m_list;
    QTimer m_timer;
    std::vector<Step> m_steps;
    std::vector<std::pair<QEvent::Type, QPoint>> m_seen;
    qsizetype m_at = 0;
    bool m_acted = false;
};

class ScriptOrderUnderXvfb : public ProgramUnderXvfb
{
protected:
    // The rows' paths, by file name: "first.rtf second.rtf".
    static std::string rowNames()
    {
        QStringList names;
        const ListBox *list = RE3_UI::instance().UI_Scripts_List();
        for (int row = 0; row < list->rowCount(); ++row)
            names << QFileInfo(list->cell(row, 1)).fileName();
        return names.join(u' ').toStdString();
    }

    QString script(const QString &name) const { return QDir(m_config.path()).filePath(name); }

    // A point of a row, in screen coordinates; `fraction` of the way down it.
    static QPoint rowPoint(ListBox *list, int row, double fraction)
    {
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        const QPoint at(rect.left() + 40, rect.top() + int(rect.height() * fraction));
        return list->viewport()->mapToGlobal(at);
    }

    // Presses the middle of `row`, carries it past the drag distance in steps
    // the list sees one by one, and releases it at `to` (screen coordinates).
    static void dragRow(ListBox *list, int row, QPoint to)
    {
        const QPoint from = rowPoint(list, row, 0.5);
        const QPoint step(0, to.y() < from.y() ? -1 : 1);
        HandOnTheMouse hand(list);
        hand.step(u"mousemove"_s, from, [&] { return QCursor::pos() == from; });
        hand.step(u"mousedown"_s, {}, [&] { return hand.saw(QEvent::MouseButtonPress); });
        hand.step(u"mousemove"_s, from + 6 * step, [&] { return hand.saw(QEvent::MouseMove); });
        hand.step(u"mousemove"_s, from + 16 * step, [&] { return list->findChild<QDrag *>() != nullptr; });
        hand.step(u"mousemove"_s, to, [&] { return hand.saw(QEvent::DragMove, to); });
        hand.step(u"mouseup"_s, {}, [] { return true; });
        hand.start();
        EXPECT_TRUE(waitFor([&] { return hand.done(); })) << "the drag stopped at step " << hand.at();
    }

    void writeScripts(const QStringList &paths)
    {
        for (const QString &path : paths) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{\\rtf1 script}");
        }
    }
};

TEST_F(ScriptOrderUnderXvfb, ARowDraggedAboveAnotherIsStoredOnceSelectedAndComesBack)
{
    const QString first = script(u"first.rtf"_s), second = script(u"second.rtf"_s);
    writeScripts({first, second});

    int writesOfTheDrag = -1;
    std::string afterDrag;
    int selectedAfterDrag = -2;
    EXPECT_EQ(runProgram([&] {
        RE3_UI &ui = RE3_UI::instance();
        ListBox *list = ui.UI_Scripts_List();
        // Two rows, the second selected as added.
        list->deleteAllRows();
        FUNCTIONS::AddScript(first, true);
        FUNCTIONS::AddScript(second, true);
        ASSERT_EQ(rowNames(), "first.rtf second.rtf");
        ASSERT_EQ(list->listIndex(), 1);
        ASSERT_TRUE(waitFor([&] { return ui.isVisible() && ui.isActiveWindow(); }));

        SettingsWrites writes(m_config.path());
        const int before = writes.count();
        // The second row, released over the upper part of the first.
        dragRow(list, 1, rowPoint(list, 0, 0.2));
        EXPECT_TRUE(waitFor([&] { return rowNames() == "second.rtf first.rtf"; }));
        EXPECT_TRUE(waitFor([&] { return writes.count() > before; }));
        // Nothing more comes after the one write.
        QApplication::processEvents();
        writesOfTheDrag = writes.count() - before;
        afterDrag = rowNames();
        selectedAfterDrag = list->listIndex();
        QApplication::quit();
    }),
        0);
    EXPECT_EQ(afterDrag, "second.rtf first.rtf");
    EXPECT_EQ(selectedAfterDrag, 0) << "the moved row stays selected";
    EXPECT_EQ(writesOfTheDrag, 1);

    QFile settings(m_config.filePath(u"Reruri3.pref"_s));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    EXPECT_TRUE(written.contains("<key>SelectedScript</key>\n\t<integer>0</integer>")) << written.constData();
    EXPECT_LT(written.indexOf(second.toUtf8()), written.indexOf(first.toUtf8()));

    std::string restored;
    int selectedRestored = -2;
    EXPECT_EQ(runProgram([&] {
        restored = rowNames();
        selectedRestored = RE3_UI::instance().UI_Scripts_List()->listIndex();
        QApplication::quit();
    }),
        0);
    EXPECT_EQ(restored, "second.rtf first.rtf");
    EXPECT_EQ(selectedRestored, 0);
}

TEST_F(ScriptOrderUnderXvfb, SelectedRowsDraggedBelowTheLastMoveTogetherAndStaySelected)
{
    const QStringList paths {script(u"a.rtf"_s), script(u"b.rtf"_s), script(u"c.rtf"_s)};
    writeScripts(paths);
    EXPECT_EQ(runProgram([&] {
        RE3_UI &ui = RE3_UI::instance();
        ListBox *list = ui.UI_Scripts_List();
        list->deleteAllRows();
        for (const QString &path : paths)
            FUNCTIONS::AddScript(path, true);
        list->setSelected(0, true);
        ASSERT_EQ(list->selectedCount(), 2);
        ASSERT_TRUE(waitFor([&] { return ui.isVisible() && ui.isActiveWindow(); }));

        SettingsWrites writes(m_config.path());
        // The last selected row, released on the empty part of the list below the rows.
        dragRow(list, 2, rowPoint(list, 2, 1.0) + QPoint(0, 40));
        EXPECT_TRUE(waitFor([&] { return rowNames() == "b.rtf a.rtf c.rtf"; })) << rowNames();
        EXPECT_TRUE(waitFor([&] { return writes.count() > 0; }));
        QApplication::processEvents();
        EXPECT_EQ(writes.count(), 1);
        EXPECT_FALSE(list->selected(0));
        EXPECT_TRUE(list->selected(1));
        EXPECT_TRUE(list->selected(2));
        EXPECT_EQ(XMLPreferences::GetPrefInteger(u"SelectedScript"_s, -2), 1);
        EXPECT_EQ(XMLPreferences::GetPrefString(u"Script1"_s, QString()), paths[1]);
        QApplication::quit();
    }),
        0);
}

} // namespace
