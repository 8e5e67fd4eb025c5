// The Play page's six minigame buttons: three down each side, each with its game's icon, a "!" badge whenever a
// play can be started, and a tooltip that says why. A button opens the minigame screen of its kind; leaving it
// refreshes the hub under the cover.

#include <memory>
#include <string>

#include "Scripts/menu/menu_hub.h"
#include "Scripts/minigames/minigame_screen.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/progress/play_tickets.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/scene_transition.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/clock.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/scene/services.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"

namespace {

// The first three entries of play_tickets::GAMES go to the right column and the rest to the left:
// index 2 is the last on the right, index 3 the first on the left.
constexpr size_t RIGHT_COLUMN_GAMES = 3;
// A button's node name is this prefix and its kind. kind_of cuts the prefix off again, so the
// names made in _build_minigames must keep it.
constexpr std::string_view BUTTON_PREFIX = "Minigame_";

// Both vertical anchors sit at 0.4, so the column hangs from 40% of the page's height and is
// exactly `height` tall. Both horizontal anchors sit on one edge, so it stays 50 wide, 8 in from
// that edge, at any page width.
engine::VBoxContainer* column(engine::Control& page, const char* name, bool right, float height) {
    auto* box = page.add_child<engine::VBoxContainer>(name);
    box->set_anchor(engine::Side::Top, 0.4F);
    box->set_anchor(engine::Side::Bottom, 0.4F);
    box->set_anchor(engine::Side::Left, right ? 1.0F : 0.0F);
    box->set_anchor(engine::Side::Right, right ? 1.0F : 0.0F);
    box->set_offset(engine::Side::Left, right ? -58.0F : 8.0F);
    box->set_offset(engine::Side::Right, right ? -8.0F : 58.0F);
    box->set_offset(engine::Side::Top, 0);
    box->set_offset(engine::Side::Bottom, height);
    box->add_theme_constant_override("separation", 8);
    // The column takes no mouse input itself, so a press in the gap between two buttons isn't
    // caught by it.
    box->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    return box;
}

// Only for buttons named in _build_minigames: substr throws on a name shorter than the prefix.
std::string kind_of(const engine::Node& button) { return button.get_name().substr(BUTTON_PREFIX.size()); }

}  // namespace

// The first case that holds wins: a failure, then a waiting catch, an unfinished play, tickets,
// and last the free play. With two tickets and a free play ready, the text speaks of the two
// tickets.
std::string MenuHub::minigame_tooltip(std::string_view kind, const minigame_progress::MinigameState& status) {
    const std::string name(play_tickets::name(kind));
    if (!status.ok) return name + ": " + status.message;
    if (!status.unsold_catch.empty()) return "Fishing: Your caught fish is waiting to be sold.";
    if (!status.active.empty()) return name + ": Resume your unfinished play. No extra charge.";
    if (status.passes > 0) {
        return engine::format("%s: %d play tickets ready.", name.c_str(), static_cast<int>(status.passes));
    }
    return name + ": " +
           (status.remaining <= 0 ? "Free play ready!" : "Free play cooling down. Use tickets; buy more in Shop.");
}

// An unreadable saved play or catch is set aside when the game opens, so that game can be played.
bool MenuHub::minigame_ready(const minigame_progress::MinigameState& status) {
    // A failed status earns the badge only when it is marked unreadable; with other failures the
    // button stays without one.
    if (!status.ok) return status.unreadable != minigame_progress::Unreadable::None;
    return status.remaining <= 0 || status.passes > 0 || !status.active.empty() || !status.unsold_catch.empty();
}

void MenuHub::_build_minigames() {
    // The hub's rebuild frees the old buttons, and this list holds plain pointers, so it is
    // emptied before new ones go in.
    _minigame_buttons.clear();
    engine::VBoxContainer* right = column(*play_page_, "MinigameButtons", true, 174);
    engine::VBoxContainer* left = column(*play_page_, "ArcadeButtons", false, 108);
    // GAMES, ICON_PATHS and NAMES are read by the same index, so the three tables must keep one
    // order and one length.
    for (size_t index = 0; index < play_tickets::GAMES.size(); ++index) {
        const std::string kind(play_tickets::GAMES[index]);
        engine::VBoxContainer& parent = index < RIGHT_COLUMN_GAMES ? *right : *left;
        // The press handler keeps its own copy of the kind, because the loop's string is gone by
        // the time the button is pressed.
        engine::Button* button = menu_page_ui::inventory_button(parent, std::string(BUTTON_PREFIX) + kind, "",
                                                                {50, 50}, [this, kind] { _open_minigame(kind); });
        button->set_h_size_flags(SizeExpandFill);
        ui_theme::apply_slot(*button, {50, 50});
        auto* icon = button->add_child<engine::TextureRect>("EventIcon");
        icon->set_texture(engine::ResourceCache::load<engine::Texture>(std::string(play_tickets::ICON_PATHS[index])));
        icon->set_ignore_texture_size(true);
        icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
        icon->set_position({5, 5});
        icon->set_size({40, 40});
        icon->set_mouse_filter(MouseFilter::Ignore);
        button->set_tooltip_text(std::string(play_tickets::NAMES[index]));
        menu_page_ui::notification_badge(*button, "ReadyBadge");
        _minigame_buttons.push_back(button);
    }
    // The plain names set above are replaced here by status texts, and the badges get their first
    // state.
    _refresh_minigames();
}

void MenuHub::_refresh_minigames() {
    // The save and the clock are read once for the whole pass, so the buttons are judged against
    // the same moment and the same data.
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    const double now = engine::resolve_now(-1);
    for (engine::BaseButton* button : _minigame_buttons) {
        const std::string kind = kind_of(*button);
        // Without a save the buttons get a failed status, so their tooltips ask for a retry
        // instead of showing stale words.
        const minigame_progress::MinigameState status =
            save ? minigame_progress::state(kind, now, *save)
                 : minigame_progress::MinigameState(
                       result_record::Result::failure("Minigames could not load. Please retry."));
        if (auto* badge = dynamic_cast<engine::CanvasItem*>(button->find_child("ReadyBadge", false))) {
            badge->set_visible(minigame_ready(status));
        }
        button->set_tooltip_text(minigame_tooltip(kind, status));
    }
}

void MenuHub::_open_minigame(std::string_view kind) {
    // One screen at a time: a second press while one is open does nothing.
    if (find_child(MinigameScreen::NODE_NAME, false)) return;
    auto screen = std::make_unique<MinigameScreen>();
    // The kind, the closing handler and the group are set before add_child, so the screen already
    // has them when it enters the tree.
    screen->kind = std::string(kind);
    screen->closed.connect(this, [this] { _refresh_menu_covered(); });
    screen->add_to_group(OVERLAY_GROUP);
    add_child(std::move(screen));
}

void MenuHub::_refresh_menu_covered() {
    // Set before the transition is looked up, so it holds even when the service refuses the
    // refresh.
    _skills_route_pending = true;
    auto* transition = engine::services::get<SceneTransition>("SceneTransition");
    // The refresh may run after this call has returned, when the hub could be gone, so it holds
    // the hub weakly and does nothing without it.
    const engine::Weak<MenuHub> weak = this;
    const auto refresh = [weak] {
        if (MenuHub* hub = weak.get()) {
            hub->_rebuild();
            hub->defer(&MenuHub::_show_rewards);
        }
    };
    if (!transition) {
        refresh();
        return;
    }
    // A busy service refuses the action; the next rebuild brings the hub up to date.
    engine::start(transition->run_covered(std::function<void()>(refresh)));
}
