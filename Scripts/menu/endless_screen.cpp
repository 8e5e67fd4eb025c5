/*
 * Fills a chooser with one button per survival stage and starts the run that is picked. build
 * reads the save once and decides from it which stages are open; each open button leads to start,
 * which records the choice through meta_progress before it launches the run.
 */
#include "Scripts/menu/endless_screen.h"

#include <optional>

#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/core/strings.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"

namespace {

constexpr std::string_view RULES =
    "Five minutes in one unlocked area.\nEnemies get stronger every 30 seconds.\nNo permanent EXP, crystals, loot "
    "or quest progress.\nRun upgrades are free and reset afterwards.";

}  // namespace

// The first name is the one ExpeditionPage looks up before it adds another chooser.
EndlessScreen::EndlessScreen() : RunChooser("EndlessScreen", "CloseEndless") {}

void EndlessScreen::build(engine::VBoxContainer& column) {
    menu_page_ui::text(column, "Survival", 22);
    menu_page_ui::text(column, RULES, 14);
    const std::optional<engine::ConfigFile> save = meta_progress::_load();
    add_notice(column, save ? "" : "Survival data could not load. Please retry.");
    // Without a save the frontier falls back to a default position and levelled is false, so the
    // buttons still appear but all are disabled.
    const StagePosition frontier = save ? meta_progress::get_stage(*save, meta_progress::REGULAR) : StagePosition{};
    const bool levelled = save && save_values::read(*save, save_keys::HERO_LEVEL) >= meta_progress::ENDLESS_LEVEL;
    const int64_t last = meta_progress::stage_index(frontier.run, frontier.area);
    for (const StagePosition stage : meta_progress::survival_choices(frontier)) {
        // Both tests must pass: the hero's level, and a stage index no further than the
        // frontier's.
        const bool open = levelled && meta_progress::stage_index(stage.run, stage.area) <= last;
        // Areas count from 1 and the name table from 0, so area 1 reads entry 0.
        const std::string text =
            open ? engine::format("%s / %d-%d", std::string(zone_catalog::NAMES[static_cast<size_t>(stage.area - 1)]).c_str(),
                                  static_cast<int>(stage.run), static_cast<int>(stage.area))
                 : engine::format("Locked: hero level %d", static_cast<int>(meta_progress::ENDLESS_LEVEL));
        engine::Button* button = choice_button(column, stage, "Endless", text, [this, stage] { start(stage); });
        button->set_disabled(!open);
    }
}

void EndlessScreen::start(StagePosition stage) {
    // Presses during a transition are dropped before start_endless can change the recorded choice.
    if (transition_busy()) return;
    const result_record::Result chosen = meta_progress::start_endless(stage);
    if (!chosen.ok) {
        show_notice(chosen.message);
        return;
    }
    // The callback drops the recorded choice and supplies the notice text, so clearing and message
    // stay together.
    launch([] {
        meta_progress::clear_run_choices();
        return std::string("Survival could not start. Please retry.");
    });
}
