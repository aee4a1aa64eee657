// The editor's long commands on a script of some 141 KB, the editor full
// screen with the default style: Replace All of 2,000 instances, and colouring
// them. Timed in the same loop, interleaved with each, the yardstick: Qt's own
// replace of the same instances in a text edit as large, one edit for all.
#include "benchsupport.h"
#include "library/re3_searchreplace.h"
#include "platform/dialogs.h"
#include "platform/styledtextfield.h"
#include "platform/textfield.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kInstances = 2000;
const QString Term = u"teleprompter"_s;
const QString Replacement = u"prompter"_s;

// 2,000 lines of about 70 characters, each with one instance of the term.
QString scriptText()
{
    QString text;
    for (int i = 1; i <= kInstances; ++i)
        text += u"Line %1: read it from the teleprompter, slowly, clearly and warmly.\n"_s.arg(
            i, 4, 10, QChar(u'0'));
    return text;
}

// Confirms every question and keeps the messages, as the operator pressing
// the action button and OK would.
class ConfirmingDialogs : public Dialogs
{
public:
    QStringList messages;
    void messageBox(const QString &text) override { messages << text; }
    Button confirm(const Confirmation &) override { return Button::Action; }
    bool selectColor(const QString &, Color &) override { return false; }
    QString openFile(const QList<FileType> &) override { return {}; }
    QString saveFile(const FileType &, const QString &, const QString &) override { return {}; }
    bool openWithDefaultApplication(const QUrl &) override { return false; }
};

// Qt's own replace: every instance in one edit of a text edit.
int qtReplaceAll(QTextEdit &edit)
{
    int count = 0;
    QTextCursor all(edit.document());
    all.beginEditBlock();
    for (QTextCursor found = edit.document()->find(Term); !found.isNull();
         found = edit.document()->find(Term, found)) {
        found.insertText(Replacement);
        ++count;
    }
    all.endEditBlock();
    QApplication::processEvents();
    return count;
}

struct EditorScript
{
    EditorScript()
    {
        BenchSupport::useDefaultSettings(config);
        {
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write(text.toUtf8());
        }
        FUNCTIONS::AddScript(path, false);
        BenchSupport::startButton();
        previous = Dialogs::set(std::unique_ptr<Dialogs>(dialogs));
        RE3_SearchReplace &search = RE3_SearchReplace::instance();
        search.CV_Edit_SearchField()->setText(Term);
        search.CV_Edit_ReplaceField()->setText(Replacement);

        // The yardstick's text edit: as large as the field, with its font.
        StyledTextField *field = this->field();
        yardstick.setFont(field->document()->defaultFont());
        yardstick.setGeometry(field->geometry());
        yardstick.show();
    }
    ~EditorScript()
    {
        Dialogs::set(std::move(previous));
        RE3_Edit::instance().close();
        QApplication::processEvents();
        XMLPreferences::release();
    }

    static StyledTextField *field() { return RE3_Edit::instance().Prompt_Edit(); }

    // The script as loaded, scrolled to `firstLine`, the caret at `caret`.
    void reload(int firstLine, int caret)
    {
        // The last run's changes are dropped, not saved.
        CV_EditFieldDirty = false;
        FUNCTIONS::LoadScript();
        QApplication::processEvents();
        field()->setSelectionStart(caret);
        field()->setFirstVisibleLine(firstLine);
        QApplication::processEvents();
        dialogs->messages.clear();
        yardstick.setPlainText(text);
        QApplication::processEvents();
    }

    QTemporaryDir config;
    QTemporaryDir files;
    const QString text = scriptText();
    const QString path = files.filePath(u"script.txt"_s);
    ConfirmingDialogs *dialogs = new ConfirmingDialogs;
    std::unique_ptr<Dialogs> previous;
    QTextEdit yardstick;
};

// The script scrolled to this line, the caret at this offset, before each run.
constexpr int kFirstLine = 300;
constexpr int kCaret = 20000;

// Runs `command` on the script freshly loaded, interleaved with Qt's replace
// of the same instances; `fault` names what is wrong with its outcome, if anything.
void timeCommand(benchmark::State &state, const std::function<void()> &command,
    const std::function<const char *(EditorScript &)> &fault)
{
    EditorScript script;
    Seconds ours {};
    Seconds qt {};
    for (auto _ : state) {
        script.reload(kFirstLine, kCaret);
        const auto start = Clock::now();
        const int qtCount = qtReplaceAll(script.yardstick);
        const auto middle = Clock::now();
        command();
        QApplication::processEvents();
        const auto end = Clock::now();
        qt += middle - start;
        ours += end - middle;
        state.SetIterationTime(Seconds(end - middle).count());
        if (qtCount != kInstances)
            state.SkipWithError("Qt did not replace every instance");
        else if (const char *wrong = fault(script))
            state.SkipWithError(wrong);
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["script_KB"] = script.text.size() / 1000.0;
    state.counters["qt_ms"] = 1000 * qt.count() / n;
    state.counters["over_qt"] = ours.count() / std::max(qt.count(), 1e-9);
}

void BM_ReplaceAll(benchmark::State &state)
{
    timeCommand(state, FUNCTIONS::ReplaceAll, [](EditorScript &script) -> const char * {
        StyledTextField *field = script.field();
        if (script.dialogs->messages != QStringList {u"Replaced %1 instances."_s.arg(kInstances)})
            return "not every instance was replaced";
        if (field->text().count(Replacement) != kInstances || field->text().contains(Term))
            return "the text is not the replaced one";
        if (field->firstVisibleLine() != kFirstLine || field->selectionStart() != kCaret)
            return "the view did not come back";
        return nullptr;
    });
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ColorizeAll(benchmark::State &state)
{
    timeCommand(
        state, [] { FUNCTIONS::ColorizeAll(CV_MarkupColor1); },
        [](EditorScript &script) -> const char * {
            StyledTextField *field = script.field();
            if (script.dialogs->messages != QStringList {u"Colorized %1 instances."_s.arg(kInstances)})
                return "not every instance was coloured";
            if (field->firstVisibleLine() != kFirstLine || field->selectionStart() != kCaret)
                return "the view did not come back";
            field->setSelectionStart(int(script.text.lastIndexOf(Term)));
            field->setSelectionLength(int(Term.size()));
            return field->selectionTextColor() == CV_MarkupColor1 ? nullptr
                                                                  : "the last instance is not coloured";
        });
}
BENCHMARK(BM_ColorizeAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
