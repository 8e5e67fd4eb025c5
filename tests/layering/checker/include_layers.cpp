/*
 * Reads the sources under two top folders as text and reports includes that break the layer order.
 * check() lists the files, maps each quoted include to a folder through game_target() and
 * folder_of(), and gathers both faults and folder-to-folder edges in one pass. The edges then go
 * to cycles(), which finds groups of folders that reach each other. A layer's rank is its index in
 * the caller's list, so a larger rank means a higher layer.
 */
#include "tests/layering/checker/include_layers.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <tuple>

namespace include_layers {

namespace {

namespace fs = std::filesystem;

// Captures the path between the quotes. Angle-bracket includes do not match, nor do lines where //
// comes before the #. The backslash before the last quote keeps the group's closing parenthesis
// and that quote from ending the raw string early.
const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");

bool is_source(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp";
}

// "Scenes" for Scenes/..., the folder for Scripts/<folder>/..., empty for anything else.
std::string folder_of(const fs::path& relative) {
    auto part = relative.begin();
    if (part == relative.end()) return {};
    if (*part == "Scenes") return "Scenes";
    if (*part != "Scripts") return {};
    ++part;
    if (part == relative.end()) return {};
    // The name is copied before the iterator moves on, since advancing it may change what it
    // refers to. If nothing follows, the part was a file directly in Scripts, so Scripts/loose.cpp
    // gives an empty string.
    const std::string folder = part->string();
    return ++part == relative.end() ? std::string() : folder;
}

bool in_game(const fs::path& relative) {
    const auto first = relative.begin();
    return first != relative.end() && (*first == "Scripts" || *first == "Scenes");
}

// The included file relative to root when it is one of the game's, else empty.
fs::path game_target(const fs::path& root, const fs::path& includer, const std::string& written) {
    const fs::path as_written(written);
    // A root-relative path is accepted without looking at the disk, so an include of a file that
    // does not exist still counts.
    if (in_game(as_written)) return as_written.lexically_normal();
    const fs::path beside = (root / includer).parent_path() / as_written;
    if (!fs::exists(beside)) return {};
    // Normalizing both sides removes the ".." parts before the prefix is compared: "../low/a.h"
    // written in Scripts/high/c.cpp becomes Scripts/low/a.h.
    const fs::path relative = beside.lexically_normal().lexically_relative(root.lexically_normal());
    return in_game(relative) ? relative : fs::path();
}

struct Fault {
    std::string path;
    int line = 0;
    std::string text;
    bool operator<(const Fault& other) const {
        return std::tie(path, line, text) < std::tie(other.path, other.line, other.text);
    }
};

// The sets of two or more folders that reach each other along `edges` (Tarjan's components), each in layer order.
std::vector<std::vector<std::string>> cycles(const std::map<std::string, std::set<std::string>>& edges,
                                             const std::map<std::string, size_t>& rank) {
    // index holds the order of first visits and doubles as the visited mark; low holds the
    // smallest index found reachable among folders still on the stack.
    std::map<std::string, int> index;
    std::map<std::string, int> low;
    std::vector<std::string> stack;
    std::set<std::string> on_stack;
    std::vector<std::vector<std::string>> found;
    int next = 0;
    const std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        index[folder] = low[folder] = next++;
        stack.push_back(folder);
        on_stack.insert(folder);
        if (const auto out = edges.find(folder); out != edges.end()) {
            for (const std::string& to : out->second) {
                if (!index.contains(to)) {
                    visit(to);
                    low[folder] = std::min(low[folder], low[to]);
                } else if (on_stack.contains(to)) {
                    // Only folders still on the stack count. One already popped belongs to a
                    // finished component, and an edge into it closes no cycle.
                    low[folder] = std::min(low[folder], index[to]);
                }
            }
        }
        // A folder that reaches an earlier one stays on the stack, to be popped with its component
        // by the folder that was entered first.
        if (low[folder] != index[folder]) return;
        std::vector<std::string> component;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            on_stack.erase(member);
            component.push_back(member);
        } while (member != folder);
        if (component.size() < 2) return;
        std::sort(component.begin(), component.end(), [&rank](const std::string& a, const std::string& b) {
            const auto ra = rank.find(a);
            const auto rb = rank.find(b);
            // A folder without a rank gets rank.size(), which is past every real index; equal
            // ranks are ordered by name.
            const size_t na = ra == rank.end() ? rank.size() : ra->second;
            const size_t nb = rb == rank.end() ? rank.size() : rb->second;
            return std::tie(na, a) < std::tie(nb, b);
        });
        found.push_back(std::move(component));
    };
    for (const auto& [folder, out] : edges) {
        if (!index.contains(folder)) visit(folder);
    }
    return found;
}

}  // namespace

std::vector<std::string> check(const fs::path& root, const std::vector<std::string>& layers) {
    std::map<std::string, size_t> rank;
    // emplace keeps the first entry, so a layer listed twice has its lower position.
    for (size_t i = 0; i < layers.size(); ++i) rank.emplace(layers[i], i);

    std::vector<fs::path> files;
    for (const char* top : {"Scripts", "Scenes"}) {
        // The recursive iterator would throw on a missing folder, so a tree with only one of the
        // two is still checked.
        if (!fs::is_directory(root / top)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
            if (entry.is_regular_file() && is_source(entry.path())) {
                files.push_back(entry.path().lexically_relative(root));
            }
        }
    }

    std::vector<Fault> faults;
    std::map<std::string, std::set<std::string>> edges;
    for (const fs::path& file : files) {
        const std::string name = file.generic_string();
        const std::string from = folder_of(file);
        if (!rank.contains(from)) {
            // The file is still read after this fault, so its includes are examined too.
            faults.push_back({name, 0, from.empty() ? "stands in no folder of a layer" : from + " is in no layer"});
        }
        std::ifstream in(root / file);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch match;
            if (!std::regex_search(text, match, kInclude)) continue;
            const fs::path target = game_target(root, file, match[1].str());
            if (target.empty()) continue;
            const std::string to = folder_of(target);
            // Compares top folders, so Scripts/high/dev may include Scripts/high freely.
            if (to == from) continue;
            const std::string included = target.generic_string();
            if (!rank.contains(to)) {
                faults.push_back({name, line, "includes " + included + ", which is in no layer"});
                continue;
            }
            // Permitted downward includes are recorded as well, because a cycle consists of both
            // directions: low to high closes a loop only through high to mid and mid to low.
            if (!from.empty()) edges[from].insert(to);
            // The first test also guards rank.at(from), which would throw for a folder in no
            // layer.
            if (rank.contains(from) && rank.at(to) > rank.at(from)) {
                faults.push_back({name, line, from + " includes " + included + " of " + to + ", a layer above it"});
            }
        }
    }
    // Directory iteration has no specified order, so sorting is what makes the output repeatable.
    std::sort(faults.begin(), faults.end());

    std::vector<std::string> lines;
    for (const Fault& fault : faults) {
        lines.push_back(fault.path + (fault.line > 0 ? ":" + std::to_string(fault.line) : std::string()) + ": " +
                        fault.text);
    }
    for (const std::vector<std::string>& cycle : cycles(edges, rank)) {
        std::string joined;
        for (const std::string& folder : cycle) joined += (joined.empty() ? "" : ", ") + folder;
        lines.push_back("folders that include each other: " + joined);
    }
    return lines;
}

}  // namespace include_layers
