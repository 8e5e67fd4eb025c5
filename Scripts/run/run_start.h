#pragma once
// The start gate of an attempt: the stage's story, then the starting-weapon offer on screen until a pick joins the
// hero's held items.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/signal.h"

class HeroNode;
class StartingWeaponPopup;

namespace engine {
class ConfigFile;
class Rng;
}  // namespace engine

class RunStart {
public:
    explicit RunStart(HeroNode& hero) : hero_(hero) {}
    RunStart(const RunStart&) = delete;
    RunStart& operator=(const RunStart&) = delete;

    // The run loop waits while it is set; a hero standing by keeps it.
    bool _stage_start_pending = true;

    // Null once a weapon is chosen.
    StartingWeaponPopup* popup() const;
    const std::vector<std::string>& choices() const { return starting_weapon_choices_; }

    void _show_stage_story();
    void _show_starting_weapon();
    void _reroll_starting_weapons();
    void _choose_starting_weapon(const std::string& weapon_id);
    static int64_t _starting_weapon_tier(int64_t roll);
    // Draws three ids of the pool; never the previous set again when the pool holds another id.
    static std::vector<std::string> draw_starting_choices(std::vector<std::string> pool,
                                                          const std::vector<std::string>& previous, engine::Rng& rng);

private:
    static constexpr std::array<int64_t, 5> STARTING_TIER_WEIGHTS = {25, 30, 20, 15, 10};

    void pause_tree(bool paused);
    // The weapon offer opens once the story (a journey or the dialogue, over the paused run) has finished.
    void _offer_after(engine::Signal<>& story_finished);
    void _refresh_starting_weapons();
    static std::vector<std::string> _starting_weapon_pool(const engine::ConfigFile& save);
    void apply_starting_pick(const std::string& weapon_id, int64_t tier);

    HeroNode& hero_;
    engine::Weak<StartingWeaponPopup> starting_weapon_popup_;
    std::vector<std::string> starting_weapon_choices_;
    std::map<std::string, int64_t, std::less<>> starting_weapon_tiers_;
};
