/*
 * Plays the tower swing and dungeon run nodes frame by frame and checks their rounds, clocks and
 * status lines. The suite sets up the resource folder, an empty user folder and the loaders once;
 * each test then builds a Hosted node with its own UI. Input goes in through that UI or through
 * action(), and the outcome is read from the recorded signals and from the node's play().
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/minigames/dungeon_run.h"
#include "Scripts/minigames/minigame_game.h"
#include "Scripts/minigames/tower_swing.h"
#include "Scripts/progress/minigame_plays.h"
#include "engine/core/files.h"
#include "engine/core/resources.h"
#include "engine/render/resource_loaders.h"
#include "engine/text/resource_loaders.h"
#include "tests/engine/core/temp_folder.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

const engine::Rect2 ARENA{{16, 150}, {358, 560}};

// The baked art and a user folder with no save: the nodes draw the first champion.
class MinigameNodes : public ::testing::Test {
protected:
    // Runs once for the suite. The folders and loaders have to be in place before the first node
    // is made, and user_ is static so that the folder outlives each single test.
    static void SetUpTestSuite() {
        user_ = std::make_unique<engine::testing::TempFolder>();
        engine::set_resource_dir(MK_RES_DIR);
        engine::set_user_dir(user_->path());
        engine::register_render_loaders();
        engine::register_text_loaders();
    }
    static void TearDownTestSuite() { user_.reset(); }

    // A node the way the minigame screen holds it: made by the table, reduced motion set before it enters, placed
    // over the arena, its signals followed.
    struct Hosted {
        engine::testing::UiFixture ui;
        MinigameGame* game = nullptr;
        std::vector<std::string> statuses;
        std::optional<engine::Dictionary> performance;
        // The number of statuses at the moment of the report, which lets a test tell the lines
        // sent after the end from those sent before it.
        size_t statuses_at_finish = 0;

        Hosted(minigame_games::GameNode node, bool reduced_motion) {
            std::unique_ptr<MinigameGame> made = minigame_games::make(node, "");
            EXPECT_TRUE(made);
            // Set on the bare node, before add_child, so that it already holds when the node
            // enters the screen.
            made->set_reduced_motion(reduced_motion);
            made->status_changed.connect(nullptr, [this](const std::string& text, const std::string&) {
                statuses.push_back(text);
            });
            made->finished.connect(nullptr, [this](const engine::Dictionary& report) {
                performance = report;
                statuses_at_finish = statuses.size();
            });
            game = ui.screen->add_child(std::move(made));
            game->set_rect(ARENA);
            ui.frame();
        }
        void frames(int count) {
            for (int i = 0; i < count; ++i) ui.frame();
        }
    };

private:
    static inline std::unique_ptr<engine::testing::TempFolder> user_;
};

TEST_F(MinigameNodes, TowerSwingPlaysTheSameRoundWithReducedMotion) {
    struct Outcome {
        std::vector<std::string> statuses;
        engine::Dictionary performance;
    };
    // Plays one whole round with a fixed seed and a fixed rule for letting go, so reduced motion
    // is the only difference between two calls.
    auto play = [](bool reduced) {
        Hosted hosted(minigame_games::GameNode::TowerSwing, reduced);
        hosted.game->start({.seed = 12, .version = minigame_progress::ARCADE_REWARD_RULES_VERSION, .ticket = {}});
        // A player who lets go whenever the aim preview turns green on the forward swing.
        const auto& node = dynamic_cast<const TowerSwing&>(*hosted.game);
        // At most 3720 frames, 62 seconds, which is longer than the 60 second clock; the loop ends
        // early once the report arrives.
        for (int frame = 1; frame <= 62 * 60 && !hosted.performance; ++frame) {
            // Both conditions count: a release that would land is used only while the angular
            // velocity is positive, and this is checked before each frame is run.
            if (node.play().release_will_land() && node.play().angular_velocity() > 0) hosted.game->action();
            hosted.ui.frame();
        }
        EXPECT_TRUE(hosted.performance);
        return Outcome{hosted.statuses, hosted.performance.value_or(engine::Dictionary{})};
    };
    const Outcome moving = play(false);
    const Outcome still = play(true);
    EXPECT_EQ(moving.performance, still.performance);
    EXPECT_EQ(moving.statuses, still.statuses);
    // Enough landings that the pauses after them would have told the two apart.
    EXPECT_GT(moving.performance.get("towers").as_int(), 5);
}

TEST_F(MinigameNodes, TowerSwingTakesItsTowerCountFromTheRulesVersion) {
    struct Case {
        int64_t version;
        int64_t towers;
    };
    // Versions 1 and 2 share the lower count of 20. The clock and the opening line below are the
    // same for all three.
    for (const Case c : {Case{8, 25}, Case{2, 20}, Case{1, 20}}) {
        Hosted hosted(minigame_games::GameNode::TowerSwing, false);
        hosted.game->start({.seed = 3, .version = c.version, .ticket = {}});
        const auto& node = dynamic_cast<const TowerSwing&>(*hosted.game);
        EXPECT_EQ(node.play().tower_count(), c.towers) << c.version;
        EXPECT_EQ(hosted.game->time_left(), 60.0);
        EXPECT_EQ(hosted.statuses.back(), "Tap to release. Aim for the lower tower.");
    }
}

TEST_F(MinigameNodes, ATapOnTowerSwingReleasesTheRope) {
    Hosted hosted(minigame_games::GameNode::TowerSwing, false);
    const auto& node = dynamic_cast<const TowerSwing&>(*hosted.game);
    // Before a play the node shows the preview and a tap does nothing.
    EXPECT_EQ(node.play().phase(), tower_swing::Phase::Preview);
    hosted.ui.tap(ARENA.get_center());
    EXPECT_EQ(node.play().phase(), tower_swing::Phase::Preview);
    hosted.game->start({.seed = 3, .version = 8, .ticket = {}});
    // A third of a second of swinging before the tap.
    hosted.frames(20);
    hosted.ui.tap(ARENA.get_center());
    // Any phase but Swinging will do, since the tap may already have carried the play past the
    // release.
    EXPECT_NE(node.play().phase(), tower_swing::Phase::Swinging);
}

TEST_F(MinigameNodes, DungeonRunShowsItsClockOnlyWhileAPlayRuns) {
    Hosted hosted(minigame_games::GameNode::DungeonRun, false);
    const auto& node = dynamic_cast<const DungeonRun&>(*hosted.game);
    EXPECT_EQ(node.play().phase(), dungeon_run::Phase::Preview);
    EXPECT_EQ(hosted.game->time_left(), std::nullopt);
    hosted.game->start({.seed = 4, .version = minigame_progress::DUNGEON_RULES_VERSION, .ticket = {}});
    EXPECT_EQ(hosted.statuses.back(), "Flooded Passage: swipe lanes, tap to jump.");
    hosted.frames(30);
    ASSERT_TRUE(hosted.game->time_left());
    // 30 frames are half a second, so 59.5 is left of 60. The tolerance is a little more than one
    // frame of 1/60 second.
    EXPECT_NEAR(*hosted.game->time_left(), 59.5, 0.02);
    // Nobody steers: the first hazard in the middle lane ends it.
    hosted.frames(60 * 61);
    ASSERT_TRUE(hosted.performance);
    EXPECT_EQ(hosted.game->time_left(), std::nullopt);
    EXPECT_EQ(hosted.statuses.back(), "The dungeon claimed this run.");
    // Exactly one line follows the report: the closing message comes after finished, and the idle
    // frames add nothing.
    EXPECT_EQ(hosted.statuses.size(), hosted.statuses_at_finish + 1);
}

TEST_F(MinigameNodes, DungeonRunTakesSwipesTapsAndKeys) {
    Hosted hosted(minigame_games::GameNode::DungeonRun, true);
    const auto& node = dynamic_cast<const DungeonRun&>(*hosted.game);
    hosted.game->start({.seed = 4, .version = 7, .ticket = {}});
    const engine::Vector2 at = ARENA.get_center();
    hosted.ui.touch(at, true);
    // A swipe 40 px to the right moves the target from the middle lane, 1, to lane 2. Lanes count
    // from 0 in the play and from 1 in the text, hence "Lane 3".
    hosted.ui.drag(at, at + engine::Vector2{40, 0});
    hosted.ui.touch(at + engine::Vector2{40, 0}, false);
    EXPECT_EQ(node.play().target_lane(), 2);
    EXPECT_EQ(hosted.statuses.back(), "Lane 3");
    hosted.ui.key(engine::Key::Left);
    // Sends the key's release as well, so the key is not left held for the tap that follows.
    hosted.ui.key(engine::Key::Left, false);
    EXPECT_EQ(node.play().target_lane(), 1);
    // Pressed and released on one spot, so it counts as a jump and not as a swipe.
    hosted.ui.tap(at);
    EXPECT_EQ(hosted.statuses.back(), "Jump!");
    EXPECT_GT(node.play().jump_height(), 0);
}

}  // namespace
