// tests/engine/ui/event_system_test.cpp — which widget a pointer reaches, and in what order.
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/text.h"
#include "ui_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using test::makeCanvas;
using test::makeImage;
using test::makeRect;
using test::UiFixture;

/// Two buttons overlapping around (150, 150); "Front" is drawn later, so on top.
struct OverlapScene {
    Button* back = nullptr;
    Button* front = nullptr;
    Image* frontImage = nullptr;
    // Names in the order of the clicks, so a test sees who was reached, how often and in which
    // order.
    std::vector<std::string> clicks;
    void build(Scene& s) {
        SceneObject& canvas = makeCanvas(s);
        // Back covers 50 to 200 on both axes and Front 100 to 250, so they share 100 to 200, and
        // (60, 60) belongs to Back alone.
        back = &makeImage(canvas, "Back", {50, 50}, {150, 150}).sceneObject().addComponent<Button>();
        frontImage = &makeImage(canvas, "Front", {100, 100}, {150, 150});
        front = &frontImage->sceneObject().addComponent<Button>();
    }
    // Must follow build(), which sets the pointers used here. The listeners keep `this`, so the
    // struct has to stay in place while clicks can arrive; the tests declare it before the
    // fixture, which therefore ends first.
    void listen() {
        back->onClick.addListener([this] { clicks.push_back("back"); });
        front->onClick.addListener([this] { clicks.push_back("front"); });
    }
};

TEST(EventSystem, AClickOnOverlappedButtonsReachesOnlyTheTopmost) {
    OverlapScene scene;
    UiFixture f([&](Scene& s) { scene.build(s); });
    scene.listen();
    f.ui.tap({150, 150});
    EXPECT_EQ(scene.clicks, std::vector<std::string>{"front"});
    f.ui.tap({60, 60}); // only the back one is there
    EXPECT_EQ(scene.clicks, (std::vector<std::string>{"front", "back"}));
}

TEST(EventSystem, AWidgetWithoutPointerInputLetsTheClickThrough) {
    OverlapScene scene;
    UiFixture f([&](Scene& s) { scene.build(s); });
    scene.listen();
    // Front is still drawn on top but no longer catches pointers, so the same tap falls through to
    // Back.
    scene.frontImage->raycastTarget = false;
    f.ui.tap({150, 150});
    EXPECT_EQ(scene.clicks, std::vector<std::string>{"back"});
    // A fully transparent picture still catches the pointer.
    scene.frontImage->raycastTarget = true;
    scene.frontImage->color = Color::clear();
    f.ui.tap({150, 150});
    EXPECT_EQ(scene.clicks, (std::vector<std::string>{"back", "front"}));
}

TEST(EventSystem, ACanvasWithAHigherSortOrderIsOnTopWhateverItsCreation) {
    std::vector<std::string> clicks;
    Button* upper = nullptr;
    Button* lower = nullptr;
    UiFixture f([&](Scene& s) {
        // The upper canvas is made first, so if the later one simply won, the first tap would
        // reach "lower".
        SceneObject& top = makeCanvas(s, "Top", 5);
        upper = &makeImage(top, "Upper", {0, 0}, {300, 300}).sceneObject().addComponent<Button>();
        SceneObject& bottom = makeCanvas(s, "Bottom", 0);
        lower = &makeImage(bottom, "Lower", {0, 0}, {300, 300}).sceneObject().addComponent<Button>();
    });
    upper->onClick.addListener([&] { clicks.push_back("upper"); });
    lower->onClick.addListener([&] { clicks.push_back("lower"); });
    f.ui.tap({10, 10});
    // With the upper button gone the same point reaches the lower one, which shows that it was
    // only covered before.
    upper->sceneObject().setActive(false);
    f.ui.tap({10, 10});
    EXPECT_EQ(clicks, (std::vector<std::string>{"upper", "lower"}));
}

TEST(EventSystem, AClickOnAButtonsLabelReachesTheButton) {
    int clicks = 0;
    Button* button = nullptr;
    UiFixture f([&](Scene& s) {
        Image& img = makeImage(makeCanvas(s), "Ok", {100, 100}, {200, 80});
        button = &img.sceneObject().addComponent<Button>();
        SceneObject& label = createUiObject(img.sceneObject(), "Label");
        // The label covers the whole button and is drawn above it, so the pointer hits the label
        // first. It has no click handler of its own, and the click has to climb to the Button on
        // its parent.
        rectTransformOf(label).stretchToParent();
        label.addComponent<Text>().text = "OK";
    });
    button->onClick.addListener([&] { ++clicks; });
    EXPECT_TRUE(f.ui.click("Canvas/Ok/Label"));
    EXPECT_EQ(clicks, 1);
    // A path that leads to no object gives false and an error in the log, so a mistyped path does
    // not pass for a click.
    EXPECT_FALSE(f.ui.click("Canvas/Missing"));
    EXPECT_TRUE(f.h.log().contains(LogLevel::Error, "UiDriver: nothing to click"));
}

TEST(EventSystem, NoClickWhenTheFingerLiftsElsewhereOrTheButtonIsNotInteractable) {
    OverlapScene scene;
    UiFixture f([&](Scene& s) { scene.build(s); });
    scene.listen();
    f.ui.press({60, 60});
    // (600, 600) is outside both buttons, so the finger lifts over neither of them and no click is
    // due.
    f.ui.moveTo({600, 600});
    f.ui.lift();
    scene.back->setInteractable(false);
    f.ui.tap({60, 60});
    // Switched on again so that the CanvasGroup added next is the only thing that can stop the
    // last tap.
    scene.back->setInteractable(true);
    scene.back->sceneObject().addComponent<CanvasGroup>().interactable = false;
    f.ui.tap({60, 60});
    EXPECT_TRUE(scene.clicks.empty());
}

TEST(EventSystem, ButtonLooksFollowThePointer) {
    Button* button = nullptr;
    Image* image = nullptr;
    UiFixture f([&](Scene& s) {
        image = &makeImage(makeCanvas(s), "B", {100, 100}, {100, 100});
        button = &image->sceneObject().addComponent<Button>();
        button->colors.pressedColor = Color::red();
        button->colors.highlightedColor = Color::green();
        button->colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    });
    image->color = Color(1, 1, 1, 0.8f);
    EXPECT_EQ(button->currentState(), SelectionState::Normal);
    f.ui.input().mouseMove({150, 150});
    // The queued mouse input takes effect when a frame runs, so each change is stepped before the
    // state is read.
    f.h.step();
    EXPECT_EQ(button->currentState(), SelectionState::Highlighted);
    EXPECT_EQ(image->tint(), Color::green());
    f.ui.input().mouseButton(MouseButton::Left, true);
    f.h.step();
    EXPECT_EQ(button->currentState(), SelectionState::Pressed);
    // White at alpha 0.8 times opaque red keeps the red channel and the image's own alpha: (1, 0,
    // 0, 0.8).
    EXPECT_EQ(image->drawColor(), Color(1, 0, 0, 0.8f)); // colour × tint
    f.ui.input().mouseButton(MouseButton::Left, false);
    f.ui.input().mouseMove({500, 500});
    f.h.step();
    // The button was released and the pointer left within one frame, so neither the pressed nor
    // the highlighted look may remain.
    EXPECT_EQ(button->currentState(), SelectionState::Normal);
    button->setInteractable(false);
    // No frame is stepped here: switching the button off changes the tint at once.
    EXPECT_EQ(image->tint(), Color(0.5f, 0.5f, 0.5f, 0.5f));
}

// Pedal-like images wired the way driving controls are: enter and down press, up and exit release.
TEST(EventSystem, EnterAndExitAsAFingerSlidesFromOnePedalOntoAnother) {
    std::vector<std::string> events;
    bool throttle = false, brake = false;
    EventTrigger* throttleTrigger = nullptr;
    EventTrigger* brakeTrigger = nullptr;
    UiFixture f([&](Scene& s) {
        SceneObject& canvas = makeCanvas(s);
        // The throttle spans x 900 to 1050 and the brake 1060 to 1210, so the slide below ends on
        // the brake and the two never overlap.
        throttleTrigger =
            &makeImage(canvas, "Throttle", {900, 50}, {150, 250}).sceneObject().addComponent<EventTrigger>();
        brakeTrigger =
            &makeImage(canvas, "Brake", {1060, 50}, {150, 250}).sceneObject().addComponent<EventTrigger>();
    });
    auto wire = [&](EventTrigger& t, const std::string& name, bool& pressed) {
        // `name` is captured by value because wire() has returned by the time an event fires.
        // `pressed` is a reference to the throttle or brake flag outside, which lives as long as
        // the test.
        auto log = [&events, &pressed, name](const char* what, bool state) {
            return [&events, &pressed, name, what, state](PointerEventData& d) {
                events.push_back(name + " " + what);
                pressed = state;
                EXPECT_EQ(d.pressEventCamera(), nullptr); // overlay canvas
            };
        };
        t.addListener(EventTriggerType::PointerEnter, log("enter", true));
        t.addListener(EventTriggerType::PointerDown, log("down", true));
        t.addListener(EventTriggerType::PointerUp, log("up", false));
        t.addListener(EventTriggerType::PointerExit, log("exit", false));
    };
    wire(*throttleTrigger, "throttle", throttle);
    wire(*brakeTrigger, "brake", brake);

    f.ui.press({975, 175});
    EXPECT_EQ(events, (std::vector<std::string>{"throttle enter", "throttle down"}));
    EXPECT_TRUE(throttle);
    f.ui.moveTo({1000, 180}); // still on the throttle
    EXPECT_EQ(events.size(), 2u);
    // The finger is already down when it arrives, so the brake gets an enter but no down. Enter
    // has to press by itself, or sliding over would leave the brake untouched.
    f.ui.moveTo({1135, 175});
    EXPECT_EQ(events,
              (std::vector<std::string>{"throttle enter", "throttle down", "throttle exit", "brake enter"}));
    EXPECT_FALSE(throttle);
    EXPECT_TRUE(brake);
    f.ui.lift();
    // The up goes to the throttle, where the press began, and not to the brake under the finger.
    // Only the exit releases the brake, so without an exit listener it would stay pressed after
    // the finger has gone.
    EXPECT_EQ(events, (std::vector<std::string>{"throttle enter", "throttle down", "throttle exit",
                                                "brake enter", "throttle up", "brake exit"}));
    EXPECT_FALSE(brake);
}

TEST(EventSystem, DragEventsCarryPositionDeltaAndBeginPastTheThreshold) {
    std::vector<std::string> events;
    std::vector<Vec2> deltas;
    EventTrigger* trigger = nullptr;
    UiFixture f([&](Scene& s) {
        trigger = &makeImage(makeCanvas(s), "Knob", {100, 100}, {200, 200})
                       .sceneObject()
                       .addComponent<EventTrigger>();
    });
    trigger->addListener(EventTriggerType::BeginDrag, [&](PointerEventData& d) {
        events.push_back("begin");
        // The press position stays where the finger went down, although the drag begins only
        // later, at x = 162.
        EXPECT_EQ(d.pressPosition, Vec2(150, 150));
    });
    trigger->addListener(EventTriggerType::Drag, [&](PointerEventData& d) {
        events.push_back("drag");
        deltas.push_back(d.delta);
    });
    trigger->addListener(EventTriggerType::EndDrag, [&](PointerEventData& d) {
        events.push_back("end");
        EXPECT_EQ(d.position, Vec2(170, 150));
    });
    trigger->addListener(EventTriggerType::PointerClick,
                         [&](PointerEventData&) { events.push_back("click"); });
    f.ui.press({150, 150});
    f.ui.moveTo({155, 150}); // within 10 pixels: no drag yet
    EXPECT_TRUE(events.empty());
    // Now 12 pixels from the press, past the threshold: this one move brings both the begin and
    // the first drag.
    f.ui.moveTo({162, 150});
    f.ui.moveTo({170, 150});
    f.ui.lift();
    // Released on the object it pressed, and the drag went to the same object: both happen.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "drag", "drag", "click", "end"}));
    // Each delta is measured from the previous position, not from the press: 162 - 155 = 7 and 170
    // - 162 = 8. The 5 pixels moved before the drag began are not added.
    EXPECT_EQ(deltas, (std::vector<Vec2>{{7, 0}, {8, 0}}));
}

TEST(EventSystem, TwoFingersAreTwoPointers) {
    std::vector<int> downs;
    EventTrigger* left = nullptr;
    EventTrigger* right = nullptr;
    UiFixture f([&](Scene& s) {
        SceneObject& canvas = makeCanvas(s);
        left = &makeImage(canvas, "L", {0, 0}, {100, 100}).sceneObject().addComponent<EventTrigger>();
        right = &makeImage(canvas, "R", {500, 0}, {100, 100}).sceneObject().addComponent<EventTrigger>();
    });
    left->addListener(EventTriggerType::PointerDown,
                      [&](PointerEventData& d) { downs.push_back(d.pointerId); });
    right->addListener(EventTriggerType::PointerDown,
                       [&](PointerEventData& d) { downs.push_back(d.pointerId); });
    // The touch ids 1 and 2 come from the input side; the events number their pointers from 0, so
    // these fingers are pointers 0 and 1.
    f.ui.input().touchBegin(1, {50, 50});
    f.ui.input().touchBegin(2, {550, 50});
    f.h.step();
    EXPECT_EQ(downs, (std::vector<int>{0, 1}));
    // Both fingers are asked about in the same frame, so following the second must not replace the
    // state of the first.
    EXPECT_TRUE(f.ui.events().isPointerOverWidget(0));
    EXPECT_TRUE(f.ui.events().isPointerOverWidget(1));
    f.ui.input().touchEnd(1, {50, 50});
    f.ui.input().touchEnd(2, {550, 50});
    f.h.step();
    // Once its finger has lifted, a pointer has no data left and the lookup gives null.
    EXPECT_EQ(f.ui.events().pointerData(0), nullptr);
}

TEST(EventSystem, ListenersMayRemoveAllListenersWhileTheClickRuns) {
    int confirmed = 0;
    Button* ok = nullptr;
    UiFixture f([&](Scene& s) {
        ok = &makeImage(makeCanvas(s), "Ok", {0, 0}, {100, 100}).sceneObject().addComponent<Button>();
    });
    // A one-time confirm: the listener takes every listener off, then runs its action.
    ok->onClick.addListener([&] {
        // The running listener removes itself here and still uses its captures on the next line,
        // so the event has to keep the function alive until it returns.
        ok->onClick.removeAllListeners();
        ++confirmed;
    });
    ok->onClick.addListener([&] { confirmed += 100; }); // taken off before its turn
    f.ui.tap({50, 50});
    f.ui.tap({50, 50});
    // The first listener ran once and the second tap found nobody. 101 would mean that the second
    // listener still had its turn, 2 that the confirm ran twice.
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(ok->onClick.listenerCount(), 0);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// A joystick-like pad (pivot at its lower right) on a canvas seen through a camera: the press
// carries that camera, and with it the press position becomes the right local point.
TEST(EventSystem, ThePressCarriesTheCameraOfItsCanvas) {
    Camera* camera = nullptr;
    RectTransform* pad = nullptr;
    EventTrigger* trigger = nullptr;
    UiFixture f([&](Scene& s) {
        SceneObject& cam = s.createObject("Camera");
        // Moved off the origin and turned, so a conversion that left the camera out would not
        // arrive at the expected point by chance.
        cam.transform().setPosition({0, 1, -3});
        cam.transform().setEulerAngles({10, 20, 0});
        camera = &cam.addComponent<Camera>();
        SceneObject& canvasObject = makeCanvas(s);
        Canvas& canvas = *canvasObject.getComponent<Canvas>();
        canvas.renderMode = CanvasRenderMode::ScreenSpaceCamera;
        canvas.worldCamera = camera;
        canvas.planeDistance = 4;
        SceneObject& padObject = createUiObject(canvasObject, "Joystick");
        padObject.addComponent<Image>();
        pad = &rectTransformOf(padObject);
        // With both anchors at the lower left corner, the pivot lies at (300, 100) from there. As
        // the pivot is the pad's lower right corner, the pad covers x 100 to 300 and y 100 to 200.
        pad->setAnchors(Vec2(0), Vec2(0));
        pad->setPivot({1, 0});
        pad->setSizeDelta({200, 100});
        pad->setAnchoredPosition({300, 100});
        trigger = &padObject.addComponent<EventTrigger>();
    });
    // Both stay empty until the listener has run, so a press that misses the pad fails the checks
    // below.
    std::optional<Vec2> local;
    const Camera* pressCamera = nullptr;
    trigger->addListener(EventTriggerType::PointerDown, [&](PointerEventData& d) {
        pressCamera = d.pressEventCamera();
        // The press camera turns the screen point into a ray onto the pad's plane; an overlay
        // canvas would pass null here.
        local = screenPointToLocalPointInRectangle(*pad, d.position, d.pressEventCamera());
    });
    f.ui.tap({250, 150});
    EXPECT_EQ(pressCamera, camera);
    ASSERT_TRUE(local.has_value());
    // Local points are measured from the pivot: 250 - 300 = -50 and 150 - 100 = 50. The tolerance
    // leaves room for rounding on the way through the camera.
    EXPECT_NEAR(local->x, -50, 0.05f);
    EXPECT_NEAR(local->y, 50, 0.05f);
}

} // namespace
} // namespace engine
