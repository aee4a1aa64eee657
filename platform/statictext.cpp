/*
 * A QLabel control showing plain text, top-left aligned by default. The constructor runs setText
 * and setTextColor, so text always passes through line-break normalising and the colour is stored
 * and set in the palette. textRectInWindow measures where one line sits in the window. shrinkFont
 * lowers the pixel size one step at a time down to a floor.
 */
#include "platform/statictext.h"

#include "platform/fonts.h"

#include <QStyle>

StaticText::StaticText(QWidget *parent)
    : StaticText(QString(), parent)
{ }

StaticText::StaticText(const QString &text, QWidget *parent)
    : ControlBase<QLabel>(parent)
{
    // File names and other outside text must show as they are.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setText(text);
    setTextColor(Color());
}

void StaticText::setText(const QString &text)
{
    QString lines = text;
    // Pairs go first so each becomes one newline: "a\r\nb" gives "a\nb", not "a\n\nb".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QLabel::setText(lines);
}

void StaticText::setTextColor(Color color)
{
    m_textColor = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color.toQColor());
    setPalette(p);
}

QRect StaticText::textRectInWindow() const
{
    const QFontMetrics metrics = fontMetrics();
    // One line's box: the whole text's advance at the font's height, however the label wraps it.
    const QSize size(metrics.horizontalAdvance(text()), metrics.height());
    const QRect at = QStyle::alignedRect(layoutDirection(), alignment(), size, contentsRect());
    // alignedRect works in the label's own coordinates; mapping its origin moves the rectangle
    // into the window's.
    return at.translated(mapTo(window(), QPoint()));
}

bool StaticText::shrinkFont()
{
    QFont smaller = font();
    const int size = Fonts::pixelSizeOf(smaller);
    if (size <= Fonts::SmallestFittedPixelSize)
        return false;
    smaller.setPixelSize(size - 1);
    setFont(smaller);
    return true;
}
