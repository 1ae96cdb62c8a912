/*
 * Shows one tip each time the component is enabled and stores its index, so the next enabling
 * continues from there.
 */
#include "game/race/loading_scene_info_message.h"

#include "engine/ui/text.h"
#include "game/framework/widget_binding.h"

#include <limits>

int LoadingSceneInfoMessage::tipIndex(int storedCount, int tips) {
    if (tips <= 0) return 0;
    // The remainder keeps the sign of the count: -1 with 5 tips gives -1, which becomes 4 below.
    const int r = storedCount % tips;
    return r < 0 ? r + tips : r; // a damaged negative count still names a tip
}

void LoadingSceneInfoMessage::OnEnable() {
    if (infoMessages.empty()) return;
    const int tips = static_cast<int>(infoMessages.size());
    int count = infoCount.value();
    // The limit check prevents signed overflow. With 5 tips, a stored 4 becomes 5 and wraps to 0.
    if (!showPreviousDisplayedTextAgain && count < std::numeric_limits<int>::max()) ++count;
    count = tipIndex(count, tips);
    infoCount.setValue(count);
    if (engine::Text* t = txtInfo.get()) t->text = infoMessages[static_cast<std::size_t>(count)];
}

namespace {
constexpr WidgetBinding<LoadingSceneInfoMessage> WIDGETS[] = {
    widget<&LoadingSceneInfoMessage::txtInfo>("/canvasLoading/txtInfo")};
} // namespace

void LoadingSceneInfoMessage::bindWidgets() {
    ::bindWidgets<LoadingSceneInfoMessage>(*this, WIDGETS);
}
