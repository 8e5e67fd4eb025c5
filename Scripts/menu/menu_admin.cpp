// The admin testing panel of the development build: it changes the saved progress directly (skip a stage, raise
// the hero level, unlock the collection, forge test items, try any champion). The hub behind only follows once
// it is reloaded ("Back to menu").

#include "Scripts/menu/menu_hub.h"

#if MK_DEV_TOOLS

#include <algorithm>

#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/run_gear_unlocks.h"
#include "Scripts/ui/hub_entry.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/texture_rect.h"

namespace {

// Widths left for text and buttons once a panel's margin is taken off both sides of its 300: 300 -
// 2 * 28 = 244 for the main panel and 300 - 2 * 20 = 260 for the forge. A new panel size or margin
// needs a new width here.
constexpr float COLUMN_WIDTH = 244.0F;
constexpr float FORGE_WIDTH = 260.0F;
constexpr int FORGE_TIERS = 4;
constexpr int COPY_CHOICES[] = {3, 9, 27};

std::string admin_status() {
    const meta_progress::StagePosition stage = meta_progress::get_stage();
    return engine::format("Run %d / Area %d of 5\nHero level %d", static_cast<int>(stage.run),
                          static_cast<int>(stage.area), static_cast<int>(meta_progress::get_hero().level));
}

// Builds a dimmed full-screen layer called name under parent, with a centred panel in it, and
// returns the inner column to fill. The layer itself is not returned, so closing it means finding
// it by name. It stops the pointer, which keeps presses from the page beneath, and as a full-size
// child of the hub it makes _menu_is_covered true.
engine::VBoxContainer* admin_panel(engine::Control& parent, const char* name, float alpha, engine::Vector2 size,
                                   float margin, float column_width, int spacing) {
    auto* dim = parent.add_child<engine::ColorRect>(name, engine::Color{0, 0, 0, alpha});
    dim->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    dim->set_theme(menu_page_ui::inventory_theme());
    dim->set_mouse_filter(engine::Control::MouseFilter::Stop);
    auto* centre = dim->add_child<engine::CenterContainer>("Centre");
    centre->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    auto* panel = centre->add_child<engine::PanelContainer>("Panel");
    auto style = ui_theme::panel_style(size);
    style->set_content_margin_all(margin);
    panel->add_theme_stylebox_override("panel", style);
    panel->set_custom_minimum_size(size);
    auto* column = panel->add_child<engine::VBoxContainer>("Column");
    column->set_custom_minimum_size({column_width, 0});
    column->add_theme_constant_override("separation", spacing);
    return column;
}

engine::Label* wrapped(engine::Control& parent, std::string_view text, int size, float width) {
    engine::Label* label = menu_page_ui::text(parent, text, size);
    label->set_autowrap_mode(engine::WrapMode::Word);
    label->set_custom_minimum_size({width, 0});
    return label;
}

void open_forge(engine::Control& hub) {
    if (hub.find_child("AdminForgeItemsPanel", false)) return;
    engine::VBoxContainer* column = admin_panel(hub, "AdminForgeItemsPanel", 0.92F, {300, 500}, 20, FORGE_WIDTH, 8);
    menu_page_ui::text(*column, "Forge test items", 20);
    wrapped(*column, "Choose one item and tier.\nCopies go directly into equipment.", 13, FORGE_WIDTH);
    auto* item = column->add_child<engine::OptionButton>("AdminForgeItem");
    // Rows go in table order, so a selected index is also the index into ITEMS and IDS when the
    // item is granted.
    for (const equipment_catalog::EquipmentItem& row : equipment_catalog::ITEMS) item->add_item(std::string(row.name));
    auto* tier = column->add_child<engine::OptionButton>("AdminForgeTier");
    for (int index = 0; index < FORGE_TIERS; ++index) {
        tier->add_item(ui_theme::capitalised(equipment_catalog::TIER_NAMES[static_cast<size_t>(index)]));
    }
    auto* copies = column->add_child<engine::OptionButton>("AdminForgeCopies");
    // The count doubles as the entry's id: picking "9 matching copies" selects index 1, but
    // get_selected_id returns 9, which is what the grant needs.
    for (const int count : COPY_CHOICES) copies->add_item(engine::format("%d matching copies", count), count);
    for (engine::OptionButton* choice : {item, tier, copies}) {
        choice->set_custom_minimum_size({FORGE_WIDTH, 48});
        choice->select(0);
    }
    auto* icon = column->add_child<engine::TextureRect>("AdminForgeIcon");
    icon->set_custom_minimum_size({48, 48});
    icon->set_ignore_texture_size(true);
    icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    const auto show_icon = [icon](int index) {
        const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(equipment_catalog::ITEMS.size()) - 1));
        icon->set_texture(engine::ResourceCache::load<engine::Texture>(std::string(equipment_catalog::ITEMS[at].icon)));
    };
    // The first icon is set by hand, because entry 0 was selected above before the signal was
    // connected.
    show_icon(0);
    item->item_selected.connect(icon, show_icon);
    engine::Label* message = wrapped(*column, "", 13, FORGE_WIDTH);
    message->set_name("AdminForgeMessage");
    menu_page_ui::inventory_button(*column, "AdminGrantForgeCopies", "Give matching items", {FORGE_WIDTH, 48},
                                   [item, tier, copies, message] {
        // Each choice has a floor, so with nothing selected the grant falls back to the first
        // item, the first tier and one copy. The result's message is shown whether the grant
        // succeeded or not.
        const size_t at = static_cast<size_t>(std::max(0, item->get_selected()));
        const result_record::Result result = equipment_progress::admin_grant_copies(
            equipment_catalog::IDS[at], std::max(0, tier->get_selected()), std::max(1, copies->get_selected_id()));
        message->set_text(result.message);
    });
    // admin_panel returned the inner column, so the layer is looked up by name to have something
    // to free. The weak reference turns the button into a no-op once the layer is gone, and
    // queue_free waits until the button's own press handler has finished, since the button sits
    // inside that layer.
    const engine::Weak<engine::Node> panel = hub.find_child("AdminForgeItemsPanel", false);
    menu_page_ui::back_button(*column, "CloseAdminForgeItems", "Back to admin", {FORGE_WIDTH, 48}, [panel] {
        if (engine::Node* open = panel.get()) open->queue_free();
    });
}

}  // namespace

void MenuHub::_open_admin_testing() {
    if (find_child("AdminTesting", false)) return;
    engine::VBoxContainer* outer = admin_panel(*this, "AdminTesting", 0.85F, {300, 550}, 28, COLUMN_WIDTH, 12);
    auto* scroll = outer->add_child<TouchScrollContainer>();
    scroll->set_name("AdminScroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    // The panel's 550 less two margins of 28 gives 494. On a hub lower than 598 the second value
    // wins: at 560 the list is 456 high and the rest scrolls. The height is read once, when the
    // panel opens.
    scroll->set_custom_minimum_size({COLUMN_WIDTH, std::min(494.0F, get_size().y - 104.0F)});
    auto* column = scroll->add_child<engine::VBoxContainer>("AdminColumn");
    column->set_custom_minimum_size({COLUMN_WIDTH, 0});
    column->add_theme_constant_override("separation", 12);
    menu_page_ui::text(*column, "Admin testing", 20);
    wrapped(*column,
            "Changes your saved progress.\nNo skipped-stage loot or level-up rewards. Hero levels still give Skill "
            "points and combat stats.",
            14, COLUMN_WIDTH);
    engine::Label* status = wrapped(*column, admin_status(), 14, COLUMN_WIDTH);
    status->set_name("AdminStatus");
    engine::Label* message = wrapped(*column, "", 14, COLUMN_WIDTH);
    message->set_name("AdminMessage");
    using Operation = result_record::Result (*)();
    // names and operations are matched by position, so a new entry must go at the same place in
    // both.
    const std::pair<const char*, const char*> names[] = {
        {"AdminSkipStages", "Skip 1 stage"}, {"AdminLevelUp", "Hero level +1"}, {"AdminUnlockAll", "Unlock all"}};
    const Operation operations[] = {meta_progress::admin_skip_stages, meta_progress::admin_level_up,
                                    run_gear_unlocks::admin_unlock_collection};
    for (size_t i = 0; i < std::size(operations); ++i) {
        // Copied out of the local array, since the button calls it long after this method has
        // returned.
        const Operation operation = operations[i];
        menu_page_ui::inventory_button(*column, names[i].first, names[i].second, {COLUMN_WIDTH, 48},
                                       [operation, status, message] {
            const result_record::Result result = operation();
            message->set_text(result.message);
            if (result.ok) status->set_text(admin_status());
        });
    }
    // The forge panel is added to the hub after this one, so it lies on top and closing it
    // uncovers this panel again.
    menu_page_ui::inventory_button(*column, "AdminForgeItems", "Forge test items", {COLUMN_WIDTH, 48},
                                   [this] { open_forge(*this); });
    // Closing the champion selector rebuilds the hub, so it does not come back to this panel.
    menu_page_ui::inventory_button(*column, "AdminChangeChampion", "Test any champion", {COLUMN_WIDTH, 48},
                                   [this] { _open_champions(true); });
    // Loads a new hub on the tab that was left, which builds its pages from the changed save.
    menu_page_ui::back_button(*column, "CloseAdmin", "Back to menu", {COLUMN_WIDTH, 48}, [this] {
        if (engine::SceneTree* tree = get_tree()) change_to_hub(*tree, selected_tab_);
    });
}

#endif
