#include "game/scenes/menu_data.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using nlohmann::json;

namespace {

class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}
    void error(const std::string& field, const std::string& problem) const {
        engine::logError("[menu] " + file_ + ": " + field + " " + problem);
    }
    std::string text(const json& o, const std::string& path, const char* name, bool required = true) const {
        const auto it = o.find(name);
        if (it == o.end() || !it->is_string()) {
            if (required || it != o.end()) error(path + "." + name, "needs a text");
            return {};
        }
        return it->get<std::string>();
    }
    bool number(const json& o, const std::string& path, const char* name, double& out) const {
        const auto it = o.find(name);
        if (it == o.end()) return true; // the default stays
        if (!it->is_number()) {
            error(path + "." + name, "needs a number");
            return false;
        }
        out = it->get<double>();
        return true;
    }
    std::vector<std::string> texts(const json& o, const std::string& path, const char* name) const {
        std::vector<std::string> out;
        const auto it = o.find(name);
        if (it == o.end()) return out;
        if (!it->is_array()) {
            error(path.empty() ? std::string(name) : path + "." + name, "needs a list of texts");
            return out;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            if ((*it)[i].is_string())
                out.push_back((*it)[i].get<std::string>());
            else
                error(path + "." + name + "[" + std::to_string(i) + "]", "needs a text");
        }
        return out;
    }
    std::optional<selectEvent::Event> event(const json& o, const std::string& path) const {
        if (!o.is_object()) {
            error(path, "needs an object");
            return std::nullopt;
        }
        selectEvent::Event e;
        e.eventName = text(o, path, "name");
        if (e.eventName.empty()) return std::nullopt;
        const std::string map = text(o, path, "map");
        // An unknown map stays in the list: the loading screen reports it and goes to the menu.
        e.map = BuildNumbers::mapFromName(map).value_or(BuildNumbers::Map::NONE);
        if (!BuildNumbers::mapFromName(map)) error(path + ".map", "names no map: \"" + map + "\"");
        double track = 0, medals = 0, base = 10000, first = 55;
        bool ok = number(o, path, "track", track) && number(o, path, "medalsToUnlock", medals) &&
                  number(o, path, "basePoints", base) && number(o, path, "firstPlaceTime", first);
        if (!ok) return std::nullopt;
        e.trackNumber = static_cast<int>(track);
        e.medalsToUnlock = static_cast<int>(medals);
        e.basePoints = static_cast<int>(base);
        e.firstPlaceTime = static_cast<float>(first);
        const std::string type = text(o, path, "type");
        if (type == "time")
            e.eventType = selectEvent::EventType::time;
        else if (type == "section")
            e.eventType = selectEvent::EventType::section;
        else if (type == "competition")
            e.eventType = selectEvent::EventType::competition;
        else {
            error(path + ".type", "needs time, section or competition, not \"" + type + "\"");
            return std::nullopt;
        }
        return e;
    }

private:
    std::string file_;
};

selectEvent::Event defaultTutorial() {
    selectEvent::Event e;
    e.eventName = "Tutorial";
    e.map = selectEvent::DEFAULT_MAP;
    e.trackNumber = 0;
    return e;
}

} // namespace

MenuData MenuData::parse(const std::string& text, const std::string& fileName) {
    MenuData data;
    data.tutorialEvent = defaultTutorial();
    const Reader r(fileName);
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::logError("[menu] " + fileName + ": not a JSON object; the menu has no cups");
        return data;
    }
    if (const auto cups = root.find("cups"); cups != root.end() && cups->is_array()) {
        for (std::size_t i = 0; i < cups->size(); ++i) {
            const json& c = (*cups)[i];
            const std::string path = "cups[" + std::to_string(i) + "]";
            if (!c.is_object()) {
                r.error(path, "needs an object");
                continue;
            }
            MenuCup cup;
            cup.name = r.text(c, path, "name");
            if (cup.name.empty()) continue;
            cup.cover = r.text(c, path, "cover", false);
            cup.requiredCup = r.text(c, path, "requires", false);
            cup.allowedCars = r.texts(c, path, "allowedCars");
            if (const auto events = c.find("events"); events != c.end() && events->is_array()) {
                for (std::size_t k = 0; k < events->size(); ++k)
                    if (auto e = r.event((*events)[k], path + ".events[" + std::to_string(k) + "]"))
                        cup.events.push_back(std::move(*e));
            } else {
                r.error(path + ".events", "needs a list of events");
            }
            data.cups.push_back(std::move(cup));
        }
    } else {
        r.error("cups", "needs a list of cups");
    }
    if (const auto direct = root.find("directEvents"); direct != root.end() && direct->is_array())
        for (std::size_t i = 0; i < direct->size(); ++i) {
            const std::string path = "directEvents[" + std::to_string(i) + "]";
            const json& d = (*direct)[i];
            if (!d.is_object() || !d.contains("event")) {
                r.error(path, "needs an object with an event");
                continue;
            }
            if (auto e = r.event(d["event"], path + ".event"))
                data.directEvents.push_back({std::move(*e), r.text(d, path, "requires", false)});
        }
    if (const auto tutorial = root.find("tutorialEvent"); tutorial != root.end()) {
        if (auto e = r.event(*tutorial, "tutorialEvent")) data.tutorialEvent = std::move(*e);
    }
    data.tips = r.texts(root, "", "tips");
    if (const auto links = root.find("links"); links != root.end() && links->is_object()) {
        data.website = r.text(*links, "links", "website", false);
        data.social = r.text(*links, "links", "social", false);
        data.chat = r.text(*links, "links", "chat", false);
        data.feedback = r.text(*links, "links", "feedback", false);
    }
    return data;
}

MenuData MenuData::read(const std::filesystem::path& dataFolder) {
    const std::filesystem::path path = dataFolder / FILE_NAME;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::logError("[menu] Cannot read " + path.string() + "; the menu has no cups");
        MenuData data;
        data.tutorialEvent = defaultTutorial();
        return data;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), FILE_NAME);
}
