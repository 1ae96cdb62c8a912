// engine/vehicle/key_query.h — the few keys, axes and mouse buttons the vehicle package reads.
#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

/// A thin seam to the input module: the integrator implements it over the real input and sets it
/// current; tests use `KeyState`. Key names are lower case ("c", "1", "left ctrl"), axes are the
/// input module's named axes ("Horizontal", "Vertical", "Jump", "Mouse X", "Mouse Y",
/// "Mouse ScrollWheel").
class KeyQuery {
public:
    virtual ~KeyQuery() = default;
    /// Held this frame.
    [[nodiscard]] virtual bool key(std::string_view name) const = 0;
    /// Went down this frame.
    [[nodiscard]] virtual bool keyDown(std::string_view name) const = 0;
    [[nodiscard]] virtual float axis(std::string_view name) const = 0;
    /// 0 left, 1 right, 2 middle; held this frame.
    [[nodiscard]] virtual bool mouseButton(int button) const = 0;

    /// The query in use; a query that answers "nothing pressed" when none is set. The pointer is
    /// not owned and must outlive its use; a new application clears it.
    [[nodiscard]] static const KeyQuery& current();
    static void setCurrent(const KeyQuery* query);
};

/// A settable query: for tests, and as a buffer an input bridge can fill once per frame.
class KeyState final : public KeyQuery {
public:
    void hold(const std::string& name) { held_.insert(name); }
    void release(const std::string& name) { held_.erase(name); }
    /// Down for this frame only: call `endFrame` after the frame.
    void press(const std::string& name) {
        down_.insert(name);
        held_.insert(name);
    }
    void setAxis(const std::string& name, float value) { axes_[name] = value; }
    void setMouseButton(int button, bool held) { buttons_[button] = held; }
    void endFrame() { down_.clear(); }

    [[nodiscard]] bool key(std::string_view name) const override { return held_.count(std::string(name)) > 0; }
    [[nodiscard]] bool keyDown(std::string_view name) const override { return down_.count(std::string(name)) > 0; }
    [[nodiscard]] float axis(std::string_view name) const override;
    [[nodiscard]] bool mouseButton(int button) const override;

private:
    std::set<std::string, std::less<>> held_, down_;
    std::map<std::string, float, std::less<>> axes_;
    std::map<int, bool> buttons_;
};

} // namespace engine
