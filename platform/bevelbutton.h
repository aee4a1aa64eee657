#pragma once

#include "platform/color.h"
#include "platform/controlbase.h"
#include "platform/picture.h"

#include <QAbstractButton>

// A bevelled button with an icon picture and a caption, as a push button or a
// toggle. A click on a toggle flips its value and then raises onAction;
// setting the value from code raises nothing. Takes no focus unless asked to.
class BevelButton : public ControlBase<QAbstractButton>
{
    Q_OBJECT

public:
    enum Kind
    {
        Push,
        Toggle
    };
    enum CaptionPlacement
    {
        CaptionOverIcon,
        CaptionRightOfIcon,
        CaptionBelowIcon
    };

    explicit BevelButton(QWidget *parent = nullptr);

    Kind kind() const { return isCheckable() ? Toggle : Push; }
    void setKind(Kind kind) { setCheckable(kind == Toggle); }

    QString caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

    // The icon; the button shares it (nil for none).
    PicturePtr iconPicture() const { return m_icon; }
    void setIconPicture(PicturePtr picture);

    // A toggle's state; a push button is never on.
    bool value() const { return isChecked(); }
    void setValue(bool on) { setChecked(on); }

    // 0 a thin bevel, 1 and above a heavier one (the swatch buttons).
    int bevelStyle() const { return m_bevelStyle; }
    void setBevelStyle(int style);

    Qt::Alignment iconAlignment() const { return m_iconAlignment; }
    void setIconAlignment(Qt::Alignment alignment);
    Qt::Alignment captionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(Qt::Alignment alignment);
    CaptionPlacement captionPlacement() const { return m_captionPlacement; }
    void setCaptionPlacement(CaptionPlacement placement);

    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);

    void setAcceptFocus(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus); }

    QSize sizeHint() const override;

    std::function<void()> onAction;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PicturePtr m_icon;
    int m_bevelStyle = 0;
    Qt::Alignment m_iconAlignment = Qt::AlignCenter;
    Qt::Alignment m_captionAlignment = Qt::AlignCenter;
    CaptionPlacement m_captionPlacement = CaptionOverIcon;
    Color m_textColor;
};
