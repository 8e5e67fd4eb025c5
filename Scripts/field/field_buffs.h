#pragma once
// The field buffs of a regular campaign stage: Ration, Frost, Ward and Haste pickups placed one at a time in a
// fixed rotation (at most four lying out), a 15-second buff for each one collected, and what the running buffs do
// to the hero and the enemies near it. A child of the hero; the run loop drives it.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Scripts/combat/buff_effects.h"
#include "Scripts/combat/combat_target.h"
#include "engine/canvas/node_2d.h"
#include "engine/core/geometry.h"
#include "engine/render/texture.h"

class CombatHero;

// The run HUD's row of buff timers; the HUD implements it.
class FieldBuffTimers {
public:
    // One call per kind in KINDS order: whether its box shows and the label ("%ds").
    virtual void show_timer(std::string_view kind, bool visible, const std::string& label) = 0;

protected:
    ~FieldBuffTimers() = default;
};

struct FieldBuffEntry {
    double left = 0.0;
    double budget = 0.0;  // the Ration's healing pool and the Ward's shield
};

class FieldBuffs : public engine::Node2D, public BuffEffects {
public:
    static constexpr double DURATION = 15.0;
    static constexpr double RADIUS = 120.0;
    static constexpr std::array<std::string_view, 4> KINDS = {"ration", "frost", "ward", "haste"};
    static constexpr std::array<std::string_view, 4> NAMES = {"Ration", "Frost", "Ward", "Haste"};
    static constexpr std::array<std::string_view, 4> LINES = {"Gradual healing; no stacking",
                                                              "Nearby regular enemies move 25% slower",
                                                              "Temporary shield; no stacking", "+20% movement speed"};
    static const std::array<engine::Color, 4> INK;

    explicit FieldBuffs(CombatHero& player);

    bool enabled() const;
    void collect(std::string_view kind);
    void update(double delta);
    void clear();
    double speed_bonus() const override;
    double shield_amount() const;
    double absorb(double amount) override;
    double enemy_speed_scale(const EnemyRef& enemy) const override;
    // "Icons/FieldPickups/%s_%d.png" with the kind and (index mod 2) + 1, loaded once per path.
    static std::shared_ptr<engine::Texture> frame(std::string_view kind, int index);
    static std::string frame_path(std::string_view kind, int index);

    void set_timers(FieldBuffTimers* timers);

    std::map<std::string, FieldBuffEntry, std::less<>> active;
    CombatHero& player;

protected:
    void _enter_tree() override;
    void _draw() override;

private:
    void refresh_row();
    int uncollected_buff_pickups() const;
    void remove_buff_pickups();

    FieldBuffTimers* _timers = nullptr;
    double _spawn_timer = 6.0;
    size_t _next_kind = 0;
};
