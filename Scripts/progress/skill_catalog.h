#pragma once
// The radial skill tree, built by rule: two core nodes on the trunk, seven branches of 28 nodes opening like petals
// around the centre, and one final per branch on the outer circle. Node positions are in canvas units (y down).
// The catalogue holds no saved state; the learned set belongs to skill_progress.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/variant.h"

namespace skill_catalog {

struct SkillNode {
    std::string id;
    std::string name;
    std::string branch;  // "core" or a branch id
    std::string parent;  // empty for "vitality" and the finals
    engine::Vector2 position;
    engine::Dictionary bonus;  // one stat key → its value (a final: its final key → 1.0)
    std::string icon;
    engine::Color color;
    bool final = false;
};

inline constexpr engine::Vector2 CENTER{1800, 1650};
inline constexpr engine::Vector2 TRUNK_ROOT{1800, 1870};
inline constexpr int NODES_PER_BRANCH = 28;
inline constexpr double FINAL_RADIUS = 1570.0;
inline constexpr double PETAL_START = 120.0;
inline constexpr double PETAL_SPAN = 300.0 / 7.0;

inline constexpr std::array<std::string_view, 7> BRANCHES = {"fire",   "ice",  "lightning", "melee",
                                                             "ranged", "mage", "utility"};
inline constexpr std::array<std::string_view, 7> FINAL_NAMES = {
    "Everburn", "Eternal Winter", "Living Storm", "Warlord", "Arrow Storm", "Arcane Echo", "Undying"};

// Every node in building order: "vitality", "resolve", the branch nodes branch by branch, then the finals. Built on
// first use and kept for the process.
const std::vector<SkillNode>& nodes();
// Null for an id that is not in the tree.
const SkillNode* find(std::string_view id);

// Whether the node may be learned with `learned` (node ids) learned: a final once final_pairs reaches 4, any other
// node when it has no parent or its parent is learned. False for an unknown id.
bool requirements_met(std::string_view id, const engine::Array& learned);
// How many of the branch's seven depth-3 nodes carry at least one learned outer node.
int final_pairs(std::string_view final_id, const engine::Array& learned);
// The outer nodes (indices 14..27) of the final's branch; empty for an id that is not a final.
std::vector<std::string> final_leaves(std::string_view final_id);

// The curve from the node's parent to the node (empty without a parent), routed around the other nodes;
// computed once per id and kept.
const std::vector<engine::Vector2>& connection_points(std::string_view id);
// One 13-point curve from each outer node of the final's branch (in index order) to the final.
std::vector<std::vector<engine::Vector2>> final_connections(std::string_view final_id);

// The point of the segment from a to b nearest to p.
engine::Vector2 closest_on_segment(engine::Vector2 a, engine::Vector2 b, engine::Vector2 p);

engine::Vector2 branch_direction(int branch_index);
engine::Vector2 branch_origin(int branch_index);
double outer_node_radius();
// Every node position, grown by 110 on every side.
engine::Rect2 content_bounds();

// One line per entry of the bonus map, in its order: a final key's own text, else "+<percent>% <label>".
std::string description(const engine::Dictionary& bonus);

}  // namespace skill_catalog
