#include "platform/keycodes.h"

#include <array>
#include <utility>

namespace MacKey {

namespace {

struct KeyInfo
{
    const char *name; // nullptr: no key has this code
    const char *xkb; // the X server's name of the key in that place on a PC keyboard
};

// Indexed by Mac code. The X server names its keys by place (XKB key names,
// "AC01" the first key of the home row) whatever numbers its keycode set
// gives them: evdev, xfree86 and the others name the same key alike.
// Names are what a PC keyboard prints on the key in that place (Backspace,
// Delete, Enter, Alt, Ctrl, Super); the codes stay those bindings are stored with.
constexpr std::array<KeyInfo, Count> keyTable = {{
    {"A", "AC01"}, {"S", "AC02"}, {"D", "AC03"}, {"F", "AC04"}, {"H", "AC06"}, {"G", "AC05"}, // 0-5
    {"Z", "AB01"}, {"X", "AB02"}, {"C", "AB03"}, {"V", "AB04"}, {"< >", "LSGT"}, {"B", "AB05"}, // 6-11
    {"Q", "AD01"}, {"W", "AD02"}, {"E", "AD03"}, {"R", "AD04"}, {"Y", "AD06"}, {"T", "AD05"}, // 12-17
    {"1", "AE01"}, {"2", "AE02"}, {"3", "AE03"}, {"4", "AE04"}, {"6", "AE06"}, {"5", "AE05"}, // 18-23
    {"=", "AE12"}, {"9", "AE09"}, {"7", "AE07"}, {"-", "AE11"}, {"8", "AE08"}, {"0", "AE10"}, // 24-29
    {"]", "AD12"}, {"O", "AD09"}, {"U", "AD07"}, {"[", "AD11"}, {"I", "AD08"}, {"P", "AD10"}, // 30-35
    {"Enter", "RTRN"}, {"L", "AC09"}, {"J", "AC07"}, {"'", "AC11"}, {"K", "AC08"}, {";", "AC10"}, // 36-41
    {"\\", "BKSL"}, {",", "AB08"}, {"/", "AB10"}, {"N", "AB06"}, {"M", "AB07"}, {".", "AB09"}, // 42-47
    {"Tab", "TAB"}, {"Space", "SPCE"}, {"`", "TLDE"}, {"Backspace", "BKSP"}, {nullptr, nullptr}, // 48-52
    {"Esc", "ESC"}, {"Right Super", "RWIN"}, {"Super", "LWIN"}, {"Shift", "LFSH"}, // 53-56
    {"Caps Lock", "CAPS"}, {"Alt", "LALT"}, {"Ctrl", "LCTL"}, {"Right Shift", "RTSH"}, // 57-60
    {"Right Alt", "RALT"}, {"Right Ctrl", "RCTL"}, {"Fn", nullptr}, {"F17", "FK17"}, // 61-64
    {"Keypad .", "KPDL"}, {nullptr, nullptr}, {"Keypad *", "KPMU"}, {nullptr, nullptr}, // 65-68
    {"Keypad +", "KPAD"}, {nullptr, nullptr}, {"Num Lock", "NMLK"}, {"Volume Up", "VOL+"}, // 69-72
    {"Volume Down", "VOL-"}, {"Mute", "MUTE"}, {"Keypad /", "KPDV"}, {"Keypad Enter", "KPEN"}, // 73-76
    {nullptr, nullptr}, {"Keypad -", "KPSU"}, {"F18", "FK18"}, {"F19", "FK19"}, {"Keypad =", "KPEQ"}, // 77-81
    {"Keypad 0", "KP0"}, {"Keypad 1", "KP1"}, {"Keypad 2", "KP2"}, {"Keypad 3", "KP3"}, // 82-85
    {"Keypad 4", "KP4"}, {"Keypad 5", "KP5"}, {"Keypad 6", "KP6"}, {"Keypad 7", "KP7"}, // 86-89
    {"F20", "FK20"}, {"Keypad 8", "KP8"}, {"Keypad 9", "KP9"}, {"Yen", "AE13"}, // 90-93
    {"Underscore", "AB11"}, {"Keypad ,", "KPPT"}, {"F5", "FK05"}, {"F6", "FK06"}, {"F7", "FK07"}, // 94-98
    {"F3", "FK03"}, {"F8", "FK08"}, {"F9", "FK09"}, {"Muhenkan", "MUHE"}, {"F11", "FK11"}, // 99-103
    {"Kana", "HKTG"}, {"Print Screen", "FK13"}, {"F16", "FK16"}, {"Scroll Lock", "FK14"}, // 104-107
    {nullptr, nullptr}, {"F10", "FK10"}, {"Menu", "COMP"}, {"F12", "FK12"}, {nullptr, nullptr}, // 108-112
    {"Pause", "FK15"}, {"Insert", "HELP"}, {"Home", "HOME"}, {"Page Up", "PGUP"}, // 113-116
    {"Delete", "DELE"}, {"F4", "FK04"}, {"End", "END"}, {"F2", "FK02"}, {"Page Down", "PGDN"}, // 117-121
    {"F1", "FK01"}, {"Left Arrow", "LEFT"}, {"Right Arrow", "RGHT"}, {"Down Arrow", "DOWN"}, // 122-125
    {"Up Arrow", "UP"}, {nullptr, nullptr}, // 126-127
}};

// PC keys without a Mac twin of their own take the Mac key in their place, and
// that code reads as the PC key: Print Screen, Scroll Lock and Pause are F13
// to F15, Insert is Help. The menu key is COMP in one keycode set, MENU in another.
constexpr std::pair<const char *, int> xkbAliases[] = {
    {"PRSC", F13},
    {"SCLK", F14},
    {"PAUS", F15},
    {"INS", Help},
    {"MENU", ContextMenu},
};

// Keys by their X keysym, for keys the X server names in no way known here.
// Printable Latin-1 keysyms are their character and go by the Qt key.
constexpr std::pair<quint32, int> keysyms[] = {
    {0xff08, Delete}, // BackSpace
    {0xff09, Tab}, {0xfe20, Tab}, // ISO_Left_Tab
    {0xff0d, Return}, {0xff13, F15}, // Pause
    {0xff14, F14}, // Scroll_Lock
    {0xff1b, Escape}, {0xffff, ForwardDelete}, // Delete
    {0xff50, Home}, {0xff51, LeftArrow}, {0xff52, UpArrow}, {0xff53, RightArrow}, {0xff54, DownArrow},
    {0xff55, PageUp}, // Prior
    {0xff56, PageDown}, // Next
    {0xff57, End}, {0xff61, F13}, // Print
    {0xff63, Help}, // Insert
    {0xff67, ContextMenu}, // Menu
    {0xff6a, Help}, {0xff7f, KeypadClear}, // Num_Lock
    {0xff22, JisEisu}, // Muhenkan
    {0xff27, JisKana}, // Hiragana_Katakana
    {0xff8d, KeypadEnter},
    // The keypad's digits give their navigation symbol first.
    {0xff95, Keypad7}, // KP_Home
    {0xff96, Keypad4}, // KP_Left
    {0xff97, Keypad8}, // KP_Up
    {0xff98, Keypad6}, // KP_Right
    {0xff99, Keypad2}, // KP_Down
    {0xff9a, Keypad9}, // KP_Prior
    {0xff9b, Keypad3}, // KP_Next
    {0xff9c, Keypad1}, // KP_End
    {0xff9d, Keypad5}, // KP_Begin
    {0xff9e, Keypad0}, // KP_Insert
    {0xff9f, KeypadDecimal}, // KP_Delete
    {0xffaa, KeypadMultiply}, {0xffab, KeypadPlus}, {0xffac, JisKeypadComma}, // KP_Separator
    {0xffad, KeypadMinus}, {0xffae, KeypadDecimal}, {0xffaf, KeypadDivide}, {0xffb0, Keypad0},
    {0xffb1, Keypad1}, {0xffb2, Keypad2}, {0xffb3, Keypad3}, {0xffb4, Keypad4}, {0xffb5, Keypad5},
    {0xffb6, Keypad6}, {0xffb7, Keypad7}, {0xffb8, Keypad8}, {0xffb9, Keypad9}, {0xffbd, KeypadEquals},
    {0xffbe, F1}, {0xffbf, F2}, {0xffc0, F3}, {0xffc1, F4}, {0xffc2, F5}, {0xffc3, F6}, {0xffc4, F7},
    {0xffc5, F8}, {0xffc6, F9}, {0xffc7, F10}, {0xffc8, F11}, {0xffc9, F12}, {0xffca, F13}, {0xffcb, F14},
    {0xffcc, F15}, {0xffcd, F16}, {0xffce, F17}, {0xffcf, F18}, {0xffd0, F19}, {0xffd1, F20},
    {0xffe1, Shift}, // Shift_L
    {0xffe2, RightShift}, {0xffe3, Control}, // Control_L
    {0xffe4, RightControl}, {0xffe5, CapsLock}, {0xffe7, Command}, // Meta_L
    {0xffe8, RightCommand}, {0xffe9, Option}, // Alt_L
    {0xffea, RightOption}, {0xffeb, Command}, // Super_L
    {0xffec, RightCommand}, {0xfe03, RightOption}, // ISO_Level3_Shift, the AltGr key
    {0x1008ff11, VolumeDown}, // XF86AudioLowerVolume
    {0x1008ff12, Mute}, // XF86AudioMute
    {0x1008ff13, VolumeUp}, // XF86AudioRaiseVolume
};

// Qt keys outside the keypad. Shifted characters sit on their US-layout key.
constexpr std::pair<int, int> qtKeys[] = {
    {Qt::Key_A, A},
    {Qt::Key_B, B},
    {Qt::Key_C, C},
    {Qt::Key_D, D},
    {Qt::Key_E, E},
    {Qt::Key_F, F},
    {Qt::Key_G, G},
    {Qt::Key_H, H},
    {Qt::Key_I, I},
    {Qt::Key_J, J},
    {Qt::Key_K, K},
    {Qt::Key_L, L},
    {Qt::Key_M, M},
    {Qt::Key_N, N},
    {Qt::Key_O, O},
    {Qt::Key_P, P},
    {Qt::Key_Q, Q},
    {Qt::Key_R, R},
    {Qt::Key_S, S},
    {Qt::Key_T, T},
    {Qt::Key_U, U},
    {Qt::Key_V, V},
    {Qt::Key_W, W},
    {Qt::Key_X, X},
    {Qt::Key_Y, Y},
    {Qt::Key_Z, Z},
    {Qt::Key_1, Digit1},
    {Qt::Key_Exclam, Digit1},
    {Qt::Key_2, Digit2},
    {Qt::Key_At, Digit2},
    {Qt::Key_3, Digit3},
    {Qt::Key_NumberSign, Digit3},
    {Qt::Key_4, Digit4},
    {Qt::Key_Dollar, Digit4},
    {Qt::Key_5, Digit5},
    {Qt::Key_Percent, Digit5},
    {Qt::Key_6, Digit6},
    {Qt::Key_AsciiCircum, Digit6},
    {Qt::Key_7, Digit7},
    {Qt::Key_Ampersand, Digit7},
    {Qt::Key_8, Digit8},
    {Qt::Key_Asterisk, Digit8},
    {Qt::Key_9, Digit9},
    {Qt::Key_ParenLeft, Digit9},
    {Qt::Key_0, Digit0},
    {Qt::Key_ParenRight, Digit0},
    {Qt::Key_Minus, Minus},
    {Qt::Key_Underscore, Minus},
    {Qt::Key_Equal, Equal},
    {Qt::Key_Plus, Equal},
    {Qt::Key_BracketLeft, LeftBracket},
    {Qt::Key_BraceLeft, LeftBracket},
    {Qt::Key_BracketRight, RightBracket},
    {Qt::Key_BraceRight, RightBracket},
    {Qt::Key_Semicolon, Semicolon},
    {Qt::Key_Colon, Semicolon},
    {Qt::Key_Apostrophe, Quote},
    {Qt::Key_QuoteDbl, Quote},
    {Qt::Key_QuoteLeft, Grave},
    {Qt::Key_AsciiTilde, Grave},
    {Qt::Key_Backslash, Backslash},
    {Qt::Key_Bar, Backslash},
    {Qt::Key_Comma, Comma},
    {Qt::Key_Less, Comma},
    {Qt::Key_Period, Period},
    {Qt::Key_Greater, Period},
    {Qt::Key_Slash, Slash},
    {Qt::Key_Question, Slash},
    {Qt::Key_section, IsoSection},
    {Qt::Key_yen, JisYen},
    {Qt::Key_Return, Return},
    {Qt::Key_Enter, KeypadEnter},
    {Qt::Key_Tab, Tab},
    {Qt::Key_Backtab, Tab},
    {Qt::Key_Space, Space},
    {Qt::Key_Backspace, Delete},
    {Qt::Key_Escape, Escape},
    {Qt::Key_Delete, ForwardDelete},
    {Qt::Key_Insert, Help},
    {Qt::Key_Help, Help},
    {Qt::Key_Home, Home},
    {Qt::Key_End, End},
    {Qt::Key_PageUp, PageUp},
    {Qt::Key_PageDown, PageDown},
    {Qt::Key_Left, LeftArrow},
    {Qt::Key_Right, RightArrow},
    {Qt::Key_Down, DownArrow},
    {Qt::Key_Up, UpArrow},
    {Qt::Key_Shift, Shift},
    {Qt::Key_Control, Control},
    {Qt::Key_Meta, Command},
    {Qt::Key_Alt, Option},
    {Qt::Key_AltGr, RightOption},
    {Qt::Key_CapsLock, CapsLock},
    {Qt::Key_NumLock, KeypadClear},
    {Qt::Key_Clear, KeypadClear},
    {Qt::Key_Menu, ContextMenu},
    {Qt::Key_VolumeUp, VolumeUp},
    {Qt::Key_VolumeDown, VolumeDown},
    {Qt::Key_VolumeMute, Mute},
    {Qt::Key_Print, F13},
    {Qt::Key_ScrollLock, F14},
    {Qt::Key_Pause, F15},
    {Qt::Key_F1, F1},
    {Qt::Key_F2, F2},
    {Qt::Key_F3, F3},
    {Qt::Key_F4, F4},
    {Qt::Key_F5, F5},
    {Qt::Key_F6, F6},
    {Qt::Key_F7, F7},
    {Qt::Key_F8, F8},
    {Qt::Key_F9, F9},
    {Qt::Key_F10, F10},
    {Qt::Key_F11, F11},
    {Qt::Key_F12, F12},
    {Qt::Key_F13, F13},
    {Qt::Key_F14, F14},
    {Qt::Key_F15, F15},
    {Qt::Key_F16, F16},
    {Qt::Key_F17, F17},
    {Qt::Key_F18, F18},
    {Qt::Key_F19, F19},
    {Qt::Key_F20, F20},
};

// The keypad's own keys, told apart by Qt::KeypadModifier.
constexpr std::pair<int, int> qtKeypadKeys[] = {
    {Qt::Key_0, Keypad0},
    {Qt::Key_1, Keypad1},
    {Qt::Key_2, Keypad2},
    {Qt::Key_3, Keypad3},
    {Qt::Key_4, Keypad4},
    {Qt::Key_5, Keypad5},
    {Qt::Key_6, Keypad6},
    {Qt::Key_7, Keypad7},
    {Qt::Key_8, Keypad8},
    {Qt::Key_9, Keypad9},
    {Qt::Key_Period, KeypadDecimal},
    {Qt::Key_Comma, JisKeypadComma},
    {Qt::Key_Asterisk, KeypadMultiply},
    {Qt::Key_Plus, KeypadPlus},
    {Qt::Key_Minus, KeypadMinus},
    {Qt::Key_Slash, KeypadDivide},
    {Qt::Key_Equal, KeypadEquals},
    {Qt::Key_Enter, KeypadEnter},
    {Qt::Key_Return, KeypadEnter},
    {Qt::Key_Clear, KeypadClear},
};

template<std::size_t N> int lookUp(const std::pair<int, int> (&table)[N], int qtKey)
{
    for (const auto &[key, code] : table) {
        if (key == qtKey)
            return code;
    }
    return None;
}

} // namespace

int fromXkbName(QByteArrayView name)
{
    if (name.isEmpty())
        return None;
    for (int code = 0; code < Count; ++code) {
        if (keyTable[code].xkb && name == QByteArrayView(keyTable[code].xkb))
            return code;
    }
    for (const auto &[alias, code] : xkbAliases) {
        if (name == QByteArrayView(alias))
            return code;
    }
    return None;
}

int fromKeysym(quint32 keysym)
{
    if (keysym >= 0x20 && keysym <= 0xff) {
        // A Latin-1 keysym is its character; Qt's key of a letter is the capital.
        const int qtKey = (keysym >= 'a' && keysym <= 'z') ? int(keysym - 'a' + 'A') : int(keysym);
        return fromQtKey(qtKey);
    }
    for (const auto &[symbol, code] : keysyms) {
        if (symbol == keysym)
            return code;
    }
    return None;
}

int fromX11Key(QByteArrayView name, const QList<QByteArray> &aliases, quint32 keysym)
{
    int code = fromXkbName(name);
    for (qsizetype i = 0; code == None && i < aliases.size(); ++i)
        code = fromXkbName(aliases[i]);
    return code != None ? code : fromKeysym(keysym);
}

int fromQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Arrows and the like carry the keypad flag on some systems; only keys the
    // keypad has a code of its own for are looked up there.
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        const int code = lookUp(qtKeypadKeys, qtKey);
        if (code != None)
            return code;
    }
    return lookUp(qtKeys, qtKey);
}

QString name(int code)
{
    if (code < 0 || code >= Count)
        return {};
    if (const char *text = keyTable[code].name)
        return QString::fromLatin1(text);
    return QStringLiteral("Key %1").arg(code);
}

} // namespace MacKey
