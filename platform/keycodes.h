#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <Qt>

// Mac OS virtual key codes: numbers of physical keys (US layout names), the form
// in which key bindings are stored and the key state is asked. The keys of this
// machine's keyboard (the X server's key names, else Qt keys) are mapped onto them here.
namespace MacKey {

enum Code : int
{
    None = -1,
    A = 0,
    S = 1,
    D = 2,
    F = 3,
    H = 4,
    G = 5,
    Z = 6,
    X = 7,
    C = 8,
    V = 9,
    IsoSection = 10,
    B = 11,
    Q = 12,
    W = 13,
    E = 14,
    R = 15,
    Y = 16,
    T = 17,
    Digit1 = 18,
    Digit2 = 19,
    Digit3 = 20,
    Digit4 = 21,
    Digit6 = 22,
    Digit5 = 23,
    Equal = 24,
    Digit9 = 25,
    Digit7 = 26,
    Minus = 27,
    Digit8 = 28,
    Digit0 = 29,
    RightBracket = 30,
    O = 31,
    U = 32,
    LeftBracket = 33,
    I = 34,
    P = 35,
    Return = 36,
    L = 37,
    J = 38,
    Quote = 39,
    K = 40,
    Semicolon = 41,
    Backslash = 42,
    Comma = 43,
    Slash = 44,
    N = 45,
    M = 46,
    Period = 47,
    Tab = 48,
    Space = 49,
    Grave = 50,
    Delete = 51,
    Escape = 53,
    RightCommand = 54,
    Command = 55,
    Shift = 56,
    CapsLock = 57,
    Option = 58,
    Control = 59,
    RightShift = 60,
    RightOption = 61,
    RightControl = 62,
    Function = 63,
    F17 = 64,
    KeypadDecimal = 65,
    KeypadMultiply = 67,
    KeypadPlus = 69,
    KeypadClear = 71,
    VolumeUp = 72,
    VolumeDown = 73,
    Mute = 74,
    KeypadDivide = 75,
    KeypadEnter = 76,
    KeypadMinus = 78,
    F18 = 79,
    F19 = 80,
    KeypadEquals = 81,
    Keypad0 = 82,
    Keypad1 = 83,
    Keypad2 = 84,
    Keypad3 = 85,
    Keypad4 = 86,
    Keypad5 = 87,
    Keypad6 = 88,
    Keypad7 = 89,
    F20 = 90,
    Keypad8 = 91,
    Keypad9 = 92,
    JisYen = 93,
    JisUnderscore = 94,
    JisKeypadComma = 95,
    F5 = 96,
    F6 = 97,
    F7 = 98,
    F3 = 99,
    F8 = 100,
    F9 = 101,
    JisEisu = 102,
    F11 = 103,
    JisKana = 104,
    F13 = 105,
    F16 = 106,
    F14 = 107,
    F10 = 109,
    ContextMenu = 110,
    F12 = 111,
    F15 = 113,
    Help = 114,
    Home = 115,
    PageUp = 116,
    ForwardDelete = 117,
    F4 = 118,
    End = 119,
    F2 = 120,
    PageDown = 121,
    F1 = 122,
    LeftArrow = 123,
    RightArrow = 124,
    DownArrow = 125,
    UpArrow = 126,
};

// Codes run from 0 to Count - 1.
constexpr int Count = 128;

// The Mac code of the key the X server names so: its XKB key name ("DOWN",
// "AC01"), the same in every keycode set. None for a name of no key here.
int fromXkbName(QByteArrayView name);

// The Mac code of the key that gives this X keysym with no modifier held, on
// the US layout; None for a symbol of no key here.
int fromKeysym(quint32 keysym);

// The Mac code of one of the X server's keys: by its name, else by an alias
// the server gives that name, else (a server naming its keys in no way known
// here) by the symbol of its first level.
int fromX11Key(QByteArrayView name, const QList<QByteArray> &aliases, quint32 keysym);

// The Mac code of a Qt key; with Qt::KeypadModifier the keypad's own keys are
// meant. Shifted characters give their key on the US layout ('!' is the 1 key).
int fromQtKey(int qtKey, Qt::KeyboardModifiers modifiers = {});

// A readable name of the key with this code for captions, as a PC keyboard
// labels it ("Space", "Backspace", "Down Arrow", "A"); codes without a key
// read "Key <code>", codes out of range are empty.
QString name(int code);

} // namespace MacKey
