#include "Scenes/main_menu.h"

#include "engine/scene/scene_registry.h"
#include "engine/ui/label.h"

namespace main_menu {

std::unique_ptr<engine::Node> make() {
    auto screen = std::make_unique<engine::Control>("MainMenu");
    screen->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    auto* label = screen->add_child<engine::Label>("Placeholder");
    label->set_text("Menu hub");
    label->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_vertical_alignment(engine::VerticalAlignment::Center);
    return screen;
}

void register_scene() { engine::scene_registry().register_scene(PATH, make); }

}  // namespace main_menu
