// The stats page's item detail modal and what its buttons change.

#include <algorithm>
#include <optional>

#include "Scripts/menu/stats_page.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/core/strings.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"

namespace {

constexpr engine::Color REQUIREMENT_MET = engine::Color::from_rgba8(0x82, 0xe5, 0x9a);
constexpr engine::Color REQUIREMENT_UNMET = engine::Color::from_rgba8(0xff, 0x8f, 0x86);
// Direct-child lookup under this name decides whether a modal is open, both when opening one and
// when closing it.
constexpr const char* DETAILS = "EquipmentDetails";

// A key missing from the inventory counts as 0 copies.
int64_t copies_of(const equipment_progress::EquipmentState& state, const std::string& key) {
    return state.inventory.get(key, 0).as_int(0);
}

// Makes the button fill and share the row's spare width, and hands the same button back so that
// set_disabled can be chained on the call.
engine::Button* wide(engine::Button* button) {
    button->set_h_size_flags(engine::Control::SizeFill | engine::Control::SizeExpand);
    return button;
}

}  // namespace

// Opens the modal for one item. Does nothing while another is open or when the key does not parse.
// The captions and disabled flags are computed once here from the current state, so a change to
// the item has to close the modal rather than update it.
void StatsPage::details(const std::string& key) {
    if (find_child(DETAILS, false)) return;
    const std::optional<equipment_catalog::KeyParts> parts = equipment_catalog::parse_key(key);
    if (!parts) return;
    // The seen mark is recorded through equipment_progress first; only after that succeeds is the
    // page's own copy in data_ touched, so the two do not drift apart on an error.
    if (const result_record::Result marked = equipment_progress::mark_seen({key}); !marked.ok) {
        return error(marked.message);
    }
    // erase reports whether the key was in the unseen set, so reopening an item already seen skips
    // the badge work.
    if (data_.unseen.erase(engine::Variant(key))) {
        clear_new_mark(key);
        refresh_slot_badges();
        host_.refresh_equipment_badge();
    }

    engine::VBoxContainer* column = UI::equipment_frame(*this, key, data_, 560.0F);
    const int64_t tier = parts->tier;
    const int64_t requirement = equipment_catalog::equip_level_requirement(tier);
    const int64_t level = meta_progress::get_hero().level;
    UI::text(*column,
             engine::format("Level requirement: %lld (you: %lld)", static_cast<long long>(requirement),
                            static_cast<long long>(level)),
             14, level >= requirement ? REQUIREMENT_MET : REQUIREMENT_UNMET)
        ->set_name("EquipmentLevelRequirement");

    const std::string slot(parts->item->slot);
    const bool worn = data_.equipped.get(slot, "") == engine::Variant(key);
    const std::string equip_caption =
        worn ? "Equipped"
             : (level >= requirement ? "Equip"
                                     : engine::format("Level %lld required", static_cast<long long>(requirement)));
    // The lambda outlives this call, so it takes its own copies of key and requirement; key is
    // only a reference here.
    wide(UI::inventory_button(*column, "Equip", equip_caption, {0, 46}, [this, key, requirement] {
        equip_item(key, requirement);
    }))->set_disabled(worn || level < requirement);
    if (worn) {
        wide(UI::inventory_button(*column, "Unequip", "Clear slot", {0, 42}, [this, slot] {
            change_result(equipment_progress::unequip(slot), false);
        }));
    }

    const int64_t copies = copies_of(data_, key);
    const bool top = tier >= equipment_catalog::MAX_TIER;
    // The count is capped for display: 5 copies read as 3/3, while `copies` keeps the real number
    // for the button test below.
    UI::text(*column,
             engine::format("Matching copies: %lld/3%s", static_cast<long long>(std::min<int64_t>(3, copies)),
                            top ? "\nMaximum tier reached" : ""),
             14);
    const chest_progress::ChestState chests = chest_progress::state();
    // A chest state that failed to load counts as 0 stones, so the modal still opens and any
    // positive cost keeps Enhance disabled.
    const int64_t stones = chests.ok ? chests.enhancement_stones : 0;
    const int64_t cost = equipment_progress::enhance_cost(tier);
    // Stones are capped at the cost: with a cost of 10, holding 25 reads 10/10 and holding 4 reads
    // 4/10.
    const std::string enhance_caption =
        top ? "Maximum tier reached"
            : engine::format("Enhance: %lld/%lld stones", static_cast<long long>(std::min(stones, cost)),
                             static_cast<long long>(cost));
    wide(UI::inventory_button(*column, "Enhance", enhance_caption, {0, 46}, [this, key] {
        const result_record::Result result = equipment_progress::enhance(key);
        if (result.ok) close_details();
        change_result(result, true);
    }))->set_disabled(top || copies < 1 || stones < cost);
    wide(UI::back_button(*column, "CloseDetails", "Close", {0, 42}, [this] { close_details(); }));
}

// Does nothing when no modal is open, so callers may close without checking and a second close is
// harmless.
void StatsPage::close_details() {
    if (engine::Node* modal = find_child(DETAILS, false)) modal->detach_and_free();
}

// Checks the level again at the moment of the press, since the button's disabled flag reflects the
// level when the modal was built.
void StatsPage::equip_item(const std::string& key, int64_t requirement) {
    if (meta_progress::get_hero().level < requirement) {
        close_details();
        return error(engine::format("Reach hero level %lld to equip this item.", static_cast<long long>(requirement)));
    }
    change_result(equipment_progress::equip(key), false);
}

// Common end of equip, unequip and enhance: a failed result closes the modal and shows its
// message, a successful one reloads the state and redraws the affected parts in place. `enhanced`
// only adds the reveal request at the end.
void StatsPage::change_result(const result_record::Result& result, bool enhanced) {
    if (!result.ok) {
        close_details();
        return error(result.message);
    }
    // Read before the inventory is refreshed, because that can change the content height and move
    // the scroll position.
    const int offset = scroll_ ? scroll_->get_v_scroll() : 0;
    message_ = result.message;
    // The refresh calls below draw from these members, so both snapshots are reloaded first; the
    // stat totals combine skill bonuses with equipment.
    data_ = equipment_progress::state();
    if (!data_.ok) return error(data_.message);
    skills_ = skill_progress::state();
    if (!skills_.ok) return error(skills_.message);
    close_details();
    notice_->set_text(message_);
    // Any colour left on the notice by an earlier message is dropped before the normal text colour
    // is set.
    notice_->remove_theme_color_override("font_color");
    notice_->add_theme_color_override("font_color", UI::TEXT_COLOR);
    notice_->show();
    refresh_slot_pictures();
    refresh_stat_text();
    refresh_inventory();
    refresh_slot_badges();
    // The offset is put back in a deferred call, after this refresh has finished, and the weak
    // handle covers a scroll container that is gone by then.
    const engine::Weak<engine::ScrollContainer> scroll(scroll_);
    defer_while_alive([scroll, offset] {
        if (engine::ScrollContainer* target = scroll.get()) target->set_v_scroll(offset);
    });
    // The host is told last, when the page already shows the new state.
    host_.equipment_changed(message_);
    if (enhanced) host_.reveal_requested();
}
