/*
 * Puts the Android icon on the button and, on a click, waits for the end of the frame before
 * handing the preset subject and text to the share service.
 */
#include "game/menus/share_button.h"

#include "engine/scene/scene_object.h"
#include "engine/services/share.h"
#include "engine/ui/button.h"

void ShareButton::Start() {
    if (!shareButton) return;
    if (auto* image = shareButton->getComponent<engine::Image>()) image->sprite = shareIconAndroid;
    shareButton->onClick.addListener([this] { startRoutine(shareAtEndOfFrame()); });
}

engine::Routine ShareButton::shareAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    engine::ShareService::current().shareText(subjectToShareAndroid, textToShareAndroid);
}
