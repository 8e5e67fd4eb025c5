// The six run-item slots of the hero window (two weapons, two armours, two trinkets) and the run's MENU button
// with the quest badge; the hero's side: the held items each slot shows and what its presses ask.

#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_hud.h"
#include "Scripts/run/run_hud_layout.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/sprite_button_factory.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

namespace {

namespace window = run_hud::hero_window;

// Slot corners are measured on the window's picture, so slot_position multiplies them by drawn
// width over picture width. The same ratio serves both axes; SLOT_SIDE is used as it is, without
// it.
constexpr float kSlotScale = window::WIDTH / window::PICTURE_WIDTH;

engine::Vector2 slot_position(size_t index) { return window::slot_corner(index) * kSlotScale; }

}  // namespace

// The result has a fixed length of three kinds times MAX_ITEMS_PER_SLOT, filled or not, because an
// entry's place in the vector decides which corner of the window it is drawn at. Reordering the
// kinds would move the items to other slots.
std::vector<RunHud::Run::Slot> HeroNode::hud_slots() {
    std::vector<RunHud::Run::Slot> slots;
    for (const std::string_view kind : {"weapon", "armor", "trinket"}) {
        const HeldItems::Slot slot = HeldItems::slot_named(kind);
        const std::span<const HeldItem> held = _held.items(slot);
        for (size_t index = 0; index < run_items::MAX_ITEMS_PER_SLOT; ++index) {
            if (index >= held.size()) {
                // A blank entry holds the place of an item not held. With two places per kind and
                // one weapon held, index 1 stays blank and the first armour still lands on index
                // 2.
                slots.emplace_back();
                continue;
            }
            const HeldItem& item = held[index];
            const item_rows::ItemEntry* row = run_items::find_item(slot, item.id);
            // An id without a catalogue row gives an empty optional, so that slot is drawn as bare
            // as one with nothing in it.
            slots.push_back({row ? std::optional(*row) : std::nullopt, item.tier, item.level});
        }
    }
    return slots;
}

void HeroNode::hud_inspect(const item_rows::ItemEntry& item, int64_t tier, int64_t level) {
    modal_._inspect_run_item(item, tier, level);
}

void HeroNode::hud_menu() { leave()._request_leave_run(); }

void HeroNode::_refresh_item_hud() { hud_._refresh_item_hud(); }

void RunHud::_refresh_item_hud() {
    engine::Control* grid = _item_hud_grid.get();
    if (grid == nullptr) return;
    // The old frames must go before new ones are added: _add_item_hud_icon takes its slot index
    // from the child count, so any leftover would push the items along to the wrong corners.
    for (engine::Node* child : grid->get_children()) grid->remove_child(child);
    for (const Run::Slot& slot : run_.hud_slots()) _add_item_hud_icon(slot);
}

void RunHud::_add_item_hud_icon(const Run::Slot& slot) {
    engine::Control* grid = _item_hud_grid.get();
    if (grid == nullptr) return;
    const int64_t tier = slot.tier;
    const int64_t level = slot.level;
    auto* frame = grid->add_child<engine::Control>("RunItemSlot");
    // The new frame is already among the children, hence the minus one: the first frame sees a
    // count of 1 and takes corner 0.
    frame->set_position(slot_position(grid->get_child_count() - 1));
    frame->set_size({window::SLOT_SIDE, window::SLOT_SIDE});
    frame->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    // An empty slot keeps its bare frame, which still counts as a child and so leaves the next
    // item its own corner.
    if (!slot.row) return;
    const item_rows::ItemEntry& item = *slot.row;

    // Only the colour lookup is clamped, so a tier of 7 is tinted as 4; the inspect press below
    // still passes on the real tier.
    const size_t tier_index = static_cast<size_t>(std::clamp<int64_t>(tier, 0, 4));
    engine::Color tint = engine::Color::hex(run_items::TIER_COLORS[tier_index]);
    tint.a = 0.55F;
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(tint);
    box->set_corner_radius_all(5);
    auto* tint_panel = frame->add_child<engine::Panel>("Tint");
    tint_panel->add_theme_stylebox_override("panel", box);
    tint_panel->set_anchors_preset(engine::Control::LayoutPreset::FullRect);
    tint_panel->set_mouse_filter(engine::Control::MouseFilter::Ignore);

    auto* icon = frame->add_child<engine::TextureRect>("Icon");
    icon->set_texture(champion_catalog::_texture(item.icon));
    // The art is fitted into the 25 by 25 box set below, whatever its own size, with its
    // proportions kept.
    icon->set_ignore_texture_size(true);
    icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    icon->set_texture_filter(engine::TextureFilter::Nearest);
    icon->set_position({3, 3});
    icon->set_size({25, 25});
    icon->set_mouse_filter(engine::Control::MouseFilter::Ignore);

    auto* badge = frame->add_child<engine::Label>("Level", std::to_string(level));
    badge->add_theme_font_override("font", inventory_pixel_font::get_reading_font());
    badge->add_theme_font_size_override("font_size", 9);
    badge->add_theme_color_override("font_outline_color", engine::Color::hex("#1b1724"));
    badge->add_theme_constant_override("outline_size", 3);
    badge->set_position({20, 16});
    badge->set_mouse_filter(engine::Control::MouseFilter::Ignore);

    // Added last, the button lies over the tint, icon and level; being flat, it lets them show
    // through.
    auto* inspect = frame->add_child<engine::Button>("InspectRunItem");
    inspect->set_flat(true);
    inspect->set_focus_mode(engine::Control::FocusMode::None);
    inspect->set_anchors_preset(engine::Control::LayoutPreset::FullRect);
    // The item, tier and level are captured by value because the slot list they come from is a
    // temporary of the refresh and is gone by the time of a press.
    inspect->pressed.connect(&owner_, [this, item, tier, level] { run_.hud_inspect(item, tier, level); });
}

void RunHud::_add_menu_escape_button() {
    engine::CanvasLayer* hud = hud_layer();
    if (hud == nullptr) return;
    std::unique_ptr<engine::TextureButton> made = sprite_button_factory::create_labeled_button("MENU", {66, 44}, 14);
    made->set_name("MenuButton");
    engine::TextureButton& button = *hud->add_child(std::move(made));
    // Both side anchors sit on the right edge of the screen, so the button follows it at any
    // width. Offsets from -132 to -66 and from 14 to 58 give the 66 by 44 size asked of the
    // factory.
    button.set_anchor(engine::Side::Left, 1.0F);
    button.set_anchor(engine::Side::Right, 1.0F);
    button.set_offset(engine::Side::Left, -132.0F);
    button.set_offset(engine::Side::Right, -66.0F);
    button.set_offset(engine::Side::Top, 14.0F);
    button.set_offset(engine::Side::Bottom, 58.0F);
    // The button must still answer while the tree is paused.
    button.set_process_mode(engine::ProcessMode::Always);
    button.pressed.connect(&owner_, [this] { run_.hud_menu(); });
    engine::Label* badge = menu_page_ui::quest_badge(button);
    // From the button's top left corner, 52 plus 24 reaches 76, so the badge hangs 10 past the
    // right edge of the 66 wide button and 6 above its top.
    badge->set_anchors_preset(engine::Control::LayoutPreset::TopLeft);
    badge->set_position({52, -6});
    badge->set_size({24, 24});
    // Stored before the update below, which does nothing while _quest_badge is empty.
    _quest_badge = badge;
    _update_quest_badge();
}

void RunHud::_update_quest_badge() {
    engine::Control* badge = _quest_badge.get();
    if (badge == nullptr) return;
    // Hidden first, so a failed read of the objectives or a list with nothing to claim leaves no
    // stale badge.
    badge->set_visible(false);
    const equipment_progress::Objectives answer = equipment_progress::objectives();
    if (!answer.ok) return;
    for (const engine::Variant& quest : answer.quests) {
        const engine::Dictionary& entry = quest.as_dictionary();
        // One finished, unclaimed quest is enough: 3 of 3 unclaimed shows the badge, while 2 of 3,
        // or 3 of 3 already claimed, does not.
        if (!entry.get("claimed").as_bool() && entry.get("progress").as_int() >= entry.get("target").as_int()) {
            badge->set_visible(true);
            return;
        }
    }
}
