#pragma once

#include "platform/canvas.h"

#include <QString>

#include <functional>

// A check box drawn as a picture: a canvas that stands for one Boolean
// global. It opens with its window (or its first show): finger cursor, and
// `CheckBoxDown` or `CheckBoxUp` by the global. Every press is claimed; a
// release inside the box flips the global, shows it, stores it under its
// settings key, runs onStored, rewrites the settings file and runs onWritten.
// Nothing else redraws it: code that changes the global sets the picture too
// (showState). Its caption is a separate static text.
class PictureCheckBox : public Canvas
{
    Q_OBJECT

public:
    PictureCheckBox(QWidget *parent, bool &global, const QString &key);

    // The picture of this state, without touching the global.
    void showState(bool on);

    // Further steps of the window that owns the box, with the global already
    // flipped: before the file is written (more settings to store) and after.
    std::function<void()> onStored;
    std::function<void()> onWritten;

private:
    void toggle();

    bool &m_global;
    QString m_key;
};
