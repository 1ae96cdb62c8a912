/*
 * Stores the flag before raising the event, so handlers read the new value.
 */
#include "game/progression/dev_mode.h"

bool DevMode::isEnabled() {
    return devMode.value() != 0;
}

void DevMode::setDevMode(bool enable) {
    (void)&reset_;
    devMode.setValue(enable ? 1 : 0);
    devModeChanged.raise();
}
