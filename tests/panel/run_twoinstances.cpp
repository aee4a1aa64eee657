// Two instances of the program on one settings folder, each in a process of its own, used in turns as
// a person switches between them: a font picked in one, Horizontal Mirror ticked in the other, another
// font in the first; scripts added and removed in both. Every save keeps what the other instance chose,
// and the script list holds the scripts each instance added and not those it removed.
#include "../support/fakedialogs.h"
#include "../support/programinchild.h"
#include "../support/qstringprinter.h"
#include "../support/steppedchild.h"
#include "core/vars.h"
#include "core/xmldictionary.h"
#include "panel/re3_ui.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/controlbase.h"
#include "platform/listbox.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

RE3_UI &panel()
{
    return RE3_UI::instance();
}

// The panel at a page, chosen with its tab.
void showPage(const QString &tab)
{
    QTest::mouseClick(panel().control<Canvas>(tab), Qt::LeftButton, {}, QPoint(50, 18));
    QApplication::processEvents();
}

void clickRow(ListBox *list, QTreeWidgetItem *item)
{
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QApplication::processEvents();
}

void press(const QString &button)
{
    auto *pressed = panel().control<BevelButton>(button);
    ASSERT_TRUE(pressed) << button.toStdString();
    QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
    QApplication::processEvents();
}

// One instance's turn, as a person does it on the control panel:
//   font <family>  a click on the family in the Styles page's list;
//   mirror         a click in the Horizontal Mirror box of the Settings page;
//   add <path>     Add Script, the path chosen in the open dialog;
//   select <path>  a click on the script's row;
//   remove         Remove Script, for the selected row.
void act(const QString &command, FakeDialogs &dialogs)
{
    const QString what = command.section(u' ', 0, 0);
    const QString argument = command.section(u' ', 1);
    if (what == u"font"_s) {
        showPage(u"UI_MainTab_Styles"_s);
        auto *fonts = panel().control<ListBox>(u"UI_Font_FontList"_s);
        const QList<QTreeWidgetItem *> items = fonts->findItems(argument, Qt::MatchExactly, 0);
        ASSERT_EQ(items.size(), 1) << argument.toStdString();
        clickRow(fonts, items.first());
    } else if (what == u"mirror"_s) {
        showPage(u"UI_MainTab_Settings"_s);
        const QPoint inside
            = windowRect(panel().control<Canvas>(u"UI_MirrorH_Option"_s)).topLeft() + QPoint(8, 8);
        QTest::mouseClick(panel().windowHandle(), Qt::LeftButton, {}, inside);
        QApplication::processEvents();
    } else if (what == u"add"_s) {
        showPage(u"UI_MainTab_Scripts"_s);
        dialogs.answer(argument);
        press(u"UI_Scripts_Add_Btn"_s);
    } else if (what == u"select"_s) {
        showPage(u"UI_MainTab_Scripts"_s);
        ListBox *list = panel().UI_Scripts_List();
        const QList<QTreeWidgetItem *> items = list->findItems(argument, Qt::MatchExactly, 1);
        ASSERT_EQ(items.size(), 1) << argument.toStdString();
        clickRow(list, items.first());
    } else if (what == u"remove"_s) {
        showPage(u"UI_MainTab_Scripts"_s);
        press(u"UI_Scripts_Remove_Btn"_s);
    } else {
        ADD_FAILURE() << "no such turn: " << command.toStdString();
    }
}

// The instance's script list as it shows it: the paths, then the selection.
QStringList shownList()
{
    const ListBox *list = panel().UI_Scripts_List();
    QStringList rows;
    for (int i = 0; i < list->rowCount(); ++i)
        rows << list->cell(i, 1);
    return rows << u"selected %1"_s.arg(list->listIndex());
}

// What an instance answers to a turn.
struct Answer
{
    QStringList messages; // the message boxes it showed so far
    QStringList list; // its script list
    QString font; // the font in effect
    bool mirror = false; // Horizontal Mirror in effect
    bool failed = true; // a check in it failed
    int code = -1; // at its end, the program's exit code
};

QByteArray encode(const Answer &answer)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << answer.messages << answer.list << answer.font << answer.mirror << answer.failed << answer.code;
    return bytes;
}

Answer decode(const std::optional<QByteArray> &bytes)
{
    Answer answer;
    if (bytes) {
        QDataStream in(*bytes);
        in >> answer.messages >> answer.list >> answer.font >> answer.mirror >> answer.failed >> answer.code;
    }
    return answer;
}

// The program running in a child process of its own, taking the turns it is given ("quit" closes its
// control panel, which ends it).
class Instance : public SteppedChild
{
public:
    Instance()
        : SteppedChild([](Turns &turns) {
            FakeDialogs::Installed dialogs;
            const auto answer = [&](int code) {
                return encode({dialogs->messages, RE3_UI::existing() ? shownList() : QStringList(),
                    VARS::CV_FontName, VARS::CV_MirrorH, ::testing::Test::HasFailure(), code});
            };
            const int code = ProgramRun::run([&] {
                turns.answer(answer(-1));
                while (const std::optional<QByteArray> command = turns.next(true)) {
                    if (*command == "quit")
                        break;
                    act(QString::fromUtf8(*command), *dialogs);
                    turns.answer(answer(-1));
                }
                panel().close();
            });
            turns.answer(answer(code));
        })
    { }

    // Waits until the control panel is shown.
    Answer started() { return decode(awaitAnswer()); }
    Answer take(const QString &command) { return decode(turn(command.toUtf8())); }
};

class TwoInstances : public ProgramFolders
{
protected:
    QString script(const QString &name)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi A script.}");
        return path;
    }

    QByteArray fileBytes() const { return bytesOf(settingsPath()); }

    // Settings of a program started before, with these scripts in its list, the first selected.
    void writeSettings(const QStringList &scripts) const
    {
        QByteArray rows;
        for (qsizetype i = 0; i < scripts.size(); ++i)
            rows += "\t<key>Script" + QByteArray::number(i + 1) + "</key>\n\t<string>" + scripts[i].toUtf8()
                + "</string>\n";
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmldict version=\"1.1\">\n"
                   "\t<key>InitialRun</key>\n\t<false/>\n"
                   "\t<key>DefaultScreenSettingsSet</key>\n\t<true/>\n"
                   "\t<key>NumScripts</key>\n\t<integer>"
            + QByteArray::number(scripts.size()) + "</integer>\n"
            + "\t<key>SelectedScript</key>\n\t<integer>0</integer>\n" + rows + "</xmldict>\n");
    }

    // Closes the instance's control panel: it ends with code 0, having shown no message.
    static void quit(Instance &instance)
    {
        const Answer end = instance.take(u"quit"_s);
        EXPECT_EQ(end.code, 0);
        EXPECT_FALSE(end.failed);
        EXPECT_EQ(end.messages, QStringList());
        EXPECT_TRUE(instance.finish());
    }

    // The settings file's entries, as a start reads them.
    XMLDictionary::DictionaryPtr entries() const
    {
        auto read = XMLDictionary::Dictionary::create();
        EXPECT_TRUE(XMLDictionary::LoadXML(read, fileBytes())) << fileBytes().constData();
        return read;
    }

    // The file's script list: its count, its selection and every row key, in the file's order.
    QStringList storedList() const
    {
        const auto read = entries();
        QStringList keys;
        for (qint32 i = 0; i < read->count(); ++i) {
            const QString &key = read->keyAt(i);
            if (key == u"NumScripts"_s || key == u"SelectedScript"_s)
                keys << u"%1=%2"_s.arg(key).arg(read->valueAt(i).toInteger());
            else if (key.startsWith(u"Script"_s))
                keys << u"%1=%2"_s.arg(key, read->valueAt(i).toText());
        }
        return keys;
    }

    // The list keys the file holds for a list as an instance shows it.
    static QStringList listKeys(const QStringList &shown)
    {
        QStringList keys {u"NumScripts=%1"_s.arg(shown.size() - 1),
            u"SelectedScript=%1"_s.arg(shown.last().section(u' ', 1))};
        for (qsizetype i = 0; i + 1 < shown.size(); ++i)
            keys << u"Script%1=%2"_s.arg(i + 1).arg(shown[i]);
        return keys;
    }
};

TEST_F(TwoInstances, NeitherDropsTheOthersChoices)
{
    const QString a = script(u"a.rtf"_s), b = script(u"b.rtf"_s), c = script(u"c.rtf"_s),
                  d = script(u"d.rtf"_s);
    writeSettings({a, b, c});

    Instance first;
    Answer seen = first.started();
    ASSERT_FALSE(seen.failed);
    Instance second;
    ASSERT_FALSE(second.started().failed);

    // The issue as found: a font in the first, the mirror in the second, another font in the first.
    seen = first.take(u"font DejaVu Serif"_s);
    EXPECT_FALSE(seen.failed);
    EXPECT_TRUE(fileBytes().contains("<key>FontName</key>\n\t<string>DejaVu Serif</string>"))
        << fileBytes().constData();
    seen = second.take(u"mirror"_s);
    EXPECT_FALSE(seen.failed);
    EXPECT_TRUE(fileBytes().contains("<key>MirrorH</key>\n\t<true/>")) << fileBytes().constData();
    EXPECT_TRUE(fileBytes().contains("<key>FontName</key>\n\t<string>DejaVu Serif</string>"))
        << "the second instance dropped the first's font\n"
        << fileBytes().constData();
    seen = first.take(u"font Liberation Serif"_s);
    EXPECT_FALSE(seen.failed);
    EXPECT_TRUE(fileBytes().contains("<key>FontName</key>\n\t<string>Liberation Serif</string>"))
        << fileBytes().constData();
    EXPECT_TRUE(fileBytes().contains("<key>MirrorH</key>\n\t<true/>"))
        << "the first instance dropped the second's mirror\n"
        << fileBytes().constData();

    // The script list: the second removes its selected row, then the first adds one to its own list,
    // which still shows the row the second removed; the file holds neither that row nor rows of both.
    seen = second.take(u"remove"_s);
    EXPECT_FALSE(seen.failed);
    ASSERT_EQ(seen.list, QStringList({b, c, u"selected -1"_s}));
    EXPECT_EQ(storedList(), listKeys(seen.list));
    seen = first.take(u"add "_s + d);
    EXPECT_FALSE(seen.failed);
    EXPECT_EQ(seen.list, QStringList({a, b, c, d, u"selected 3"_s}));
    EXPECT_EQ(storedList(), listKeys({b, c, d, u"selected 2"_s}));
    // A change of another setting in the second keeps the list as it is.
    seen = second.take(u"mirror"_s);
    EXPECT_FALSE(seen.failed);
    EXPECT_EQ(storedList(), listKeys({b, c, d, u"selected 2"_s}));

    const auto stored = entries();
    EXPECT_EQ(stored->value(u"FontName"_s).toText(), u"Liberation Serif"_s);
    EXPECT_EQ(stored->value(u"MirrorH"_s).kind(), XMLDictionary::Kind::Boolean);
    EXPECT_FALSE(stored->value(u"MirrorH"_s).toBoolean());
    EXPECT_FALSE(stored->value(u"InitialRun"_s).toBoolean());

    quit(first);
    quit(second);
    EXPECT_EQ(folderEntries(m_config.path()), QStringList {u"Reruri3.pref"_s})
        << "nothing is left beside the settings";

    // A third start reads what both chose.
    Instance third;
    const Answer atStart = third.started();
    EXPECT_EQ(atStart.list, QStringList({b, c, d, u"selected 2"_s}));
    EXPECT_EQ(atStart.font, u"Liberation Serif"_s);
    EXPECT_FALSE(atStart.mirror);
    quit(third);
}

// Scripts added and removed in turns in two instances that each show only their own list: each save
// makes that instance's additions and removals to the list the file holds, so a script added in one
// stays when the other adds another, one removed in one stays removed when the other adds, and one
// added again after the other removed it is back.
TEST_F(TwoInstances, ScriptsAddedInBothAreAllKept)
{
    const QString a = script(u"a.rtf"_s), c = script(u"c.rtf"_s), d = script(u"d.rtf"_s);
    writeSettings({a});
    Instance first;
    ASSERT_FALSE(first.started().failed);
    Instance second;
    ASSERT_FALSE(second.started().failed);

    struct Turn
    {
        Instance *instance;
        QString command;
        QStringList shown; // the list the instance shows after it
        QStringList stored; // the list the file holds after it
    };
    const Turn turns[] = {
        // The issue as found: the first adds c, the second d.
        {&first, u"add "_s + c, {a, c, u"selected 1"_s}, {a, c, u"selected 1"_s}},
        {&second, u"add "_s + d, {a, d, u"selected 1"_s}, {a, c, d, u"selected 2"_s}},
        // The second removes a, which the first shows still; the first's next save keeps it removed (and
        // a click on the row it had selected already chooses no other: the second's choice of none stays).
        {&second, u"select "_s + a, {a, d, u"selected 0"_s}, {a, c, d, u"selected 0"_s}},
        {&second, u"remove"_s, {d, u"selected -1"_s}, {c, d, u"selected -1"_s}},
        {&first, u"select "_s + c, {a, c, u"selected 1"_s}, {c, d, u"selected -1"_s}},
        // Added again in the first: back, at the end.
        {&first, u"add "_s + a, {c, a, u"selected 1"_s}, {c, d, a, u"selected 2"_s}},
    };
    for (const Turn &turn : turns) {
        SCOPED_TRACE(turn.command.toStdString());
        const Answer seen = turn.instance->take(turn.command);
        EXPECT_FALSE(seen.failed);
        EXPECT_EQ(seen.list, turn.shown);
        EXPECT_EQ(storedList(), listKeys(turn.stored));
    }
    quit(first);
    quit(second);

    // The next start shows what both did.
    Instance third;
    EXPECT_EQ(third.started().list, QStringList({c, d, a, u"selected 2"_s}));
    quit(third);
}

} // namespace
