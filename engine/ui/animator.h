// engine/ui/animator.h — an animation controller's parameters, and the show/hide it animates.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/ui_event.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

/// Holds the parameters its controller declares. Setting one that is not declared (or of
/// another type) changes nothing and logs a warning. Optionally a bool parameter shows and hides
/// its object: with `visibilityParameter` set, the object's canvas group fades to opaque while
/// the parameter is true and to transparent (taking no pointer input) while false, over
/// `transitionSeconds` of unscaled time.
class Animator final : public Component {
public:
    std::string visibilityParameter;
    float transitionSeconds = 0.25f;
    /// Raised with the parameter's name after its value changed.
    UiEvent<const std::string&> parameterChanged;

    void addParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    [[nodiscard]] bool hasParameter(std::string_view name) const;

    void setBool(std::string_view name, bool value) {
        set(name, AnimatorParameterType::Bool, value ? 1.0f : 0.0f);
    }
    [[nodiscard]] bool getBool(std::string_view name) const {
        return get(name, AnimatorParameterType::Bool) != 0;
    }
    void setFloat(std::string_view name, float value) { set(name, AnimatorParameterType::Float, value); }
    [[nodiscard]] float getFloat(std::string_view name) const {
        return get(name, AnimatorParameterType::Float);
    }
    void setInteger(std::string_view name, int value) {
        set(name, AnimatorParameterType::Int, static_cast<float>(value));
    }
    [[nodiscard]] int getInteger(std::string_view name) const {
        return static_cast<int>(get(name, AnimatorParameterType::Int));
    }
    void setTrigger(std::string_view name) { set(name, AnimatorParameterType::Trigger, 1); }
    void resetTrigger(std::string_view name) { set(name, AnimatorParameterType::Trigger, 0); }
    /// Whether a trigger is set; reading it does not consume it.
    [[nodiscard]] bool isTriggerSet(std::string_view name) const {
        return get(name, AnimatorParameterType::Trigger) != 0;
    }

    /// The shown fraction of the visibility animation, 0..1 (1 without one).
    [[nodiscard]] float visibility() const { return visibility_; }

protected:
    void Awake() override;
    void Update() override;

private:
    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        float value;
    };
    const Parameter* find(std::string_view name) const;
    void set(std::string_view name, AnimatorParameterType type, float value);
    float get(std::string_view name, AnimatorParameterType type) const;
    void applyVisibility();

    std::vector<Parameter> parameters_;
    float visibility_ = 1;
};

} // namespace engine
