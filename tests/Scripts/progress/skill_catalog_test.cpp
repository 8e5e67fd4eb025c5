/*
 * Checks the skill tree's fixed data: building order, places, parents, effects, learning rules,
 * connection lines and bonus texts. Most tests are tables of ids with expected values, looked up
 * through a helper that turns a missing id into a failed expectation instead of a null access.
 * Places are compared as radius and angle around the tree's center, since the rings and petals are
 * laid out that way. Learning rules are asked with plain lists of learned ids, so no save is
 * involved.
 */
#include "Scripts/progress/skill_catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/core/strings.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Vector2;
namespace CATALOG = skill_catalog;

// A missing id fails the expectation and yields an empty node, so the remaining rows still run.
// The empty node is static because the function returns a reference.
const CATALOG::SkillNode& node(std::string_view id) {
    const CATALOG::SkillNode* found = CATALOG::find(id);
    EXPECT_NE(found, nullptr) << id;
    static const CATALOG::SkillNode missing;
    return found != nullptr ? *found : missing;
}

double radius_of(std::string_view id) { return (node(id).position - CATALOG::CENTER).length(); }

// The angle around the center, turned to lie at or above the start of the first petal. atan2
// answers between -180 and 180, so utility_27, expected near 418.5, first comes out near 58.5 and
// gains one full turn.
double degrees_of(std::string_view id) {
    const Vector2 offset = node(id).position - CATALOG::CENTER;
    double degrees = std::atan2(offset.y, offset.x) * 180.0 / std::numbers::pi;
    while (degrees < CATALOG::PETAL_START) degrees += 360.0;
    return degrees;
}

// Each branch id with the given indices.
Array leaves(std::string_view branch, std::initializer_list<int> indices) {
    Array ids;
    for (const int index : indices) ids.push_back(std::string(branch) + "_" + std::to_string(index));
    return ids;
}

TEST(SkillTree, TwoCoreNodesSevenBranchesOfTwentyEightAndSevenFinalsInBuildingOrder) {
    const std::vector<CATALOG::SkillNode>& tree = CATALOG::nodes();
    // 2 core nodes + 7 x 28 branch nodes + 7 finals = 205. Node n of branch b, both from 0, stands
    // at 2 + 28b + n: ice_0 at 30 and utility_27 at 2 + 168 + 27 = 197. The finals follow from
    // 198. The size is asserted first because the lines below index up to 204.
    ASSERT_EQ(tree.size(), 205U);
    EXPECT_EQ(tree[0].id, "vitality");
    EXPECT_EQ(tree[1].id, "resolve");
    EXPECT_EQ(tree[2].id, "fire_0");
    EXPECT_EQ(tree[29].id, "fire_27");
    EXPECT_EQ(tree[30].id, "ice_0");
    EXPECT_EQ(tree[197].id, "utility_27");
    EXPECT_EQ(tree[198].id, "fire_final");
    EXPECT_EQ(tree[204].id, "utility_final");

    std::set<std::string> ids;
    int core = 0;
    int finals = 0;
    for (const CATALOG::SkillNode& each : tree) {
        ids.insert(each.id);
        core += each.branch == "core" ? 1 : 0;
        finals += each.final ? 1 : 0;
        // One stat per node lets a node's effect be read as a single key and value.
        EXPECT_EQ(each.bonus.size(), 1U) << each.id;
    }
    EXPECT_EQ(ids.size(), 205U) << "ids are unique";
    EXPECT_EQ(core, 2);
    EXPECT_EQ(finals, 7);
    // Branch indices end at 27, and the core has no final: both lookups must answer null instead
    // of a neighbouring node.
    EXPECT_EQ(CATALOG::find("fire_28"), nullptr);
    EXPECT_EQ(CATALOG::find("core_final"), nullptr);
}

TEST(SkillTree, RingRadiiAlternateAroundTheWholeCircle) {
    struct Placed {
        const char* id;
        double radius;
    };
    // Neighbours in a ring switch between two radii, and the count runs on across branches. The
    // ring from index 7 to 13 has seven nodes per branch, an odd number, so fire ends on 960 and
    // ice starts on 1010. The rings of four and fourteen are even, so ice_3 and ice_14 start on
    // the inner radius again, like fire_3 and fire_14.
    const Placed placed[] = {
        {"fire_0", 235},  {"ice_0", 235},       {"fire_1", 430},       {"fire_2", 430},   {"fire_3", 680},
        {"fire_4", 720},  {"fire_6", 720},      {"ice_3", 680},        {"fire_7", 960},   {"fire_8", 1010},
        {"fire_13", 960}, {"ice_7", 1010},      {"ice_8", 960},        {"fire_14", 1290}, {"fire_15", 1340},
        {"ice_14", 1290}, {"utility_27", 1340}, {"melee_final", 1570},
    };
    for (const Placed& each : placed) {
        SCOPED_TRACE(each.id);
        EXPECT_NEAR(radius_of(each.id), each.radius, 1e-3);
    }
}

TEST(SkillTree, PositionsOnThePetalsTheTrunkAndTheOuterCircle) {
    EXPECT_EQ(node("vitality").position, CATALOG::TRUNK_ROOT);
    EXPECT_EQ(node("resolve").position, CATALOG::CENTER);
    struct Angle {
        const char* id;
        double degrees;
    };
    // The seven petals share 300 degrees from 120 on, about 42.86 each. Node k of the n in a ring
    // sits at (k + 0.5) / n of its petal: fire_1 is the first of two, so 0.25, and utility_27 the
    // last of fourteen in the seventh petal, so 6 + 13.5 / 14. A final stands in the middle of its
    // petal, at the same angle as node 0.
    const Angle angles[] = {
        {"fire_0", 120 + 300.0 / 14},
        {"fire_1", 120 + 300.0 / 7 * 0.25},
        {"fire_2", 120 + 300.0 / 7 * 0.75},
        {"ice_0", 120 + 300.0 / 7 * 1.5},
        {"utility_27", 120 + 300.0 / 7 * (6 + 13.5 / 14)},
        {"fire_final", 120 + 300.0 / 14},
    };
    for (const Angle& each : angles) {
        SCOPED_TRACE(each.id);
        EXPECT_NEAR(degrees_of(each.id), each.degrees, 1e-3);
    }
    const Vector2 melee_final = node("melee_final").position;
    EXPECT_NEAR(melee_final.x, 1800, 1e-3);
    EXPECT_NEAR(melee_final.y, 80, 1e-3);
    EXPECT_DOUBLE_EQ(CATALOG::outer_node_radius(), 1570.0);
    // The middle of petal 3 lies at 120 + 3.5 x 300 / 7 = 270 degrees. As y grows downwards, that
    // is straight up: x 0 and y -1.
    EXPECT_NEAR(CATALOG::branch_direction(3).x, 0, 1e-6);
    EXPECT_NEAR(CATALOG::branch_direction(3).y, -1, 1e-6);
    // A branch's origin is the place of its node 0.
    EXPECT_NEAR(CATALOG::branch_origin(0).x, node("fire_0").position.x, 1e-3);
    EXPECT_NEAR(CATALOG::branch_origin(0).y, node("fire_0").position.y, 1e-3);
}

TEST(SkillTree, ContentBoundsEncloseEveryNodeWithAMargin) {
    const engine::Rect2 bounds = CATALOG::content_bounds();
    // The highest node is at y 80, and the margin of 110 moves the upper edge to -30.
    EXPECT_NEAR(bounds.position.y, 80 - 110, 1e-3) << "the melee final is the top node";
    for (const CATALOG::SkillNode& each : CATALOG::nodes()) {
        // Taking the margin off again leaves the box around the node positions. Nodes such as the
        // melee final lie right on its edge, so 0.01 is added to keep float rounding from putting
        // them outside.
        EXPECT_TRUE(bounds.grow(-110).grow(0.01F).has_point(each.position)) << each.id;
    }
}

TEST(SkillTree, ParentsFormTheTrunkThePetalsAndTheOuterPairs) {
    struct Link {
        const char* id;
        const char* parent;
    };
    // Up to index 13 the rows fit (i - 1) / 2 in whole numbers: 6 hangs on 2, 12 on 5, 13 on 6.
    // From 14 on they fit i / 2, so 14 and 15 share parent 7, and 26 and 27 share 13. These shared
    // parents make the pairs that a final counts. A final itself has no parent, because its
    // condition is the pairs and not one node.
    const Link links[] = {
        {"vitality", ""},       {"resolve", "vitality"}, {"fire_0", "resolve"}, {"fire_1", "fire_0"},
        {"fire_2", "fire_0"},   {"fire_3", "fire_1"},    {"fire_6", "fire_2"},  {"fire_7", "fire_3"},
        {"fire_12", "fire_5"},  {"fire_13", "fire_6"},   {"fire_14", "fire_7"}, {"fire_15", "fire_7"},
        {"fire_26", "fire_13"}, {"fire_27", "fire_13"},  {"mage_16", "mage_8"}, {"fire_final", ""},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.id);
        EXPECT_EQ(node(link.id).parent, link.parent);
    }
}

TEST(SkillTree, EffectsNamesAndIconsByBranchAndIndex) {
    struct Row {
        const char* id;
        const char* name;
        const char* stat;
        double value;
        const char* icon;
    };
    // In these rows the icon file is named after the stat, so nodes with the same stat, such as
    // resolve and ice_2, share a picture. Defense is stored in points (2.0), most other stats as
    // fractions (0.15 for 15%), and a final as a stat of its own with value 1.
    const Row rows[] = {
        {"vitality", "Vitality", "hp", 0.15, "Icons/Talents/hp.png"},
        {"resolve", "Resolve", "defense", 2.0, "Icons/Talents/defense.png"},
        {"fire_0", "Spark", "fire_damage", 0.12, "Icons/Talents/fire_damage.png"},
        {"ice_2", "Ice guard", "defense", 1.5, "Icons/Talents/defense.png"},
        {"ice_16", "Frost aegis", "chill_chance", 0.06, "Icons/Talents/chill_chance.png"},
        {"fire_13", "Flame lord", "lifesteal", 0.01, "Icons/Talents/lifesteal.png"},
        {"fire_14", "Coal keeper", "damage", 0.03, "Icons/Talents/damage.png"},
        {"utility_13", "Survivor", "regen", 0.006, "Icons/Talents/regen.png"},
        {"utility_27", "Survival ascendant", "exp", 0.06, "Icons/Talents/exp.png"},
        {"mage_final", "Arcane Echo", "final_mage", 1.0, "Icons/Talents/final_mage.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const CATALOG::SkillNode& each = node(row.id);
        EXPECT_EQ(each.name, row.name);
        EXPECT_EQ(each.icon, row.icon);
        // Asserted before the value is read, so a wrong stat key stops here instead of being
        // reported as a wrong number.
        ASSERT_TRUE(each.bonus.has(row.stat));
        EXPECT_NEAR(each.bonus.get(row.stat).as_real(), row.value, 1e-12);
    }
    EXPECT_EQ(node("fire_5").color, engine::Color::hex("#ff9270"));
    EXPECT_EQ(node("utility_final").color, engine::Color::hex("#ecdfb8"));
    EXPECT_EQ(node("resolve").color, engine::Color::hex("#fff1c6"));
    EXPECT_TRUE(node("utility_final").final);
    EXPECT_FALSE(node("utility_27").final);
}

TEST(SkillTree, AnyNodeNeedsItsParentAndAFinalNeedsFourParentPairs) {
    struct Case {
        const char* name;
        const char* id;
        Array learned;
        bool met;
        int pairs;  // for a final
    };
    // Two leaves under one parent make a pair, and one learned leaf is enough to count it. 14, 15,
    // 16 and 17 are four leaves but two pairs; 14, 16, 18 and 19 give three; 14, 16, 18 and 20
    // give the four that are needed. Leaves of another branch and nodes of inner rings count for
    // nothing. An ordinary node asks for its direct parent, so a learned grandparent does not
    // help.
    const Case cases[] = {
        {"the trunk root", "vitality", {}, true, 0},
        {"parent missing", "resolve", {}, false, 0},
        {"parent learned", "fire_0", {"vitality", "resolve"}, true, 0},
        {"grandparent is not enough", "fire_1", {"resolve"}, false, 0},
        {"two pairs", "fire_final", leaves("fire", {14, 15, 16, 17}), false, 2},
        {"three pairs", "fire_final", leaves("fire", {14, 16, 18, 19}), false, 3},
        {"four pairs", "fire_final", leaves("fire", {14, 16, 18, 20}), true, 4},
        {"all seven", "fire_final", leaves("fire", {15, 17, 19, 21, 23, 25, 27}), true, 7},
        {"another branch's leaves", "ice_final", leaves("fire", {14, 16, 18, 20}), false, 0},
        {"inner nodes are no leaves", "fire_final", leaves("fire", {7, 8, 9, 10}), false, 0},
        {"unknown node", "fire_99", {"fire_98"}, false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(CATALOG::requirements_met(test.id, test.learned), test.met);
        if (std::string_view(test.id).ends_with("_final")) {
            EXPECT_EQ(CATALOG::final_pairs(test.id, test.learned), test.pairs);
        }
    }
    const std::vector<std::string> fire_leaves = CATALOG::final_leaves("fire_final");
    ASSERT_EQ(fire_leaves.size(), 14U);
    EXPECT_EQ(fire_leaves.front(), "fire_14");
    EXPECT_EQ(fire_leaves.back(), "fire_27");
    // A leaf is not a final, so it has no leaves of its own, although its id belongs to the same
    // branch.
    EXPECT_TRUE(CATALOG::final_leaves("fire_27").empty());
}

// Straight: every point lies on the segment from parent to node, evenly spaced.
TEST(SkillTree, EveryConnectionIsAStraightLineFromParentToNode) {
    for (const CATALOG::SkillNode& each : CATALOG::nodes()) {
        SCOPED_TRACE(each.id);
        const std::vector<Vector2>& points = CATALOG::connection_points(each.id);
        // The trunk root and the finals have no parent, so they have no straight line; the finals
        // get curves instead.
        if (each.parent.empty()) {
            EXPECT_TRUE(points.empty());
            continue;
        }
        const Vector2 from = node(each.parent).position;
        // The trunk line has just its two ends. The other lines have seven points, that is six
        // equal steps, so point 3 lies halfway.
        ASSERT_EQ(points.size(), each.parent == "vitality" ? 2U : 7U);
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector2 expected = from.lerp(each.position, static_cast<float>(i) / (points.size() - 1));
            EXPECT_NEAR(points[i].x, expected.x, 1e-2);
            EXPECT_NEAR(points[i].y, expected.y, 1e-2);
        }
    }
    // Compares addresses, not contents: a second call must return the same stored vector.
    EXPECT_EQ(&CATALOG::connection_points("fire_3"), &CATALOG::connection_points("fire_3")) << "kept once routed";
    EXPECT_TRUE(CATALOG::connection_points("no_such_node").empty());
}

TEST(SkillTree, FinalConnectionsBendFromEachOuterNodeAroundTheCircle) {
    const std::vector<std::vector<Vector2>> curves = CATALOG::final_connections("ranged_final");
    ASSERT_EQ(curves.size(), 14U);
    const Vector2 final = node("ranged_final").position;
    for (size_t i = 0; i < curves.size(); ++i) {
        SCOPED_TRACE(i);
        const Vector2 leaf = node("ranged_" + std::to_string(14 + i)).position;
        const std::vector<Vector2>& curve = curves[i];
        ASSERT_EQ(curve.size(), 13U);
        EXPECT_NEAR(curve.front().x, leaf.x, 1e-2);
        EXPECT_NEAR(curve.back().y, final.y, 1e-2);
        // The curve is a quadratic Bezier from leaf to final. Its control point lies on the ray
        // from the center through the leaf, at radius 1510, so the curve leaves the leaf straight
        // outwards and then bends along the circle. Point 6 of 0 to 12 is the halfway parameter,
        // where the weights are 0.25, 0.5 and 0.25.
        const Vector2 control = CATALOG::CENTER + (leaf - CATALOG::CENTER).normalized() * 1510.0F;
        const Vector2 middle = leaf * 0.25F + control * 0.5F + final * 0.25F;
        EXPECT_NEAR(curve[6].x, middle.x, 1e-2);
        EXPECT_NEAR(curve[6].y, middle.y, 1e-2);
    }
    EXPECT_TRUE(CATALOG::final_connections("ranged_14").empty());
}

TEST(SkillTree, BonusTextsInPercentOrPoints) {
    struct Text {
        Dictionary bonus;
        const char* text;
    };
    // Fractions are shown times 100, but a defense point is worth 2%, so 1.5 reads 3% and 0.9
    // reads 1.8%. One decimal is kept and dropped when it is zero: 0.0035 is 0.35% and reads 0.4%,
    // while 0.12 reads 12%. Several stats get a line each, in the dictionary's order, and a
    // final's text stands without its value.
    const Text texts[] = {
        {{{"defense", 1.5}}, "+3% damage reduction"},
        {{{"fire_damage", 0.12}}, "+12% burn weapon damage"},
        {{{"hp", 0.072}}, "+7.2% max health"},
        {{{"crit", 0.025}}, "+2.5% critical chance"},
        {{{"regen", 0.006}}, "+0.6% max health per second"},
        {{{"regen", 0.0035}}, "+0.4% max health per second"},
        {{{"defense", 0.9}}, "+1.8% damage reduction"},
        {{{"zap_chance", 0.1}}, "+10% lightning strike chance (15% damage, 0.75s cooldown)"},
        {{{"hp", 0.27}, {"defense", 2.0}}, "+27% max health\n+4% damage reduction"},
        {{{"final_mage", 1.0}}, "Magic weapon hits echo after 0.35s for 50% damage. Echoes cannot echo again."},
        {{}, ""},
    };
    for (const Text& each : texts) {
        SCOPED_TRACE(each.text);
        EXPECT_EQ(CATALOG::description(each.bonus), each.text);
    }
    EXPECT_EQ(CATALOG::description(node("utility_final").bonus),
              "Once per stage attempt, survive a killing blow at 50% health with 2s invulnerability.");
}

}  // namespace
