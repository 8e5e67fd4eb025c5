/*
 * Shows the active champion, worn gear, combined stats, chest keys and owned equipment, drawn from
 * one snapshot of the equipment state in data_. The page is built once on entering the tree; the
 * build reads the equipment, chest and skill states in turn and stops at the first failure,
 * leaving the cards made so far under a notice. The refresh methods then update existing nodes
 * from data_ without building the page again, and showing the page marks new items as seen. The
 * pedestal hero is animated frame by frame from champion_frames_, which a coroutine can replace,
 * with a revision number to drop overtaken results.
 */
#include "Scripts/menu/stats_page.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Scripts/art/cape_wear.h"
#include "Scripts/art/equipment_hero_icon.h"
#include "Scripts/art/menu_frames.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/ui/border_selector.h"
#include "Scripts/ui/equipment_grid.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr std::string_view HERO_STAND = "Stats/hero stand.jpeg";
constexpr float STAND_INSET = 14.0F;
// How far down the stand picture, as a fraction of its height, the hero's feet rest; ground_hero
// turns it into pedestal pixels.
constexpr double FEET_FRACTION = 0.637;
constexpr double HERO_HEIGHT = 96.0;
constexpr double HERO_FPS = 3.0;
constexpr engine::Vector2 SLOT_SIZE{86, 56};
constexpr float SLOT_STEP = 70.0F;
// The leading space belongs to the ending: build_inventory appends this text to the tier title and
// clear_new_mark cuts off exactly the same length.
constexpr std::string_view NEW_ENDING = " New";

// One row per button of the chest card. The member pointer lets a single loop read a different
// amount from the chest state for each row, so a new kind of key needs a row here and no further
// code.
struct ChestKey {
    std::string_view key;
    int64_t chest_progress::ChestState::*amount;
    std::string_view description;
};
constexpr ChestKey CHEST_KEYS[] = {
    {"wayfarer_keys", &chest_progress::ChestState::wayfarer_keys,
     "Opens a Wayfarer's Cache for Common or Uncommon equipment, with a chance to find Forge Stones instead."},
    {"warden_keys", &chest_progress::ChestState::warden_keys,
     "Opens Warden's Vault for Rare or Epic equipment, with a higher chance to find Forge Stones instead. Warden's "
     "Vault guarantees an Epic at least once every 10 pulls."},
    {"enhancement_stones", &chest_progress::ChestState::enhancement_stones,
     "Used to enhance permanent equipment. Open an item in Stats to see its enhancement cost."},
};
// The grey shape an empty slot shows: the Storm set's item of that slot.
constexpr std::array<std::string_view, 3> SILHOUETTE_ITEMS = {"storm_blade", "storm_mail", "storm_charm"};

// A missing bonus reads as 0, so a source may leave out the stats it does not give.
double stat(const engine::Dictionary& bonuses, std::string_view key) {
    return save_values::number_value(bonuses.get(std::string(key), 0), 0.0);
}

// Rounds rather than truncates, because percentages come from fractions: 100 * 0.29 is slightly
// below 29 in binary and would otherwise show as 28.
int whole(double value) { return static_cast<int>(std::round(value)); }

// An empty slot and a record that is not a string both come back as an empty string, which callers
// then put through valid_key.
std::string worn_key(const equipment_progress::EquipmentState& state, std::string_view slot) {
    const engine::Variant key = state.equipped.get(std::string(slot), "");
    return key.is_string() ? key.as_string() : std::string();
}

bool is_unseen(const equipment_progress::EquipmentState& state, const std::string& key) {
    return state.unseen.has(engine::Variant(key));
}

std::shared_ptr<engine::Texture> item_icon(std::string_view id) {
    const equipment_catalog::EquipmentItem* item = equipment_catalog::item(id);
    return item ? engine::ResourceCache::load<engine::Texture>(std::string(item->icon)) : nullptr;
}

// Right and bottom offsets are measured from the far edges, hence the minus signs. It sets all
// four sides, so a caller wanting a different one must change it afterwards.
void inset(engine::Control& control, float horizontal, float vertical) {
    control.set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    control.set_offset(engine::Side::Left, horizontal);
    control.set_offset(engine::Side::Right, -horizontal);
    control.set_offset(engine::Side::Top, vertical);
    control.set_offset(engine::Side::Bottom, -vertical);
}

std::string cell_name(std::string key) {
    std::replace(key.begin(), key.end(), ':', '_');
    return "Item_" + key;
}

}  // namespace

// Each stat adds just the sources named on its line, so a bonus under another source has no effect
// on it. The results are fractions (0.2 is 20%) except defence, which is in percentage points.
StatsPage::Totals StatsPage::totals(const engine::Dictionary& equipment, const engine::Dictionary& skills,
                                    const engine::Dictionary& hero, const engine::Dictionary& champion) {
    const auto e = [&](std::string_view key) { return stat(equipment, key); };
    const auto s = [&](std::string_view key) { return stat(skills, key); };
    const auto h = [&](std::string_view key) { return stat(hero, key); };
    const auto c = [&](std::string_view key) { return stat(champion, key); };
    Totals out;
    // Skill and champion speed add up, and equipment multiplies the sum: 0.10 from equipment with
    // 0.05 from each of the others gives 1.10 * 1.10 - 1 = 0.21.
    out.speed = (1 + e("speed")) * (1 + s("speed") + c("speed")) - 1;
    out.health = h("hp") + e("hp") + s("hp") + c("hp");
    // Each defence point is worth two percent and the cap applies after the doubling: 12 points
    // give 24, or DEFENCE_CAP if that is lower.
    out.defence = std::min((h("defense") + e("defense") + s("defense") + c("defense")) * 2, DEFENCE_CAP);
    out.damage = h("damage") + e("damage") + s("damage");
    out.crit = e("crit") + s("crit") + c("crit");
    out.dodge = e("dodge") + s("dodge");
    out.lifesteal = e("lifesteal") + s("lifesteal");
    out.recovery = e("regen");
    return out;
}

// Health is shown against a base of 100, so a bonus of 0.35 reads "Health 135 (+35%)". Defence is
// printed without the factor of 100. The first entry gets the larger font in refresh_stat_text, so
// the order matters.
std::vector<std::string> StatsPage::stat_lines(const Totals& totals) {
    std::vector<std::string> lines = {
        engine::format("Health %d (+%d%%)   Defense %d%%\nDamage +%d%%   Speed +%d%%", whole(100 * (1 + totals.health)),
                       whole(100 * totals.health), whole(totals.defence), whole(100 * totals.damage),
                       whole(100 * totals.speed)),
        engine::format("Crit +%d%%   Dodge +%d%%\nLifesteal %.1f%%", whole(100 * totals.crit), whole(100 * totals.dodge),
                       100 * totals.lifesteal)};
    if (totals.recovery > 0) lines.push_back(engine::format("Equipment recovery +%.2f%% max HP/s", 100 * totals.recovery));
    return lines;
}

// Rounds the cells up to whole rows, takes at least PLACEHOLDERS places and returns those left
// empty. If, say, there were 4 columns and 12 placeholders, 5 cells would leave 12 - 5 = 7, and 14
// cells would fill up to 16 and leave 2. A negative count is treated as 0.
int StatsPage::placeholders_shown(int cells) {
    const int cells_in_rows = (std::max(0, cells) + equipment_grid::COLUMNS - 1) / equipment_grid::COLUMNS *
                              equipment_grid::COLUMNS;
    return std::max(PLACEHOLDERS, cells_in_rows) - std::max(0, cells);
}

StatsPage::StatsPage(HubHost& host) : HubPage(NODE_NAME), host_(host) {}

void StatsPage::_enter_tree() {
    // The node may enter the tree more than once, but its children are added once.
    if (built_) return;
    built_ = true;
    build();
}

void StatsPage::shown() {
    // New marks are cleared here and not in build, so building the page does not by itself count
    // as having seen the items.
    if (data_.ok) acknowledge_inventory();
}

// ---------------------------------------------------------------- build

void StatsPage::build() {
    set_theme(UI::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    set_mouse_filter(MouseFilter::Ignore);
    champion_id_ = champion_progress::active_id();
    champion_frames_ = presentation_frames::_presentation_frames(champion_id_, false, cape_wear::worn(champion_id_));

    UI::backdrop(*this);
    auto* scroll = add_child<TouchScrollContainer>();
    scroll->set_name("EquipmentScroll");
    inset(*scroll, 12, 0);
    // These two replace the zero offsets that inset has just set, so they must follow it.
    scroll->set_offset(engine::Side::Top, 82);
    scroll->set_offset(engine::Side::Bottom, -12);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    scroll_ = scroll;
    auto* column = scroll->add_child<engine::VBoxContainer>("Column");
    column->set_h_size_flags(SizeFill | SizeExpand);
    column->add_theme_constant_override("separation", 10);

    UI::text(*column, "Stats & Equipment", 22);
    notice_ = UI::text(*column, message_, 14);
    notice_->set_name("StatsNotice");
    // The notice exists, hidden when it has nothing to say, before the first state is read,
    // because error writes into it.
    notice_->set_visible(!message_.empty());

    data_ = equipment_progress::state();
    // error returns nothing, so this form shows the message and ends the build in one statement.
    // What was added above stays on the page.
    if (!data_.ok) return error(data_.message);
    const chest_progress::ChestState chests = chest_progress::state();
    if (!chests.ok) return error(chests.message);
    build_chest_card(*column, chests);
    build_pedestal(*column);
    // Skills are read after the pedestal is built, so a failure here still leaves the chest card
    // and the worn gear in view. stat_card_ then stays null, which refresh_stat_text checks.
    skills_ = skill_progress::state();
    if (!skills_.ok) return error(skills_.message);
    stat_card_ = UI::card(*column, "Hero stats");
    refresh_stat_text();
    build_champion_card(*column);

    const int total = static_cast<int>(equipment_catalog::ITEMS.size());
    engine::VBoxContainer* collection =
        UI::card(*column, engine::format("Collection %d/%d", static_cast<int>(data_.discovered.size()), total));
    collection->set_name("CollectionBonuses");
    UI::text(*collection, equipment_progress::collection_bonus_text(data_), 14);

    engine::Button* smithing =
        UI::inventory_button(*column, "Smithing", "Smithing", {0, 48}, [this] { host_.open_smithing(""); });
    smithing->set_h_size_flags(SizeFill | SizeExpand);
    // Made before build_inventory, whose refresh sets whether this badge is visible.
    smithing_badge_ = UI::notification_badge(*smithing, "SmithingBadge");
    build_inventory(*column);
}

void StatsPage::build_chest_card(engine::VBoxContainer& column, const chest_progress::ChestState& chests) {
    engine::VBoxContainer* card = UI::card(column, "Chest keys & materials");
    card->set_name("ChestInventory");
    for (const ChestKey& entry : CHEST_KEYS) {
        const std::string title = reward_icons::title(entry.key);
        const std::shared_ptr<engine::Texture> texture = reward_icons::texture(entry.key);
        // The view points at a string literal in CHEST_KEYS, so the callback can keep it after the
        // loop has ended; the title is a local string and is copied into the callback.
        const std::string_view description = entry.description;
        engine::Button* button = UI::inventory_button(
            *card, "ChestInfo_" + std::string(entry.key),
            engine::format("%s: %lld", title.c_str(), static_cast<long long>(chests.*entry.amount)), {0, 48},
            [this, title, texture, description] { UI::explain(*this, title, texture, description); });
        button->set_h_size_flags(SizeFill | SizeExpand);
        button->set_icon(texture);
        button->add_theme_constant_override("icon_max_width", 32);
        button->set_tooltip_text("Tap to learn what this does");
    }
}

void StatsPage::build_pedestal(engine::VBoxContainer& column) {
    auto* pedestal = column.add_child<engine::Panel>("PedestalFrame");
    pedestal->set_custom_minimum_size({330, 250});
    pedestal->set_h_size_flags(SizeFill | SizeExpand);
    pedestal->add_theme_stylebox_override("panel", ui_theme::panel_style({354, 250}, 20.0F));
    pedestal->set_mouse_filter(MouseFilter::Ignore);
    pedestal_ = pedestal;

    auto* stand = pedestal->add_child<engine::TextureRect>("HeroStand");
    stand->set_texture(engine::ResourceCache::load<engine::Texture>(std::string(HERO_STAND)));
    stand->set_ignore_texture_size(true);
    stand->set_stretch_mode(engine::StretchMode::Scale);
    stand->set_mouse_filter(MouseFilter::Ignore);
    inset(*stand, STAND_INSET, STAND_INSET);

    hero_ = pedestal->add_child<EquipmentHeroIcon>("StatsHero");
    hero_->set_ignore_texture_size(true);
    hero_->set_stretch_mode(engine::StretchMode::Scale);
    hero_->set_mouse_filter(MouseFilter::Ignore);
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    // When no settings can be had, the hero is animated.
    hero_->set_reduced_motion(settings && settings->reduced_motion);
    if (!champion_frames_.empty()) hero_->set_texture(champion_frames_.front());
    ground_hero();
    // The pedestal widens with the column, so the hero's position is worked out again whenever its
    // size changes.
    pedestal->resized.connect(this, [this] { ground_hero(); });

    for (size_t index = 0; index < equipment_progress::SLOTS.size(); ++index) {
        const std::string slot(equipment_progress::SLOTS[index]);
        auto* button = pedestal->add_child<engine::Button>("Slot_" + slot);
        // Slots run down the left side. The first three tops are at 24, 94 and 164; a 70 px step
        // with 56 px buttons leaves 14 px between them.
        button->set_position({STAND_INSET + 6, STAND_INSET + 10 + SLOT_STEP * static_cast<float>(index)});
        button->set_size(SLOT_SIZE);
        button->set_custom_minimum_size(SLOT_SIZE);
        for (const char* look : {"normal", "hover", "focus"}) {
            button->add_theme_stylebox_override(look, ui_theme::slot_style(SLOT_SIZE));
        }
        button->add_theme_stylebox_override("pressed", ui_theme::slot_style(SLOT_SIZE, true));
        button->set_tooltip_text(ui_theme::capitalised(slot));
        button->pressed.connect(this, [this, slot] {
            // The worn key is looked up at the press, not captured when the button is made, so the
            // tap opens whatever data_ then has in the slot. A slot without a valid key does
            // nothing.
            const std::string key = worn_key(data_, slot);
            if (equipment_progress::valid_key(key)) details(key);
        });
        slot_buttons_[slot] = button;
    }
    // Comes after the loop because it finds the buttons through slot_buttons_.
    refresh_slot_pictures();
}

void StatsPage::ground_hero() {
    if (!hero_ || !pedestal_ || champion_frames_.empty() || !champion_frames_.front()) return;
    const engine::Vector2 size = pedestal_->get_size();
    const engine::Vector2 feet{size.x / 2.0F,
                               STAND_INSET + static_cast<float>((size.y - 2 * STAND_INSET) * FEET_FRACTION)};
    const engine::Rect2 rect = presentation_frames::grounded_rect(*champion_frames_.front(), feet, HERO_HEIGHT);
    hero_->set_position(rect.position);
    hero_->set_size(rect.size);
}

void StatsPage::refresh_slot_pictures() {
    for (size_t index = 0; index < equipment_progress::SLOTS.size(); ++index) {
        const std::string slot(equipment_progress::SLOTS[index]);
        engine::Button* button = slot_buttons_[slot];
        // A slot can change between worn and empty, so either kind of picture is removed first;
        // without this, repeated refreshes would stack icons on the button.
        for (const char* old : {"SlotIcon", "EmptySilhouette"}) {
            if (engine::Node* picture = button->find_child(old, false)) picture->detach_and_free();
        }
        const std::string key = worn_key(data_, slot);
        const std::optional<equipment_catalog::KeyParts> parts =
            equipment_progress::valid_key(key) ? equipment_catalog::parse_key(key) : std::nullopt;
        engine::TextureRect* picture =
            parts ? UI::icon(*button, item_icon(parts->item->id), {48, 48})
                  : UI::icon(*button, UI::silhouette(item_icon(SILHOUETTE_ITEMS[index])), {48, 48});
        picture->set_name(parts ? "SlotIcon" : "EmptySilhouette");
        // Centres the 48 px picture in the 86 x 56 slot, at (19, 4).
        picture->set_position({(SLOT_SIZE.x - 48) / 2, (SLOT_SIZE.y - 48) / 2});
    }
}

void StatsPage::refresh_stat_text() {
    if (!stat_card_) return;
    // Just the lines recorded here are freed, so the card and its heading stay in place while the
    // text below is replaced.
    for (engine::Control* line : stat_lines_) line->detach_and_free();
    stat_lines_.clear();
    // The four dictionaries share one type, so the compiler would not notice a swap: the order is
    // equipment, skills, hero, champion.
    const Totals shown = totals(equipment_progress::bonuses(data_), skill_progress::bonuses(skills_),
                                meta_progress::hero_bonuses(), champion_catalog::bonuses(champion_id_));
    const std::vector<std::string> lines = stat_lines(shown);
    for (size_t index = 0; index < lines.size(); ++index) {
        stat_lines_.push_back(UI::text(*stat_card_, lines[index], index == 0 ? 16 : 14));
    }
    if (const std::string sets = equipment_progress::active_set_bonus_text(data_); !sets.empty()) {
        stat_lines_.push_back(UI::text(*stat_card_, sets, 14));
    }
    stat_lines_.push_back(UI::text(*stat_card_, "Equipment and Skill changes apply next run.", 12, UI::palette().muted));
}

void StatsPage::build_champion_card(engine::VBoxContainer& column) {
    const champion_catalog::ChampionRow* row = champion_catalog::find(champion_id_);
    // An id without a catalogue row leaves the card out; the rest of the page is still built.
    if (!row) return;
    engine::VBoxContainer* card = UI::card(
        column, engine::format("%s - %s", std::string(row->name).c_str(), std::string(row->animal).c_str()));
    card->set_name("ChampionCard");
    UI::text(*card, engine::format("%s\n%s", std::string(row->passive).c_str(), std::string(row->description).c_str()),
             14);
    if (const champion_progress::ChampionState champions = champion_progress::state(); !champions.testing.empty()) {
        UI::text(*card, "Admin test character - not an unlock.", 12);
    }
    UI::inventory_button(*card, "ChangeChampion", "Change champion", {0, 44}, [this] { host_.open_champions(false); })
        ->set_h_size_flags(SizeFill | SizeExpand);
    UI::inventory_button(*card, "HeroBorders", "Borders", {0, 44}, [this] {
        BorderSelector::open(*this, [this] { host_.commerce_changed(""); });
    })->set_h_size_flags(SizeFill | SizeExpand);
}

void StatsPage::build_inventory(engine::VBoxContainer& column) {
    UI::text(column, "Equipment inventory", 18);
    engine::GridContainer* grid = equipment_grid::add(column, "EquipmentGrid");
    std::vector<std::string> keys;
    for (const auto& [key, copies] : data_.inventory) {
        // Keys that are not valid are dropped before the loop below, which parses each one and
        // reads its tier straight away.
        if (key.is_string() && equipment_progress::valid_key(key.as_string())) keys.push_back(key.as_string());
    }
    // Sorted by the text of the key, so the grid order does not depend on how the inventory is
    // stored.
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
        const std::optional<equipment_catalog::KeyParts> parts = equipment_catalog::parse_key(key);
        const auto tier = static_cast<size_t>(parts->tier);
        auto* cell = grid->add_child<engine::VBoxContainer>("Cell_" + cell_name(key));
        cell->add_theme_constant_override("separation", 2);
        auto* button = cell->add_child<engine::Button>(cell_name(key));
        button->set_custom_minimum_size({0, 72});
        for (const char* look : {"normal", "hover", "focus"}) {
            button->add_theme_stylebox_override(look, ui_theme::slot_style({108, 72}));
        }
        button->add_theme_stylebox_override("pressed", ui_theme::slot_style({108, 72}, true));
        button->set_mouse_filter(MouseFilter::Pass);
        auto* picture = button->add_child<engine::TextureRect>("ItemIcon");
        picture->set_texture(item_icon(parts->item->id));
        picture->set_ignore_texture_size(true);
        picture->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
        picture->set_mouse_filter(MouseFilter::Ignore);
        inset(*picture, 20, 10);
        const bool unseen = is_unseen(data_, key);
        if (unseen) UI::notification_badge(*button, "NewItemBadge");
        button->pressed.connect(this, [this, key] { details(key); });
        engine::Label* tier_label = UI::text(
            *cell, std::string(equipment_catalog::TIER_TITLES[tier]) + (unseen ? std::string(NEW_ENDING) : ""), 12,
            equipment_catalog::TIER_COLORS[tier]);
        // These maps let refresh_inventory and clear_new_mark change a cell in place later. The
        // count label starts empty and gets its text from the refresh at the end of this method.
        tier_labels_[key] = tier_label;
        inventory_counts_[key] = UI::text(*cell, "", 12);
        inventory_items_[key] = cell;
    }
    // The full set of placeholders is made once, after the items so that they fill the end of the
    // grid; refresh_inventory then shows as many as are needed.
    for (int index = 0; index < PLACEHOLDERS; ++index) {
        auto* empty = grid->add_child<engine::Control>(engine::format("EmptyInventory%d", index));
        // The 72 px frame sits at the top of a 106 px cell, leaving 34 px where an item cell has
        // its two lines of text.
        empty->set_custom_minimum_size({0, 106});
        empty->set_mouse_filter(MouseFilter::Ignore);
        auto* frame = empty->add_child<engine::Panel>("EmptyFrame");
        frame->add_theme_stylebox_override("panel", ui_theme::slot_style({108, 72}));
        frame->set_anchors_and_offsets_preset(LayoutPreset::TopWide);
        frame->set_offset(engine::Side::Bottom, 72);
        frame->set_mouse_filter(MouseFilter::Ignore);
        empty_slots_[static_cast<size_t>(index)] = empty;
    }
    refresh_inventory();
    refresh_slot_badges();
}

void StatsPage::refresh_inventory() {
    int shown = 0;
    for (const auto& [key, cell] : inventory_items_) {
        const int64_t copies = equipment_progress::available_copies(data_, key);
        // A key with no available copies keeps its cell, hidden, so it can return without a
        // rebuild. Hidden cells are left out of the count that decides the placeholders.
        cell->set_visible(copies > 0);
        inventory_counts_[key]->set_text(engine::format("x%lld", static_cast<long long>(copies)));
        if (copies > 0) ++shown;
    }
    if (smithing_badge_) smithing_badge_->set_visible(!equipment_progress::mergeable_keys(data_).empty());
    const int placeholders = placeholders_shown(shown);
    for (int index = 0; index < PLACEHOLDERS; ++index) {
        if (engine::Control* empty = empty_slots_[static_cast<size_t>(index)]) empty->set_visible(index < placeholders);
    }
}

// A slot is marked when at least one unseen, valid item belongs to it and has an available copy.
// The badge is added or removed only when that answer differs from what the button has, so
// repeated calls do not pile up badges.
void StatsPage::refresh_slot_badges() {
    for (const auto& [slot, button] : slot_buttons_) {
        bool marked = false;
        for (const engine::Variant& entry : data_.unseen) {
            if (!entry.is_string() || !equipment_progress::valid_key(entry.as_string())) continue;
            const std::optional<equipment_catalog::KeyParts> parts = equipment_catalog::parse_key(entry.as_string());
            if (parts && parts->item->slot == slot && equipment_progress::available_copies(data_, entry.as_string()) > 0) {
                marked = true;
            }
        }
        engine::Node* badge = button->find_child("NewSlotBadge", false);
        if (marked && !badge) UI::notification_badge(*button, "NewSlotBadge");
        if (!marked && badge) badge->detach_and_free();
    }
}

void StatsPage::clear_new_mark(const std::string& key) {
    // Uses find rather than indexing, so an unseen key that has no cell is passed over without
    // adding an empty entry to the map.
    if (const auto cell = inventory_items_.find(key); cell != inventory_items_.end()) {
        // The search goes below the cell's direct children because the badge hangs on the button
        // inside the cell.
        if (engine::Node* badge = cell->second->find_child("NewItemBadge", true)) badge->detach_and_free();
    }
    if (const auto label = tier_labels_.find(key); label != tier_labels_.end()) {
        const std::string text = label->second->get_text();
        // Turns a title such as "Rare New" into "Rare". The test makes a second call for the same
        // key harmless.
        if (text.ends_with(NEW_ENDING)) label->second->set_text(text.substr(0, text.size() - NEW_ENDING.size()));
    }
}

void StatsPage::acknowledge_inventory() {
    // With nothing new there is nothing to save, so showing the page again costs no call to
    // mark_seen.
    if (data_.unseen.empty()) return;
    std::vector<std::string> keys;
    for (const engine::Variant& entry : data_.unseen) {
        if (entry.is_string()) keys.push_back(entry.as_string());
    }
    // The save comes first: if it fails, the local marks stay as they were and the next showing
    // tries again.
    if (const result_record::Result marked = equipment_progress::mark_seen(keys); !marked.ok) return error(marked.message);
    // Must precede refresh_slot_badges, which reads this list; the keys were copied out above
    // because the marks are still to be cleared by key.
    data_.unseen.clear();
    for (const std::string& key : keys) clear_new_mark(key);
    refresh_slot_badges();
    host_.refresh_equipment_badge();
}

// ---------------------------------------------------------------- pedestal hero

void StatsPage::_process(double delta) {
    // Time stands still while the page is hidden, so the animation resumes where it stopped.
    if (!hero_ || !is_visible_in_tree() || champion_frames_.empty()) return;
    elapsed_ += delta;
    const size_t count = champion_frames_.size();
    const size_t index =
        hero_->reduced_motion() ? 1 % count : static_cast<size_t>(std::floor(elapsed_ * HERO_FPS)) % count;
    // A frame that is missing leaves the previous picture up, and the texture is set only when it
    // differs from the one on show.
    if (champion_frames_[index] && hero_->get_texture() != champion_frames_[index]) {
        hero_->set_texture(champion_frames_[index]);
    }
}

void StatsPage::refresh_equipment_visuals(const engine::Dictionary& gear) {
    // The coroutine dereferences get_tree() when it starts, so the page must be in the tree.
    if (!is_inside_tree()) return;
    // Raising the revision makes this request the newest; a load still under way for earlier gear
    // finds a different number when it resumes.
    engine::start(this, refresh_visuals(++visual_revision_, gear));
}

// The gear is taken by value because the coroutine outlives the call that started it, and a
// reference could be gone by the time it resumes.
engine::Task<> StatsPage::refresh_visuals(int revision, engine::Dictionary gear) {
    const engine::TaskResult<menu_frames::Frames> frames = co_await presentation_frames::_presentation_frames_progressive(
        *get_tree(), champion_id_, false, cape_wear::worn(champion_id_), std::move(gear));
    // Everything may have changed during the wait: the load may have failed, newer gear may have
    // been asked for, or the page may be about to go. In each case the present frames are kept.
    if (!frames || revision != visual_revision_ || is_queued_for_deletion()) co_return;
    champion_frames_ = *frames;
    if (hero_ && !champion_frames_.empty()) hero_->set_texture(champion_frames_.front());
    // The new frames may differ in size from the old, so the feet are put back on the stand.
    ground_hero();
}

// ---------------------------------------------------------------- notice

void StatsPage::error(const std::string& text) {
    if (!notice_) return;
    notice_->set_text(text);
    notice_->add_theme_color_override("font_color", UI::FAILURE_COLOR);
    notice_->show();
    // The scrolling is deferred and the container could be freed in the meantime, so a weak
    // reference is held and tested. It scrolls to the top because the notice sits at the head of
    // the column, where a reader further down would miss it.
    const engine::Weak<engine::ScrollContainer> scroll(scroll_);
    defer_while_alive([scroll] {
        if (engine::ScrollContainer* target = scroll.get()) target->scroll_to_top();
    });
}
