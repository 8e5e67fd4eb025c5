/*
 * Makes and styles the menu pages' labels, icons and buttons on top of ui_theme's tier artwork.
 * Functions that take a parent add the control to it and return a plain pointer, while the two
 * texture button makers return a unique_ptr the caller has to place. Buttons from inventory_button
 * also carry a glow and a timer: on each tick the timer asks looks_actionable, which puts the
 * choice stored by set_actionable before a guess from the caption, and ready_highlight shows or
 * hides the glow.
 */
#include "Scripts/ui/menu_page_ui.h"

#include <algorithm>
#include <cctype>

#include "Scripts/ui/pixel_status_label.h"
#include "engine/scene/timer.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/theme.h"

namespace menu_page_ui {

namespace {

constexpr int kGlowReach = 3;
constexpr const char* kOverride = "actionable_override";

bool in_pixel_theme(const engine::Control& parent) {
    // The theme is recognised by its default font being the very object inventory_theme sets. A
    // page with another default font gets the outlined style in text.
    const std::shared_ptr<engine::Font> display = INVENTORY_FONT::get_font();
    return display && parent.get_theme_default_font() == display;
}

bool starts_with_action_word(std::string caption) {
    // The cast matters because std::tolower is undefined for negative values, which bytes outside
    // ASCII may be as plain char.
    for (char& c : caption) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Prefixes, not whole words: "Buy 3" passes and so does "Unlocked". A caption that should be
    // judged otherwise needs set_actionable.
    return caption.starts_with("buy") || caption.starts_with("claim") || caption.starts_with("unlock");
}

std::string caption_of(const engine::BaseButton& button) {
    if (const auto* plain = dynamic_cast<const engine::Button*>(&button)) return plain->get_text();
    // Only the first child is looked at, so a caption label has to be added before anything else,
    // such as the glow, as inventory_texture_button does.
    if (button.get_child_count() > 0) {
        if (const auto* label = dynamic_cast<const engine::Label*>(button.get_child(0))) return label->get_text();
        if (const auto* pixel = dynamic_cast<const PixelStatusLabel*>(button.get_child(0))) return pixel->get_text();
    }
    return {};
}

}  // namespace

std::unique_ptr<engine::TextureButton> tier_texture_button(std::string name, engine::Vector2 bounds,
                                                           bool smooth_edges) {
    auto button = std::make_unique<engine::TextureButton>(std::move(name));
    button->set_ignore_texture_size(true);
    button->set_stretch_mode(engine::StretchMode::Scale);
    button->set_texture_normal(ui_theme::sliced_button(bounds, false, smooth_edges));
    button->set_texture_hover(ui_theme::sliced_button(bounds, false, smooth_edges));
    button->set_texture_pressed(ui_theme::sliced_button(bounds, true, smooth_edges));
    button->set_custom_minimum_size(bounds);
    button->set_size(bounds);
    return button;
}

TierPalette palette() { return PALETTES[static_cast<size_t>(ui_theme::tier())]; }

std::shared_ptr<engine::Font> font_for_size(float font_size) {
    if (font_size <= READING_FONT_LIMIT) return INVENTORY_FONT::get_reading_font();
    return INVENTORY_FONT::get_font();
}

engine::Label* text(engine::Control& parent, std::string_view value, int font_size, engine::Color color) {
    auto label = std::make_unique<engine::Label>("Label", std::string(value));
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_autowrap_mode(engine::WrapMode::Word);
    label->add_theme_font_size_override("font_size", font_size);
    label->add_theme_color_override("font_color", color);
    label->add_theme_color_override("font_outline_color", OUTLINE_COLOR);
    label->add_theme_constant_override("outline_size", TEXT_OUTLINE);
    label->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    // The label has no parent yet, so the parent's theme is asked. These overrides come after the
    // outlined defaults and replace them.
    if (in_pixel_theme(parent)) {
        label->add_theme_constant_override("outline_size", 0);
        if (static_cast<float>(font_size) <= READING_FONT_LIMIT) {
            label->add_theme_font_override("font", INVENTORY_FONT::get_reading_font());
            // Among the sizes that use the reading font, 13 and up are drawn at 16, while 12 stays
            // 12.
            label->add_theme_font_size_override("font_size", font_size >= 13 ? 16 : font_size);
            label->add_theme_constant_override("line_spacing", 4);
        }
    }
    return parent.add_child(std::move(label));
}

void caption(engine::Label& label, int font_size, bool with_backing) {
    label.add_theme_font_override("font", font_for_size(static_cast<float>(font_size)));
    label.add_theme_font_size_override("font_size", font_size);
    label.add_theme_color_override("font_color", {1, 1, 1, 1});
    label.add_theme_constant_override("outline_size", 0);
    label.set_texture_filter(engine::TextureFilter::Nearest);
    label.set_mouse_filter(engine::Control::MouseFilter::Ignore);
    std::shared_ptr<engine::StyleBox> box;
    if (with_backing) {
        const TierPalette colours = palette();
        auto flat = std::make_shared<engine::StyleBoxFlat>();
        flat->set_bg_color({colours.panel.r, colours.panel.g, colours.panel.b, TEXT_PANEL_ALPHA});
        flat->set_border_width_all(1);
        flat->set_border_color(colours.edge);
        label.add_theme_color_override("font_color", colours.accent);
        box = flat;
    } else {
        box = std::make_shared<engine::StyleBoxEmpty>();
    }
    // Both boxes get the same margin, so words keep their place with or without the backing.
    box->set_content_margin_all(4.0F);
    label.add_theme_stylebox_override("normal", box);
}

PixelStatusLabel* pixel_text(engine::Control& parent, std::string_view value, engine::Vector2 bounds,
                             float font_scale) {
    auto* label = parent.add_child<PixelStatusLabel>();
    label->set_custom_minimum_size(bounds);
    label->set_size(bounds);
    label->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    label->configure_button_text(std::string(value), font_scale);
    return label;
}

engine::TextureRect* icon(engine::Control& parent, std::shared_ptr<engine::Texture> texture, engine::Vector2 bounds) {
    auto* rect = parent.add_child<engine::TextureRect>("Icon");
    rect->set_texture(std::move(texture));
    rect->set_ignore_texture_size(true);
    rect->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    rect->set_texture_filter(engine::TextureFilter::Nearest);
    rect->set_custom_minimum_size(bounds);
    rect->set_size(bounds);
    rect->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    return rect;
}

void style_inventory_button(engine::Button& button, std::string_view value, engine::Vector2 bounds, int font_size) {
    std::string caption(value);  // the value may be the button's own text, which styling clears
    button.set_mouse_filter(engine::Control::MouseFilter::Pass);
    ui_theme::apply_button(button, {}, bounds);
    button.set_text(std::move(caption));
    button.add_theme_font_override("font", font_for_size(static_cast<float>(font_size)));
    button.add_theme_font_size_override("font_size", font_size);
    for (const char* state : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                              "font_focus_color"}) {
        button.add_theme_color_override(state, {1, 1, 1, 1});
    }
    button.set_texture_filter(engine::TextureFilter::Nearest);
}

engine::Button* inventory_button(engine::Control& parent, std::string_view name, std::string_view value,
                                 engine::Vector2 bounds, Action action, bool actionable) {
    // A width of 0 leaves the width to the container, but the artwork needs one to be sliced for.
    // Bounds of {0, 44} are styled as 160 × 44 and still ask for a minimum width of 0.
    const engine::Vector2 reference{bounds.x == 0.0F ? 160.0F : bounds.x, bounds.y};
    auto made = std::make_unique<engine::Button>(std::string(name));
    style_inventory_button(*made, value, reference, 16);
    made->set_custom_minimum_size(bounds);
    // No owner is given, so the connection is not tied to another object's life; whatever the
    // action captures must outlive the button.
    if (action) made->pressed.connect(nullptr, std::move(action));
    engine::Button* button = parent.add_child(std::move(made));
    // The argument only sets the glow until the first tick, when looks_actionable takes over. A
    // lasting choice belongs in set_actionable.
    ready_highlight(*button, actionable);
    auto watcher = std::make_unique<engine::Timer>("ActionableWatcher");
    watcher->set_wait_time(ACTIONABLE_PERIOD);
    watcher->set_autostart(true);
    const engine::Weak<engine::Button> weak = button;
    // Polling catches changes of caption, disabled state and visibility without their callers
    // reporting them. The timer is the button's child and goes with it, and the weak pointer
    // covers a tick after the button is gone.
    watcher->timeout.connect(button, [weak] {
        if (engine::Button* target = weak.get()) ready_highlight(*target, looks_actionable(*target));
    });
    button->add_child(std::move(watcher));
    return button;
}

engine::Button* back_button(engine::Control& parent, std::string_view name, std::string_view value,
                            engine::Vector2 bounds, Action action) {
    engine::Button* button = inventory_button(parent, name, value, bounds, std::move(action));
    button->set_back_button(true);
    return button;
}

std::unique_ptr<engine::TextureButton> inventory_texture_button(std::string_view value, engine::Vector2 bounds,
                                                                int font_size, bool smooth_edges) {
    auto button = tier_texture_button("InventoryTextureButton", bounds, smooth_edges);
    button->set_texture_filter(smooth_edges ? engine::TextureFilter::Linear : engine::TextureFilter::Nearest);
    // text judges the theme by its parent, and this button is not on a page yet, so the font, size
    // and outline are set again below whatever it chose.
    engine::Label* label = text(*button, value, font_size);
    label->set_texture_filter(engine::TextureFilter::Nearest);
    label->add_theme_font_override("font", font_for_size(static_cast<float>(font_size)));
    label->add_theme_font_size_override("font_size", font_size);
    label->add_theme_constant_override("outline_size", 0);
    label->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    // The insets must follow the preset, which sets the offsets itself. A button 200 wide leaves
    // 184 for the words.
    label->set_offset(engine::Side::Left, 8.0F);
    label->set_offset(engine::Side::Right, -8.0F);
    label->set_vertical_alignment(engine::VerticalAlignment::Center);
    return button;
}

void ready_highlight(engine::Control& button, bool ready) {
    // Found by name among the direct children, so repeated calls reuse one glow and only switch
    // its visibility.
    auto* glow = dynamic_cast<engine::Panel*>(button.find_child("ReadyGlow", false));
    if (!glow) {
        glow = button.add_child<engine::Panel>("ReadyGlow");
        glow->set_mouse_filter(engine::Control::MouseFilter::Ignore);
        glow->set_anchors_preset(engine::Control::LayoutPreset::FullRect);
        // The glow reaches 3 pixels past each side, the same as its border width, so the border
        // lies just outside the button: 160 × 44 gets a glow of 166 × 50.
        glow->set_offset(engine::Side::Left, -kGlowReach);
        glow->set_offset(engine::Side::Top, -kGlowReach);
        glow->set_offset(engine::Side::Right, kGlowReach);
        glow->set_offset(engine::Side::Bottom, kGlowReach);
        auto box = std::make_shared<engine::StyleBoxFlat>();
        box->set_bg_color({0, 0, 0, 0});
        box->set_border_width_all(kGlowReach);
        box->set_border_color(GLOW_COLOR);
        box->set_corner_radius_all(7);
        glow->add_theme_stylebox_override("panel", box);
    }
    glow->set_visible(ready);
}

bool looks_actionable(const engine::BaseButton& button) {
    // Checked before the stored choice, so a disabled or hidden button does not glow even after
    // set_actionable with true.
    if (button.is_disabled() || !button.is_visible()) return false;
    if (button.has_meta(kOverride)) return button.get_meta(kOverride).as_bool();
    return starts_with_action_word(caption_of(button));
}

void set_actionable(engine::BaseButton& button, bool actionable) {
    button.set_meta(kOverride, actionable);
    // Applied at once instead of at the next tick. A button without the timer, such as one from
    // inventory_texture_button, needs another call when its state changes.
    ready_highlight(button, looks_actionable(button));
}

std::shared_ptr<engine::Theme> inventory_theme() {
    auto theme = std::make_shared<engine::Theme>();
    theme->set_default_font(INVENTORY_FONT::get_font());
    theme->set_default_font_size(16);
    theme->set_constant("outline_size", "Label", 0);
    return theme;
}

}  // namespace menu_page_ui
