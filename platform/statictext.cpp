#include "platform/statictext.h"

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
