/*
 * A progress bar over 0 to 100, without text, that clamps values into range.
 */
#include "platform/progressbar.h"

ProgressBar::ProgressBar(QWidget *parent)
    : ControlBase<QProgressBar>(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void ProgressBar::setValue(int value)
{
    QProgressBar::setValue(qBound(minimum(), value, maximum()));
}
