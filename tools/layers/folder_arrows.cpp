/*
 * Holds which folders may include which, as a line number for each folder plus a set of written
 * arrows, and answers questions about that graph. load() fills both maps and has to run before the
 * queries, since a folder without a line number is allowed nothing. allows() is the single rule
 * for an edge; reachableFrom() applies it to every listed folder, and cycles() walks the graph
 * through reachableFrom(), so circles are judged by the same rule as includes.
 */
#include "folder_arrows.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <queue>
#include <sstream>

namespace {

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

} // namespace

// Faults inside the file are printed and remembered in `ok` while reading goes on, so one run
// reports them all; only an unreadable file stops at once.
bool FolderArrows::load(const std::string& path) {
    path_ = path;
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "layering: cannot read the folder arrows %s\n", path.c_str());
        return false;
    }
    bool ok = true;
    std::vector<std::pair<int, std::string>> arrowLines;
    std::string text;
    int number = 0, line = 0;
    while (std::getline(in, text)) {
        ++number;
        // Cut before the arrow search, so "->" inside a comment does not count. Without a '#',
        // find gives npos and substr keeps the whole text.
        text = text.substr(0, text.find('#'));
        if (text.find("->") != std::string::npos) {
            arrowLines.emplace_back(number, text);
            continue;
        }
        const std::vector<std::string> folders = words(text);
        if (folders.empty()) continue;
        for (const std::string& f : folders)
            if (!line_.emplace(f, line).second) {
                std::fprintf(stderr, "layering: %s:%d lists %s a second time\n", path.c_str(), number,
                             f.c_str());
                ok = false;
            }
        // Only folder lines advance this, not blank, comment or arrow lines; `number` counts every
        // line, for the messages.
        ++line;
    }
    // Arrows may come before the lines that name their folders, so they are read last.
    for (const auto& [at, arrow] : arrowLines) {
        const std::size_t sep = arrow.find("->");
        const std::vector<std::string> from = words(arrow.substr(0, sep));
        // Split at the first "->" only: "a -> b -> c" gives the targets "b", "->" and "c", and
        // "->" is then reported as on no line.
        const std::vector<std::string> to = words(arrow.substr(sep + 2));
        if (from.size() != 1 || to.empty()) {
            std::fprintf(stderr, "layering: %s:%d: an arrow reads 'folder -> folder...'\n", path.c_str(), at);
            ok = false;
            continue;
        }
        if (!knows(from.front())) {
            std::fprintf(stderr, "layering: %s:%d: %s is on no line\n", path.c_str(), at,
                         from.front().c_str());
            ok = false;
        }
        for (const std::string& t : to) {
            if (!knows(t)) {
                std::fprintf(stderr, "layering: %s:%d: %s is on no line\n", path.c_str(), at, t.c_str());
                ok = false;
            }
            arrows_[from.front()].insert(t);
        }
    }
    return ok;
}

bool FolderArrows::allows(const std::string& from, const std::string& to) const {
    const auto f = line_.find(from), t = line_.find(to);
    if (f == line_.end() || t == line_.end()) return false;
    // A lower line has the larger number. For the same line or a higher one only a written arrow
    // helps, so an arrow pointing upward can close a circle with the implied downward ones.
    if (t->second > f->second) return true;
    const auto a = arrows_.find(from);
    return a != arrows_.end() && a->second.count(to) > 0;
}

std::vector<std::string> FolderArrows::reachableFrom(const std::string& folder) const {
    std::vector<std::string> out;
    // The folder itself is left out, so a self arrow never counts as a circle.
    for (const auto& [other, at] : line_)
        if (other != folder && allows(folder, other)) out.push_back(other);
    return out;
}

std::vector<std::string> FolderArrows::cycles() const {
    // Strongly connected groups of the allowed graph (Tarjan); each group larger than one folder
    // is reported as one circle through its first folder.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> groups;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : reachableFrom(v)) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        // `low` equals `index` only at the first visited folder of a group; everything above it on
        // the stack belongs to that group.
        if (low[v] != index[v]) return;
        std::vector<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        } while (w != v);
        if (group.size() > 1) groups.push_back(group);
    };
    for (const auto& [folder, at] : line_)
        if (!index.count(folder)) visit(folder);

    std::vector<std::string> out;
    for (std::vector<std::string>& group : groups) {
        std::sort(group.begin(), group.end());
        const std::set<std::string> members(group.begin(), group.end());
        const std::string& start = group.front();
        // The shortest way round from `start` back to itself inside the group.
        std::map<std::string, std::string> cameFrom;
        std::queue<std::string> todo;
        todo.push(start);
        std::string last;
        // An empty `last` means the circle is not closed yet; this works because names split at
        // whitespace are never empty.
        while (!todo.empty() && last.empty()) {
            const std::string v = todo.front();
            todo.pop();
            for (const std::string& w : reachableFrom(v)) {
                if (!members.count(w)) continue;
                if (w == start) {
                    last = v;
                    break;
                }
                // The first arrival wins, which keeps the path shortest in a breadth-first search.
                if (cameFrom.emplace(w, v).second) todo.push(w);
            }
        }
        std::vector<std::string> path{start};
        for (std::string v = last; v != start; v = cameFrom.at(v))
            path.push_back(v);
        // The walk back yields the tail reversed: for a -> b -> c -> a, `path` is a, c, b and
        // becomes a, b, c.
        std::reverse(path.begin() + 1, path.end());
        std::string text;
        for (const std::string& v : path)
            text += v + " -> ";
        out.push_back(text + start);
    }
    return out;
}
