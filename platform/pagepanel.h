#pragma once

#include "platform/controlbase.h"

#include <QList>
#include <QWidget>

// A stack of pages, of which only the current one shows. Controls of a page are
// children of page(i). onChange follows every change of the current page,
// also one made by code.
class PagePanel : public ControlBase<QWidget>
{
    Q_OBJECT

public:
    explicit PagePanel(QWidget *parent = nullptr, int pageCount = 0);

    int pageCount() const { return int(m_pages.size()); }
    QWidget *appendPage();
    // Nil for an index out of range.
    QWidget *page(int index) const { return m_pages.value(index); }

    int value() const { return m_value; }
    // An index out of range changes nothing.
    void setValue(int index);

    std::function<void()> onChange;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> m_pages;
    int m_value = -1;
};
