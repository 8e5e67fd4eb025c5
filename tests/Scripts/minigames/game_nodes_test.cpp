/*
 * Drives the arcade, snake and fishing game nodes through input events and checks what they
 * report. The node tests build a Hosted node, call start with a seed, a rules version and a
 * ticket, then feed it touches, drags, keys and frames. Results are read in two ways: from the
 * finished and status_changed signals that Hosted records, and from the state of the round inside
 * the node. The nodes sit at an offset on the screen, so positions local to a game pass through
 * Hosted::at before they are used as input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/minigames/arcade_minigame.h"
#include "Scripts/minigames/fishing_arena.h"
#include "Scripts/minigames/minigame_game.h"
#include "Scripts/minigames/snake_minigame.h"
#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/minigame_plays.h"
#include "engine/input/input_events.h"
#include "engine/ui/label.h"
#include "tests/Scripts/ui/kit_fixture.h"

namespace {

using engine::Vector2;
using minigame_games::GameNode;

// Away from the screen's corner on both axes, so a node that mixed up local and screen positions
// would fail the input tests.
const engine::Rect2 ARENA{12, 150, 366, 560};

// A game node made by the table, in an arena of the screen, with what it reports recorded.
template <typename Node>
struct Hosted : kit_testing::KitFixture {
    Node* node = nullptr;
    std::vector<engine::Dictionary> reports;
    std::vector<std::pair<std::string, std::string>> statuses;

    // The kind must be one whose node really is a Node: otherwise the cast below gives null and
    // set_rect has no object to work on. The signals are connected before the node enters the
    // screen, so what it emits on entry is recorded too. Both handlers capture this, so a Hosted
    // has to stay where it was built.
    explicit Hosted(GameNode kind, std::string_view key = "stack") {
        std::unique_ptr<MinigameGame> made = minigame_games::make(kind, key);
        made->finished.connect(nullptr, [this](const engine::Dictionary& report) { reports.push_back(report); });
        made->status_changed.connect(nullptr, [this](const std::string& text, const std::string& phase) {
            statuses.emplace_back(text, phase);
        });
        node = dynamic_cast<Node*>(screen->add_child(std::move(made)));
        node->set_rect(ARENA);
        frame();
    }
    // Turns a position local to the game into a screen position: {100, 300} becomes {112, 450}.
    Vector2 at(Vector2 local) const { return ARENA.position + local; }
};

TEST(GameTable, MakesEachOfTheseGamesUnderItsScreenName) {
    struct Case {
        GameNode node;
        const char* key;
        const char* name;
    };
    for (const Case c : {Case{GameNode::Arcade, "stack", "ArcadeArena"}, Case{GameNode::Arcade, "catch", "ArcadeArena"},
                         Case{GameNode::Snake, "catch", "SnakeArena"}, Case{GameNode::Fishing, "fishing", "FishingArena"}}) {
        const std::unique_ptr<MinigameGame> made = minigame_games::make(c.node, c.key);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->get_name(), c.name);
        EXPECT_EQ(made->get_name(), minigame_games::node_name(c.node));
    }
    EXPECT_EQ(minigame_games::make(GameNode::Arcade, "darts"), nullptr) << "the arcade arena plays two kinds only";
}

TEST(BlockStackNode, TheRulesVersionSetsTheTargetAndTheSpeedModel) {
    struct Case {
        int64_t version;
        int64_t floors;
        bool progressive;
    };
    // The two settings switch at different versions: 2 already has the lower target but no
    // progressive speed, while 4 has both.
    for (const Case c : {Case{1, 30, false}, Case{2, 25, false}, Case{4, 25, true}, Case{8, 25, true}}) {
        EXPECT_EQ(ArcadeMinigame::max_floors_for(c.version), c.floors) << c.version;
        EXPECT_EQ(ArcadeMinigame::progressive_for(c.version), c.progressive) << c.version;
    }
}

TEST(BlockStackNode, ATapDropsAndEveryRoundReportsOnce) {
    Hosted<ArcadeMinigame> game(GameNode::Arcade, "stack");
    game.node->start({5, minigame_progress::DART_STACK_RULES_VERSION, {}});
    ASSERT_FALSE(game.statuses.empty());
    EXPECT_EQ(game.statuses.front().first, "Blocks: 0/25");
    ASSERT_TRUE(game.node->time_left().has_value());
    EXPECT_DOUBLE_EQ(*game.node->time_left(), 60.0);
    game.tap(game.at({100, 300}));
    EXPECT_TRUE(game.node->stack().falling().has_value()) << "a touch drops the block";
    // One second more than the 60 second clock, so the play is over however the blocks fell.
    game.run_for(61);
    EXPECT_FALSE(game.node->running());
    ASSERT_EQ(game.reports.size(), 1U);
    // The expected count is read from the node, because where the blocks land depends on timing;
    // the test fixes only the shape of the report.
    EXPECT_EQ(game.reports.front(), (engine::Dictionary{{"floors", game.node->stack().floors()}}));
    EXPECT_EQ(*game.node->time_left(), 0.0);
    // A later play on the same node starts afresh and reports again.
    game.node->start({6, 1, {}});
    // Version 1 has the 30 floor target, so this shows that the node took the new rules instead of
    // keeping the 25 of the first play.
    EXPECT_EQ(game.node->stack().max_floors(), 30);
    game.run_for(61);
    EXPECT_EQ(game.reports.size(), 2U);
}

TEST(CatchNode, TheBasketFollowsTheHeldMouseAndShowsNoTimer) {
    Hosted<ArcadeMinigame> game(GameNode::Arcade, "catch");
    game.node->start({5, 2, {}});
    EXPECT_FALSE(game.node->time_left().has_value());
    game.touch(game.at({40, 500}), true);
    EXPECT_DOUBLE_EQ(game.node->basket().basket_x(), 40.0);
    // The touch is still held from the line above. Local x 500 lies beyond the arena's width of
    // 366, so the basket has to stop at 366 less its half width.
    game.drag(game.at({40, 500}), game.at({500, 500}));
    EXPECT_DOUBLE_EQ(game.node->basket().basket_x(), ARENA.size.x - arcade_round::BASKET_HALF_WIDTH);
    // A search that may only match at position 0 is a prefix test; the score after it is left
    // open.
    EXPECT_EQ(game.statuses.back().first.rfind("Score: ", 0), 0U);
    game.run_for(11);
    ASSERT_EQ(game.reports.size(), 1U);
    EXPECT_TRUE(game.reports.front().has("gems"));
    EXPECT_TRUE(game.reports.front().has("tickets"));
}

TEST(SnakeNode, SwipesOnTheBoardAndArrowKeysSteerIt) {
    Hosted<SnakeMinigame> game(GameNode::Snake, "catch");
    ASSERT_NE(game.node->find_child("SnakeBossGreeting", false), nullptr);
    game.node->start({77, minigame_progress::SNAKE_CRYSTAL_RULES_VERSION, {}});
    EXPECT_EQ(game.statuses.back().first, "Snake dinner: 0/25\nSwipe to start");
    // The board is given in the node's own coordinates, hence the trip through at() for its
    // centre.
    const engine::Rect2 board = game.node->board_rect();
    const Vector2 middle = game.at(board.get_center());
    // A press beside the board starts no swipe.
    game.touch(game.at({2, 8}), true);
    // This drag covers 52 px, far more than a swipe needs, so only its starting place can keep the
    // round waiting.
    game.drag(game.at({2, 8}), game.at({2, 60}));
    game.touch(game.at({2, 60}), false);
    EXPECT_EQ(game.node->round().phase(), snake_round::Phase::Waiting);
    // 15 px is not yet a swipe; 16 px is.
    game.touch(middle, true);
    game.drag(middle, middle + Vector2{0, -15});
    EXPECT_EQ(game.node->round().phase(), snake_round::Phase::Waiting);
    // The same press is still held and the length counts from where it began: one more pixel
    // upward completes the swipe.
    game.drag(middle, middle + Vector2{0, -16});
    EXPECT_EQ(game.node->round().phase(), snake_round::Phase::Moving);
    game.touch(middle + Vector2{0, -16}, false);
    EXPECT_EQ(game.statuses.back().first, "Snake dinner: 0/25\nOne hungry snake. Keep dinner coming!");
    // A steer is taken up as the snake moves on, so some time has to pass before the direction is
    // read.
    game.run_for(0.3);
    EXPECT_EQ(game.node->round().direction(), (engine::Vector2i{0, -1}));
    // The snake is heading up, so left is a quarter turn and not a reversal.
    game.key(engine::Key::Left);
    game.run_for(0.3);
    EXPECT_EQ(game.node->round().direction(), (engine::Vector2i{-1, 0}));
    // Into the left wall, then the round reports once with the seed.
    game.run_for(5);
    ASSERT_EQ(game.reports.size(), 1U);
    EXPECT_EQ(game.reports.front().get("seed"), engine::Variant(int64_t{77}));
    EXPECT_EQ(game.statuses.back().first, "Wall hit - Snake dinner: " +
                                              std::to_string(game.node->round().collected()) + "/25");
}

TEST(SnakeNode, InputWaitsWhileTheFrameStepIsOff) {
    Hosted<SnakeMinigame> game(GameNode::Snake, "catch");
    game.node->start({77, minigame_progress::SNAKE_CRYSTAL_RULES_VERSION, {}});
    // The key is sent with processing off and the phase is read before it comes back on. The
    // second key press then shows that the same input does start the round.
    game.node->set_process(false);
    game.key(engine::Key::Up);
    EXPECT_EQ(game.node->round().phase(), snake_round::Phase::Waiting);
    game.node->set_process(true);
    game.key(engine::Key::Up);
    EXPECT_EQ(game.node->round().phase(), snake_round::Phase::Moving);
}

TEST(FishingNode, APlayReportsCaughtOrNotAndShowsTheReelClockOnlyWhileReeling) {
    Hosted<FishingArena> game(GameNode::Fishing, "fishing");
    game.node->start({31, 1, {}});
    ASSERT_FALSE(game.statuses.empty());
    EXPECT_EQ(game.statuses.back(),
              (std::pair<std::string, std::string>{"Start anywhere. Pull back, then flick toward a shadow.", "ready"}));
    EXPECT_FALSE(game.node->time_left().has_value());
    // The shadow's place comes from the play itself, so the cast below is aimed at a fish that is
    // there. Starting at the same x makes the flick run straight up.
    const Vector2 fish = game.node->play().fish_position(0);
    const Vector2 start{fish.x, 400};
    game.touch(game.at(start), true);
    // The gesture has two parts: a pull 30 px down from the start, then a release up at the fish,
    // which makes the cast.
    game.drag(game.at(start), game.at(start + Vector2{0, 30}));
    game.touch(game.at(fish), false);
    EXPECT_EQ(game.node->play().phase(), "casting");
    // Waits for the bite for at most 600 frames, ten seconds, and stops at the first biting frame
    // so that the hook can still be tapped.
    for (int i = 0; i < 60 * 10 && game.node->play().phase() != "biting"; ++i) game.frame();
    ASSERT_EQ(game.node->play().phase(), "biting");
    const auto* hook = dynamic_cast<const engine::Control*>(game.node->find_child("HookFish", false));
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(hook->is_visible());
    // The button's rectangle is already in screen coordinates, so it does not go through at().
    game.tap(hook->get_global_rect().get_center());
    ASSERT_EQ(game.node->play().phase(), "reeling");
    ASSERT_TRUE(game.node->time_left().has_value());
    // The tolerance allows for frames that ran after the reel clock started.
    EXPECT_NEAR(*game.node->time_left(), 30.0, 0.1);
    game.run_for(31);
    ASSERT_EQ(game.reports.size(), 1U);
    EXPECT_EQ(game.reports.front(), (engine::Dictionary{{"caught", false}})) << "nobody reeled";
    EXPECT_FALSE(game.node->is_processing()) << "the frame step stops at the end of a play";
    // Ending a play leaves the node at rest with its step off; stop() is what brings back the idle
    // phase and turns the step on again.
    game.node->stop();
    EXPECT_EQ(game.node->play().phase(), "idle");
    EXPECT_TRUE(game.node->is_processing());
}

}  // namespace

namespace {

TEST(SnakeNode, TheGreetingNamesTheSnakeBossOverTheBoard) {
    Hosted<SnakeMinigame> game(GameNode::Snake, "catch");
    game.frames(2);
    const auto* greeting = dynamic_cast<const engine::Control*>(game.node->find_child("SnakeBossGreeting", false));
    ASSERT_NE(greeting, nullptr);
    EXPECT_TRUE(greeting->is_visible());
    // Walks the whole tree under the greeting with an explicit stack and gathers the text of its
    // labels. Children are pushed before the label check, so labels inside other nodes are
    // reached. A label with no width or height is left out, so a collapsed line shows up as a
    // missing text.
    std::vector<std::string> shown;
    std::vector<const engine::Node*> open{greeting};
    while (!open.empty()) {
        const engine::Node* node = open.back();
        open.pop_back();
        for (const engine::Node* child : node->get_children()) open.push_back(child);
        const auto* label = dynamic_cast<const engine::Label*>(node);
        if (label == nullptr) continue;
        if (label->get_size().y > 0 && label->get_size().x > 0) shown.push_back(label->get_text());
    }
    // Taken from the catalog, so the test follows the boss's name if that changes.
    const std::string boss(enemy_catalog::definition(snake_minigame::BOSS_ID).name);
    ASSERT_FALSE(boss.empty());
    // The walk does not visit labels in reading order, so both lists are sorted before they are
    // compared.
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> expected = {boss, "\"Dinner won't chase\nitself. Get slithering!\"", "Start a round below."};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected) << "each line laid out with room to show";
    ASSERT_NE(game.node->find_child("SnakeBossPortrait", true), nullptr);
    game.node->start({1, minigame_progress::SNAKE_CRYSTAL_RULES_VERSION, {}});
    game.run_for(0.3);
    EXPECT_FALSE(greeting->is_visible()) << "it fades out when the first round starts";
}

}  // namespace
