#include "platform/keycodes.h"

#include <array>
#include <utility>

namespace MacKey {

namespace {

struct KeyInfo
{
    const char *name; // nullptr: no key has this code
    int x11; // X11 key code of the key in the same place on a PC keyboard, 0: none
};

// Indexed by Mac code. The X11 codes are the evdev ones (Linux input code + 8).
// Names are what a PC keyboard prints on the key in that place (Backspace,
// Delete, Enter, Alt, Ctrl, Super); the codes stay those bindings are stored with.
constexpr std::array<KeyInfo, Count> keyTable = {{
    {"A", 38}, {"S", 39}, {"D", 40}, {"F", 41}, {"H", 43}, {"G", 42}, {"Z", 52}, {"X", 53}, // 0-7
    {"C", 54}, {"V", 55}, {"< >", 94}, {"B", 56}, {"Q", 24}, {"W", 25}, {"E", 26}, {"R", 27}, // 8-15
    {"Y", 29}, {"T", 28}, {"1", 10}, {"2", 11}, {"3", 12}, {"4", 13}, {"6", 15}, {"5", 14}, // 16-23
    {"=", 21}, {"9", 18}, {"7", 16}, {"-", 20}, {"8", 17}, {"0", 19}, {"]", 35}, {"O", 32}, // 24-31
    {"U", 30}, {"[", 34}, {"I", 31}, {"P", 33}, {"Enter", 36}, {"L", 46}, {"J", 44}, {"'", 48}, // 32-39
    {"K", 45}, {";", 47}, {"\\", 51}, {",", 59}, {"/", 61}, {"N", 57}, {"M", 58}, {".", 60}, // 40-47
    {"Tab", 23}, {"Space", 65}, {"`", 49}, {"Backspace", 22}, {nullptr, 0}, {"Esc", 9}, // 48-53
    {"Right Super", 134}, {"Super", 133}, // 54-55
    {"Shift", 50}, {"Caps Lock", 66}, {"Alt", 64}, {"Ctrl", 37}, {"Right Shift", 62}, // 56-60
    {"Right Alt", 108}, {"Right Ctrl", 105}, {"Fn", 0}, // 61-63
    {"F17", 195}, {"Keypad .", 91}, {nullptr, 0}, {"Keypad *", 63}, {nullptr, 0}, {"Keypad +", 86}, // 64-69
    {nullptr, 0}, {"Num Lock", 77}, {"Volume Up", 123}, {"Volume Down", 122}, {"Mute", 121}, // 70-74
    {"Keypad /", 106}, {"Keypad Enter", 104}, {nullptr, 0}, {"Keypad -", 82}, {"F18", 196}, // 75-79
    {"F19", 197}, {"Keypad =", 125}, {"Keypad 0", 90}, {"Keypad 1", 87}, {"Keypad 2", 88}, // 80-84
    {"Keypad 3", 89}, {"Keypad 4", 83}, {"Keypad 5", 84}, {"Keypad 6", 85}, {"Keypad 7", 79}, // 85-89
    {"F20", 198}, {"Keypad 8", 80}, {"Keypad 9", 81}, {"Yen", 132}, {"Underscore", 97}, // 90-94
    {"Keypad ,", 129}, {"F5", 71}, {"F6", 72}, {"F7", 73}, {"F3", 69}, {"F8", 74}, {"F9", 75}, // 95-101
    {"Muhenkan", 102}, {"F11", 95}, {"Kana", 101}, {"Print Screen", 191}, {"F16", 194},
    {"Scroll Lock", 192}, // 102-107
    {nullptr, 0}, {"F10", 76}, {"Menu", 135}, {"F12", 96}, {nullptr, 0}, {"Pause", 193}, // 108-113
    {"Insert", 146}, {"Home", 110}, {"Page Up", 112}, {"Delete", 119}, {"F4", 70}, // 114-118
    {"End", 115}, {"F2", 68}, {"Page Down", 117}, {"F1", 67}, {"Left Arrow", 113}, // 119-123
    {"Right Arrow", 114}, {"Down Arrow", 116}, {"Up Arrow", 111}, {nullptr, 0}, // 124-127
}};

// PC keys without a Mac twin of their own take the Mac key in their place, and
// that code reads as the PC key: Print Screen, Scroll Lock and Pause are F13
// to F15, Insert is Help.
constexpr std::array<std::pair<int, int>, 4> x11Aliases = {{
    {107, F13},
    {78, F14},
    {127, F15},
    {118, Help},
}};

constexpr int x11Limit = 256;

constexpr std::array<int, x11Limit> buildX11Table()
{
    std::array<int, x11Limit> table {};
    for (int &code : table)
        code = None;
    for (int code = 0; code < Count; ++code) {
        if (keyTable[code].x11 > 0)
            table[keyTable[code].x11] = code;
    }
    for (const auto &[x11, code] : x11Aliases)
        table[x11] = code;
    return table;
}

constexpr std::array<int, x11Limit> x11Table = buildX11Table();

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

int fromX11(int x11Keycode)
{
    if (x11Keycode < 0 || x11Keycode >= x11Limit)
        return None;
    return x11Table[x11Keycode];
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
