// Run-item offers: one roll and one apply step for every run level and the treasure chest, the attempt's one play
// ticket, the treasure popup's three answers, and the loot card of set equipment found on the floor.

#include "Scripts/run/run_chest.h"

#include <algorithm>
#include <cmath>

#include "Scripts/field/level_reward_overlay.h"
#include "Scripts/field/level_up_chest_popup.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/reward_rotation.h"
#include "Scripts/run/node_2d.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/clock.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"

namespace {

// A roll picks one item at random from what the held items still allow and parks it in
// pending_chest_ with its words, icon and tier; _apply_chest alone turns that offer into a held
// item. For a treasure, the ticket is rolled and the tree paused when the popup appears, the item
// is rolled when the chest is opened, a reroll replaces the offer, and dismissal applies it and
// lifts the pause. Each draw comes from the hero's one generator, so adding or reordering draws
// changes the rolls that follow.
constexpr int64_t EMPTY_OFFER_EXP = 3;
constexpr double TICKET_CHANCE_DAY_SECONDS = 86400.0;

int64_t uniform_tier(engine::Rng& rng) { return rng.randi_range(0, 4); }

}  // namespace

// Until a weapon is held only weapons are listed. A held item stays an option up to its top level;
// a new one needs room in its slot and, when the gear pool is not empty, a place in that pool.
std::vector<std::string> RunChest::_chest_options() const {
    const HeldItems& held = hero_._held;
    std::vector<std::string_view> kinds = {"weapon"};
    if (held.count(HeldItems::Slot::Weapon) > 0) {
        kinds.emplace_back("trinket");
        kinds.emplace_back("armor");
    }
    std::vector<std::string> options;
    for (const std::string_view kind : kinds) {
        const HeldItems::Slot slot = HeldItems::slot_named(kind);
        for (const item_rows::ItemEntry& row : run_items::item_table(slot)) {
            const std::string id(row.id);
            if (held.has(slot, id)) {
                if (held.level(slot, id) >= run_items::MAX_ITEM_LEVEL) continue;
            } else if (held.count(slot) >= run_items::MAX_ITEMS_PER_SLOT ||
                       (!hero_._gear_pool.empty() && !hero_._gear_pool.has(id))) {
                continue;
            }
            options.push_back(std::string(kind) + ":" + id);
        }
    }
    return options;
}

// Changes only the pending offer and the last loot, so it can be repeated before _apply_chest
// without giving anything out.
void RunChest::_roll_chest(std::string_view exclude, bool map_chest) {
    engine::Rng& rng = hero_._rng;
    std::vector<std::string> options = _chest_options();
    // A sole option is kept even when excluded: a reroll then offers the same item again, not the
    // empty offer.
    if (!exclude.empty() && options.size() > 1) std::erase(options, std::string(exclude));
    if (options.empty()) {
        pending_chest_.reset();
        // The 3 is written out here while _apply_chest pays EMPTY_OFFER_EXP, so the two must
        // change together.
        last_loot_ = "+3\nRun experience";
        last_loot_icon_ = RunLevels::EXP_ICON;
        last_loot_tier_ = 0;
        return;
    }
    const std::string option =
        options[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(options.size()) - 1))];
    const size_t colon = option.find(':');
    const std::string kind = option.substr(0, colon);
    const std::string key = option.substr(colon + 1);
    const HeldItems::Slot slot = HeldItems::slot_named(kind);
    // The key comes from this slot's own item table, so the lookup is dereferenced without a test.
    const item_rows::ItemEntry& row = *run_items::find_item(slot, key);
    const double luck = hero_.stats()._trinket_sum("luck");

    const bool held = hero_._held.has(slot, key);
    int64_t tier = 0;
    int64_t level = 1;
    if (!held) {
        tier = uniform_tier(rng);
        // Luck is the chance of a second draw of which the better counts; with it, tier 4 goes
        // from 1 in 5 to 1 - (4/5)^2, or 36%.
        if (rng.randf() < luck) tier = std::max(tier, uniform_tier(rng));
    } else {
        tier = hero_._held.tier(slot, key);
        // A held item gains a tier with a chance of 5% plus a tenth of luck: luck 0.5 gives 10%.
        if (tier < 4 && rng.randf() < 0.05 + 0.1 * luck) ++tier;
        level = hero_._held.level(slot, key) + 1;
    }
    // A map chest overrides the tier found above but keeps the level: tier 3 in 80% of rolls, else
    // 4, and never below what the held item already has.
    if (map_chest) {
        const int64_t chest_tier = rng.randf() < 0.8 ? 3 : 4;
        tier = held ? std::max(chest_tier, hero_._held.tier(slot, key)) : chest_tier;
    }
    tier = std::clamp<int64_t>(tier, 0, 4);

    const std::string tier_name(run_items::TIER_NAMES[static_cast<size_t>(tier)]);
    const std::string name(row.name);
    const std::string description(row.desc);
    if (level == 1) {
        last_loot_ = tier_name + " " + name + "\n" + description;
    } else {
        last_loot_ = tier_name + " " + name + ": level " + std::to_string(level) + "\n" + description;
        const std::string upgrade = run_items::_upgrade_text(key, level);
        if (!upgrade.empty()) last_loot_ += "\nUpgrade: " + upgrade;
    }
    pending_chest_ = Offer{option, kind, key, tier, level};
    last_loot_tier_ = tier;
    last_loot_icon_ = row.icon;
}

// The ticket is paid first and apart from the item, so it is not lost when the offer is empty. The
// bonus is cleared once added, so a later call cannot add it twice.
void RunChest::_apply_chest() {
    if (!chest_ticket_bonus_.empty()) {
        hero_.progress().add_rewards(chest_ticket_bonus_);
        chest_ticket_bonus_.clear();
        hero_.progress()._hand_over_combat_rewards("Ticket save failed - retry Menu");
    }
    if (!pending_chest_) {
        hero_.levels()._experience += EMPTY_OFFER_EXP;
        return;
    }
    const Offer& offer = *pending_chest_;
    hero_._held.hold(HeldItems::slot_named(offer.kind), offer.key, offer.level, offer.tier);
    hero_.damage()._forget_weapon_hit_factors();
    if (!run_items::_upgrade_text(offer.key, offer.level).empty()) {
        hero_._spawn_fx("shine", hero_.get_global_position(), engine::Color::hex("#ffd75e"), 110, 1.2, true);
    }
    // `offer` refers into pending_chest_, so the reset has to wait until its last use.
    pending_chest_.reset();
    hero_._refresh_item_hud();
}

// The attempt's ticket counts as dropped once rolled, before it is paid. The day is whole days of
// Unix time: 172800 seconds is day 2.
void RunChest::_roll_stage_ticket() {
    if (hero_._endless || stage_ticket_dropped_) {
        chest_ticket_bonus_.clear();
        return;
    }
    const auto day = static_cast<int64_t>(std::floor(engine::unix_time() / TICKET_CHANCE_DAY_SECONDS));
    chest_ticket_bonus_ = reward_rotation::chest(day, hero_._rng.randf());
    if (!chest_ticket_bonus_.empty()) stage_ticket_dropped_ = true;
}

void RunChest::_show_level_up_chest() {
    hero_._reset_movement();
    _roll_stage_ticket();
    engine::SceneTree* tree = hero_.get_tree();
    if (tree == nullptr) return;
    auto made = std::make_unique<LevelUpChestPopup>();
    made->chest_opened.connect(&hero_, [this] { _on_level_up_chest_opened(); });
    made->dismissed.connect(&hero_, [this] { _on_level_up_chest_dismissed(); });
    made->reroll_requested.connect(&hero_, [this] { _on_chest_reroll(); });
    // The popup hangs under the root, not the run scene, so whoever ends the run must remove it
    // too, as RunEnd does.
    LevelUpChestPopup* popup = tree->get_root()->add_child(std::move(made));
    popup->set_headline("Treasure found");
    _level_up_popup = engine::Weak<LevelUpChestPopup>(popup);
    tree->set_paused(true);
    drumroll_player_ = engine::Weak<engine::AudioStreamPlayer>(hero_._play_sfx("drumroll", -12.0));
}

void RunChest::_on_level_up_chest_opened() {
    if (engine::AudioStreamPlayer* drumroll = drumroll_player_.get()) {
        drumroll->stop();
        drumroll->queue_free();
    }
    drumroll_player_ = {};
    hero_._play_sfx("reveal", -12.0);
    _roll_chest({}, true);
    if (LevelUpChestPopup* popup = _level_up_popup.get()) {
        popup->show_reward(last_loot_, engine::ResourceCache::load<engine::Texture>(last_loot_icon_),
                           engine::Color::hex(run_items::TIER_COLORS[static_cast<size_t>(last_loot_tier_)]),
                           meta_progress::get_rolls(), last_loot_tier_, pending_chest_ && !hero_._endless);
    }
}

void RunChest::_on_chest_reroll() {
    LevelUpChestPopup* popup = _level_up_popup.get();
    if (popup == nullptr) return;
    // A copy, because the roll replaces the offer it is read from. If no roll can be spent, the
    // same reward is shown again.
    const std::string previous = pending_chest_ ? pending_chest_->option : "";
    if (meta_progress::use_roll()) _roll_chest(previous, true);
    popup->show_reward(last_loot_, engine::ResourceCache::load<engine::Texture>(last_loot_icon_),
                       engine::Color::hex(run_items::TIER_COLORS[static_cast<size_t>(last_loot_tier_)]),
                       meta_progress::get_rolls(), last_loot_tier_, pending_chest_ && !hero_._endless);
}

void RunChest::_on_level_up_chest_dismissed() {
    hero_._reset_movement();
    _apply_chest();
    if (LevelUpChestPopup* popup = _level_up_popup.get()) {
        popup->queue_free();
    }
    _level_up_popup = {};
    if (engine::SceneTree* tree = hero_.get_tree()) tree->set_paused(false);
    // An empty offer adds its experience straight to the total, so a gain of zero follows through
    // the usual call.
    hero_._gain_experience(0);
    hero_.input()._resume_drag_after_chest = true;
}

void RunChest::_show_loot_notice(const std::string& words, const std::string& icon, engine::Color colour) {
    hero_.levels().level_reward_overlay().show_loot(words, engine::ResourceCache::load<engine::Texture>(icon), colour);
}
