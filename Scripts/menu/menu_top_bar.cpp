// The hub's top bar: the crystal and cube plaques, the Soul Burst charges, the quests, the collection and the
// rankings. Counts are read when the hub builds; the crystal and cube counts follow the save within a second.

#include <algorithm>
#include <memory>
#include <optional>

#include "Scripts/ui/menu_currency_art.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/pixel_status_label.h"
#include "Scripts/ui/scene_paths.h"
#include "Scripts/ui/scene_transition.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/services.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

namespace {

// Builds the row of counters and buttons along the top of the hub and later keeps two of the
// numbers current. The _build methods each add named children, placed either by fractions of the
// hub's width or at fixed pixels, and connect their presses to a help card, an overlay page or a
// scene change. Handlers test a weak handle to the hub before using it. _refresh_balances shares
// no pointers with the builders: it finds the crystal and cube counters by name, then the label
// called Count inside them. The remaining numbers and the quest badge stay as they were at the
// last build.
constexpr std::string_view BOOK_ICON = "Icons/UI/book.png";
constexpr std::string_view DIE_TEXTURE = "Icons/UI/die.png";
constexpr std::string_view SCREEN_KILL_ICON = "Icons/floor wipe.png";
constexpr std::string_view CROWN_ICON = "Icons/InGame/armor/sovereigns_crown.png";
// Shared by the collection button, the charges and the rank button. The settings gear uses offsets
// that give the same 44 pixels, which keeps the row even.
constexpr engine::Vector2 SLOT{44, 44};
constexpr engine::Color CAPTION_INK = engine::Color::from_rgba8(0xff, 0xf1, 0xc6);
constexpr engine::Color CAPTION_OUTLINE = engine::Color::from_rgba8(0x14, 0x12, 0x16);

constexpr std::string_view CUBE_HELP =
    "Spend one cube to reroll a run-loot chest.\n\nIn Skills, reset your talents for one cube per spent point.\n\n"
    "Cubes are kept between runs. This screen only explains them. It never spends one.";
constexpr std::string_view FLOOR_WIPE_HELP =
    "During a run, tap the Soul Burst button to defeat enemies currently on screen, including visible bosses.\n\n"
    "Costs one charge. Only one wipe per stage attempt. Retry starts a fresh allowance. Enemies off screen are "
    "unaffected.\n\nCharges are kept between runs. Shop: 250 crystals each. Opening this explanation never uses one.";

std::shared_ptr<engine::Texture> load(std::string_view path) {
    return engine::ResourceCache::load<engine::Texture>(std::string(path));
}

// A control spanning fractions of its parent's width and fixed pixel rows.
void span(engine::Control& control, float left, float right, float top, float bottom) {
    // Left and right are fractions while top and bottom are pixels from the parent's upper edge.
    // On a hub 400 wide, the crystal plaque's 0.012 to 0.332 covers about x 5 to 133, and its
    // height stays 58 at any width.
    control.set_anchor(engine::Side::Left, left);
    control.set_anchor(engine::Side::Right, right);
    control.set_anchor(engine::Side::Top, 0);
    control.set_anchor(engine::Side::Bottom, 0);
    control.set_offset(engine::Side::Left, 0);
    control.set_offset(engine::Side::Right, 0);
    control.set_offset(engine::Side::Top, top);
    control.set_offset(engine::Side::Bottom, bottom);
}

// All four anchors are fractions and the offsets are zero, so the control scales with its parent
// in both directions. In the cube plaque, 59 high, a title from 0.02 to 0.30 takes roughly the
// pixels from 1 to 18.
void fraction_of_parent(engine::Control& control, engine::Vector2 from, engine::Vector2 to) {
    control.set_anchor(engine::Side::Left, from.x);
    control.set_anchor(engine::Side::Top, from.y);
    control.set_anchor(engine::Side::Right, to.x);
    control.set_anchor(engine::Side::Bottom, to.y);
    for (const engine::Side side : {engine::Side::Left, engine::Side::Top, engine::Side::Right, engine::Side::Bottom}) {
        control.set_offset(side, 0);
    }
}

engine::Button* slot_button(engine::Control& parent, std::string name, engine::Vector2 at) {
    auto* button = parent.add_child<engine::Button>(std::move(name));
    ui_theme::apply_slot(*button, SLOT);
    button->set_position(at);
    button->set_size(SLOT);
    return button;
}

void inset_icon(engine::Control& parent, std::shared_ptr<engine::Texture> texture, engine::Rect2 rect) {
    menu_page_ui::icon(parent, std::move(texture), rect.size)->set_position(rect.position);
}

// The picture cut to what it draws, so the crown fills its square.
std::shared_ptr<engine::Texture> cropped(const std::shared_ptr<engine::Texture>& texture) {
    // Falls back step by step: no texture gives null, while a texture without a readable image or
    // without any drawn pixels is returned uncropped. Otherwise the result is a region of the same
    // texture, so a 64 by 64 picture drawn only within 40 by 30 pixels yields just that part.
    if (!texture) return nullptr;
    const std::shared_ptr<engine::Image> image = texture->get_image();
    if (!image) return texture;
    const engine::Rect2i used = image->get_used_rect();
    if (!used.has_area()) return texture;
    return engine::AtlasTexture::create(
        texture, {static_cast<float>(used.position.x), static_cast<float>(used.position.y),
                  static_cast<float>(used.size.x), static_cast<float>(used.size.y)});
}

// Negative values are shown as zero, so -3 becomes "0". _refresh_balances uses the same function,
// which makes its text comparison match what is on screen.
std::string count_text(int64_t value) { return std::to_string(std::max<int64_t>(0, value)); }

}  // namespace

void MenuHub::_counter_title(engine::Control& frame, std::string_view caption) {
    PixelStatusLabel* title = _pixel_label(caption, {}, frame);
    title->set_name("CurrencyTitle");
    title->configure_button_text(std::string(caption), 1.1F);
    // Starts at 0.29 of the width, leaving the left part of the plaque free of text.
    fraction_of_parent(*title, {0.29F, 0.02F}, {1.0F, 0.30F});
}

void MenuHub::counter_count(engine::Control& frame, int64_t value, engine::Vector2 from, engine::Vector2 to) {
    PixelStatusLabel* count = _pixel_label("", {}, frame);
    // _refresh_balances looks for this name directly under the counter. Renaming the label or
    // nesting it deeper would stop the number from updating.
    count->set_name("Count");
    count->configure_button_text(count_text(value), 1.35F);
    fraction_of_parent(*count, from, to);
}

// Lays an invisible button over the whole counter. Flat mode, the four empty styles and the
// disabled press feedback keep it from drawing over the plaque, so the tooltip and the press are
// all it adds.
void MenuHub::_counter_help(engine::Control& parent, std::string_view id, std::string_view title,
                            std::string_view icon, std::string_view description) {
    auto* help = parent.add_child<engine::Button>(std::string(id));
    help->set_flat(true);
    for (const char* state : {"normal", "hover", "pressed", "focus"}) {
        help->add_theme_stylebox_override(state, std::make_shared<engine::StyleBoxEmpty>());
    }
    help->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    help->set_tooltip_text("What does this do?");
    help->set_meta("press_feedback", false);
    const engine::Weak<MenuHub> weak = this;
    // The texts arrive as views, so the handler keeps its own string copies that last as long as
    // the button.
    help->pressed.connect(this, [weak, title = std::string(title), icon = std::string(icon),
                                 description = std::string(description)] {
        MenuHub* hub = weak.get();
        // One explanation at a time: while one is open directly under the hub, further presses are
        // ignored. The icon is loaded at the press, not when the hub is built.
        if (!hub || hub->find_child("ItemExplanation", false)) return;
        menu_page_ui::explain(*hub, title, load(icon), description);
    });
}

void MenuHub::_build_collection_button() {
    engine::Button* button = slot_button(*this, "CollectionButton", {8, 82});
    // The icon is 36 pixels square, inset by 4 on each side of the 44-pixel slot.
    inset_icon(*button, load(BOOK_ICON), {{4, 4}, SLOT - engine::Vector2{8, 8}});
    const engine::Weak<MenuHub> weak = this;
    button->pressed.connect(this, [weak] {
        if (!weak.get()) return;
        // Without the transition service the press does nothing. The scene change runs as a task,
        // so the handler returns at once.
        if (auto* transition = engine::services::get<SceneTransition>("SceneTransition")) {
            engine::start(transition->change_scene(scene_paths::COLLECTION));
        }
    });
}

void MenuHub::_build_dice_display() {
    auto* cubes = add_child<engine::TextureRect>("CubeCounter");
    cubes->set_texture(menu_currency_art::texture("cubes"));
    cubes->set_ignore_texture_size(true);
    cubes->set_stretch_mode(engine::StretchMode::Scale);
    cubes->set_mouse_filter(MouseFilter::Ignore);
    span(*cubes, 0.356F, 0.655F, 10, 69);
    _counter_title(*cubes, "CUBES");
    // Read once for the first display; from then on _refresh_balances replaces the text from the
    // save.
    counter_count(*cubes, meta_progress::get_rolls(), {0.40F, 0.42F}, {0.92F, 0.81F});
    _counter_help(*cubes, "CubeHelp", "Reroll cubes", DIE_TEXTURE, CUBE_HELP);
    // The plaque ignores the pointer; its help button takes the taps.
    cubes->set_mouse_filter(MouseFilter::Pass);

    auto* charges = add_child<engine::Panel>("ScreenKillCounter");
    charges->add_theme_stylebox_override("panel", ui_theme::slot_style(SLOT));
    charges->set_position({60, 82});
    charges->set_size(SLOT);
    charges->set_mouse_filter(MouseFilter::Pass);
    inset_icon(*charges, load(SCREEN_KILL_ICON), {{7, 4}, {30, 30}});
    // The cast matches the %lld format on platforms where int64_t is not long long. The count is
    // floored at zero, and its label is named Charges rather than Count, as _refresh_balances does
    // not cover it.
    _pixel_label(engine::format("X%lld", static_cast<long long>(std::max<int64_t>(0, meta_progress::get_screen_kills()))),
                 {{7, 26}, {32, 18}}, *charges)
        ->set_name("Charges");
    _counter_help(*charges, "FloorWipeHelp", "Floor wipe / Soul Burst", SCREEN_KILL_ICON, FLOOR_WIPE_HELP);
}

void MenuHub::_build_crystal_display() {
    auto* crystals = add_child<engine::TextureButton>("CrystalCounter");
    const std::shared_ptr<engine::Texture> plaque = menu_currency_art::texture("crystals");
    // The same plaque serves both states, so the counter does not change its look while held down.
    crystals->set_texture_normal(plaque);
    crystals->set_texture_pressed(plaque);
    crystals->set_ignore_texture_size(true);
    crystals->set_stretch_mode(engine::StretchMode::Scale);
    crystals->set_meta("press_feedback", false);
    span(*crystals, 0.012F, 0.332F, 10, 68);
    _counter_title(*crystals, "CRYSTALS");
    counter_count(*crystals, meta_progress::get_crystals(), {0.36F, 0.44F}, {0.91F, 0.83F});
}

void MenuHub::_build_goals_button() {
    std::unique_ptr<engine::TextureButton> made = menu_page_ui::inventory_texture_button("QUESTS", {108, 48}, 15, true);
    made->set_name("GoalsButton");
    engine::TextureButton* goals = add_child(std::move(made));
    goals->set_ignore_texture_size(true);
    goals->set_stretch_mode(engine::StretchMode::Scale);
    span(*goals, 0.688F, 0.988F, 24, 72);
    const equipment_progress::Objectives quests = equipment_progress::objectives();
    // Ready means that at least one quest is complete and not yet claimed, and the loop stops at
    // the first such quest. If the quests could not be read, it stays false and the plain tooltip
    // is used.
    bool ready = false;
    if (quests.ok) {
        const engine::Array& list = quests.quests;
        for (size_t i = 0; i < list.size() && !ready; ++i) {
            const engine::Dictionary& quest = list[i].as_dictionary();
            // The defaults make an incomplete entry harmless: with no fields at all it compares 0
            // with 1 and is not ready. An unclaimed quest at 5 of 5 is ready, since reaching the
            // target is enough.
            ready = !quest.get("claimed", false).as_bool() &&
                    quest.get("progress", 0).as_real() >= quest.get("target", 1).as_real();
        }
    }
    goals->set_tooltip_text(ready ? "Quests - rewards ready!" : "Daily, weekly and Grand quests");
    if (ready) menu_page_ui::quest_badge(*goals);
    const engine::Weak<MenuHub> weak = this;
    goals->pressed.connect(this, [weak] {
        if (MenuHub* hub = weak.get()) hub->open_overlay_page(HubPageId::Quests);
    });
}

// Called from _build_audio_controls, which places the gear just to the left of this button. It
// takes no keyboard focus.
void MenuHub::_build_rank_button() {
    auto* rank = add_child<engine::Button>("RankButton");
    ui_theme::apply_slot(*rank, SLOT);
    rank->set_focus_mode(FocusMode::None);
    // Both side anchors sit on the right edge, so the offsets -58 and -14 give a 44-pixel button
    // that keeps its 14-pixel margin at any hub width.
    rank->set_anchor(engine::Side::Left, 1);
    rank->set_anchor(engine::Side::Right, 1);
    rank->set_offset(engine::Side::Left, -58);
    rank->set_offset(engine::Side::Right, -14);
    rank->set_offset(engine::Side::Top, 82);
    rank->set_offset(engine::Side::Bottom, 126);
    // Cropped first because empty borders in the picture would make the crown look smaller than
    // its 28 pixels. An inset of 8 on each side centres it in the slot.
    inset_icon(*rank, cropped(load(CROWN_ICON)), {{8, 8}, {28, 28}});
    auto* caption = rank->add_child<engine::Label>("RankCaption", "RANK");
    caption->add_theme_font_override("font", menu_page_ui::font_for_size(11));
    caption->add_theme_font_size_override("font_size", 11);
    caption->add_theme_color_override("font_color", CAPTION_INK);
    caption->add_theme_color_override("font_outline_color", CAPTION_OUTLINE);
    caption->add_theme_constant_override("outline_size", 2);
    auto backing = std::make_shared<engine::StyleBoxFlat>();
    backing->set_bg_color({0, 0, 0, 0.65F});
    backing->set_corner_radius_all(4);
    caption->add_theme_stylebox_override("normal", backing);
    caption->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    caption->set_vertical_alignment(engine::VerticalAlignment::Center);
    // Starts one pixel below the 44-pixel slot, so the caption hangs under the button instead of
    // covering the crown.
    caption->set_position({0, 45});
    caption->set_size({44, 18});
    caption->set_mouse_filter(MouseFilter::Ignore);
    const engine::Weak<MenuHub> weak = this;
    rank->pressed.connect(this, [weak] {
        if (MenuHub* hub = weak.get()) hub->open_overlay_page(HubPageId::Rankings);
    });
}

// Updates the two counters in place, without rebuilding the hub. When the save cannot be read, the
// old numbers stay on screen.
void MenuHub::_refresh_balances() {
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) return;
    const struct {
        const char* counter;
        int64_t value;
    } balances[] = {{"CrystalCounter", save_values::stored(*save, save_keys::CRYSTALS)},
                    {"CubeCounter", save_values::stored(*save, save_keys::ROLLS)}};
    for (const auto& balance : balances) {
        engine::Node* counter = find_child(balance.counter, false);
        // A counter or label that does not exist at this moment gives null and is passed over, so
        // this can run whether or not the top bar has been built.
        auto* count = counter ? dynamic_cast<PixelStatusLabel*>(counter->find_child("Count", false)) : nullptr;
        const std::string text = count_text(balance.value);
        // The text is set only when it differs, so a call that finds nothing new leaves the label
        // untouched.
        if (count && count->get_text() != text) count->set_text(text);
    }
}
