// game/framework/settings_panel_start.h — lets the race screen re-run the settings panel's start
// without knowing the settings subsystem.
#pragma once

/// Carried by the settings panel's component; the race screen calls it at every race start.
class SettingsPanelStart {
public:
    virtual ~SettingsPanelStart() = default;
    virtual void startPanel() = 0;
};

/// While a settings screen waits for the key to bind (and in the frame it got it), the keys are
/// its own: the race's back key must not resume the race meanwhile.
struct KeyCapture {
    static inline bool waiting = false;
    static inline unsigned long long lastFrame = 0;
    [[nodiscard]] static bool busy(unsigned long long frame) { return waiting || lastFrame + 1 >= frame; }
};
