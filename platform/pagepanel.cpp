/*
 * Holds a stack of child pages sized to the panel, with only the page at m_value visible. setValue
 * switches pages and reports through onChange, and resizes keep every page at the panel's size.
 */
#include "platform/pagepanel.h"

PagePanel::PagePanel(QWidget *parent, int pageCount)
    : ControlBase<QWidget>(parent)
{
    for (int i = 0; i < pageCount; ++i)
        appendPage();
}

QWidget *PagePanel::appendPage()
{
    auto *page = new QWidget(this);
    page->setGeometry(rect());
    m_pages.append(page);
    // When no page is shown yet, the first page appended becomes the value and is the visible one;
    // later pages start hidden.
    if (m_value < 0)
        m_value = 0;
    page->setVisible(m_pages.size() - 1 == m_value);
    return page;
}

void PagePanel::setValue(int index)
{
    if (index < 0 || index >= pageCount() || index == m_value)
        return;
    m_value = index;
    for (int i = 0; i < pageCount(); ++i)
        m_pages.at(i)->setVisible(i == index);
    if (onChange)
        onChange();
}

void PagePanel::resizeEvent(QResizeEvent *)
{
    for (QWidget *page : std::as_const(m_pages))
        page->setGeometry(rect());
}
