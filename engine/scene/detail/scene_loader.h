// engine/scene/detail/scene_loader.h — the build list of the scene manager and its loads: at once,
// or in the background with progress and a held switch.
#pragma once
#include "engine/scene/scene_manager.h"
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {

class SceneLoader {
public:
    explicit SceneLoader(SceneManager& owner);
    ~SceneLoader();

    int addScene(SceneDefinition definition);
    [[nodiscard]] int sceneCount() const { return static_cast<int>(definitions_.size()); }
    [[nodiscard]] int buildIndexOf(std::string_view name) const;

    bool loadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    /// Carries out a load asked for while hooks were running, now that none is.
    void runPendingLoad();
    /// One frame of a background load; the switch once it is prepared and allowed.
    void advance();
    void cancel() { pending_.reset(); }

private:
    struct PendingLoad {
        int buildIndex = -1;
        std::shared_ptr<AsyncLoad> async;
        std::vector<std::function<void()>> pieces;
        std::size_t done = 0;
        bool prepared = false;
    };
    void switchTo(int buildIndex);

    SceneManager& owner_;
    std::vector<SceneDefinition> definitions_;
    std::optional<PendingLoad> pending_;
};

} // namespace detail
} // namespace engine
