/*
 * Builds shared pieces of a menu screen straight into the control it is given, which owns them
 * from then on. Later children draw over earlier ones, so a screen calls add_scenery first and
 * adds its scroll area and Back button afterwards, or the shade would cover them.
 */
#include "Scripts/menu/scenery_screen.h"

#include <memory>
#include <utility>

#include "Scripts/menu/menu_play_background.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_button.h"

namespace scenery_screen {

using LayoutPreset = engine::Control::LayoutPreset;
using MouseFilter = engine::Control::MouseFilter;

void add_scenery(engine::Control& screen, const std::string& prefix, engine::Color shade) {
    auto scenery = std::make_unique<MenuPlayBackground>();
    // Set before add_child hands the node over, so the flag already holds when the background
    // enters the tree.
    scenery->scenery_only = true;
    scenery->set_name(prefix + "Scenery");
    auto* placed = screen.add_child(std::move(scenery));
    placed->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    placed->set_mouse_filter(MouseFilter::Ignore);
    auto* cover = screen.add_child<engine::ColorRect>(prefix + "Shade", shade);
    cover->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    cover->set_mouse_filter(MouseFilter::Ignore);
}

TouchScrollContainer* add_scroll(engine::Control& screen, std::string name, float top, float bottom, float side) {
    auto* scroll = screen.add_child<TouchScrollContainer>();
    scroll->set_name(std::move(name));
    scroll->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    scroll->set_offset(engine::Side::Left, side);
    // Offsets count from the anchored edges, so the right and bottom margins are negative: a side
    // of 18 gives 18 and -18.
    scroll->set_offset(engine::Side::Right, -side);
    scroll->set_offset(engine::Side::Top, top);
    scroll->set_offset(engine::Side::Bottom, -bottom);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    return scroll;
}

engine::TextureButton* add_back_button(engine::Control& screen, std::function<void()> pressed) {
    auto back = menu_page_ui::inventory_texture_button("Back", {170, 54}, 18);
    back->set_name("BackButton");
    back->set_back_button(true);
    auto* placed = screen.add_child(std::move(back));
    placed->set_anchors_preset(LayoutPreset::CenterBottom);
    // 85 to each side of the centre makes the 170 width, and -88 to -34 the 54 height, so a new
    // button size must change these four too.
    placed->set_offset(engine::Side::Left, -85);
    placed->set_offset(engine::Side::Right, 85);
    placed->set_offset(engine::Side::Top, -88);
    placed->set_offset(engine::Side::Bottom, -34);
    placed->pressed.connect(nullptr, std::move(pressed));
    return placed;
}

}  // namespace scenery_screen
