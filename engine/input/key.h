// engine/input/key.h — keyboard keys and their names ("escape", "left ctrl", "a").
#pragma once
#include <optional>
#include <string_view>

namespace engine {

// clang-format off
// One list drives the enumeration and the name table, so they cannot drift apart.
#define VAROK_KEYS(X)                                                                                        \
    X(Backspace, "backspace") X(Tab, "tab") X(Return, "return") X(Escape, "escape") X(Space, "space")        \
    X(Quote, "'") X(Comma, ",") X(Minus, "-") X(Period, ".") X(Slash, "/") X(Alpha0, "0") X(Alpha1, "1")     \
    X(Alpha2, "2") X(Alpha3, "3") X(Alpha4, "4") X(Alpha5, "5") X(Alpha6, "6") X(Alpha7, "7")                \
    X(Alpha8, "8") X(Alpha9, "9") X(Semicolon, ";") X(Equals, "=") X(LeftBracket, "[") X(Backslash, "\\")   \
    X(RightBracket, "]") X(BackQuote, "`") X(A, "a") X(B, "b") X(C, "c") X(D, "d") X(E, "e") X(F, "f")      \
    X(G, "g") X(H, "h") X(I, "i") X(J, "j") X(K, "k") X(L, "l") X(M, "m") X(N, "n") X(O, "o") X(P, "p")     \
    X(Q, "q") X(R, "r") X(S, "s") X(T, "t") X(U, "u") X(V, "v") X(W, "w") X(X, "x") X(Y, "y") X(Z, "z")     \
    X(Delete, "delete") X(Keypad0, "[0]") X(Keypad1, "[1]") X(Keypad2, "[2]") X(Keypad3, "[3]")             \
    X(Keypad4, "[4]") X(Keypad5, "[5]") X(Keypad6, "[6]") X(Keypad7, "[7]") X(Keypad8, "[8]")               \
    X(Keypad9, "[9]") X(KeypadPeriod, "[.]") X(KeypadDivide, "[/]") X(KeypadMultiply, "[*]")                \
    X(KeypadMinus, "[-]") X(KeypadPlus, "[+]") X(KeypadEnter, "enter") X(UpArrow, "up")                     \
    X(DownArrow, "down") X(RightArrow, "right") X(LeftArrow, "left") X(Insert, "insert") X(Home, "home")    \
    X(End, "end") X(PageUp, "page up") X(PageDown, "page down") X(F1, "f1") X(F2, "f2") X(F3, "f3")         \
    X(F4, "f4") X(F5, "f5") X(F6, "f6") X(F7, "f7") X(F8, "f8") X(F9, "f9") X(F10, "f10") X(F11, "f11")     \
    X(F12, "f12") X(CapsLock, "caps lock") X(NumLock, "numlock") X(ScrollLock, "scroll lock")               \
    X(RightShift, "right shift") X(LeftShift, "left shift") X(RightControl, "right ctrl")                   \
    X(LeftControl, "left ctrl") X(RightAlt, "right alt") X(LeftAlt, "left alt") X(LeftSuper, "left cmd")    \
    X(RightSuper, "right cmd") X(Menu, "menu") X(Print, "print screen") X(Pause, "pause")

enum class Key : unsigned char {
    None,
#define VAROK_KEY_ENUM(id, name) id,
    VAROK_KEYS(VAROK_KEY_ENUM)
#undef VAROK_KEY_ENUM
    Count
};

// clang-format on

inline constexpr int KEY_COUNT = static_cast<int>(Key::Count);

/// The key's name as input settings spell it ("escape", "left ctrl"); "none" for `Key::None`.
[[nodiscard]] std::string_view keyName(Key key);
/// The key with that name (case-insensitive); empty for an unknown name.
[[nodiscard]] std::optional<Key> keyFromName(std::string_view name);
/// The key of a USB HID keyboard usage code (page 7), the numbering window systems' scan codes
/// follow; `Key::None` for codes without a key here.
[[nodiscard]] Key keyFromHidUsage(int usage);
/// The USB HID usage code of `key`; 0 for keys without one.
[[nodiscard]] int hidUsageOf(Key key);

} // namespace engine
