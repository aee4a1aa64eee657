#pragma once

#include "platform/controlbase.h"

#include <QProgressBar>

// A progress bar from 0 to its maximum.
class ProgressBar : public ControlBase<QProgressBar>
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget *parent = nullptr);

    // Values beyond the range show as the nearest end (Qt would ignore them).
    void setValue(int value);
};
