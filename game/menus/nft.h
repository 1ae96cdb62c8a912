// game/menus/nft.h — opens and closes the information panel.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class Button;
class SceneObject;
} // namespace engine

class NFT : public engine::Component {
public:
    engine::Ref<engine::Button> btnNFT;
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::SceneObject> pnlMessage;

protected:
    void Start() override;
};
