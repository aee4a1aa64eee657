/*
 * Configures and paints a bevelled button built on QAbstractButton through ControlBase. Each
 * setter stores its value and calls update(), so a change shows at the next paint. paintEvent
 * draws in layers: the button colour, the icon, the caption, a darkening overlay while down or
 * checked, and last the bevel edges over everything. A checked toggle is drawn as pressed, the
 * same as one held down.
 */
#include "platform/bevelbutton.h"

#include "platform/cooperative.h"

#include <QPainter>
#include <QStyle>

BevelButton::BevelButton(QWidget *parent)
    : ControlBase<QAbstractButton>(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // clicked() comes from the user (and click()), never from setChecked().
    forward(&QAbstractButton::clicked, onAction);
}

void BevelButton::setIconPicture(PicturePtr picture)
{
    m_icon = std::move(picture);
    update();
}

void BevelButton::setBevelStyle(int style)
{
    m_bevelStyle = style;
    update();
}

void BevelButton::setIconAlignment(Qt::Alignment alignment)
{
    m_iconAlignment = alignment;
    update();
}

void BevelButton::setCaptionAlignment(Qt::Alignment alignment)
{
    m_captionAlignment = alignment;
    update();
}

void BevelButton::setCaptionPlacement(CaptionPlacement placement)
{
    m_captionPlacement = placement;
    update();
}

void BevelButton::setTextColor(Color color)
{
    m_textColor = color;
    update();
}

QSize BevelButton::sizeHint() const
{
    return m_icon ? QSize(m_icon->width(), m_icon->height()) : QSize(30, 30);
}

void BevelButton::paintEvent(QPaintEvent *)
{
    const PaintGuard painting;
    QPainter painter(this);
    const QRect area = rect();
    const bool pressed = isDown() || isChecked();
    painter.fillRect(area, palette().button());

    QRect iconRect;
    if (m_icon) {
        const QSize iconSize(m_icon->width(), m_icon->height());
        // The icon is aligned within the whole button by m_iconAlignment; the caption's rectangle
        // is then cut from the icon's edges.
        iconRect = QStyle::alignedRect(Qt::LeftToRight, m_iconAlignment, iconSize, area);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        painter.drawImage(iconRect.topLeft(), m_icon->drawable(devicePixelRatioF()));
        painter.setOpacity(1.0);
    }

    if (!text().isEmpty()) {
        QRect captionRect = area;
        // With CaptionOverIcon, or with no icon, the caption spans the whole button and is drawn
        // over the icon; otherwise it starts one pixel past the icon's right or bottom edge.
        if (m_icon && m_captionPlacement == CaptionRightOfIcon)
            captionRect.setLeft(iconRect.right() + 1);
        else if (m_icon && m_captionPlacement == CaptionBelowIcon)
            captionRect.setTop(iconRect.bottom() + 1);
        painter.setFont(font());
        painter.setPen(
            isEnabled() ? m_textColor.toQColor() : palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(captionRect, int(m_captionAlignment) | Qt::TextSingleLine, text());
    }

    // Drawn after the icon and caption, so the translucent black darkens them as well.
    if (pressed)
        painter.fillRect(area, QColor(0, 0, 0, 48));

    // The bevel: light on the top-left and dark on the bottom-right, reversed while pressed.
    const QColor light = pressed ? palette().dark().color() : palette().light().color();
    const QColor dark = pressed ? palette().light().color() : palette().dark().color();
    // Any style above 0 gives two rings: for style 1, pass 0 draws the outer ring and pass 1 the
    // ring one pixel further in.
    const int width = m_bevelStyle > 0 ? 2 : 1;
    for (int i = 0; i < width; ++i) {
        const QRect edge = area.adjusted(i, i, -i - 1, -i - 1);
        painter.setPen(light);
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        painter.setPen(dark);
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
    }
}
