/*
 * Reveals the pending reward entries one by one and acknowledges each in the save before going on.
 * load_head() reads the first entry and picks a state: the chest timeline, a chest batch, or one
 * of the failure states. _process() ages the timeline, and layout() derives positions and
 * opacities from that age. continue_pressed() acts by state_ and on success returns to
 * load_head(), until the queue is empty and end() emits finished. head_, entry_ and kind_ describe
 * one entry and change together in load_head().
 */
#include "Scripts/pages/reward_reveal.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/combat/run_item_tables.h"
#include "Scripts/pages/reward_celebration.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/pages/reward_menu.h"
#include "Scripts/pages/reward_portraits.h"
#include "Scripts/pages/reward_sparkles.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/reward_keys.h"
#include "Scripts/progress/run_gear_unlocks.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/ui/chest_art.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr engine::Color SHADE{0.08F, 0.05F, 0.03F, 0.88F};
constexpr engine::Color GOLD = engine::Color::from_rgba8(0xff, 0xd6, 0x6b);
constexpr engine::Color CREAM = engine::Color::from_rgba8(0xff, 0xf1, 0xc6);
constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color HEADING = engine::Color::from_rgba8(0xc9, 0xb9, 0x8f);
constexpr engine::Color ITEM_NAME = engine::Color::from_rgba8(0xff, 0xf1, 0xdc);
constexpr const char* CHEST_CLOSED = "Icons/UI/chest_closed.png";
constexpr const char* CHEST_OPEN = "Icons/UI/chest_open.png";
// Compared word for word with the message of a failed acknowledge(). If the two texts drift apart,
// a changed queue is treated as a failure worth retrying.
constexpr const char* QUEUE_CHANGED = "Reward queue changed. Please reopen the menu.";
// Indexed by the same tier as ui_theme::TIERS, which names the art folder: tier 2 is titled "Gold
// border".
constexpr std::array<const char*, 5> BORDER_NAMES = {"Wood", "Iron", "Gold", "Diamond", "Blood Metal"};

std::shared_ptr<engine::Texture> packaged(std::string_view path) {
    return engine::ResourceCache::load<engine::Texture>(path);
}

// The tier of a field that must hold a whole number 0..4, else nothing.
std::optional<int64_t> tier_field(const engine::Dictionary& entry, std::string_view field) {
    const engine::Variant tier = entry.get(std::string(field));
    // The type is tested first, so an absent field or one holding text is refused before it is
    // read as a number.
    if (!tier.is_int() || tier.as_int() < 0 || tier.as_int() > equipment_catalog::MAX_TIER) return std::nullopt;
    return tier.as_int();
}

// Puts the separator before every word but the first, so an empty array gives empty text, which
// the hero level branch relies on.
std::string joined(const engine::Array& words) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) text += (i ? ", " : "") + words[i].to_string();
    return text;
}

}  // namespace

// Two stepped diamonds with dots in the glow colour; its opacity follows the timeline.
class RevealGlow final : public engine::Control {
public:
    RevealGlow() : Control("Glow") { set_mouse_filter(MouseFilter::Ignore); }
    // The colour is baked into the drawn rectangles, so a change shows only after a redraw is
    // asked for.
    void set_colour(engine::Color colour) {
        colour_ = colour;
        queue_redraw();
    }

protected:
    void _draw() override {
        const engine::Vector2 size = get_size();
        // Two diamonds, one centred 70 below the top and one 80 above the bottom, so they move
        // apart as layout() makes the glow taller.
        for (const float centre_y : {70.0F, size.y - 80.0F}) {
            const float cx = size.x / 2.0F;
            const std::array<float, 7> widths = {80, 128, 176, 224, 176, 128, 80};
            for (size_t row = 0; row < widths.size(); ++row) {
                // Seven rows of 16 make 112, so starting 56 above the centre puts the diamond
                // evenly around it; the fourth row, 224 wide, is the widest.
                const float y = centre_y - 56.0F + 16.0F * static_cast<float>(row);
                draw_rect({cx - widths[row] / 2.0F, y, widths[row], 16}, {colour_.r, colour_.g, colour_.b, 0.07F});
            }
            // Offsets from the diamond's centre; taking 3 off both coordinates centres the 6 by 6
            // square on the point.
            for (const engine::Vector2 dot : {engine::Vector2{-106, -50}, {94, -34}, {-94, 34}, {106, 50}}) {
                draw_rect({cx + dot.x - 3, centre_y + dot.y - 3, 6, 6}, {colour_.r, colour_.g, colour_.b, 0.7F});
            }
        }
    }

private:
    engine::Color colour_ = GOLD;
};

RewardReveal::RewardReveal() : Control(NODE_NAME) {}

void RewardReveal::_ready() {
    add_to_group(RewardMenu::PRESENTATIONS);
    set_theme(UI::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    set_anchors_preset(LayoutPreset::FullRect);
    set_mouse_filter(MouseFilter::Stop);
    // Keeps the timeline and the buttons going while the tree is paused.
    set_process_mode(engine::ProcessMode::Always);
    build();
    load_head();
    // load_head() may already have ended the reveal on an empty queue, and a screen on its way out
    // gets no entrance. Processing is switched on regardless, but end() leaves the state Busy, in
    // which _process() returns at once.
    if (!ended_) popup_motion::enter(*this, nullptr, false);
    set_process(true);
}

// Creates the parts once; later entries reuse them through reset_view() and fill(). No positions
// are given here because layout() sets them all from the current size.
void RewardReveal::build() {
    auto* shade = add_child<engine::ColorRect>("Shade");
    shade->set_color(SHADE);
    shade->set_anchors_preset(LayoutPreset::FullRect);
    shade->set_mouse_filter(MouseFilter::Stop);
    title_ = UI::text(*this, "Treasure found!", 24);
    title_->set_name("Title");
    glow_ = add_child<RevealGlow>();
    chest_ = UI::icon(*this, packaged(CHEST_CLOSED), {150, 150});
    chest_->set_name("Chest");
    picture_ = UI::icon(*this, nullptr, {240, 140});
    picture_->set_name("Reward");
    name_ = UI::text(*this, "", 20);
    name_->set_name("RewardName");
    detail_ = UI::text(*this, "", 18);
    detail_->set_name("RewardDetail");
    notice_ = UI::text(*this, "", 16, CREAM);
    notice_->set_name("Notice");
    continue_ = UI::inventory_button(*this, "RevealNext", "Continue", {280, 55}, [this] { continue_pressed(); }, true);
    later_ = UI::inventory_button(*this, "RevealLater", "Later", {100, 55}, [this] { end(true); });
    later_->set_tooltip_text("Close the reveal; the reward stays in your save and shows here again.");
    later_->hide();
}

// "Later" must be visible before layout() runs, since the notice moves up to make room for it.
void RewardReveal::show_failure(const std::string& message) {
    notice_->set_text(message);
    later_->show();
    layout();
}

// Undoes whatever the previous entry changed: the parts that open_batch() or a run gear entry hid,
// the chest's tint and fade, the texts, and the extra views. The font colours are not touched
// here; fill() sets those itself.
void RewardReveal::reset_view() {
    age_ = 0.0;
    opened_ = false;
    fades_chest_ = false;
    for (engine::Control* part : {static_cast<engine::Control*>(title_), static_cast<engine::Control*>(glow_),
                                  static_cast<engine::Control*>(chest_), static_cast<engine::Control*>(picture_),
                                  static_cast<engine::Control*>(name_), static_cast<engine::Control*>(detail_),
                                  static_cast<engine::Control*>(notice_), static_cast<engine::Control*>(continue_)}) {
        part->show();
    }
    // Goes through the addresses of the members so that they become null themselves. layout() and
    // open_batch_chest() take a null batch_ to mean that no batch is shown.
    for (engine::Control** extra : {&grid_, &batch_}) {
        if (*extra) {
            remove_child(*extra);  // nothing of the last entry is pressed or drawn any more
            *extra = nullptr;
        }
    }
    chest_->set_texture(packaged(CHEST_CLOSED));
    chest_->set_modulate(WHITE);
    picture_->set_texture(nullptr);
    title_->set_text("Treasure found!");
    name_->set_text("");
    detail_->set_text("");
    notice_->set_text("");
    later_->hide();
}

// Shows the entry at the front of the queue, or ends when there is none. It runs again after every
// success, so the queue is always read as it now stands.
void RewardReveal::load_head() {
    reset_view();
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) {
        // Below the limit Continue tries to load again; at the limit the state is Stuck and
        // Continue leaves. failures_ is also counted by failed acknowledgements and is cleared
        // only when an entry has been dealt with, not by a load that works.
        state_ = ++failures_ >= RETRIES_BEFORE_EXIT ? State::Stuck : State::Unloaded;
        show_failure("Rewards could not be loaded. Please retry.");
        continue_->set_disabled(false);
        return;
    }
    const engine::Array queue = save_values::list(*save, save_keys::PENDING_REWARDS);
    if (queue.empty()) {
        end(false);
        return;
    }
    head_ = queue.front();
    // A head that is not a dictionary becomes an empty entry with an empty kind, which fill()
    // refuses, so it ends up in the unshowable case. head_ keeps the raw value, because that is
    // what gets set aside later.
    entry_ = head_.is_dictionary() ? head_.as_dictionary() : engine::Dictionary{};
    kind_ = entry_.get("kind").is_string() ? entry_.get("kind").as_string() : std::string();
    // A batch has its own view and waits for a tap, so it bypasses fill() and the timeline.
    if (kind_ == "chest_batch") {
        open_batch(entry_);
        return;
    }
    if (!fill(entry_)) {
        engine::log_error("Unknown reward reveal entry: " + head_.to_string());
        // Continue sets the entry aside in the save, so it holds back neither the player nor the entries behind it.
        state_ = State::Unshowable;
        chest_->hide();
        notice_->set_text("Unknown reward. Your saved reward has been kept.");
        continue_->set_disabled(false);
        return;
    }
    state_ = State::Timeline;
    // Continue stays locked until _process() reaches CONTINUE_AT. The layout that follows places
    // the parts at age 0, before the first processed frame.
    continue_->set_disabled(true);
    layout();
}

// The font is picked for the size as well as the size being set, so the two must change together.
// The height is only stored; layout() applies it.
void RewardReveal::set_detail(const std::string& text, int font_size, float height) {
    detail_->set_text(text);
    detail_->add_theme_font_size_override("font_size", font_size);
    detail_->add_theme_font_override("font", UI::font_for_size(static_cast<float>(font_size)));
    detail_height_ = height;
}

// Puts one entry's pictures and texts into the shared parts and returns false for an unknown kind
// or an invalid field. Each refusal comes before any text or picture is set, so load_head() can
// put its notice over a view that is still blank.
bool RewardReveal::fill(const engine::Dictionary& entry) {
    engine::Color glow = GOLD;
    engine::Color chest_tint = GOLD;
    // Colour overrides last from entry to entry, so both start from their defaults here; otherwise
    // a champion shown after a piece of equipment would keep the tier's colour.
    name_->add_theme_color_override("font_color", GOLD);
    detail_->add_theme_color_override("font_color", CREAM);
    const std::string id = entry.get("id").is_string() ? entry.get("id").as_string() : std::string();
    if (kind_ == "equipment") {
        const auto* item = equipment_catalog::item(id);
        const std::optional<int64_t> tier = tier_field(entry, "tier");
        if (!item || !tier) return false;
        const engine::Color colour = equipment_catalog::TIER_COLORS[static_cast<size_t>(*tier)];
        picture_->set_texture(packaged(item->icon));
        name_->set_text(std::string(item->name));
        name_->add_theme_color_override("font_color", colour);
        set_detail(std::string(equipment_catalog::TIER_TITLES[static_cast<size_t>(*tier)]), 18, 32);
        detail_->add_theme_color_override("font_color", colour);
        glow = chest_tint = colour;
    } else if (kind_ == "champion" || kind_ == "champion_duplicate") {
        const auto* champion = champion_catalog::find(id);
        if (!champion) return false;
        picture_->set_texture(reward_portraits::champion(id));
        if (kind_ == "champion") {
            name_->set_text(std::string(champion->name) + " unlocked!");
            set_detail(std::string(champion->passive) + ": " + std::string(champion->description), 14, 56);
        } else {
            name_->set_text(std::string(champion->name) + " already owned");
            set_detail("+" + std::to_string(entry.get("crystals", 0).as_int()) + " bonus crystals!", 14, 56);
        }
    } else if (kind_ == "overlay") {
        const std::optional<int64_t> tier = tier_field(entry, "tier");
        if (!tier) return false;
        picture_->set_texture(packaged("UI/overlays/" + std::string(ui_theme::TIERS[static_cast<size_t>(*tier)]) +
                                       "/hud.png"));
        name_->set_text(std::string(BORDER_NAMES[static_cast<size_t>(*tier)]) + " border");
        name_->add_theme_color_override("font_color", CREAM);
        // The same flag decides in continue_pressed() whether the border change is presented, so
        // this text and what Continue does agree.
        set_detail(entry.get("auto_equip").as_bool() ? "New border earned!\nContinue to equip it."
                                                     : "Unlocked, not equipped.\nHero > Borders or Shop > Borders.",
                   14, 52);
        // White leaves the chest picture in its own colours, where the other kinds tint it in gold
        // or the tier's colour.
        chest_tint = WHITE;
        fades_chest_ = true;
    } else if (kind_ == "hero_level") {
        const int64_t level = entry.get("level", 0).as_int();
        picture_->set_texture(reward_portraits::champion(champion_progress::active_id()));
        name_->set_text("Hero level " + std::to_string(level) + "!");
        // The list stored in the entry wins, even an empty one; the level table is asked only when
        // the entry has no such field.
        const engine::Variant unlocks = entry.has("unlocks") ? entry.get("unlocks")
                                                             : meta_progress::level_rewards(level).get("unlocks");
        const std::string unlocked = unlocks.is_array() ? joined(unlocks.as_array()) : std::string();
        set_detail(unlocked.empty() ? std::string() : unlocked + " unlocked!", 14, 56);
        // Missing amounts count as 0 and the grid drops them, so an entry with crystals alone
        // shows a single tile.
        const engine::Dictionary rewards{{std::string(reward_keys::CRYSTALS), entry.get("crystals", 0)},
                                         {std::string(reward_keys::ROLLS), entry.get("rolls", 0)},
                                         {std::string(reward_keys::SCREEN_KILLS), entry.get("screen_kills", 0)}};
        grid_ = reward_icons::grid(*this, rewards, 3, false);
        fades_chest_ = true;
    } else if (kind_ == "chest_stones") {
        const int64_t amount = entry.get("amount", 0).as_int();
        if (amount <= 0) return false;
        picture_->set_texture(chest_art::stone());
        name_->set_text("Forge Stones");
        set_detail("+" + std::to_string(amount) + " Forge Stones", 18, 32);
    } else if (kind_ == "run_gear") {
        const engine::Variant release = entry.get("release");
        // Releases count from 1. A number outside 1 to max_releases() makes the entry unshowable
        // instead of reaching release_items().
        if (!release.is_int() || release.as_int() < 1 || release.as_int() > run_gear_unlocks::max_releases()) {
            return false;
        }
        title_->set_text("New run gear unlocked!");
        name_->set_text("Now dropping in your runs");
        set_detail("Toggle these items on or off in Collection > Run items.", 14, 52);
        // The three items stand in a grid of their own, so the single picture gives way;
        // reset_view() shows it again for the next entry.
        picture_->hide();
        auto* gear = add_child<engine::GridContainer>("RunGearUnlocks");
        gear->set_columns(3);
        gear->add_theme_constant_override("h_separation", 8);
        const engine::Dictionary items = run_gear_unlocks::release_items(release.as_int());
        const std::array<std::pair<const char*, item_rows::Kind>, 3> kinds = {
            {{"Weapon", item_rows::Kind::Weapon},
             {"Armor", item_rows::Kind::Armor},
             {"Trinket", item_rows::Kind::Trinket}}};
        // Runs parallel to the kinds above: position k names the field whose id is looked up under
        // kind k.
        const std::array<const char*, 3> fields = {"weapon", "armor", "trinket"};
        for (size_t k = 0; k < kinds.size(); ++k) {
            const std::string item_id = items.get(fields[k]).to_string();
            const item_rows::ItemEntry* found = run_items::find_item(kinds[k].second, item_id);
            // An id the tables do not know gets a default item, so the cell is still built and the
            // grid keeps its three columns.
            const item_rows::ItemEntry item = found ? *found : item_rows::ItemEntry{};
            auto* cell = gear->add_child<engine::VBoxContainer>(item_id);
            cell->set_custom_minimum_size({112, 0});
            UI::text(*cell, kinds[k].first, 12, HEADING);
            auto* slot = cell->add_child<engine::PanelContainer>("Slot");
            slot->set_custom_minimum_size({84, 84});
            // No fill and no expand: the slot keeps its 84 width inside a cell that is at least
            // 112 wide.
            slot->set_h_size_flags(0);
            slot->add_theme_stylebox_override("panel", ui_theme::slot_style({84, 84}));
            auto* centre = slot->add_child<engine::CenterContainer>("Centre");
            UI::icon(*centre, champion_catalog::_texture(item.icon), {64, 64});
            engine::Label* label = UI::text(*cell, item.name, 11, ITEM_NAME);
            label->set_custom_minimum_size({112, 32});
        }
        // Kept in grid_ so that layout() fades and places it and reset_view() removes it.
        grid_ = gear;
        fades_chest_ = true;
    } else {
        return false;
    }
    // Only the tint is decided here; layout() overwrites the alpha on every pass.
    chest_->set_modulate(chest_tint);
    glow_->set_colour(glow);
    return true;
}

// Builds the view of many chests opened at once: a chest to tap, a hint, and the summed loot,
// hidden until the chest has opened. The shared parts are hidden, and reset_view() brings the same
// ones back.
void RewardReveal::open_batch(const engine::Dictionary& entry) {
    state_ = State::Batch;
    for (engine::Control* part : {static_cast<engine::Control*>(title_), static_cast<engine::Control*>(glow_),
                                  static_cast<engine::Control*>(chest_), static_cast<engine::Control*>(picture_),
                                  static_cast<engine::Control*>(name_), static_cast<engine::Control*>(detail_),
                                  static_cast<engine::Control*>(notice_), static_cast<engine::Control*>(continue_)}) {
        part->hide();
    }
    // The batch must not be acknowledged before its loot is seen; continue_pressed() ignores a
    // disabled button, and open_batch_chest() enables it at the end.
    continue_->set_disabled(true);
    auto* batch = add_child<engine::Control>("BatchView");
    batch->set_anchors_preset(LayoutPreset::FullRect);
    batch->set_mouse_filter(MouseFilter::Ignore);
    batch_ = batch;
    UI::text(*batch, std::to_string(entry.get("count", 0).as_int()) + " keys opened", 20)->set_name("Heading");
    const std::string chest_kind = entry.get("chest").to_string();
    // A frameless button around the chest picture, which the opening animation takes over.
    auto* chest = batch->add_child<engine::Button>("BatchChest");
    chest->set_flat(true);
    chest->set_tooltip_text("Open all loot");
    // One press only: a second run would play the opening again over the first. The kind is
    // captured by value because the local string is gone by the time of the press.
    chest->pressed.connect(this, [this, chest_kind] { engine::start(this, open_batch_chest(chest_kind)); },
                           engine::ConnectFlags::OneShot);
    engine::TextureRect* picture = UI::icon(*chest, chest_art::chest(chest_kind), {0, 0});
    picture->set_name("ChestPicture");
    picture->set_anchors_preset(LayoutPreset::FullRect);
    auto* hint = batch->add_child<engine::PanelContainer>("Hint");
    hint->add_theme_stylebox_override("panel", ui_theme::panel_style({280, 52}));
    UI::text(*hint, "Tap to open", 16);
    // Rows summed by item and tier, every stone into one row, in the order they first appear.
    auto* list = batch->add_child<engine::ScrollContainer>("LootList");
    list->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    list->set_drag_scroll(true);
    list->hide();
    auto* rows = list->add_child<engine::VBoxContainer>("Rows");
    rows->set_h_size_flags(SizeExpandFill);
    rows->add_theme_constant_override("separation", 10);
    // Counts pieces under "id:tier". The stones' sum is kept apart, and the "stones" key merely
    // holds their place in the order. Loot of 5 stones, a piece, 3 stones and the same piece again
    // gives two rows: 8 stones, then the piece x2.
    engine::Dictionary copies;
    int64_t stones = 0;
    const engine::Variant rewards = entry.get("rewards");
    const engine::Array loot = rewards.is_array() ? rewards.as_array() : engine::Array{};
    for (size_t i = 0; i < loot.size(); ++i) {
        if (!loot[i].is_dictionary()) continue;
        const engine::Dictionary& reward = loot[i].as_dictionary();
        if (reward.get("kind") == engine::Variant("enhancement_stones")) {
            if (stones == 0 && !copies.has("stones")) copies.set("stones", 0);
            // A negative amount counts as 0, so it cannot eat into the stones of other entries.
            stones += std::max<int64_t>(0, reward.get("amount", 0).as_int());
        } else if (reward.get("kind") == engine::Variant("equipment")) {
            const std::string key = reward.get("id").to_string() + ":" + reward.get("tier").to_string();
            copies.set(key, copies.get(key, 0).as_int() + 1);
        }
    }
    for (const auto& [key_value, count] : copies) {
        auto* row = rows->add_child<engine::HBoxContainer>("Row");
        row->add_theme_constant_override("separation", 10);
        const std::string key = key_value.to_string();
        // No piece can be mistaken for this row, since the key of a piece contains a colon.
        if (key == "stones") {
            UI::icon(*row, chest_art::stone(), {46, 46});
            UI::text(*row, "+" + std::to_string(stones) + " Forge Stones", 12, GOLD)->set_name("Line");
            continue;
        }
        // A piece the catalogue does not know is named by its key, in the Common colour, rather than dropped.
        const std::optional<equipment_catalog::KeyParts> parts = equipment_catalog::parse_key(key);
        const size_t tier = parts ? static_cast<size_t>(parts->tier) : 0;
        UI::icon(*row, parts ? packaged(parts->item->icon) : nullptr, {46, 46});
        const std::string name = parts ? std::string(parts->item->name) : key;
        UI::text(*row,
                 std::string(equipment_catalog::TIER_TITLES[tier]) + " " + name + " x" + std::to_string(count.as_int()),
                 12, equipment_catalog::TIER_COLORS[tier])
            ->set_name("Line");
    }
    layout();
}

// Plays the opening and then swaps the chest for the loot list. The kind is taken by value so that
// the coroutine owns it for the whole wait.
engine::Task<> RewardReveal::open_batch_chest(std::string chest_kind) {
    if (!batch_) co_return;
    auto* chest = dynamic_cast<engine::Button*>(batch_->find_child("BatchChest", false));
    if (!chest) co_return;
    chest->set_disabled(true);
    if (auto* hint = dynamic_cast<engine::Control*>(batch_->find_child("Hint", false))) hint->hide();
    reward_celebration::sound(*this);
    auto* picture = dynamic_cast<engine::TextureRect*>(chest->find_child("ChestPicture", false));
    co_await chest_art::play_open(engine::Weak<engine::TextureRect>(picture), chest_kind);
    // The wait spans frames, in which the reveal may have ended or moved on from this batch, so
    // both are tested again.
    if (!batch_ || ended_) co_return;
    // Looked up anew instead of using the pointer from before the wait.
    if (auto* shown = dynamic_cast<engine::Control*>(batch_->find_child("BatchChest", false))) shown->hide();
    if (auto* list = dynamic_cast<engine::Control*>(batch_->find_child("LootList", false))) list->show();
    notice_->show();
    continue_->show();
    // From here on Continue acknowledges the batch as a whole.
    continue_->set_disabled(false);
    layout();
}

// What Continue does depends on the state: Unloaded loads again, Stuck leaves, Unshowable sets the
// entry aside, and the rest acknowledge it in the save. Except where the reveal ends or a border
// change plays first, success goes straight on to the next entry.
void RewardReveal::continue_pressed() {
    if (continue_->is_disabled() || state_ == State::Busy) return;
    if (state_ == State::Unloaded) {
        load_head();
        return;
    }
    if (state_ == State::Stuck) {
        end(true);
        return;
    }
    // Remembered before the state turns Busy, which makes further presses return at the top while
    // this one is handled.
    const bool unshowable = state_ == State::Unshowable;
    state_ = State::Busy;
    continue_->set_disabled(true);
    if (unshowable) {
        // Takes the raw head_, since entry_ is empty when the head was not a dictionary.
        if (!equipment_progress::set_aside_unshown(head_).ok) {
            end(true);  // the entry stays at the head, and the chain does not reopen on it
            return;
        }
        failures_ = 0;
        load_head();
        return;
    }
    // Read before the acknowledgement, which may equip the new border; only the difference shows
    // afterwards that the theme has changed.
    const int64_t tier_before = ui_theme::tier();
    const result_record::Result result = equipment_progress::acknowledge(entry_);
    if (!result.ok) {
        const std::string& message = result.message;
        show_failure(message);
        // Retrying against a queue that changed would fail the same way for ever, and so may a save that keeps
        // failing: then the next Continue leaves, and the entry waits in the save.
        const bool hopeless = message == QUEUE_CHANGED || ++failures_ >= RETRIES_BEFORE_EXIT;
        // A batch view still on screen tells which state to return to. Going back to Timeline
        // keeps the age and the opened flag, so neither the sound nor the sparkles come a second
        // time.
        state_ = hopeless ? State::Stuck : (batch_ ? State::Batch : State::Timeline);
        continue_->set_disabled(false);
        return;
    }
    failures_ = 0;
    notice_->set_text("");
    later_->hide();
    // An automatic border that matches the tier already worn changes nothing on screen, so the
    // presentation is skipped.
    if (kind_ == "overlay" && entry_.get("auto_equip").as_bool() && ui_theme::tier() != tier_before) {
        // The state stays Busy during the presentation, so Continue has no effect until
        // load_head() sets a new one.
        engine::start(this, present_border());
        return;
    }
    load_head();
}

// Has the theme service present the new border, emits border_equipped when the service calls back,
// and then loads the next entry. Both paths must reach load_head(), or the reveal would stay Busy.
engine::Task<> RewardReveal::present_border() {
    auto* theme = get_tree()->get_root()->get_node_or_null<UITheme>("UITheme");
    if (!theme) {
        // Without the global theme service (tools, tests) the refresh runs at once, as under reduced motion.
        border_equipped.emit();
        load_head();
        co_return;
    }
    // Over the hub the flash runs on the hub itself, which rebuilds under it; elsewhere the reveal flashes.
    const bool over_hub = get_parent() && get_parent()->is_in_group("border_upgrade_surface");
    if (over_hub) hide();
    const engine::Weak<RewardReveal> self = this;
    co_await theme->present_border_change(
        [self] {
            // The callback comes at a time the service chooses, so the reveal is reached weakly
            // and the signal is skipped if it has gone.
            if (RewardReveal* reveal = self.get()) reveal->border_equipped.emit();
        },
        over_hub ? engine::Weak<engine::Node>{} : engine::Weak<engine::Node>(this));
    // Undoes the hide() from the hub case; elsewhere the reveal was visible all along.
    show();
    load_head();
}

// The single way out, effective once. `early` is true when an entry was left in the save, and it
// is stored before the signal because the chain's handler reads it to decide whether to reopen the
// reveal or go on to the loot.
void RewardReveal::end(bool early) {
    if (ended_) return;
    ended_ = true;
    stopped_early_ = early;
    state_ = State::Busy;
    set_process(false);
    // Queued before the signal, whose handlers may take the reveal out of its parent at once.
    queue_free();
    finished.emit();
}

void RewardReveal::_process(double delta) {
    if (state_ != State::Timeline) return;
    age_ += delta;
    // A long frame can jump past the moment, so it is tested as passed, with a flag to make it
    // happen once. The sparkles hang under the glow and so move with it.
    if (age_ >= OPEN_AT && !opened_) {
        opened_ = true;
        chest_->set_texture(packaged(CHEST_OPEN));
        reward_celebration::sound(*this);
        glow_->add_child<RewardSparkles>();
    }
    if (age_ >= CONTINUE_AT && continue_->is_disabled()) continue_->set_disabled(false);
    // Runs on every timeline frame, also after the animation is over, so the view follows a change
    // of size. The other states are laid out only when something calls for it.
    layout();
}

// Computes every position from the current size and age_ and keeps no state of its own, so it may
// be called at any time after build().
void RewardReveal::layout() {
    const engine::Vector2 size = get_size();
    const float w = size.x;
    const float h = size.y;
    continue_->set_position({(w - 280.0F) / 2.0F, h - 80.0F});
    continue_->set_size({280, 55});
    // Later stands over Continue, and the notice over both.
    later_->set_position({(w - 100.0F) / 2.0F, h - 143.0F});
    later_->set_size({100, 55});
    // Gaps of 8 throughout: "Later" ends at h - 88 over Continue at h - 80. The notice, 52 high,
    // ends at h - 88 too when "Later" is hidden, and at h - 151 over its h - 143 when it is shown.
    notice_->set_position({24, later_->is_visible() ? h - 203.0F : h - 140.0F});
    notice_->set_size({w - 48.0F, 52});
    // While a batch is being acknowledged, or after that failed for good, the state is no longer
    // Batch although its view is still up, so the pointer is tested as well.
    if (state_ == State::Batch || batch_) {
        if (!batch_) return;
        // The smaller limit wins: on 360 by 640 the width gives 302.4 and the height 307.2, so the
        // chest is 302.4 square.
        const float side = std::min(0.84F * w, 0.48F * h);
        const float hint_width = std::min(280.0F, w - 48.0F);
        if (auto* heading = dynamic_cast<engine::Control*>(batch_->find_child("Heading", false))) {
            heading->set_position({0, 40});
            heading->set_size({w, 40});
        }
        if (auto* chest = dynamic_cast<engine::Control*>(batch_->find_child("BatchChest", false))) {
            chest->set_position({(w - side) / 2.0F, (h - side) / 2.0F});
            chest->set_size({side, side});
        }
        if (auto* hint = dynamic_cast<engine::Control*>(batch_->find_child("Hint", false))) {
            hint->set_position({(w - hint_width) / 2.0F, (h + side) / 2.0F + 8.0F});
            hint->set_size({hint_width, 52});
        }
        if (auto* list = dynamic_cast<engine::Control*>(batch_->find_child("LootList", false))) {
            list->set_position({24, 112});
            // Starts at 112 and ends 150 above the bottom, which leaves 10 to the notice in its
            // lower place. On a very low screen the height stops at 0 instead of going negative.
            list->set_size({w - 48.0F, std::max(0.0F, h - 112.0F - 150.0F)});
        }
        return;
    }
    const bool level = kind_ == "hero_level";
    // Progress from 0 at OPEN_AT to 1 at CONTINUE_AT, so the reward is fully shown just as
    // Continue unlocks. The two constants must differ, as their difference is the divisor.
    const double p = std::clamp((age_ - OPEN_AT) / (CONTINUE_AT - OPEN_AT), 0.0, 1.0);
    const auto shown = static_cast<float>(p);
    title_->set_position({0, 40});
    title_->set_size({w, 40});
    const float chest_top = h * (level ? 0.62F : 0.55F);
    // Fills the space down to h - 158, within 60 to 150. At a height of 640 the chest starts at
    // 352 and gets 130; at 800 it starts at 440, where 202 would fit, and gets 150.
    const float chest_height = std::clamp(h - 158.0F - chest_top, 60.0F, 150.0F);
    chest_->set_custom_minimum_size({chest_height * 1.2F, chest_height});
    chest_->set_position({(w - chest_height * 1.2F) / 2.0F, chest_top});
    chest_->set_size({chest_height * 1.2F, chest_height});
    // Read back first so that the tint from fill() survives; only the alpha changes.
    engine::Color chest_colour = chest_->get_modulate();
    chest_colour.a = fades_chest_ ? 1.0F - shown : 1.0F;
    chest_->set_modulate(chest_colour);
    // Fast at first and slow at the end: half way through, the picture has covered 0.875 of its
    // path. At a height of 800 it rises from 440 towards 240 and is then at 265.
    const float rise = static_cast<float>(1.0 - std::pow(1.0 - p, 3.0));
    const float target = h * (level ? 0.27F : 0.30F);
    picture_->set_position({(w - 240.0F) / 2.0F, chest_top + (target - chest_top) * rise});
    picture_->set_size({240, 140});
    for (engine::Control* part : {static_cast<engine::Control*>(picture_), static_cast<engine::Control*>(name_),
                                  static_cast<engine::Control*>(detail_), static_cast<engine::Control*>(glow_), grid_}) {
        // grid_ is null for the kinds that have no grid.
        if (!part) continue;
        engine::Color colour = part->get_modulate();
        colour.a = shown;
        part->set_modulate(colour);
    }
    glow_->set_position({(w - 260.0F) / 2.0F, h * 0.29F});
    glow_->set_size({260, h * 0.46F});
    name_->set_position({0, h * (level ? 0.445F : 0.46F)});
    name_->set_size({w, 44});
    detail_->set_position({24, h * 0.46F + 46.0F});
    detail_->set_size({w - 48.0F, detail_height_});
    // The next lines override the general placement above, so they must stay behind it. The reward
    // tiles take the place of the detail text, which moves below them when there are unlocks to
    // name.
    if (level && grid_) {
        grid_->set_position({w / 2.0F - 122.0F, h * 0.51F});
        if (!detail_->get_text().empty()) {
            detail_->set_position({24, h * 0.51F + 88.0F});
            detail_->set_size({w - 48.0F, 30});
        }
    } else if (kind_ == "run_gear" && grid_) {
        // The width comes from the cells themselves, at least 352 for three of 112 with two gaps
        // of 8, so the grid is centred by its measured size. The name and the detail then follow
        // 168 and 216 below its top.
        const engine::Vector2 grid_size = grid_->get_combined_minimum_size();
        grid_->set_position({(w - grid_size.x) / 2.0F, h * 0.24F});
        name_->set_position({0, h * 0.24F + 168.0F});
        detail_->set_position({24, h * 0.24F + 168.0F + 48.0F});
        detail_->set_size({w - 48.0F, 52});
    }
}
