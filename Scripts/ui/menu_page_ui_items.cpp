// The equipment frame and inspection, bonus lines and the silhouettes of undiscovered things.

#include <algorithm>
#include <map>
#include <string>

#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"

namespace menu_page_ui {

namespace {

// Falls back to the id itself when SET_NAMES has no entry, so an unlisted set still shows
// something. In that case the returned view aliases the argument and must not outlive the caller's
// string.
std::string_view set_display_name(std::string_view set_id) {
    for (const auto& [id, name] : equipment_progress::SET_NAMES) {
        if (id == set_id) return name;
    }
    return set_id;
}

// Sizes that follow the parent: the panel's width and the scroll area's height.
void fit_to_parent(engine::Control& parent, engine::Control& panel, engine::Control& scroll, float height) {
    // The 32 px match the centre container's two 16 px side insets; the 100 px cover its 12 px top
    // and bottom insets and the frame's margins, with some air left. A 360 x 400 parent gives a
    // 328 px wide panel and, for a height of 360, a 300 px scroll area. In a small parent the
    // floor of 200 wins over both limits.
    const engine::Vector2 room = parent.get_size();
    panel.set_custom_minimum_size({std::max(200.0F, std::min(390.0F, room.x - 32.0F)), 0.0F});
    scroll.set_custom_minimum_size({0.0F, std::max(200.0F, std::min(height, room.y - 100.0F))});
}

}  // namespace

// Values other than defence are fractions, so 0.05 reads "+5.0%", while 3 points of defence read
// "+6.0%". A key without a label of its own is shown capitalised.
std::string bonus_line(std::string_view key, double value) {
    std::string label;
    double percent = value * 100.0;
    if (key == "hp") {
        label = "Max health";
    } else if (key == "defense") {
        label = "Damage reduction";
        percent = value * 2.0;
    } else if (key == "regen") {
        label = "Max HP per second";
    } else {
        label = ui_theme::capitalised(key);
    }
    return engine::format("%s +%.1f%%", label.c_str(), percent);
}

// Builds the modal from the outside in: a dark sheet over the parent, an inset centring container,
// the framed panel, a scroller, a tinted reading panel and the column. It adds no close button, so
// the caller has to put one into the returned column. The sheet's name, EquipmentDetails, is how
// inspect_equipment finds it again.
engine::VBoxContainer* equipment_frame(engine::Control& parent, std::string_view key,
                                       const equipment_progress::EquipmentState& /*state*/, float height) {
    auto* modal = parent.add_child<engine::ColorRect>("EquipmentDetails", engine::Color{0, 0, 0, 0.9F});
    modal->set_theme(inventory_theme());
    modal->add_to_group("menu_overlays");
    modal->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    auto* centre = modal->add_child<engine::CenterContainer>("Centre");
    centre->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    centre->set_offset(engine::Side::Left, 16.0F);
    centre->set_offset(engine::Side::Right, -16.0F);
    centre->set_offset(engine::Side::Top, 12.0F);
    centre->set_offset(engine::Side::Bottom, -12.0F);
    auto* panel = centre->add_child<engine::PanelContainer>("ItemFrame");
    panel->set_h_size_flags(engine::Control::SizeFill);
    const std::shared_ptr<engine::StyleBoxTexture> frame = ui_theme::panel_style({340, 500}, 22.0F);
    frame->set_content_margin_all(20.0F);
    panel->add_theme_stylebox_override("panel", frame);
    auto* scroll = panel->add_child<engine::ScrollContainer>("Scroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    fit_to_parent(parent, *panel, *scroll, height);
    // The resize handler runs long after this call returns, so it holds weak handles and does
    // nothing once one of the three controls is gone. The modal fills the parent, so its own
    // resize signal stands in for the parent's.
    const engine::Weak<engine::Control> weak_parent = &parent;
    const engine::Weak<engine::Control> weak_panel = panel;
    const engine::Weak<engine::Control> weak_scroll = scroll;
    modal->resized.connect(modal, [weak_parent, weak_panel, weak_scroll, height] {
        if (weak_parent && weak_panel && weak_scroll) fit_to_parent(*weak_parent, *weak_panel, *weak_scroll, height);
    });
    auto* reading = scroll->add_child<engine::PanelContainer>("Reading");
    reading->set_h_size_flags(engine::Control::SizeExpandFill);
    reading->set_v_size_flags(engine::Control::SizeExpandFill);
    reading->set_mouse_filter(engine::Control::MouseFilter::Pass);
    const TierPalette colours = palette();
    auto backing = std::make_shared<engine::StyleBoxFlat>();
    backing->set_bg_color({colours.panel.r, colours.panel.g, colours.panel.b, TEXT_PANEL_ALPHA});
    backing->set_content_margin_all(8.0F);
    reading->add_theme_stylebox_override("panel", backing);
    auto* column = reading->add_child<engine::VBoxContainer>("Column");
    column->set_h_size_flags(engine::Control::SizeExpandFill);
    column->add_theme_constant_override("separation", 10);

    // A key that does not parse leaves the column empty, yet the frame still opens and the column
    // is still returned, so the caller can add its close button either way.
    if (const std::optional<equipment_catalog::KeyParts> parts = equipment_catalog::parse_key(key)) {
        const equipment_catalog::EquipmentItem& item = *parts->item;
        // Used directly as an index, so TIER_COLORS and TIER_NAMES both need an entry for each
        // tier parse_key can return.
        const auto tier = static_cast<size_t>(parts->tier);
        text(*column, item.name, 20, equipment_catalog::TIER_COLORS[tier]);
        icon(*column, engine::ResourceCache::load<engine::Texture>(item.icon), {72, 72});
        // A string_view need not end in a null, which %s requires, hence the string copies. These
        // temporaries live until the whole text call is done.
        text(*column,
             engine::format("%s %s - %s set", ui_theme::capitalised(equipment_catalog::TIER_NAMES[tier]).c_str(),
                            std::string(item.slot).c_str(), std::string(set_display_name(item.set)).c_str()),
             14);
        for (const auto& [bonus, value] : equipment_progress::item_bonuses(key)) {
            const double amount = value.as_real();
            if (amount != 0.0) text(*column, bonus_line(bonus.as_string(), amount), 14);
        }
        if (const equipment_catalog::EquipmentSet* set = equipment_catalog::set(item.set)) {
            text(*column, set->description, 14);
        }
    }
    popup_motion::enter(*panel, modal, true);
    return column;
}

void inspect_equipment(engine::Control& parent, std::string_view key) {
    if (parent.find_child("EquipmentDetails", false)) return;
    const equipment_progress::EquipmentState state = equipment_progress::state();
    if (!state.ok) {
        message_dialog(parent, "EquipmentError", state.message);
        return;
    }
    engine::VBoxContainer* column = equipment_frame(parent, key, state);
    // equipment_frame hands back only the inner column, so the modal that the button must free is
    // looked up by name.
    const engine::Weak<engine::Node> weak_modal = parent.find_child("EquipmentDetails", false);
    engine::Button* close = back_button(*column, "CloseDetails", "Close", {0, 42}, [weak_modal] {
        if (engine::Node* modal = weak_modal.get()) modal->queue_free();
    });
    // The button asks for a width of 0 and takes the column's full width through this flag.
    close->set_h_size_flags(engine::Control::SizeExpandFill);
}

std::shared_ptr<engine::Texture> silhouette(const std::shared_ptr<engine::Texture>& texture) {
    // Keyed by resource path and kept for the life of the program, so each picture from a file is
    // converted once. A texture without a path cannot be told from another such texture and is
    // converted anew on each call.
    static std::map<std::string, std::shared_ptr<engine::Texture>> cache;
    if (!texture) return nullptr;
    const std::string path = texture->resource_path();
    if (!path.empty()) {
        if (const auto hit = cache.find(path); hit != cache.end()) return hit->second;
    }
    std::shared_ptr<engine::Image> image = texture->get_image();
    if (!image) return nullptr;
    // Must come before pixel_rows, which reads the data as four-byte RGBA pixels.
    image->convert(engine::Image::Format::RGBA8);
    const engine::PixelRows<engine::Rgba8> rows = image->pixel_rows();
    for (int y = 0; y < rows.height(); ++y) {
        for (engine::Rgba8& pixel : rows[y]) {
            if (pixel.a == 0) continue;
            // Three flat greys keep a hint of the shape without its colours. The pixel 200, 100,
            // 50 has a luminance of about 0.46, lands in the middle band and becomes 64, 64, 64;
            // the other bands give 23 and 107. Alpha is kept, so the outline stays as soft as it
            // was.
            const float luminance = (0.2126F * pixel.r + 0.7152F * pixel.g + 0.0722F * pixel.b) / 255.0F;
            const float grey = luminance < 0.45F ? 0.09F : (luminance < 0.75F ? 0.25F : 0.42F);
            const auto level = static_cast<uint8_t>(std::lround(grey * 255.0F));
            pixel = {level, level, level, pixel.a};
        }
    }
    std::shared_ptr<engine::Texture> made = engine::ImageTexture::create_from_image(*image);
    if (!path.empty()) cache.emplace(path, made);
    return made;
}

}  // namespace menu_page_ui
