/*
 * Builds a reference book with three tabs for run items, hero equipment and monsters, and lets the
 * player switch unlocked run items in and out of the drops. build is a coroutine that makes the
 * pages in batches, with pause between them, and ends by setting is_built_ and emitting `built`.
 * save_ holds the unlock data that slots, tags and info panel are drawn from. A tap on a slot goes
 * through select_item to mark and refresh_info, while toggle_drop writes the change, reads save_
 * again and refreshes both. Until is_built_ is set, taps on slots are ignored because the info
 * panel may not exist yet.
 */
#include "Scripts/menu/collection_screen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Scripts/combat/run_item_tables.h"
#include "Scripts/menu/monster_collection.h"
#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/run_gear_unlocks.h"
#include "Scripts/ui/equipment_grid.h"
#include "Scripts/ui/hub_entry.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

using engine::Side;
using ItemKind = item_rows::Kind;

// Must stay in the order of CollectionScreen::KIND_NAMES, because kind_at uses an index found
// there to read this array.
constexpr std::array<ItemKind, 3> KINDS = {ItemKind::Weapon, ItemKind::Armor, ItemKind::Trinket};
constexpr engine::Color UNTINTED{1, 1, 1, 1};
constexpr engine::Color OTHER_TAB = engine::Color::from_rgba8(0xa0, 0xa0, 0xa0);
constexpr engine::Color LOCKED_TAG = engine::Color::from_rgba8(0xc9, 0xb9, 0x8f);
constexpr engine::Color OFF_TAG = engine::Color::from_rgba8(0xff, 0x9a, 0x8a);
constexpr engine::Color BOOK_TEXT = engine::Color::from_rgba8(0xff, 0xf1, 0xdc);
// Locked slots are dimmed less than switched-off ones: 0.75 against 0.55 of full brightness.
constexpr float LOCKED_GREY = 0.75F;
constexpr float OFF_GREY = 0.55F;
constexpr engine::Vector2 RUN_SLOT{96, 72};
constexpr engine::Vector2 BOOK_SLOT{72, 64};
constexpr engine::Vector2 INFO_ICON{48, 48};
constexpr engine::Vector2 BACK_SIZE{200, 48};
constexpr float TAB_TOP = 56.0F;
constexpr float TAB_HEIGHT = 44.0F;
constexpr float INFO_MIN_HEIGHT = 300.0F;
constexpr float INFO_PADDING = 16.0F;
// Smaller differences between two levels count as rounding noise and not as a gain worth a line.
constexpr double STAT_TOLERANCE = 1e-6;

void fill(engine::Control& control) { control.set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect); }

// Takes four positive margins. Right and bottom are negated because those offsets are measured
// from the far edges: a margin of 12 becomes -12. Callers that want a strip instead of a full area
// move an anchor afterwards and set that side again.
void inset(engine::Control& control, float left, float top, float right, float bottom) {
    fill(control);
    control.set_offset(Side::Left, left);
    control.set_offset(Side::Top, top);
    control.set_offset(Side::Right, -right);
    control.set_offset(Side::Bottom, -bottom);
}

engine::Color grey(float level) { return {level, level, level, 1}; }

// The centre is left undrawn so that the icon under the outline stays visible.
std::shared_ptr<engine::StyleBoxFlat> outline_box(int width, engine::Color colour) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_draw_center(false);
    box->set_border_width_all(width);
    box->set_border_color(colour);
    return box;
}

// Finds the kind at the same index as its name. An unknown name falls back to Weapon.
ItemKind kind_at(std::string_view kind) {
    for (size_t index = 0; index < CollectionScreen::KIND_NAMES.size(); ++index) {
        if (CollectionScreen::KIND_NAMES[index] == kind) return KINDS[index];
    }
    return ItemKind::Weapon;
}

// Gives null when the item tables hold no entry for the id.
std::shared_ptr<engine::Texture> item_icon(std::string_view id) {
    const item_rows::ItemEntry* entry = run_items::find_item(kind_at(run_gear_unlocks::kind_of(id)), id);
    return entry ? engine::ResourceCache::load<engine::Texture>(entry->icon) : nullptr;
}

// Run 2, area 3 becomes "2-3".
std::string stage_text(campaign_rules::StagePosition stage) {
    return engine::format("%d-%d", static_cast<int>(stage.run), static_cast<int>(stage.area));
}

// Lists what a trinket gains on reaching the level, by comparing each column's bonus with the
// level below. The level has to be at least 2 for that, which is where level_text starts. An
// unchanged trinket gives an empty string, and level_text then leaves the level out.
std::string trinket_level(std::string_view id, int64_t level) {
    const item_rows::TrinketRow* row = item_rows::find_trinket(id);
    std::string lines;
    // Puts the line break before a line and not after it, so the text neither starts nor ends with
    // an empty line.
    const auto add = [&lines](const std::string& line) { lines += (lines.empty() ? "" : "\n") + line; };
    if (row) {
        for (const auto& value : row->columns()) {
            // Switch columns are not compared as numbers and get no "before to after" line.
            if (item_rows::is_switch(value.column)) continue;
            const double before = run_items::trinket_bonus_at_level(id, value.column, level - 1);
            const double now = run_items::trinket_bonus_at_level(id, value.column, level);
            // A bonus going from 0.10 to 0.15 differs by 0.05 and gets a line; one that stays at
            // 0.10 is skipped.
            if (std::abs(now - before) <= STAT_TOLERANCE) continue;
            // A column that changed but has no entry in the label table adds nothing to the text.
            for (const auto& [column, label] : run_items::TRINKET_STAT_LABELS) {
                if (column != value.column) continue;
                add(engine::format("%s: %s to %s", std::string(label).c_str(),
                                   run_items::trinket_stat_value_text(column, before).c_str(),
                                   run_items::trinket_stat_value_text(column, now).c_str()));
            }
        }
    }
    // These two levels add an effect beyond the plain numbers, so its text is appended after the
    // stat lines.
    if (level == item_rows::TrinketUpgrades::BOOST_STEP || level == item_rows::TrinketUpgrades::ABILITY_STEP) {
        add("Extra effect: " + run_items::_upgrade_text(id, level));
    }
    return lines;
}

}  // namespace

CollectionScreen::CollectionScreen() : Control("CollectionScreen") {}

// Composes the markup for the description: the item's own text as level 1, then one block for each
// later level that brings a change.
std::string CollectionScreen::level_text(std::string_view id) {
    const ItemKind kind = kind_at(run_gear_unlocks::kind_of(id));
    const item_rows::ItemEntry* entry = run_items::find_item(kind, id);
    std::string body = "[b]Lv 1[/b]\n" + std::string(entry ? entry->desc : "");
    // Checks for the upgrade table of the item's own kind before any level is asked for. A missing
    // table is logged, and the reader still gets the level 1 text with a short apology.
    const bool has_table = kind == ItemKind::Weapon  ? item_rows::find_weapon_upgrades(id) != nullptr
                           : kind == ItemKind::Armor ? item_rows::find_armor_upgrades(id) != nullptr
                                                 : item_rows::find_trinket_upgrades(id) != nullptr;
    if (!has_table) {
        engine::log_error("Missing collection upgrade reference for " + std::string(id));
        return body + "\n\nUpgrade details could not be loaded.";
    }
    for (int64_t level = 2; level <= MAX_LEVEL; ++level) {
        const std::string step =
            kind == ItemKind::Trinket ? trinket_level(id, level) : run_items::_upgrade_text(id, level);
        // A level without a change gets no heading either, so the numbers shown may jump, for
        // example from Lv 3 to Lv 5.
        if (step.empty()) continue;
        body += engine::format("\n\n[b]Lv %d[/b]\n", static_cast<int>(level)) + step;
    }
    return body;
}

void CollectionScreen::_enter_tree() {
    // Entering the tree again must not start a second build on top of the first one's children.
    if (started_) return;
    started_ = true;
    engine::start(this, build());
}

// Gives up one frame during a progressive build. Otherwise it finishes without waiting, so the
// same build code runs through in one go.
engine::Task<> CollectionScreen::pause() {
    if (is_progressive()) co_await engine::next_frame(*get_tree());
}

// Makes the whole screen, and its order matters: save_ is read before any slot, the grids and
// headings come before the slots that go into them, and the info panel comes before refresh_info.
// Between pauses the screen is already in the tree and can receive taps, so the handlers must cope
// with pages that do not exist yet.
engine::Task<> CollectionScreen::build() {
    fill(*this);
    set_theme(UI::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    UI::backdrop(*this);
    std::optional<engine::ConfigFile> read = run_gear_unlocks::read();
    // If the save cannot be read, an empty one takes its place and the page is still built.
    save_ = read ? std::move(*read) : engine::ConfigFile();

    engine::Label* title = UI::text(*this, "Collection", 22, UI::palette().accent);
    title->set_name("CollectionTitle");
    inset(*title, 12, 14, 12, 0);
    // With the bottom anchor moved to the top edge, the bottom offset counts from there as well.
    // The title thus spans 14 to 52, ending 4 above the tabs.
    title->set_anchor(Side::Bottom, 0);
    title->set_offset(Side::Bottom, TAB_TOP - 4);
    auto* tabs = add_child<engine::HBoxContainer>("CollectionTabs");
    inset(*tabs, 12, TAB_TOP, 12, 0);
    tabs->set_anchor(Side::Bottom, 0);
    tabs->set_offset(Side::Bottom, TAB_TOP + TAB_HEIGHT);
    constexpr std::array<std::string_view, 3> captions = {"Run items", "Equipment", "Monsters"};
    for (size_t index = 0; index < tabs_.size(); ++index) {
        auto* tab = tabs->add_child<engine::Button>(std::string(TAB_NAMES[index]));
        UI::style_inventory_button(*tab, captions[index], {120, TAB_HEIGHT}, 12);
        // Takes back the width of 120 given to the styling, so the three tabs share the row by
        // expanding and still fit a narrow screen.
        tab->set_custom_minimum_size({0, TAB_HEIGHT});
        tab->set_h_size_flags(SizeExpandFill);
        tab->pressed.connect(this, [this, index] { select_tab(static_cast<int>(index)); });
        tabs_[index] = tab;
    }
    area_ = add_child<engine::Control>("CollectionPages");
    // The pages start at 56 + 44 + 8 = 108 from the top and end 48 + 24 = 72 above the bottom,
    // which leaves the strip for the Back button free.
    inset(*area_, 12, TAB_TOP + TAB_HEIGHT + 8, 12, BACK_SIZE.y + 24);
    area_->set_mouse_filter(MouseFilter::Ignore);

    // Creates grids_ and headings_, which the loop below fills and refresh_tags writes to.
    build_run_items_page();
    for (size_t kind = 0; kind < KIND_NAMES.size(); ++kind) {
        const std::array<std::string_view, 20>& order = run_gear_unlocks::ORDER[kind];
        for (size_t place = 0; place < order.size(); ++place) {
            add_run_slot(*grids_[kind], order[place]);
            // Counts finished slots, hence place + 1: the pause comes after a full batch and not
            // right after the first slot.
            if ((place + 1) % SLOTS_PER_YIELD == 0) co_await pause();
        }
        // Runs after each section, so finished slots get their tags before the next section
        // begins. Sections without slots yet just have their heading updated.
        refresh_tags();
    }
    // Added after the scroll area of the same column, which puts the panel underneath it.
    build_info_panel(*pages_[0]);
    co_await pause();
    build_equipment_page();
    co_await pause();
    const std::vector<enemy_catalog::EnemyEntry>& monsters = enemy_catalog::entries();
    for (size_t index = 0; index < monsters.size(); ++index) {
        // The returned portrait is not used here. The requests are made in batches with pauses,
        // ahead of the monster page being created.
        enemy_catalog::portrait(monsters[index].id);
        if ((index + 1) % PORTRAITS_PER_YIELD == 0) co_await pause();
    }
    auto page = std::make_unique<MonsterCollection>();
    // Set before the page is added to the tree, so it is in place when the page enters.
    page->details_host = this;
    // Ownership passes to area_; pages_ keeps a plain pointer for switching the tabs.
    pages_[2] = area_->add_child(std::move(page));

    engine::Button* back = UI::back_button(*this, "Back", "Back", BACK_SIZE, [this] {
        if (engine::SceneTree* tree = get_tree()) change_to_hub(*tree, hub_tabs::PLAY);
    });
    UI::pin_bottom_centre(*back, BACK_SIZE, 12);

    refresh_info();
    // Hides the other two pages, which were visible as they were added, and also undoes a tab
    // tapped during the build.
    select_tab(0);
    // Set before the signal, so that a listener already finds a screen that accepts selections.
    is_built_ = true;
    built.emit();
}

// Makes the scrolling frame of the first page with its headings and empty grids. The slots follow
// from build, spread over several frames, so this part has to stay free of per-item work.
void CollectionScreen::build_run_items_page() {
    auto* page = area_->add_child<engine::VBoxContainer>("RunItemsPage");
    fill(*page);
    page->add_theme_constant_override("separation", 8);
    pages_[0] = page;
    auto* scroll = page->add_child<TouchScrollContainer>();
    scroll->set_name("RunItemsScroll");
    scroll->set_v_size_flags(SizeExpandFill);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    run_column_ = scroll->add_child<engine::VBoxContainer>("RunItemsColumn");
    run_column_->set_h_size_flags(SizeExpandFill);
    run_column_->add_theme_constant_override("separation", 10);
    UI::text(*run_column_,
             engine::format("Run loot - resets after each run.\nNew gear unlocks every %d stages. Toggle what drops.",
                            static_cast<int>(run_gear_unlocks::RELEASE_EVERY)),
             14)
        ->set_name("RunLootLifetime");
    const int limit = static_cast<int>(run_items::MAX_ITEMS_PER_SLOT);
    UI::text(*run_column_,
             engine::format("Run limits: %d weapons,\n%d armor and %d trinkets.", limit, limit, limit), 12)
        ->set_name("RunEquipmentLimits");
    for (size_t kind = 0; kind < KIND_NAMES.size(); ++kind) {
        headings_[kind] = UI::text(*run_column_, SECTION_TITLES[kind], 18, UI::palette().accent);
        headings_[kind]->set_name(std::string(SECTION_TITLES[kind]) + "Heading");
        grids_[kind] = equipment_grid::add(*run_column_, "RunGrid_" + std::string(KIND_NAMES[kind]));
    }
}

// Makes one slot and records it in slots_ under the item's id. Whether the picture is an icon or a
// silhouette is settled here from save_; refresh_tags later changes just the tag and the tint.
void CollectionScreen::add_run_slot(engine::Control& grid, std::string_view id) {
    const std::string key(id);
    const bool unlocked = run_gear_unlocks::is_unlocked(id, save_);
    auto* button = grid.add_child<engine::Button>("Run_" + key);
    ui_theme::apply_slot(*button, RUN_SLOT);
    // A minimum width of 0 lets the grid decide how wide the slot is, while the height stays at
    // 72.
    button->set_custom_minimum_size({0, RUN_SLOT.y});
    // Lets a drag that begins on a slot reach the scroll container, so the list can be moved from
    // anywhere.
    button->set_mouse_filter(MouseFilter::Pass);
    const std::shared_ptr<engine::Texture> icon = item_icon(id);
    engine::TextureRect* picture = UI::icon(*button, unlocked ? icon : UI::silhouette(icon), {0, 0});
    picture->set_name("RunIcon");
    inset(*picture, 10, 6, 10, 16);
    auto* outline = button->add_child<engine::Panel>("Outline");
    fill(*outline);
    // The outline covers the whole button and would otherwise take the taps meant for it.
    outline->set_mouse_filter(MouseFilter::Ignore);
    outline->add_theme_stylebox_override("panel", outline_box(1, UI::palette().edge));
    engine::Label* tag = UI::text(*button, "", 10);
    tag->set_name("Tag");
    inset(*tag, 0, 0, 0, 2);
    // Moving the top anchor to the bottom edge turns the label into a strip from 16 to 2 above
    // that edge. The icon's bottom margin of 16 keeps clear of it.
    tag->set_anchor(Side::Top, 1);
    tag->set_offset(Side::Top, -16);
    button->pressed.connect(this, [this, key] { select_item(key); });
    slots_[key] = {button, outline, tag};
}

// Builds the panel with empty texts and leaves the filling to refresh_info. The toggle and its
// notice start hidden, as neither means anything before an unlocked item is selected.
void CollectionScreen::build_info_panel(engine::Control& page) {
    auto* panel = page.add_child<engine::PanelContainer>("RunInfoPanel");
    const std::shared_ptr<engine::StyleBoxTexture> frame = ui_theme::panel_style({360, INFO_MIN_HEIGHT});
    frame->set_content_margin_all(INFO_PADDING);
    panel->add_theme_stylebox_override("panel", frame);
    panel->set_custom_minimum_size({0, INFO_MIN_HEIGHT});
    auto* column = panel->add_child<engine::VBoxContainer>("RunInfo");
    column->add_theme_constant_override("separation", 6);
    auto* header = column->add_child<engine::HBoxContainer>("RunInfoHeader");
    info_icon_ = UI::icon(*header, nullptr, INFO_ICON);
    info_icon_->set_name("RunInfoIcon");
    auto* words = header->add_child<engine::VBoxContainer>("RunInfoWords");
    words->set_h_size_flags(SizeExpandFill);
    info_name_ = UI::text(*words, "", 16, UI::palette().accent);
    info_name_->set_name("RunInfoName");
    info_name_->set_horizontal_alignment(engine::HorizontalAlignment::Left);
    info_level_ = UI::text(*words, "", 13, UI::palette().muted);
    info_level_->set_name("RunInfoLevel");
    info_level_->set_horizontal_alignment(engine::HorizontalAlignment::Left);
    drop_toggle_ = header->add_child<engine::Button>("RunDropToggle");
    UI::style_inventory_button(*drop_toggle_, "In runs: ON", {112, 40}, 11);
    drop_toggle_->set_custom_minimum_size({112, 40});
    drop_toggle_->set_visible(false);
    drop_toggle_->pressed.connect(this, [this] { toggle_drop(); });
    drop_notice_ = UI::text(*column, "", 12);
    drop_notice_->set_name("RunDropNotice");
    drop_notice_->set_visible(false);
    auto* scroll = column->add_child<TouchScrollContainer>();
    scroll->set_name("DescriptionScroll");
    scroll->set_v_size_flags(SizeExpandFill);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    description_scroll_ = scroll;
    description_ = scroll->add_child<engine::RichTextLabel>("Description");
    description_->set_h_size_flags(SizeExpandFill);
    // The label grows to the height of its text, and the container around it does the scrolling.
    description_->set_fit_content(true);
    for (const char* font : {"normal_font", "bold_font"}) {
        description_->add_theme_font_override(font, UI::INVENTORY_FONT::get_reading_font());
    }
    description_->add_theme_font_size_override("normal_font_size", 16);
    description_->add_theme_color_override("default_color", UI::TEXT_COLOR);
}

// Builds the second page from the hero's equipment state as it is now; nothing here refreshes it
// later. If the state cannot be read, the page ends after the error message.
void CollectionScreen::build_equipment_page() {
    auto* scroll = area_->add_child<TouchScrollContainer>();
    scroll->set_name("EquipmentPage");
    fill(*scroll);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    pages_[1] = scroll;
    auto* column = scroll->add_child<engine::VBoxContainer>("EquipmentColumn");
    column->set_h_size_flags(SizeExpandFill);
    column->add_theme_constant_override("separation", 10);
    UI::text(*column, "Hero equipment - kept forever.\nEquip your discoveries in Stats.", 14)
        ->set_name("EquipmentLifetime");
    const equipment_progress::EquipmentState state = equipment_progress::state();
    if (!state.ok) {
        UI::text(*column, state.message, 16, UI::FAILURE_COLOR)->set_name("EquipmentError");
        return;
    }
    engine::VBoxContainer* bonus =
        UI::card(*column, engine::format("Collection %d/%d", static_cast<int>(state.discovered.size()),
                                         static_cast<int>(equipment_catalog::IDS.size())));
    UI::text(*bonus, equipment_progress::collection_bonus_text(state), 14);
    UI::text(*column, "Set builds", 20);
    for (const equipment_catalog::EquipmentSet& set : equipment_catalog::SETS) {
        engine::VBoxContainer* card = UI::card(*column, set.name);
        engine::Label* words = UI::text(*card, set.description, 16, BOOK_TEXT);
        words->set_horizontal_alignment(engine::HorizontalAlignment::Left);
    }
    UI::text(*column, "Equipment book", 20);
    engine::GridContainer* grid = equipment_grid::add(*column, "CollectionEquipmentGrid");
    const UI::TierPalette colours = UI::palette();
    for (const std::string_view id : equipment_catalog::IDS) {
        const equipment_catalog::EquipmentItem* item = equipment_catalog::item(id);
        // Comes from the record of discoveries and not from the inventory, so an item can count as
        // found while no copy of it is held.
        const bool found = state.discovered.has(std::string(id));
        // Searches from the highest tier down and stops at the first one held: with copies of
        // tiers 1 and 3 the result is 3. It stays 0 when no copy is held.
        int64_t tier = 0;
        for (int64_t at = equipment_catalog::MAX_TIER; at > 0; --at) {
            if (state.inventory.get(equipment_catalog::key(id, at), 0).as_int() > 0) {
                tier = at;
                break;
            }
        }
        auto* cell = grid->add_child<engine::VBoxContainer>("BookCell_" + std::string(id));
        cell->add_theme_constant_override("separation", 2);
        auto* button = cell->add_child<engine::Button>("Book_" + std::string(id));
        ui_theme::apply_slot(*button, BOOK_SLOT);
        button->set_custom_minimum_size({0, BOOK_SLOT.y});
        button->set_mouse_filter(MouseFilter::Pass);
        const std::shared_ptr<engine::Texture> icon =
            engine::ResourceCache::load<engine::Texture>(std::string(item->icon));
        engine::TextureRect* picture = UI::icon(*button, found ? icon : UI::silhouette(icon), {0, 0});
        inset(*picture, 8, 6, 8, 6);
        // Joins id and tier into the key for the inspection dialog. An item without a copy is
        // passed with ":0" at the end.
        const std::string key = engine::format("%s:%d", std::string(id).c_str(), static_cast<int>(tier));
        button->pressed.connect(this, [this, key] { UI::inspect_equipment(*this, key); });
        UI::text(*cell, item->name, 10, found ? colours.accent : colours.muted)->set_name("BookName");
        UI::text(*cell, found ? "Found" : "Locked", 11)->set_name("BookState");
    }
}

// The tabs can be pressed before all the pages exist, hence the null checks.
void CollectionScreen::select_tab(int index) {
    for (size_t at = 0; at < pages_.size(); ++at) {
        const bool shown = static_cast<int>(at) == index;
        if (pages_[at]) pages_[at]->set_visible(shown);
        if (tabs_[at]) tabs_[at]->set_modulate(shown ? UNTINTED : OTHER_TAB);
    }
}

// Brings headings, tags and tints in line with save_. It has to run after save_ changes, and it
// may run before all the slots are made.
void CollectionScreen::refresh_tags() {
    for (size_t kind = 0; kind < KIND_NAMES.size(); ++kind) {
        const std::vector<std::string> unlocked = run_gear_unlocks::unlocked(KIND_NAMES[kind], save_);
        const std::vector<std::string> dropping = run_gear_unlocks::enabled(KIND_NAMES[kind], save_);
        const std::array<std::string_view, 20>& order = run_gear_unlocks::ORDER[kind];
        // With 12 items unlocked and 9 of them switched on, the heading ends in "12/20 unlocked -
        // 9 in runs".
        headings_[kind]->set_text(engine::format("%s  %d/%d unlocked - %d in runs",
                                                 std::string(SECTION_TITLES[kind]).c_str(),
                                                 static_cast<int>(unlocked.size()), static_cast<int>(order.size()),
                                                 static_cast<int>(dropping.size())));
        for (const std::string_view id : order) {
            const auto found = slots_.find(std::string(id));
            // During the build the later sections have no slots yet, so a missing one is normal.
            if (found == slots_.end()) continue;
            const Slot& slot = found->second;
            const bool open = std::find(unlocked.begin(), unlocked.end(), id) != unlocked.end();
            const bool drops = std::find(dropping.begin(), dropping.end(), id) != dropping.end();
            // Locked is tested first, so a locked item shows the stage to clear and never "OFF".
            if (!open) {
                slot.tag->set_text("Clear " + stage_text(run_gear_unlocks::unlock_stage(id)));
                slot.tag->add_theme_color_override("font_color", LOCKED_TAG);
                slot.button->set_self_modulate(grey(LOCKED_GREY));
            } else if (!drops) {
                slot.tag->set_text("OFF");
                slot.tag->add_theme_color_override("font_color", OFF_TAG);
                slot.button->set_self_modulate(grey(OFF_GREY));
            } else {
                slot.tag->set_text("");
                slot.button->set_self_modulate(UNTINTED);
            }
        }
    }
}

// Swaps the slot's outline between a 4 wide accent border and the thin one it was built with. An
// id without a slot is ignored.
void CollectionScreen::mark(const std::string& id, bool selected) {
    const auto found = slots_.find(id);
    if (found == slots_.end()) return;
    const UI::TierPalette colours = UI::palette();
    found->second.outline->add_theme_stylebox_override(
        "panel", selected ? outline_box(4, colours.accent) : outline_box(1, colours.edge));
}

void CollectionScreen::select_item(const std::string& id) {
    // Slots exist before the info panel while the build runs under the cover.
    if (!is_built_) return;
    if (id != selected_) {
        if (!selected_.empty()) mark(selected_, false);
        selected_ = id;
        // The notice belongs to the last toggle of the item being left. Tapping the same item
        // again keeps it.
        drop_notice_->set_visible(false);
    }
    mark(selected_, true);
    refresh_info();
}

// Fills the panel for one of three cases: nothing selected, a locked item, or an unlocked one. The
// first two hide the toggle and return early, so the code after them can rely on an unlocked item.
void CollectionScreen::refresh_info() {
    const auto show = [this](std::shared_ptr<engine::Texture> icon, const std::string& name, const std::string& level,
                             const std::string& body) {
        info_icon_->set_texture(std::move(icon));
        info_name_->set_text(name);
        info_level_->set_text(level);
        info_level_->set_visible(!level.empty());
        description_->set_text(body);
        // A new text starts at its top even if the last one was scrolled down. This also happens
        // after a toggle, as the panel is then filled again.
        description_scroll_->scroll_to_top();
    };
    if (selected_.empty()) {
        drop_toggle_->set_visible(false);
        show(nullptr, "Select an item", "",
             "Tap an item to see what it does at each run level.\nThis collection is a reference; items level up "
             "during a run.");
        return;
    }
    const std::string_view kind = run_gear_unlocks::kind_of(selected_);
    const std::string kind_word(kind);
    const item_rows::ItemEntry* entry = run_items::find_item(kind_at(kind), selected_);
    // A locked item gives away just its kind, its silhouette and the stage that unlocks it; its
    // name and effects stay hidden.
    if (!run_gear_unlocks::is_unlocked(selected_, save_)) {
        const std::string stage = stage_text(run_gear_unlocks::unlock_stage(selected_));
        drop_toggle_->set_visible(false);
        show(UI::silhouette(item_icon(selected_)), "Locked " + kind_word, "Unlocks after stage " + stage,
             engine::format("Clear stage %s to unlock this %s and reveal what it does.\n\nNew run gear unlocks every "
                            "%d stages.",
                            stage.c_str(), kind_word.c_str(), static_cast<int>(run_gear_unlocks::RELEASE_EVERY)));
        return;
    }
    const bool drops = run_gear_unlocks::is_enabled(selected_, save_);
    // Styling the button again is how its caption changes between ON and OFF.
    UI::style_inventory_button(*drop_toggle_, drops ? "In runs: ON" : "In runs: OFF", {112, 40}, 11);
    drop_toggle_->set_modulate(drops ? UNTINTED : OFF_TAG);
    drop_toggle_->set_visible(true);
    // Without a table entry the id itself serves as the name.
    show(item_icon(selected_), entry ? std::string(entry->name) : selected_,
         engine::format("Levels 1-%d", static_cast<int>(MAX_LEVEL)), level_text(selected_));
}

// Flips whether the selected item drops in runs. It does nothing during the build, without a
// selection or for a locked item, and a refused change leaves save_ as it was.
void CollectionScreen::toggle_drop() {
    if (!is_built_ || selected_.empty() || !run_gear_unlocks::is_unlocked(selected_, save_)) return;
    const result_record::Result result =
        run_gear_unlocks::set_enabled(selected_, !run_gear_unlocks::is_enabled(selected_, save_));
    if (result.ok) {
        // The change was written through run_gear_unlocks and not into save_, so the copy is read
        // again before anything is redrawn. If that reading fails, the old copy stays.
        if (std::optional<engine::ConfigFile> read = run_gear_unlocks::read()) save_ = std::move(*read);
    }
    // Success and refusal both report here and differ in colour. The refreshes below do not touch
    // the notice, so it remains until another item is selected.
    drop_notice_->set_text(result.message);
    drop_notice_->add_theme_color_override("font_color", result.ok ? UI::TEXT_COLOR : UI::FAILURE_COLOR);
    drop_notice_->set_visible(true);
    refresh_tags();
    refresh_info();
}
