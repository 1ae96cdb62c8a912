// game/settings/stored_settings.h — puts the kept settings into effect when the app starts.
#pragma once

namespace stored_settings {

/// The steering mode, tilt sensitivity and zero, the sound switches and volumes, and the key
/// bindings, from the plain preferences store.
void apply();

} // namespace stored_settings
