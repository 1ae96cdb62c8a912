// game/menus/share_button.h — shares a preset subject and text.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"

#include <string>

namespace engine {
class Button;
}

/// This build uses the Android texts and icon everywhere; the iOS ones are kept as scene values.
class ShareButton : public engine::Component {
public:
    engine::Ref<engine::Button> shareButton;
    std::string subjectToShareAndroid;
    std::string textToShareAndroid;
    engine::SpriteRef shareIconAndroid;
    std::string subjectToShareIos;
    std::string textToShareIos;
    engine::SpriteRef shareIconIos;

protected:
    /// Shows the icon and attaches the click (references are set after creation).
    void Start() override;

private:
    engine::Routine shareAtEndOfFrame();
};
