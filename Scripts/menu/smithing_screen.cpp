/*
 * Builds the forging overlay and runs a forge as a small state machine driven by the frame clock.
 * The build step places the painting, goblin, fire, ingredient slots and a scrolling grid of
 * mergeable keys; tapping a cell stores its key, and the highlights, icons and text follow from
 * that key. Pressing Forge sets busy_, after which _process plays the strike, commits the merge at
 * the impact and opens the reveal at the end; finish then unlocks the screen. A refused merge
 * leaves that path early, at the commit. The equipment state is read afresh for the list, the
 * selection text and the press, so what stays here is keys and flags.
 */
#include "Scripts/menu/smithing_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "Scripts/pages/reward_reveal.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/ui/equipment_grid.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr std::string_view BACKGROUND = "events/merge/new merge bg.png";
constexpr double GOBLIN_FPS = 8.0;
constexpr double STRIKE_FPS = 12.0;
constexpr double FIRE_FPS = 8.0;
constexpr engine::Vector2 GOBLIN_FRAME{256, 320};
// The point inside a goblin frame that lands on GOBLIN_AT, so a change of scale grows the figure
// from its feet and it stays on the ground. FIRE_BASE does the same for the fire.
constexpr engine::Vector2 GOBLIN_FEET{128, 304};
constexpr engine::Vector2 GOBLIN_AT{340, 638};
constexpr float GOBLIN_SCALE = 1.3F;
constexpr engine::Vector2 FIRE_FRAME{160, 160};
constexpr engine::Vector2 FIRE_BASE{80, 150};
constexpr engine::Vector2 FIRE_AT{747, 581};
constexpr engine::Vector2 ANVIL{502, 586};
constexpr float INGREDIENT = 58.0F;
constexpr float INGREDIENTS_AT = 0.43F;
// Measured from the top of the ingredient row: the row is 58 px tall, so 68 leaves a 10 px gap
// above the body.
constexpr float BODY_BELOW = 68.0F;
constexpr float BODY_MIN = 100.0F;
constexpr const char* NO_SETS = "No matching sets yet. Collect 3 identical items of the same tier.";
constexpr const char* PROMPT = "Select three matching copies below";

// Files are numbered from 1 with two digits, so frame 3 of "idle" is
// events/merge/baked/idle_03.png. One frame that fails to load empties the whole strip, so callers
// test for empty once and then index without null checks.
std::vector<std::shared_ptr<engine::Texture>> load_strip(std::string_view kind, int count) {
    std::vector<std::shared_ptr<engine::Texture>> frames;
    for (int index = 1; index <= count; ++index) {
        std::shared_ptr<engine::Texture> frame = engine::ResourceCache::load<engine::Texture>(
            engine::format("events/merge/baked/%s_%02d.png", std::string(kind).c_str(), index));
        if (!frame) return {};
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::shared_ptr<engine::Texture> icon_of(std::string_view key) {
    const std::optional<equipment_catalog::KeyParts> parts = equipment_catalog::parse_key(key);
    return parts ? engine::ResourceCache::load<engine::Texture>(std::string(parts->item->icon)) : nullptr;
}

// Looks up what is equipped in the slot the key's item belongs to and compares whole keys, so the
// same item at another tier does not count as worn. A key that does not parse is not worn.
bool worn(const equipment_progress::EquipmentState& state, std::string_view key) {
    const std::optional<equipment_catalog::KeyParts> parts = equipment_catalog::parse_key(key);
    return parts && state.equipped.get(std::string(parts->item->slot), "") == engine::Variant(std::string(key));
}

// Ignoring the texture's own size lets layout choose the rectangle freely, and ignoring the mouse
// keeps these pictures from taking taps.
void stretch(engine::TextureRect& rect) {
    rect.set_ignore_texture_size(true);
    rect.set_stretch_mode(engine::StretchMode::Scale);
    rect.set_mouse_filter(engine::Control::MouseFilter::Ignore);
}

}  // namespace

// ---------------------------------------------------------------- ambience

SmithingAmbience::SmithingAmbience() : Control("ForgeAmbience") { set_mouse_filter(MouseFilter::Ignore); }

void SmithingAmbience::_process(double delta) {
    elapsed += delta;
    impact_age += delta;
    queue_redraw();
}

void SmithingAmbience::_draw() {
    // Horizontal and vertical scale from painting pixels to this control, kept apart because the
    // painting is stretched to fill the screen.
    const engine::Vector2 s = get_size() / SmithingScreen::PAINTING;
    const auto at = [s](double x, double y) {
        return engine::Vector2{static_cast<float>(x) * s.x, static_cast<float>(y) * s.y};
    };
    for (int puff = 0; puff < 4; ++puff) {
        // Puffs start 0.38 s apart. fmod keeps the sign of its first argument, so whole cycles are
        // added to keep it positive: at elapsed 0 puff 3 gets -1.14 + 28 = 26.86, which wraps to
        // 5.86 and is past PUFF_LIFE, so it is not drawn yet.
        const double age = std::fmod(elapsed - 0.38 * puff + SMOKE_CYCLE * 4, SMOKE_CYCLE);
        if (age > PUFF_LIFE) continue;
        const engine::Vector2 centre = at(746 + 17 * std::sin(1.7 * age + puff), 518 - 64 * age);
        // Half a sine wave over the puff's life: it fades in from nothing, peaks at 0.45 * 0.12 =
        // 0.054 after 1.4 s and fades out again. The three overlapping circles build up a denser
        // middle.
        const auto alpha = static_cast<float>(0.45 * 0.12 * std::sin(std::numbers::pi * age / PUFF_LIFE));
        for (int k = 0; k < 3; ++k) {
            const float radius = static_cast<float>(12 + 9 * age + 3 * k) * s.x;
            draw_circle(centre + at(4 * k, -6 * k), radius, {0.72F, 0.73F, 0.70F, alpha});
        }
    }
    // Sparks come last because this return ends the drawing once they have died out; smoke placed
    // below it would vanish between strikes.
    if (impact_age >= SPARK_LIFE) return;
    const auto alpha = static_cast<float>(1 - impact_age / SPARK_LIFE);
    const float reach = static_cast<float>(150 * impact_age) * s.x;
    const engine::Vector2 anvil = at(ANVIL.x, ANVIL.y);
    for (int k = 0; k < 8; ++k) {
        // Eight directions from -pi to 0 in steps of pi / 7. With y pointing down these make the
        // upper half circle: k = 0 flies left, k = 7 flies right and the rest fly upwards.
        const double angle = -std::numbers::pi + k * std::numbers::pi / 7;
        const engine::Vector2 spark =
            anvil + engine::Vector2{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))} * reach;
        draw_rect({spark - engine::Vector2{1.5F, 1.5F}, {3, 3}}, {1.0F, 0.75F, 0.25F, alpha});
    }
}

// ---------------------------------------------------------------- screen

SmithingScreen::SmithingScreen() : Control(NODE_NAME) {}

std::string SmithingScreen::selection_text(std::string_view key, bool is_worn) {
    const std::optional<equipment_catalog::KeyParts> parts = equipment_catalog::parse_key(key);
    // The top tier has no next one, so this test also keeps TIER_TITLES[tier + 1] below within the
    // titles.
    if (!parts || parts->tier >= equipment_catalog::MAX_TIER) return PROMPT;
    const auto tier = static_cast<size_t>(parts->tier);
    std::string text = engine::format("3 %s %s\nForge 1 %s", std::string(equipment_catalog::TIER_TITLES[tier]).c_str(),
                                      std::string(parts->item->name).c_str(),
                                      std::string(equipment_catalog::TIER_TITLES[tier + 1]).c_str());
    if (is_worn) text += "\nEquipped copy included; upgraded automatically.";
    return text;
}

void SmithingScreen::_enter_tree() {
    // Entering the tree a second time must not add a second set of children.
    if (built_) return;
    built_ = true;
    build();
}

void SmithingScreen::build() {
    set_name(NODE_NAME);
    add_to_group("menu_overlays");
    set_mouse_filter(MouseFilter::Stop);
    set_theme(UI::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    auto* background = add_child<engine::TextureRect>("SmithingBackground");
    background->set_texture(engine::ResourceCache::load<engine::Texture>(std::string(BACKGROUND)));
    stretch(*background);
    background->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

    if (!load_frames()) {
        // Without the forge's art nothing can be forged, but the way back stays.
        build_back();
        // Leaving here keeps goblin_ null, which stops _process at its first line, and resized is
        // not yet connected, so layout cannot run on nodes that were not made.
        return;
    }
    fire_rect_ = add_child<engine::TextureRect>("ForgeFire");
    stretch(*fire_rect_);
    fire_rect_->set_texture(fire_.front());
    goblin_ = add_child<engine::TextureRect>("SmithingGoblin");
    stretch(*goblin_);
    goblin_->set_texture(idle_.front());
    ambience_ = add_child<SmithingAmbience>();
    ambience_->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

    engine::Label* title = UI::text(*this, "Smithing", 24);
    title->set_name("SmithingTitle");
    title->set_anchors_and_offsets_preset(LayoutPreset::TopWide);
    title->set_offset(engine::Side::Top, 18);
    title->set_offset(engine::Side::Bottom, 54);
    build_back();

    auto* row = add_child<engine::HBoxContainer>("Ingredients");
    row->set_alignment(engine::BoxContainer::Alignment::Center);
    row->add_theme_constant_override("separation", 12);
    row->set_mouse_filter(MouseFilter::Ignore);
    // The loop variable is a reference to the array's pointer, so assigning it below fills
    // ingredient_icons_ for update_selection.
    for (engine::TextureRect*& icon : ingredient_icons_) {
        auto* slot = row->add_child<engine::Panel>("IngredientSlot");
        slot->set_custom_minimum_size({INGREDIENT, INGREDIENT});
        slot->add_theme_stylebox_override("panel", ui_theme::slot_style({INGREDIENT, INGREDIENT}));
        slot->set_mouse_filter(MouseFilter::Ignore);
        icon = UI::icon(*slot, nullptr, {42, 42});
        // Centres the 42 px icon in its 58 px slot: (58 - 42) / 2 = 8.
        icon->set_position({8, 8});
    }
    ingredients_ = row;

    auto* body = add_child<engine::VBoxContainer>("SmithingBody");
    body->add_theme_constant_override("separation", 8);
    body_ = body;
    selection_ = UI::text(*body, PROMPT, 15);
    selection_->set_name("SmithingSelection");
    forge_ = UI::inventory_button(*body, "Forge", "Forge", {0, 48}, [this] { forge(); });
    forge_->set_h_size_flags(SizeFill | SizeExpand);
    notice_ = UI::text(*body, "", 14);
    notice_->set_name("SmithingNotice");
    auto* scroll = body->add_child<TouchScrollContainer>();
    scroll->set_name("SmithingScroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    scroll->set_v_size_flags(SizeFill | SizeExpand);
    grid_ = equipment_grid::add(*scroll, "MergeableGrid");

    // layout dereferences the goblin, fire, ingredient row and body, so both this call and the
    // connection come after those exist.
    layout();
    resized.connect(this, [this] { layout(); });
    refresh_list();
    // select does not check its key, so the requested one is looked up first, in the list
    // refresh_list has just filled.
    if (std::find(mergeable_.begin(), mergeable_.end(), initial_key) != mergeable_.end()) select(initial_key);
}

// True means that the three strips are non-empty, which the front() calls in build and the modulo
// in _process depend on.
bool SmithingScreen::load_frames() {
    idle_ = load_strip("idle", IDLE_FRAMES);
    strike_ = load_strip("strike", STRIKE_FRAMES);
    if (idle_.empty() || strike_.empty()) {
        engine::log_error("Smithing goblin frame could not be loaded.");
        return false;
    }
    fire_ = load_strip("fire", FIRE_FRAMES);
    if (fire_.empty()) {
        engine::log_error("Smithing fire frame could not be loaded.");
        return false;
    }
    return true;
}

void SmithingScreen::build_back() {
    back_ = UI::back_button(*this, "CloseSmithing", "Back", {70, 40}, [this] { close(); });
    back_->set_position({12, 12});
}

void SmithingScreen::layout() {
    const engine::Vector2 size = get_size();
    const engine::Vector2 s = size / PAINTING;
    // The goblin is scaled by the width ratio on both axes and keeps its proportions, while the
    // fire below stretches with the painting. On a 941 x 1672 screen k is 1.3: the goblin is 332.8
    // x 416 and its corner sits at (173.6, 242.8).
    const float k = GOBLIN_SCALE * s.x;
    goblin_->set_size(GOBLIN_FRAME * k);
    goblin_->set_position(engine::Vector2{GOBLIN_AT.x * s.x, GOBLIN_AT.y * s.y} - GOBLIN_FEET * k);
    fire_rect_->set_size(FIRE_FRAME * s);
    fire_rect_->set_position(engine::Vector2{FIRE_AT.x * s.x, FIRE_AT.y * s.y} - FIRE_BASE * s);
    const float row_top = size.y * INGREDIENTS_AT;
    ingredients_->set_position({12, row_top});
    ingredients_->set_size({std::max(0.0F, size.x - 24), INGREDIENT});
    const float body_top = row_top + BODY_BELOW;
    body_->set_position({16, body_top});
    // Fills the height down to a 16 px bottom margin, but not less than BODY_MIN. For a height of
    // 1672 the row starts at 718.96 and the body at 786.96, which leaves 869.04.
    body_->set_size({std::max(0.0F, size.x - 32), std::max(BODY_MIN, size.y - 16 - body_top)});
}

void SmithingScreen::refresh_list() {
    // Old cells go before the state is read, so a failed read shows an empty grid beside its
    // message instead of stale choices.
    for (engine::Node* cell : grid_->get_children()) cell->detach_and_free();
    mergeable_.clear();
    const equipment_progress::EquipmentState state = equipment_progress::state();
    if (!state.ok) {
        show_notice(state.message, true);
        selected_key_.clear();
        update_selection();
        return;
    }
    mergeable_ = equipment_progress::mergeable_keys(state);
    // The selection survives a rebuild while its key can still be merged: with seven copies a
    // forge leaves four, so the item stays selected for another go.
    if (std::find(mergeable_.begin(), mergeable_.end(), selected_key_) == mergeable_.end()) selected_key_.clear();
    for (const std::string& key : mergeable_) {
        const std::optional<equipment_catalog::KeyParts> parts = equipment_catalog::parse_key(key);
        const auto tier = static_cast<size_t>(parts->tier);
        auto* cell = grid_->add_child<engine::VBoxContainer>("Cell");
        cell->add_theme_constant_override("separation", 2);
        std::string name = "Smith_" + key;
        std::replace(name.begin(), name.end(), ':', '_');
        auto* button = cell->add_child<engine::Button>(name);
        button->set_custom_minimum_size({0, 66});
        // The node name has the key's colons replaced, so the real key is kept as metadata for
        // update_selection to compare.
        button->set_meta("key", key);
        button->set_tooltip_text(std::string(parts->item->name));
        button->set_disabled(busy_);
        button->set_mouse_filter(MouseFilter::Pass);
        // The key is captured by value because the next refresh clears mergeable_, which the loop
        // variable refers to.
        button->pressed.connect(this, [this, key] { select(key); });
        auto* picture = button->add_child<engine::TextureRect>("ItemIcon");
        picture->set_texture(icon_of(key));
        picture->set_ignore_texture_size(true);
        picture->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
        picture->set_mouse_filter(MouseFilter::Ignore);
        picture->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        picture->set_offset(engine::Side::Left, 18);
        picture->set_offset(engine::Side::Right, -18);
        picture->set_offset(engine::Side::Top, 10);
        picture->set_offset(engine::Side::Bottom, -10);
        UI::text(*cell,
                 engine::format("%s x%lld", std::string(equipment_catalog::TIER_TITLES[tier]).c_str(),
                                static_cast<long long>(state.inventory.get(key, 0).as_int(0))),
                 12, equipment_catalog::TIER_COLORS[tier]);
    }
    if (mergeable_.empty()) show_notice(NO_SETS, false);
    update_selection();
}

void SmithingScreen::select(const std::string& key) {
    // The merge at the impact uses selected_key_, so changing it during a strike would forge a
    // different item from the one on show.
    if (busy_) return;
    selected_key_ = key;
    show_notice("", false);
    update_selection();
}

void SmithingScreen::update_selection() {
    // Validity is membership in mergeable_, not a non-empty key; the highlight, ingredient icons,
    // Forge button and text all follow from this one answer.
    const bool valid = std::find(mergeable_.begin(), mergeable_.end(), selected_key_) != mergeable_.end();
    for (engine::Node* cell : grid_->get_children()) {
        for (engine::Node* child : cell->get_children()) {
            auto* button = dynamic_cast<engine::Button*>(child);
            // A cell also holds its caption label, which the cast skips.
            if (!button) continue;
            const bool chosen = valid && button->get_meta("key", "") == engine::Variant(selected_key_);
            for (const char* look : {"normal", "hover", "focus"}) {
                button->add_theme_stylebox_override(look, ui_theme::slot_style({100, 66}, chosen));
            }
            button->add_theme_stylebox_override("pressed", ui_theme::slot_style({100, 66}, true));
        }
    }
    const std::shared_ptr<engine::Texture> icon = valid ? icon_of(selected_key_) : nullptr;
    for (engine::TextureRect* slot : ingredient_icons_) slot->set_texture(icon);
    forge_->set_disabled(busy_ || !valid);
    if (!valid) {
        selection_->set_text(PROMPT);
        return;
    }
    const equipment_progress::EquipmentState state = equipment_progress::state();
    selection_->set_text(selection_text(selected_key_, state.ok && worn(state, selected_key_)));
}

void SmithingScreen::forge() {
    if (busy_) return;
    // The list may be older than the save, so the choice is checked again before the strike
    // starts. Nothing is spent here: this method sets the flags and clock that _process acts on.
    const equipment_progress::EquipmentState state = equipment_progress::state();
    if (!state.ok) return show_notice(state.message, true);
    const std::vector<std::string> keys = equipment_progress::mergeable_keys(state);
    if (std::find(keys.begin(), keys.end(), selected_key_) == keys.end()) {
        // refresh_list can put up its own "no sets" notice, so the reason for stopping is shown
        // after it.
        refresh_list();
        return show_notice("Those copies are no longer available. Select another item.", true);
    }
    busy_ = true;
    merged_ = false;
    clock_ = 0.0;
    show_notice("Forging...", false);
    back_->set_disabled(true);
    forge_->set_disabled(true);
    for (engine::Node* cell : grid_->get_children()) {
        for (engine::Node* child : cell->get_children()) {
            if (auto* button = dynamic_cast<engine::Button*>(child)) button->set_disabled(true);
        }
    }
}

void SmithingScreen::_process(double delta) {
    if (!goblin_) return;
    elapsed_ += delta;
    const auto beat = static_cast<size_t>(std::floor(elapsed_ * FIRE_FPS));
    fire_rect_->set_texture(fire_[beat % fire_.size()]);
    // busy_ stays true during the reveal; revealing_ is what returns the goblin to idling and
    // stops the strike clock, so the reveal is not opened again on the next frame.
    if (!busy_ || revealing_) {
        goblin_->set_texture(idle_[static_cast<size_t>(std::floor(elapsed_ * GOBLIN_FPS)) % idle_.size()]);
        return;
    }
    clock_ += delta;
    // Holds the last frame once the strip has run out: at 12 frames a second, clock 0.5 shows
    // index 6, and clock 1.0 would give 12 but is held at 11.
    goblin_->set_texture(strike_[std::min<size_t>(strike_.size() - 1, static_cast<size_t>(std::floor(clock_ * STRIKE_FPS)))]);
    if (!merged_ && clock_ >= IMPACT_TIME) commit();
    // commit clears busy_ when the merge is refused, so it is tested again here. One long frame
    // may pass both times, in which case the merge is still committed before the reveal opens.
    if (busy_ && merged_ && clock_ >= STRIKE_DURATION) open_reveal();
}

void SmithingScreen::commit() {
    // Set before the merge, so a strike asks for it once whatever the result.
    merged_ = true;
    const result_record::Result result = equipment_progress::merge(selected_key_);
    if (!result.ok) {
        // Cleared before refresh_list, which creates its buttons disabled while busy_ is set;
        // finish keeps the same order.
        busy_ = false;
        back_->set_disabled(false);
        refresh_list();
        show_notice(result.message, true);
        return;
    }
    ambience_->burst();
    show_notice(result.message, false);
}

void SmithingScreen::open_reveal() {
    revealing_ = true;
    auto* reveal = add_child<RewardReveal>();
    reveal->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    reveal->finished.connect(this, [this] { finish(); }, engine::ConnectFlags::OneShot);
}

void SmithingScreen::finish() {
    revealing_ = false;
    busy_ = false;
    back_->set_disabled(false);
    refresh_list();
}

void SmithingScreen::close() {
    if (busy_ || is_queued_for_deletion()) return;
    // Listeners hear of the closing while the screen still exists; the free comes last.
    closed.emit();
    detach_and_free();
}

void SmithingScreen::show_notice(const std::string& text, bool failed) {
    if (!notice_) return;
    notice_->set_text(text);
    notice_->add_theme_color_override("font_color", failed ? UI::FAILURE_COLOR : UI::TEXT_COLOR);
}
