#pragma once

#include "platform/color.h"

#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>

class QTextCharFormat;

// The multi-line styled text field (`Prompt_Edit`): styled text with a selection
// counted in characters, style and alignment of the selection, the field's own
// style, and wrapped-line queries that agree with what it shows.
//
// Lines are the laid-out (wrapped) lines, not paragraphs. The field wraps its
// text at its width less TextWidthInset, the width at which the slide renderer
// lays the same text out with a BlockPrinter, so line i of the field is block i
// of the printer; a hidden field too wraps at its present width. Positions
// count characters; a paragraph end is one character.
class StyledTextField : public QTextEdit
{
    Q_OBJECT

public:
    // The field's width minus this is the width its text wraps at.
    static constexpr int TextWidthInset = 14;

    explicit StyledTextField(const QString &name, QWidget *parent = nullptr);

    // Events, assigned by the owning window.
    std::function<void()> onOpen;
    std::function<void()> onTextChange; // the characters changed (typing, commands, code)
    std::function<void()> onSelChange; // also on every assignment of the selection start
    std::function<bool(const QString &key)> onKeyDown; // true: handled, the field ignores the key
    // During onKeyDown: the Qt key event, for code that needs the physical key.
    const QKeyEvent *currentKeyEvent() const { return m_keyEvent; }

    // Raises onOpen; the owning window calls it once after assigning the events.
    void raiseOpen();

    // The text, one character per position; paragraph and line ends read as '\n'.
    // Setting it replaces the text and all styles (the new text takes the field's
    // own style) and starts a fresh undo history. Hides QTextEdit::setText.
    QString text() const;
    void setText(const QString &text);
    int textLength() const;

    // Selection in characters. Assigning the start keeps the length (clamped to the
    // text) and always raises onSelChange, even when nothing moved.
    int selectionStart() const;
    void setSelectionStart(int start);
    int selectionLength() const;
    void setSelectionLength(int length);
    QString selectedText() const;
    // Replaces the selection with `text` as an ordinary edit; the caret ends after it.
    void replaceSelection(const QString &text);

    // Style of the selection. Name, size and colour are those of its first
    // character (of the typing style for a caret); bold, italic and underline
    // are true only when every selected character has them.
    QString selectionFontName() const;
    void setSelectionFontName(const QString &name);
    int selectionFontSize() const; // pixels
    void setSelectionFontSize(int pixels);
    Color selectionTextColor() const;
    void setSelectionTextColor(Color color);
    bool selectionBold() const;
    bool selectionItalic() const;
    bool selectionUnderline() const;
    // The field's own toggles: a wholly styled selection loses the style, any
    // other gains it; a caret toggles the typing style.
    void toggleSelectionBold();
    void toggleSelectionItalic();
    void toggleSelectionUnderline();
    // Paragraph alignment of the selection: 1 left, 2 centre, 3 right; 0 for the
    // field's default alignment, for justified text and when the selected
    // paragraphs differ. Setting another code restores the default.
    int selectionAlignment() const;
    void setSelectionAlignment(int code);

    // The field's own style: what characters without a style of their own show
    // (all of a plain text, new typing). Characters styled by the selection
    // setters keep their style.
    QString fieldFontName() const;
    void setFieldFontName(const QString &name);
    int fieldFontSize() const; // pixels
    void setFieldFontSize(int pixels);
    Color fieldTextColor() const;
    void setFieldTextColor(Color color);
    Color fieldBackgroundColor() const;
    void setFieldBackgroundColor(Color color);
    bool fieldBold() const;
    void setFieldBold(bool on);
    bool fieldItalic() const;
    void setFieldItalic(bool on);
    bool fieldUnderline() const;
    void setFieldUnderline(bool on);

    // Styles that parts of the text have of their own, unlike the field's own
    // style: what a plain text shows once loaded, and what plain text cannot keep.
    enum class OwnStyle
    {
        Bold = 0x1,
        Italic = 0x2,
        Underline = 0x4,
        Color = 0x8,
        Highlight = 0x10, // a background colour
        Font = 0x20,
        Size = 0x40,
        Alignment = 0x80, // centred, right-aligned or justified paragraphs
    };
    Q_DECLARE_FLAGS(OwnStyles, OwnStyle)
    OwnStyles ownStyles() const;

    // Inner margin of the text on all sides, in pixels; the block printer copies it.
    int documentMargin() const;
    void setDocumentMargin(int pixels);

    // Wrapped lines, as the field shows them at its present width.
    int lineCount() const;
    int lastLine() const { return lineCount() - 1; }
    int lineOfPosition(int position) const;
    int lineStart(int line) const;
    QString lineText(int line) const;
    // The width the text wraps at: width() - TextWidthInset, at least 1.
    int layoutWidth() const;

    // Whether the text can be laid out: its lines must stand within
    // TextLines::MaxHeight. mayFitHeight() tells from the characters alone,
    // without laying anything out, whether they might (false: they cannot,
    // however the text is laid out); fitsHeight() lays the text out and looks
    // at every line.
    bool mayFitHeight() const;
    bool fitsHeight() const;

    // Scroll position as the line at the top of the view; setting it scrolls
    // that line's top to the top of the view (as far as the text reaches).
    int firstVisibleLine() const;
    void setFirstVisibleLine(int line);

    // Groups the many edits of one command that yields between them (Replace
    // All): the text is laid out, the window drawn and the change reported
    // once, when the batch ends, and the edits are undone as one. Edits,
    // selections and their events go on as usual meanwhile.
    class EditBatch
    {
    public:
        explicit EditBatch(StyledTextField &field);
        ~EditBatch();
        Q_DISABLE_COPY_MOVE(EditBatch)

    private:
        QPointer<QWidget> m_view;
        QTextCursor m_edit;
        bool m_held;
    };

    // Lays nothing out while it lasts: for moving the caret and restyling a
    // whole text that is about to be laid out anew (a script just loaded, then
    // given the prompt font), which would otherwise be laid out first as it
    // was. The text is laid out again, from the top, at the field's width
    // when the hold ends, and a first visible line set meanwhile is applied
    // then; what asks for lines meanwhile gets nothing true.
    class LayoutHold
    {
    public:
        explicit LayoutHold(StyledTextField &field);
        ~LayoutHold();
        Q_DISABLE_COPY_MOVE(LayoutHold)

    private:
        StyledTextField &m_field;
    };

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void followWidth() const;
    void setWrapWidth(int width);
    void fixScrollRange(bool laidOut = false);
    void syncLayout() const;
    void noteTextChange();
    void noteSelectionChange();
    void setSelection(int start, int length);
    QFont resolvedFont(const QTextCharFormat &format) const;
    QTextCharFormat firstSelectedFormat() const;
    bool everySelected(const std::function<bool(const QFont &)> &test) const;
    void changeSelectionFormat(const std::function<void(QTextCharFormat &)> &change);
    void setFieldFont(const std::function<void(QFont &)> &change);

    QString m_text;
    const QKeyEvent *m_keyEvent = nullptr;
    int m_selAnchor = 0;
    int m_selPosition = 0;
    bool m_quietSelection = false;
    int m_layoutHolds = 0;
    int m_lineAfterHold = -1; // a first visible line set during a hold
    qreal m_textHeight = 0; // as the layout last reported it
};

Q_DECLARE_OPERATORS_FOR_FLAGS(StyledTextField::OwnStyles)
