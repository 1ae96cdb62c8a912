/*
 * Builds the loading scene in code: the camera, a canvas with the title, progress bar and tip
 * text, the objects that run the screen, and the looping music. The canvas is filled before the
 * screen's components are added, because their `bindWidgets()` calls need the widgets to exist.
 * The menu data supplies the tutorial event and the tips, while the data folder travels on inside
 * a builder.
 */
#include "game/scenes/loading_screen.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_library.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/events/loading_scene.h"
#include "game/framework/ui_build.h"
#include "game/race/loading_scene_info_message.h"
#include "game/race/music_sound_source.h"
#include "game/race/sceneloader.h"
#include "game/scenes/menu_data.h"
#include "game/scenes/race_scene.h"
#include "game/settings/stored_settings.h"

using namespace engine;
using namespace ui_build;

void LoadingScreenScene::build(Scene& s, const MenuData& menu, const std::filesystem::path& dataFolder) {
    // Settings are applied before any object exists, so the objects below are created with them in
    // force.
    stored_settings::apply();
    // The start-up object comes first: its creation hook makes the app-wide object.
    auto& loader = s.createObject("SceneLoader").addComponent<sceneloader>();
    // The folder is captured by value: the builder may run after `build()` has returned, when the
    // caller's path may be gone.
    loader.gamesetup = ObjectTemplate::ofBuilder([dataFolder](Scene& scene) -> SceneObject& {
        return RaceScene::appWideObject(scene.manager(), dataFolder);
    });

    SceneObject& cameraObject = s.createObject("LoadingCamera");
    auto& camera = cameraObject.addComponent<Camera>();
    camera.clearFlags = CameraClear::SolidColor;
    camera.backgroundColor = Color(0.05f, 0.05f, 0.07f, 1);

    SceneObject& root = canvas(s, "canvasLoading", 0);
    fill(area(root, "Background", Vec2(0), Vec2(1)), Color(0.06f, 0.06f, 0.08f, 1), false);
    textIn(box(root, "txtGameTitle", Vec2(0.5f, 0.62f), Vec2(0), Vec2(900, 110)), "Title", "VAROK OFF-ROAD",
           72, TextAnchor::MiddleCenter, ACCENT);
    Text& loadingText = textIn(box(root, "txtLoading", Vec2(0.5f, 0.45f), Vec2(0), Vec2(600, 40)), "Text",
                               "Loading ...", 28, TextAnchor::MiddleCenter, MUTED);
    (void)loadingText;
    // `bar()` hands back the image that fills up, so the new name goes to that image's object and
    // not to the box "progressBar".
    Image& progress = bar(box(root, "progressBar", Vec2(0.5f, 0.38f), Vec2(0), Vec2(640, 14)), ACCENT);
    progress.sceneObject().setName("progressBarFill");
    progress.setFillAmount(0);
    label(area(root, "txtInfo", Vec2(0.1f, 0.08f), Vec2(0.9f, 0.24f)), "", 26, TextAnchor::MiddleCenter,
          TEXT);

    SceneObject& screen = s.createObject("LoadingScreen");
    auto& loading = screen.addComponent<LoadingScene>();
    loading.TutorialEvent = menu.tutorialEvent;
    loading.bindWidgets();
    auto& tips = screen.addComponent<LoadingSceneInfoMessage>();
    tips.bindWidgets();
    tips.infoMessages = menu.tips;

    SceneObject& music = s.createObject("Music");
    auto& source = music.addComponent<AudioSource>();
    source.loop = true;
    source.setClip(SoundLibrary::musicLoop());
    music.addComponent<MusicSoundSource>();
}
