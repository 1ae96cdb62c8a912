/*
 * Clicks the buttons of two menu components in scenes built by code and checks what follows. A
 * click on the share button only requests the share, which reaches the service during the next
 * step, while the information panel opens and closes within the click itself. The fixture puts a
 * recording service in place of the platform's share sheet and takes it out again in its
 * destructor.
 */
#include "game/menus/nft.h"
#include "game/menus/share_button.h"

#include "tests/support/harness.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/services/share.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct ShareButtonTest : ::testing::Test {
    ShareButtonTest() {
        auto rec = std::make_unique<RecordingShareService>();
        shares = rec.get();
        ShareService::set(std::move(rec));
    }
    ~ShareButtonTest() override { ShareService::set(nullptr); }
    Harness h;
    RecordingShareService* shares = nullptr;
};
} // namespace

TEST_F(ShareButtonTest, TheShareButtonShowsItsIconAndSharesItsTextsAtTheEndOfTheFrame) {
    ShareButton* share = nullptr;
    Image* icon = nullptr;
    Button* b = nullptr;
    h.loadScene("Menu", [&](Scene& s) {
        SceneObject& o = s.createObject("Share");
        icon = &o.addComponent<Image>();
        b = &o.addComponent<Button>();
        share = &s.createObject("Logic").addComponent<ShareButton>();
        share->shareButton = b;
        share->subjectToShareAndroid = "Off-road";
        share->textToShareAndroid = "Come and drive";
        share->shareIconAndroid = {"UI/share_android"};
        // The iOS values differ from the Android ones, so picking the wrong platform's set would
        // fail the checks below.
        share->subjectToShareIos = "ios subject";
        share->shareIconIos = {"UI/share_ios"};
    });
    h.step();
    // The test never sets a sprite itself. The ShareButton sits on another object and is given
    // only the button, so it has to supply the icon for the Image beside that button.
    EXPECT_EQ(icon->sprite.path, "UI/share_android");
    b->onClick.invoke();
    EXPECT_TRUE(shares->shared().empty());
    h.step();
    ASSERT_EQ(shares->shared().size(), 1u);
    EXPECT_EQ(shares->shared()[0].subject, "Off-road");
    EXPECT_EQ(shares->shared()[0].text, "Come and drive");
    // An empty path marks a share of text alone, with no file attached.
    EXPECT_EQ(shares->shared()[0].path, "");
}

TEST_F(ShareButtonTest, TheInformationPanelOpensAndCloses) {
    NFT* nft = nullptr;
    Button *open = nullptr, *close = nullptr;
    SceneObject* panel = nullptr;
    h.loadScene("Menu", [&](Scene& s) {
        open = &s.createObject("btnNFT").addComponent<Button>();
        panel = &s.createObject("pnlMessage");
        close = &panel->createChild("btnClose").addComponent<Button>();
        // The panel starts closed, so finding it active after the first click is really the work
        // of that click.
        panel->setActive(false);
        nft = &s.createObject("NFT").addComponent<NFT>();
        nft->btnNFT = open;
        nft->btnClose = close;
        nft->pnlMessage = panel;
    });
    h.step();
    open->onClick.invoke();
    EXPECT_TRUE(panel->activeSelf());
    close->onClick.invoke();
    EXPECT_FALSE(panel->activeSelf());
}
