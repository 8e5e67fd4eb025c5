// Development tool: `hud_pictures OUT_DIR [--res DIR]` plays the run scene on headless GL from a save with some
// crystals and a set weapon and trinket worn, and writes what a player sees of the run HUD: the HUD in play with
// items, a status, a shield and a field buff, the hero holding the weapon (1-hud.png), the inspection of a held item (2-inspect.png), the extra-time offer (3-extra-time.png)
// and the run once it was bought (4-after-extra-time.png). Exits 1 when a screen did not appear.

#include <cstdio>
#include <string>

#include "Scenes/dev/run_scene_pictures.h"
#include "Scripts/field/field_buffs.h"
#include "Scripts/run/node_2d.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/base_button.h"

namespace {

constexpr const char* kSave =
    "[progress]\nversion=3\nchapter=1\nstage=2\nhighest_cleared=1\n[currency]\ncrystals=250\n"
    "[consumables]\nscreen_kills=2\n"
    "[equipment]\nequipped={\"weapon\": \"ember_blade:3\", \"trinket\": \"frost_charm:2\"}\n";

bool play(RunScenePictures& run) {
    if (!run.start_playing(4.0)) return run.fail("no starting weapon offer");
    FramePictures& pictures = *run.pictures;
    engine::SceneTree& tree = pictures.tree();
    HeroNode& hero = *run.hero;

    // The weapons held so far, with one armour and one trinket in place of what the run picked.
    HeldItems shown;
    for (const HeldItem& weapon : hero._held.items(HeldItems::Slot::Weapon)) {
        shown.hold(HeldItems::Slot::Weapon, weapon.id, weapon.level, weapon.tier);
        if (weapon.timer) shown.set_timer(HeldItems::Slot::Weapon, weapon.id, *weapon.timer);
    }
    shown.hold(HeldItems::Slot::Armor, "armor_01", 2, 3);
    shown.hold(HeldItems::Slot::Trinket, "trinket_05", 3, 4);
    hero._held = shown;
    hero._refresh_item_hud();
    hero.health = hero.max_health * 0.6;
    hero.intake()._kill_shield = hero.max_health * 0.25;
    hero.intake().apply_hero_status("burn", 10.0);
    if (hero._field_buffs != nullptr) hero._field_buffs->collect("haste");
    hero.levels()._experience = 1;
    hero._refresh_run_progress();
    pictures.run_for(0.5);
    bool ok = pictures.save("1-hud.png");

    if (!run.press("InspectRunItem")) return false;
    pictures.run_for(0.6);
    if (hero.hud().run_modal() == nullptr) return run.fail("no inspection");
    ok = pictures.save("2-inspect.png") && ok;
    if (!run.press("CloseItem")) return false;
    pictures.run_for(0.3);

    hero.clock()._time_remaining = 0.0;
    hero.modal()._offer_extra_time();
    pictures.run_for(0.6);
    if (hero.hud().run_modal() == nullptr) return run.fail("no extra-time offer");
    ok = pictures.save("3-extra-time.png") && ok;
    if (!run.press("BuyExtraTime")) return false;
    pictures.run_for(0.5);
    if (hero.hud().run_modal() != nullptr || tree.is_paused()) return run.fail("the extra-time offer did not close");
    return pictures.save("4-after-extra-time.png") && ok;
}

}  // namespace

int main(int argc, char** argv) {
    RunScenePictures run = RunScenePictures::open(argc, argv, "hud_pictures", kSave);
    if (run.failure != 0) return run.failure;
    return play(run) ? 0 : 1;
}
