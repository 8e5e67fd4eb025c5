// Development tool: `progression_pictures OUT_DIR [--res DIR]` plays the run scene on headless GL from a fresh save
// and writes what a player sees of run progression: a level reward card (1-level-card.png), the loot card of saved
// floor equipment (2-loot-card.png), the treasure chest closed (3-chest-closed.png), opened on its item with the die
// (4-chest-open.png) and the run again once it is closed (5-after-chest.png). Exits 1 when a screen did not appear.

#include <cstdio>

#include "Scenes/dev/run_scene_pictures.h"
#include "Scripts/field/level_reward_overlay.h"
#include "Scripts/field/level_up_chest_popup.h"
#include "Scripts/field/world_pickup.h"

namespace {

// A stage of the fixed map, past its story, with cubes for the die.
constexpr const char* kSave = "[progress]\nversion=3\nchapter=1\nstage=2\nhighest_cleared=1\n[dice]\nrolls=3\n";

bool play(RunScenePictures& run) {
    // The set-up's notices go first: cards step aside for them.
    if (!run.start_playing(4.0)) return run.fail("no starting weapon offer");
    FramePictures& pictures = *run.pictures;
    engine::SceneTree& tree = pictures.tree();
    HeroNode& hero = *run.hero;

    hero._gain_experience(1);
    pictures.run_for(0.4);
    if (hero.levels()._level != 2 || !hero.levels()._level_reward_overlay.get()) {
        return run.fail("no level reward card");
    }
    bool ok = pictures.save("1-level-card.png");
    hero.chest()._show_loot_notice("Stormbrand\nEquipment waiting in menu", "Hero/directional/gear-storm-icon.png",
                                   engine::Color::hex("#ffd66b"));
    pictures.run_for(2.4);
    ok = pictures.save("2-loot-card.png") && ok;
    pictures.run_for(2.5);

    auto* chest = dynamic_cast<WorldPickup*>(hero._spawn_pickup("chest", hero.get_global_position()));
    if (chest == nullptr) return run.fail("no chest pickup");
    hero.loot()._collect_pickup(*chest);
    LevelUpChestPopup* popup = hero.chest()._level_up_popup.get();
    if (popup == nullptr) return run.fail("no treasure popup");
    pictures.run_for(0.6);
    ok = pictures.save("3-chest-closed.png") && ok;
    popup->tap_chest();
    pictures.run_for(0.8);
    ok = pictures.save("4-chest-open.png") && ok;
    popup->request_continue();
    pictures.run_for(0.5);
    if (hero.chest()._level_up_popup.get() != nullptr || tree.is_paused()) {
        return run.fail("the treasure popup did not close");
    }
    return pictures.save("5-after-chest.png") && ok;
}

}  // namespace

int main(int argc, char** argv) {
    RunScenePictures run = RunScenePictures::open(argc, argv, "progression_pictures", kSave);
    if (run.failure != 0) return run.failure;
    return play(run) ? 0 : 1;
}
