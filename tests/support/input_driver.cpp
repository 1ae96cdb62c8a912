/*
 * Finds or adds the input layer of a harness and sends key events to it.
 */
#include "tests/support/input_driver.h"

#include <memory>

namespace engine {

InputSystem& InputDriver::install(Harness& harness) {
    // An existing layer is reused, so several drivers on one harness feed the same one.
    if (auto* existing = harness.app().subsystem<InputSystem>()) return *existing;
    return harness.app().addSubsystem(std::make_unique<InputSystem>());
}

InputDriver::InputDriver(Harness& harness) : harness_(&harness), system_(&install(harness)) {}

void InputDriver::tap(Key key) {
    system_->keyDown(key);
    system_->keyUp(key);
}

} // namespace engine
