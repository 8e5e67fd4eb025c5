#pragma once
// The run-item offer of every run level and of the treasure chest, its apply step, the attempt's one play ticket
// and the treasure popup's answers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/variant.h"
#include "engine/scene/object.h"

class HeroNode;
class LevelUpChestPopup;

namespace engine {
class AudioStreamPlayer;
}  // namespace engine

class RunChest {
public:
    // One run item at its tier and level; `option` is "kind:key".
    struct Offer {
        std::string option;
        std::string kind;
        std::string key;
        int64_t tier = 0;
        int64_t level = 1;
    };

    explicit RunChest(HeroNode& hero) : hero_(hero) {}
    RunChest(const RunChest&) = delete;
    RunChest& operator=(const RunChest&) = delete;

    engine::Weak<LevelUpChestPopup> _level_up_popup;

    // None when nothing can be offered.
    const std::optional<Offer>& pending_chest() const { return pending_chest_; }
    // The words, icon and tier of the last roll.
    const std::string& last_loot() const { return last_loot_; }
    const std::string& last_loot_icon() const { return last_loot_icon_; }
    int64_t last_loot_tier() const { return last_loot_tier_; }
    const engine::Dictionary& chest_ticket_bonus() const { return chest_ticket_bonus_; }
    bool stage_ticket_dropped() const { return stage_ticket_dropped_; }

    std::vector<std::string> _chest_options() const;
    void _roll_chest(std::string_view exclude = {}, bool map_chest = true);
    void _apply_chest();
    void _roll_stage_ticket();
    void _show_level_up_chest();
    void _on_chest_reroll();
    void _show_loot_notice(const std::string& words, const std::string& icon, engine::Color colour);

private:
    void _on_level_up_chest_opened();
    void _on_level_up_chest_dismissed();

    HeroNode& hero_;
    std::optional<Offer> pending_chest_;
    std::string last_loot_;
    std::string last_loot_icon_;
    int64_t last_loot_tier_ = 0;
    engine::Dictionary chest_ticket_bonus_;
    bool stage_ticket_dropped_ = false;
    engine::Weak<engine::AudioStreamPlayer> drumroll_player_;
};
