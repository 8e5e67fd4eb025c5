/*
 * Builds a tier texture button and lays a pixel caption over its whole face, then hands the
 * button, which owns the caption, to the caller.
 */
#include "Scripts/ui/sprite_button_factory.h"

#include <algorithm>
#include <string>

#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/pixel_status_label.h"
#include "engine/ui/texture_button.h"

namespace sprite_button_factory {

std::unique_ptr<engine::TextureButton> create_labeled_button(std::string_view text, engine::Vector2 size,
                                                             int font_size, engine::Color /*button_tint*/,
                                                             engine::Color /*font_color*/,
                                                             engine::Color /*outline_color*/,
                                                             engine::Color /*highlight_color*/) {
    auto button = menu_page_ui::tier_texture_button("LabeledButton", size, false);
    button->set_focus_mode(engine::Control::FocusMode::All);
    auto* caption = button->add_child<PixelStatusLabel>("Caption");
    caption->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    // The caption covers the button, so it must ignore the mouse for presses to reach the button
    // below.
    caption->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    // The caption's scale is font size over 12, held to 0.8..2.2: 16 gives 1.33, 8 gives 0.8 and
    // 30 gives 2.2.
    caption->configure_button_text(std::string(text),
                                   std::clamp(static_cast<float>(font_size) / 12.0F, 0.8F, 2.2F));
    return button;
}

}  // namespace sprite_button_factory
