// game/driving/input_key_query.cpp
#include "game/driving/input_key_query.h"

#include "engine/input/input.h"

using namespace engine;

bool InputKeyQuery::key(std::string_view name) const {
    return Input::getKey(name);
}
bool InputKeyQuery::keyDown(std::string_view name) const {
    return Input::getKeyDown(name);
}
float InputKeyQuery::axis(std::string_view name) const {
    return Input::getAxis(name);
}
bool InputKeyQuery::mouseButton(int button) const {
    return Input::getMouseButton(button);
}

// The static object lives until the program ends, so the pointer passed on stays valid after this
// returns. Calling it again hands over the same object.
void InputKeyQuery::install() {
    static const InputKeyQuery bridge;
    KeyQuery::setCurrent(&bridge);
}
