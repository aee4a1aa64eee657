#pragma once

#include "platform/color.h"
#include "platform/controlbase.h"

#include <QLabel>

// A label: plain text (never read as markup), one line unless multi-line,
// in a design font, colour and alignment (left and top by default).
class StaticText : public ControlBase<QLabel>
{
    Q_OBJECT

public:
    explicit StaticText(QWidget *parent = nullptr);
    StaticText(const QString &text, QWidget *parent);

    // Carriage returns, the designs' line breaks, break the line as newlines do.
    void setText(const QString &text);

    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);

    bool isMultiline() const { return wordWrap(); }
    void setMultiline(bool on) { setWordWrap(on); }

    // Where one line of the text is drawn, in the window's pixels.
    QRect textRectInWindow() const;
    // Sets the font one pixel smaller; false, and nothing changed, at the
    // smallest size that still reads well.
    bool shrinkFont();

private:
    Color m_textColor;
};
