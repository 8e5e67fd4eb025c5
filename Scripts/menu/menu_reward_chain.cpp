// The hub's side of the reward screens: the chain that shows what the save recorded elsewhere (the reveal, the run
// summary, then "Loot secured!"), one screen at a time, and the first-time welcome card that holds it back.

#include <algorithm>
#include <memory>
#include <optional>

#include "Scripts/menu/menu_hub.h"
#include "Scripts/pages/reward_menu.h"
#include "Scripts/pages/reward_reveal.h"
#include "Scripts/field/run_summary.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"

namespace {

// Walks the player through saved rewards one overlay at a time. _show_rewards opens the reveal
// when rewards are pending and otherwise falls through to _show_run_summary, which in turn falls
// through to RewardMenu::show_pending. The steps pass no data to each other: each one reads the
// save again, so what is stored at that moment decides what appears. Overlays are direct children
// of the hub and are recognised by node name, which is how blocks_chain knows that one is open.
// The welcome card sits in front of all this, and both ways of closing it start _show_rewards
// again.
constexpr const char* BLOCKING[] = {"WelcomeScreen", RewardReveal::NODE_NAME, RunSummary::NODE_NAME,
                                    RewardMenu::NODE_NAME, "SmithingScreen"};
constexpr engine::Color WELCOME_SHADE{0.02F, 0.015F, 0.03F, 0.94F};
constexpr engine::Color HEADING = engine::Color::from_rgba8(0xff, 0xd6, 0x6b);
constexpr engine::Color NOTICE = engine::Color::from_rgba8(0xff, 0xb6, 0x9e);
constexpr std::string_view WELCOME_TEXT =
    "Your weapons attack automatically. Focus on moving, dodging, and collecting upgrades.\n\nStart in the castle "
    "grounds. Beyond those gates, find your own way through a journey that grows stranger with every stage.\n\n"
    "Defeat 100 monsters and 3 bosses, then reach the marked destination. Build your hero between stages with "
    "permanent gear and skills. Completing a full run unlocks the next border.";
constexpr std::string_view WELCOME_FAILED = "Welcome screen could not be saved. Please retry.";

}  // namespace

// Looks only at the hub's direct children, by name. A screen that should hold the chain back
// therefore has to be added straight to the hub under a name listed in BLOCKING. The reveal is in
// the list too, so a second call while one is open does nothing.
bool MenuHub::blocks_chain() const {
    return std::any_of(std::begin(BLOCKING), std::end(BLOCKING),
                       [this](const char* name) { return find_child(name, false) != nullptr; });
}

void MenuHub::_show_rewards() {
    if (blocks_chain()) return;
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) return;
    // An empty list means there is nothing to reveal, so the chain moves on at once instead of
    // waiting for a finished signal that would not come.
    if (save_values::list(*save, save_keys::PENDING_REWARDS).empty()) {
        _show_run_summary();
        return;
    }
    auto* reveal = add_child<RewardReveal>();
    reveal->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    const engine::Weak<RewardReveal> weak = reveal;
    // The reveal is held weakly and checked when the signal arrives, so _rebuild gets a live
    // reveal or is not called at all.
    reveal->border_equipped.connect(this, [this, weak] {
        if (RewardReveal* shown = weak.get()) _rebuild(shown);
    });
    // One-shot, so a repeated finished signal cannot start the summary twice. The summary is
    // deferred so that it is built after the reveal's signal handling has returned.
    reveal->finished.connect(
        this,
        [this] {
            _refresh_equipment_badge();
            defer(&MenuHub::_show_run_summary);
        },
        engine::ConnectFlags::OneShot);
}

void MenuHub::_show_run_summary() {
    // Checks for the summary alone rather than calling blocks_chain, because a reveal that has
    // just finished may still be a child of the hub and would stop the chain here.
    if (find_child(RunSummary::NODE_NAME, false)) return;
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) return;
    if (!RunSummary::has_rewards(save_values::map(*save, save_keys::RUN_SUMMARY))) {
        RewardMenu::show_pending(*this);
        return;
    }
    auto* summary = add_child<RunSummary>();
    summary->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    const engine::Weak<MenuHub> weak = this;
    // The hub can disappear at two points: before the signal arrives and again before the deferred
    // call runs. The weak handle is therefore tested in both lambdas, and a hub outside the tree
    // ends the chain quietly.
    summary->finished.connect(
        this,
        [weak] {
            MenuHub* hub = weak.get();
            engine::SceneTree* tree = hub ? hub->get_tree() : nullptr;
            if (!tree) return;
            tree->call_deferred(hub, [weak] {
                if (MenuHub* still = weak.get()) RewardMenu::show_pending(*still);
            });
        },
        engine::ConnectFlags::OneShot);
}

engine::ColorRect* MenuHub::welcome_shade(const std::string& name) {
    auto* card = add_child<engine::ColorRect>(name, WELCOME_SHADE);
    card->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    card->set_theme(menu_page_ui::inventory_theme());
    card->set_mouse_filter(MouseFilter::Stop);
    card->add_to_group(OVERLAY_GROUP);
    return card;
}

void MenuHub::_show_welcome_if_needed() {
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    // Any one of the three marks suppresses the card, so a save whose hero has already moved gets
    // no welcome even if WELCOME_SEEN was not written. An unreadable save shows no card either.
    if (!save || save_values::read(*save, save_keys::WELCOME_SEEN) || save_values::read(*save, save_keys::HERO_MOVED) ||
        save_values::read(*save, save_keys::STAGE_ONE_OBJECTIVE_SEEN)) {
        return;
    }
    engine::ColorRect* card = welcome_shade("WelcomeScreen");
    auto* centre = card->add_child<engine::CenterContainer>("Centre");
    centre->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    for (const engine::Side side : {engine::Side::Left, engine::Side::Top}) centre->set_offset(side, 16);
    for (const engine::Side side : {engine::Side::Right, engine::Side::Bottom}) centre->set_offset(side, -16);
    const engine::Vector2 hub_size = get_size();
    // The 32 pixels are the two 16-pixel offsets set above. A hub 320 wide gives 288, one 300 wide
    // is held at 280, and anything from 392 up stays at 360.
    const float width = std::min(360.0F, std::max(280.0F, hub_size.x - 32.0F));
    auto* panel = centre->add_child<engine::PanelContainer>("WelcomePanel");
    panel->set_custom_minimum_size({width, 0});
    auto style = ui_theme::panel_style({width, 400}, 22);
    style->set_content_margin_all(24);
    panel->add_theme_stylebox_override("panel", style);
    auto* column = panel->add_child<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 12);
    // Takes off the 24-pixel content margin on both sides, so a 288-wide panel leaves 240 for its
    // contents.
    const float inner = width - 48.0F;
    engine::Label* heading = menu_page_ui::text(*column, "Welcome to\nMarrowkeep!", 22, HEADING);
    heading->set_name("WelcomeHeading");
    heading->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    auto* reading = column->add_child<TouchScrollContainer>();
    reading->set_name("WelcomeReading");
    reading->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    // The text scrolls inside a height that follows the hub and leaves 260 pixels for everything
    // else: a hub 600 high gives 340, one 400 high is held at 160, and from 650 up it stays at
    // 390.
    reading->set_custom_minimum_size({inner, std::min(390.0F, std::max(160.0F, hub_size.y - 260.0F))});
    engine::Label* description = menu_page_ui::text(*reading, WELCOME_TEXT, 15);
    description->set_name("WelcomeDescription");
    description->set_autowrap_mode(engine::WrapMode::Word);
    description->set_custom_minimum_size({inner, 0});
    description->set_h_size_flags(SizeExpandFill);
    engine::Label* notice = menu_page_ui::text(*column, "", 13, NOTICE);
    notice->set_name("WelcomeSaveNotice");
    notice->set_custom_minimum_size({inner, 0});
    // Stays hidden until a save fails; _dismiss_welcome then reveals it together with the Later
    // button.
    notice->hide();
    const engine::Weak<engine::ColorRect> weak_card = card;
    const engine::Weak<engine::Label> weak_notice = notice;
    engine::Button* go = menu_page_ui::inventory_button(
        *column, "WelcomeContinue", "Let's go!", {inner, 48},
        [this, weak_card, weak_notice] {
            if (weak_card.get() && weak_notice.get()) _dismiss_welcome(*weak_card.get(), *weak_notice.get());
        },
        true);
    // A save that keeps failing must not hold the player: the card closes unsaved and greets the next start again.
    engine::Button* later = menu_page_ui::inventory_button(*column, "WelcomeLater", "Later", {inner, 48}, [this, weak_card] {
        if (engine::ColorRect* shown = weak_card.get()) {
            discard(*shown);
            defer(&MenuHub::_show_rewards);
        }
    });
    later->hide();
    // The keyboard reaches the card's first button, not the tabs under it.
    go->grab_focus();
    popup_motion::enter(*panel, card);
}

// Records the welcome as seen and closes the card only after the commit succeeds. If the read or
// the commit fails, the card stays open with its first button still usable, so the player can try
// again.
void MenuHub::_dismiss_welcome(engine::Control& card, engine::Label& notice) {
    const auto failed = [&card, &notice] {
        notice.show();
        notice.set_text(std::string(WELCOME_FAILED));
        if (auto* later = dynamic_cast<engine::CanvasItem*>(card.find_child("WelcomeLater", true))) later->show();
    };
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) {
        failed();
        return;
    }
    // Both values go into the same copy and are committed together, so the save does not end up
    // with the welcome marked as seen but the menu intro unset.
    save_values::write(*save, save_keys::WELCOME_SEEN, true);
    save_values::write(*save, save_keys::MENU_INTRO, "skills");
    if (!meta_progress::save_transaction(*save, false)) {
        failed();
        return;
    }
    discard(card);
    // Deferred because blocks_chain looks for the card by name: a card still attached to the hub
    // would make _show_rewards return without showing anything.
    defer(&MenuHub::_show_rewards);
}
