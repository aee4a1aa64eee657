#pragma once

#include "platform/controlbase.h"
#include "platform/statictext.h"

#include <QRect>
#include <QString>

// A label of the control panel's pages as the design draws them: one line of
// the System font at its default size, bold unless said otherwise, placed in
// window coordinates and set at the top of its rectangle.
inline StaticText *pageLabel(QWidget *page, const QString &name, const QRect &rect, const QString &text,
    bool bold = true, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = new StaticText(text, page);
    label->setObjectName(name);
    setWindowRect(label, rect);
    label->setFont(designFont(QStringLiteral("System"), 0, bold));
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}
