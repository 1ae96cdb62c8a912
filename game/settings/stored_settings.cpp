/*
 * Copies the stored settings into the static fields and classes that use them, and leaves
 * everything unchanged while no store session is current.
 */
#include "game/settings/stored_settings.h"

#include "engine/storage/store_session.h"
#include "game/driving/driving_extensions.h"
#include "game/progression/persistent_keys.h"
#include "game/settings/key_bindings.h"
#include "game/settings/menu_settings.h"
#include "game/settings/sound_settings.h"

#include <algorithm>
#include <cmath>

namespace stored_settings {

void apply() {
    if (!engine::StoreSession::hasCurrent()) return;
    DrivingExtensions::Inputmode = MenuSettings::getSteeringModefromPlayerPrefs();
    DrivingExtensions::steeringamplification = MenuSettings::storedSensitivity();
    const float zero = engine::PlayerPrefs::getFloat(PersistentKeys::TILT_ZERO, 0);
    // NaN would pass through std::clamp unchanged, so a non-finite value becomes 0 first; a finite
    // 1.7 is limited to 1.
    DrivingExtensions::tiltZero = std::isfinite(zero) ? std::clamp(zero, -1.0f, 1.0f) : 0.0f;
    SoundSettings::applyVolumes();
    KeyBindings::apply();
}

} // namespace stored_settings
