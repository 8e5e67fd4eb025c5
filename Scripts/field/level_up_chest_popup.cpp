/*
 * Runs a full-screen chest that the player taps open, with an optional reroll and a way to
 * continue. The constructor builds the controls, and layout places them from the screen size and
 * the current state. The popup does not pick the reward: a tap emits chest_opened, and the answer
 * arrives through show_reward. A die tap spins the die and emits reroll_requested, and the next
 * show_reward call ends the spin. _is_open, _spinning and _dismiss_requested decide which taps
 * count. Controls are held by weak references, so each use checks that the control still exists.
 */
#include "Scripts/field/level_up_chest_popup.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/canvas/cpu_particles_2d.h"
#include "engine/canvas/viewport.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/input/input_events.h"
#include "engine/render/gradient.h"
#include "engine/render/image.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

namespace {

using engine::Color;
using engine::Control;
using engine::Vector2;

constexpr float SIDE_INSET = 24.0F;
constexpr float GLOW_SIDE = 620.0F;
constexpr float CLOSED_SIDE = 300.0F;
constexpr float OPEN_SIDE = 210.0F;
// Used on screens lower than COMPACT_HEIGHT, where layout also centres the open chest on the
// reward panel instead of on the screen.
constexpr float COMPACT_OPEN_SIDE = 140.0F;
constexpr float PANEL_SIDE = 92.0F;

std::shared_ptr<engine::Texture> texture(const char* path) { return engine::ResourceCache::load<engine::Texture>(path); }

// White at the centre fading to clear at the rim; made once.
std::shared_ptr<engine::Texture> glow_texture() {
    // The lambda runs on the first call only; later calls share the same texture. It is white so
    // that start_effects can tint it with the rarity colour.
    static const std::shared_ptr<engine::Texture> made = [] {
        constexpr int side = 128;
        const std::shared_ptr<engine::Image> image = engine::Image::create(side, side, engine::Image::Format::RGBA8);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Maps pixel centres to the range -1 to 1, so the glow is symmetric: x = 0 gives
                // about -0.992 and x = 127 about 0.992.
                const double dx = (x + 0.5) / side * 2.0 - 1.0;
                const double dy = (y + 0.5) / side * 2.0 - 1.0;
                // The clamp makes the corners clear, as their distance of about 1.4 would give a
                // negative value. Squaring softens the edge: halfway out, 0.5 becomes an opacity
                // of 0.25.
                const double fall = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
                image->set_pixel(x, y, Color(1, 1, 1, static_cast<float>(fall * fall)));
            }
        }
        return std::static_pointer_cast<engine::Texture>(engine::ImageTexture::create_from_image(*image));
    }();
    return made;
}

// Labels ignore the pointer, so a tap on a text reaches the backdrop behind it. The font is chosen
// once from the first size, up to 20 the reading font; the later size changes in show_reward keep
// that font.
engine::Label* text(Control& parent, std::string_view value, int size, Color colour, std::string name) {
    auto label = std::make_unique<engine::Label>(std::move(name));
    label->set_text(std::string(value));
    label->set_autowrap_mode(engine::WrapMode::Word);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_mouse_filter(Control::MouseFilter::Ignore);
    label->set_texture_filter(engine::TextureFilter::Nearest);
    if (auto font = size <= 20 ? inventory_pixel_font::get_reading_font() : inventory_pixel_font::get_clear_font()) {
        label->add_theme_font_override("font", font);
    }
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_color_override("font_color", colour);
    return parent.add_child(std::move(label));
}

// Takes the full screen width and insets both sides: 400 gives x = 24 and a width of 352. A bottom
// above the top gives height 0 instead of a negative size.
void span(Control& control, float width, float top, float bottom) {
    control.set_position({SIDE_INSET, top});
    control.set_size({width - 2 * SIDE_INSET, std::max(0.0F, bottom - top)});
}

void centre_square(Control& control, Vector2 centre, float side) {
    control.set_size({side, side});
    control.set_position(centre - Vector2(side, side) * 0.5F);
    // The pivot in the middle makes the scale tweens grow the control from its centre, not from
    // its top left corner. It depends on the side, so it is set again with each new size.
    control.set_pivot_offset({side * 0.5F, side * 0.5F});
}

std::shared_ptr<engine::StyleBoxFlat> tinted(Color colour, int corner, float margin) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(colour);
    box->set_corner_radius_all(corner);
    box->set_content_margin_all(margin);
    return box;
}

// Animates modulate between shades of clear white, so it changes opacity only. Tints such as the
// glow's colour and the name's pulse are kept in self_modulate, where a fade does not overwrite
// them.
void fade(engine::Tween& tween, Control* control, float to, double seconds) {
    tween.tween_property(control, &Control::set_modulate, &Control::get_modulate, Color(1, 1, 1, to), seconds);
}

}  // namespace

// The controls are made here and not in _ready, so set_headline already has a label to write to
// before the popup enters the tree.
LevelUpChestPopup::LevelUpChestPopup() {
    set_name("LevelUpChestPopup");
    set_layer(LAYER);
    set_process_mode(engine::ProcessMode::Always);
    build();
}

// The order of the children is their drawing order: glow and sparks lie behind the texts and the
// chest, and the flash covers these but not the die or the Continue button, which come after it.
// show_reward also counts on this order when it inserts a label at index 4.
void LevelUpChestPopup::build() {
    auto backdrop = std::make_unique<engine::ColorRect>("ChestBackdrop", Color(0.02F, 0.03F, 0.07F, 0.9F));
    backdrop->set_anchors_preset(Control::LayoutPreset::FullRect);
    backdrop->set_theme(menu_page_ui::inventory_theme());
    backdrop->gui_input.connect(this, [this](engine::InputEvent& event) {
        const auto* mouse = dynamic_cast<const engine::InputEventMouseButton*>(&event);
        const auto* touch = dynamic_cast<const engine::InputEventScreenTouch*>(&event);
        // Only the press counts, not the release, so one click asks once. Before the chest is open
        // the tap is still accepted here, but request_continue ignores it.
        if ((mouse != nullptr && mouse->pressed && mouse->button == engine::MouseButton::Left) ||
            (touch != nullptr && touch->pressed)) {
            if (Control* root = _root.get()) root->accept_event();
            request_continue();
        }
    });
    Control& root = *add_child(std::move(backdrop));
    _root = engine::Weak<Control>(&root);

    auto glow = std::make_unique<engine::TextureRect>("ChestGlow");
    glow->set_texture(glow_texture());
    glow->set_ignore_texture_size(true);
    glow->set_stretch_mode(engine::StretchMode::Scale);
    glow->set_mouse_filter(Control::MouseFilter::Ignore);
    // Clear until start_effects fades it in for a reward with an item.
    glow->set_modulate(Color(1, 1, 1, 0));
    _glow = engine::Weak<engine::TextureRect>(root.add_child(std::move(glow)));

    auto sparks = std::make_unique<engine::CPUParticles2D>("ChestSparks");
    sparks->set_emitting(false);
    sparks->set_lifetime(1.8);
    sparks->set_emission_shape(engine::CPUParticles2D::EmissionShape::Sphere);
    sparks->set_emission_sphere_radius(90.0F);
    sparks->set_direction({0, -1});
    sparks->set_spread(35.0F);
    sparks->set_initial_velocity_min(40.0F);
    sparks->set_initial_velocity_max(110.0F);
    sparks->set_gravity({0, -30});
    sparks->set_scale_amount_min(3.0F);
    sparks->set_scale_amount_max(7.0F);
    _sparks = engine::Weak<engine::CPUParticles2D>(root.add_child(std::move(sparks)));

    _headline = engine::Weak<engine::Label>(text(root, "Level up", 28, Color(1, 1, 1), "ChestHeadline"));
    _reward = engine::Weak<engine::Label>(
        text(root, "Tap the chest to open your reward", 18, Color(1, 1, 1), "ChestReward"));
    _desc = engine::Weak<engine::Label>(text(root, "", 16, Color(1, 1, 1), "ChestDescription"));

    auto chest = std::make_unique<engine::TextureButton>("ChestButton");
    chest->set_texture_normal(texture(CLOSED_CHEST_TEXTURE));
    chest->set_ignore_texture_size(true);
    chest->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    chest->set_meta("press_feedback", false);
    // The chest stays a button after it has opened; tap_chest then treats a tap as a wish to
    // continue.
    chest->pressed.connect(this, [this] { tap_chest(); });
    _chest_button = engine::Weak<engine::TextureButton>(root.add_child(std::move(chest)));

    auto panel = std::make_unique<engine::PanelContainer>("ChestRewardPanel");
    panel->set_mouse_filter(Control::MouseFilter::Ignore);
    panel->set_visible(false);
    engine::PanelContainer& reward_panel = *root.add_child(std::move(panel));
    _reward_panel = engine::Weak<engine::PanelContainer>(&reward_panel);
    auto icon = std::make_unique<engine::TextureRect>("ChestRewardIcon");
    icon->set_ignore_texture_size(true);
    icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    icon->set_custom_minimum_size({82, 82});
    icon->set_texture_filter(engine::TextureFilter::Nearest);
    icon->set_mouse_filter(Control::MouseFilter::Ignore);
    _reward_icon = engine::Weak<engine::TextureRect>(reward_panel.add_child(std::move(icon)));

    _instruction = engine::Weak<engine::Label>(text(root, "Tap chest to open", 17, Color::hex("#d8e4ef"), "ChestHint"));

    auto flash = std::make_unique<engine::ColorRect>("ChestFlash", Color(1, 1, 1, 0));
    flash->set_anchors_preset(Control::LayoutPreset::FullRect);
    // The flash covers the whole screen and stays there when clear, so without this it would take
    // the taps meant for the chest and the backdrop.
    flash->set_mouse_filter(Control::MouseFilter::Ignore);
    _flash = engine::Weak<engine::ColorRect>(root.add_child(std::move(flash)));

    auto die = std::make_unique<engine::Button>("ChestReroll", "");
    die->set_visible(false);
    die->pressed.connect(this, [this] { tap_die(); });
    engine::Button& die_button = *root.add_child(std::move(die));
    _die_button = engine::Weak<engine::Button>(&die_button);
    auto die_icon = std::make_unique<engine::TextureRect>("ChestDie");
    die_icon->set_texture(texture(DIE_TEXTURE));
    die_icon->set_ignore_texture_size(true);
    die_icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    die_icon->set_mouse_filter(Control::MouseFilter::Ignore);
    _die_icon = engine::Weak<engine::TextureRect>(die_button.add_child(std::move(die_icon)));
    engine::Label* rolls = text(root, "", 15, Color::hex("#fff1c6"), "ChestRolls");
    rolls->set_visible(false);
    _rolls_label = engine::Weak<engine::Label>(rolls);

    auto proceed = std::make_unique<engine::Button>("ChestContinue", "Continue");
    proceed->set_tooltip_text("Tap anywhere outside the reroll button to continue");
    proceed->add_theme_font_size_override("font_size", 16);
    if (auto font = inventory_pixel_font::get_reading_font()) proceed->add_theme_font_override("font", font);
    proceed->set_visible(false);
    proceed->pressed.connect(this, [this] { request_continue(); });
    _continue_button = engine::Weak<engine::Button>(root.add_child(std::move(proceed)));
}

// layout must run first, since it sets the chest's pivot for the scaling below. The chest's tween
// is stored because an early tap has to stop it.
void LevelUpChestPopup::_ready() {
    layout();
    if (Control* root = _root.get()) {
        root->set_modulate(Color(1, 1, 1, 0));
        const std::shared_ptr<engine::Tween> tween = root->create_tween();
        fade(*tween, root, 1.0F, 0.22);
    }
    if (engine::TextureButton* chest = _chest_button.get()) {
        chest->set_scale({0.72F, 0.72F});
        chest_tween_ = chest->create_tween();
        chest_tween_->tween_property(chest, &Control::set_scale, &Control::get_scale, Vector2(1, 1), 0.38)
            .set_trans(engine::Trans::Back)
            .set_ease(engine::Ease::Out);
    }
}

void LevelUpChestPopup::_process(double /*delta*/) {
    const Control* root = _root.get();
    // layout records the size it worked with, so this costs one comparison per frame and places
    // the controls again only when the screen size has changed.
    if (root != nullptr && root->get_size() != laid_out_for_) layout();
}

float LevelUpChestPopup::screen_height() const {
    const Control* root = _root.get();
    return root != nullptr ? root->get_size().y : 0.0F;
}

// Places the controls from the size of the backdrop. It reads _is_open for the chest and
// _die_shown for the description, so callers set these flags before they call it. Sizes and pivots
// are set here too, and an animation that starts from them must begin after this call.
void LevelUpChestPopup::layout() {
    Control* root = _root.get();
    if (root == nullptr) return;
    const Vector2 screen = root->get_size();
    laid_out_for_ = screen;
    const float h = screen.y;
    const bool compact = h < COMPACT_HEIGHT;
    const Vector2 centre = screen * 0.5F;

    if (engine::Label* headline = _headline.get()) span(*headline, screen.x, 46, 86);
    if (engine::Label* loot = _run_loot.get()) span(*loot, screen.x, 88, 104);
    if (engine::Label* reward = _reward.get()) span(*reward, screen.x, 110, 190);
    const float name_bottom = 190.0F;
    // Keeps the panel at least NAME_ICON_GAP below the name. At a height of 800 the first term is
    // 260; at 500 it is only 110, inside the name's area, so the second one decides.
    const float panel_top = std::max(h * 0.5F - 140.0F, name_bottom + NAME_ICON_GAP);
    const Vector2 panel_centre(centre.x, panel_top + PANEL_SIDE * 0.5F);
    if (engine::PanelContainer* panel = _reward_panel.get()) {
        panel->set_size({PANEL_SIDE, PANEL_SIDE});
        panel->set_position({centre.x - PANEL_SIDE * 0.5F, panel_top});
        panel->set_pivot_offset({PANEL_SIDE * 0.5F, PANEL_SIDE * 0.5F});
    }
    if (engine::TextureButton* chest = _chest_button.get()) {
        if (_is_open && compact) {
            centre_square(*chest, panel_centre, COMPACT_OPEN_SIDE);
        } else {
            centre_square(*chest, centre, _is_open ? OPEN_SIDE : CLOSED_SIDE);
        }
    }
    if (engine::TextureRect* glow = _glow.get()) centre_square(*glow, centre, GLOW_SIDE);
    if (engine::CPUParticles2D* sparks = _sparks.get()) sparks->set_position(centre);

    // The bottom controls are stacked upwards from the screen's edge. On a tall screen the die
    // ends at h - 129, the rolls text spans h - 126 to h - 100 and the Continue button starts at h
    // - 78. In the compact case the die ends at h - 110 and the text spans h - 104 to h - 82.
    const float die_side = compact ? 52.0F : 76.0F;
    const float die_top = h - (compact ? 162.0F : 205.0F);
    if (engine::Button* die = _die_button.get()) {
        die->set_size({die_side, die_side});
        die->set_position({centre.x - die_side * 0.5F, die_top});
        die->set_pivot_offset({die_side * 0.5F, die_side * 0.5F});
        if (engine::TextureRect* icon = _die_icon.get()) {
            const float side = die_side * 0.66F;
            icon->set_size({side, side});
            icon->set_position({(die_side - side) * 0.5F, (die_side - side) * 0.5F});
            icon->set_pivot_offset({side * 0.5F, side * 0.5F});
        }
    }
    if (engine::Label* rolls = _rolls_label.get()) {
        span(*rolls, screen.x, h - (compact ? 104.0F : 126.0F), h - (compact ? 82.0F : 100.0F));
    }
    if (engine::Button* proceed = _continue_button.get()) {
        proceed->set_size({260, 52});
        proceed->set_position({centre.x - 130.0F, h - 78.0F});
    }
    // Shares its strip with the rolls text. The two do not show together, because show_reward
    // hides the hint before it shows the rolls.
    if (engine::Label* hint = _instruction.get()) span(*hint, screen.x, h - 120.0F, h - 90.0F);
    if (engine::Label* desc = _desc.get()) {
        // The description ends 12 above the die, or above the Continue button when no die shows.
        const float bottom = (_die_shown ? die_top : h - 78.0F) - 12.0F;
        // Starts 112 below the middle, or higher if that leaves less than 88 of height, but never
        // closer than 12 to the panel. On a tall screen of 800 with the die, the bottom is 583 and
        // the top min(512, 495) = 495; without the die the bottom is 710 and the top 512.
        const float top = std::max(panel_top + PANEL_SIDE + 12.0F, std::min(h * 0.5F + 112.0F, bottom - 88.0F));
        span(*desc, screen.x, top, bottom);
    }
}

// The text lasts until show_reward, which writes a headline of its own.
void LevelUpChestPopup::set_headline(const std::string& value) {
    if (engine::Label* headline = _headline.get()) headline->set_text(value);
}

// The first tap opens the chest, a later one acts like the Continue button, and taps during a
// reroll do nothing.
void LevelUpChestPopup::tap_chest() {
    if (_spinning) return;
    if (_is_open) {
        request_continue();
        return;
    }
    // Set before layout, which picks the smaller chest from it, and before the signal, whose
    // listener may answer at once.
    _is_open = true;
    // The entry animation may still be running and would keep writing the same scale as the tween
    // below.
    if (chest_tween_) chest_tween_->kill();
    engine::TextureButton* chest = _chest_button.get();
    if (chest != nullptr) {
        chest->set_texture_normal(texture(OPEN_CHEST_TEXTURE));
        layout();
        chest->set_scale({0.7F, 0.7F});
        chest_tween_ = chest->create_tween();
        chest_tween_->tween_property(chest, &Control::set_scale, &Control::get_scale, Vector2(1, 1), 0.24)
            .set_trans(engine::Trans::Back)
            .set_ease(engine::Ease::Out);
    }
    // Emitted last, so that a listener calling show_reward straight away finds the chest open and
    // can stop the tween just made. Emitted earlier, the opening tween would start after the
    // reward was already laid out.
    chest_opened.emit();
}

// Expects a tier already limited to 0 to 4, as show_reward passes it. The tier sets the strength
// of glow and flash and the number of sparks, the colour tints all three.
void LevelUpChestPopup::start_effects(int64_t tier, Color color) {
    const double strength = glow_strength(tier);
    if (engine::TextureRect* glow = _glow.get()) {
        // After a quick reroll the previous tween could still be writing the glow's scale and
        // opacity.
        if (glow_tween_) glow_tween_->kill();
        // The colour goes into self_modulate and the opacity into modulate, so the fades need not
        // know the tint.
        glow->set_self_modulate(Color(color.r, color.g, color.b, 1));
        glow->set_modulate(Color(1, 1, 1, 0));
        glow->set_scale({0.55F, 0.55F});
        glow_tween_ = glow->create_tween();
        glow_tween_->set_parallel(true);
        glow_tween_->tween_property(glow, &Control::set_scale, &Control::get_scale, Vector2(1, 1), 0.5)
            .set_trans(engine::Trans::Back)
            .set_ease(engine::Ease::Out);
        fade(*glow_tween_, glow, static_cast<float>(strength), 0.4);
        const std::shared_ptr<engine::Tween> pulse = glow->create_tween();
        pulse->set_loops();
        pulse->tween_interval(0.9);
        pulse->tween_interval(0.4);
        fade(*pulse, glow, static_cast<float>(strength * 0.65), 0.9);
        fade(*pulse, glow, static_cast<float>(strength), 0.9);
    }
    if (engine::CPUParticles2D* sparks = _sparks.get()) {
        sparks->set_amount(spark_count(tier));
        // Ends in the same colour at zero opacity, so the sparks fade out without turning darker.
        sparks->set_color_ramp(engine::Gradient({{0.0F, color}, {1.0F, Color(color.r, color.g, color.b, 0)}}));
        sparks->set_emitting(true);
    }
    if (engine::ColorRect* flash = _flash.get()) {
        // Jumps to full strength and fades through the rectangle's own colour within 0.7 seconds.
        flash->set_color(Color(color.r, color.g, color.b, static_cast<float>(flash_strength(tier))));
        const std::shared_ptr<engine::Tween> tween = flash->create_tween();
        tween->tween_property(flash, &engine::ColorRect::set_color, &engine::ColorRect::get_color,
                              Color(color.r, color.g, color.b, 0), 0.7);
    }
}

// Shows the first reward and each reroll result alike, so it also undoes what the last one left
// behind. The first line of item_text is the name, the rest the description, and a null
// item_texture means an empty chest. It marks the chest as open by itself, so it works without a
// tap before it.
void LevelUpChestPopup::show_reward(const std::string& item_text, std::shared_ptr<engine::Texture> item_texture,
                                    Color rarity_color, int64_t rolls_left, int64_t tier, bool can_reroll) {
    _is_open = true;
    // Ends the lock that tap_die set; until here the chest, the die and continuing do not react.
    _spinning = false;
    // Keeps the tier in the range the effects work with: -1 becomes 0 and 9 becomes 4.
    tier = std::clamp<int64_t>(tier, 0, 4);
    if (chest_tween_) chest_tween_->kill();
    if (engine::TextureButton* chest = _chest_button.get()) {
        chest->set_texture_normal(texture(OPEN_CHEST_TEXTURE));
        chest->set_scale({1, 1});
    }
    if (engine::Button* proceed = _continue_button.get()) {
        proceed->set_visible(true);
        proceed->set_disabled(false);
    }
    if (engine::Label* hint = _instruction.get()) hint->set_visible(false);
    if (engine::TextureRect* icon = _die_icon.get()) {
        // tap_die leaves the die turned by three full rounds; starting from 0 again keeps the
        // angle from growing with each reroll.
        icon->set_rotation(0);
        icon->set_scale({1, 1});
    }
    _has_item = item_texture != nullptr;
    if (_has_item) {
        start_effects(tier, rarity_color);
    } else {
        if (engine::TextureRect* glow = _glow.get()) glow->set_modulate(Color(1, 1, 1, 0));
        if (engine::CPUParticles2D* sparks = _sparks.get()) sparks->set_emitting(false);
    }

    // Decided before the layout call below, which makes room for the die under the description.
    _die_shown = _has_item && can_reroll;
    if (engine::Button* die = _die_button.get()) {
        die->set_visible(_die_shown);
        // Having no rolls left does not hide the die: with can_reroll true and rolls_left 0 it
        // stays in view, grey and disabled, next to "NO ROLLS LEFT". It disappears only for an
        // empty chest or when can_reroll is false.
        die->set_disabled(rolls_left <= 0 || !can_reroll);
        die->set_modulate(rolls_left <= 0 ? Color(0.5F, 0.5F, 0.5F, 1) : Color(1, 1, 1, 1));
    }
    if (engine::Label* rolls = _rolls_label.get()) {
        rolls->set_visible(_die_shown);
        rolls->set_text(rolls_left > 0 ? "REROLL  x" + std::to_string(rolls_left) : "NO ROLLS LEFT");
    }
    if (engine::Label* headline = _headline.get()) headline->set_text(can_reroll ? "Item found" : "Reward found");
    // The note is made with the first reward that can be rerolled and reused afterwards. It gets
    // its place from the layout call further down.
    if (can_reroll && !_run_loot.get()) {
        if (Control* root = _root.get()) {
            engine::Label* loot = text(*root, "Run loot - resets after this run", 12, Color::hex("#b8c6d0"),
                                       "RunLootLifetime");
            // Index 4 is right after glow, sparks, headline and reward name, so the note is drawn
            // below the chest and the flash like the other texts. A change to the order in build
            // changes what this number means.
            root->move_child(loot, 4);
            _run_loot = engine::Weak<engine::Label>(loot);
        }
    }
    if (engine::Label* loot = _run_loot.get()) loot->set_visible(can_reroll);

    // "Iron Ring\n+5 armour\n+2 luck" gives the name "Iron Ring" and keeps both other lines, with
    // their break, as the description. Without a line break the whole text is the name and the
    // description is empty.
    const size_t split = item_text.find('\n');
    engine::Label* name = _reward.get();
    engine::Label* desc = _desc.get();
    if (name != nullptr) {
        name->set_text(item_text.substr(0, split));
        // The pulse loops without end, so it has to be stopped before a new one starts or before
        // the plain look of an empty chest is set.
        if (name_pulse_) name_pulse_->kill();
        name_pulse_.reset();
        if (_has_item) {
            name->add_theme_font_size_override("font_size", 24);
            // Moves the rarity colour 35% towards white to keep dark colours readable: pure red
            // becomes (1, 0.35, 0.35).
            name->add_theme_color_override("font_color", rarity_color.lerp(Color(1, 1, 1), 0.35F));
            name->add_theme_color_override("font_shadow_color",
                                           Color(rarity_color.r, rarity_color.g, rarity_color.b, 0.6F));
            name->add_theme_constant_override("shadow_offset_y", 2);
            name_pulse_ = name->create_tween();
            name_pulse_->set_loops();
            // Brightens through self_modulate, so the pulse can run while the entry fade below
            // works on modulate.
            name_pulse_->tween_property(name, &Control::set_self_modulate, &Control::get_self_modulate,
                                        Color(1.35F, 1.35F, 1.35F, 1), 0.7)
                .set_trans(engine::Trans::Sine);
            name_pulse_->tween_property(name, &Control::set_self_modulate, &Control::get_self_modulate,
                                        Color(1, 1, 1, 1), 0.7)
                .set_trans(engine::Trans::Sine);
        } else {
            // Takes back the size, colour, shadow and brightness of an earlier item, since the
            // same label is used again.
            name->add_theme_font_size_override("font_size", 20);
            name->add_theme_color_override("font_color", Color(1, 1, 1));
            name->add_theme_color_override("font_shadow_color", Color(0, 0, 0, 0));
            name->set_self_modulate(Color(1, 1, 1, 1));
        }
    }
    if (desc != nullptr) desc->set_text(split == std::string::npos ? "" : item_text.substr(split + 1));
    // Comes after the flags and texts, and before the animations, which take their end position
    // and pivot from it.
    layout();

    engine::PanelContainer* panel = _reward_panel.get();
    // An empty chest only fades in its two texts. The return skips the panel, and the headline
    // chosen above is replaced.
    if (!_has_item) {
        if (panel != nullptr) panel->set_visible(false);
        if (engine::Label* headline = _headline.get()) headline->set_text("Empty chest");
        for (Control* label : {static_cast<Control*>(name), static_cast<Control*>(desc)}) {
            if (label == nullptr) continue;
            label->set_modulate(Color(1, 1, 1, 0));
            fade(*label->create_tween(), label, 1.0F, 0.2);
        }
        return;
    }
    if (panel != nullptr) {
        // The margin of 5 around the icon's minimum of 82 gives 92, exactly PANEL_SIDE, and shows
        // as a border in the rarity colour.
        panel->add_theme_stylebox_override("panel", tinted(rarity_color, 12, 5));
        if (engine::TextureRect* icon = _reward_icon.get()) icon->set_texture(item_texture);
        panel->set_visible(true);
        // Must be read before the panel is moved for the animation; it is the place layout has
        // just set and the end of the flight.
        const Vector2 final_place = panel->get_position();
        const Vector2 screen_centre = (_root.get() != nullptr ? _root.get()->get_size() : Vector2()) * 0.5F;
        // 46 is half the panel's width, so the panel starts horizontally centred on the screen, as
        // if it came out of the chest.
        panel->set_position(screen_centre + Vector2(-46, -10));
        panel->set_scale({0.2F, 0.2F});
        panel->set_modulate(Color(1, 1, 1, 0));
        const std::shared_ptr<engine::Tween> tween = panel->create_tween();
        tween->set_parallel(true);
        tween->tween_property(panel, &Control::set_position, &Control::get_position, final_place, 0.38)
            .set_trans(engine::Trans::Cubic)
            .set_ease(engine::Ease::Out);
        tween->tween_property(panel, &Control::set_scale, &Control::get_scale, Vector2(1, 1), 0.38)
            .set_trans(engine::Trans::Back)
            .set_ease(engine::Ease::Out);
        fade(*tween, panel, 1.0F, 0.2);
    }
    if (name != nullptr) {
        name->set_modulate(Color(1, 1, 1, 0));
        // Needs the size layout gave the label, so that the name grows from its middle.
        name->set_pivot_offset(name->get_size() * 0.5F);
        name->set_scale({0.5F, 0.5F});
        const std::shared_ptr<engine::Tween> tween = name->create_tween();
        tween->set_parallel(true);
        fade(*tween, name, 1.0F, 0.2);
        tween->tween_property(name, &Control::set_scale, &Control::get_scale, Vector2(1, 1), 0.45)
            .set_trans(engine::Trans::Back)
            .set_ease(engine::Ease::Out);
    }
    if (desc != nullptr) {
        desc->set_modulate(Color(1, 1, 1, 0));
        fade(*desc->create_tween(), desc, 1.0F, 0.3);
    }
}

// Locks the popup, fades the old reward out and asks for a new one after the spin. _spinning stays
// set until show_reward is called, so a listener has to answer each reroll_requested with that
// call, even when there is nothing new to show.
void LevelUpChestPopup::tap_die() {
    engine::Button* die = _die_button.get();
    if (_spinning || !_is_open || die == nullptr || !die->is_visible() || die->is_disabled()) return;
    _spinning = true;
    if (engine::Button* proceed = _continue_button.get()) proceed->set_disabled(true);
    die->set_disabled(true);
    // These three stay in the tree, only clear; show_reward fades them in again.
    for (Control* control : {static_cast<Control*>(_reward_panel.get()), static_cast<Control*>(_reward.get()),
                             static_cast<Control*>(_desc.get())}) {
        if (control != nullptr) fade(*control->create_tween(), control, 0.0F, 0.25);
    }
    engine::TextureRect* icon = _die_icon.get();
    // Without the icon there is nothing to carry the spin and its callback, so the request goes
    // out at once.
    if (icon == nullptr) {
        reroll_requested.emit();
        return;
    }
    const std::shared_ptr<engine::Tween> turn = icon->create_tween();
    // 6 pi is three full turns, so the die ends at the angle it started from.
    turn->tween_property(icon, &Control::set_rotation, &Control::get_rotation,
                         static_cast<float>(icon->get_rotation() + 6.0 * std::numbers::pi), 0.9)
        .set_trans(engine::Trans::Quart)
        .set_ease(engine::Ease::Out);
    // Runs when the turn is over, so the new reward does not arrive while the die still spins.
    turn->tween_callback(this, [this] { reroll_requested.emit(); });
    // A second tween, so that growing and shrinking run beside the turn; 0.3 + 0.6 seconds match
    // its 0.9.
    const std::shared_ptr<engine::Tween> grow = icon->create_tween();
    grow->tween_property(icon, &Control::set_scale, &Control::get_scale, Vector2(1.3F, 1.3F), 0.3)
        .set_trans(engine::Trans::Sine)
        .set_ease(engine::Ease::Out);
    grow->tween_property(icon, &Control::set_scale, &Control::get_scale, Vector2(1, 1), 0.6)
        .set_trans(engine::Trans::Bounce)
        .set_ease(engine::Ease::Out);
}

// The backdrop, the chest and the Continue button all end here. The flag is set before the signal
// goes out, so two quick taps dismiss the popup once.
void LevelUpChestPopup::request_continue() {
    if (!_is_open || _spinning || _dismiss_requested) return;
    _dismiss_requested = true;
    if (engine::Button* proceed = _continue_button.get()) proceed->set_disabled(true);
    // Deferred, because this runs inside the handler of a control's own signal; a listener that
    // frees the popup then does so after that handler has returned.
    engine::call_deferred(this, [this] { dismissed.emit(); });
}

std::string LevelUpChestPopup::headline_text() const { return _headline.get() ? _headline.get()->get_text() : ""; }
std::string LevelUpChestPopup::reward_text() const { return _reward.get() ? _reward.get()->get_text() : ""; }
std::string LevelUpChestPopup::description_text() const { return _desc.get() ? _desc.get()->get_text() : ""; }
bool LevelUpChestPopup::die_visible() const { return _die_button.get() && _die_button.get()->is_visible(); }
// A missing die counts as disabled, so a caller does not take it for one that can be pressed.
bool LevelUpChestPopup::die_disabled() const { return !_die_button.get() || _die_button.get()->is_disabled(); }
// Unlike the name and description texts, this one is empty while its label is hidden, since the
// label keeps its last text.
std::string LevelUpChestPopup::rolls_text() const {
    return _rolls_label.get() && _rolls_label.get()->is_visible() ? _rolls_label.get()->get_text() : "";
}
bool LevelUpChestPopup::run_loot_visible() const { return _run_loot.get() && _run_loot.get()->is_visible(); }
bool LevelUpChestPopup::panel_visible() const { return _reward_panel.get() && _reward_panel.get()->is_visible(); }
bool LevelUpChestPopup::continue_visible() const {
    return _continue_button.get() && _continue_button.get()->is_visible();
}
bool LevelUpChestPopup::continue_disabled() const {
    return !_continue_button.get() || _continue_button.get()->is_disabled();
}
// The size layout set, without the scale of a running tween: 300 closed, 210 open, or 140 open on
// a compact screen.
Vector2 LevelUpChestPopup::chest_size() const {
    return _chest_button.get() ? _chest_button.get()->get_size() : Vector2();
}
Vector2 LevelUpChestPopup::die_size() const { return _die_button.get() ? _die_button.get()->get_size() : Vector2(); }
