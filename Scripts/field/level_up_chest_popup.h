#pragma once
// The treasure chest popup: a closed chest to tap, the reveal of the run item the run controller rolled (with an
// effect that grows with its tier), the die that asks for a reroll, and Continue. It only shows and reports taps;
// the run controller rolls, spends cubes, applies the item and frees the popup.

#include <memory>
#include <string>

#include "engine/canvas/canvas_layer.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {
class Button;
class ColorRect;
class Control;
class CPUParticles2D;
class Label;
class PanelContainer;
class TextureButton;
class TextureRect;
class Tween;
}  // namespace engine

class LevelUpChestPopup : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 20;
    static constexpr const char* CLOSED_CHEST_TEXTURE = "Icons/UI/chest_closed.png";
    static constexpr const char* OPEN_CHEST_TEXTURE = "Icons/UI/chest_open.png";
    static constexpr const char* DIE_TEXTURE = "Icons/UI/die.png";
    static constexpr float NAME_ICON_GAP = 64.0F;
    static constexpr float COMPACT_HEIGHT = 740.0F;

    LevelUpChestPopup();

    engine::Signal<> chest_opened;
    engine::Signal<> dismissed;
    engine::Signal<> reroll_requested;

    void set_headline(const std::string& text);
    void show_reward(const std::string& item_text, std::shared_ptr<engine::Texture> item_texture,
                     engine::Color rarity_color, int64_t rolls_left = 0, int64_t tier = 0, bool can_reroll = true);

    // The player's taps, as the popup's own controls deliver them.
    void tap_chest();
    void tap_die();
    void request_continue();

    // The effect strengths of a tier: glow opacity, sparks at a time, flash opacity.
    static double glow_strength(int64_t tier) { return 0.3 + 0.15 * static_cast<double>(tier); }
    static int spark_count(int64_t tier) { return 8 + 10 * static_cast<int>(tier); }
    static double flash_strength(int64_t tier) { return 0.25 + 0.1 * static_cast<double>(tier); }

    // What the popup shows, for tests and the scripted runs.
    bool is_open() const { return _is_open; }
    bool spinning() const { return _spinning; }
    std::string headline_text() const;
    std::string reward_text() const;
    std::string description_text() const;
    bool die_visible() const;
    bool die_disabled() const;
    std::string rolls_text() const;
    bool run_loot_visible() const;
    bool panel_visible() const;
    bool continue_visible() const;
    bool continue_disabled() const;
    engine::Vector2 chest_size() const;
    engine::Vector2 die_size() const;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void build();
    void layout();
    float screen_height() const;
    void start_effects(int64_t tier, engine::Color color);

    bool _is_open = false;
    bool _spinning = false;
    bool _dismiss_requested = false;
    bool _has_item = false;
    bool _die_shown = false;
    engine::Vector2 laid_out_for_;

    engine::Weak<engine::Control> _root;
    engine::Weak<engine::Label> _headline;
    engine::Weak<engine::Label> _reward;
    engine::Weak<engine::Label> _desc;
    engine::Weak<engine::Label> _instruction;
    engine::Weak<engine::Label> _run_loot;
    engine::Weak<engine::TextureButton> _chest_button;
    engine::Weak<engine::PanelContainer> _reward_panel;
    engine::Weak<engine::TextureRect> _reward_icon;
    engine::Weak<engine::TextureRect> _glow;
    engine::Weak<engine::CPUParticles2D> _sparks;
    engine::Weak<engine::ColorRect> _flash;
    engine::Weak<engine::Button> _die_button;
    engine::Weak<engine::TextureRect> _die_icon;
    engine::Weak<engine::Label> _rolls_label;
    engine::Weak<engine::Button> _continue_button;
    std::shared_ptr<engine::Tween> chest_tween_;
    std::shared_ptr<engine::Tween> glow_tween_;
    std::shared_ptr<engine::Tween> name_pulse_;
};
