/*
 * Checks what a player can do with skill points: read the state, learn a node, reset for cubes and
 * turn the learned nodes into bonuses. A test writes hero level, cubes and learned list into the
 * save, calls one operation and compares both its answer and the file. Refused or failed
 * operations must leave the file's bytes as they were. The state feeds the bonuses, and the weapon
 * tests then pick damage stats out of such a dictionary.
 */
#include "Scripts/progress/skill_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/progress/result_record.h"
#include "Scripts/progress/skill_catalog.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using result_record::Result;
using skill_progress::SkillState;
using engine::Array;
using engine::Dictionary;
using engine::LogCapture;
using engine::LogLevel;
using engine::Variant;
using progress_testing::SaveTest;

// The nodes with every ancestor each needs, ancestors first, without repeats.
Array with_ancestors(std::initializer_list<const char*> ids) {
    Array learned;
    for (const char* id : ids) {
        std::vector<std::string> chain;
        // Climbs from the node to the trunk root and puts each parent in front, so the list comes
        // out in an order in which it could be learned. fire_14 gives vitality, resolve, fire_0,
        // fire_1, fire_3, fire_7, fire_14. The ids must exist, as the found node is used
        // unchecked. A final has no parent, so it would come alone, without its leaves.
        for (std::string at = id; !at.empty(); at = skill_catalog::find(at)->parent) chain.insert(chain.begin(), at);
        for (const std::string& each : chain) {
            if (!learned.has(each)) learned.push_back(each);
        }
    }
    return learned;
}

class SkillTest : public SaveTest {
protected:
    // Writes the sections as text, and takes the list as a Variant, so that a number or a broken
    // list can be stored as well as a valid one. The reroll cubes are kept under dice/rolls.
    void put_skills(int64_t level, const Variant& unlocked, int64_t cubes = 0) const {
        put_current_save("\n[hero]\nlevel=" + std::to_string(level) + "\n\n[dice]\nrolls=" + std::to_string(cubes) +
                         "\n\n[skills]\nunlocked=" + unlocked.to_string() + "\n");
    }
    Variant stored_unlocked() const { return stored().get_value("skills", "unlocked"); }
};

TEST_F(SkillTest, StateCountsPointsFromTheHeroLevel) {
    put_skills(4, Array{"vitality", "resolve"}, 3);
    // Starts from a plain success, so comparing the whole state also covers the success flag and
    // the message.
    SkillState expected = Result::success();
    expected.level = 4;
    expected.unlocked = Array{"vitality", "resolve"};
    expected.spent = 2;
    expected.available = 2;
    expected.cubes = 3;
    EXPECT_EQ(skill_progress::state(), expected);

    // With nothing stored the hero is level 1, and that level already gives one point.
    put_current_save("");
    const SkillState fresh = skill_progress::state();
    EXPECT_EQ(fresh.level, 1);
    EXPECT_EQ(fresh.unlocked, Array{});
    EXPECT_EQ(fresh.available, 1);
}

TEST_F(SkillTest, LearningNeedsAPointAndTheParent) {
    put_skills(1, Array{});
    EXPECT_EQ(skill_progress::unlock("vitality"),
              Result::success("Vitality learned. Applies next run."));
    EXPECT_EQ(stored_unlocked(), Variant(Array{"vitality"}));
    // The single point of level 1 went into vitality, so resolve is refused although its parent is
    // now learned.
    EXPECT_EQ(skill_progress::unlock("resolve").message,
              "No Skill points available. Gain hero levels to earn more.");

    struct Refusal {
        const char* name;
        int64_t level;
        Array unlocked;
        const char* id;
        const char* message;
    };
    // The rows also fix which reason wins when several apply. At level 1 with vitality learned,
    // fire_0 lacks both a point and its parent, and the answer names the point. The finals are
    // tried at level 60, where points are plentiful, so the pairs decide: 14, 16 and 18 have three
    // different parents (3/4), while 14 and 15 share one (1/4).
    const Refusal refusals[] = {
        {"unknown node", 5, {}, "fire_99", "Unknown Skill."},
        {"already learned", 5, {"vitality"}, "vitality", "This Skill is already learned."},
        {"no point before the parent check",
         1,
         {"vitality"},
         "fire_0",
         "No Skill points available. Gain hero levels to earn more."},
        {"parent missing", 3, {"vitality"}, "fire_0", "Learn Resolve first."},
        {"final with three pairs", 60, with_ancestors({"fire_14", "fire_16", "fire_18"}), "fire_final",
         "Learn final leaves from four distinct parent pairs first (3/4)."},
        {"final with one pair twice", 60, with_ancestors({"fire_14", "fire_15"}), "fire_final",
         "Learn final leaves from four distinct parent pairs first (1/4)."},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        put_skills(refusal.level, refusal.unlocked);
        const std::string before = save_bytes();
        EXPECT_EQ(skill_progress::unlock(refusal.id), Result::failure(refusal.message));
        // A refusal must not rewrite the save, not even with equal values in another layout.
        EXPECT_EQ(save_bytes(), before);
    }
}

TEST_F(SkillTest, AFinalOpensWithFourParentPairs) {
    // Four leaves under four different parents, the least that opens a final.
    const Array learned = with_ancestors({"ice_14", "ice_16", "ice_18", "ice_20"});
    put_skills(60, learned);
    EXPECT_EQ(skill_progress::unlock("ice_final").message, "Eternal Winter learned. Applies next run.");
    Array expected = learned;
    expected.push_back("ice_final");
    EXPECT_EQ(stored_unlocked(), Variant(expected)) << "appended in learning order";
}

TEST_F(SkillTest, ABrokenStoredListFailsEveryOperationAndChangesNothing) {
    struct Broken {
        const char* name;
        Variant unlocked;
        int64_t level;
        const char* log_line;
        const char* message;
    };
    // A list must be an array of known ids without repeats, hold the prerequisites of its nodes
    // and fit the hero level. Three nodes at level 2 are one too many. Each case breaks one of
    // these rules, and the log line and the message tell which kind it was.
    const Broken cases[] = {
        {"not a list", 7, 5, "Invalid saved Skill allocation", "Skill data is invalid. Nothing changed."},
        {"not a text", Array{"vitality", 3}, 5, "Invalid saved Skill node", "Skill data is invalid. Nothing changed."},
        {"unknown id", Array{"vitality", "dragon"}, 5, "Invalid saved Skill node",
         "Skill data is invalid. Nothing changed."},
        {"repeated id", Array{"vitality", "vitality"}, 5, "Invalid saved Skill node",
         "Skill data is invalid. Nothing changed."},
        {"parent missing", Array{"resolve"}, 5, "Saved Skill prerequisites are missing",
         "Skill prerequisites are invalid. Nothing changed."},
        {"final too early", Array{"vitality", "resolve", "fire_final"}, 5, "Saved Skill prerequisites are missing",
         "Skill prerequisites are invalid. Nothing changed."},
        {"more than the level", Array{"vitality", "resolve", "fire_0"}, 2, "Saved Skills exceed earned points",
         "Skill points exceed your hero level. Nothing changed."},
    };
    for (const Broken& test : cases) {
        SCOPED_TRACE(test.name);
        // Ten cubes are on hand, so a refused reset cannot be put down to missing cubes.
        put_skills(test.level, test.unlocked, 10);
        const std::string before = save_bytes();
        const SkillState failure = Result::failure(test.message);
        LogCapture log;
        const SkillState state = skill_progress::state();
        EXPECT_EQ(state, failure);
        // Vitality stands in several of these lists, yet the answer is the list's fault and not
        // "already learned": the stored list is checked before the request.
        EXPECT_EQ(skill_progress::unlock("vitality"), Result::failure(test.message));
        EXPECT_EQ(skill_progress::reset(0), Result::failure(test.message));
        EXPECT_TRUE(skill_progress::bonuses(state).empty()) << "a run then starts without skill bonuses";
        EXPECT_TRUE(log.contains(LogLevel::Error, test.log_line));
        EXPECT_EQ(save_bytes(), before);
    }
}

TEST_F(SkillTest, ResetChargesOneCubePerSpentPointAsShown) {
    // fire_3 brings vitality, resolve, fire_0 and fire_1 along. fire_4 shares all of them and adds
    // just itself, which makes six.
    const Array six = with_ancestors({"fire_3", "fire_4"});
    ASSERT_EQ(six.size(), 6U);
    struct Refusal {
        const char* name;
        Array unlocked;
        int64_t cubes;
        int64_t expected_spent;
        const char* message;
    };
    // The caller passes the cost the player was shown. With six points spent, an expected 5 is
    // refused, although ten cubes would pay for it. The second row passes a matching 0, so it gets
    // past that comparison and fails for having nothing to refund.
    const Refusal refusals[] = {
        {"cost changed", six, 10, 5, "Your Skills changed. Review the reset cost again."},
        {"nothing spent", {}, 10, 0, "No spent Skill points to reset."},
        {"one cube short", six, 5, 6, "Need 6 reroll cubes: one per spent point."},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        put_skills(8, refusal.unlocked, refusal.cubes);
        const std::string before = save_bytes();
        EXPECT_EQ(skill_progress::reset(refusal.expected_spent).message, refusal.message);
        EXPECT_EQ(save_bytes(), before);
    }

    put_skills(8, six, 7);
    EXPECT_EQ(skill_progress::reset(6),
              Result::success("6 points refunded for 6 reroll cubes. Applies next run."));
    EXPECT_EQ(stored_unlocked(), Variant(Array{}));
    // 7 cubes less the 6 charged.
    EXPECT_EQ(stored().get_value("dice", "rolls"), Variant(1));
    // The list is empty again, so all 8 points of level 8 are free.
    EXPECT_EQ(skill_progress::state().available, 8);
}

TEST_F(SkillTest, AFailedCommitLearnsNothing) {
    // Two free points, a learned parent and enough cubes: both operations would succeed if the
    // save could be written.
    put_skills(3, Array{"vitality"}, 4);
    const std::string before = save_bytes();
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    faulty.fail_on(engine::FileStep::Rename, "stage_progress.cfg");
    const LogCapture log;
    EXPECT_EQ(skill_progress::unlock("resolve").message,
              "Could not save. Nothing changed. Please retry.");
    // Armed again for the reset. The count of 2 below shows that both operations got as far as the
    // rename and did not fail earlier.
    faulty.fail_on(engine::FileStep::Rename, "stage_progress.cfg");
    EXPECT_EQ(skill_progress::reset(1).message, "Could not save. Nothing changed. Please retry.");
    EXPECT_EQ(faulty.injected(), 2);
    EXPECT_EQ(save_bytes(), before);
}

TEST_F(SkillTest, BonusesSumByStatKeyInTheOrderFirstMet) {
    put_skills(10, with_ancestors({"fire_2", "ice_0"}));  // vitality, resolve, fire_0, fire_2, ice_0
    const Dictionary totals = skill_progress::bonuses(skill_progress::state());
    // Five nodes give four keys: fire_2 adds its 0.12 to the hp that vitality brought in, and hp
    // keeps its first place.
    ASSERT_EQ(totals.keys(), (Array{"hp", "defense", "fire_damage", "ice_damage"}));
    EXPECT_NEAR(totals.get("hp").as_real(), 0.15 + 0.12, 1e-12);
    EXPECT_TRUE(engine::strict_equals(totals.get("defense"), Variant(2.0)));
    EXPECT_NEAR(totals.get("fire_damage").as_real(), 0.12, 1e-12);

    put_skills(2, Array{"vitality", "resolve"});
    EXPECT_TRUE(engine::strict_equals(Variant(skill_progress::bonuses(skill_progress::state())),
                                      Variant(Dictionary{{"hp", 0.15}, {"defense", 2.0}})));
}

TEST(WeaponBonus, ClassAndEffectPickTheDamageStats) {
    // Each value is twice the one before, so every choice of stats has its own sum, and a wrong
    // choice cannot reach the right total by chance.
    const Dictionary stats{{"melee_damage", 0.1}, {"ranged_damage", 0.2}, {"magic_damage", 0.4},
                           {"fire_damage", 0.8},  {"ice_damage", 1.6},    {"lightning_damage", 3.2}};
    struct Case {
        const char* name;
        const char* weapon_class;
        const char* effect;
        double share;
    };
    // A melee weapon takes the melee stat; ranged and magic weapons both take the ranged one, and
    // magic adds its own. The effect then adds an element: burn fire, zap lightning, chill and
    // freeze both ice, while bleed and a plain hit add none. Magic with zap is 0.2 + 0.4 + 3.2 =
    // 3.8.
    const Case cases[] = {
        {"magic with zap", "magic", "zap", 0.2 + 3.2 + 0.4},
        {"melee with bleed", "melee", "bleed", 0.1},
        {"magic with a plain hit", "magic", "hit", 0.2 + 0.4},
        {"magic with burn", "magic", "burn", 0.2 + 0.8 + 0.4},
        {"ranged with freeze", "ranged", "freeze", 0.2 + 1.6},
        {"melee with chill", "melee", "chill", 0.1 + 1.6},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_NEAR(skill_progress::weapon_bonus(stats, test.weapon_class, test.effect), test.share, 1e-12);
    }
    EXPECT_DOUBLE_EQ(skill_progress::weapon_bonus({}, "magic", "zap"), 0.0)
        << "missing stats count 0";
}

}  // namespace
