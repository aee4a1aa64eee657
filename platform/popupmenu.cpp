/*
 * Wraps a combo box whose item edits keep "no selection" and refit the font. keepingSelection
 * blocks signals while Qt selects a first item, then restores -1. m_designFont holds the font set
 * from outside, m_shownFont the one applied; fitItems shrinks the pixel size step by step until
 * every item fits textRoom() or the floor is reached.
 */
#include "platform/popupmenu.h"

#include "platform/fonts.h"

#include <QStyle>
#include <QStyleOptionComboBox>

PopupMenu::PopupMenu(QWidget *parent)
    : ControlBase<QComboBox>(parent)
{
    setFocusPolicy(Qt::NoFocus);
    forward(&QComboBox::currentIndexChanged, onChange);
}

// Qt selects the first item added to an empty menu; the menu keeps "none" instead.
template<class Edit> void PopupMenu::keepingSelection(Edit edit)
{
    if (currentIndex() >= 0)
        return edit();
    // Blocked, so the passing selection of the first item raises no onChange.
    const QSignalBlocker blocker(this);
    edit();
    setCurrentIndex(-1);
}

QRect PopupMenu::textRoom() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the label a pixel in from each side of its field.
    return style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
        .adjusted(1, 0, -1, 0);
}

void PopupMenu::fitItems()
{
    // A font unlike the last shown one was set from outside and becomes the design font.
    if (font() != m_shownFont)
        m_designFont = font();
    const int room = textRoom().width();
    const auto fits = [&](const QFont &candidate) {
        const QFontMetrics metrics(candidate);
        for (int row = 0; row < count(); ++row) {
            if (metrics.horizontalAdvance(itemText(row)) > room)
                return false;
        }
        return true;
    };
    QFont shown = m_designFont;
    int size = Fonts::pixelSizeOf(shown);
    // Design size 14 with the widest item fitting at 12 tries 14, 13, then stops at 12.
    while (size > Fonts::SmallestFittedPixelSize && !fits(shown))
        shown.setPixelSize(--size);
    m_shownFont = shown;
    // The FontChange this raises finds font() equal to m_shownFont, so changeEvent does not refit
    // again.
    if (font() != shown)
        setFont(shown);
}

void PopupMenu::resizeEvent(QResizeEvent *event)
{
    ControlBase<QComboBox>::resizeEvent(event);
    fitItems();
}

void PopupMenu::changeEvent(QEvent *event)
{
    ControlBase<QComboBox>::changeEvent(event);
    if (event->type() == QEvent::FontChange && font() != m_shownFont)
        fitItems();
}

void PopupMenu::addRow(const QString &text)
{
    keepingSelection([&] { addItem(text); });
    fitItems();
}

void PopupMenu::addRows(const QStringList &texts)
{
    keepingSelection([&] { addItems(texts); });
    fitItems();
}

void PopupMenu::insertRow(int row, const QString &text)
{
    keepingSelection([&] { insertItem(row, text); });
    fitItems();
}

void PopupMenu::removeRow(int row)
{
    // An index out of range removes nothing, but the font is refitted all the same.
    if (row >= 0 && row < count())
        removeItem(row);
    fitItems();
}

void PopupMenu::deleteAllRows()
{
    clear();
    fitItems();
}

void PopupMenu::setListIndex(int row)
{
    setCurrentIndex(row >= 0 && row < count() ? row : -1);
}
