// game/online/access_database.h — the score server client: the player's registration and the
// statistics posted after every stored result. Replies are only logged, except the player id.
#pragma once
#include "engine/core/routine.h"

#include <optional>
#include <string>
#include <string_view>

class AccessDatabase {
public:
    AccessDatabase() = delete;
    static constexpr const char* MAIN_MENU_PREFIX = "ov_main_";
    static constexpr const char* TUTORIAL_PREFIX = "ov_tut_";

    /// The score server's addresses under the configured base address (empty when it has none).
    [[nodiscard]] static std::string AddScoreURL();
    [[nodiscard]] static std::string RegisterURL();
    [[nodiscard]] static std::string HighScoreURL();

    /// SHA-256 of `input` with every character outside 7-bit ASCII as "?", as 64 lower-case hex
    /// digits.
    [[nodiscard]] static std::string HashInput(std::string_view input);

    /// The registration rule of the menu and tutorial starts: with a stored player id it logs who is
    /// logged in and answers none; otherwise it stores and answers the name to register (a stored
    /// name with `prefix` in front unless it already carries one of the two prefixes, or "user_"
    /// and four random digits).
    [[nodiscard]] static std::optional<std::string> registrationName(std::string_view prefix);
    /// `registrationName`, then `Register` as a routine of `owner` when there is a name.
    template <class Owner> static void registerPlayer(Owner& owner, std::string_view prefix) {
        if (auto name = registrationName(prefix)) owner.startRoutine(Register(std::move(*name)));
    }

    /// The registration request; stores the player id the server answers when it is a plausible id.
    [[nodiscard]] static engine::Routine Register(std::string name);
    /// The score request with the player's statistics.
    [[nodiscard]] static engine::Routine PostScores();

    /// The query of the score request after `AddScoreURL`, with `hash` in its place.
    [[nodiscard]] static std::string scoreQuery(const std::string& hash);
    /// The version text the score request sends.
    [[nodiscard]] static std::string appVersion();
};
