#pragma once

#include "platform/controlbase.h"

#include <QLineEdit>

// A single-line text field. onTextChange follows every change of the text,
// typed or set by code; onKeyDown sees each key first (keyDownText) and
// returns true when it handled the key, so the field does nothing with it.
class TextField : public ControlBase<QLineEdit>
{
    Q_OBJECT

public:
    explicit TextField(QWidget *parent = nullptr);

    std::function<void()> onTextChange;
    std::function<bool(const QString &key)> onKeyDown;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
