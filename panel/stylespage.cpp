// The control panel's Styles page: font, size, styles, colours, margin,
// leading, spacing and pointer, each stored the moment it changes, and the
// preview that shows them.
#include "panel/re3_ui.h"

#include "core/backgroundbutton.h"
#include "core/conversions.h"
#include "core/picturecheckbox.h"
#include "core/vars.h"
#include "core/xmlpreferences.h"
#include "panel/pagelabel.h"
#include "panel/panelfunctions.h"
#include "platform/bevelbutton.h"
#include "platform/canvas.h"
#include "platform/combobox.h"
#include "platform/controlbase.h"
#include "platform/cooperative.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/listbox.h"
#include "platform/popupmenu.h"
#include "platform/statictext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;
using namespace VARS;

namespace {

const QString DefaultFontName = u"Arial"_s;

// Font names come from the font database and from a settings file a person may have edited.
bool sameFont(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The leading decimal number of a text (spaces, a sign, digits, a fraction),
// 0 when it does not begin with one. Always finite: digits beyond the range
// of a double give its largest value.
double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    qsizetype digits = i - digitsStart;
    if (i < n && text[i] == u'.') {
        const qsizetype fractionStart = ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        digits += i - fractionStart;
    }
    if (digits == 0)
        return 0.0;
    const double value = text.mid(start, i - start).toDouble();
    if (!std::isfinite(value))
        return std::copysign(std::numeric_limits<double>::max(), value);
    return value;
}

// What the size, margin and leading boxes show, and the spacing in its shortest form.
QString asText(qint32 value)
{
    return QString::number(value);
}
QString asText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The last step of every change on the page: the new value is in memory, now
// the file and every place that shows the style follow.
void writeAndApply()
{
    XMLPreferences::WritePrefFile();
    FUNCTIONS::UpdateFont();
}

// Runs `show` with the control's change hook silenced. Opening shows the
// settings read at start-up; their change handling would only store again
// what was just read, rewrite the file and push the style.
template<class Hook, class Show> void quietly(Hook &hook, Show show)
{
    const Hook kept = std::exchange(hook, nullptr);
    show();
    hook = kept;
}

void showQuietly(ComboBox *box, const QString &text)
{
    quietly(box->onTextChange, [&] { box->setText(text); });
}

void storeInteger(const QString &key, qint32 value)
{
    XMLPreferences::SetPrefInteger(key, value);
    writeAndApply();
}

} // namespace

void RE3_UI::CreateStylesPage(QWidget *page)
{
    auto *fontList = new ListBox(page);
    fontList->setObjectName(u"UI_Font_FontList"_s);
    setWindowRect(fontList, QRect(62, 106, 149, 199));
    fontList->setHasHeading(true);
    fontList->setHeading(0, u"Font"_s);
    fontList->setSelectionRequired(true);
    fontList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fontList->setFont(designFont(u"System"_s, 0));
    fontList->setToolTip(u"Select your default font to prompt with here"_s);
    fontList->onOpen = [this] {
        UI_Font_FontList_Open();
    };
    fontList->onChange = [this] {
        UI_Font_FontList_Change();
    };

    pageLabel(page, u"UI_Font_FontSize_Label"_s, QRect(334, 138, 47, 20), u"Size:"_s, true, Qt::AlignRight);

    BevelButton *fore = backgroundButton(page, u"UI_Font_FG_Color_Btn"_s, QRect(223, 138, 100, 20),
        u"Font Color"_s, u"Click to select your font color"_s);
    fore->onAction = [this] {
        UI_Font_FG_Color_Btn_Action();
    };
    BevelButton *back = backgroundButton(page, u"UI_Font_BG_Color_Btn"_s, QRect(223, 170, 100, 20),
        u"BG Color"_s, u"Click to select your background color"_s);
    back->onAction = [this] {
        UI_Font_BG_Color_Btn_Action();
    };

    auto *preview = new Canvas(page);
    preview->setObjectName(u"UI_Font_Preview"_s);
    setWindowRect(preview, QRect(223, 202, 375, 204));
    preview->setToolTip(u"This is a preview of how your script(s) will look while prompting"_s);
    preview->onPaint = [this](Graphics &g) {
        UI_Font_Preview_Paint(g);
    };

    pageLabel(page, u"UI_Prompt_Margin_Label"_s, QRect(326, 170, 55, 20), u"Margin:"_s, true, Qt::AlignRight);
    pageLabel(
        page, u"UI_Prompt_Spacing_Label"_s, QRect(460, 170, 62, 20), u"Spacing:"_s, true, Qt::AlignRight);

    BevelButton *defaults = backgroundButton(page, u"UI_Font_Defaults_Btn"_s, QRect(500, 106, 85, 20),
        u"Defaults"_s, u"Click here to return these style settings to their original states"_s);
    defaults->onAction = [this] {
        UI_Font_Defaults_Btn_Action();
    };
    BevelButton *cue = backgroundButton(page, u"UI_Font_Cue_Color_Btn"_s, QRect(223, 106, 100, 20),
        u"Cue Color:"_s, u"Click to select your cue/pointer's color"_s);
    cue->onAction = [this] {
        UI_Font_Cue_Color_Btn_Action();
    };

    auto *pointer = new PopupMenu(page);
    pointer->setObjectName(u"UI_Prompt_Pointer"_s);
    setWindowRect(pointer, QRect(334, 106, 134, 20));
    pointer->setFont(designFont(u"System"_s, 0));
    pointer->addRows({u"None"_s, u"Full-Outline"_s, u"Arrow"_s, u"Single-Line"_s, u"Moving Full-Outline"_s,
        u"Moving Arrow"_s, u"Moving Single-Line"_s, u"Moving Ball"_s, u"Moving Box"_s});
    pointer->setListIndex(0);
    pointer->setToolTip(u"Select your type of pointer here"_s);
    pointer->onOpen = [this] {
        UI_Prompt_Pointer_Open();
    };
    pointer->onChange = [this] {
        UI_Prompt_Pointer_Change();
    };

    // A style box, with its caption above it: a click on the caption goes
    // through to the box, as it does on an ordinary check box.
    const auto styleBox = [page](const QString &name, bool &global, const QString &key, int top,
                              const QString &labelName, const QString &caption, const QFont &font) {
        auto *box = new PictureCheckBox(page, global, key);
        box->setObjectName(name);
        setWindowRect(box, QRect(62, top, 149, 16));
        box->setToolTip(u"Click here to toggle this option on/off"_s);
        box->onWritten = [] {
            FUNCTIONS::UpdateFont();
        };
        StaticText *label = pageLabel(page, labelName, QRect(86, top, 100, 20), caption);
        label->setFont(font);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    };
    styleBox(u"UI_Font_Bold_Option"_s, CV_FontBold, u"FontBold"_s, 317, u"UI_Font_Bold_Label"_s, u"Bold"_s,
        designFont(u"System"_s, 0, true));
    styleBox(u"UI_Font_Italic_Option"_s, CV_FontItalic, u"FontItalic"_s, 345, u"UI_Font_Italic_Label"_s,
        u"Italic"_s, designFont(u"System"_s, 0, false, true));
    styleBox(u"UI_Font_Underline_Option"_s, CV_FontUnderline, u"FontUnderline"_s, 373, u"StaticText1"_s,
        u"Underline"_s, designFont(u"System"_s, 0, false, false, true));

    pageLabel(
        page, u"UI_Prompt_Leading_Label"_s, QRect(460, 138, 62, 20), u"Leading:"_s, true, Qt::AlignRight);

    struct Box
    {
        const char16_t *name;
        QRect rect;
        QStringList items;
        int selected;
        const char16_t *helpTag;
        void (RE3_UI::*open)();
        void (RE3_UI::*textChanged)();
    };
    QStringList sizes;
    for (int size = 10; size <= 200; size += 10)
        sizes << QString::number(size);
    const Box boxes[] = {
        {u"UI_Font_FontSize", QRect(393, 138, 55, 20), sizes, 9,
            u"Select your default font-size for prompting here", &RE3_UI::UI_Font_FontSize_Open,
            &RE3_UI::UI_Font_FontSize_TextChanged},
        {u"UI_Prompt_Margin", QRect(393, 170, 55, 20),
            {u"0"_s, u"2"_s, u"5"_s, u"10"_s, u"20"_s, u"30"_s, u"40"_s, u"50"_s, u"100"_s}, 0,
            u"Select your margin-width here", &RE3_UI::UI_Prompt_Margin_Open,
            &RE3_UI::UI_Prompt_Margin_TextChanged},
        {u"UI_Prompt_Leading", QRect(532, 138, 47, 20),
            {u"0"_s, u"6"_s, u"8"_s, u"10"_s, u"12"_s, u"14"_s, u"18"_s, u"24"_s, u"30"_s, u"36"_s, u"48"_s,
                u"60"_s, u"72"_s},
            0, u"Select your line-leading here", &RE3_UI::UI_Prompt_Leading_Open,
            &RE3_UI::UI_Prompt_Leading_TextChanged},
        {u"UI_Prompt_Spacing", QRect(532, 170, 47, 20), {u"1"_s, u"1.5"_s, u"2"_s, u"2.5"_s, u"3"_s}, 0,
            u"Select your line-spacing here", &RE3_UI::UI_Prompt_Spacing_Open,
            &RE3_UI::UI_Prompt_Spacing_TextChanged},
    };
    for (const Box &b : boxes) {
        auto *box = new ComboBox(page);
        box->setObjectName(QString::fromUtf16(b.name));
        setWindowRect(box, b.rect);
        box->setFont(designFont(u"System"_s, 0));
        box->addRows(b.items);
        box->setListIndex(b.selected);
        box->setToolTip(QString::fromUtf16(b.helpTag));
        box->onOpen = [this, open = b.open] {
            (this->*open)();
        };
        box->onTextChange = [this, changed = b.textChanged] {
            (this->*changed)();
        };
    }
}

void RE3_UI::UI_Font_FontList_Open()
{
    ListBox *list = control<ListBox>(u"UI_Font_FontList"_s);
    quietly(list->onChange, [&] {
        list->deleteAllRows();
        for (int i = 0; i < Fonts::count(); ++i) {
            const QString name = Fonts::name(i);
            list->addRow({name});
            if (sameFont(name, CV_FontName))
                list->setListIndex(list->rowCount() - 1);
            yieldToOthers();
        }
    });
    if (const int selected = list->listIndex(); selected >= 0)
        list->scrollToItem(list->topLevelItem(selected), QAbstractItemView::PositionAtTop);
}

void RE3_UI::UI_Font_FontList_Change()
{
    const ListBox *list = control<ListBox>(u"UI_Font_FontList"_s);
    const int selected = list->listIndex();
    if (selected < 0)
        return;
    CV_FontName = list->cell(selected, 0);
    XMLPreferences::SetPrefString(u"FontName"_s, CV_FontName);
    writeAndApply();
}

void RE3_UI::UI_Font_FontSize_Open()
{
    showQuietly(control<ComboBox>(u"UI_Font_FontSize"_s), asText(CV_FontSize));
}

void RE3_UI::UI_Font_FontSize_TextChanged()
{
    // No bounds: a size of 0 or less is passed on as it is.
    CV_FontSize = integer(leadingNumber(control<ComboBox>(u"UI_Font_FontSize"_s)->text()));
    storeInteger(u"FontSize"_s, CV_FontSize);
}

void RE3_UI::UI_Prompt_Margin_Open()
{
    showQuietly(control<ComboBox>(u"UI_Prompt_Margin"_s), asText(CV_Margin));
}

void RE3_UI::UI_Prompt_Margin_TextChanged()
{
    CV_Margin = integer(leadingNumber(control<ComboBox>(u"UI_Prompt_Margin"_s)->text()));
    storeInteger(u"Margin"_s, CV_Margin);
}

void RE3_UI::UI_Prompt_Leading_Open()
{
    showQuietly(control<ComboBox>(u"UI_Prompt_Leading"_s), asText(CV_Leading));
}

void RE3_UI::UI_Prompt_Leading_TextChanged()
{
    CV_Leading = integer(std::max(leadingNumber(control<ComboBox>(u"UI_Prompt_Leading"_s)->text()), 0.0));
    storeInteger(u"Leading"_s, CV_Leading);
}

void RE3_UI::UI_Prompt_Spacing_Open()
{
    showQuietly(control<ComboBox>(u"UI_Prompt_Spacing"_s), asText(CV_Spacing));
}

void RE3_UI::UI_Prompt_Spacing_TextChanged()
{
    CV_Spacing = std::max(leadingNumber(control<ComboBox>(u"UI_Prompt_Spacing"_s)->text()), 0.5);
    XMLPreferences::SetPrefReal(u"Spacing"_s, CV_Spacing);
    writeAndApply();
}

void RE3_UI::PickStyleColor(Color &global, const QString &prompt, const QString &key)
{
    // A cancelled picker leaves the global as it was and stores nothing.
    if (!Dialogs::instance().selectColor(prompt, global))
        return;
    XMLPreferences::SetPrefColor(key, global);
    writeAndApply();
}

void RE3_UI::UI_Font_FG_Color_Btn_Action()
{
    PickStyleColor(CV_FontColor, u"Select a font color"_s, u"FontColor"_s);
}

void RE3_UI::UI_Font_BG_Color_Btn_Action()
{
    PickStyleColor(CV_BGColor, u"Select a background color"_s, u"BGColor"_s);
}

void RE3_UI::UI_Font_Cue_Color_Btn_Action()
{
    PickStyleColor(CV_CueColor, u"Select a cue/pointer color"_s, u"CueColor"_s);
}

void RE3_UI::UI_Prompt_Pointer_Open()
{
    // A style outside the menu (a hand-edited file) selects nothing and stays as it is.
    PopupMenu *pointer = control<PopupMenu>(u"UI_Prompt_Pointer"_s);
    quietly(pointer->onChange, [&] { pointer->setListIndex(CV_Pointer); });
}

void RE3_UI::UI_Prompt_Pointer_Change()
{
    CV_Pointer = control<PopupMenu>(u"UI_Prompt_Pointer"_s)->listIndex();
    storeInteger(u"Pointer"_s, CV_Pointer);
}

void RE3_UI::UI_Font_Preview_Paint(Graphics &g)
{
    const int w = g.width();
    const int h = g.height();
    g.setForeColor(CV_BGColor);
    g.fillRect(0, 0, w, h);

    g.setTextFont(CV_FontName);
    g.setTextSize(CV_FontSize);
    g.setBold(CV_FontBold);
    g.setItalic(CV_FontItalic);
    g.setUnderline(CV_FontUnderline);
    g.setForeColor(CV_FontColor);

    // Lines one step apart until the baseline has passed the bottom by a full step.
    const int th = g.textHeight();
    const double step = th * CV_Spacing + CV_Leading;
    double y = th;
    while (y < h + step) {
        g.drawString(CV_FontName, CV_Margin, integer(y));
        // A step that does not move on (no text height, or a negative leading
        // from a hand-edited file) draws the first line only.
        if (!(step > 0.0))
            break;
        y += step;
        // No yield: a paint shows what is there and lets no other event run
        // in between; the lines are bounded by the canvas's height.
    }

    g.setForeColor(CV_CueColor);
    switch (CV_Pointer) {
    case 1:
    case 4:
        g.drawRect(0, 0, w, th);
        break;
    case 2:
    case 5:
        g.fillPolygon({QPoint(0, 0), QPoint(th / 4, 0), QPoint(0, th / 4)});
        break;
    case 3:
    case 6:
        g.drawLine(0, th, w, th);
        break;
    case 7:
        g.drawOval(0, 0, th, th);
        break;
    case 8:
        g.drawRect(0, 0, th, th);
        break;
    default:
        break;
    }
}

void RE3_UI::UI_Font_Defaults_Btn_Action()
{
    // The list's change handling stores the font. Where the default font is not
    // installed, its name is stored all the same, as a first start takes it (the
    // system shows a stand-in), and the list shows no font chosen.
    ListBox *list = control<ListBox>(u"UI_Font_FontList"_s);
    bool listed = false;
    for (int row = 0; row < list->rowCount(); ++row) {
        if (sameFont(list->cell(row, 0), DefaultFontName)) {
            list->setListIndex(row);
            listed = true;
        }
        yieldToOthers();
    }
    if (!listed) {
        quietly(list->onChange, [list] { list->setListIndex(-1); });
        CV_FontName = DefaultFontName;
        XMLPreferences::SetPrefString(u"FontName"_s, CV_FontName);
    }

    const auto clearBox = [this](const QString &name, bool &global, const QString &key) {
        control<PictureCheckBox>(name)->showState(false);
        global = false;
        XMLPreferences::SetPrefBoolean(key, global);
    };
    clearBox(u"UI_Font_Bold_Option"_s, CV_FontBold, u"FontBold"_s);
    clearBox(u"UI_Font_Italic_Option"_s, CV_FontItalic, u"FontItalic"_s);
    clearBox(u"UI_Font_Underline_Option"_s, CV_FontUnderline, u"FontUnderline"_s);

    // Each box's text change stores the value just shown; the store after it is the same value.
    CV_Margin = 0;
    control<ComboBox>(u"UI_Prompt_Margin"_s)->setText(asText(CV_Margin));
    XMLPreferences::SetPrefInteger(u"Margin"_s, CV_Margin);
    CV_Spacing = 1.0;
    control<ComboBox>(u"UI_Prompt_Spacing"_s)->setText(asText(CV_Spacing));
    XMLPreferences::SetPrefReal(u"Spacing"_s, CV_Spacing);
    CV_Leading = 0;
    control<ComboBox>(u"UI_Prompt_Leading"_s)->setText(asText(CV_Leading));
    XMLPreferences::SetPrefInteger(u"Leading"_s, CV_Leading);
    CV_FontSize = 100;
    control<ComboBox>(u"UI_Font_FontSize"_s)->setText(asText(CV_FontSize));
    XMLPreferences::SetPrefInteger(u"FontSize"_s, CV_FontSize);

    CV_FontColor = Color::RGB(255, 255, 255);
    XMLPreferences::SetPrefColor(u"FontColor"_s, CV_FontColor);
    CV_BGColor = Color::RGB(0, 0, 255);
    XMLPreferences::SetPrefColor(u"BGColor"_s, CV_BGColor);
    CV_CueColor = Color::RGB(0, 200, 255);
    XMLPreferences::SetPrefColor(u"CueColor"_s, CV_CueColor);

    // The pop-up's change handling stores "Pointer".
    control<PopupMenu>(u"UI_Prompt_Pointer"_s)->setListIndex(1);

    writeAndApply();
}
