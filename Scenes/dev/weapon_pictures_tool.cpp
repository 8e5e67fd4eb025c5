// Development tool: `weapon_pictures OUT_DIR [--res DIR]` sets up a hero among stand-in enemies on headless GL and
// saves one picture per weapon mode while that mode fires (OUT_DIR/<mode>.png), every weapon at level 5. Exits 1
// when a picture was not written.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Scripts/combat/weapon_arsenal.h"
#include "Scripts/run/dev/training_dummy.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/ui/dev/picture_tool.h"
#include "engine/render/gl/window.h"
#include "engine/render/resource_loaders.h"
#include "engine/render/stretch.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"

namespace {

// Drawn as a plain body so the weapons' pictures stand out.
class Dummy : public TrainingDummy {
public:
    Dummy() { set_name("Dummy"); }

protected:
    void _draw() override {
        draw_circle({0, 0}, is_boss ? 22.0F : 12.0F, engine::Color::hex("#6b3a4a"));
        draw_circle({-3, -3}, is_boss ? 8.0F : 4.0F, engine::Color::hex("#b0687e"));
    }
};

// Stands in for the hero's sprite: the hero built below is given no sprite child, so this outlined
// disc shows where it stands.
class HeroMark : public engine::Node2D {
public:
    HeroMark() : engine::Node2D("HeroMark") {}

protected:
    void _draw() override {
        draw_circle({0, 0}, 14.0F, engine::Color::hex("#e8d9b0"));
        draw_circle({0, 0}, 14.0F, engine::Color::hex("#211c21"), false, 2.0F);
    }
};

// Each call builds its own tree and renderer on the shared window, so no shot or dummy of one
// weapon reaches the next picture. Returns false, after naming the path on stderr, when the frame
// could not be captured or saved.
bool picture_of(const std::string& weapon_id, const std::string& mode, engine::Window& window,
                const std::filesystem::path& out) {
    engine::SceneTree tree;
    engine::Renderer renderer(tree, window.backend());
    renderer.set_window_size(window.pixel_size());
    renderer.set_clear_color({0.2F, 0.27F, 0.2F, 1.0F});
    auto* world = tree.get_root()->add_child<engine::Node2D>("World");
    tree.set_current_scene(world);
    auto* hero = world->add_child(std::make_unique<HeroNode>());
    hero->add_child(std::make_unique<HeroMark>());
    hero->set_position({195, 470});
    // The same seed for each weapon, so that what the hero draws from this generator repeats from
    // run to run.
    hero->_rng.set_seed(11);
    hero->_held.hold(HeldItems::Slot::Weapon, weapon_id, 5);
    // Spreads the dummies by a turn of 2.4 radians each, at 60 to 209 units from the hero. Dummy 0
    // is the boss at (255, 470); dummy 5 stands 95 units off, as 185 % 150 is 35.
    for (int i = 0; i < 14; ++i) {
        auto dummy = std::make_unique<Dummy>();
        dummy->hero = hero;
        // Health far beyond a few hits keeps the crowd standing until the capture.
        dummy->health = dummy->max_health = 1e9;
        dummy->is_boss = i == 0;
        const float angle = static_cast<float>(i) * 2.4F;
        const float distance = 60.0F + static_cast<float>((i * 37) % 150);
        dummy->set_position(hero->get_position() + engine::Vector2::from_angle(angle) * distance);
        Dummy* added = world->add_child(std::move(dummy));
        // The hero's enemy list is filled by hand. It holds references, while the world owns the
        // nodes.
        hero->_enemies.push_back(EnemyRef::of(*added));
    }
    // Thunder stores charges while the hero runs and strikes when it stops.
    const bool runs_first = WeaponArsenal::mode_of(weapon_id) == WeaponMode::Thunder;
    // Thunder runs for steps 0 to 119, stands from step 120 and is captured after step 126, seven
    // steps into the stop. Other modes stand still and are captured after step 20. One of the two
    // breaks comes before the bound of 150.
    for (int step = 0; step < 150; ++step) {
        hero->velocity = runs_first && step < 120 ? engine::Vector2(200, 0) : engine::Vector2();
        hero->weapons()._update_weapons(engine::SceneTree::kPhysicsStep);
        tree.iterate(engine::SceneTree::kPhysicsStep);
        if (step == (runs_first ? 126 : 20)) break;
    }
    const std::shared_ptr<engine::Image> frame = renderer.capture();
    const std::string path = (out / (mode + ".png")).string();
    if (!frame || frame->save_png(path) != engine::Error::Ok) {
        std::fprintf(stderr, "weapon_pictures: %s not written\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = picture_tool::arguments(argc, argv, "weapon_pictures", {"OUT_DIR"});
    if (!args) return 2;
    const std::filesystem::path out(args->front());
    std::error_code error;
    // The overload with an error code reports a failure there instead of throwing.
    std::filesystem::create_directories(out, error);
    engine::register_render_loaders();
    const std::unique_ptr<engine::Window> window =
        engine::Window::open({"weapon pictures", engine::kReferenceCanvasSize, true});
    if (!window) {
        std::fputs("weapon_pictures: no OpenGL ES context\n", stderr);
        return 1;
    }
    bool ok = true;
    for (const item_rows::WeaponRow& row : run_items::WEAPONS()) {
        // The call stands left of `&& ok`, so one failed picture does not keep the later weapons
        // from being drawn.
        ok = picture_of(std::string(row.id), std::string(row.mode), *window, out) && ok;
    }
    return ok ? 0 : 1;
}
