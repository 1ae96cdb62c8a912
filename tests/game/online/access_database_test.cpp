/*
 * Checks the score server client, from the hash over a name and the test for a usable player id to
 * whole registrations and score posts. The online tests start routines on `owner` and run them
 * against a local server that records each request. They then step frames until no routine is left
 * and look at the log, the stored player data and the captured request. Name and id link the two
 * halves: registration stores them in UserStats, and the score post reads them from there.
 */
#include "game/online/access_database.h"

#include "engine/net/sha256.h"
#include "engine/storage/store_session.h"
#include "game/online/server_replies.h"
#include "game/progression/persistent_keys.h"
#include "game/progression/user_stats.h"
#include "tests/game/online/online_fixture.h"

#include <regex>

using engine::LogLevel;

TEST(HashInput, HashesAsciiWithAQuestionMarkPerCharacterOutsideIt) {
    // Some literals are split on purpose. Without the break after \xac, the digit 5 would be read
    // as part of the hex escape; in the last case the pieces show name, score and secret, which
    // are joined with no separator.
    const struct {
        std::string in, hashedAs;
    } cases[] = {
        {"", ""},
        {"Max Power0s3cret", "Max Power0s3cret"}, // the space is hashed as a space
        {"J\xc3\xbcrgen", "J?rgen"},              // two UTF-8 bytes, one character
        {"\xe2\x82\xac"
         "5",
         "?5"},                     // three bytes, one character
        {"\xf0\x9f\x9a\x97", "??"}, // outside the basic plane: two UTF-16 units
        {"user_1234"
         "0"
         "k",
         "user_12340k"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccessDatabase::HashInput(c.in), engine::sha256Hex(c.hashedAs)) << c.in;
    // The loop above uses sha256Hex on both sides, so an error in it would cancel out. This fixed
    // digest, the well-known SHA-256 test value for "abc", catches that.
    EXPECT_EQ(AccessDatabase::HashInput("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// White space around the reply is dropped; what remains must be 1 to 64 ASCII letters, digits,
// hyphens or underscores. This keeps an error page sent with status 200 from being stored as the
// player's id. The case with a zero byte passes its length of 3, as the string would otherwise end
// at the zero and be the valid id "a".
TEST(RegistrationReply, OnlyAPlausibleIdIsAnId) {
    const struct {
        std::string reply;
        std::optional<std::string> id;
    } cases[] = {
        {"abc-123_X", "abc-123_X"},
        {"  42\r\n", "42"},
        {"", std::nullopt},
        {" \n", std::nullopt},
        {"<html><body>500 Internal error</body></html>", std::nullopt},
        {"id with blanks", std::nullopt},
        {"a;drop", std::nullopt},
        {std::string(64, 'a'), std::string(64, 'a')},
        {std::string(65, 'a'), std::nullopt},
        {"J\xc3\xbcrgen", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server_replies::playerId(c.reply), c.id) << c.reply;
}

using Registration = OnlineTest;

// The stored id alone decides: no name comes back, so the caller has nothing to register, and the
// stored name keeps its form without a prefix.
TEST_F(Registration, AStoredIdLogsTheLoginAndRegistersNothing) {
    UserStats::SetPlayerName("Max");
    UserStats::SetPlayerID("id-1");
    EXPECT_EQ(AccessDatabase::registrationName(AccessDatabase::MAIN_MENU_PREFIX), std::nullopt);
    EXPECT_TRUE(log().contains(LogLevel::Info, "Logged in as: Max with ID: id-1"));
    EXPECT_EQ(UserStats::GetPlayerName(), "Max");
}

// Either known prefix counts as present, so a name registered from the tutorial keeps ov_tut_ when
// the main menu asks. A bare "ov_" is part of the player's own name and gets the prefix in front.
// The resulting name is also stored, which is what stops a second call from adding the prefix
// again.
TEST_F(Registration, TheNameGetsItsPrefixOnceAndAnEmptyNameAUserNumber) {
    const struct {
        std::string stored, prefix, registered;
    } cases[] = {
        {"Max", "ov_main_", "ov_main_Max"},         {"Max", "ov_tut_", "ov_tut_Max"},
        {"ov_main_Max", "ov_main_", "ov_main_Max"}, {"ov_tut_Max", "ov_main_", "ov_tut_Max"},
        {"ov_main_Max", "ov_tut_", "ov_main_Max"},  {"ov_Max", "ov_main_", "ov_main_ov_Max"},
    };
    for (const auto& c : cases) {
        UserStats::SetPlayerName(c.stored);
        EXPECT_EQ(AccessDatabase::registrationName(c.prefix), c.registered) << c.stored;
        EXPECT_EQ(UserStats::GetPlayerName(), c.registered);
    }
    UserStats::SetPlayerName("");
    const auto name = AccessDatabase::registrationName(AccessDatabase::MAIN_MENU_PREFIX);
    ASSERT_TRUE(name);
    // The number has four digits and no leading zero, so it lies between 1000 and 9999.
    EXPECT_TRUE(std::regex_match(*name, std::regex("user_[1-9][0-9]{3}"))) << *name;
    EXPECT_EQ(UserStats::GetPlayerName(), *name);
}

TEST_F(Registration, TheRequestCarriesTheEscapedNameAndTheHashOfTheRawNameAndStoresTheId) {
    server.reply("/db/register.php", 200, "id-77\n");
    owner->startRoutine(AccessDatabase::Register("Jürgen & Co"));
    ASSERT_TRUE(stepUntilIdle());
    // The hash covers the raw name, with ü as one question mark, followed by the secret. The
    // address carries the same name as escaped UTF-8, so ü becomes %c3%bc, the space a plus sign
    // and the ampersand %26, which would otherwise end the parameter.
    const std::string hash = engine::sha256Hex(std::string("J?rgen & Co") + SECRET);
    const auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, "/db/register.php?name=J%c3%bcrgen+%26+Co&hash=" + hash);
    EXPECT_EQ(got[0].body, hash);
    EXPECT_EQ(UserStats::GetPlayerID(), "id-77");
    EXPECT_TRUE(log().contains(LogLevel::Info, "Register Jürgen & Co ..."));
    EXPECT_TRUE(log().contains(LogLevel::Info, "User name confirmed and registered: ID id-77"));
    // The secret goes into the hash only and must not turn up in the log in plain form.
    EXPECT_FALSE(log().contains(SECRET));
}

// Status 200 alone is no success: an error page or an empty body fails the id check and is logged
// as a warning. The id stays empty, and an empty id is what makes registrationName offer a name
// again.
TEST_F(Registration, AnErrorOrAReplyThatIsNoIdStoresNothingSoTheNextStartRegistersAgain) {
    const struct {
        int status;
        std::string body, logged;
    } cases[] = {
        {403, "bad hash", "There was an error registering (AccessDatabase): HTTP 403"},
        {200, "<html>Service Unavailable</html>",
         "There was an error registering (AccessDatabase): the reply is not a player id"},
        {200, "", "There was an error registering (AccessDatabase): the reply is not a player id"},
    };
    for (const auto& c : cases) {
        // Two cases expect the same message, so an entry left over from the earlier one could
        // satisfy the later check.
        log().clear();
        server.reply("/db/register.php", c.status, c.body);
        UserStats::SetPlayerName("Max");
        AccessDatabase::registerPlayer(*owner, AccessDatabase::MAIN_MENU_PREFIX);
        ASSERT_TRUE(stepUntilIdle());
        EXPECT_EQ(UserStats::GetPlayerID(), "") << c.body;
        EXPECT_TRUE(log().contains(LogLevel::Warning, c.logged)) << c.body;
    }
    // Failed three times, yet the prefix is there once.
    EXPECT_EQ(UserStats::GetPlayerName(), "ov_main_Max");
}

TEST_F(Registration, ADeadServerIsLoggedAndTheGameGoesOn) {
    OnlineSettings s = OnlineSettings::current();
    s.baseUrl = engine::LoopbackServer::deadBaseUrl();
    OnlineSettings::set(s);
    owner->startRoutine(AccessDatabase::Register("Max"));
    ASSERT_TRUE(stepUntilIdle());
    // Only the fixed beginning is compared, because the text after the colon describes the
    // connection error and may differ between systems.
    EXPECT_TRUE(log().contains(LogLevel::Warning, "There was an error registering (AccessDatabase): "));
    EXPECT_EQ(UserStats::GetPlayerID(), "");
}

TEST_F(Registration, WithoutAddressOrSecretNothingIsSentAndOneWarningIsLogged) {
    // Either missing value is enough to stop sending. Registration and score post are mixed, so
    // the limit of one warning holds across both kinds of routine.
    for (const auto& s : {OnlineSettings{"", SECRET}, OnlineSettings{server.baseUrl(), ""}}) {
        OnlineSettings::set(s);
        log().clear();
        owner->startRoutine(AccessDatabase::Register("Max"));
        owner->startRoutine(AccessDatabase::PostScores());
        owner->startRoutine(AccessDatabase::Register("Max"));
        ASSERT_TRUE(stepUntilIdle());
        EXPECT_LE(log().count(LogLevel::Warning, "No score server is configured"), 1);
    }
    EXPECT_TRUE(server.requests().empty());
}

using ScorePost = OnlineTest;

TEST_F(ScorePost, SendsAllTwentyFourPiecesInOrderWithEscapedValuesAndAPointInThePlayTime) {
    useCulture("de"); // a comma culture must not put a comma into the play time
    server.reply("/db/addscore.php", 200, "ok");
    UserStats::SetPlayerName("Max Power");
    UserStats::SetPlayerID("7&x=1");
    // Unescaped, this id would end at the ampersand and add a parameter x of its own. It has to
    // arrive as 7%26x%3d1 in both id and id_tag.
    UserStats::SetCurrentCarModel(3);
    UserStats::SetCurrentCarUnit(2);
    UserStats::IncreaseCashBalance(1500);
    UserStats::IncrementTotalDistance(2.5f); // halves go to the even neighbour
    UserStats::IncrementCountRaces();
    UserStats::IncrementCountCarsBought();
    // 3600.5 is exact as a float, so the text is predictable and shows which decimal mark was
    // used.
    engine::PlayerPrefs::setFloat(PersistentKeys::USER_TOTAL_HOURS, 3600.5f);
    UserStats::IncrementCountCleanRaces();
    UserStats::IncrementAbsolvedQuests();
    // The clicks are sent as one count per tab in a fixed order. Two for the store, one for the
    // garage and one for the profile give 2,0,1,0,1, with zeros for tabs never clicked. These
    // commas separate the counts and stay as they are, unlike the comma inside the study answers,
    // which becomes %2c.
    for (const char* tab : {"toStore", "toStore", "toGarage", "toProfile"})
        UserStats::SetClicksOnTab(tab);
    UserStats::IncrementCountCarsSold();
    UserStats::SetPlayerTestGroup(4);
    UserStats::SetPlayerAge(31);
    UserStats::SetPlayerSex(2);
    engine::PlayerPrefs::setString(PersistentKeys::STUDY_ANSWERS, "a,b c");
    owner->startRoutine(AccessDatabase::PostScores());
    ASSERT_TRUE(stepUntilIdle());

    // The hash input is name, score and secret in that order. No score was set, so the middle
    // piece is "0", matching score=0 in the query.
    const std::string hash = engine::sha256Hex(std::string("Max Power") + "0" + SECRET);
    const auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    const std::string query = got[0].target;
    const std::string expectedStart = "/db/addscore.php?name=Max+Power&id=7%26x%3d1&score=0&hash=" + hash +
                                      "&car=3-2&money_balance=1500&distance=2&races=1&carsbought=1"
                                      "&playtime=3600.5&cleanruns=1&quests=1&stat_clicks=2,0,1,0,1&carssold=1"
                                      "&id_tag=7%26x%3d1&testgroup=4&platform=";
    // The platform text depends on the machine, so the query is compared in two parts around it
    // and the middle is checked by form only. ASSERT is needed because the next lines cut the
    // query at the length of this first part.
    ASSERT_EQ(query.substr(0, expectedStart.size()), expectedStart);
    const std::string platform =
        query.substr(expectedStart.size(), query.find("&appversion=") - expectedStart.size());
    EXPECT_NE(platform.find("%2c+"), std::string::npos) << platform; // "<system>, <device>", escaped
    EXPECT_EQ(platform.find_first_of(" ,&"), std::string::npos) << platform;
    const std::string expectedEnd = "&appversion=Varok+Off-Road+v" + AccessDatabase::appVersion() +
                                    "&userage=31&usersex=2&currentcar=3-2&studyanswers=a%2cb+c&inventory=-";
    // A query shorter than the expected end would make the subtraction below wrap round and substr
    // throw, so the test stops here first.
    ASSERT_GE(query.size(), expectedEnd.size());
    EXPECT_EQ(query.substr(query.size() - expectedEnd.size()), expectedEnd);
    EXPECT_EQ(got[0].body, hash);
    EXPECT_TRUE(log().contains(LogLevel::Info, "Post Scores of Max Power"));
    EXPECT_FALSE(log().contains(LogLevel::Warning, "error posting"));
}

TEST_F(ScorePost, AFailureIsLoggedOnly) {
    server.reply("/db/addscore.php", 404, "unknown id");
    UserStats::SetPlayerName("Max");
    owner->startRoutine(AccessDatabase::PostScores());
    ASSERT_TRUE(stepUntilIdle());
    EXPECT_TRUE(log().contains(LogLevel::Warning,
                               "There was an error posting the high score (AccessDatabase): HTTP 404"));
}

TEST_F(ScorePost, FramesKeepRunningWhileTheServerDoesNotAnswer) {
    server.reply("/db/addscore.php", 200, "ok");
    server.hold();
    owner->startRoutine(AccessDatabase::PostScores());
    // Waits until the request has reached the server. Otherwise some of the counted frames could
    // pass before there was any reply to wait for.
    ASSERT_TRUE(server.waitForRequests(1));
    const double before = harness->app().time().unscaledTime;
    harness->step(300);
    // The tolerance covers the rounding that adds up over 300 frame times.
    EXPECT_NEAR(harness->app().time().unscaledTime - before, 300 * engine::Harness::DEFAULT_FRAME, 1e-3);
    EXPECT_EQ(routines(), 1); // still waiting for the reply, not holding the frames
    server.release();
    ASSERT_TRUE(stepUntilIdle());
    EXPECT_FALSE(log().contains(LogLevel::Warning, "error posting"));
}

TEST_F(ScorePost, AReplyAfterItsObjectWentAwayIsNotProcessed) {
    server.reply("/db/register.php", 200, "id-9");
    server.hold();
    owner->startRoutine(AccessDatabase::Register("Max"));
    ASSERT_TRUE(server.waitForRequests(1));
    harness->scenes().destroy(owner->sceneObject());
    // Lets the removal of the owner take effect before the held reply is released.
    harness->step();
    server.release();
    // The late reply gets 30 frames in which it could still be handled. Checking at once would
    // pass even if the routine had outlived its object.
    harness->step(30);
    EXPECT_EQ(UserStats::GetPlayerID(), "");
}
