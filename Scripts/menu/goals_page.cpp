/*
 * Builds a scrolling page of quests and next goals from saved progress, and lets the player claim
 * rewards from it. _ready lays out the fixed frame once, then build fills the column with fresh
 * data; _process calls build again at a set interval, so counts and reset times stay current.
 * Because a rebuild frees the column's widgets, what must outlast it is kept in members: which
 * quests are open, and the quest periods that a joint claim sends. A successful claim is announced
 * through rewards_changed, while a failed one rebuilds the page with the error in its notice.
 */
#include "Scripts/menu/goals_page.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Scripts/art/menu_frames.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/strings.h"
#include "engine/text/bitmap_font.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr float SIDE_MARGIN = 16.0F;
constexpr float TOP_GAP = 70.0F;
// Leaves room under the list for the Close button pinned to the bottom edge, so a taller
// CLOSE_SIZE needs a larger gap here.
constexpr float BOTTOM_GAP = 80.0F;
constexpr engine::Vector2 CLOSE_SIZE{280, 50};
constexpr float TOGGLE_HEIGHT = 48.0F;
constexpr float TOGGLE_PADDING = 16.0F;
constexpr engine::Vector2 QUEST_ICON{44, 44};
constexpr engine::Vector2 CHAMPION_PORTRAIT{56, 56};
// The overlay tier at which border_text stops naming a next stage.
constexpr int64_t LAST_BORDER_TIER = 4;
constexpr int64_t DIAMOND_TIER = 3;
constexpr int64_t SECONDS_PER_HOUR = 3600;
constexpr int64_t HOURS_PER_DAY = 24;

// Missing fields fall back to unclaimed, progress 0 and target 1, so an incomplete record doesn't
// count as ready. Reaching the target exactly is enough: 5 of 5 is ready.
bool is_ready(const engine::Dictionary& quest) {
    return !quest.get("claimed", false).as_bool() &&
           quest.get("progress", 0).as_real() >= quest.get("target", 1).as_real();
}

void fill(engine::Control& control) { control.set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect); }

}  // namespace

GoalsPage::GoalsPage() : HubPage(NODE_NAME) {}

// Rounds up to whole seconds, then drops the part below an hour. 90000 seconds is 25 hours and
// gives "1d 01h"; 86399.2 rounds up to 86400 and gives "1d 00h"; less than an hour shows "0d 00h".
// Negative time counts as zero.
std::string GoalsPage::reset_text(double seconds) {
    const auto whole = static_cast<int64_t>(std::ceil(std::max(0.0, seconds)));
    const int64_t hours = whole / SECONDS_PER_HOUR;
    return engine::format("Resets in %lldd %02lldh UTC", static_cast<long long>(hours / HOURS_PER_DAY),
                          static_cast<long long>(hours % HOURS_PER_DAY));
}

// The next border comes from the last stage of the run after the current tier: tier 2 names run 3.
// From LAST_BORDER_TIER on there is no further border to name.
std::string GoalsPage::border_text(int64_t run) {
    const int64_t tier = meta_progress::overlay_tier(run, 1);
    if (tier >= LAST_BORDER_TIER) return "All stage borders unlocked!";
    return engine::format("Next border: clear %lld-%lld", static_cast<long long>(tier + 1),
                          static_cast<long long>(campaign_rules::STAGES_PER_RUN));
}

// The column has to exist before build runs at the end, since build clears and fills it without a
// null check.
void GoalsPage::_ready() {
    fill(*this);
    set_theme(UI::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    set_mouse_filter(MouseFilter::Stop);
    UI::backdrop(*this);

    auto* scroll = add_child<TouchScrollContainer>();
    scroll->set_name("GoalsScroll");
    fill(*scroll);
    // The offsets come after fill, because the full-rect preset sets them too and would undo
    // these. Right and bottom are negative as they are measured inward from the far edges.
    scroll->set_offset(engine::Side::Left, SIDE_MARGIN);
    scroll->set_offset(engine::Side::Right, -SIDE_MARGIN);
    scroll->set_offset(engine::Side::Top, TOP_GAP);
    scroll->set_offset(engine::Side::Bottom, -BOTTOM_GAP);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    column_ = scroll->add_child<engine::VBoxContainer>("GoalsColumn");
    column_->set_h_size_flags(SizeExpandFill);
    column_->add_theme_constant_override("separation", 12);

    // The handler holds a weak reference, so a press that arrives after the page is gone does
    // nothing.
    const engine::Weak<GoalsPage> weak = this;
    engine::Button* close = UI::back_button(*this, "CloseGoals", "Close", CLOSE_SIZE, [weak] {
        if (GoalsPage* page = weak.get()) page->detach_and_free();
    });
    UI::pin_bottom_centre(*close, CLOSE_SIZE, 18);
    build(message_);
}

// The rebuild passes an empty message, so an error left by a failed claim disappears at the next
// interval. Claims don't restart this timer, so that can come sooner than a full interval.
void GoalsPage::_process(double delta) {
    since_refresh_ += delta;
    if (since_refresh_ < REFRESH_SECONDS) return;
    since_refresh_ = 0.0;
    build({});
}

// Replaces the whole column with current data. Pointers to its old widgets are dead afterwards,
// and notice_ is set anew before anything can report through it. A failed read ends the build
// early, keeping what was already added and showing the reason in the notice.
void GoalsPage::build(const std::string& message, bool failed) {
    for (engine::Node* child : column_->get_children()) child->detach_and_free();
    UI::text(*column_, "Goals & Quests", 22)->set_name("GoalsTitle");
    notice_ = UI::text(*column_, message, 16, failed ? UI::FAILURE_COLOR : UI::TEXT_COLOR);
    notice_->set_name("GoalsNotice");
    notice_->set_visible(!message.empty());
    // Reuses the notice made above, which may be hidden or in the normal colour, so text, colour
    // and visibility are all set.
    const auto stop = [this](const std::string& failure) {
        notice_->set_text(failure);
        notice_->add_theme_color_override("font_color", UI::FAILURE_COLOR);
        notice_->set_visible(true);
    };

    // Filled before the quests, so the stage summary still shows when a later read fails; the last
    // line of build moves it below them.
    auto* overview = column_->add_child<engine::VBoxContainer>("GoalsOverview");
    overview->add_theme_constant_override("separation", 12);
    const equipment_progress::EquipmentState equipment = equipment_progress::state();
    if (!equipment.ok) return stop(equipment.message);
    const campaign_rules::StagePosition stage = meta_progress::get_stage("normal");
    UI::text(*overview,
             engine::format("Next stage: %d-%d\nCollection: %d/%d", static_cast<int>(stage.run),
                            static_cast<int>(stage.area), static_cast<int>(equipment.discovered.size()),
                            static_cast<int>(equipment_catalog::IDS.size())),
             18)
        ->set_name("NextStage");
    UI::text(*overview, border_text(stage.run), 17)->set_name("NextBorder");

    const champion_progress::ChampionState champions = champion_progress::state();
    if (!champions.ok) return stop(champions.message);
    add_overview(*overview);

    const equipment_progress::Objectives quests = equipment_progress::objectives();
    if (!quests.ok) return stop(quests.message);
    // Cleared first so that no period from an earlier build remains. Quests of one kind share an
    // entry and the last one read sets it; claim_all sends these values, so the claim refers to
    // the periods on screen.
    periods_ = {};
    int ready = 0;
    for (const engine::Variant& entry : quests.quests) {
        const engine::Dictionary& quest = entry.as_dictionary();
        periods_.set(quest.get("weekly", false).as_bool() ? "weekly" : "daily", quest.get("period", -1));
        if (is_ready(quest)) ++ready;
    }
    engine::Button* all = UI::inventory_button(
        *column_, "ClaimAllQuests", ready > 0 ? engine::format("Claim all (%d)", ready) : "Claim all", {0, 48},
        [this] { claim_all(); }, ready > 0);
    all->set_disabled(ready == 0);
    all->set_tooltip_text("Collect every completed quest in one saved claim.");
    for (const engine::Variant& entry : quests.quests) add_quest(*column_, entry.as_dictionary());
    // The index is the count less one because the overview is itself among the children: with 8
    // children it goes to index 7, the end.
    column_->move_child(overview, column_->get_child_count() - 1);
}

// Adds the champion milestone, if one remains, then the hero's next level and the mode unlocks.
// build calls it only after the champion state was read successfully.
void GoalsPage::add_overview(engine::VBoxContainer& column) {
    const campaign_rules::StagePosition stage = meta_progress::get_stage("normal");
    const engine::Dictionary milestone = champion_progress::next_milestone(stage.run, stage.area);
    if (!milestone.empty()) {
        const std::string id = milestone.get("id", "").as_string();
        // An id absent from the catalog gives null; the card then shows the raw id as the name and
        // an empty description.
        const champion_catalog::ChampionRow* row = champion_catalog::find(id);
        engine::VBoxContainer* card = UI::card(column, "Champion milestone");
        card->get_parent()->set_name("ChampionMilestone");
        auto* line = card->add_child<engine::HBoxContainer>("MilestoneRow");
        UI::icon(*line, presentation_frames::portrait(id), CHAMPION_PORTRAIT);
        auto* words = line->add_child<engine::VBoxContainer>("MilestoneWords");
        words->set_h_size_flags(SizeExpandFill);
        const std::string name = row ? std::string(row->name) : id;
        UI::text(*words,
                 engine::format("Win %s: %s", milestone.get("stage_label", "").as_string().c_str(), name.c_str()),
                 16);
        UI::text(*words,
                 milestone.get("owned", false).as_bool() ? std::string("Already owned: 500 bonus crystals.")
                                                          : std::string(row ? row->description : ""),
                 14);
    }
    UI::text(column,
             "EXP from Normal, quests and expeditions earns\nhero levels and Skill points.\nHard runs give no "
             "permanent EXP.",
             15);
    const int64_t level = meta_progress::get_hero().level;
    engine::VBoxContainer* card =
        UI::card(column, engine::format("Next hero level: %d", static_cast<int>(level + 1)));
    // Rewards are looked up for the level being worked towards, so a level 6 hero sees those of
    // level 7. Only the three keys below are copied, with 0 for one that is missing.
    const engine::Dictionary next = meta_progress::level_rewards(level + 1);
    engine::Dictionary shown;
    for (const char* key : {"crystals", "rolls", "screen_kills"}) shown.set(key, next.get(key, 0));
    reward_icons::grid(*card, shown, 3);
    const auto unlocked = [level](int64_t at) { return level >= at ? " - unlocked" : ""; };
    UI::text(*card,
             engine::format("Expedition: level %d%s\nSurvival: level %d%s",
                            static_cast<int>(meta_progress::EXPEDITION_LEVEL),
                            unlocked(meta_progress::EXPEDITION_LEVEL),
                            static_cast<int>(meta_progress::ENDLESS_LEVEL), unlocked(meta_progress::ENDLESS_LEVEL)),
             14)
        ->set_name("ModeUnlocks");
}

// Builds one collapsible card. Its open state is stored under the quest id, so ids must be unique,
// and the card keeps its state when the page is rebuilt.
void GoalsPage::add_quest(engine::VBoxContainer& column, const engine::Dictionary& quest) {
    const std::string id = quest.get("id", "").as_string();
    const std::string name = quest.get("name", "").as_string();
    engine::VBoxContainer* card = UI::card(column, "");
    // The toggle button serves as the heading, so the card's own first child is removed.
    card->get_child(0)->detach_and_free();
    const bool open = expanded_[id];

    auto* toggle = card->add_child<engine::Button>("QuestToggle_" + id);
    toggle->set_tooltip_text("Show or hide: " + name);
    auto* caption = UI::text(*toggle, (open ? "- " : "+ ") + name, 16);
    caption->set_name("QuestCaption");
    caption->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    caption->set_vertical_alignment(engine::VerticalAlignment::Center);
    if (ui_theme::tier() == DIAMOND_TIER) {
        caption->add_theme_font_override("font", UI::INVENTORY_FONT::get_font());
        caption->add_theme_color_override("font_color", engine::Color{1, 1, 1, 1});
    }
    // The caption is a child laid over the button, so the button's height is worked out from it to
    // fit wrapped or large text. A caption 40 high gives 56, while one 20 high gives 36 and is
    // raised to 48.
    const float caption_height = caption->get_combined_minimum_size().y + TOGGLE_PADDING;
    toggle->set_custom_minimum_size({0, std::max(TOGGLE_HEIGHT, caption_height)});

    auto* details = card->add_child<engine::VBoxContainer>("QuestDetails_" + id);
    details->add_theme_constant_override("separation", 8);
    details->set_visible(open);
    const engine::Weak<engine::Label> weak_caption = caption;
    const engine::Weak<engine::VBoxContainer> weak_details = details;
    // Opens or closes the card in place, without a rebuild. The new state is stored first, and the
    // widgets are reached through weak references because a rebuild may have freed them.
    toggle->pressed.connect(this, [this, id, name, weak_caption, weak_details] {
        const bool now_open = !expanded_[id];
        expanded_[id] = now_open;
        if (engine::VBoxContainer* shown = weak_details.get()) shown->set_visible(now_open);
        if (engine::Label* label = weak_caption.get()) label->set_text((now_open ? "- " : "+ ") + name);
    });

    const std::string description = quest.get("description", "").as_string();
    // The cast gives null when the resource isn't a texture; the description then stands alone, or
    // is left out if empty.
    const auto icon = std::dynamic_pointer_cast<engine::Texture>(quest.get("icon").as_resource());
    if (icon) {
        auto* row = details->add_child<engine::HBoxContainer>("QuestAbout");
        UI::icon(*row, icon, QUEST_ICON);
        engine::Label* about = UI::text(*row, description, 14);
        about->set_h_size_flags(SizeExpandFill);
        about->set_horizontal_alignment(engine::HorizontalAlignment::Left);
    } else if (!description.empty()) {
        UI::text(*details, description, 14);
    }
    const double progress = quest.get("progress", 0).as_real();
    const double target = quest.get("target", 1).as_real();
    // Fractions are cut off for display only: 2.5 of 3 reads "2/3", while the claim check uses the
    // full value.
    UI::text(*details, engine::format("%d/%d", static_cast<int>(progress), static_cast<int>(target)), 16)
        ->set_name("QuestProgress");
    UI::text(*details, reset_text(quest.get("reset_in", 0).as_real()), 14)->set_name("QuestReset");
    const std::string key = quest.get("key_reward", "").as_string();
    if (!key.empty()) UI::text(*details, "Key reward: " + reward_icons::title(key), 14);
    reward_icons::grid(*details, quest.get("rewards", engine::Dictionary{}).as_dictionary(), 4);

    const bool claimed = quest.get("claimed", false).as_bool();
    // The period is captured with the button, so a claim names the period that was on screen when
    // the card was built, even if a new one has begun since.
    const int64_t period = quest.get("period", -1).as_int();
    engine::Button* button = UI::inventory_button(
        *details, id, claimed ? "Claimed" : "Claim", {0, 44}, [this, id, period] { claim(id, period); },
        is_ready(quest));
    button->set_disabled(claimed || progress < target);
}

// Success only emits the signal and leaves the redraw to listeners or the next timed rebuild.
// Failure rebuilds at once with the message in the failure colour.
void GoalsPage::claim(std::string_view id, int64_t period) {
    const result_record::Result result = equipment_progress::claim_objective(id, period);
    if (result.ok) {
        rewards_changed.emit(result.message);
        return;
    }
    build(result.message, true);
}

// Sends the periods gathered by the last build rather than reading new ones, and reports the
// result in the same way as claim.
void GoalsPage::claim_all() {
    const equipment_progress::QuestsClaim result = equipment_progress::claim_all_objectives(periods_);
    if (result.ok) {
        rewards_changed.emit(result.message);
        return;
    }
    build(result.message, true);
}
