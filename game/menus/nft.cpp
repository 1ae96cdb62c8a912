/*
 * At Start two optional buttons get click handlers that show or hide the panel, if there is one.
 */
#include "game/menus/nft.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"

void NFT::Start() {
    const auto show = [this](bool on) {
        if (pnlMessage) pnlMessage->setActive(on);
    };
    if (btnNFT) btnNFT->onClick.addListener([show] { show(true); });
    if (btnClose) btnClose->onClick.addListener([show] { show(false); });
}
