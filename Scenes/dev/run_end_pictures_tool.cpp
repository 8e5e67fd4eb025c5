// Development tool: `run_end_pictures OUT_DIR [--res DIR]` plays the run scene on headless GL and writes what a
// player sees when an attempt ends: the won stage, ended as the exit walk ends it with its line still up
// (1-victory.png; exits 1 when a notice shows with it), the reward screens that "NEXT STAGE" shows before the next
// stage (2-reward-reveal.png, 3-run-summary.png, 4-loot-totals.png), a lost stage (5-defeat.png), a result that
// could not be saved (6-save-failed.png) and the same result once its retry saved it (7-retry-saved.png). Exits 1
// when a screen did not appear.

#include <cstdio>

#include "Scenes/dev/run_scene_pictures.h"
#include "Scripts/field/game_over_menu.h"
#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/pages/reward_reveal.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_layer.h"
#include "engine/ui/base_button.h"

namespace {

// Stage 1-2 on the fixed map, with one reveal entry and one loot total waiting besides what the win adds.
constexpr const char* kSave =
    "[progress]\nversion=3\nchapter=1\nstage=2\nhighest_cleared=1\n[dice]\nrolls=3\n"
    "[rewards]\npending=[{\"kind\": \"equipment\", \"id\": \"storm_blade\", \"tier\": 3}]\n"
    "menu=[{\"key\": \"rolls\", \"amount\": 1.0, \"result_text\": \"Quest claimed.\"}]\n";

engine::Node* reward_screen(engine::SceneTree& tree, const char* name) {
    engine::Node* holder = tree.get_root()->find_child("RewardHolder", true);
    return holder ? holder->find_child(name, false) : nullptr;
}

bool play(RunScenePictures& run) {
    if (!run.start_playing(3.0)) return run.fail("no starting weapon offer");
    FramePictures& pictures = *run.pictures;
    engine::SceneTree& tree = pictures.tree();
    HeroNode& hero = *run.hero;

    hero.levels()._normal_kills = hero.clock()._kill_goal;
    hero.levels()._bosses_killed = hero.clock()._boss_goal;
    // As the exit walk ends a won stage: its remark still up, the tree paused.
    hero._announce("...that wasn't the chair.", 18, engine::Color::hex("#ffe395"), 1.2);
    pictures.run_for(0.2);
    tree.set_paused(true);
    hero._finish_run(true, "YOU WON");
    pictures.run_for(1.2);
    GameOverMenu* menu = hero.run_end().game_over_menu();
    if (menu == nullptr || !menu->stage_won()) return run.fail("no victory screen");
    if (const StageNoticeOverlay* notices = hero.announcer().notices(); notices != nullptr && notices->has_notice()) {
        return run.fail("a notice shows with the victory screen");
    }
    bool ok = pictures.save("1-victory.png");

    menu->press_primary();
    pictures.run_for(RewardReveal::CONTINUE_AT + 0.2);
    if (reward_screen(tree, "RewardReveal") == nullptr) return run.fail("no reward reveal");
    ok = pictures.save("2-reward-reveal.png") && ok;
    if (!run.press("RevealNext")) return false;
    pictures.run_for(1.0);
    if (reward_screen(tree, "RunSummary") == nullptr) return run.fail("no run summary");
    ok = pictures.save("3-run-summary.png") && ok;
    if (!run.press("SummaryContinue")) return false;
    pictures.run_for(1.0);
    if (reward_screen(tree, "RewardMenu") == nullptr) return run.fail("no loot totals");
    ok = pictures.save("4-loot-totals.png") && ok;
    if (!run.press("RewardContinue")) return false;
    pictures.run_for(0.5);
    if (hero.rewards().reward_layer() != nullptr) return run.fail("the reward screens did not close");

    // Without a scene transition service the reload cannot happen: the same hero ends two more attempts.
    hero._round_finished = false;
    hero._finish_run(false, "DEFEATED");
    pictures.run_for(1.0);
    if (hero.run_end().game_over_menu() == nullptr) return run.fail("no defeat screen");
    ok = pictures.save("5-defeat.png") && ok;

    hero._round_finished = false;
    hero.progress().give_back({.kills = 3});
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_always(engine::FileStep::Write, ".pending");
        hero._finish_run(false, "TIME UP");
    }
    pictures.run_for(1.0);
    menu = hero.run_end().game_over_menu();
    if (menu == nullptr || menu->primary_caption() != "RETRY SAVE") return run.fail("no failed-save screen");
    ok = pictures.save("6-save-failed.png") && ok;
    menu->press_primary();
    pictures.run_for(1.0);
    menu = hero.run_end().game_over_menu();
    if (menu == nullptr || hero.run_end().reward_save_failed()) return run.fail("the retry did not save");
    return pictures.save("7-retry-saved.png") && ok;
}

}  // namespace

int main(int argc, char** argv) {
    RunScenePictures run = RunScenePictures::open(argc, argv, "run_end_pictures", kSave);
    if (run.failure != 0) return run.failure;
    return play(run) ? 0 : 1;
}
