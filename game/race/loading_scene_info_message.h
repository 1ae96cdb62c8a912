// game/race/loading_scene_info_message.h — the tip of the loading screen: the next one of the
// list each time, across app launches.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/progression/persistent_keys.h"
#include "game/progression/storage.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

class LoadingSceneInfoMessage : public engine::Component {
public:
    engine::Ref<engine::Text> txtInfo;
    /// Fills `txtInfo` from the loading screen's canvas (see `WIDGETS` in loading_scene_info_message.cpp).
    void bindWidgets();
    bool showPreviousDisplayedTextAgain = false;
    std::vector<std::string> infoMessages;
    static inline const Storage::StoredInt infoCount{PersistentKeys::INFO_MESSAGE_COUNT, 0};

    /// The tip index for a stored count and a list length: the count itself, as a non-negative
    /// remainder.
    [[nodiscard]] static int tipIndex(int storedCount, int tips);

protected:
    void OnEnable() override;
};
