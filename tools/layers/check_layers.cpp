// tools/layers/check_layers.cpp — fails the build when a file includes a project header of a target
// its own target does not link, or when an engine target links a game target.
//
// With a folder arrows file (see folder_arrows.h) it also fails on an include between two folders of
// game/ that the arrows do not allow, on arrows that run in a circle, on a game folder the arrows do
// not place and on a game folder holding more than one target.
//
// Usage: check_layers <targets file> <project root> [<folder arrows file>]
// The targets file is written by the root CMakeLists.txt, one target a line:
//   name \t source dir (relative to the root) \t sources ('|'-separated) \t direct links \t public links
#include "folder_arrows.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Target {
    std::string name;
    std::string dir;
    std::vector<std::string> sources;
    std::vector<std::string> links;
    std::vector<std::string> publicLinks;
};

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep))
        if (!item.empty()) out.push_back(item);
    return out;
}

// "$<LINK_ONLY:x>" is a private dependency of a static library: it links, but its headers are not passed on.
bool isLinkOnly(const std::string& link) {
    return link.rfind("$<LINK_ONLY:", 0) == 0;
}

std::string stem(const std::string& path) {
    return fs::path(path).replace_extension().generic_string();
}

class Layers {
public:
    Layers(std::vector<Target> targets, fs::path root, const FolderArrows* arrows)
        : targets_(std::move(targets)), root_(std::move(root)), arrows_(arrows) {
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            byName_[targets_[i].name] = i;
            byDir_[targets_[i].dir].push_back(i);
        }
    }

    /// The target a project file belongs to: the nearest folder with targets; where a folder has
    /// several, the one building the file or its .cpp, else the first one defined there.
    [[nodiscard]] const Target* ownerOf(const std::string& file) const {
        for (fs::path dir = fs::path(file).parent_path(); !dir.empty(); dir = dir.parent_path()) {
            auto it = byDir_.find(dir.generic_string());
            if (it == byDir_.end()) continue;
            for (std::size_t i : it->second) {
                const Target& t = targets_[i];
                for (const std::string& s : t.sources)
                    if (stem(relative(t, s)) == stem(file)) return &t;
            }
            return &targets_[it->second.front()];
        }
        return nullptr;
    }

    /// What `t` may include: itself, what it links, and what those pass on publicly.
    [[nodiscard]] std::set<std::string> reachable(const Target& t) const {
        std::set<std::string> seen{t.name};
        std::vector<std::string> todo;
        // An interface target's links are all public ones.
        for (const auto* list : {&t.links, &t.publicLinks})
            for (const std::string& l : *list)
                if (!isLinkOnly(l)) todo.push_back(l);
        while (!todo.empty()) {
            const std::string n = todo.back();
            todo.pop_back();
            if (!seen.insert(n).second) continue;
            auto it = byName_.find(n);
            if (it == byName_.end()) continue;
            for (const std::string& l : targets_[it->second].publicLinks)
                if (!isLinkOnly(l)) todo.push_back(l);
        }
        return seen;
    }

    [[nodiscard]] std::string relative(const Target& t, const std::string& source) const {
        fs::path p(source);
        if (p.is_absolute()) return fs::relative(p, root_).generic_string();
        return (fs::path(t.dir) / p).lexically_normal().generic_string();
    }

    int check() {
        int faults = 0;
        for (const Target& t : targets_) {
            if (t.dir.rfind("engine/", 0) == 0)
                for (const std::string& l : t.links)
                    if (l.find("varok_game_") != std::string::npos) {
                        std::fprintf(stderr, "layering: engine target %s links game target %s\n",
                                     t.name.c_str(), l.c_str());
                        ++faults;
                    }
            const std::set<std::string> allowed = reachable(t);
            for (const std::string& file : filesOf(t))
                faults += checkFile(t, file, allowed);
        }
        if (arrows_) faults += checkFolders();
        return faults;
    }

private:
    /// The folder below game/ that holds `t` ("race", "scenes/models"); empty outside game/.
    [[nodiscard]] static std::string gameFolder(const Target& t) {
        return t.dir.rfind("game/", 0) == 0 ? t.dir.substr(5) : std::string{};
    }

    int checkFolders() const {
        int faults = 0;
        std::map<std::string, std::vector<std::string>> targetsOf;
        for (const Target& t : targets_)
            if (const std::string f = gameFolder(t); !f.empty()) targetsOf[f].push_back(t.name);
        for (const auto& [folder, names] : targetsOf) {
            if (!arrows_->knows(folder)) {
                std::fprintf(stderr, "layering: game/%s is on no line of %s\n", folder.c_str(),
                             arrows_->path().c_str());
                ++faults;
            }
            if (names.size() > 1) {
                std::string list;
                for (const std::string& n : names)
                    list += (list.empty() ? "" : ", ") + n;
                std::fprintf(stderr, "layering: game/%s holds %zu targets (%s); a folder holds one\n",
                             folder.c_str(), names.size(), list.c_str());
                ++faults;
            }
        }
        for (const std::string& cycle : arrows_->cycles()) {
            std::fprintf(stderr, "layering: the folder arrows of %s run in a circle: %s\n",
                         arrows_->path().c_str(), cycle.c_str());
            ++faults;
        }
        for (const auto& [at, edge] : folderEdges_) {
            if (!arrows_->knows(edge.first) || !arrows_->knows(edge.second)) continue; // reported above
            if (arrows_->allows(edge.first, edge.second)) continue;
            std::fprintf(stderr,
                         "layering: %s includes a header of game/%s, which %s does not let game/%s see\n",
                         at.c_str(), edge.second.c_str(), arrows_->path().c_str(), edge.first.c_str());
            ++faults;
        }
        return faults;
    }

    // The target's sources and the headers beside them that belong to it.
    [[nodiscard]] std::set<std::string> filesOf(const Target& t) const {
        std::set<std::string> files;
        for (const std::string& s : t.sources) {
            const std::string rel = relative(t, s);
            if (fs::exists(root_ / rel) && rel.rfind("..", 0) != 0) files.insert(rel);
        }
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root_ / t.dir, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".h") continue;
            const std::string rel = fs::relative(it->path(), root_).generic_string();
            if (const Target* o = ownerOf(rel); o == &t) files.insert(rel);
        }
        return files;
    }

    // A target that builds the header's own .cpp among its sources carries what it needs itself.
    [[nodiscard]] bool compilesItself(const Target& t, const std::string& header) const {
        for (const std::string& s : t.sources)
            if (stem(relative(t, s)) == stem(header)) return true;
        return false;
    }

    int checkFile(const Target& t, const std::string& file, const std::set<std::string>& allowed) {
        std::ifstream in(root_ / file);
        std::string line;
        int number = 0, faults = 0;
        while (std::getline(in, line)) {
            ++number;
            const auto hash = line.find_first_not_of(" \t");
            if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) continue;
            const auto open = line.find('"', hash);
            if (open == std::string::npos) continue; // <system> headers are the build's business
            const auto close = line.find('"', open + 1);
            if (close == std::string::npos) continue;
            const std::string header = line.substr(open + 1, close - open - 1);
            if (!fs::exists(root_ / header)) continue; // relative to the file: its own folder
            const Target* owner = ownerOf(header);
            if (owner) noteFolderEdge(file, number, *owner);
            if (!owner || allowed.count(owner->name) || compilesItself(t, header)) continue;
            std::fprintf(stderr, "layering: %s:%d includes %s of %s, which %s does not link\n", file.c_str(),
                         number, header.c_str(), owner->name.c_str(), t.name.c_str());
            ++faults;
        }
        return faults;
    }

    // A file may be built by targets of several folders (a fuzzer builds a game source); its folder is
    // the one it lives in.
    void noteFolderEdge(const std::string& file, int number, const Target& headerOwner) {
        const Target* fileOwner = ownerOf(file);
        if (!fileOwner) return;
        const std::string from = gameFolder(*fileOwner), to = gameFolder(headerOwner);
        if (from.empty() || to.empty() || from == to) return;
        folderEdges_.emplace(file + ":" + std::to_string(number), std::make_pair(from, to));
    }

    std::vector<Target> targets_;
    fs::path root_;
    const FolderArrows* arrows_;
    std::map<std::string, std::pair<std::string, std::string>> folderEdges_; // "file:line" -> folders
    std::map<std::string, std::size_t> byName_;
    std::map<std::string, std::vector<std::size_t>> byDir_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: check_layers <targets file> <project root> [<folder arrows file>]\n", stderr);
        return 2;
    }
    FolderArrows arrows;
    if (argc == 4 && !arrows.load(argv[3])) return 1;
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "layering: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<Target> targets;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream row(line);
        std::string field;
        while (std::getline(row, field, '\t'))
            fields.push_back(field);
        if (fields.size() < 2) continue;
        fields.resize(5);
        targets.push_back(
            {fields[0], fields[1], split(fields[2], '|'), split(fields[3], '|'), split(fields[4], '|')});
    }
    const int faults = Layers(std::move(targets), argv[2], argc == 4 ? &arrows : nullptr).check();
    if (faults > 0) std::fprintf(stderr, "layering: %d wrong-way include(s) or link(s)\n", faults);
    return faults > 0 ? 1 : 0;
}
