#include <gtest/gtest.h>

#include "Scripts/combat/combat_text.h"
#include "engine/render/node_2d.h"
#include "engine/scene/scene_tree.h"

namespace {

class CombatTextTest : public ::testing::Test {
protected:
    std::vector<CombatText*> numbers() {
        std::vector<CombatText*> found;
        for (const auto& member : tree.get_nodes_in_group(CombatText::GROUP)) {
            if (auto* number = dynamic_cast<CombatText*>(member.get())) found.push_back(number);
        }
        return found;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) tree.iterate(1.0 / 60.0);
    }

    engine::SceneTree tree;
    engine::Node* scene = tree.get_root();
};

TEST_F(CombatTextTest, HitsWithinTheWindowMergeAndShowTheSumWhenItCloses) {
    for (int i = 0; i < 10; ++i) {
        CombatText::spawn(scene, {10, 10}, 7.0, false, 42);
        frames(5);
    }
    ASSERT_EQ(numbers().size(), 1U);
    CombatText* number = numbers()[0];
    EXPECT_EQ(number->text(), "7");
    frames(11);  // 1.01 s after the first hit
    EXPECT_EQ(number->text(), "70");
    CombatText::spawn(scene, {10, 10}, 3.0, false, 42);
    EXPECT_EQ(numbers().size(), 2U);  // a new number beside the rising one
    frames(60);
    EXPECT_EQ(numbers().size(), 1U);
}

TEST_F(CombatTextTest, CriticalAndNormalHitsOnOneEnemyAreTwoNumbers) {
    CombatText::spawn(scene, {}, 5.0, false, 9);
    CombatText::spawn(scene, {}, 5.0, true, 9);
    CombatText::spawn(scene, {}, 5.0, false, 0);
    CombatText::spawn(scene, {}, 5.0, false, 0);
    EXPECT_EQ(numbers().size(), 4U);
}

TEST_F(CombatTextTest, OnlyTheSameParentTargetAndFlagMerge) {
    struct Hit {
        int parent;
        uint64_t target;
        bool critical;
    };
    struct Case {
        const char* name;
        std::vector<Hit> hits;
        size_t numbers;
    };
    constexpr uint64_t kHigh = uint64_t{1} << 32;
    const Case cases[] = {
        {"one enemy, one flag", {{0, 5, false}, {0, 5, false}, {0, 5, false}}, 1},
        {"one enemy under two parents", {{0, 5, false}, {1, 5, false}}, 2},
        {"ids apart only in their high half", {{0, 5, false}, {0, 5 + kHigh, false}, {0, kHigh, false}}, 3},
        {"large ids merge like small ones", {{0, ~uint64_t{0}, true}, {0, ~uint64_t{0}, true}}, 1},
        {"normal and critical on both parents", {{0, 5, false}, {1, 5, true}, {0, 5, true}, {1, 5, false}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* parents[] = {scene->add_child(std::make_unique<engine::Node2D>("A")),
                                   scene->add_child(std::make_unique<engine::Node2D>("B"))};
        for (const Hit& hit : c.hits) CombatText::spawn(parents[hit.parent], {}, 2.0, hit.critical, hit.target);
        EXPECT_EQ(numbers().size(), c.numbers);
        for (engine::Node* parent : parents) parent->queue_free();
        frames(1);
    }
}

TEST_F(CombatTextTest, SmallDamageShowsOneAndNoneShowsNothing) {
    CombatText::spawn(scene, {}, 0.0, false, 1);
    CombatText::spawn(scene, {}, -4.0, false, 1);
    EXPECT_TRUE(numbers().empty());
    CombatText::spawn(scene, {}, 0.3, false, 1);
    ASSERT_EQ(numbers().size(), 1U);
    EXPECT_EQ(numbers()[0]->text(), "1");
}

TEST_F(CombatTextTest, TheEightyFirstNumberFreesTheOldest) {
    for (int i = 0; i < CombatText::MAX_VISIBLE; ++i) CombatText::spawn(scene, {}, 1.0 + i, false, 1000 + i);
    const engine::Weak<CombatText> oldest(numbers().front());
    CombatText::spawn(scene, {}, 500.0, false, 5000);
    EXPECT_EQ(numbers().size(), static_cast<size_t>(CombatText::MAX_VISIBLE));
    frames(1);
    EXPECT_FALSE(oldest);
    // The freed number's window is gone: a new hit on its enemy starts a fresh number.
    CombatText::spawn(scene, {}, 2.0, false, 1000);
    EXPECT_EQ(numbers().back()->text(), "2");
}

TEST_F(CombatTextTest, UnmergedNumberRisesAndIsGoneAfterItsLifetime) {
    CombatText::spawn(scene, {0, 100}, 5.0, false, 0);
    CombatText* number = numbers()[0];
    frames(30);
    EXPECT_NEAR(number->get_position().y, 100.0 - 38.0 * 0.5, 0.5);
    frames(22);
    EXPECT_TRUE(numbers().empty());
}

}  // namespace
