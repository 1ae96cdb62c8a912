// game/ghosts/ghost_rivals.h — the ghosts the player chose besides the first one, each driven along
// its run in its own colour, the name of every ghost on the track shown over its car, and the key
// that cycles which of them show.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "game/framework/in_game_script.h"
#include "game/ghosts/position_and_rotation.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
class Text;
} // namespace engine

class Ghosts;

class GhostRivals : public InGameScript<GhostRivals> {
public:
    /// m above a ghost car's origin where its name shows.
    static constexpr float LABEL_HEIGHT = 2.4f;
    /// m from the camera below which a ghost's name does not show.
    static constexpr float LABEL_NEAR = 7.0f;
    /// A name label's box in canvas units.
    static constexpr engine::Vec2 LABEL_SIZE{260, 30};

    GhostRivals();

    /// Builds one ghost car in a see-through tint; without it a unit cube stands in.
    std::function<engine::SceneObject&(engine::Scene&, const engine::Color&)> makeGhostCar;
    /// Answers true in the frame the player asks to cycle the ghosts shown (the G key by default).
    std::function<bool()> cycleRequested;
    /// A screen-filling UI area the name labels live in; without one no names show.
    engine::Ref<engine::SceneObject> labelArea;
    /// Fills `labelArea` from the race screen "HUD" (see `WIDGETS` in ghost_rivals.cpp).
    void bindWidgets();

    struct Rival {
        std::string name;
        engine::Color colour;
        std::vector<PositionAndRotation> points; ///< 0.1 s apart, from the run's start
        engine::Ref<engine::SceneObject> car;
    };
    [[nodiscard]] const std::vector<Rival>& rivals() const { return rivals_; }
    /// 0: every ghost shows; n (1..count): only the n-th chosen; count + 1: none.
    [[nodiscard]] int showMode() const { return showMode_; }
    /// Ghosts on the track, the first chosen (driven by `Ghosts`) included.
    [[nodiscard]] int ghostCount() const;
    /// The name label of the n-th chosen ghost; null before it exists.
    [[nodiscard]] engine::Text* label(std::size_t n) const;
    /// Steps to the next set of ghosts shown.
    void cycle();

protected:
    void Init() override;
    void Update() override;
    void LateUpdate() override;

private:
    void place(Rival& rival) const;
    void applyShowMode();
    void makeLabel(std::size_t n, const std::string& name, const engine::Color& colour);

    std::vector<Rival> rivals_;
    std::vector<engine::Ref<engine::Text>> labels_;
    std::string firstName_;
    float raceTime_ = 0;
    int showMode_ = 0;
};
