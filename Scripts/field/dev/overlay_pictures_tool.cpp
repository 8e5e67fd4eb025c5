// Development tool: `overlay_pictures OUT_DIR [--res DIR]` draws the run's end and journey screens on headless GL
// over a save of its own and writes what a player sees: the journey between stages 2-1 and 2-2 mid-footage
// (journey.png) and after it, while the next scene loads (journey_loading.png); a defeat's game over screen
// (game_over_defeat.png) and the same with the mouse resting on the bonus-hunt button, so its tooltip-only
// details show (game_over_hover.png); and the run summary once its icons have popped in (run_summary.png).
// Exits 1 when a screen did not appear or a picture was not written.

#include <filesystem>
#include <memory>
#include <string>

#include "Scripts/field/game_over_menu.h"
#include "Scripts/field/run_summary.h"
#include "Scripts/field/stage_transition.h"
#include "Scripts/ui/dev/frame_pictures.h"
#include "Scripts/ui/dev/picture_tool.h"
#include "engine/audio/audio_server.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/render/gl/window.h"
#include "engine/render/stretch.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"
#include "engine/ui/texture_button.h"

namespace {

constexpr const char* kSave =
    "[progress]\nversion=3\nchapter=2\nstage=1\nhighest_cleared=5\n"
    "[bonus_hunt]\nstarts=[]\n"
    "[rewards]\nrun_summary={\"crystals\": 150.0, \"rolls\": 2.0, \"exp\": 340.0, \"screen_kills\": 1.0, "
    "\"wayfarer_keys\": 1.0}\n";


// The mouse moved onto `control` and left to rest there.
void hover(engine::SceneTree& tree, const engine::Control& control) {
    auto motion = std::make_unique<engine::InputEventMouseMotion>();
    motion->position = control.get_global_rect().get_center();
    engine::Input::get().parse_input_event(tree, std::move(motion));
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = picture_tool::arguments(argc, argv, "overlay_pictures", {"OUT_DIR"});
    if (!args || !picture_tool::start_from_save(args->front(), kSave, "overlay_pictures")) return 2;
    picture_tool::register_loaders();

    const std::unique_ptr<FramePictures> drawn = FramePictures::open(args->front(), "overlay_pictures");
    if (!drawn) return 1;
    FramePictures& pictures = *drawn;
    engine::SceneTree& tree = pictures.tree();
    engine::Gui::of(tree);
    bool ok = true;

    auto journey = std::make_unique<StageTransition>();
    journey->chapter = 2;
    journey->stage = 2;
    journey->lines = engine::Array{engine::Dictionary{{"transition", 1}, {"transition_stage", "2_2"}}};
    journey->managed_loading = true;
    journey->destination_name = "stage";
    StageTransition* overlay = tree.get_root()->add_child(std::move(journey));
    pictures.run_for(0.6);
    if (overlay->phase() != StageTransition::Phase::Playing) {
        pictures.report_failure("the journey did not play");
        return 1;
    }
    ok = pictures.save("journey.png") && ok;
    overlay->press_button();
    pictures.run_for(0.4);
    ok = pictures.save("journey_loading.png") && ok;
    overlay->loading_complete = true;
    pictures.run_for(0.4);

    auto made = std::make_unique<GameOverMenu>();
    GameOverMenu* menu = tree.get_root()->add_child(std::move(made));
    menu->show_result({.chapter = 2, .stage = 1, .regular_kills = 64, .bosses_killed = 1, .reason = "DEFEATED"});
    menu->allow_continue(true);
    pictures.run_for(0.5);
    ok = pictures.save("game_over_defeat.png") && ok;
    const auto* hunt = dynamic_cast<const engine::Control*>(menu->find_child("BonusHunt", true));
    if (!hunt || !hunt->is_visible()) {
        pictures.report_failure("no bonus-hunt button");
        return 1;
    }
    hover(tree, *hunt);
    pictures.run_for(1.0);
    ok = pictures.save("game_over_hover.png") && ok;
    menu->queue_free();
    pictures.run_for(0.1);

    auto* hub = tree.get_root()->add_child<engine::Control>("Hub");
    hub->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    auto summary = std::make_unique<RunSummary>();
    summary->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    hub->add_child(std::move(summary));
    pictures.run_for(1.2);
    if (!hub->find_child("RunSummary", false)) {
        pictures.report_failure("the run summary closed by itself");
        return 1;
    }
    ok = pictures.save("run_summary.png") && ok;
    return ok ? 0 : 1;
}
