// game/scenes/menu_data.h — the career's content: cups with their events, the events offered
// directly, the tutorial event, the loading tips and the outside links (data/menu.json).
#pragma once
#include "game/events/select_event.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class DataFileErrors;

struct MenuCup {
    std::string name;
    std::string cover;
    std::string requiredCup; ///< the cup whose medals open this one; empty: always open
    std::vector<std::string> allowedCars;
    std::vector<selectEvent::Event> events;
};

struct MenuDirectEvent {
    selectEvent::Event event;
    std::string requiredCup;
};

struct MenuData {
    std::vector<MenuCup> cups;
    std::vector<MenuDirectEvent> directEvents;
    selectEvent::Event tutorialEvent;
    std::vector<std::string> tips;
    std::string website, social, chat, feedback;

    static constexpr const char* FILE_NAME = "menu.json";
    /// Larger files are refused unread.
    static constexpr std::size_t MAX_FILE_SIZE = 4u << 20;
    /// Reads `<dataFolder>/menu.json`. A broken entry is reported with the file and field ("[menu]
    /// menu.json: cups[0].events[2].map ...") and left out; a missing or unreadable file gives a
    /// menu without cups and the default tutorial event; a file
    /// larger than `MAX_FILE_SIZE` or not a regular file is refused unread.
    [[nodiscard]] static MenuData read(const std::filesystem::path& dataFolder);
    [[nodiscard]] static MenuData parse(const std::string& text, const std::string& fileName);

private:
    static MenuData parseFields(const std::string& text, DataFileErrors& errors);
};
