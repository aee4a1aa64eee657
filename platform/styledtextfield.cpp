#include "platform/styledtextfield.h"

#include "platform/blockprinter.h"
#include "platform/window.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Characters of a paragraph above which its layout keeps its glyphs.
constexpr int LongParagraph = 10'000;

struct FormatRange
{
    int start;
    int end;
    QTextCharFormat format;
};

// The character formats of [start, end), one range per text fragment.
QList<FormatRange> formatRanges(const QTextDocument &document, int start, int end)
{
    QList<FormatRange> ranges;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from < to)
                ranges.append({from, to, fragment.charFormat()});
        }
    }
    return ranges;
}

// Paragraphs touched by [start, start + length); a selection ending just after a
// paragraph end does not reach into the next paragraph.
QList<QTextBlock> blocksOf(const QTextDocument &document, int start, int length)
{
    QList<QTextBlock> blocks;
    const QTextBlock last = document.findBlock(length > 0 ? start + length - 1 : start);
    for (QTextBlock block = document.findBlock(start); block.isValid(); block = block.next()) {
        blocks.append(block);
        if (block == last)
            break;
    }
    return blocks;
}

int alignmentCode(const QTextBlockFormat &format)
{
    if (!format.hasProperty(QTextFormat::BlockAlignment))
        return 0;
    switch (format.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) {
    case Qt::AlignLeft:
        return 1;
    case Qt::AlignHCenter:
        return 2;
    case Qt::AlignRight:
        return 3;
    default:
        return 0;
    }
}

} // namespace

StyledTextField::StyledTextField(const QString &name, QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(name);
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(false);
    setAcceptRichText(true);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Wrapping at a fixed width (kept at width - inset) rather than at the
    // viewport's makes the breaks independent of the scroll bar's width.
    setLineWrapMode(FixedPixelWidth);
    setWrapWidth(layoutWidth());

    // Qt scales the text's height by 100 in an int when it sets the scroll
    // range, which wraps past 21 million pixels; the range is set again from
    // the height itself.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this](const QSizeF &size) {
            m_textHeight = size.height();
            fixScrollRange();
        });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fixScrollRange(); });
    // Qt drops a paragraph's shaped glyphs once it is laid out, and shapes
    // the whole paragraph again for every paint and caret move: a long one
    // keeps them (a paragraph of megabytes took seconds per frame of a
    // scroll). Asked before each layout of a changed paragraph.
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        const QTextBlock end = document()->findBlock(from + added);
        for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
            if (block.length() > LongParagraph)
                block.layout()->setCacheEnabled(true);
            if (block == end)
                break;
        }
    });
    connect(this, &QTextEdit::textChanged, this, &StyledTextField::noteTextChange);
    connect(this, &QTextEdit::cursorPositionChanged, this, &StyledTextField::noteSelectionChange);
    connect(this, &QTextEdit::selectionChanged, this, &StyledTextField::noteSelectionChange);
}

void StyledTextField::raiseOpen()
{
    if (onOpen)
        onOpen();
}

QString StyledTextField::text() const
{
    return TextLines::text(*document());
}

// Whether any of the document's text has a style of its own.
static bool hasStyledText(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat() != QTextCharFormat())
                return true;
        }
    }
    return false;
}

void StyledTextField::setText(const QString &text)
{
    followWidth();
    document()->setUndoRedoEnabled(false);
    setPlainText(text);
    // setPlainText gives the new text the caret's old style; a new text takes
    // the field's own style instead. Restyled only where it has another: a
    // change of style lays the whole of a long text out again at once.
    if (hasStyledText(*document())) {
        QTextCursor all(document());
        // In one edit: a cursor moved to the end outside one lays all the
        // text out on its way.
        all.beginEditBlock();
        all.select(QTextCursor::Document);
        all.setCharFormat(QTextCharFormat());
        all.endEditBlock();
    }
    setCurrentCharFormat(QTextCharFormat());
    document()->setUndoRedoEnabled(true);
}

int StyledTextField::textLength() const
{
    return std::max(0, document()->characterCount() - 1);
}

int StyledTextField::selectionStart() const
{
    return textCursor().selectionStart();
}

int StyledTextField::selectionLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void StyledTextField::setSelection(int start, int length)
{
    const int end = textLength();
    start = std::clamp(start, 0, end);
    length = std::clamp(length, 0, end - start);
    // Moving the cursor lays the text out up to its old and new places.
    followWidth();
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void StyledTextField::setSelectionStart(int start)
{
    m_quietSelection = true;
    setSelection(start, selectionLength());
    m_quietSelection = false;
    const QTextCursor cursor = textCursor();
    m_selAnchor = cursor.anchor();
    m_selPosition = cursor.position();
    if (onSelChange)
        onSelChange();
}

void StyledTextField::setSelectionLength(int length)
{
    setSelection(selectionStart(), length);
}

QString StyledTextField::selectedText() const
{
    return text().mid(selectionStart(), selectionLength());
}

void StyledTextField::replaceSelection(const QString &text)
{
    followWidth();
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

QFont StyledTextField::resolvedFont(const QTextCharFormat &format) const
{
    return format.font().resolve(document()->defaultFont());
}

static int pixelsOf(const QFont &font, int dpi)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return int(std::lround(font.pointSizeF() * dpi / 72.0));
}

QTextCharFormat StyledTextField::firstSelectedFormat() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return cursor.charFormat();
    const auto ranges = formatRanges(*document(), cursor.selectionStart(), cursor.selectionEnd());
    return ranges.isEmpty() ? document()->findBlock(cursor.selectionStart()).charFormat()
                            : ranges.first().format;
}

bool StyledTextField::everySelected(const std::function<bool(const QFont &)> &test) const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return test(resolvedFont(cursor.charFormat()));
    const auto ranges = formatRanges(*document(), cursor.selectionStart(), cursor.selectionEnd());
    if (ranges.isEmpty())
        return test(resolvedFont(firstSelectedFormat()));
    return std::all_of(ranges.begin(), ranges.end(),
        [&](const FormatRange &range) { return test(resolvedFont(range.format)); });
}

void StyledTextField::changeSelectionFormat(const std::function<void(QTextCharFormat &)> &change)
{
    followWidth();
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        // A caret changes the typing style.
        QTextCharFormat format = cursor.charFormat();
        change(format);
        setCurrentCharFormat(format);
        return;
    }
    // Each run is rewritten whole, so a changed property cannot be shadowed by
    // an older one of another kind (a point size under a new pixel size).
    const auto ranges = formatRanges(*document(), cursor.selectionStart(), cursor.selectionEnd());
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (FormatRange range : ranges) {
        change(range.format);
        edit.setPosition(range.start);
        edit.setPosition(range.end, QTextCursor::KeepAnchor);
        edit.setCharFormat(range.format);
    }
    edit.endEditBlock();
}

QString StyledTextField::selectionFontName() const
{
    return resolvedFont(firstSelectedFormat()).family();
}

void StyledTextField::setSelectionFontName(const QString &name)
{
    changeSelectionFormat([&](QTextCharFormat &format) {
        format.clearProperty(QTextFormat::FontFamily);
        format.setFontFamilies(QStringList {name});
    });
}

int StyledTextField::selectionFontSize() const
{
    return pixelsOf(resolvedFont(firstSelectedFormat()), logicalDpiY());
}

void StyledTextField::setSelectionFontSize(int pixels)
{
    changeSelectionFormat([&](QTextCharFormat &format) {
        format.clearProperty(QTextFormat::FontPointSize);
        format.clearProperty(QTextFormat::FontSizeAdjustment);
        format.setProperty(QTextFormat::FontPixelSize, std::max(1, pixels));
    });
}

Color StyledTextField::selectionTextColor() const
{
    const QTextCharFormat format = firstSelectedFormat();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        return Color::fromQColor(format.foreground().color());
    return fieldTextColor();
}

void StyledTextField::setSelectionTextColor(Color color)
{
    changeSelectionFormat([&](QTextCharFormat &format) { format.setForeground(QBrush(color.toQColor())); });
}

bool StyledTextField::selectionBold() const
{
    return everySelected([](const QFont &font) { return font.bold(); });
}

bool StyledTextField::selectionItalic() const
{
    return everySelected([](const QFont &font) { return font.italic(); });
}

bool StyledTextField::selectionUnderline() const
{
    return everySelected([](const QFont &font) { return font.underline(); });
}

void StyledTextField::toggleSelectionBold()
{
    const bool on = !selectionBold();
    changeSelectionFormat(
        [&](QTextCharFormat &format) { format.setFontWeight(on ? QFont::Bold : QFont::Normal); });
}

void StyledTextField::toggleSelectionItalic()
{
    const bool on = !selectionItalic();
    changeSelectionFormat([&](QTextCharFormat &format) { format.setFontItalic(on); });
}

void StyledTextField::toggleSelectionUnderline()
{
    const bool on = !selectionUnderline();
    changeSelectionFormat([&](QTextCharFormat &format) {
        format.clearProperty(QTextFormat::FontUnderline);
        format.setFontUnderline(on);
    });
}

int StyledTextField::selectionAlignment() const
{
    const auto blocks = blocksOf(*document(), selectionStart(), selectionLength());
    const int code = blocks.isEmpty() ? 0 : alignmentCode(blocks.first().blockFormat());
    for (const QTextBlock &block : blocks) {
        if (alignmentCode(block.blockFormat()) != code)
            return 0;
    }
    return code;
}

void StyledTextField::setSelectionAlignment(int code)
{
    static constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    followWidth();
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (const QTextBlock &block : blocksOf(*document(), selectionStart(), selectionLength())) {
        QTextBlockFormat format = block.blockFormat();
        if (code >= 1 && code <= 3)
            format.setAlignment(alignments[code - 1]);
        else
            format.clearProperty(QTextFormat::BlockAlignment);
        edit.setPosition(block.position());
        edit.setBlockFormat(format);
    }
    edit.endEditBlock();
}

void StyledTextField::setFieldFont(const std::function<void(QFont &)> &change)
{
    // A new style lays the whole text out again, and text loaded into the
    // document next is laid out at the width set here.
    followWidth();
    QFont font = document()->defaultFont();
    change(font);
    setFont(font);
    document()->setDefaultFont(font);
}

QString StyledTextField::fieldFontName() const
{
    return document()->defaultFont().family();
}

void StyledTextField::setFieldFontName(const QString &name)
{
    setFieldFont([&](QFont &font) { font.setFamilies(QStringList {name}); });
}

int StyledTextField::fieldFontSize() const
{
    return pixelsOf(document()->defaultFont(), logicalDpiY());
}

void StyledTextField::setFieldFontSize(int pixels)
{
    setFieldFont([&](QFont &font) { font.setPixelSize(std::max(1, pixels)); });
}

Color StyledTextField::fieldTextColor() const
{
    return Color::fromQColor(palette().color(QPalette::Text));
}

void StyledTextField::setFieldTextColor(Color color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Text, color.toQColor());
    setPalette(colors);
}

Color StyledTextField::fieldBackgroundColor() const
{
    return Color::fromQColor(palette().color(QPalette::Base));
}

void StyledTextField::setFieldBackgroundColor(Color color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, color.toQColor());
    setPalette(colors);
}

bool StyledTextField::fieldBold() const
{
    return document()->defaultFont().bold();
}

void StyledTextField::setFieldBold(bool on)
{
    setFieldFont([&](QFont &font) { font.setBold(on); });
}

bool StyledTextField::fieldItalic() const
{
    return document()->defaultFont().italic();
}

void StyledTextField::setFieldItalic(bool on)
{
    setFieldFont([&](QFont &font) { font.setItalic(on); });
}

bool StyledTextField::fieldUnderline() const
{
    return document()->defaultFont().underline();
}

void StyledTextField::setFieldUnderline(bool on)
{
    setFieldFont([&](QFont &font) { font.setUnderline(on); });
}

StyledTextField::OwnStyles StyledTextField::ownStyles() const
{
    const QFont own = document()->defaultFont();
    const int ownPixels = pixelsOf(own, logicalDpiY());
    const QColor text = palette().color(QPalette::Text);
    const QColor base = palette().color(QPalette::Base);
    // A brush shows a colour of its own where it is set and differs from the field's.
    const auto ownColor = [](const QTextFormat &format, int property, const QColor &field) {
        if (!format.hasProperty(property))
            return false;
        const QBrush brush = format.brushProperty(property);
        return brush.style() != Qt::NoBrush && brush.color().alpha() > 0
            && brush.color().rgb() != field.rgb();
    };
    OwnStyles styles;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        if (paragraph.hasProperty(QTextFormat::BlockAlignment)
            && (paragraph.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) != Qt::AlignLeft)
            styles |= OwnStyle::Alignment;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QFont font = resolvedFont(format);
            if (font.bold() != own.bold())
                styles |= OwnStyle::Bold;
            if (font.italic() != own.italic())
                styles |= OwnStyle::Italic;
            if (font.underline() != own.underline())
                styles |= OwnStyle::Underline;
            if (font.family() != own.family())
                styles |= OwnStyle::Font;
            if (pixelsOf(font, logicalDpiY()) != ownPixels)
                styles |= OwnStyle::Size;
            if (ownColor(format, QTextFormat::ForegroundBrush, text))
                styles |= OwnStyle::Color;
            if (ownColor(format, QTextFormat::BackgroundBrush, base))
                styles |= OwnStyle::Highlight;
        }
    }
    return styles;
}

int StyledTextField::documentMargin() const
{
    return int(std::lround(document()->documentMargin()));
}

void StyledTextField::setDocumentMargin(int pixels)
{
    followWidth();
    document()->setDocumentMargin(std::max(0, pixels));
}

int StyledTextField::layoutWidth() const
{
    return std::max(1, width() - TextWidthInset);
}

void StyledTextField::followWidth() const
{
    // A hidden field gets its resize event only when shown, so its width can
    // change unseen (a control starts 100 pixels wide). Text laid out at such
    // a stale width breaks into dozens of lines per paragraph, and is laid out
    // again at once when the field is shown. So every entry that lays text
    // out follows the width first.
    if (m_layoutHolds > 0)
        return;
    auto *self = const_cast<StyledTextField *>(this);
    if (lineWrapColumnOrWidth() != layoutWidth())
        self->setWrapWidth(layoutWidth());
    else
        TextLines::setLayoutWidth(*self->document(), layoutWidth());
}

void StyledTextField::setWrapWidth(int width)
{
    // QTextEdit gives its document a new page width with no page height, and
    // lays out what the view shows at once; far down a long text that layout
    // would not end. So it lays out from the top, and the page gets its height
    // before the rest is laid out.
    QScrollBar *bar = verticalScrollBar();
    const int offset = bar->value();
    bar->setValue(0);
    setLineWrapColumnOrWidth(width);
    TextLines::setLayoutWidth(*document(), width);
    bar->setValue(offset);
}

bool StyledTextField::mayFitHeight() const
{
    // In the field's own font, which the text is about to be given.
    return TextLines::leastHeight(*document(), layoutWidth()) <= TextLines::MaxHeight;
}

bool StyledTextField::fitsHeight() const
{
    if (!mayFitHeight())
        return false;
    syncLayout();
    return TextLines::fitsHeight(*document());
}

void StyledTextField::syncLayout() const
{
    if (m_layoutHolds > 0)
        return;
    followWidth();
    TextLines::ensureLaidOut(*document());
    auto *self = const_cast<StyledTextField *>(this);
    // The whole text is laid out now: the view can reach all of it at once.
    self->m_textHeight = document()->documentLayout()->documentSize().height();
    self->fixScrollRange(true);
}

int StyledTextField::lineCount() const
{
    syncLayout();
    return TextLines::count(*document());
}

int StyledTextField::lineOfPosition(int position) const
{
    syncLayout();
    return TextLines::lineOfPosition(*document(), position);
}

int StyledTextField::lineStart(int line) const
{
    syncLayout();
    return TextLines::lineStart(*document(), line);
}

QString StyledTextField::lineText(int line) const
{
    syncLayout();
    return TextLines::lineText(*document(), line);
}

int StyledTextField::firstVisibleLine() const
{
    // A held text has no lines yet; it is shown from its top.
    if (m_layoutHolds > 0)
        return 0;
    // Only the text down to the view is laid out for it: a text just loaded
    // is about to be restyled and laid out anew.
    followWidth();
    // The line under the middle of the view's top pixel row.
    return TextLines::lineAtY(*document(), verticalScrollBar()->value() + 0.5);
}

void StyledTextField::setFirstVisibleLine(int line)
{
    if (m_layoutHolds > 0) {
        m_lineAfterHold = line;
        return;
    }
    syncLayout();
    line = std::clamp(line, 0, lineCount() - 1);
    const QRectF rect = TextLines::rect(TextLines::find(*document(), line));
    // Rounded up so that nothing of the line above shows.
    verticalScrollBar()->setValue(int(std::ceil(rect.top())));
}

StyledTextField::EditBatch::EditBatch(StyledTextField &field)
    : m_view(field.viewport())
    , m_edit(field.document())
    , m_held(m_view->updatesEnabled())
{
    m_edit.beginEditBlock();
    // At 100 pixels a full-screen view takes longer to draw than an edit
    // takes. (Held on the view, not the window: a window whose updates are
    // off when its update request comes stops drawing for good.)
    if (m_held)
        m_view->setUpdatesEnabled(false);
}

StyledTextField::EditBatch::~EditBatch()
{
    m_edit.endEditBlock();
    if (m_held && m_view)
        m_view->setUpdatesEnabled(true);
}

StyledTextField::LayoutHold::LayoutHold(StyledTextField &field)
    : m_field(field)
{
    if (m_field.m_layoutHolds > 0) {
        ++m_field.m_layoutHolds;
        return;
    }
    // A width the field took while hidden is taken now, while the text is
    // the old one: taken at the hold's end, QTextEdit would lay the new text
    // out at it before the page got its height, and again after.
    m_field.followWidth();
    ++m_field.m_layoutHolds;
    // A document with no page size is not laid out; its edits and caret
    // moves then cost no layout.
    m_field.document()->setPageSize(QSizeF(0, 0));
}

StyledTextField::LayoutHold::~LayoutHold()
{
    if (--m_field.m_layoutHolds > 0)
        return;
    // QTextEdit lays its text out anew, with no page height, whenever its
    // viewport's width changes as it shows or hides the scroll bar: after the
    // layout below, a paragraph taller than Qt's stand-in page would never be
    // done. The bar is given its room first, as a text of any length needs it.
    QScrollBar *bar = m_field.verticalScrollBar();
    if (bar->maximum() <= bar->minimum())
        bar->setRange(0, 1);
    m_field.setViewportMargins(m_field.viewportMargins());
    m_field.followWidth();
    // The view set meanwhile, which needs the whole text laid out.
    if (const int line = std::exchange(m_field.m_lineAfterHold, -1); line >= 0)
        m_field.setFirstVisibleLine(line);
}

void StyledTextField::keyPressEvent(QKeyEvent *event)
{
    m_keyEvent = event;
    const bool handled = onKeyDown && onKeyDown(keyDownText(*event));
    m_keyEvent = nullptr;
    if (handled) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void StyledTextField::resizeEvent(QResizeEvent *event)
{
    // A held text takes the new width when the hold ends.
    if (m_layoutHolds == 0 && lineWrapColumnOrWidth() != layoutWidth())
        setWrapWidth(layoutWidth());
    QTextEdit::resizeEvent(event);
    fixScrollRange();
}

void StyledTextField::fixScrollRange(bool laidOut)
{
    // Below the wrap-around Qt's range is right once its layout has caught up.
    if (!laidOut && m_textHeight * 100 <= std::numeric_limits<int>::max())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    const int maximum = std::max(0, qRound(m_textHeight) - page);
    if (bar->minimum() != 0 || bar->maximum() != maximum)
        bar->setRange(0, maximum);
    bar->setPageStep(page);
}

bool StyledTextField::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasHtml() || source->hasText();
}

void StyledTextField::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasHtml()) {
        if (source->hasText())
            insertPlainText(source->text());
        return;
    }
    // Styled text from elsewhere is taken as paragraphs of styled runs only:
    // tables, lists, images and frames would break the one-line-one-slide
    // picture of the text, so they are flattened.
    QTextDocument scratch;
    QTextCursor(&scratch).insertFragment(QTextDocumentFragment::fromHtml(source->html()));
    const int dpi = logicalDpiY();
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    for (QTextBlock block = scratch.begin(); block.isValid(); block = block.next()) {
        if (block != scratch.begin()) {
            QTextBlockFormat paragraph;
            if (alignmentCode(block.blockFormat()) != 0)
                paragraph.setAlignment(block.blockFormat().alignment());
            cursor.insertBlock(paragraph, QTextCharFormat());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QString runText = fragment.text();
            runText.remove(QChar::ObjectReplacementCharacter);
            if (runText.isEmpty())
                continue;
            const QTextCharFormat from = fragment.charFormat();
            const QFont font = from.font();
            QTextCharFormat run;
            if (font.resolveMask() & QFont::FamiliesResolved)
                run.setFontFamilies(QStringList {font.family()});
            if (from.hasProperty(QTextFormat::FontPixelSize) || from.hasProperty(QTextFormat::FontPointSize))
                run.setProperty(QTextFormat::FontPixelSize, std::max(1, pixelsOf(font, dpi)));
            if (from.hasProperty(QTextFormat::FontWeight))
                run.setFontWeight(from.fontWeight());
            if (from.hasProperty(QTextFormat::FontItalic))
                run.setFontItalic(from.fontItalic());
            if (from.hasProperty(QTextFormat::TextUnderlineStyle)
                || from.hasProperty(QTextFormat::FontUnderline))
                run.setFontUnderline(from.fontUnderline());
            if (from.hasProperty(QTextFormat::ForegroundBrush) && from.foreground().style() != Qt::NoBrush)
                run.setForeground(QBrush(from.foreground().color()));
            cursor.insertText(runText, run);
        }
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void StyledTextField::noteTextChange()
{
    // Style-only changes are not text changes.
    QString now = text();
    if (now == m_text)
        return;
    m_text = std::move(now);
    if (onTextChange)
        onTextChange();
}

void StyledTextField::noteSelectionChange()
{
    if (m_quietSelection)
        return;
    const QTextCursor cursor = textCursor();
    if (cursor.anchor() == m_selAnchor && cursor.position() == m_selPosition)
        return;
    m_selAnchor = cursor.anchor();
    m_selPosition = cursor.position();
    if (onSelChange)
        onSelChange();
}
