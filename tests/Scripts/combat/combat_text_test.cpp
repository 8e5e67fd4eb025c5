/*
 * Checks the floating damage numbers: when hits merge into one, what text they show, how many may
 * exist and when they disappear. Hits on the same parent, target and critical flag are summed
 * while the number's window is open; afterwards it shows the sum, rises and is freed. The first
 * group of tests spawns between frames. The later ones spawn from inside a fixed step, where
 * numbers become nodes once the step ends, and require the same outcome. Tests find numbers
 * through their scene tree group, so its order, oldest first, matters to those that look at the
 * front or back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "Scripts/combat/combat_text.h"
#include "engine/canvas/node_2d.h"
#include "engine/scene/scene_tree.h"

namespace {

class CombatTextTest : public ::testing::Test {
protected:
    // Looks the numbers up afresh on each call; the pointers are good until a later frame frees
    // their nodes.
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

    // Must be declared before scene, whose initialiser reads the tree's root.
    engine::SceneTree tree;
    engine::Node* scene = tree.get_root();
};

TEST_F(CombatTextTest, HitsWithinTheWindowMergeAndShowTheSumWhenItCloses) {
    // The ten hits fall 5 frames apart, the last one 45 frames after the first, so they share one
    // window. The loop ends at frame 50 with the window still open, which is why the text is still
    // that of the first hit.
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
    // By now the older number has risen and gone, while the one started with 3 remains.
    frames(60);
    EXPECT_EQ(numbers().size(), 1U);
}

TEST_F(CombatTextTest, CriticalAndNormalHitsOnOneEnemyAreTwoNumbers) {
    CombatText::spawn(scene, {}, 5.0, false, 9);
    CombatText::spawn(scene, {}, 5.0, true, 9);
    // Target 0 means no target to merge by, so these two hits stay apart although they are
    // otherwise equal.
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
    // Cut to 32 bits, 5 + kHigh would equal 5 and kHigh would equal 0, so these ids stay apart
    // only if the full 64 bits are compared.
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
        // Freeing the parents and running a frame clears their numbers, so the next case counts
        // from zero.
        for (engine::Node* parent : parents) parent->queue_free();
        frames(1);
    }
}

TEST_F(CombatTextTest, SmallDamageShowsOneAndNoneShowsNothing) {
    // Zero and negative damage make no node at all, while 0.3 still counts as a hit and is shown
    // as 1.
    CombatText::spawn(scene, {}, 0.0, false, 1);
    CombatText::spawn(scene, {}, -4.0, false, 1);
    EXPECT_TRUE(numbers().empty());
    CombatText::spawn(scene, {}, 0.3, false, 1);
    ASSERT_EQ(numbers().size(), 1U);
    EXPECT_EQ(numbers()[0]->text(), "1");
}

TEST_F(CombatTextTest, TheEightyFirstNumberFreesTheOldest) {
    for (int i = 0; i < CombatText::MAX_VISIBLE; ++i) CombatText::spawn(scene, {}, 1.0 + i, false, 1000 + i);
    // The front is the number for id 1000. A weak reference lets the test see the node's
    // destruction without keeping it alive.
    const engine::Weak<CombatText> oldest(numbers().front());
    CombatText::spawn(scene, {}, 500.0, false, 5000);
    EXPECT_EQ(numbers().size(), static_cast<size_t>(CombatText::MAX_VISIBLE));
    frames(1);
    EXPECT_FALSE(oldest);
    // The freed number's window is gone: a new hit on its enemy starts a fresh number.
    CombatText::spawn(scene, {}, 2.0, false, 1000);
    // The back of the group is the newest number. Had the hit gone to a window left over from the
    // freed number, the back would still be the one that shows 500.
    EXPECT_EQ(numbers().back()->text(), "2");
}

// A crowd keeps far more windows open than the cap shows, and closes them in bulk when the freed numbers leave:
// every window still open must keep merging through both.
TEST_F(CombatTextTest, ACrowdsOpenWindowsKeepMergingWhileOthersClose) {
    // Enemy ids in no pattern, as a long fight leaves them.
    const auto id_of = [](uint64_t n) {
        uint64_t z = n * 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        // The low bit is set so that an id can never be 0, which would not merge.
        return (z ^ (z >> 31)) | 1U;
    };
    constexpr uint64_t crowd = 200;
    constexpr uint64_t shown = CombatText::MAX_VISIBLE;
    for (uint64_t n = 1; n <= crowd; ++n) CombatText::spawn(scene, {}, 1.0, false, id_of(n));
    // These are the newest hits, the ones the cap has kept; for a cap of 80 they are n = 121 to
    // 200. The second hit comes while the older numbers are freed but their windows may not yet be
    // closed.
    for (uint64_t n = crowd - shown + 1; n <= crowd; ++n) CombatText::spawn(scene, {}, 10.0, false, id_of(n));
    frames(1);  // the freed numbers leave, and their windows with them
    for (uint64_t n = crowd - shown + 1; n <= crowd; ++n) CombatText::spawn(scene, {}, 100.0, false, id_of(n));
    const std::vector<CombatText*> left = numbers();
    ASSERT_EQ(left.size(), static_cast<size_t>(shown));
    // 1 + 10 + 100 shows that both later hits found the first window. A lost window would split
    // the sum over two numbers.
    for (const CombatText* number : left) EXPECT_EQ(number->amount, 111.0);
}

TEST_F(CombatTextTest, UnmergedNumberRisesAndIsGoneAfterItsLifetime) {
    CombatText::spawn(scene, {0, 100}, 5.0, false, 0);
    CombatText* number = numbers()[0];
    frames(30);
    // Half a second at 38 pixels per second lifts it from y 100 to 81. The tolerance is less than
    // one frame's movement of about 0.63.
    EXPECT_NEAR(number->get_position().y, 100.0 - 38.0 * 0.5, 0.5);
    // After 52 frames, about 0.87 s, the node is gone and the pointer above must not be used.
    frames(22);
    EXPECT_TRUE(numbers().empty());
}

// Hits made inside a fixed step wait until the step ends before they become nodes; they must end up exactly as the
// same hits made outside a step.
class Striker : public engine::Node2D {
public:
    explicit Striker(std::function<void(engine::Node&)> hits) : engine::Node2D("Striker"), hits_(std::move(hits)) {}

protected:
    void _physics_process(double) override {
        // The exchange empties hits_ before the call, so the hits are made in the first fixed step
        // and not repeated in later ones.
        if (hits_) std::exchange(hits_, nullptr)(*get_parent());
    }

private:
    std::function<void(engine::Node&)> hits_;
};

using Shown = std::tuple<double, std::string, float, float, bool>;

// Takes a comparable snapshot in group order, so two equal snapshots also agree on the order of
// the numbers. Numbers already queued for deletion are left out because they are no longer part of
// the result.
std::vector<Shown> shown_numbers(engine::SceneTree& tree) {
    std::vector<Shown> shown;
    for (const auto& member : tree.get_nodes_in_group(CombatText::GROUP)) {
        const auto* number = dynamic_cast<CombatText*>(member.get());
        if (number == nullptr || number->is_queued_for_deletion()) continue;
        shown.emplace_back(number->amount, number->text(), number->get_position().x, number->get_position().y,
                           number->critical);
    }
    return shown;
}

TEST(CombatTextInSteps, HitsDuringAStepEndAsTheSameHitsOutsideOne) {
    using Hits = std::function<void(engine::Node&)>;
    // Enemy i gets x position i, damage 1 + i and id 100 + i, so nothing merges within a crowd and
    // a surviving number tells which hit made it. The later hit on id 102 thus meets the number
    // with damage 3 and makes it 53.
    const auto crowd = [](int first, int count) {
        return [first, count](engine::Node& scene) {
            for (int i = first; i < first + count; ++i) {
                CombatText::spawn(&scene, {static_cast<float>(i), 0}, 1.0 + i, false, 100 + static_cast<uint64_t>(i));
            }
        };
    };
    struct Case {
        const char* name;
        Hits before;  // always outside a step
        Hits hits;
    };
    const Case cases[] = {
        {"ten hits on one enemy merge", {},
         [](engine::Node& scene) {
             // The positions differ from hit to hit, so the comparison also covers where a merged
             // number ends up.
             for (int i = 0; i < 10; ++i) CombatText::spawn(&scene, {0, static_cast<float>(i)}, 7.0, false, 42);
         }},
        {"a crowd beyond the cap keeps its newest", {}, crowd(0, 95)},
        {"live numbers are freed before waiting ones", crowd(0, 60), crowd(60, 40)},
        {"a hit on a live open number merges into it", crowd(0, 5),
         [](engine::Node& scene) { CombatText::spawn(&scene, {9, 9}, 50.0, false, 102); }},
        {"a hit after its number was freed starts anew", {},
         [](engine::Node& scene) {
             CombatText::spawn(&scene, {}, 3.0, true, 7);
             // These 85 hits push the first number for enemy 7 out of the cap. The two hits that
             // follow must then share a new number of 9 and not revive the freed one.
             for (int i = 0; i < 85; ++i) CombatText::spawn(&scene, {}, 1.0, false, 1000 + static_cast<uint64_t>(i));
             CombatText::spawn(&scene, {1, 1}, 4.0, true, 7);
             CombatText::spawn(&scene, {2, 2}, 5.0, true, 7);
         }},
        {"unmerged and critical hits", {},
         [](engine::Node& scene) {
             CombatText::spawn(&scene, {}, 2.0, false, 0);
             CombatText::spawn(&scene, {}, 2.0, false, 0);
             CombatText::spawn(&scene, {}, 2.0, true, 5);
             CombatText::spawn(&scene, {}, 2.0, false, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<Shown>> outcomes;
        // Each way runs in a fresh tree. The run outside a step comes first, so outcomes[0] is the
        // reference for the other.
        for (const bool in_step : {false, true}) {
            engine::SceneTree tree;
            engine::Node* scene = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Scene"));
            if (c.before) c.before(*scene);
            // Either way the numbers have their first frame in the frame after the hits.
            if (in_step) scene->add_child(std::make_unique<Striker>(c.hits));
            tree.iterate(1.0 / 60.0);
            // Made after the frame, where the striker's hits were made during it, so both runs
            // have aged equally when the sampling starts.
            if (!in_step) c.hits(*scene);
            std::vector<Shown> seen;
            // The counts add up: samples are taken at 0, 30 and 70 frames. They cover the open
            // window, the rise of unmerged numbers, and the sums shown once the windows have
            // closed.
            for (const int frames : {0, 30, 40}) {
                for (int i = 0; i < frames; ++i) tree.iterate(1.0 / 60.0);
                const std::vector<Shown> now = shown_numbers(tree);
                seen.insert(seen.end(), now.begin(), now.end());
            }
            outcomes.push_back(seen);
        }
        // Two empty results would compare equal and prove nothing.
        EXPECT_FALSE(outcomes[0].empty());
        EXPECT_EQ(outcomes[1], outcomes[0]);
    }
}

TEST(CombatTextInSteps, AParentFreedDuringTheStepGetsNoNumber) {
    engine::SceneTree tree;
    engine::Node* scene = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Scene"));
    engine::Node* doomed = scene->add_child(std::make_unique<engine::Node2D>("Doomed"));
    scene->add_child(std::make_unique<Striker>([doomed](engine::Node& at) {
        CombatText::spawn(doomed, {}, 5.0, false, 3);
        CombatText::spawn(&at, {}, 6.0, false, 3);
        // The parent leaves after its hit was accepted but before the step ends, so the waiting
        // number has nowhere to go. The hit on the scene has the same target but another parent,
        // and must still appear.
        doomed->get_parent()->remove_child(doomed);
    }));
    tree.iterate(1.0 / 60.0);
    const std::vector<Shown> shown = shown_numbers(tree);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(std::get<1>(shown[0]), "6");
}

// The world wrap of the next step moves every number in the group, so a step's numbers are nodes by then.
class TwoStepStriker : public engine::Node2D {
public:
    TwoStepStriker() : engine::Node2D("Striker") {}
    // Stays 0 if the second step never runs, which fails the test too.
    size_t seen_in_second_step = 0;

protected:
    void _physics_process(double) override {
        // The first step makes the number; the second counts the group and does not spawn.
        if (++steps_ == 1) CombatText::spawn(get_parent(), {}, 5.0, false, 11);
        if (steps_ == 2) seen_in_second_step = get_tree()->get_node_count_in_group(CombatText::GROUP);
    }

private:
    int steps_ = 0;
};

TEST(CombatTextInSteps, AStepsNumbersAreInTheGroupByTheNextStepOfTheFrame) {
    engine::SceneTree tree;
    engine::Node* scene = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Scene"));
    CombatText::spawn(scene, {}, 1.0, false, 10);  // the tree is watched from its first number on
    auto* striker = scene->add_child(std::make_unique<TwoStepStriker>());
    // Passing two physics steps of time runs both in a single frame. The expected 2 are the number
    // made before the frame and the one from the first step.
    tree.iterate(2.0 * engine::SceneTree::kPhysicsStep);
    EXPECT_EQ(striker->seen_in_second_step, 2U);
}

}  // namespace
