/*
 * Translates keys to and from their setting names and USB HID usage codes. The name table comes
 * from the same macro list as the enumeration, so a key's numeric value is its index. The reverse
 * lookups search the forward mappings instead of keeping tables of their own, so a key added to
 * the list or to `keyFromHidUsage` is found both ways.
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// The leading "none" fills slot 0 for `Key::None`; without it every name would be shifted by one
// key.
constexpr std::array<std::string_view, KEY_COUNT> NAMES = {"none",
#define VAROK_KEY_NAME(id, name) name,
                                                           VAROK_KEYS(VAROK_KEY_NAME)
#undef VAROK_KEY_NAME
};

// The casts to unsigned char are needed because `std::tolower` is undefined for negative values
// other than EOF, which a plain char can hold.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

// The ranges rely on A to Z, Alpha1 to Alpha9, F1 to F12 and Keypad1 to Keypad9 staying
// consecutive in `VAROK_KEYS`. Usage 6, for instance, becomes A + 2, which is C.
Key keyFromHidUsage(int usage) {
    if (usage >= 4 && usage <= 29) return static_cast<Key>(static_cast<int>(Key::A) + usage - 4);
    if (usage >= 30 && usage <= 38) return static_cast<Key>(static_cast<int>(Key::Alpha1) + usage - 30);
    if (usage >= 58 && usage <= 69) return static_cast<Key>(static_cast<int>(Key::F1) + usage - 58);
    if (usage >= 89 && usage <= 97) return static_cast<Key>(static_cast<int>(Key::Keypad1) + usage - 89);
    switch (usage) {
    // HID numbers the digit 0 after 9, while the enumeration puts it before 1, so it falls outside
    // the range above; `Keypad0` at 98 is the same case.
    case 39:
        return Key::Alpha0;
    case 40:
        return Key::Return;
    case 41:
        return Key::Escape;
    case 42:
        return Key::Backspace;
    case 43:
        return Key::Tab;
    case 44:
        return Key::Space;
    case 45:
        return Key::Minus;
    case 46:
        return Key::Equals;
    case 47:
        return Key::LeftBracket;
    case 48:
        return Key::RightBracket;
    case 49:
        return Key::Backslash;
    case 51:
        return Key::Semicolon;
    case 52:
        return Key::Quote;
    case 53:
        return Key::BackQuote;
    case 54:
        return Key::Comma;
    case 55:
        return Key::Period;
    case 56:
        return Key::Slash;
    case 57:
        return Key::CapsLock;
    case 70:
        return Key::Print;
    case 71:
        return Key::ScrollLock;
    case 72:
        return Key::Pause;
    case 73:
        return Key::Insert;
    case 74:
        return Key::Home;
    case 75:
        return Key::PageUp;
    case 76:
        return Key::Delete;
    case 77:
        return Key::End;
    case 78:
        return Key::PageDown;
    case 79:
        return Key::RightArrow;
    case 80:
        return Key::LeftArrow;
    case 81:
        return Key::DownArrow;
    case 82:
        return Key::UpArrow;
    case 83:
        return Key::NumLock;
    case 84:
        return Key::KeypadDivide;
    case 85:
        return Key::KeypadMultiply;
    case 86:
        return Key::KeypadMinus;
    case 87:
        return Key::KeypadPlus;
    case 88:
        return Key::KeypadEnter;
    case 98:
        return Key::Keypad0;
    case 99:
        return Key::KeypadPeriod;
    case 101:
        return Key::Menu;
    case 224:
        return Key::LeftControl;
    case 225:
        return Key::LeftShift;
    case 226:
        return Key::LeftAlt;
    case 227:
        return Key::LeftSuper;
    case 228:
        return Key::RightControl;
    case 229:
        return Key::RightShift;
    case 230:
        return Key::RightAlt;
    case 231:
        return Key::RightSuper;
    default:
        return Key::None;
    }
}

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // A value outside the table, `Key::Count` included, reads as "none".
    return i < NAMES.size() ? NAMES[i] : std::string_view("none");
}

int hidUsageOf(Key key) {
    // Without this early return the search would stop at usage 1, which also maps to `Key::None`.
    if (key == Key::None) return 0;
    for (int usage = 1; usage < 256; ++usage)
        if (keyFromHidUsage(usage) == key) return usage;
    return 0;
}

std::optional<Key> keyFromName(std::string_view name) {
    // Starts at 1, so the text "none" gives an empty result rather than `Key::None`. Note that
    // "enter" finds the keypad key; the main one is "return".
    for (std::size_t i = 1; i < NAMES.size(); ++i)
        if (equalsIgnoringCase(NAMES[i], name)) return static_cast<Key>(i);
    return std::nullopt;
}

} // namespace engine
