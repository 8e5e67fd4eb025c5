#pragma once
// "PICK A WEAPON": three weapon offers with their rolled tiers, the reroll, a retry for when no offer can be made,
// and the way back to the menu. It only shows and reports taps; the run controller draws the offers, spends cubes
// and applies the pick.

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/combat/item_rows.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/core/variant.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {
class Button;
class Label;
class PanelContainer;
class VBoxContainer;
}  // namespace engine

class StartingWeaponPopup : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 26;
    static constexpr engine::Color GOLD = engine::Color::from_rgba8(0xe6, 0xca, 0x82);
    static constexpr const char* DIE_ICON = "Icons/UI/die.png";

    StartingWeaponPopup();

    engine::Signal<std::string> weapon_selected;
    engine::Signal<> reroll_requested;
    engine::Signal<> retry_requested;
    engine::Signal<> menu_requested;

    void show_choices(const std::vector<std::string>& ids, std::span<const item_rows::WeaponRow> weapons,
                      const std::map<std::string, int64_t, std::less<>>& tiers,
                      const std::array<std::string_view, 5>& tier_names,
                      const std::array<std::string_view, 5>& tier_colors, int64_t rolls);
    void show_error(const std::string& message, bool retry = false);

    // What the popup shows, for tests and the scripted runs.
    std::vector<std::string> card_ids() const;
    std::string notice_text() const;
    bool notice_visible() const;
    bool retry_visible() const;
    bool reroll_visible() const;
    bool reroll_disabled() const;
    std::string reroll_caption() const;

protected:
    void _ready() override;

private:
    void build();
    void clear_cards();

    engine::Weak<engine::VBoxContainer> _choices;
    engine::Weak<engine::PanelContainer> _notice_panel;
    engine::Weak<engine::Label> _notice;
    engine::Weak<engine::Button> _reroll;
    engine::Weak<engine::Button> _retry;
    std::vector<std::string> card_ids_;
};
