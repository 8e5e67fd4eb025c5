/*
 * Builds a fixed skill tree and answers questions about it: which node an id names, whether it may
 * be learned, where its connecting curves run and how its bonus reads as text. build_tree joins
 * the constant tables into nodes once, nodes() keeps that list, and index_by_id maps ids into it.
 * A node's index within its branch decides its ring, angle, parent, stat and name, so the tables
 * must agree with one another. Learned ids are passed in on each call; the state kept here is the
 * tree, its index and a cache of routed curves.
 */
#include "Scripts/progress/skill_catalog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <unordered_map>

#include "engine/core/strings.h"

namespace skill_catalog {

// Projects p onto the line through a and b and clamps the result to the segment. With a = (0, 0),
// b = (10, 0) and p = (14, 3), t is 1.4, clamped to 1, which gives b.
engine::Vector2 closest_on_segment(engine::Vector2 a, engine::Vector2 b, engine::Vector2 p) {
    const engine::Vector2 ab = b - a;
    const float length_squared = ab.length_squared();
    // A segment without length would divide zero by zero below.
    if (length_squared == 0.0F) return a;
    const float t = std::clamp((p - a).dot(ab) / length_squared, 0.0F, 1.0F);
    return a + ab * t;
}

namespace {

// One stat bonus at full strength. The stat name is also the key into STAT_NAMES and the icon's
// file name, so a new stat needs both. The value is a fraction (0.12 is shown as 12%), except for
// defense, which is shown at 2% a point.
struct Effect {
    std::string_view stat;
    double value;
};

// One depth of every branch. Each start must equal the previous start plus its width, because
// depth_of and the slot calculation rely on rings that follow one another without gaps.
struct Ring {
    int start;  // first branch index of the depth
    int width;  // nodes of the depth in one branch
    std::array<double, 2> radii;
    // How many entries of radii count; the 0 in a ring with one radius is filler and is never
    // picked.
    int radius_count;
};

// Depths 0..4 of a branch. Rings with two radii alternate them around the whole circle.
constexpr std::array<Ring, 5> RING_ROWS = {{
    {0, 1, {235, 0}, 1},
    {1, 2, {430, 0}, 1},
    {3, 4, {680, 720}, 2},
    {7, 7, {960, 1010}, 2},
    {14, 14, {1290, 1340}, 2},
}};
// Must match the start and width of the last row of RING_ROWS, since parents, names and strength
// all switch at this index.
constexpr int OUTER_START = 14;
constexpr int OUTER_NODES = 14;
constexpr int PAIR_DEPTH = 3;  // each of its nodes carries two outer nodes
// Counted in different parents at PAIR_DEPTH, not in outer nodes; see final_pairs.
constexpr int PAIRS_FOR_FINAL = 4;
// Outer nodes repeat the branch's stats at this share: a 0.12 bonus becomes 0.072.
constexpr double OUTER_RING_SHARE = 0.6;
// Equals the radius of depth 0, so branch_origin falls exactly on the first node of the branch.
// Change the two together.
constexpr double BRANCH_ORIGIN_RADIUS = 235.0;
constexpr double FINAL_CONTROL_RADIUS = FINAL_RADIUS - 60.0;
constexpr float BOUNDS_MARGIN = 110.0F;

// One colour per branch, in the order of BRANCHES, as are the rows of the tables below.
constexpr std::array<std::string_view, 7> COLORS = {"#ff9270", "#9be6ff", "#ffe780", "#f4bba1",
                                                    "#b4e794", "#d0a6ff", "#ecdfb8"};
constexpr std::string_view CORE_COLOR = "#fff1c6";

// The five stats of each branch, dealt out in turn by index: nodes 0, 5, 10, 15, 20 and 25 all
// take the first. Reordering a row changes what an already learned id grants, because ids hold
// only branch and index.
constexpr std::array<std::array<Effect, 5>, 7> EFFECTS = {{
    {{{"fire_damage", 0.12}, {"burn_chance", 0.1}, {"hp", 0.12}, {"lifesteal", 0.01}, {"damage", 0.05}}},
    {{{"ice_damage", 0.12}, {"chill_chance", 0.1}, {"defense", 1.5}, {"hp", 0.12}, {"dodge", 0.02}}},
    {{{"lightning_damage", 0.12}, {"zap_chance", 0.1}, {"crit", 0.025}, {"cooldown", 0.04}, {"speed", 0.04}}},
    {{{"melee_damage", 0.1}, {"melee_area", 0.1}, {"lifesteal", 0.01}, {"hp", 0.12}, {"defense", 1.5}}},
    {{{"ranged_damage", 0.1}, {"reach", 0.1}, {"crit", 0.025}, {"cooldown", 0.04}, {"dodge", 0.02}}},
    {{{"magic_damage", 0.1}, {"area", 0.1}, {"cooldown", 0.04}, {"exp", 0.1}, {"damage", 0.05}}},
    {{{"hp", 0.12}, {"speed", 0.04}, {"exp", 0.1}, {"regen", 0.006}, {"defense", 1.5}}},
}};

using NameRow = std::array<std::string_view, 14>;

// Names of indices 0 to 13, the inner nodes. A row with fewer than 14 entries would still compile
// and leave the last names empty.
constexpr std::array<NameRow, 7> NAMES = {{
    {"Spark", "Kindling", "Warmth", "Ember heart", "Fire mastery", "Scorch", "Cinder", "Blazing soul", "Phoenix blood",
     "Inferno", "Wildfire", "Searing edge", "Ashen vigor", "Flame lord"},
    {"Snowfall", "Cold touch", "Ice guard", "Winter heart", "Ice mastery", "Frostbite", "Deep freeze", "Glacial shell",
     "Polar vigor", "Winter dance", "Blizzard", "Frozen grasp", "Crystal armor", "Ice lord"},
    {"Charge", "Static touch", "Sharp focus", "Quick casting", "Fleet foot", "Thunder", "Arc touch", "Storm eye",
     "Overcharge", "Tempest stride", "Lightning mastery", "Stormborn", "Perfect focus", "Storm lord"},
    {"Strong arm", "Wide swing", "Blood drinker", "Iron heart", "Stalwart", "Heavy hand", "Sweeping edge",
     "Battle thirst", "Unbroken", "Steel guard", "Executioner", "Grand cleave", "Vampire edge", "Blade lord"},
    {"Steady aim", "Long sight", "Eagle eye", "Quick draw", "Light foot", "Piercing aim", "Far shot", "Keen eye",
     "Rapid volley", "Side step", "Deadeye", "Horizon shot", "Perfect aim", "Arrow lord"},
    {"Arcane spark", "Spell bloom", "Fast weave", "Scholar", "Arcane mastery", "Rune power", "Wide spell", "Time weave",
     "Insight", "Mystic force", "Archmage", "Spell horizon", "Timeless", "Rune lord"},
    {"Vigor", "Traveler", "Study", "Recovery", "Guard", "Endurance", "Trailblazer", "Wisdom", "Renewal", "Fortitude",
     "Vitality", "Pathfinder", "Enlightened", "Survivor"},
}};

// Names of the outer nodes, looked up by index minus OUTER_START: node 14 takes the first entry.
constexpr std::array<NameRow, 7> MASTERY_NAMES = {{
    {"Coal keeper", "Pyre keeper", "Flame ward", "Cinder pact", "Solar might", "Firestorm", "Ember trail",
     "Living furnace", "Phoenix oath", "Blazing crest", "Dragon breath", "Searing crown", "Ashen aegis",
     "Infernal ascendant"},
    {"Rime keeper", "Snow pact", "Frost aegis", "Glacier heart", "Polar step", "Whiteout", "Winter bite",
     "Frozen citadel", "Aurora guard", "Snow dancer", "Blizzard heart", "Crystal grasp", "Permafrost",
     "Winter ascendant"},
    {"Volt keeper", "Storm pact", "Thunder sight", "Storm weave", "Tempest foot", "Arc storm", "Static crown",
     "Thunder eye", "Surge heart", "Lightning step", "Skybreaker", "Storm conduit", "True focus", "Thunder ascendant"},
    {"Steel oath", "Blade horizon", "Scarlet pact", "Titan heart", "Stone stance", "Colossal hand", "Razor horizon",
     "Battle feast", "Iron resolve", "Bastion guard", "King slayer", "Reaper's reach", "Crimson edge",
     "Blade ascendant"},
    {"Hunter's oath", "Far horizon", "Falcon eye", "Swift string", "Silent tread", "Needle storm", "Sky shot",
     "True sight", "Arrow rain", "Ghost step", "Star hunter", "Endless horizon", "Unerring aim", "Arrow ascendant"},
    {"Rune keeper", "Spell garden", "Quick rune", "Sage's oath", "Mystic mastery", "Glyph power", "Spell ocean",
     "Time glyph", "Ancient insight", "Astral force", "Rune sovereign", "Spell universe", "Eternal weave",
     "Arcane ascendant"},
    {"Oakheart", "Windwalker", "Deep study", "Restoration", "Stone guard", "Giant's vigor", "Worldwalker",
     "Ancient wisdom", "Resurgence", "Mountain oath", "Life keeper", "Star path", "Awakened mind",
     "Survival ascendant"},
}};

// Labels shown behind the percentage. A stat without an entry here is shown by its raw key.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> STAT_NAMES = {{
    {"hp", "max health"},
    {"defense", "damage reduction"},
    {"damage", "all weapon damage"},
    {"fire_damage", "burn weapon damage"},
    {"ice_damage", "freeze/chill weapon damage"},
    {"lightning_damage", "lightning weapon damage"},
    {"melee_damage", "melee weapon damage"},
    {"ranged_damage", "projectile weapon damage"},
    {"magic_damage", "staff weapon damage"},
    {"burn_chance", "burn chance on hits"},
    {"chill_chance", "chill chance on hits"},
    {"zap_chance", "lightning strike chance (15% damage, 0.75s cooldown)"},
    {"crit", "critical chance"},
    {"dodge", "dodge chance"},
    {"lifesteal", "lifesteal"},
    {"cooldown", "weapon cooldown reduction"},
    {"speed", "movement speed"},
    {"melee_area", "melee reach"},
    {"reach", "weapon reach"},
    {"area", "attack area"},
    {"exp", "in-run EXP"},
    {"regen", "max health per second"},
}};

// Keyed by the bonus key that final_node builds, "final_" plus the branch id. A key that matched
// no row would fall through to the percentage form and read "+100%" with the raw key.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> FINAL_TEXT = {{
    {"final_fire", "Every weapon hit applies burn."},
    {"final_ice", "Every weapon hit applies chill."},
    {"final_lightning", "Every weapon hit shocks. Chain to one enemy within 120px for 20% damage (0.25s recovery)."},
    {"final_melee",
     "Melee kills release a 90px shockwave for 60% hit damage and restore 1% max health. Shockwaves cannot "
     "trigger more shockwaves."},
    {"final_ranged", "Projectile weapons fire one extra projectile."},
    {"final_mage", "Magic weapon hits echo after 0.35s for 50% damage. Echoes cannot echo again."},
    {"final_utility", "Once per stage attempt, survive a killing blow at 50% health with 2s invulnerability."},
}};

// Ends a final node's id, whereas its bonus key and icon name start with "final_"; the two forms
// are not interchangeable.
constexpr std::string_view FINAL_SUFFIX = "_final";

// Walks outward while the next ring starts at or before the index: 9 passes the starts 1, 3 and 7
// but not 14, so its depth is 3. The size test comes first so that the last ring never looks past
// the table.
int depth_of(int index) {
    int depth = 0;
    while (depth + 1 < static_cast<int>(RING_ROWS.size()) && index >= RING_ROWS[depth + 1].start) ++depth;
    return depth;
}

std::string branch_node_id(std::string_view branch, int index) {
    return engine::format("%.*s_%d", static_cast<int>(branch.size()), branch.data(), index);
}

// Inner nodes form a binary tree in heap order, so 7 and 8 hang from 3, and 13 hangs alone from 6.
// Outer nodes hang in pairs from depth 3: 14 and 15 from 7, 20 and 21 from 10, 26 and 27 from 13.
std::string parent_of(std::string_view branch, int index) {
    if (index == 0) return "resolve";
    if (index < OUTER_START) return branch_node_id(branch, (index - 1) / 2);
    return branch_node_id(branch, RING_ROWS[PAIR_DEPTH].start + (index - OUTER_START) / 2);
}

engine::Vector2 on_circle(double degrees, double radius) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return {static_cast<double>(CENTER.x) + std::cos(radians) * radius,
            static_cast<double>(CENTER.y) + std::sin(radians) * radius};
}

SkillNode branch_node(int branch, int index) {
    const std::string_view branch_id = BRANCHES[branch];
    const Ring& ring = RING_ROWS[depth_of(index)];
    const int slot = index - ring.start;
    // Counts slots around the whole circle rather than within the branch, so that the alternation
    // of radii carries on across a branch border. At depth 3, branch 0 ends on slot 6 with radius
    // 960 and branch 1 begins on slot 7 with 1010.
    const int ring_slot = branch * ring.width + slot;
    const double radius = ring.radii[ring_slot % ring.radius_count];
    // The half centres each node in its share of the sector: the two nodes of depth 1 sit at a
    // quarter and three quarters of the petal.
    const double angle = PETAL_START + PETAL_SPAN * (branch + (slot + 0.5) / ring.width);
    // Index 14 takes entry 4 of its row; in the first branch that is damage, 0.05 at a share of
    // 0.6, so 0.03.
    const Effect& effect = EFFECTS[branch][index % EFFECTS[branch].size()];
    const double share = index < OUTER_START ? 1.0 : OUTER_RING_SHARE;
    return {
        .id = branch_node_id(branch_id, index),
        .name = std::string(index < OUTER_START ? NAMES[branch][index] : MASTERY_NAMES[branch][index - OUTER_START]),
        .branch = std::string(branch_id),
        .parent = parent_of(branch_id, index),
        .position = on_circle(angle, radius),
        .bonus = {{effect.stat, effect.value * share}},
        .icon = "Icons/Talents/" + std::string(effect.stat) + ".png",
        .color = engine::Color::hex(COLORS[branch])};
}

// The parent stays empty because a final node depends on several outer nodes at once. Code that
// reads an empty parent as "a root" must therefore check the final flag first.
SkillNode final_node(int branch) {
    const std::string branch_id(BRANCHES[branch]);
    return {.id = branch_id + std::string(FINAL_SUFFIX),
            .name = std::string(FINAL_NAMES[branch]),
            .branch = branch_id,
            .parent = {},
            .position = CENTER + branch_direction(branch) * static_cast<float>(FINAL_RADIUS),
            .bonus = {{"final_" + branch_id, 1.0}},
            .icon = "Icons/Talents/final_" + branch_id + ".png",
            .color = engine::Color::hex(COLORS[branch]),
            .final = true};
}

// Runs while the static list in nodes() is being initialised, so nothing called from here may use
// nodes() or find(); entering that initialisation again is undefined behaviour.
std::vector<SkillNode> build_tree() {
    std::vector<SkillNode> tree;
    const engine::Color core_color = engine::Color::hex(CORE_COLOR);
    tree.push_back({.id = "vitality",
                    .name = "Vitality",
                    .branch = "core",
                    .parent = {},
                    .position = TRUNK_ROOT,
                    .bonus = {{"hp", 0.15}},
                    .icon = "Icons/Talents/hp.png",
                    .color = core_color});
    tree.push_back({.id = "resolve",
                    .name = "Resolve",
                    .branch = "core",
                    .parent = "vitality",
                    .position = CENTER,
                    .bonus = {{"defense", 2.0}},
                    .icon = "Icons/Talents/defense.png",
                    .color = core_color});
    for (int branch = 0; branch < static_cast<int>(BRANCHES.size()); ++branch) {
        for (int index = 0; index < NODES_PER_BRANCH; ++index) tree.push_back(branch_node(branch, index));
    }
    for (int branch = 0; branch < static_cast<int>(BRANCHES.size()); ++branch) tree.push_back(final_node(branch));
    return tree;
}

// The keys are views into the id strings of the static tree. They stay valid because that list is
// never changed or moved after it is built.
const std::unordered_map<std::string_view, size_t>& index_by_id() {
    static const std::unordered_map<std::string_view, size_t> index = [] {
        std::unordered_map<std::string_view, size_t> built;
        const std::vector<SkillNode>& tree = nodes();
        for (size_t i = 0; i < tree.size(); ++i) built.emplace(tree[i].id, i);
        return built;
    }();
    return index;
}

bool is_learned(const engine::Array& learned, std::string_view id) { return learned.has(engine::Variant(id)); }

// The branch of a final id, or -1.
int final_branch(std::string_view final_id) {
    const SkillNode* node = find(final_id);
    if (node == nullptr || !node->final) return -1;
    const auto found = std::find(BRANCHES.begin(), BRANCHES.end(), node->branch);
    return static_cast<int>(found - BRANCHES.begin());
}

// Quadratic Bézier from → control → to at `segments` + 1 evenly spaced parameters.
std::vector<engine::Vector2> bezier(engine::Vector2 from, engine::Vector2 control, engine::Vector2 to, int segments) {
    // The three weights add up to 1, and the curve starts exactly on the first point and ends
    // exactly on the last. Segments must be above zero, as it is the divisor.
    std::vector<engine::Vector2> points;
    points.reserve(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        const double a = (1 - t) * (1 - t);
        const double b = 2 * (1 - t) * t;
        const double c = t * t;
        points.emplace_back(a * from.x + b * control.x + c * to.x, a * from.y + b * control.y + c * to.y);
    }
    return points;
}

constexpr int ROUTE_SEGMENTS = 6;
constexpr int FINAL_SEGMENTS = 12;
constexpr double ROUTE_MARGIN = 110.0;
constexpr double NODE_CLEARANCE = 34.0;
// Clearance beyond this earns nothing more, so a route does not bend further once it is clear
// enough.
constexpr double ENOUGH_CLEARANCE = 6.0;
constexpr double BEND_COST = 0.01;
// Sideways offsets of the control point, smallest first. The curve's middle moves by half the
// offset: 16 shifts it by 8.
constexpr std::array<double, 9> BENDS = {0, 16, -16, 30, -30, 46, -46, 62, -62};

// Smallest gap between the curve and any obstacle, negative when the curve enters a node's square.
// Without obstacles it is infinite, which route() caps.
double clearance(const std::vector<engine::Vector2>& curve, const std::vector<engine::Vector2>& obstacles) {
    double smallest = std::numeric_limits<double>::infinity();
    for (const engine::Vector2 obstacle : obstacles) {
        for (size_t i = 0; i + 1 < curve.size(); ++i) {
            const engine::Vector2 near = closest_on_segment(curve[i], curve[i + 1], obstacle);
            // The larger of the two axis distances treats a node as a square reaching
            // NODE_CLEARANCE from its centre: a point 40 across and 10 down leaves a gap of 6.
            const double gap = std::max(std::abs(near.x - obstacle.x), std::abs(near.y - obstacle.y)) - NODE_CLEARANCE;
            smallest = std::min(smallest, gap);
        }
    }
    return smallest;
}

// Tries each bend and keeps the curve with the best score. The node's parent id must exist, as the
// lookup is dereferenced at once; connection_points turns away nodes without a parent before
// calling.
std::vector<engine::Vector2> route(const SkillNode& node) {
    const SkillNode& parent = *find(node.parent);
    const engine::Vector2 from = parent.position;
    const engine::Vector2 to = node.position;
    if (parent.id == "vitality") return {from, to};
    const engine::Vector2 normal = engine::Vector2(to.y - from.y, -(to.x - from.x)).normalized();
    // Leaving out nodes beyond the margin cannot change the choice: a bend of 62 moves the curve
    // at most 31 off the straight line, so such a node keeps a gap of about 110 - 31 - 34 = 45,
    // far above the cap of 6.
    const engine::Rect2 box = engine::Rect2(from, {}).expand(to).grow(static_cast<float>(ROUTE_MARGIN));
    std::vector<engine::Vector2> obstacles;
    for (const SkillNode& other : nodes()) {
        // The two end nodes are skipped because each curve touches them, which would give all
        // bends the same poor clearance.
        if (other.id != node.id && other.id != parent.id && box.has_point(other.position)) {
            obstacles.push_back(other.position);
        }
    }
    const engine::Vector2 middle = (from + to) * 0.5F;
    std::vector<engine::Vector2> best;
    double best_score = -std::numeric_limits<double>::infinity();
    for (const double bend : BENDS) {
        std::vector<engine::Vector2> curve =
            bezier(from, middle + normal * static_cast<float>(bend), to, ROUTE_SEGMENTS);
        // A straight line with a gap of 2 scores 2, while a bend of 16 with a gap of 9 scores 6 -
        // 0.16 = 5.84 and wins. With nothing in the way the straight line scores 6 and no bend can
        // beat it.
        const double score = std::min(clearance(curve, obstacles), ENOUGH_CLEARANCE) - std::abs(bend) * BEND_COST;
        // Strictly greater, so on a tie the earlier entry of BENDS stays: 16 is preferred to -16.
        if (score > best_score) {
            best_score = score;
            best = std::move(curve);
        }
    }
    return best;
}

// "12" for a whole number, else one decimal ("2.5").
std::string percent_text(double tenths) {
    // The exact comparison works because the caller has already rounded to whole tenths.
    if (std::fmod(tenths, 10.0) == 0.0) return engine::format("%.0f", tenths / 10.0);
    return engine::format("%.1f", tenths / 10.0);
}

// Final bonuses are shown as a fixed sentence and their value is ignored; other bonuses become a
// signed percentage with a label.
std::string bonus_line(const std::string& key, const engine::Variant& value) {
    for (const auto& [final_key, text] : FINAL_TEXT) {
        if (key == final_key) return std::string(text);
    }
    std::string label = key;
    for (const auto& [stat, name] : STAT_NAMES) {
        if (key == stat) label = name;
    }
    // Defense 1.5 becomes "+3%", and an outer node's 0.072 becomes 72 tenths, so "+7.2%".
    const double shown = value.as_real() * (key == "defense" ? 2.0 : 100.0);
    // The small nudge keeps a binary value just under a half (0.35 read as 0.3499…) rounding upward.
    const double tenths = std::floor(shown * 10.0 + 0.5 + 1e-9) + 0.0;
    return engine::format("+%s%% %s", percent_text(tenths).c_str(), label.c_str());
}

}  // namespace

// Built on the first call and never changed afterwards, so references and pointers into it, such
// as those from find(), stay valid.
const std::vector<SkillNode>& nodes() {
    static const std::vector<SkillNode> tree = build_tree();
    return tree;
}

const SkillNode* find(std::string_view id) {
    const auto& index = index_by_id();
    const auto found = index.find(id);
    return found == index.end() ? nullptr : &nodes()[found->second];
}

// Tells only whether the way to a node is open, not whether it is already learned. An unknown id
// is refused.
bool requirements_met(std::string_view id, const engine::Array& learned) {
    const SkillNode* node = find(id);
    if (node == nullptr) return false;
    // Must come before the parent test: a final node has no parent and would otherwise be open
    // from the start.
    if (node->final) return final_pairs(id, learned) >= PAIRS_FOR_FINAL;
    return node->parent.empty() || is_learned(learned, node->parent);
}

// Counts the different parents of the learned outer nodes, so two nodes of one pair count once:
// with 14, 15 and 16 learned, the parents are 7, 7 and 8, and the result is 2. An id that is not a
// final node gives 0.
int final_pairs(std::string_view final_id, const engine::Array& learned) {
    std::set<std::string> parents;
    for (const std::string& leaf : final_leaves(final_id)) {
        if (is_learned(learned, leaf)) parents.insert(find(leaf)->parent);
    }
    return static_cast<int>(parents.size());
}

std::vector<std::string> final_leaves(std::string_view final_id) {
    const int branch = final_branch(final_id);
    if (branch < 0) return {};
    std::vector<std::string> leaves;
    for (int index = OUTER_START; index < OUTER_START + OUTER_NODES; ++index) {
        leaves.push_back(branch_node_id(BRANCHES[branch], index));
    }
    return leaves;
}

// Routes a node's curve on the first request and keeps it, since the tree never moves. The
// returned reference outlives later insertions because a std::map does not relocate its entries.
// The cache has no lock, so calls must not overlap between threads.
const std::vector<engine::Vector2>& connection_points(std::string_view id) {
    static std::map<std::string, std::vector<engine::Vector2>, std::less<>> routed;
    static const std::vector<engine::Vector2> none;
    if (const auto cached = routed.find(id); cached != routed.end()) return cached->second;
    const SkillNode* node = find(id);
    // Unknown ids, the root and final nodes share one empty list and are not cached; the curves of
    // final nodes come from final_connections.
    if (node == nullptr || node->parent.empty()) return none;
    return routed.emplace(std::string(id), route(*node)).first->second;
}

// One curve of 13 points from each of the branch's 14 outer nodes to its final node. For any other
// id there are no leaves, so the loop, and with it the use of the looked-up node, is skipped.
std::vector<std::vector<engine::Vector2>> final_connections(std::string_view final_id) {
    std::vector<std::vector<engine::Vector2>> curves;
    const SkillNode* final = find(final_id);
    for (const std::string& leaf_id : final_leaves(final_id)) {
        const engine::Vector2 leaf = find(leaf_id)->position;
        // The control point lies in the leaf's own direction from the centre, so each curve sets
        // out along the radius before it turns towards the final node.
        const engine::Vector2 control =
            CENTER + (leaf - CENTER).normalized() * static_cast<float>(FINAL_CONTROL_RADIUS);
        curves.push_back(bezier(leaf, control, final->position, FINAL_SEGMENTS));
    }
    return curves;
}

// Unit vector through the middle of the branch's petal, the line on which both its first node and
// its final node lie.
engine::Vector2 branch_direction(int branch_index) {
    const double radians = (PETAL_START + PETAL_SPAN * (branch_index + 0.5)) * std::numbers::pi / 180.0;
    return {std::cos(radians), std::sin(radians)};
}

engine::Vector2 branch_origin(int branch_index) {
    return CENTER + branch_direction(branch_index) * static_cast<float>(BRANCH_ORIGIN_RADIUS);
}

double outer_node_radius() { return FINAL_RADIUS; }

engine::Rect2 content_bounds() {
    const std::vector<SkillNode>& tree = nodes();
    // Starts from the first node rather than an empty rectangle, which would pull the origin into
    // the bounds. The tree always holds at least the two core nodes.
    engine::Rect2 bounds(tree.front().position, {});
    for (const SkillNode& node : tree) bounds = bounds.expand(node.position);
    return bounds.grow(BOUNDS_MARGIN);
}

// One line per bonus in the dictionary's order, with breaks only between lines; an empty bonus
// gives an empty text.
std::string description(const engine::Dictionary& bonus) {
    std::string text;
    for (const auto& [key, value] : bonus) {
        if (!text.empty()) text += '\n';
        text += bonus_line(key.as_string(), value);
    }
    return text;
}

}  // namespace skill_catalog
