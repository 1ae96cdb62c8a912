// game/progression/dev_mode.h — the developer-mode flag: results are not stored, locks open.
#pragma once
#include "engine/core/event.h"
#include "engine/core/static_state.h"
#include "game/progression/persistent_keys.h"
#include "game/progression/storage.h"

class DevMode {
public:
    DevMode() = delete;

    static inline const Storage::StoredInt devMode{PersistentKeys::DEV_MODE, 0};

    /// Any stored non-zero value counts as on.
    [[nodiscard]] static bool isEnabled();
    /// Stores 1 or 0, then raises `devModeChanged` so the menu header can recolour at once.
    static void setDevMode(bool enable);

    /// The menu header subscribes while it exists and removes itself when destroyed.
    static inline engine::MulticastEvent<> devModeChanged;

private:
    static inline engine::StaticReset reset_{[] { devModeChanged.clear(); }};
};
