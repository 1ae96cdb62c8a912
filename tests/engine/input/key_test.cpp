// tests/engine/input/key_test.cpp
#include "engine/input/key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace engine {
namespace {

TEST(KeyNames, EveryKeyHasOneDistinctNameThatLeadsBackToIt) {
    std::set<std::string> seen;
    // Starts at 1, so value 0 is left out, and relies on the key values having no gaps up to
    // KEY_COUNT.
    for (int i = 1; i < KEY_COUNT; ++i) {
        const Key k = static_cast<Key>(i);
        const std::string name(keyName(k));
        // Two keys sharing a name could not both be found by it, so a repeated name fails here
        // before the lookup.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        ASSERT_TRUE(keyFromName(name).has_value()) << name;
        EXPECT_EQ(*keyFromName(name), k) << name;
    }
}

// Lookup ignores case but not spelling: "esc" is no short form of "escape", and an empty name
// gives no key instead of Key::None.
TEST(KeyNames, GameNamesResolveIgnoringCase) {
    const struct {
        const char* name;
        Key key;
    } cases[] = {{"escape", Key::Escape},
                 {"Escape", Key::Escape},
                 {"left ctrl", Key::LeftControl},
                 {"RIGHT CTRL", Key::RightControl},
                 {"space", Key::Space},
                 {"a", Key::A},
                 {"D", Key::D},
                 {"up", Key::UpArrow},
                 {"left", Key::LeftArrow}};
    for (const auto& c : cases) {
        ASSERT_TRUE(keyFromName(c.name).has_value()) << c.name;
        EXPECT_EQ(*keyFromName(c.name), c.key) << c.name;
    }
    EXPECT_FALSE(keyFromName("esc").has_value());
    EXPECT_FALSE(keyFromName("").has_value());
    EXPECT_EQ(keyName(Key::None), "none");
}

// USB HID usages name a key's place, not its printed character. Letters run from 4 to 29 and
// digits from 30 with 1 first, so 0 comes last at 39. Codes that map to no key, such as 50, or lie
// far outside the table, such as 500, give Key::None.
TEST(KeyNames, HidUsageCodesGiveTheKeysOfTheirPlaces) {
    const struct {
        int usage;
        Key key;
    } cases[] = {{4, Key::A},
                 {7, Key::D},
                 {22, Key::S},
                 {26, Key::W},
                 {29, Key::Z},
                 {30, Key::Alpha1},
                 {39, Key::Alpha0},
                 {41, Key::Escape},
                 {44, Key::Space},
                 {58, Key::F1},
                 {69, Key::F12},
                 {79, Key::RightArrow},
                 {80, Key::LeftArrow},
                 {81, Key::DownArrow},
                 {82, Key::UpArrow},
                 {89, Key::Keypad1},
                 {98, Key::Keypad0},
                 {224, Key::LeftControl},
                 {228, Key::RightControl},
                 {0, Key::None},
                 {50, Key::None},
                 {500, Key::None}};
    for (const auto& c : cases)
        EXPECT_EQ(keyFromHidUsage(c.usage), c.key) << c.usage;
}

} // namespace
} // namespace engine
