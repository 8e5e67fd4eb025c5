/*
 * Builds the champion list once, on entering the tree, from a single reading of the saved champion
 * state. A press on a card's button goes through choose, which saves the choice and closes the
 * modal, or shows the refusal in the notice and stays open. The exits all run through close, where
 * closing_ makes sure `closed` is emitted once before the node is freed.
 */
#include "Scripts/menu/champion_selector.h"

#include <string>

#include "Scripts/art/menu_frames.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/ui/border_selector.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "engine/ui/scroll_container.h"
#include "engine/core/strings.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"

namespace {

const engine::Color SHADE{0.03F, 0.02F, 0.04F, 0.94F};
constexpr engine::Vector2 PORTRAIT_SIZE{80, 80};

// Entries of the stored list that are not strings are passed over and never count as owned.
bool owns(const champion_progress::ChampionState& state, std::string_view id) {
    for (const engine::Variant& owned : state.owned) {
        if (owned.is_string() && owned.as_string() == id) return true;
    }
    return false;
}

// A champion on trial takes precedence over the selected one until the testing id is empty again.
std::string active(const champion_progress::ChampionState& state) {
    return state.testing.empty() ? state.selected : state.testing;
}

}  // namespace

ChampionSelector::ChampionSelector() : Control(NODE_NAME) {}

// The active champion is tested first, so its caption does not depend on ownership. In test mode
// the rest read "Try champion" and "Locked" cannot occur.
std::string_view ChampionSelector::caption(std::string_view id, const champion_progress::ChampionState& state,
                                           bool testing) {
    if (id == active(state)) return testing ? "Testing" : "Selected";
    if (testing) return "Try champion";
    return owns(state, id) ? "Select" : "Locked";
}

void ChampionSelector::_enter_tree() {
    // A node can enter the tree more than once; a second build would double all the children.
    if (built_) return;
    built_ = true;
    build();
}

void ChampionSelector::build() {
    set_name(NODE_NAME);
    set_theme(UI::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    set_mouse_filter(MouseFilter::Stop);
    auto* shade = add_child<engine::ColorRect>("Shade", SHADE);
    shade->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

    engine::VBoxContainer* column = UI::chooser_column(*this, "ChampionScroll");
    // The column's parent is the scroll container, which choose needs in order to bring the notice
    // back into view.
    scroll_ = dynamic_cast<engine::ScrollContainer*>(column->get_parent());

    UI::text(*column, testing ? "Test champions" : "Choose champion", 22);
    notice_ = UI::text(*column, "", 14, UI::FAILURE_COLOR);
    notice_->set_name("ChampionNotice");
    if (!testing) {
        engine::Button* borders = UI::inventory_button(*column, "HeroBorders", "Borders", {0, 44}, [this] {
            BorderSelector::open(*this, [this] { close(); });
        });
        borders->set_h_size_flags(SizeFill | SizeExpand);
    }

    // One snapshot serves all the cards, so their captions agree with each other. If the reading
    // fails, the message replaces the cards, and the way back is still built below.
    const champion_progress::ChampionState state = champion_progress::state();
    if (!state.ok) {
        notice_->set_text(state.message);
    } else {
        for (const std::string_view id : champion_catalog::IDS) build_card(*column, id, state);
    }

    UI::chooser_back(*this, "CloseChampions", "Back to menu", [this] { close(); });
    popup_motion::enter(*this, nullptr, false);
}

void ChampionSelector::build_card(engine::Control& column, std::string_view id,
                                  const champion_progress::ChampionState& state) {
    const champion_catalog::ChampionRow* row = champion_catalog::find(id);
    // An id without a catalog row gets no card.
    if (!row) return;
    // The callback needs its own copy of the id, as it runs long after this call has returned.
    const std::string key(id);
    engine::VBoxContainer* card = UI::card(
        column, engine::format("%s - %s", std::string(row->name).c_str(), std::string(row->animal).c_str()));
    engine::TextureRect* portrait = UI::icon(*card, presentation_frames::selection_portrait(id), PORTRAIT_SIZE);
    portrait->set_name("Portrait_" + key);
    UI::text(
        *card, engine::format("%s\n%s", std::string(row->passive).c_str(), std::string(row->description).c_str()), 14);
    engine::Button* button =
        UI::inventory_button(*card, "Choose_" + key, caption(id, state, testing), {0, 42}, [this, key] { choose(key); });
    button->set_h_size_flags(SizeFill | SizeExpand);
    // In test mode every card can be pressed. Otherwise ownership decides, so the champion already
    // selected stays pressable if it is owned.
    button->set_disabled(!testing && !owns(state, id));
}

void ChampionSelector::choose(std::string_view id) {
    if (closing_) return;
    const result_record::Result result = champion_progress::select(id, testing);
    if (!result.ok) {
        notice_->set_text(result.message);
        // The notice stands at the top of the column and would be out of sight for someone who
        // pressed a card further down.
        scroll_->scroll_to_top();
        return;
    }
    close();
}

void ChampionSelector::close() {
    if (closing_) return;
    // Set before the signal, so a listener that leads back here changes nothing. Freeing comes
    // last because no member may be touched after it.
    closing_ = true;
    closed.emit();
    detach_and_free();
}
