// game/framework/settings_panel_start.h — lets the race screen re-run the settings panel's start
// without knowing the settings subsystem.
#pragma once

/// Carried by the settings panel's component; the race screen calls it at every race start.
class SettingsPanelStart {
public:
    virtual ~SettingsPanelStart() = default;
    virtual void startPanel() = 0;
};
