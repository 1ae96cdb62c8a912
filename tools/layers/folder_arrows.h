// tools/layers/folder_arrows.h — the allowed include arrows between the folders of game/: the folders
// listed top to bottom, a folder seeing every folder on a lower line and the folders of its own line
// only through arrows written out.
//
// File format, one entry a line, '#' starts a comment:
//   menus settings tutorial      a line of folders (paths below game/), the top line first
//   tutorial -> menus            an arrow between folders of one line
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

class FolderArrows {
public:
    /// Reads `path`; false with one error line per fault (unreadable file, unknown folder in an
    /// arrow, a folder on two lines).
    bool load(const std::string& path);

    [[nodiscard]] bool knows(const std::string& folder) const { return line_.count(folder) > 0; }
    /// True when files of `from` may include headers of `to`.
    [[nodiscard]] bool allows(const std::string& from, const std::string& to) const;
    /// The allowed arrows that run in a circle, each as its folders with the first repeated at
    /// the end ("race -> cameras -> race"); empty when there is none.
    [[nodiscard]] std::vector<std::string> cycles() const;
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    [[nodiscard]] std::vector<std::string> reachableFrom(const std::string& folder) const;

    std::string path_;
    std::map<std::string, int> line_; // folder -> its line, 0 at the top
    std::map<std::string, std::set<std::string>> arrows_;
};
