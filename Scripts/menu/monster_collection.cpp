/*
 * Builds the monster page and its detail modal from the enemy catalogue and the saved seen list.
 * `_ready` lays out the notice and the scrolling column once, then `refresh` reads the seen list
 * and rebuilds both grids from it. Grid buttons and the modal both ask `is_seen`, so they agree
 * with the last refresh and not with a save changed since. The modal is a separate tree over its
 * host and is freed as a whole by its Back button.
 */
#include "Scripts/menu/monster_collection.h"

#include <algorithm>

#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/monster_progress.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/strings.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr engine::Color SHADE{0.01F, 0.01F, 0.02F, 0.9F};
// Black as a modulate colour blanks the portrait's colours but keeps its alpha, which leaves the
// silhouette.
constexpr engine::Color UNSEEN{0, 0, 0, 1};
constexpr engine::Vector2 SLOT{72, 72};
constexpr engine::Vector2 PORTRAIT{112, 112};
constexpr float MARGIN = 12.0F;
constexpr float ICON_INSET = 8.0F;
constexpr int GAP = 6;

void fill(engine::Control& control) { control.set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect); }

}  // namespace

MonsterCollection::MonsterCollection() : Control(NODE_NAME) {}

// The seen test comes first, so an unseen monster gets the hint even if its id is not in the
// catalogue. A seen id without an entry gives an empty string.
std::string MonsterCollection::details_text(std::string_view id, bool seen) {
    if (!seen) return "Encounter this monster in battle to reveal its name and personality.";
    const enemy_catalog::EnemyEntry* entry = enemy_catalog::find(id);
    if (!entry) return {};
    // Clamped while still signed: a zone of -1 becomes 0 instead of a huge index, and one past the
    // end takes the last name.
    const auto zone = static_cast<size_t>(std::clamp<int64_t>(entry->zone, 0, zone_catalog::NAMES.size() - 1));
    const char* hint = enemy_catalog::ranged(entry->id, entry->boss)
                           ? "Ranged: watch its attack pose, then dodge the slow shot."
                           : "Melee: keep clear of contact.";
    return engine::format("%s / %s\n%s\n\n\"%s\"", entry->boss ? "Boss" : "Mob",
                          std::string(zone_catalog::NAMES[zone]).c_str(), hint, std::string(entry->line).c_str());
}

void MonsterCollection::_ready() {
    fill(*this);
    set_mouse_filter(MouseFilter::Ignore);
    auto* layout = add_child<engine::VBoxContainer>("MonsterLayout");
    fill(*layout);
    notice_ = UI::text(*layout, "", 13);
    notice_->set_name("MonsterNotice");
    UI::caption(*notice_, 12);
    auto* scroll = layout->add_child<TouchScrollContainer>();
    scroll->set_name("MonsterScroll");
    scroll->set_v_size_flags(SizeExpandFill);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    column_ = scroll->add_child<engine::VBoxContainer>("MonsterColumn");
    column_->set_h_size_flags(SizeExpandFill);
    column_->add_theme_constant_override("separation", 10);
    // Must come last, since it writes to the notice and the column made above.
    refresh();
}

// The list holds variants, so the view is turned into an owned string for the comparison.
bool MonsterCollection::is_seen(std::string_view id) const { return seen_.has(std::string(id)); }

// Needs `_ready` to have run, because `column_` is null before that. It can be called again
// whenever the seen list may have changed.
void MonsterCollection::refresh() {
    // The old headings and grids go first, or each refresh would add another pair below them.
    for (engine::Node* child : column_->get_children()) child->detach_and_free();
    const monster_progress::MonsterState state = monster_progress::state();
    // An unreadable state leaves the column empty with the message in the notice, so a failure
    // doesn't look like a collection with nothing seen.
    if (!state.ok) {
        seen_ = {};
        notice_->set_text(state.message);
        notice_->add_theme_color_override("font_color", UI::FAILURE_COLOR);
        return;
    }
    seen_ = state.seen;
    const std::vector<enemy_catalog::EnemyEntry>& entries = enemy_catalog::entries();
    // Counts catalogue entries that were seen, not the length of the saved list, so duplicate or
    // unknown ids there can't push the count above the total.
    const auto seen = std::count_if(entries.begin(), entries.end(),
                                    [this](const enemy_catalog::EnemyEntry& entry) { return is_seen(entry.id); });
    notice_->set_text(engine::format("Seen %d/%d / Find them in battle.", static_cast<int>(seen),
                                     static_cast<int>(entries.size())));
    add_grid(false);
    add_grid(true);
}

// Adds one heading and one grid, filtering the whole catalogue by the boss flag, which keeps
// catalogue order within each grid. `seen_` must be set before, as it decides the tooltip and the
// silhouette.
void MonsterCollection::add_grid(bool bosses) {
    UI::text(*column_, bosses ? "Bosses" : "Mobs", 18);
    auto* grid = column_->add_child<engine::GridContainer>(bosses ? "BossGrid" : "MobGrid");
    grid->set_columns(COLUMNS);
    grid->add_theme_constant_override("h_separation", GAP);
    grid->add_theme_constant_override("v_separation", GAP);
    grid->set_h_size_flags(SizeExpandFill);
    for (const enemy_catalog::EnemyEntry& entry : enemy_catalog::entries()) {
        if (entry.boss != bosses) continue;
        const bool seen = is_seen(entry.id);
        auto* button = grid->add_child<engine::Button>(entry.id);
        ui_theme::apply_slot(*button, SLOT);
        // With no minimum width and the expand flag, the four columns share whatever width the
        // page has; only the height of 72 is fixed.
        button->set_custom_minimum_size({0, SLOT.y});
        button->set_h_size_flags(SizeExpandFill);
        button->set_tooltip_text(seen ? std::string(entry.name)
                                      : std::string("Undiscovered ") + (entry.boss ? "boss" : "monster"));
        engine::TextureRect* icon = UI::icon(*button, enemy_catalog::portrait(entry.id), {0, 0});
        icon->set_name("MonsterIcon");
        fill(*icon);
        for (const engine::Side side : {engine::Side::Left, engine::Side::Top}) icon->set_offset(side, ICON_INSET);
        // Offsets are measured from the full-rect anchors, so right and bottom need negative
        // values to move inwards.
        for (const engine::Side side : {engine::Side::Right, engine::Side::Bottom}) icon->set_offset(side, -ICON_INSET);
        if (!seen) icon->set_self_modulate(UNSEEN);
        // The handler outlives this loop, so it captures its own copy of the id.
        const std::string id = entry.id;
        button->pressed.connect(this, [this, id] { show_details(id); });
    }
}

void MonsterCollection::show_details(std::string_view id) {
    // The host is held weakly; once it is gone, or was never set, the modal covers just this page.
    engine::Control* chosen = details_host.get();
    engine::Control& host = chosen ? *chosen : *this;
    // One modal at a time per host: a second tap does nothing while the first is open, whichever
    // monster it shows.
    if (host.find_child(DETAILS_NAME, false)) return;
    const enemy_catalog::EnemyEntry* entry = enemy_catalog::find(id);
    // Checked before any node is added, so an unknown id leaves no empty shade on the screen.
    if (!entry) return;
    const bool seen = is_seen(id);
    auto* shade = host.add_child<engine::ColorRect>(DETAILS_NAME, SHADE);
    fill(*shade);
    // Keeps taps from reaching the grid underneath.
    shade->set_mouse_filter(MouseFilter::Stop);
    auto* panel = shade->add_child<engine::Panel>("MonsterPanel");
    fill(*panel);
    for (const engine::Side side : {engine::Side::Left, engine::Side::Top}) panel->set_offset(side, MARGIN);
    for (const engine::Side side : {engine::Side::Right, engine::Side::Bottom}) panel->set_offset(side, -MARGIN);
    panel->add_theme_stylebox_override("panel", ui_theme::panel_style({360, 600}));
    auto* column = panel->add_child<engine::VBoxContainer>("MonsterColumn");
    fill(*column);
    for (const engine::Side side : {engine::Side::Left, engine::Side::Top}) column->set_offset(side, 18);
    for (const engine::Side side : {engine::Side::Right, engine::Side::Bottom}) column->set_offset(side, -18);
    column->add_theme_constant_override("separation", 12);

    UI::text(*column, seen ? std::string(entry->name) : std::string("Undiscovered"), 18)->set_name("MonsterName");
    engine::TextureRect* portrait = UI::icon(*column, enemy_catalog::portrait(entry->id), PORTRAIT);
    portrait->set_name("MonsterPortrait");
    portrait->set_h_size_flags(SizeShrinkCenter);
    if (!seen) portrait->set_self_modulate(UNSEEN);
    auto* scroll = column->add_child<TouchScrollContainer>();
    scroll->set_name("MonsterTextScroll");
    // The text takes the height left over and scrolls inside it, so a long line doesn't push the
    // Back button off the panel.
    scroll->set_v_size_flags(SizeExpandFill);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    engine::Label* words = UI::text(*scroll, details_text(id, seen), 14);
    words->set_name("MonsterText");
    words->set_h_size_flags(SizeExpandFill);
    UI::caption(*words, 14);
    // Held weakly so that the handler does nothing if the modal has already been freed. Freeing
    // the shade takes the panel and everything in it along.
    const engine::Weak<engine::ColorRect> weak = shade;
    engine::Button* back = UI::back_button(*column, "CloseMonster", "Back", {200, 46}, [weak] {
        if (engine::ColorRect* open = weak.get()) open->detach_and_free();
    });
    back->set_h_size_flags(SizeShrinkCenter);
}
