/*
 * Drives the tutorial overlay from the first screen to the after-race message. The track's
 * tutorial hands itself over, the overlay takes the place of the race display, and each press of
 * the continue button switches the camera and types the next text; after the last screen the
 * overlay hides and the race restarts. `ScreenCount` is both the index of the next screen and the
 * sign that a tutorial ran, which the race exit asks for through the functions handed over in
 * `Awake`. Typing runs as one routine, stopped before a new text begins.
 */
#include "game/tutorial/tutorial_commons.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/events/build_numbers.h"
#include "game/events/eventresources.h"
#include "game/events/scene_switch.h"
#include "game/framework/menu_pause.h"
#include "game/framework/widget_binding.h"
#include "game/menus/menu_state_manager.h"
#include "game/race/in_game_ui.h"
#include "game/race/race_exit.h"
#include "game/tutorial/tutorial.h"
#include "game/tutorial/tutorial_registration.h"

namespace {
// One letter of UTF-8: a lead byte and its continuation bytes, so no half letter is ever drawn.
std::size_t letterLength(const std::string& text, std::size_t at) {
    // The lead byte is counted without a test, so the result is at least 1 and the typing loop
    // moves on. For "é", bytes C3 A9, the second byte masked with C0 gives 80 and the length is 2.
    std::size_t n = 1;
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}
} // namespace

engine::Routine TutorialCommons::Helper::WaitForRealSeconds(float time) {
    const double start = engine::Time::realtimeSinceStartup();
    while (engine::Time::realtimeSinceStartup() < start + time)
        co_await engine::NextFrame{};
}

void TutorialCommons::Awake() {
    LightSingleton<TutorialCommons>::Awake();
    race_exit::setTutorialEnd(
        this, {&TutorialCommons::hasTutorialExecuted, &TutorialCommons::returnToMainMenuScene});
    // Hidden until a tutorial shows it; its start step then runs with the first screen.
    sceneObject().setActive(false);
}

void TutorialCommons::OnDestroy() {
    LightSingleton<TutorialCommons>::OnDestroy();
    // Takes back what `Awake` handed over, so the race exit does not keep functions tied to an
    // overlay that is gone.
    race_exit::clearTutorialEnd(this);
}

void TutorialCommons::Start() {
    // This overlay is hidden after its last CONTINUE and its scene ends with the race, either of which
    // would drop the server's reply; the app-wide object lives on until it arrives.
    const engine::SceneManager* scenes = engine::SceneManager::current();
    Eventresources* appWide = scenes ? scenes->findObjectOfType<Eventresources>() : nullptr;
    if (appWide)
        tutorial_registration::registerPlayer(*appWide, tutorial_registration::PREFIX);
    else
        tutorial_registration::registerPlayer(*this, tutorial_registration::PREFIX);
}

void TutorialCommons::runInitialTutorialSequence(tutorial& t) {
    if (tInstance)
        engine::logError(
            "There must not be more than one tutorial instance in one event. Please fix the tutorial "
            "configuration.");
    tInstance = &t;
    initialTutorialSequence();
}

void TutorialCommons::initialTutorialSequence() {
    enableTutorialMode(true);
    if (engine::SceneObject* loading = pnlLoading.get()) loading->setActive(false);
    // The listener holds a reference that it tests on use, so a press after the overlay has gone
    // does nothing.
    if (engine::Button* b = btnContinue.get())
        b->onClick.addListener([self = engine::Ref<TutorialCommons>(this)] {
            if (self) self->advanceToNextTutorialStep();
        });
    ScreenCount = 0;
    advanceToNextTutorialStep();
}

// With two screens, the first two calls find `ScreenCount` at 0 and 1 and show those screens; the
// third finds 2 and ends the tutorial. The count then stays at 2, which keeps
// `hasTutorialExecuted` true until the race is left. A tutorial object that has gone away also
// leads to the end.
void TutorialCommons::advanceToNextTutorialStep() {
    tutorial* t = tInstance.get();
    if (t && ScreenCount < static_cast<int>(t->Tutorial_Scenes.size())) {
        const tutorial::MenuScene& screen = t->Tutorial_Scenes[static_cast<std::size_t>(ScreenCount)];
        SetCameraActive(screen.ActiveCamera.get());
        ++ScreenCount;
        typeInto(screen.ShownTutorialText);
        return;
    }
    enableTutorialMode(false);
    cancelInvoke();
    // The race ran under the screens; it starts afresh now that the player has read them.
    if (MenuPause* menu = MenuPause::Instance()) menu->restartChallenge();
}

void TutorialCommons::enableTutorialMode(bool enable) {
    if (InGameUI* race = InGameUI::Instance()) race->sceneObject().setActive(!enable);
    sceneObject().setActive(enable);
}

void TutorialCommons::SetCameraActive(engine::SceneObject* camera) {
    // A screen without a camera keeps the view of the one before it.
    if (!camera) return;
    // Goes on before the others go off. The loop compares objects, not positions, so a camera
    // shared by two screens stays on.
    camera->setActive(true);
    tutorial* t = tInstance.get();
    if (!t) return;
    for (const tutorial::MenuScene& screen : t->Tutorial_Scenes)
        if (engine::SceneObject* other = screen.ActiveCamera.get()) other->setActive(other == camera);
}

// The message is taken by value because the routine outlives the call that starts it and needs its
// own copy. The text box is looked up anew for each letter, as it may vanish during a wait.
engine::Routine TutorialCommons::TypeText(std::string message) {
    if (engine::Text* text = textComp.get()) text->text.clear();
    if (engine::Button* b = btnContinue.get()) b->sceneObject().setActive(false);
    for (std::size_t at = 0; at < message.size();) {
        const std::size_t n = letterLength(message, at);
        if (engine::Text* text = textComp.get()) text->text.append(message, at, n);
        at += n;
        co_await Helper::WaitForRealSeconds(LETTER_DELAY);
    }
    if (engine::Button* b = btnContinue.get()) b->sceneObject().setActive(true);
}

void TutorialCommons::typeInto(const std::string& message) {
    // Two routines at once would mix their letters in the one text box.
    stopRoutine(typing_);
    typing_ = startRoutine(TypeText(message));
}

bool TutorialCommons::hasTutorialExecuted() {
    const TutorialCommons* commons = Instance();
    return commons && commons->tutorialExecuted();
}

void TutorialCommons::returnToMainMenuScene() {
    if (!runEndOfEventTutorialSequence()) scene_switch::toMainMenu();
}

bool TutorialCommons::runEndOfEventTutorialSequence() {
    TutorialCommons* commons = Instance();
    if (!commons || !commons->tInstance) return false;
    return commons->endOfEventTutorialSequence();
}

bool TutorialCommons::endOfEventTutorialSequence() {
    const tutorial* t = tInstance.get();
    // False makes `returnToMainMenuScene` go straight to the menu: no screen was shown, the
    // tutorial is gone or it has no closing text.
    if (ScreenCount <= 0 || !t || t->messageAfterFirstRace.ShownTutorialText.empty()) return false;
    enableTutorialMode(true);
    if (engine::Button* b = btnContinue.get()) {
        // The button still carries the listener that steps through the screens; left in place, a
        // press would also show another screen or restart the race.
        b->onClick.removeAllListeners();
        b->onClick.addListener([] {
            MenuStateManager::setCurrentState(MenuStateManager::newCar);
            scene_switch::toBuild(BuildNumbers::BUILD_NUMBER_MAIN_MENU);
        });
    }
    SetCameraActive(t->messageAfterFirstRace.ActiveCamera.get());
    typeInto(t->messageAfterFirstRace.ShownTutorialText);
    return true;
}

namespace {
constexpr WidgetBinding<TutorialCommons> WIDGETS[] = {
    widget<&TutorialCommons::textComp>("pnlTutorial/txtTutorial"),
    widget<&TutorialCommons::btnContinue>("pnlTutorial/btnContinue"),
};
} // namespace

void TutorialCommons::bindWidgets() {
    ::bindWidgets<TutorialCommons>(*this, WIDGETS);
}
