/*
 * Starts the score-server registration as a routine on the owner when a name comes back to
 * register, and otherwise answers empty text.
 */
#include "game/tutorial/tutorial_registration.h"

#include "engine/scene/component.h"
#include "game/online/access_database.h"

std::string tutorial_registration::registerPlayer(engine::Component& owner, std::string_view prefix) {
    std::optional<std::string> name = AccessDatabase::registrationName(prefix);
    if (!name) return {};
    owner.startRoutine(AccessDatabase::Register(*name));
    return *name;
}
