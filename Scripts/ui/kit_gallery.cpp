/*
 * Shows samples of the presentation kit on pages that change by themselves. _ready sets the theme
 * and the border tier and builds page 0; _process counts frames and calls build for the next page,
 * which drops the old page and lays out a new one. A page is a backdrop and a scrolling column of
 * cards filled by the free functions, and pages 2 to 5 add one modal over it. Without MK_DEV_TOOLS
 * only a make that returns null is compiled.
 */
#include "Scripts/ui/kit_gallery.h"

#include "engine/scene/node.h"

#if MK_DEV_TOOLS

#include <numbers>
#include <string>

#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/pixel_meter.h"
#include "Scripts/ui/podium_sky.h"
#include "Scripts/ui/pixel_shapes.h"
#include "Scripts/ui/pixel_status_label.h"
#include "Scripts/ui/sprite_button_factory.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/transparent_image.h"
#include "engine/core/resource_cache.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

namespace kit_gallery {

namespace {

const engine::Color kShapeInk = engine::Color::from_rgba8(0xf6, 0xd2, 0x99);

class ShapesCanvas final : public engine::Control {
public:
    ShapesCanvas() : Control("Shapes") { set_custom_minimum_size({340, 70}); }

protected:
    // Positions are in the canvas's own coordinates and fit its 340 by 70 minimum. The rings at
    // 120 and 180 have radius 24, so they end at 144 and start at 156, leaving 12 pixels between
    // them.
    void _draw() override {
        const engine::Color ink = menu_page_ui::palette().accent;
        pixel_shapes::line(*this, {9, 60}, {80, 12}, ink);
        pixel_shapes::ring(*this, {120, 36}, 24, ink);
        // The angles from 0 to pi draw half a ring, in a second ink to set it apart from the full
        // one.
        pixel_shapes::ring(*this, {180, 36}, 24, kShapeInk, 3, 0.0F, std::numbers::pi_v<float>);
        pixel_shapes::disk(*this, {240, 36}, 22, ink);
        pixel_shapes::ellipse(*this, {305, 40}, {56, 26}, ink);
    }
};

// The index is not checked. This gallery uses items 0 to 4, counting the one build inspects, so
// the catalogue needs at least five.
std::shared_ptr<engine::Texture> item_icon(size_t index) {
    return engine::ResourceCache::load<engine::Texture>(equipment_catalog::ITEMS[index].icon);
}

// The outline is drawn into pixels, not onto a texture, so the result is a new texture made from
// the image. A null texture gives null.
std::shared_ptr<engine::Texture> outlined(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture) return nullptr;
    std::shared_ptr<engine::Image> image = texture->get_image();
    transparent_image::dark_outline(*image, 2);
    return engine::ImageTexture::create_from_image(*image);
}

engine::HBoxContainer* row(engine::Control& parent, int spacing = 10) {
    auto* line = parent.add_child<engine::HBoxContainer>("Row");
    line->add_theme_constant_override("separation", spacing);
    line->set_alignment(engine::BoxContainer::Alignment::Center);
    return line;
}

// Most samples name their own font and size, so the text on screen says what it should look like.
// A changed size needs its caption changed too.
void text_and_buttons(engine::VBoxContainer& column) {
    engine::VBoxContainer* text = menu_page_ui::card(column, "Text");
    menu_page_ui::text(*text, "Reading 12: the quick brown fox", 12);
    // Together with the line above this completes the pangram, so every letter appears, along with
    // the digits and a semicolon.
    menu_page_ui::text(*text, "Reading 14: jumps over the lazy dog; 0123456789", 14);
    menu_page_ui::text(*text, "Display 18: Treasure", 18);
    menu_page_ui::text(*text, "Display 22", 22);
    engine::Label* clear = menu_page_ui::text(*text, "Clear 20: Notice", 20);
    // The override affects this label alone; the others keep the font that menu_page_ui::text gave
    // them.
    clear->add_theme_font_override("font", menu_page_ui::INVENTORY_FONT::get_clear_font());
    engine::HBoxContainer* captions = row(*text);
    menu_page_ui::caption(*captions->add_child<engine::Label>("Caption", "Caption 14"));
    menu_page_ui::caption(*captions->add_child<engine::Label>("Bare", "No backing"), 14, false);
    engine::HBoxContainer* pixels = row(*text, 4);
    menu_page_ui::pixel_text(*pixels, "Small caps 1.0", {150, 26}, 1.0F);
    menu_page_ui::pixel_text(*pixels, "+25% crit", {170, 26}, 1.8F);

    engine::VBoxContainer* buttons = menu_page_ui::card(column, "Buttons");
    engine::HBoxContainer* first = row(*buttons);
    menu_page_ui::inventory_button(*first, "Claim", "Claim", {150, 44}, {});
    menu_page_ui::inventory_button(*first, "Skip", "Skip", {150, 44}, {});
    engine::HBoxContainer* second = row(*buttons);
    // This one uses the button's own disabled state, while its neighbour goes through
    // locked_button_caption, so the two looks stand side by side.
    menu_page_ui::inventory_button(*second, "Disabled", "Disabled", {150, 44}, {})->set_disabled(true);
    engine::Button* locked = menu_page_ui::inventory_button(*second, "Locked", "Locked", {150, 44}, {});
    menu_page_ui::locked_button_caption(*locked, "Locked", 14);
    engine::HBoxContainer* third = row(*buttons);
    // These two factories take no parent and return a button that is not in the tree yet, so the
    // row has to add it. inventory_button takes the parent itself.
    third->add_child(menu_page_ui::inventory_texture_button("Texture 14", {150, 44}, 14));
    third->add_child(sprite_button_factory::create_labeled_button("Play", {150, 44}, 20));
    // Placed straight in the card with a minimum width of 0, so the layout decides how wide it is.
    engine::Button* badged = menu_page_ui::inventory_button(*buttons, "Quests", "Quests", {0, 44}, {});
    menu_page_ui::notification_badge(*badged, "Badge");
}

void frames_and_drawing(engine::VBoxContainer& column) {
    engine::VBoxContainer* frames = menu_page_ui::card(column, "Frames");
    engine::HBoxContainer* slots = row(*frames);
    for (size_t i = 0; i < 3; ++i) {
        auto* slot = slots->add_child<engine::Button>("Slot");
        ui_theme::apply_slot(*slot, {64, 64});
        // The third slot shows its item as a silhouette, next to two in full colour.
        engine::TextureRect* picture = menu_page_ui::icon(*slot, i == 2 ? menu_page_ui::silhouette(item_icon(i)) :
                                                                         item_icon(i), {44, 44});
        // Centres a 44 pixel picture in a 64 pixel slot: (64 - 44) / 2 = 10.
        picture->set_position({10, 10});
    }
    menu_page_ui::icon(*slots, menu_page_ui::lock_texture(), {48, 48});
    menu_page_ui::icon(*slots, outlined(item_icon(4)), {56, 56});
    auto* panel = frames->add_child<engine::PanelContainer>("Panel");
    panel->set_custom_minimum_size({0, 110});
    const auto box = ui_theme::panel_style({346, 110}, 22.0F);
    box->set_content_margin_all(26.0F);
    panel->add_theme_stylebox_override("panel", box);
    menu_page_ui::text(*panel, "A panel frame", 16, menu_page_ui::palette().accent);
    menu_page_ui::icon(*frames, ui_theme::hud_texture(), {300, 70});

    engine::VBoxContainer* drawing = menu_page_ui::card(column, "Drawing");
    drawing->add_child<ShapesCanvas>();
    auto* meter = drawing->add_child<PixelMeter>();
    meter->set_custom_minimum_size({0, 18});
    meter->set_value(60);
    auto* safe = drawing->add_child<PixelMeter>();
    safe->set_custom_minimum_size({0, 18});
    // Sets this meter apart from the one above, which leaves the flag at its default.
    safe->safe_zone = true;
    safe->set_value(85);
    drawing->add_child<PodiumSky>()->set_custom_minimum_size({0, 110});
}

// The page's content in a scroller under the title; modals go over it.
class Gallery final : public engine::Control {
public:
    // The tier must be a valid index into ui_theme::TIER_NAMES, as build uses it unchecked.
    explicit Gallery(int tier) : Control("KitGallery"), tier_(tier) {}

protected:
    void _ready() override {
        set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        // The theme and the tier come before build, because the widgets take their palette and
        // frames from them while they are being made.
        set_theme(menu_page_ui::inventory_theme());
        ui_theme::set_override(tier_);
        set_process(true);
        build(0);
    }

    void _process(double /*delta*/) override {
        // Counting up before the test keeps page 0 for the first 89 frames. Frame 90 builds page
        // 1, frame 450 page 5, and frame 540 gives 6 % 6 = 0, back to the start.
        if (++frames_ % PAGE_FRAMES == 0) build((frames_ / PAGE_FRAMES) % PAGE_COUNT);
    }

private:
    void build(int page) {
        // Counting down keeps the remaining indices right even if a child leaves the list at once.
        for (int i = get_child_count() - 1; i >= 0; --i) get_child(i)->queue_free();
        // Backdrop, scroller and modal all get this holder as parent, so the next build can drop
        // the page by freeing the gallery's direct children.
        auto* holder = add_child<engine::Control>("Page");
        holder->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        menu_page_ui::backdrop(*holder);
        auto* scroll = holder->add_child<TouchScrollContainer>();
        scroll->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        // The insets follow the preset, which sets the offsets itself and would overwrite them.
        // Left and right take 24 pixels off the width; the bottom stays at the edge.
        scroll->set_offset(engine::Side::Left, 12.0F);
        scroll->set_offset(engine::Side::Right, -12.0F);
        scroll->set_offset(engine::Side::Top, 12.0F);
        auto* column = scroll->add_child<engine::VBoxContainer>("Column");
        column->set_h_size_flags(SizeExpandFill);
        column->add_theme_constant_override("separation", 12);
        menu_page_ui::text(*column,
                           "Kit gallery: " + ui_theme::capitalised(ui_theme::TIER_NAMES[static_cast<size_t>(tier_)]),
                           22, menu_page_ui::palette().accent);
        // Only page 1 shows the frames. The modal pages have the text and buttons behind them.
        if (page == 1) {
            frames_and_drawing(*column);
        } else {
            text_and_buttons(*column);
        }
        // Joins the item with the gallery's tier, so the inspected piece matches the borders on
        // show.
        const std::string key = equipment_catalog::key(equipment_catalog::ITEMS[3].id, tier_);
        // Modals come after the scroller and hang on the holder, not the column, so they lie over
        // the content and do not scroll with it. A new page needs a case here and a higher
        // PAGE_COUNT, or the count never reaches it.
        switch (page) {
            case 2:
                menu_page_ui::explain(*holder, "Wayfarer's Cache", menu_page_ui::lock_texture(),
                                      "Opens with a key.\n\nHolds run gear, crystals and Forge Stones.");
                break;
            case 3: menu_page_ui::inspect_equipment(*holder, key); break;
            case 4:
                menu_page_ui::confirm(*holder, "LeaveRun", "Leave the run?", "Your kills so far are kept.", "Leave",
                                      {}, {});
                break;
            case 5: menu_page_ui::skill_point_prompt(*holder, {}); break;
            default: break;
        }
    }

    int tier_;
    // Counts frames, not time, so pages turn faster at a higher frame rate: 90 frames last 1.5
    // seconds at 60 per second.
    int frames_ = 0;
};

}  // namespace

std::unique_ptr<engine::Node> make(int tier) { return std::make_unique<Gallery>(tier); }

}  // namespace kit_gallery

#else

namespace kit_gallery {

// Has the same signature as the development version, so callers compile in both builds but must be
// ready for null.
std::unique_ptr<engine::Node> make(int /*tier*/) { return nullptr; }

}  // namespace kit_gallery

#endif
