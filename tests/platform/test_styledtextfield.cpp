// The styled text field: wrapped lines as it shows them, scroll position,
// selection and its events, styles of the selection and of the field, keys.
#include "../support/loopwatchdog.h"
#include "platform/blockprinter.h"
#include "platform/styledtextfield.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

const QString Mono = QStringLiteral("DejaVu Sans Mono");
constexpr int MonoSize = 20;
constexpr int Columns = 10;

// A field whose text area holds exactly `columns` characters of the monospace
// font per line, so where the text must wrap is known in advance.
std::unique_ptr<StyledTextField> monoField(int columns = Columns, int height = 200, QWidget *parent = nullptr)
{
    auto field = std::make_unique<StyledTextField>(QStringLiteral("Prompt_Edit"), parent);
    field->setFieldFontName(Mono);
    field->setFieldFontSize(MonoSize);
    const qreal advance = QFontMetricsF(field->document()->defaultFont()).horizontalAdvance(u'a');
    const int width = int(std::ceil(columns * advance)) + 2 * field->documentMargin()
        + StyledTextField::TextWidthInset + 1;
    field->resize(width, height);
    return field;
}

void styleRange(StyledTextField &field, int start, int length, int pixels)
{
    field.setSelectionStart(start);
    field.setSelectionLength(length);
    field.setSelectionFontSize(pixels);
}

struct LineCase
{
    const char *name;
    QString text;
    QStringList lines; // expected line texts, line ends as '\n'
    int bigFrom = -1; // optional run set to twice the size
    int bigLength = 0;
    int alignment = 0;
};

const QChar LS = QChar::LineSeparator;

const LineCase lineCases[] = {
    {"empty", QString(), {QString()}},
    {"one_word", QStringLiteral("one"), {QStringLiteral("one")}},
    {"hard_break", QStringLiteral("one\ntwo"), {QStringLiteral("one\n"), QStringLiteral("two")}},
    {"trailing_line_end", QStringLiteral("one\n"), {QStringLiteral("one\n"), QString()}},
    {"only_line_end", QStringLiteral("\n"), {QStringLiteral("\n"), QString()}},
    {"empty_line", QStringLiteral("one\n\ntwo"),
        {QStringLiteral("one\n"), QStringLiteral("\n"), QStringLiteral("two")}},
    {"soft_breaks", QStringLiteral("hello world again"),
        {QStringLiteral("hello "), QStringLiteral("world "), QStringLiteral("again")}},
    {"exact_fit", QStringLiteral("abcdefghij klm"), {QStringLiteral("abcdefghij "), QStringLiteral("klm")}},
    {"long_word", QStringLiteral("abcdefghijklmnopqrstuvwxy"),
        {QStringLiteral("abcdefghij"), QStringLiteral("klmnopqrst"), QStringLiteral("uvwxy")}},
    {"long_word_after_short", QStringLiteral("ab abcdefghijklmno"),
        {QStringLiteral("ab "), QStringLiteral("abcdefghij"), QStringLiteral("klmno")}},
    {"soft_and_hard", QStringLiteral("hello world\n\nagain"),
        {QStringLiteral("hello "), QStringLiteral("world\n"), QStringLiteral("\n"), QStringLiteral("again")}},
    {"line_separator", QStringLiteral("one") + LS + QStringLiteral("two"),
        {QStringLiteral("one\n"), QStringLiteral("two")}},
    {"two_line_separators", QStringLiteral("a") + LS + LS + QStringLiteral("b"),
        {QStringLiteral("a\n"), QStringLiteral("\n"), QStringLiteral("b")}},
    // "bbbb " at twice the size takes ten columns, so "cccc" no longer fits after it.
    {"mixed_sizes", QStringLiteral("aaaa bbbb cccc"),
        {QStringLiteral("aaaa "), QStringLiteral("bbbb "), QStringLiteral("cccc")}, 5, 5},
    {"same_text_one_size", QStringLiteral("aaaa bbbb cccc"),
        {QStringLiteral("aaaa bbbb "), QStringLiteral("cccc")}},
    {"centred", QStringLiteral("hello world again"),
        {QStringLiteral("hello "), QStringLiteral("world "), QStringLiteral("again")}, -1, 0, 2},
    {"right_aligned", QStringLiteral("ab abcdefghijklmno"),
        {QStringLiteral("ab "), QStringLiteral("abcdefghij"), QStringLiteral("klmno")}, -1, 0, 3},
};

class FieldLines : public ::testing::TestWithParam<std::tuple<LineCase, bool>>
{
};

} // namespace

// Line of every position, first position of every line, last line and line
// texts, on a shown field and on one never shown (its geometry alone counts);
// the block printer at the field's wrap width gives the same lines.
TEST_P(FieldLines, AgreeWithTheLayout)
{
    const auto &[c, shown] = GetParam();
    auto field = monoField();
    if (shown) {
        field->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(field.get()));
    }
    field->setText(c.text);
    if (c.bigFrom >= 0)
        styleRange(*field, c.bigFrom, c.bigLength, 2 * MonoSize);
    if (c.alignment) {
        field->selectAll();
        field->setSelectionAlignment(c.alignment);
    }

    ASSERT_EQ(field->text(), QString(c.text).replace(LS, u'\n'));
    const int length = field->textLength();
    ASSERT_EQ(field->lineCount(), c.lines.size());
    EXPECT_EQ(field->lastLine(), c.lines.size() - 1);
    EXPECT_EQ(field->lineOfPosition(length), field->lastLine());

    int start = 0;
    for (int line = 0; line < c.lines.size(); ++line) {
        EXPECT_EQ(field->lineText(line), c.lines[line]) << "line " << line;
        EXPECT_EQ(field->lineStart(line), start) << "line " << line;
        const int end = start + int(c.lines[line].size());
        for (int p = start; p < end; ++p)
            EXPECT_EQ(field->lineOfPosition(p), line) << "position " << p;
        start = end;
    }
    EXPECT_EQ(start, length);
    EXPECT_EQ(field->lineStart(-1), 0);
    EXPECT_EQ(field->lineStart(field->lineCount()), length);
    EXPECT_EQ(field->lineOfPosition(length + 5), field->lastLine());

    BlockPrinter printer(*field, field->layoutWidth());
    ASSERT_EQ(printer.blockCount(), c.text.isEmpty() ? 0 : c.lines.size());
    for (int block = 0; block < printer.blockCount(); ++block)
        EXPECT_EQ(printer.blockText(block), c.lines[block]) << "block " << block;
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldLines,
    ::testing::Combine(::testing::ValuesIn(lineCases), ::testing::Bool()), [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_shown" : "_hidden");
    });

TEST(StyledTextField, ResizingRewrapsAndTypingUpdatesLines)
{
    auto field = monoField();
    field->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(field.get()));
    field->setText(QStringLiteral("hello world again"));
    ASSERT_EQ(field->lineCount(), 3);

    field->resize(field->width() + 70, field->height()); // room for 15 and more columns
    EXPECT_EQ(field->layoutWidth(), field->width() - StyledTextField::TextWidthInset);
    EXPECT_EQ(field->lineText(0), QStringLiteral("hello world "));
    EXPECT_EQ(field->lineCount(), 2);

    field->setFocus();
    field->setSelectionStart(field->textLength());
    QTest::keyClick(field.get(), Qt::Key_Return);
    QTest::keyClicks(field.get(), QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("hello world again\nx"));
    EXPECT_EQ(field->lineCount(), 3);
    EXPECT_EQ(field->lineStart(2), field->textLength() - 1);
}

// A field never shown hears of its size only when shown; the text it lays out
// meanwhile is still wrapped at its own width, however the text arrives: a
// narrower stale width turns a long script into a text too tall to lay out.
TEST(StyledTextField, HiddenFieldLaysTextOutAtItsWidth)
{
    const QString text = QStringLiteral("hello world again");
    struct Case
    {
        const char *what;
        std::function<void(StyledTextField &)> arrive;
    };
    const Case cases[] = {
        {"set_text",
            [&](StyledTextField &field) {
                field.setText(text);
            }},
        // As a script file is loaded: the field's style first, then the text
        // straight into the document, laid out as it lands.
        {"style_then_document",
            [&](StyledTextField &field) {
                field.setFieldFontSize(MonoSize);
                QTextCursor cursor(field.document());
                cursor.beginEditBlock();
                cursor.insertText(text);
                cursor.endEditBlock();
            }},
        {"document_then_selection",
            [&](StyledTextField &field) {
                field.document()->setPlainText(text);
                field.setSelectionStart(field.textLength());
            }},
        {"selection_style",
            [&](StyledTextField &field) {
                field.document()->setPlainText(text);
                styleRange(field, 0, field.textLength(), MonoSize);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // In a window, as in the editor: a control starts 100 pixels wide,
        // too narrow for the text on one line.
        QWidget window;
        auto field = monoField(3 * Columns, 200, &window);
        c.arrive(*field);
        ASSERT_FALSE(field->isVisible());
        // Asked of the document's own layout: the field's line queries would
        // put the width right themselves.
        const QTextBlock block = field->document()->firstBlock();
        field->document()->documentLayout()->blockBoundingRect(block);
        EXPECT_EQ(block.layout()->lineCount(), 1);
        EXPECT_EQ(field->text(), text);
    }
}

// A field of 100-pixel words, so narrow that a paragraph stands on many
// lines, holding `paragraphs` copies of a script's line.
std::unique_ptr<StyledTextField> tallField(QWidget &window, int paragraphs)
{
    auto field = std::make_unique<StyledTextField>(QStringLiteral("Prompt_Edit"), &window);
    field->setFieldFontName(QStringLiteral("Arial"));
    field->setFieldFontSize(100);
    field->resize(400, 600);
    const QStringList lines(
        paragraphs, QStringLiteral("Line of a long script with several words in it for the test."));
    field->setText(lines.join(u'\n'));
    return field;
}

// A text far taller than 2^23 pixels lays out to its end, is scrolled to its
// last line, and takes a new width while its end is in view. (Qt's layout
// with no page height never finished such a text, and its scroll range
// wrapped around past 21 million pixels.)
TEST(StyledTextField, TextTallerThanQtsStandInPageLaysOutScrollsAndRewraps)
{
    const LoopWatchdog watchdog("Qt laying the text out", std::chrono::seconds(60));
    QWidget window;
    window.resize(600, 600);
    auto field = tallField(window, 25000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(field->fitsHeight());
    const qreal height = field->document()->documentLayout()->documentSize().height();
    ASSERT_GT(height, 22'000'000);
    ASSERT_LT(height, TextLines::MaxHeight);
    field->setFirstVisibleLine(field->lastLine());
    QApplication::processEvents();
    const int visibleLines = field->viewport()->height() / 100 + 1;
    EXPECT_GE(field->firstVisibleLine(), field->lastLine() - visibleLines);
    EXPECT_EQ(field->verticalScrollBar()->maximum(), qRound(height) - field->viewport()->height());
    EXPECT_EQ(field->lineText(field->lastLine()), QStringLiteral("test."));

    field->resize(600, 600);
    QApplication::processEvents();
    EXPECT_TRUE(field->fitsHeight());
    EXPECT_LT(field->document()->documentLayout()->documentSize().height(), height);
    field->setFirstVisibleLine(field->lastLine());
    QApplication::processEvents();
    EXPECT_GE(field->firstVisibleLine(), field->lastLine() - visibleLines);
}

// Texts taller than the layout can place are told, without hanging: too many
// paragraphs before any layout, too many wrapped lines once laid out.
TEST(StyledTextField, TextTallerThanTheLayoutCanPlaceIsTold)
{
    const LoopWatchdog watchdog("Telling a text too tall", std::chrono::seconds(120));
    QWidget window;
    auto paragraphs = std::make_unique<StyledTextField>(QStringLiteral("Prompt_Edit"), &window);
    paragraphs->setFieldFontName(QStringLiteral("Arial"));
    paragraphs->setFieldFontSize(100);
    paragraphs->resize(400, 600);
    paragraphs->setText(QStringLiteral("x\n").repeated(300000));
    EXPECT_FALSE(paragraphs->mayFitHeight());
    EXPECT_FALSE(paragraphs->fitsHeight());

    auto lines = tallField(window, 40000);
    EXPECT_TRUE(lines->mayFitHeight());
    EXPECT_FALSE(lines->fitsHeight());

    auto fits = tallField(window, 100);
    EXPECT_TRUE(fits->mayFitHeight());
    EXPECT_TRUE(fits->fitsHeight());
}

TEST(StyledTextField, FirstVisibleLineReadAndSet)
{
    auto field = monoField(Columns, 150);
    field->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(field.get()));
    QString text;
    for (int i = 0; i < 40; ++i)
        text += (i % 3 == 0 ? QStringLiteral("wrapped over two") : QStringLiteral("short")) + u'\n';
    field->setText(text);
    // One line in two at twice the size: lines of different heights.
    for (int p = 0; p < field->textLength(); p += 50)
        styleRange(*field, p, 5, 2 * MonoSize);
    ASSERT_GT(field->lineCount(), 50);
    QScrollBar *bar = field->verticalScrollBar();
    bar->setValue(0);
    EXPECT_EQ(field->firstVisibleLine(), 0);

    for (int line : {3, 1, 17, 0, 30, 44}) {
        field->setFirstVisibleLine(line);
        EXPECT_EQ(field->firstVisibleLine(), line);
        // What the view shows at its top edge is that line.
        const int shownPosition = field->cursorForPosition(QPoint(20, 2)).position();
        EXPECT_EQ(field->lineOfPosition(shownPosition), line) << "line " << line;
    }

    // Scrolled by the user part of the way into a line, that line is still first.
    field->setFirstVisibleLine(12);
    const int top = bar->value();
    bar->setValue(top + 10);
    EXPECT_EQ(field->firstVisibleLine(), 12);

    // Past the end: scrolled as far as the text goes, the last line in view.
    field->setFirstVisibleLine(10000);
    EXPECT_EQ(bar->value(), bar->maximum());
    const int first = field->firstVisibleLine();
    ASSERT_LT(first, field->lastLine());
    QTextCursor lineCursor(field->document());
    lineCursor.setPosition(field->lineStart(first));
    EXPECT_LE(field->cursorRect(lineCursor).top(), 0);
    lineCursor.setPosition(field->lineStart(first + 1));
    EXPECT_GE(field->cursorRect(lineCursor).top(), 1);
    lineCursor.setPosition(field->textLength());
    EXPECT_LE(field->cursorRect(lineCursor).bottom(), field->viewport()->height());
}

TEST(StyledTextField, SelectionStartAssignmentAlwaysRaisesSelChange)
{
    StyledTextField field(QStringLiteral("Prompt_Edit"));
    field.setText(QStringLiteral("Hello brave new world"));
    int raised = 0;
    field.onSelChange = [&] {
        ++raised;
    };

    field.setSelectionStart(6);
    EXPECT_EQ(raised, 1);
    field.setSelectionLength(5);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(field.selectedText(), QStringLiteral("brave"));

    // The same value again: raised again, selection kept.
    field.setSelectionStart(field.selectionStart());
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(field.selectionStart(), 6);
    EXPECT_EQ(field.selectionLength(), 5);

    // Nothing changes: not raised.
    field.setSelectionLength(5);
    EXPECT_EQ(raised, 3);

    // Out of range values are clamped to the text.
    field.setSelectionStart(100);
    EXPECT_EQ(field.selectionStart(), field.textLength());
    EXPECT_EQ(field.selectionLength(), 0);
    field.setSelectionStart(-4);
    field.setSelectionLength(1000);
    EXPECT_EQ(field.selectionStart(), 0);
    EXPECT_EQ(field.selectionLength(), field.textLength());
}

TEST(StyledTextField, KeysRaiseSelChangeAndTextChange)
{
    StyledTextField field(QStringLiteral("Prompt_Edit"));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    field.setText(QStringLiteral("abc"));
    field.setSelectionStart(0);
    int selChanges = 0;
    int textChanges = 0;
    field.onSelChange = [&] {
        ++selChanges;
    };
    field.onTextChange = [&] {
        ++textChanges;
    };

    QTest::keyClick(&field, Qt::Key_Right);
    EXPECT_EQ(selChanges, 1);
    QTest::keyClick(&field, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selChanges, 2);
    EXPECT_EQ(field.selectedText(), QStringLiteral("b"));
    EXPECT_EQ(textChanges, 0);

    QTest::keyClicks(&field, QStringLiteral("X"));
    EXPECT_EQ(field.text(), QStringLiteral("aXc"));
    EXPECT_EQ(textChanges, 1);

    // A change of style alone is no change of the text.
    field.selectAll();
    field.toggleSelectionBold();
    field.setSelectionTextColor(Color::RGB(255, 0, 0));
    EXPECT_EQ(textChanges, 1);

    field.replaceSelection(QStringLiteral("new"));
    EXPECT_EQ(textChanges, 2);
    field.setText(QStringLiteral("other"));
    EXPECT_EQ(textChanges, 3);
}

TEST(StyledTextField, KeyDownHookConsumesKeys)
{
    StyledTextField field(QStringLiteral("Prompt_Edit"));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    field.setText(QStringLiteral("text"));
    field.setSelectionStart(4);
    QStringList seen;
    field.onKeyDown = [&](const QString &key) {
        seen << key;
        return key == QStringLiteral("x") || key == QString(QChar(28)) || key == QStringLiteral("\r");
    };

    QTest::keyClicks(&field, QStringLiteral("xy"));
    EXPECT_EQ(field.text(), QStringLiteral("texty"));
    QTest::keyClick(&field, Qt::Key_Left); // handled: the caret stays
    EXPECT_EQ(field.selectionStart(), 5);
    QTest::keyClick(&field, Qt::Key_Return); // handled: no new paragraph
    EXPECT_EQ(field.lineCount(), 1);
    QTest::keyClick(&field, Qt::Key_Backspace); // not handled: the field deletes
    EXPECT_EQ(field.text(), QStringLiteral("text"));
    EXPECT_EQ(seen,
        (QStringList {QStringLiteral("x"), QStringLiteral("y"), QString(QChar(28)), QStringLiteral("\r"),
            QStringLiteral("\b")}));
}

// The field hands its key handler the same text a window's KeyDown gets,
// keypad Enter (3) apart from Return (13) included.
TEST(StyledTextField, KeyDownTextMatchesTheWindows)
{
    StyledTextField field(QStringLiteral("Prompt_Edit"));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    QString seen;
    field.onKeyDown = [&](const QString &key) {
        seen = key;
        return true;
    };
    const std::pair<Qt::Key, int> cases[] = {{Qt::Key_A, 'a'}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 3},
        {Qt::Key_Escape, 27}, {Qt::Key_Tab, 9}, {Qt::Key_Backspace, 8}, {Qt::Key_Delete, 127},
        {Qt::Key_Home, 1}, {Qt::Key_End, 4}, {Qt::Key_PageUp, 11}, {Qt::Key_PageDown, 12}, {Qt::Key_Left, 28},
        {Qt::Key_Right, 29}, {Qt::Key_Up, 30}, {Qt::Key_Down, 31}};
    for (const auto &[key, code] : cases) {
        seen.clear();
        QTest::keyClick(&field, key);
        EXPECT_EQ(seen, QString(QChar(code))) << "key " << int(key);
    }
    EXPECT_EQ(field.text(), QString()) << "every key was handled";
}

TEST(StyledTextField, StyleTogglesOnMixedSelection)
{
    using Get = bool (StyledTextField::*)() const;
    using Toggle = void (StyledTextField::*)();
    const std::pair<Get, Toggle> styles[] = {
        {&StyledTextField::selectionBold, &StyledTextField::toggleSelectionBold},
        {&StyledTextField::selectionItalic, &StyledTextField::toggleSelectionItalic},
        {&StyledTextField::selectionUnderline, &StyledTextField::toggleSelectionUnderline},
    };
    for (const auto &[get, toggle] : styles) {
        StyledTextField field(QStringLiteral("Prompt_Edit"));
        field.setText(QStringLiteral("plain styled"));
        field.setSelectionStart(6);
        field.setSelectionLength(6);
        (field.*toggle)();
        EXPECT_TRUE((field.*get)());
        field.setSelectionStart(0);
        field.setSelectionLength(5);
        EXPECT_FALSE((field.*get)());

        field.selectAll();
        EXPECT_FALSE((field.*get)()); // partly styled
        (field.*toggle)();
        EXPECT_TRUE((field.*get)()); // a partly styled selection gains the style
        (field.*toggle)();
        EXPECT_FALSE((field.*get)()); // a wholly styled one loses it
        field.setSelectionStart(8);
        field.setSelectionLength(0);
        EXPECT_FALSE((field.*get)());
    }
}

TEST(StyledTextField, SelectionFontColourAndTypingStyle)
{
    StyledTextField field(QStringLiteral("Prompt_Edit"));
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    field.setFieldFontName(QStringLiteral("Arial"));
    field.setFieldFontSize(30);
    field.setFieldTextColor(Color::RGB(10, 20, 30));
    field.setText(QStringLiteral("one two three"));

    field.setSelectionStart(4);
    field.setSelectionLength(3);
    EXPECT_EQ(field.selectionFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(field.selectionFontSize(), 30);
    EXPECT_EQ(field.selectionTextColor(), Color::RGB(10, 20, 30));

    field.setSelectionFontSize(50);
    field.setSelectionFontName(QStringLiteral("DejaVu Sans"));
    field.setSelectionTextColor(Color::RGB(200, 0, 0));
    EXPECT_EQ(field.selectionFontSize(), 50);
    EXPECT_EQ(field.selectionFontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(field.selectionTextColor(), Color::RGB(200, 0, 0));

    // A caret reads the character before it; others keep the field's style.
    field.setSelectionStart(6);
    field.setSelectionLength(0);
    EXPECT_EQ(field.selectionTextColor(), Color::RGB(200, 0, 0));
    field.setSelectionStart(1);
    EXPECT_EQ(field.selectionFontSize(), 30);
    EXPECT_EQ(field.selectionTextColor(), Color::RGB(10, 20, 30));

    // The field's own style reaches unstyled characters only.
    field.setFieldFontSize(40);
    field.setFieldBold(true);
    EXPECT_EQ(field.selectionFontSize(), 40);
    EXPECT_TRUE(field.selectionBold());
    field.setSelectionStart(5);
    EXPECT_EQ(field.selectionFontSize(), 50);
    EXPECT_EQ(field.fieldFontSize(), 40);
    EXPECT_EQ(field.fieldTextColor(), Color::RGB(10, 20, 30));
    field.setFieldBackgroundColor(Color::RGB(0, 0, 255));
    EXPECT_EQ(field.fieldBackgroundColor(), Color::RGB(0, 0, 255));

    // A caret takes the style for what is typed next.
    field.setSelectionStart(field.textLength());
    field.setSelectionFontSize(44);
    field.setSelectionTextColor(Color::RGB(0, 128, 0));
    QTest::keyClicks(&field, QStringLiteral("z"));
    field.setSelectionStart(field.textLength() - 1);
    field.setSelectionLength(1);
    EXPECT_EQ(field.selectedText(), QStringLiteral("z"));
    EXPECT_EQ(field.selectionFontSize(), 44);
    EXPECT_EQ(field.selectionTextColor(), Color::RGB(0, 128, 0));
}

// The field's own style in the cases on styles: DejaVu Sans, 30 pixels, `color`.
namespace {
void setSansField(StyledTextField &field, Color color)
{
    field.setFieldFontName(QStringLiteral("DejaVu Sans"));
    field.setFieldFontSize(30);
    field.setFieldTextColor(color);
}
} // namespace

// A new text is plain, whatever style the caret or the old text had: every
// character shows the field's own style, and follows it when it changes.
TEST(StyledTextField, NewTextTakesTheFieldsOwnStyle)
{
    const Color text = Color::RGB(10, 20, 30);
    const Color other = Color::RGB(0, 128, 0);
    const struct
    {
        const char *what;
        std::function<void(StyledTextField &)> style;
    } cases[] = {
        {"a plain caret", [](StyledTextField &) {}},
        {"a size at the caret",
            [](StyledTextField &f) {
                f.setSelectionStart(f.textLength());
                f.setSelectionFontSize(44);
            }},
        {"the caret after a bold, red character",
            [](StyledTextField &f) {
                f.setSelectionStart(2);
                f.setSelectionLength(1);
                f.toggleSelectionBold();
                f.setSelectionTextColor(Color::RGB(255, 0, 0));
                f.setSelectionStart(3);
            }},
        {"the whole text in another font, italic",
            [](StyledTextField &f) {
                f.selectAll();
                f.setSelectionFontName(QStringLiteral("DejaVu Serif"));
                f.toggleSelectionItalic();
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StyledTextField field(QStringLiteral("Prompt_Edit"));
        setSansField(field, text);
        field.setText(QStringLiteral("old text"));
        c.style(field);
        field.setText(QStringLiteral("one two\nthree"));
        EXPECT_EQ(field.ownStyles().toInt(), 0);

        field.setFieldFontSize(40);
        field.setFieldTextColor(other);
        for (int p = 0; p < field.textLength(); ++p) {
            field.setSelectionStart(p);
            field.setSelectionLength(1);
            EXPECT_EQ(field.selectionFontName(), QStringLiteral("DejaVu Sans")) << "at " << p;
            EXPECT_EQ(field.selectionFontSize(), 40) << "at " << p;
            EXPECT_EQ(field.selectionTextColor(), other) << "at " << p;
            EXPECT_FALSE(field.selectionBold()) << "at " << p;
            EXPECT_FALSE(field.selectionItalic()) << "at " << p;
        }
    }
}

TEST(StyledTextField, PixelSizeReplacesPointSize)
{
    StyledTextField field(QStringLiteral("Prompt_Edit"));
    field.setText(QStringLiteral("sized"));
    QTextCursor cursor(field.document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat points;
    points.setFontPointSize(12);
    cursor.mergeCharFormat(points);

    field.selectAll();
    EXPECT_EQ(field.selectionFontSize(), 16); // 12 points at 96 dpi
    field.setSelectionFontSize(40);
    EXPECT_EQ(field.selectionFontSize(), 40);
    const QTextCharFormat format = field.document()->begin().begin().fragment().charFormat();
    EXPECT_FALSE(format.hasProperty(QTextFormat::FontPointSize));
    EXPECT_EQ(format.intProperty(QTextFormat::FontPixelSize), 40);
}

TEST(StyledTextField, AlignmentCodes)
{
    StyledTextField field(QStringLiteral("Prompt_Edit"));
    field.setText(QStringLiteral("first\nsecond\nthird"));
    field.setSelectionStart(2);
    EXPECT_EQ(field.selectionAlignment(), 0); // the field's default

    for (int code : {1, 2, 3}) {
        field.setSelectionAlignment(code);
        EXPECT_EQ(field.selectionAlignment(), code);
    }
    EXPECT_EQ(field.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // A selection ending just after a paragraph end covers that paragraph only.
    field.setSelectionStart(0);
    field.setSelectionLength(6);
    EXPECT_EQ(field.selectionAlignment(), 3);

    // Paragraphs that differ read as 0.
    field.setSelectionLength(8);
    EXPECT_EQ(field.selectionAlignment(), 0);
    field.setSelectionAlignment(2);
    EXPECT_EQ(field.selectionAlignment(), 2);
    EXPECT_EQ(
        field.document()->findBlockByNumber(2).blockFormat().hasProperty(QTextFormat::BlockAlignment), false);

    field.setSelectionAlignment(0);
    EXPECT_EQ(field.selectionAlignment(), 0);
    EXPECT_FALSE(field.document()->begin().blockFormat().hasProperty(QTextFormat::BlockAlignment));
}

// The styles parts of the text have of their own are those that differ from the field's own style,
// as a plain text shows once loaded and given the prompt font; what only repeats the field's own
// style is none.
TEST(StyledTextField, OwnStylesAreThoseThatDifferFromTheFields)
{
    using Style = StyledTextField::OwnStyle;
    const Color text = Color::RGB(10, 20, 30);
    const Color base = Color::RGB(250, 250, 240);
    const auto highlight = [](const QColor &color) {
        return [color](StyledTextField &field) {
            QTextCursor cursor(field.document());
            cursor.setPosition(4);
            cursor.setPosition(7, QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setBackground(color);
            cursor.mergeCharFormat(format);
        };
    };
    const struct
    {
        const char *what;
        std::function<void(StyledTextField &)> change;
        StyledTextField::OwnStyles styles;
    } cases[] = {
        {"as loaded", [](StyledTextField &) {}, {}},
        {"bold", [](StyledTextField &f) { f.toggleSelectionBold(); }, Style::Bold},
        {"bold, then not",
            [](StyledTextField &f) {
                f.toggleSelectionBold();
                f.toggleSelectionBold();
            },
            {}},
        {"italic", [](StyledTextField &f) { f.toggleSelectionItalic(); }, Style::Italic},
        {"underline", [](StyledTextField &f) { f.toggleSelectionUnderline(); }, Style::Underline},
        {"a colour", [](StyledTextField &f) { f.setSelectionTextColor(Color::RGB(255, 0, 0)); },
            Style::Color},
        {"the field's colour", [text](StyledTextField &f) { f.setSelectionTextColor(text); }, {}},
        {"a highlight", highlight(QColor(255, 255, 0)), Style::Highlight},
        {"a highlight in the field's background", highlight(base.toQColor()), {}},
        {"another font", [](StyledTextField &f) { f.setSelectionFontName(QStringLiteral("DejaVu Serif")); },
            Style::Font},
        {"another size", [](StyledTextField &f) { f.setSelectionFontSize(50); }, Style::Size},
        {"the field's size", [](StyledTextField &f) { f.setSelectionFontSize(30); }, {}},
        {"centred", [](StyledTextField &f) { f.setSelectionAlignment(2); }, Style::Alignment},
        {"right-aligned", [](StyledTextField &f) { f.setSelectionAlignment(3); }, Style::Alignment},
        {"left-aligned", [](StyledTextField &f) { f.setSelectionAlignment(1); }, {}},
        {"the field made bold but not a part",
            [](StyledTextField &f) {
                f.toggleSelectionBold();
                f.setFieldBold(true);
                f.toggleSelectionBold(); // wholly bold, so it loses the weight
            },
            Style::Bold},
        {"the field made bold", [](StyledTextField &f) { f.setFieldBold(true); }, {}},
        {"several",
            [](StyledTextField &f) {
                f.toggleSelectionItalic();
                f.setSelectionTextColor(Color::RGB(0, 255, 0));
                f.setSelectionAlignment(3);
            },
            Style::Italic | Style::Color | Style::Alignment},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StyledTextField field(QStringLiteral("Prompt_Edit"));
        setSansField(field, text);
        field.setFieldBackgroundColor(base);
        field.setText(QStringLiteral("one two three\nfour"));
        // As a load leaves a plain text: every character in the field's font and size.
        field.selectAll();
        field.setSelectionFontSize(30);
        field.setSelectionFontName(QStringLiteral("DejaVu Sans"));
        ASSERT_EQ(field.ownStyles().toInt(), 0);
        field.setSelectionStart(4);
        field.setSelectionLength(3);
        c.change(field);
        EXPECT_EQ(field.ownStyles().toInt(), c.styles.toInt());
    }
}

TEST(StyledTextField, ClipboardKeepsStylesAndFlattensForeignText)
{
    StyledTextField field(QStringLiteral("Prompt_Edit"));
    field.setFieldFontSize(30);
    field.setText(QStringLiteral("plain red"));
    field.setSelectionStart(6);
    field.setSelectionLength(3);
    field.setSelectionTextColor(Color::RGB(255, 0, 0));
    field.setSelectionFontSize(48);
    field.toggleSelectionBold();

    field.copy();
    field.setSelectionStart(0);
    field.setSelectionLength(0);
    field.paste();
    EXPECT_EQ(field.text(), QStringLiteral("redplain red"));
    field.setSelectionStart(0);
    field.setSelectionLength(3);
    EXPECT_EQ(field.selectionTextColor(), Color::RGB(255, 0, 0));
    EXPECT_EQ(field.selectionFontSize(), 48);
    EXPECT_TRUE(field.selectionBold());
    EXPECT_EQ(field.lineCount(), 1);

    field.cut();
    EXPECT_EQ(field.text(), QStringLiteral("plain red"));
    field.selectAll();
    EXPECT_EQ(field.selectedText(), field.text());

    // A table, a list and an image from another program become plain paragraphs.
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<table><tr><td>cell one</td><td>cell two</td></tr></table>"
                                 "<ul><li>item</li></ul><p align=\"center\">text<img src=\"x.png\"> "
                                 "<span style=\"font-size:12pt; color:#00ff00\">green</span></p>"));
    mime->setText(QStringLiteral("fallback"));
    QApplication::clipboard()->setMimeData(mime);
    field.setSelectionStart(field.textLength());
    field.paste();
    EXPECT_TRUE(field.document()->rootFrame()->childFrames().isEmpty());
    EXPECT_FALSE(field.text().contains(QChar::ObjectReplacementCharacter));
    // (the paragraph that always follows a table stays, empty)
    EXPECT_EQ(field.text(), QStringLiteral("plain red\ncell one\ncell two\n\nitem\ntext green"));
    const QTextBlock last = field.document()->lastBlock();
    EXPECT_EQ(last.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.textList(), nullptr);
    field.setSelectionStart(field.textLength() - 3);
    field.setSelectionLength(3);
    EXPECT_EQ(field.selectionTextColor(), Color::RGB(0, 255, 0));
    EXPECT_EQ(field.selectionFontSize(), 16);
}

TEST(StyledTextField, OpenEventAndControlName)
{
    QWidget window;
    auto *field = new StyledTextField(QStringLiteral("Prompt_Edit"), &window);
    int opened = 0;
    field->onOpen = [&] {
        ++opened;
    };
    field->raiseOpen();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(window.findChild<StyledTextField *>(QStringLiteral("Prompt_Edit")), field);
    EXPECT_EQ(window.findChild<QTextEdit *>(QStringLiteral("Prompt_Edit")), field);
}
