// game/track/scenery.h — small behaviours level designers put on map and menu objects: a copy shown
// while something is in a zone, hidden objects, a repeated creator, a paint reflection set-up, a
// blinking light and a decal that goes away.
#pragma once
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/framework/in_game_non_singleton.h"

#include <vector>

namespace engine {
class SceneObject;
} // namespace engine

/// On a trigger zone: a live copy of `waterfall` while something is in it.
class ObjectSetActive : public engine::Component {
public:
    engine::Ref<engine::SceneObject> waterfall; ///< the template, normally inactive
    engine::Ref<engine::SceneObject> clone;     ///< the newest copy
    bool cloned = false;
    /// s a copy outlives the contact that made it.
    static constexpr float CLONE_LIFETIME = 2.5f;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

/// Deactivates its objects when it starts.
class hide : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> objects;

protected:
    void Start() override;
};

/// While enabled, copies its template 0.1 s after enabling and then every
/// `timeBetweenInstantiations` s; the copies stay.
class instantiate_template_repeatedly : public engine::Component {
public:
    engine::Ref<engine::SceneObject> objectTemplate;
    float timeBetweenInstantiations = 10; ///< s
    static constexpr float FIRST_DELAY = 0.1f;

    void throwObject();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Gives the base-coat paint its reflection cube map, then removes itself (2.5 s) and its object (7.5 s).
class prepareBasislack : public engine::Component {
public:
    engine::MaterialPtr basisLack;
    engine::CubemapPtr reflectionProbe;

protected:
    void Start() override;
};

/// Toggles `blinkObject` every half second of game time, without catching up after a long frame.
class BlinkLight : public engine::Component {
public:
    engine::Ref<engine::SceneObject> blinkObject;
    /// The name of the blinking object below the light's own.
    static constexpr const char* LAMP = "Lamp";
    static constexpr float BLINK_INTERVAL = 0.5f;
    float past_time = 0; ///< s since the last toggle

    /// Fills the object fields from the light's tree (see `BLINK_WIDGETS` in scenery.cpp).
    void bindWidgets();

protected:
    void Update() override;
};

/// Destroys its decal object `lifeTime` s of game time after it starts, or at once on a restart.
class DecalDestroyer : public InGameNonSingleton<DecalDestroyer> {
public:
    float lifeTime = 5; ///< s

protected:
    void AwakeInit() override {}
    void Init() override {}
    void Start_() override;
    void OnGameRestarted() override;
};
