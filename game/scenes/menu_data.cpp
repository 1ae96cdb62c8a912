/*
 * Turns menu.json into a MenuData and keeps whatever part of it can be read. `read` loads the text
 * and hands it to `parse`, which runs `parseFields` inside `guardedRead`; each of the three can
 * fall back to the menu of `withoutCups`. FieldReader objects walk the JSON and report into a
 * shared DataFileErrors, whose count also tells `readEvent` whether a number was wrong. A broken
 * cup or event is skipped while its neighbours stay.
 */
#include "game/scenes/menu_data.h"

#include "game/data/field_reader.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Menu lines say what a field needs; a missing field gets the same words as a wrong one.
constexpr DataFileStyle MENU_FILE_STYLE{.prefix = "[menu]",
                                        .topLevel = "(file)",
                                        .words = {.missing = nullptr,
                                                  .notObject = "needs an object",
                                                  .notList = "needs a list",
                                                  .notText = "needs a text",
                                                  .notNumber = "needs a number",
                                                  .notTexts = "needs a list of texts"}};

// Gives nullopt for an event that must be left out: not an object, no name, a number in error or
// an unknown type. The callers then skip the entry or keep their default.
std::optional<selectEvent::Event> readEvent(const json& o, const std::string& path, DataFileErrors& errors) {
    FieldReader r(o, path, errors);
    if (!r.ok()) return std::nullopt;
    selectEvent::Event e;
    e.eventName = r.text("name", Need::Required);
    if (e.eventName.empty()) return std::nullopt;
    const std::string map = r.text("map", Need::Required);
    // An unknown map stays in the list: the loading screen reports it and goes to the menu.
    e.map = BuildNumbers::mapFromName(map).value_or(BuildNumbers::Map::NONE);
    if (!BuildNumbers::mapFromName(map)) r.fail("map", "names no map: \"" + map + "\"");
    // Counted after the map check, so an unknown map is reported without dropping the event, while
    // an error in one of the numbers below does drop it.
    const int before = errors.count();
    // Ranges keep every value inside the type it lands in (a layout number of 1e300 is no int).
    e.trackNumber = static_cast<int>(r.number("track", 0, Bounds::between(0, 1000)));
    e.medalsToUnlock = static_cast<int>(r.number("medalsToUnlock", 0, Bounds::between(0, 1000000)));
    e.basePoints = static_cast<int>(r.number("basePoints", 10000, Bounds::between(0, 100000000)));
    e.firstPlaceTime = static_cast<float>(r.number("firstPlaceTime", 55, Bounds{0, 1000000, true}));
    if (errors.count() != before) return std::nullopt;
    const std::string type = r.text("type", Need::Required);
    if (type == "time")
        e.eventType = selectEvent::EventType::time;
    else if (type == "section")
        e.eventType = selectEvent::EventType::section;
    else if (type == "competition")
        e.eventType = selectEvent::EventType::competition;
    else {
        // An unknown type has no fallback as an unknown map has, so the event is dropped.
        r.fail("type", "needs time, section or competition, not \"" + type + "\"");
        return std::nullopt;
    }
    return e;
}

selectEvent::Event defaultTutorial() {
    selectEvent::Event e;
    e.eventName = "Tutorial";
    e.map = selectEvent::DEFAULT_MAP;
    e.trackNumber = 0;
    return e;
}

// `parseFields` also starts from this menu, so the default tutorial event is in place before any
// field is read.
MenuData withoutCups() {
    MenuData data;
    data.tutorialEvent = defaultTutorial();
    return data;
}

} // namespace

MenuData MenuData::parse(const std::string& text, const std::string& fileName) {
    DataFileErrors errors{MENU_FILE_STYLE, fileName};
    return guardedRead(
        errors, [&] { return parseFields(text, errors); }, [] { return withoutCups(); });
}

MenuData MenuData::parseFields(const std::string& text, DataFileErrors& errors) {
    MenuData data = withoutCups();
    const std::optional<json> root = parseDataFile(text, errors);
    if (!root) return data;
    FieldReader r(*root, "", errors);
    if (!r.ok()) return data;
    if (const json* cups = r.list("cups", Need::Required, "needs a list of cups")) {
        for (std::size_t i = 0; i < cups->size(); ++i) {
            // The path holds the index in the file, not in data.cups: if cups[0] is skipped, the
            // file's cups[1] becomes data.cups[0], yet its errors still say cups[1].
            FieldReader c((*cups)[i], indexedPath("cups", i), errors);
            if (!c.ok()) continue;
            MenuCup cup;
            cup.name = c.text("name", Need::Required);
            // Other entries name a cup in their `requires`, so a cup without a name could not be
            // referred to and is left out.
            if (cup.name.empty()) continue;
            cup.cover = c.text("cover");
            cup.requiredCup = c.text("requires");
            cup.allowedCars = c.texts("allowedCars");
            // A cup without an events list is reported but still added, with no events.
            if (const json* events = c.list("events", Need::Required, "needs a list of events"))
                for (std::size_t k = 0; k < events->size(); ++k)
                    if (auto e = readEvent((*events)[k], indexedPath(c.pathOf("events"), k), errors))
                        cup.events.push_back(std::move(*e));
            data.cups.push_back(std::move(cup));
        }
    }
    if (const json* direct = r.list("directEvents"))
        for (std::size_t i = 0; i < direct->size(); ++i) {
            const std::string path = indexedPath("directEvents", i);
            const json& d = (*direct)[i];
            // Must come before `d["event"]` below: on a const json, operator[] may not be given a
            // key that is missing.
            if (!d.is_object() || !d.contains("event")) {
                errors.report(path, "needs an object with an event");
                continue;
            }
            FieldReader entry(d, path, errors);
            if (auto e = readEvent(d["event"], entry.pathOf("event"), errors))
                data.directEvents.push_back({std::move(*e), entry.text("requires")});
        }
    // Without a readable tutorialEvent the default from `withoutCups` stays.
    if (const json* tutorial = r.member("tutorialEvent"))
        if (auto e = readEvent(*tutorial, "tutorialEvent", errors)) data.tutorialEvent = std::move(*e);
    data.tips = r.texts("tips");
    if (const json* links = r.object("links")) {
        FieldReader l(*links, "links", errors);
        data.website = l.text("website");
        data.social = l.text("social");
        data.chat = l.text("chat");
        data.feedback = l.text("feedback");
    }
    return data;
}

MenuData MenuData::read(const std::filesystem::path& dataFolder) {
    const std::filesystem::path path = dataFolder / FILE_NAME;
    DataFileErrors errors{MENU_FILE_STYLE, FILE_NAME, path.string()};
    const std::optional<std::string> text = readDataFile(path.string(), errors, MAX_FILE_SIZE);
    if (!text) return withoutCups();
    return parse(*text, FILE_NAME);
}
