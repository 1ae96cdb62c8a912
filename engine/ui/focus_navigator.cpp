/*
 * Moves a focus between the buttons on screen, clicks the focused one and draws four bars around
 * it. Each `Update` first tries the offered default, then applies the arrows and sticks through
 * `move`, then Enter and Escape, and draws the frame last, so the frame shows the focus chosen in
 * that same frame. The focus may point at a button that no longer takes part, so `move` and the
 * Enter step check it against a fresh `candidates` list before relying on it.
 */
#include "engine/ui/focus_navigator.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_utility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float FRAME_THICKNESS = 4;
constexpr float STICK_THRESHOLD = 0.6f;

Rect rectOf(const Button& b) {
    const auto* rt = b.sceneObject().getComponent<RectTransform>();
    // A button without a rectangle gets an empty one, which `candidates` drops by its zero width.
    return rt ? screenRectOf(*rt) : Rect{};
}

bool isTopmostAt(const Button& b, std::vector<RaycastResult>& hits) {
    EventSystem* events = EventSystem::current();
    // Without an event system nothing can be tested for cover, so every button counts as topmost.
    if (!events) return true;
    hits.clear();
    events->raycastAll(rectOf(b).center(), hits);
    if (hits.empty() || !hits.front().object) return false;
    const SceneObject* top = hits.front().object.get();
    // A label or icon under the button may be what is hit at its centre; that still counts as the
    // button.
    return top == &b.sceneObject() || top->isChildOf(b.sceneObject());
}

bool pressed(Key key, GamepadButton pad) {
    const InputSystem* input = Input::current();
    if (!input) return false;
    if (input->keyDownThisFrame(key)) return true;
    for (int p = 0; p < MAX_GAMEPADS; ++p)
        if (input->gamepadButtonDown(p, pad)) return true;
    return false;
}

// The first focus lands on the screen's main choice: its largest button (the first of equals).
Button* mainChoice(const std::vector<Button*>& all) {
    // Needs a non-empty list; both callers check that first.
    Button* best = all.front();
    float bestArea = 0;
    for (Button* b : all) {
        const Rect r = rectOf(*b);
        // The half square pixel keeps rounding from deciding between equal buttons: after an area
        // of 10000, one of 10000.3 does not win and the earlier button stays.
        if (const float area = r.width * r.height; area > bestArea + 0.5f) {
            bestArea = area;
            best = b;
        }
    }
    return best;
}

} // namespace

void FocusNavigator::Awake() {
    SceneObject& root = sceneObject().scene().createObject("FocusFrame");
    rectTransformOf(root);
    auto& canvas = root.addComponent<Canvas>();
    canvas.sortingOrder = 1000; // over every screen's own canvases
    // The bars are drawn over everything, so a bar lying on a small neighbour's centre would
    // otherwise take the hit there and drop that neighbour from `candidates`.
    canvas.receivesPointerInput = false;
    for (auto& bar : frame_) {
        SceneObject& o = createUiObject(root, "Bar");
        RectTransform& rt = rectTransformOf(o);
        // With anchors and pivot at the lower left, the anchored position is the bar's lower left
        // corner and the size delta its full size, as `drawFrame` assumes.
        rt.setAnchors(Vec2(0), Vec2(0));
        rt.setPivot(Vec2(0));
        auto& image = o.addComponent<Image>();
        image.color = Color(1.0f, 0.78f, 0.2f, 1);
        image.raycastTarget = false;
        bar = &image;
    }
    root.setActive(false);
    frameRoot_ = &root;
}

std::vector<Button*> FocusNavigator::candidates() const {
    std::vector<Button*> out;
    SceneManager* scenes = SceneManager::current();
    if (!scenes) return out;
    std::vector<RaycastResult> hits;
    for (Button* b : scenes->findObjectsOfType<Button>()) {
        if (!b->isInteractable()) continue;
        // An empty list lets every button in, but a list holding just null or inactive roots lets
        // none in.
        if (!roots.empty()) {
            bool inside = false;
            for (const auto& r : roots)
                if (const SceneObject* root = r.get();
                    root && root->activeInHierarchy() &&
                    (b->sceneObject().isChildOf(*root) || &b->sceneObject() == root))
                    inside = true;
            if (!inside) continue;
        }
        const Rect r = rectOf(*b);
        const Vec2 c = r.center();
        // Only the centre counts, so a button partly off the edge still takes part.
        const bool onScreen =
            c.x >= 0 && c.y >= 0 && c.x <= static_cast<float>(Screen::width()) &&
            c.y <= static_cast<float>(Screen::height()); // a scrolled-away page is out of reach
        if (r.width <= 0 || r.height <= 0 || !onScreen || !isTopmostAt(*b, hits)) continue;
        out.push_back(b);
    }
    return out;
}

void FocusNavigator::setFocus(Button* button) {
    if (button && button != focused_.get()) logInfo("[ui] focus on " + button->sceneObject().path());
    focused_ = button;
}

bool FocusNavigator::move(float dx, float dy) {
    const std::vector<Button*> all = candidates();
    if (all.empty()) return false;
    Button* current = focused_.get();
    // With no usable focus the direction is ignored and the press just brings the focus up.
    if (!current || std::find(all.begin(), all.end(), current) == all.end()) {
        setFocus(mainChoice(all));
        return true;
    }
    const Vec2 from = rectOf(*current).center();
    // Unit length makes `along` and `across` below distances in pixels; (dx, dy) must not be zero.
    const Vec2 dir = glm::normalize(Vec2(dx, dy));
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : all) {
        if (b == current) continue;
        const Vec2 d = rectOf(*b).center() - from;
        const float along = glm::dot(d, dir);
        // Skips buttons behind or level with the current one.
        if (along <= 1) continue;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Going right from (100, 100), a button at (300, 100) scores 200, while a nearer one at
        // (200, 160) scores 100 + 2.5 * 60 = 250 and loses.
        const float score = along + 2.5f * across; // prefer the button straight ahead
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (!best) return false;
    setFocus(best);
    return true;
}

namespace {
// Shown and waiting to take part (a dialog may still cover it, a page still scroll it in).
Ref<Button>& offeredDefault() {
    // One slot shared by all navigators: a newer offer replaces one still waiting.
    static Ref<Button> offered;
    return offered;
}
} // namespace

void FocusNavigator::offerDefault(Button& button) {
    offeredDefault() = &button;
}

void FocusNavigator::Update() {
    // Only as it appears: a player who moves the focus away keeps it where they put it.
    if (Button* offered = offeredDefault().get(); offered && !offered->isActiveAndEnabled()) {
        // Hidden before it could take part: the offer lapses, so showing the button again needs a
        // new one.
        offeredDefault() = nullptr;
    } else if (offered) {
        const std::vector<Button*> all = candidates();
        if (std::find(all.begin(), all.end(), offered) != all.end()) {
            setFocus(offered);
            offeredDefault() = nullptr;
        }
    }
    const InputSystem* input = Input::current();
    if (input) {
        // The pads are summed, so two sticks at 0.3 and 0.4 together pass the threshold, and
        // opposite pushes cancel out.
        float sx = 0, sy = 0;
        for (int p = 0; p < MAX_GAMEPADS; ++p) {
            sx += input->gamepadAxisValue(p, GamepadAxis::LeftX);
            sy += input->gamepadAxisValue(p, GamepadAxis::LeftY);
        }
        // A stick counts only in the frame it crosses the threshold: 0.5 to 0.7 moves once, 0.7 to
        // 0.9 does not, and it must come back to 0.6 or less before it moves again.
        const bool right = pressed(Key::RightArrow, GamepadButton::DpadRight) ||
                           (sx > STICK_THRESHOLD && stickX_ <= STICK_THRESHOLD);
        const bool left = pressed(Key::LeftArrow, GamepadButton::DpadLeft) ||
                          (sx < -STICK_THRESHOLD && stickX_ >= -STICK_THRESHOLD);
        // The stick's y grows downwards, as the pads report it.
        const bool up = pressed(Key::UpArrow, GamepadButton::DpadUp) ||
                        (sy < -STICK_THRESHOLD && stickY_ >= -STICK_THRESHOLD);
        const bool down = pressed(Key::DownArrow, GamepadButton::DpadDown) ||
                          (sy > STICK_THRESHOLD && stickY_ <= STICK_THRESHOLD);
        // Stored after all four tests, which compare against the previous frame's values.
        stickX_ = sx;
        stickY_ = sy;
        if (right) move(1, 0);
        if (left) move(-1, 0);
        if (up) move(0, 1);
        if (down) move(0, -1);
        if (pressed(Key::Return, GamepadButton::South) || pressed(Key::KeypadEnter, GamepadButton::None)) {
            Button* b = focused_.get();
            // Fetched after the moves above. If the focused button is covered or gone, this press
            // only places the focus, and a further press clicks.
            const std::vector<Button*> all = candidates();
            if (b && std::find(all.begin(), all.end(), b) != all.end())
                b->onClick.invoke();
            else if (!all.empty())
                setFocus(mainChoice(all));
        }
        if (pressed(Key::Escape, GamepadButton::East)) onBack.invoke();
    }
    drawFrame();
}

void FocusNavigator::drawFrame() {
    SceneObject* root = frameRoot_.get();
    if (!root) return;
    Button* b = focused_.get();
    // Tests only that the object is active, so the frame stays on a button that a dialog covers.
    const bool visible = b && b->sceneObject().activeInHierarchy();
    if (root->activeSelf() != visible) root->setActive(visible);
    if (!visible) return;
    const Rect r = rectOf(*b);
    const float t = FRAME_THICKNESS;
    // Bottom, top, left, right, all outside the button; the first two are longer to fill the
    // corners. A 200 x 40 button at (100, 50) gets a bottom bar at (96, 46) of 208 x 4.
    const Rect bars[4] = {{r.x - t, r.y - t, r.width + 2 * t, t},
                          {r.x - t, r.y + r.height, r.width + 2 * t, t},
                          {r.x - t, r.y, t, r.height},
                          {r.x + r.width, r.y, t, r.height}};
    const Canvas* canvas = root->getComponent<Canvas>();
    // The bars are in screen pixels but the layout takes canvas units: at a scale of 2, 208 pixels
    // become 104 units.
    const float scale = canvas ? canvas->scaleFactor() : 1;
    for (int i = 0; i < 4; ++i)
        if (Image* bar = frame_[static_cast<std::size_t>(i)].get()) {
            RectTransform& rt = bar->rectTransform();
            rt.setAnchoredPosition(Vec2(bars[i].x, bars[i].y) / scale);
            rt.setSizeDelta(Vec2(bars[i].width, bars[i].height) / scale);
        }
}

} // namespace engine
