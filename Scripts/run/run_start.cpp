// The start gate between the set-up and the first fixed-rate step: the stage's story, then the choice of three
// starting weapons with rolled tiers, with rerolls paid in cubes. The tree stays paused throughout.

#include <algorithm>
#include <memory>
#include <optional>

#include "Scripts/field/stage_transition.h"
#include "Scripts/field/starting_weapon_popup.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/run_gear_unlocks.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/prepared_stage_map.h"
#include "Scripts/run/run_start.h"
#include "Scripts/ui/story_dialogue.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

namespace {

const engine::Color kFailure = engine::Color::hex("#ff9a8a");

}  // namespace

// Also null before the offer opens, since the handle is weak and the scene tree owns the popup.
StartingWeaponPopup* RunStart::popup() const { return starting_weapon_popup_.get(); }

void RunStart::pause_tree(bool paused) {
    if (engine::SceneTree* tree = hero_.get_tree()) tree->set_paused(paused);
}

// Each path ends in the weapon offer: directly when there is no story to show, or through
// _offer_after once the story signals that it has finished.
void RunStart::_show_stage_story() {
    if (hero_._training || hero_._endless) {
        _show_starting_weapon();
        return;
    }
    // A journey that is already under way is only listened to; no second story is built on top of
    // it.
    if (JourneyHandshake* journey = prepared_stage_map::journey(hero_.get_tree())) {
        hero_._reset_movement();
        pause_tree(true);
        _offer_after(journey->finished);
        return;
    }
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) {
        // A failed load skips the story but does not block the run: the weapon offer reads the
        // save itself and has its own retry.
        hero_._announce("Story could not load. Retry this stage.", 18, kFailure, 3.0);
        _show_starting_weapon();
        return;
    }
    engine::Array roster;
    // The 2 stands where the spawner passes the number of bosses spawned, so the story gets the
    // roster as it is after two bosses.
    for (const std::string& kind : meta_progress::enemy_roster(hero_._chapter, hero_._stage, 2)) roster.push_back(kind);
    const engine::Array lines = zone_catalog::intro(*save, hero_._chapter, hero_._stage, roster, hero_._hard_mode);
    if (lines.empty()) {
        _show_starting_weapon();
        return;
    }
    hero_._reset_movement();
    // The first line alone decides between the two overlays; the empty check above makes reading
    // it valid.
    if (lines[0].as_dictionary().has("transition")) {
        // Inside the run the overlay waits for no loading: it plays, saves the acknowledgement and goes.
        auto journey = std::make_unique<StageTransition>();
        journey->lines = lines;
        journey->chapter = hero_._chapter;
        journey->stage = hero_._stage;
        journey->destination_name = "stage";
        // Connected before add_child, which takes ownership and leaves the local pointer empty. It
        // also means that a finish signalled while entering the tree would be heard.
        _offer_after(journey->finished);
        hero_.add_child(std::move(journey));
        pause_tree(true);
        return;
    }
    auto dialogue = std::make_unique<StoryDialogue>();
    dialogue->hard_mode = hero_._hard_mode;
    dialogue->lines = lines;
    dialogue->chapter = hero_._chapter;
    dialogue->stage = hero_._stage;
    // The same order as for the journey: connect while the pointer is still held, then hand the
    // node over.
    _offer_after(dialogue->finished);
    hero_.add_child(std::move(dialogue));
    pause_tree(true);
}

void RunStart::_offer_after(engine::Signal<>& story_finished) {
    // One-shot, so a story that signals twice cannot open the offer again.
    story_finished.connect(
        &hero_,
        [this] {
            hero_._reset_movement();
            // _show_starting_weapon pauses the tree again when it opens the popup. If it returns
            // early instead, the run is left moving rather than stuck in a pause that nothing
            // would lift.
            pause_tree(false);
            _show_starting_weapon();
        },
        engine::ConnectFlags::OneShot);
}

void RunStart::_show_starting_weapon() {
    // Makes repeated calls harmless: nothing opens after a weapon was chosen, after the round has
    // ended, or while an offer is already on screen.
    if (!_stage_start_pending || hero_._round_finished || starting_weapon_popup_.get()) return;
    hero_._reset_movement();
    pause_tree(true);
    auto popup = std::make_unique<StartingWeaponPopup>();
    popup->weapon_selected.connect(&hero_, [this](const std::string& id) { _choose_starting_weapon(id); });
    popup->reroll_requested.connect(&hero_, [this] { _reroll_starting_weapons(); });
    popup->retry_requested.connect(&hero_, [this] { _refresh_starting_weapons(); });
    popup->menu_requested.connect(&hero_, [this] { hero_.leave()._request_leave_run(); });
    // The handle must be set before the refresh below, which finds the popup through it.
    starting_weapon_popup_ = engine::Weak<StartingWeaponPopup>(hero_.add_child(std::move(popup)));
    _refresh_starting_weapons();
}

// Keeps the ids that are enabled, exist in the weapon table and are not switched off. The result
// may hold fewer than three, so callers check its size.
std::vector<std::string> RunStart::_starting_weapon_pool(const engine::ConfigFile& save) {
    const engine::Array disabled = run_gear_unlocks::disabled(save);
    std::vector<std::string> pool;
    for (const std::string& id : run_gear_unlocks::enabled("weapon", save)) {
        if (!item_rows::find_weapon(id) || disabled.has(id)) continue;
        pool.push_back(id);
    }
    return pool;
}

// Walks the running sum of the weights and returns the first tier whose sum exceeds the roll. The
// bands are 0-24, 25-54, 55-74, 75-89 and 90-99 for tiers 0 to 4; a roll of 60 passes 25 and 55
// and stops at 75, giving tier 2. A roll outside 0-99 is logged and gives -1.
int64_t RunStart::_starting_weapon_tier(int64_t roll) {
    if (roll < 0 || roll > 99) {
        engine::log_error("Starting rarity roll outside 0-99: " + std::to_string(roll));
        return -1;
    }
    int64_t sum = 0;
    for (size_t tier = 0; tier < STARTING_TIER_WEIGHTS.size(); ++tier) {
        sum += STARTING_TIER_WEIGHTS[tier];
        if (roll < sum) return static_cast<int64_t>(tier);
    }
    return static_cast<int64_t>(STARTING_TIER_WEIGHTS.size()) - 1;
}

// Takes the pool by value because each pick is removed from it, which keeps one entry from being
// drawn twice. A pool of fewer than three gives fewer picks.
std::vector<std::string> RunStart::draw_starting_choices(std::vector<std::string> pool,
                                                         const std::vector<std::string>& previous, engine::Rng& rng) {
    std::vector<std::string> picks;
    for (int i = 0; i < 3 && !pool.empty(); ++i) {
        const auto index = static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(pool.size()) - 1));
        picks.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Order is ignored: with three distinct picks, finding each one in the previous three means
    // that the sets are equal.
    const auto same_set = [&] {
        return previous.size() == 3 && picks.size() == 3 &&
               std::all_of(picks.begin(), picks.end(), [&](const std::string& id) {
                   return std::find(previous.begin(), previous.end(), id) != previous.end();
               });
    };
    // The pool now holds only ids that were not picked, so replacing one pick is enough to change
    // the set. If a, b, c comes up again as c, a, b and d is left over, the result is c, a, d.
    // With exactly three weapons the pool is empty and the same set stands.
    if (same_set() && !pool.empty()) {
        picks[2] = pool[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(pool.size()) - 1))];
    }
    return picks;
}

// Serves the first offer, the retry button and a paid reroll alike. On failure it clears choices
// and tiers, so _choose_starting_weapon has no listed id to accept until a retry succeeds.
void RunStart::_refresh_starting_weapons() {
    StartingWeaponPopup* popup = starting_weapon_popup_.get();
    const std::shared_ptr<const engine::ConfigFile> loaded = equipment_progress::read_shared();
    if (!loaded) {
        starting_weapon_choices_.clear();
        starting_weapon_tiers_.clear();
        if (popup) popup->show_error("Weapon collection could not load. Retry to start.", true);
        return;
    }
    const std::vector<std::string> pool = _starting_weapon_pool(*loaded);
    if (pool.size() < 3) {
        starting_weapon_choices_.clear();
        starting_weapon_tiers_.clear();
        engine::log_error("Starting weapon selection needs three active unlocked weapons.");
        if (popup) popup->show_error("Keep at least three unlocked weapons active in Collection, then retry.", true);
        return;
    }
    // The old choices go in as the set to avoid and are overwritten only after the draw returns.
    starting_weapon_choices_ = draw_starting_choices(pool, starting_weapon_choices_, hero_._rng);
    starting_weapon_tiers_.clear();
    for (const std::string& id : starting_weapon_choices_) {
        // Tiers are rolled anew for all three, so a weapon that stays through a reroll may change
        // tier.
        starting_weapon_tiers_[id] = _starting_weapon_tier(hero_._rng.randi_range(0, 99));
    }
    const int64_t rolls = save_values::read(*loaded, save_keys::ROLLS);
    if (popup) {
        popup->show_choices(starting_weapon_choices_, run_items::WEAPONS(), starting_weapon_tiers_,
                            run_items::TIER_NAMES, run_items::TIER_COLORS, rolls);
    }
}

// Everything that could stop the new offer is checked before the cube is spent, and the choices
// are redrawn only after the spending succeeded. An early return leaves the current offer as it
// was.
void RunStart::_reroll_starting_weapons() {
    StartingWeaponPopup* popup = starting_weapon_popup_.get();
    if (!_stage_start_pending || popup == nullptr) return;
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) {
        popup->show_error("Reroll cubes could not load. Please retry.");
        return;
    }
    // The refresh makes the same check, but by then the cube would be gone.
    if (_starting_weapon_pool(*save).size() < 3) {
        popup->show_error("Keep at least three unlocked weapons active. No cube spent.");
        return;
    }
    if (save_values::read(*save, save_keys::ROLLS) == 0) {
        popup->show_error("No reroll cubes left. Choose a weapon to start.");
        return;
    }
    if (!meta_progress::use_roll()) {
        popup->show_error("Reroll could not save. No cube spent or choices changed. Please retry.");
        return;
    }
    _refresh_starting_weapons();
}

// The tier is raised to at least 0, because _starting_weapon_tier reports a bad roll as -1.
void RunStart::apply_starting_pick(const std::string& weapon_id, int64_t tier) {
    // The run-item offer and its apply step belong to the run's level rewards; the starting pick is the same
    // record, so it joins the run exactly as that step adds a new weapon.
    hero_._held.hold(HeldItems::Slot::Weapon, weapon_id, 1, std::max<int64_t>(0, tier));
    hero_._refresh_item_hud();
}

// Checks and saves first, then changes the run. Until the save has succeeded the popup, choices
// and pending flag are untouched, so the player can simply pick again.
void RunStart::_choose_starting_weapon(const std::string& weapon_id) {
    StartingWeaponPopup* popup = starting_weapon_popup_.get();
    if (!_stage_start_pending || popup == nullptr) return;
    if (std::find(starting_weapon_choices_.begin(), starting_weapon_choices_.end(), weapon_id) ==
        starting_weapon_choices_.end()) {
        engine::log_error("Unlisted starting weapon selected: " + weapon_id);
        popup->show_error("Choose one of the three displayed weapons.");
        return;
    }
    // Uses read() and not read_shared(), because this copy may be changed below and the shared one
    // is const.
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) {
        popup->show_error("Starting weapon could not load. Please retry.");
        return;
    }
    // Moves the intro marker from "stage" to "done" on the first pick in a normal stage. Training
    // and endless runs leave it alone, and any other value skips the write.
    if (!hero_._training && !hero_._endless && save_values::text(*save, save_keys::MENU_INTRO, "") == "stage") {
        save_values::write(*save, save_keys::MENU_INTRO, "done");
        if (!meta_progress::save_transaction(*save, false)) {
            popup->show_error("Tutorial progress could not save. Please retry your weapon choice.");
            return;
        }
    }
    // Looked up before the tiers are cleared below; an id without a rolled tier starts at 0.
    const auto tier = starting_weapon_tiers_.find(weapon_id);
    apply_starting_pick(weapon_id, tier == starting_weapon_tiers_.end() ? 0 : tier->second);
    _stage_start_pending = false;
    // Deletion is deferred because this method runs inside the popup's own weapon_selected signal.
    // The handle is emptied by hand, so popup() reads null at once.
    popup->queue_free();
    starting_weapon_popup_ = {};
    starting_weapon_choices_.clear();
    starting_weapon_tiers_.clear();
    hero_._reset_movement();
    // Comes last, so the tree resumes with the weapon held, the pending flag down and the movement
    // reset.
    pause_tree(false);
}
