// Development tool: `hud_pictures OUT_DIR [--res DIR]` plays the run scene on headless GL from a save with some
// crystals and a set weapon and trinket worn, and writes what a player sees of the run HUD: the HUD in play with
// items, a status, a shield and a field buff, the hero holding the weapon (1-hud.png), the inspection of a held item (2-inspect.png), the extra-time offer (3-extra-time.png)
// and the run once it was bought (4-after-extra-time.png), then the HUD over the lightest and the darkest floor
// (5-light-floor.png, 6-dark-floor.png). Exits 1 when a screen did not appear or the stage counters or the movement
// hint have no dark outline around their letters there.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <string>

#include "Scenes/dev/run_scene_pictures.h"
#include "Scripts/field/field_buffs.h"
#include "Scripts/field/movement_hint.h"
#include "Scripts/maps/outdoor/grass_floor.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"

namespace {

constexpr const char* kSave =
    "[progress]\nversion=3\nchapter=1\nstage=2\nhighest_cleared=1\n[currency]\ncrystals=250\n"
    "[consumables]\nscreen_kills=2\n"
    "[equipment]\nequipped={\"weapon\": \"ember_blade:3\", \"trinket\": \"frost_charm:2\"}\n";

// Snow and the throne halls' stone.
constexpr int kLightestFloor = 4;
constexpr int kDarkestFloor = 1;

float luma(engine::Rgba8 p) { return 0.3F * p.r + 0.59F * p.g + 0.11F * p.b; }

// The pixels `text` draws are those that change when it is hidden, the tree held still. Nearly every lit one must
// have a dark one within the kit's outline width, else it melts into a floor of its own shade.
bool outlined(RunScenePictures& run, engine::CanvasItem& text, const engine::Rect2& box, const char* what) {
    FramePictures& pictures = *run.pictures;
    engine::SceneTree& tree = pictures.tree();
    tree.set_paused(true);
    text.set_visible(false);
    tree.iterate(engine::SceneTree::kPhysicsStep);
    const std::shared_ptr<engine::Image> bare = pictures.capture();
    text.set_visible(true);
    tree.iterate(engine::SceneTree::kPhysicsStep);
    const std::shared_ptr<engine::Image> shown = pictures.capture();
    tree.set_paused(false);
    if (!bare || !shown) return run.fail("no frame");
    const engine::PixelRows<const engine::Rgba8> before = std::as_const(*bare).pixel_rows();
    const engine::PixelRows<const engine::Rgba8> after = std::as_const(*shown).pixel_rows();
    const float to_pixels = static_cast<float>(after.width()) / text.get_viewport_rect().size.x;
    const int left = std::max(0, static_cast<int>(box.position.x * to_pixels));
    const int top = std::max(0, static_cast<int>(box.position.y * to_pixels));
    const int right = std::min(after.width(), static_cast<int>((box.position.x + box.size.x) * to_pixels));
    const int bottom = std::min(after.height(), static_cast<int>((box.position.y + box.size.y) * to_pixels));
    const auto drawn = [&](int x, int y) {
        const engine::Rgba8 a = before[y][x];
        const engine::Rgba8 b = after[y][x];
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 48;
    };
    const int reach = static_cast<int>(static_cast<float>(menu_page_ui::TEXT_OUTLINE) * to_pixels + 0.5F);
    int lit = 0;
    int rimmed = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!drawn(x, y) || luma(after[y][x]) < 170.0F) continue;
            ++lit;
            bool rim = false;
            for (int dy = -reach; dy <= reach && !rim; ++dy) {
                for (int dx = -reach; dx <= reach && !rim; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    rim = nx >= 0 && ny >= 0 && nx < after.width() && ny < after.height() && drawn(nx, ny) &&
                          luma(after[ny][nx]) < 70.0F;
                }
            }
            if (rim) ++rimmed;
        }
    }
    std::fprintf(stderr, "%s: %d of %d lit pixels rimmed\n", what, rimmed, lit);
    if (lit < 20 || rimmed * 100 < lit * 95) return run.fail(std::string(what) + " has no dark outline");
    return true;
}

// The HUD over a zone's own floor, in place of the stage's.
bool on_floor(RunScenePictures& run, int zone, const std::string& picture) {
    engine::Node* scene = run.pictures->tree().get_current_scene();
    auto* floor = dynamic_cast<maps::GrassFloor*>(scene->find_child("Tile38GrassField", true));
    if (floor == nullptr) return run.fail("no floor");
    floor->zone = zone;
    floor->generated_texture.reset();
    floor->generated_mask.reset();
    floor->generated_scale = 0.0F;
    if (!floor->set_up()) return run.fail("no fixed floor");
    floor->queue_redraw();
    run.pictures->run_for(0.3);
    bool ok = run.pictures->save(picture);
    auto* status = dynamic_cast<engine::Control*>(scene->find_child("StatusLabel", true));
    if (status == nullptr) return run.fail("no stage counters");
    ok = outlined(run, *status, status->get_global_rect(), (picture + " stage counters").c_str()) && ok;
    MovementHint* hint = run.hero->input().movement_hint().get();
    if (hint == nullptr) return run.fail("no movement hint");
    // The line of text above the stick's ring.
    const engine::Vector2 origin = hint->get_global_position() + hint->stick_origin();
    const engine::Rect2 line{origin.x - 80.0F, origin.y - 92.0F, 200.0F, 34.0F};
    return outlined(run, *hint, line, (picture + " movement hint").c_str()) && ok;
}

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
    ok = pictures.save("4-after-extra-time.png") && ok;
    ok = on_floor(run, kLightestFloor, "5-light-floor.png") && ok;
    return on_floor(run, kDarkestFloor, "6-dark-floor.png") && ok;
}

}  // namespace

int main(int argc, char** argv) {
    RunScenePictures run = RunScenePictures::open(argc, argv, "hud_pictures", kSave);
    if (run.failure != 0) return run.failure;
    return play(run) ? 0 : 1;
}
