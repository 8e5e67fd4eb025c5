#pragma once
// The run HUD on the run scene's `ItemHUD` layer: the hero window over the border tier's HUD picture with its six
// run-item slots, the timer plaque, the run EXP bar, the status chips, the floor wipe button, the MENU button with
// the quest badge, and the off-screen boss markers. Its controls are its own; it reads the run only through `Run`.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/combat/combat_target.h"
#include "Scripts/combat/item_rows.h"
#include "Scripts/run/run_hud_layout.h"
#include "engine/core/variant.h"
#include "engine/scene/object.h"

class FieldBuffs;
class PixelStatusLabel;
struct HeroStatusChip;

namespace engine {
class Button;
class CanvasItem;
class CanvasLayer;
class ColorRect;
class Control;
class Label;
class Node;
class ProgressBar;
class VBoxContainer;
}  // namespace engine

class RunHud {
public:
    static constexpr const char* FLOOR_WIPE_ICON = "Icons/floor wipe.png";
    static constexpr std::array<std::string_view, 3> BOSS_ICONS = {"Icons/UI/boss_indicator_green.png",
                                                                   "Icons/UI/boss_indicator_blue.png",
                                                                   "Icons/UI/boss_indicator_red.png"};
    static constexpr std::array<std::string_view, 3> BOSS_ARROW_COLORS = {"#5fe05f", "#5f8fff", "#ff5f5f"};

    // What the HUD shows of the run, and what its buttons ask of it.
    class Run {
    public:
        struct Hero {
            double health = 0.0;
            double max_health = 0.0;
            double shield = 0.0;
            std::string champion_id;
            int64_t hero_level = 1;
            double damage_bonus = 0.0;
            double defense = 0.0;
            double speed = 1.0;  // the move speed over the base one
            double crit = 0.0;
            double luck = 0.0;
            double cooldown = 0.0;
        };
        struct Stage {
            run_hud::RunKind kind = run_hud::RunKind::Campaign;
            run_hud::StageCount count;
            double time_remaining = 0.0;
        };
        struct RunLevel {
            int64_t experience = 0;
            int64_t needed = 1;
            bool floor_wipe_used = false;
            bool survival = false;
        };
        // A held item's row, tier and level; no row for an empty slot.
        struct Slot {
            std::optional<item_rows::ItemEntry> row;
            int64_t tier = 0;
            int64_t level = 0;
        };

        virtual Hero hud_hero() const = 0;
        virtual Stage hud_stage() const = 0;
        virtual std::vector<HeroStatusChip> hud_statuses() const = 0;
        virtual RunLevel hud_run_level() const = 0;
        // Weapons, armours, trinkets, two slots each.
        virtual std::vector<Slot> hud_slots() = 0;
        virtual const std::vector<EnemyRef>& hud_enemies() const = 0;
        virtual FieldBuffs* hud_field_buffs() const = 0;
        virtual void hud_floor_wipe() = 0;
        virtual void hud_inspect(const item_rows::ItemEntry& item, int64_t tier, int64_t level) = 0;
        virtual void hud_menu() = 0;
        virtual void hud_reset_movement() = 0;

    protected:
        ~Run() = default;
    };

    // `owner` is the hero node: the marker layer goes under it and the HUD layer is its scene's.
    RunHud(engine::CanvasItem& owner, Run& run);
    RunHud(const RunHud&) = delete;
    RunHud& operator=(const RunHud&) = delete;

    // Builds every control once the scene's HUD layer is there; without it the HUD stays empty.
    void _build_run_hud();
    // The hero window, the status chips, the stage text and the clock.
    void _update_status_hud();
    // The run EXP bar and the floor wipe's count.
    void _refresh_run_progress();
    void _refresh_item_hud();
    void _update_quest_badge();
    void _update_boss_markers();

    // The run modal: one at a time, paused, under the tree root. A column under the title, or null while one is
    // open or outside a tree.
    engine::VBoxContainer* _modal_column(std::string_view title);
    void _close_run_modal();
    // At once, for the run's end.
    void _remove_run_modal();
    engine::CanvasLayer* run_modal() const;

    // The controls run loot places and flashes; null before the HUD is built.
    engine::Control* loot_marker() const;
    engine::Control* loot_marker_icon() const;
    engine::ColorRect* damage_flash() const;
    // The item slots' grid and the boss markers by body, for what is shown.
    const engine::Control* item_grid() const;
    const std::map<const engine::Node*, engine::Weak<engine::Control>>& boss_markers() const { return _boss_markers; }

private:
    void _build_timer_plaque();
    void _build_hero_window();
    void _build_run_controls();
    void _add_menu_escape_button();
    void _build_marker_layer();
    void _update_hero_window();
    void _update_permanent_hero_exp_bar();
    void _update_status_row();
    void _add_item_hud_icon(const Run::Slot& slot);
    static void _fit_overlay_text(engine::Label& label, const std::string& text, int largest_size);
    static std::unique_ptr<engine::Control> _make_status_chip(std::string_view id);
    engine::CanvasLayer* hud_layer() const;

    engine::CanvasItem& owner_;
    Run& run_;

    engine::Weak<engine::ProgressBar> _hero_exp_bar;
    engine::Weak<engine::Label> _hero_exp_label;
    engine::Weak<engine::Control> _status_row;
    std::string _status_row_key;
    engine::Weak<engine::Button> _screen_kill_button;
    engine::Weak<engine::Label> _screen_kill_count;
    engine::Weak<engine::Control> _item_hud_grid;
    engine::Weak<engine::Label> _hero_header_label;
    engine::Weak<engine::Label> _hero_stats_label;
    engine::Weak<engine::Label> _hero_stats_label2;
    engine::Weak<engine::Control> _hp_track;
    engine::Weak<engine::Control> _hp_fill;
    engine::Weak<engine::Control> _hp_shield_fill;
    engine::Weak<engine::Label> _hp_text;
    engine::Weak<engine::Control> _hero_perm_exp_back;
    engine::Weak<engine::Control> _hero_perm_exp_fill;
    engine::Weak<engine::Label> _hero_perm_exp_label;
    engine::Weak<PixelStatusLabel> _timer_label;
    engine::Weak<PixelStatusLabel> _status_label;
    std::string _hero_stats_text;
    engine::Weak<engine::Control> _quest_badge;
    engine::Weak<engine::Control> _exp_marker;
    engine::Weak<engine::Control> _exp_marker_icon;
    engine::Weak<engine::ColorRect> _damage_flash;
    engine::Weak<engine::CanvasLayer> _run_modal;
    engine::Weak<engine::CanvasLayer> _boss_layer;
    std::map<const engine::Node*, engine::Weak<engine::Control>> _boss_markers;
};
