// game/driving/input_key_query.h — lets the vehicle package read the engine's keys and axes.
#pragma once
#include "engine/vehicle/key_query.h"

/// Answers the vehicle package's key, axis and mouse questions from the engine's input layer. The
/// app installs it once; a fresh application context drops it again.
class InputKeyQuery final : public engine::KeyQuery {
public:
    [[nodiscard]] bool key(std::string_view name) const override;
    [[nodiscard]] bool keyDown(std::string_view name) const override;
    [[nodiscard]] float axis(std::string_view name) const override;
    [[nodiscard]] bool mouseButton(int button) const override;

    /// Makes the one bridge the current query.
    static void install();
};
