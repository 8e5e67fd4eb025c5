// The kit's page backdrop, cards, modals, badges, the skill-point prompt and the padlock.

#include <memory>
#include <string>
#include <vector>

#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "Scripts/ui/tap_dismiss_overlay.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/theme.h"

namespace menu_page_ui {

namespace {

constexpr const char* kOverlayGroup = "menu_overlays";

void fill_parent(engine::Control& control) {
    control.set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
}

// Anchored to the parent's bottom centre, `half_width` each side, from `top` to `bottom` px above the bottom.
void bottom_centre(engine::Control& control, float half_width, float top, float bottom) {
    // Top and bottom are both anchored to the parent's lower edge, so the control keeps its
    // height, `top` minus `bottom`, whatever the parent's size. `top` must therefore be the
    // larger: 66 and 18 give 48 px.
    control.set_anchor(engine::Side::Left, 0.5F);
    control.set_anchor(engine::Side::Right, 0.5F);
    control.set_anchor(engine::Side::Top, 1.0F);
    control.set_anchor(engine::Side::Bottom, 1.0F);
    control.set_offset(engine::Side::Left, -half_width);
    control.set_offset(engine::Side::Right, half_width);
    control.set_offset(engine::Side::Top, -top);
    control.set_offset(engine::Side::Bottom, -bottom);
}

// A vertical scroller inset from the modal's sides, holding a full-width column.
engine::VBoxContainer* modal_column(engine::Control& modal, float top, float bottom, int spacing) {
    auto* scroll = modal.add_child<TouchScrollContainer>();
    // The preset goes first because it resets the offsets; the insets set after it would otherwise
    // be lost.
    fill_parent(*scroll);
    scroll->set_offset(engine::Side::Left, 24.0F);
    scroll->set_offset(engine::Side::Right, -24.0F);
    scroll->set_offset(engine::Side::Top, top);
    scroll->set_offset(engine::Side::Bottom, -bottom);
    auto* column = scroll->add_child<engine::VBoxContainer>("Column");
    column->set_h_size_flags(engine::Control::SizeExpandFill);
    column->add_theme_constant_override("separation", spacing);
    return column;
}

// Splits at blank lines, trims each part and drops the empty ones, so an empty description gives
// no paragraphs and extra newlines add no gaps.
std::vector<std::string> paragraphs(std::string_view description) {
    std::vector<std::string> out;
    size_t start = 0;
    // The last part sets `end` to the size, so `start` becomes size + 2 and the loop ends. For
    // "A\n\nB" the starts are 0, 3 and 6 against a size of 4. A text ending in a blank line
    // reaches `start` equal to the size, which substr still accepts and which yields an empty
    // part.
    while (start <= description.size()) {
        size_t end = description.find("\n\n", start);
        if (end == std::string_view::npos) end = description.size();
        std::string part = engine::strip_edges(description.substr(start, end - start));
        if (!part.empty()) out.push_back(std::move(part));
        start = end + 2;
    }
    return out;
}

std::shared_ptr<engine::Image> draw_padlock() {
    struct Step {
        engine::Rect2i rect;
        engine::Color colour;
    };
    const engine::Color dark = engine::Color::from_rgba8(0x30, 0x23, 0x1b);
    const engine::Color light = engine::Color::from_rgba8(0xff, 0xf1, 0xc6);
    // Painted in order, each step over the ones before. A dark shackle gets a light core, then the
    // fully transparent step cuts its opening, which relies on fill_rect replacing pixels, not
    // blending. The body starts at row 10 and so covers the shackle's feet, which reach down to
    // row 15; the last two steps are the keyhole.
    const Step steps[] = {
        {{6, 2, 12, 14}, dark},
        {{8, 4, 8, 10}, light},
        {{10, 7, 4, 7}, {0, 0, 0, 0}},
        {{3, 10, 18, 12}, dark},
        {{5, 12, 14, 8}, engine::Color::from_rgba8(0xdc, 0xb4, 0x79)},
        {{5, 12, 14, 2}, light},
        {{10, 14, 4, 3}, dark},
        {{11, 17, 2, 2}, dark},
    };
    std::shared_ptr<engine::Image> image = engine::Image::create(24, 24, engine::Image::Format::RGBA8);
    for (const Step& step : steps) image->fill_rect(step.rect, step.colour);
    return image;
}

}  // namespace

// Adds the picture first and the shade second, so the shade lies on top and lets a tenth of the
// tinted art through. Call it before adding the page's content, since later siblings draw over
// earlier ones. Both layers ignore the mouse and so take no presses from the page.
void backdrop(engine::Control& parent) {
    const TierPalette colours = palette();
    auto* art = parent.add_child<engine::TextureRect>("TierBackdrop");
    art->set_texture(engine::ResourceCache::load<engine::Texture>("UI/menu/shop_background.png"));
    art->set_ignore_texture_size(true);
    art->set_stretch_mode(engine::StretchMode::KeepAspectCovered);
    art->set_modulate(colours.accent);
    art->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    fill_parent(*art);
    auto* shade = parent.add_child<engine::ColorRect>(
        "TierShade", engine::Color{colours.background.r, colours.background.g, colours.background.b, 0.9F});
    shade->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    fill_parent(*shade);
}

engine::VBoxContainer* card(engine::Control& parent, std::string_view title) {
    const TierPalette colours = palette();
    auto* panel = parent.add_child<engine::PanelContainer>("Card");
    // Pass hands on the events the card does not use, so a drag that begins on a card can still
    // reach a scroller around it.
    panel->set_mouse_filter(engine::Control::MouseFilter::Pass);
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color({colours.panel.r, colours.panel.g, colours.panel.b, TEXT_PANEL_ALPHA});
    box->set_border_width_all(2);
    box->set_border_color(colours.edge);
    box->set_content_margin_all(10.0F);
    panel->add_theme_stylebox_override("panel", box);
    auto* column = panel->add_child<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 8);
    text(*column, title, 18, colours.accent);
    return column;
}

engine::VBoxContainer* chooser_column(engine::Control& chooser, std::string_view scroll_name) {
    auto* scroll = chooser.add_child<TouchScrollContainer>();
    scroll->set_name(std::string(scroll_name));
    fill_parent(*scroll);
    scroll->set_offset(engine::Side::Left, 18.0F);
    scroll->set_offset(engine::Side::Right, -18.0F);
    scroll->set_offset(engine::Side::Top, 74.0F);
    // Clears the button chooser_back places, whose top edge is 66 px above the bottom, by 16 px.
    scroll->set_offset(engine::Side::Bottom, -82.0F);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    auto* column = scroll->add_child<engine::VBoxContainer>("Column");
    column->set_h_size_flags(engine::Control::SizeExpandFill);
    column->add_theme_constant_override("separation", 12);
    return column;
}

void pin_bottom_centre(engine::Control& control, engine::Vector2 size, float gap) {
    // A size of 200 x 50 with a gap of 10 becomes a half width of 100, a top of 60 and a bottom of
    // 10.
    bottom_centre(control, size.x / 2, size.y + gap, gap);
}

engine::Button* chooser_back(engine::Control& chooser, std::string_view name, std::string_view value, Action action) {
    engine::Button* back = back_button(chooser, name, value, {280, 48}, std::move(action));
    // Repeats the 280 x 48 given to the button as offsets: twice 140 wide, and 66 - 18 = 48 high.
    bottom_centre(*back, 140.0F, 66.0F, 18.0F);
    return back;
}

void explain(engine::Control& parent, std::string_view title, std::shared_ptr<engine::Texture> texture,
             std::string_view description, bool tap_anywhere) {
    // One explanation at a time: while one is open under this parent, a further call does nothing,
    // even with another title or texture.
    if (parent.find_child("ItemExplanation", false)) return;
    std::unique_ptr<engine::ColorRect> made;
    // Both kinds are a ColorRect to the rest of the function, so only the construction differs.
    // The button is added in either case and changes just its caption, which keeps the Esc and
    // back key route that back_button provides.
    if (tap_anywhere) {
        made = std::make_unique<TapDismissOverlay>("ItemExplanation");
    } else {
        made = std::make_unique<engine::ColorRect>("ItemExplanation");
    }
    made->set_theme(inventory_theme());
    made->set_color(MODAL_BACKDROP);
    made->add_to_group(kOverlayGroup);
    engine::ColorRect* modal = parent.add_child(std::move(made));
    fill_parent(*modal);
    // The bottom inset of 90 keeps the scrolling text 22 px above the close button, whose top edge
    // is at 68.
    engine::VBoxContainer* column = modal_column(*modal, 100.0F, 90.0F, 18);
    text(*column, title, 22);
    icon(*column, std::move(texture), {64, 64});
    auto* body = column->add_child<engine::VBoxContainer>("Paragraphs");
    body->add_theme_constant_override("separation", 22);
    for (const std::string& paragraph : paragraphs(description)) {
        text(*body, paragraph, 16)->add_theme_constant_override("line_spacing", 8);
    }
    // The handler holds a weak handle because the overlay may already have been freed by another
    // route when it runs.
    const engine::Weak<engine::Control> weak = modal;
    engine::Button* close = back_button(*modal, "CloseExplanation", tap_anywhere ? "Tap anywhere" : "Got it",
                                        {280, 48}, [weak] {
                                                 if (engine::Control* target = weak.get()) target->queue_free();
                                             });
    bottom_centre(*close, 140.0F, 68.0F, 20.0F);
    popup_motion::enter(*modal, nullptr, false);
}

// Builds the question with two stacked buttons, either of which frees the modal and then runs its
// action; an empty action just closes it. Unlike explain, it does not look for an open modal with
// the same id, so that check is up to the caller.
void confirm(engine::Control& parent, std::string_view id, std::string_view title, std::string_view description,
             std::string_view accept_text, Action accepted, Action canceled) {
    auto* modal = parent.add_child<engine::ColorRect>(std::string(id), MODAL_BACKDROP);
    modal->set_theme(inventory_theme());
    modal->add_to_group(kOverlayGroup);
    fill_parent(*modal);
    engine::VBoxContainer* column = modal_column(*modal, 100.0F, 144.0F, 18);
    text(*column, title, 20);
    text(*column, description, 16);
    const engine::Weak<engine::Control> weak = modal;
    // Makes one handler per button, each with its own copy of the action, since the parameters are
    // gone by the time a button is pressed. The free is only queued, so the modal still exists
    // while the action runs.
    const auto answer = [weak](const Action& then) {
        return [weak, then] {
            if (engine::Control* target = weak.get()) target->queue_free();
            if (then) then();
        };
    };
    // This button spans 132 to 84 px above the bottom and Cancel 72 to 24, which leaves 12 px
    // between them. The column's bottom inset of 144 leaves the same 12 px above this one.
    bottom_centre(*inventory_button(*modal, "Confirm", accept_text, {280, 48}, answer(accepted)), 140.0F, 132.0F,
                  84.0F);
    bottom_centre(*back_button(*modal, "Cancel", "Keep playing", {280, 48}, answer(canceled)), 140.0F, 72.0F,
                  24.0F);
    popup_motion::enter(*modal, nullptr, false);
}

engine::Label* notification_badge(engine::Control& parent, std::string_view id) {
    auto* badge = parent.add_child<engine::Label>(std::string(id), "!");
    badge->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    badge->set_vertical_alignment(engine::VerticalAlignment::Center);
    badge->set_anchors_preset(engine::Control::LayoutPreset::TopRight);
    // Gives a 24 x 24 box that sticks out 2 px to the right and 4 px above the parent's corner.
    // The corner radius of 12 below is half that side and turns the box into a disc, so the two
    // must change together.
    badge->set_offset(engine::Side::Left, -22.0F);
    badge->set_offset(engine::Side::Right, 2.0F);
    badge->set_offset(engine::Side::Top, -4.0F);
    badge->set_offset(engine::Side::Bottom, 20.0F);
    badge->add_theme_font_override("font", INVENTORY_FONT::get_font());
    badge->add_theme_font_size_override("font_size", 16);
    badge->add_theme_color_override("font_color", engine::Color::from_rgba8(0xff, 0xd6, 0x6b));
    badge->add_theme_color_override("font_outline_color", engine::Color::from_rgba8(0x21, 0x1a, 0x16));
    badge->add_theme_constant_override("outline_size", 2);
    // Presses on the badge go to the control it decorates.
    badge->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    auto disc = std::make_shared<engine::StyleBoxFlat>();
    disc->set_bg_color(engine::Color::from_rgba8(0xb8, 0x2f, 0x37));
    disc->set_border_width_all(1);
    disc->set_border_color(engine::Color::from_rgba8(0xef, 0x79, 0x70));
    disc->set_corner_radius_all(12);
    disc->set_content_margin_all(0.0F);
    badge->add_theme_stylebox_override("normal", disc);
    return badge;
}

engine::Label* quest_badge(engine::Control& parent) { return notification_badge(parent, "QuestBadge"); }

void skill_point_prompt(engine::Control& parent, Action use_now, Action later) {
    // The open prompt lives in its popup layer under the parent.
    if (parent.find_child("UnspentSkillPoints")) return;
    auto made = std::make_unique<engine::ConfirmationDialog>("UnspentSkillPoints");
    made->set_theme(inventory_theme());
    made->set_title({});
    made->set_borderless(true);
    made->set_exclusive(false);
    made->set_text("You have unspent skill points.\nUse them now?");
    made->set_ok_button_text("Use now");
    made->set_cancel_button_text("Later");
    const std::shared_ptr<engine::StyleBoxTexture> frame = ui_theme::panel_style({320, 180}, 12.0F);
    frame->set_content_margin_all(18.0F);
    made->add_theme_stylebox_override("panel", frame);
    engine::Label* label = made->get_label();
    label->set_autowrap_mode(engine::WrapMode::Word);
    label->set_custom_minimum_size({240, 0});
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->add_theme_font_override("font", INVENTORY_FONT::get_reading_font());
    label->add_theme_font_size_override("font_size", 16);
    // Has to follow the two caption setters, because each button is restyled with the text it
    // holds at this point.
    for (engine::Button* button : {made->get_ok_button(), made->get_cancel_button()}) {
        style_inventory_button(*button, button->get_text(), {116, 44});
    }
    made->add_to_group(kOverlayGroup);
    engine::ConfirmationDialog* dialog = parent.add_child(std::move(made));
    // The first answer wins; a close of any kind counts as "Later".
    auto answered = std::make_shared<bool>(false);
    const engine::Weak<engine::ConfirmationDialog> weak = dialog;
    const auto answer = [weak, answered](const Action& then) {
        return [weak, answered, then] {
            // One dismissal may raise more than one of the connected signals. The flag is set
            // before the action runs, so neither a second signal nor one raised from inside the
            // action can run an action again.
            if (*answered) return;
            *answered = true;
            if (engine::ConfirmationDialog* target = weak.get()) target->queue_free();
            if (then) then();
        };
    };
    dialog->confirmed.connect(nullptr, answer(use_now));
    dialog->canceled.connect(nullptr, answer(later));
    dialog->close_requested.connect(nullptr, answer(later));
    // Keeps 16 px free at each side of a narrow parent: a width of 300 gives 268, and from 352
    // upwards it stays 320.
    dialog->popup_centered({std::min(320.0F, parent.get_size().x - 32.0F), 180.0F});
}

engine::AcceptDialog* message_dialog(engine::Node& parent, const std::string& name, const std::string& text) {
    auto* dialog = parent.add_child<engine::AcceptDialog>(name);
    dialog->set_text(text);
    // The dialog frees itself after an answer, so a caller that keeps the returned pointer beyond
    // that needs a weak handle too.
    const engine::Weak<engine::AcceptDialog> weak = dialog;
    const auto close = [weak] {
        if (engine::AcceptDialog* target = weak.get()) target->queue_free();
    };
    dialog->confirmed.connect(nullptr, close);
    dialog->canceled.connect(nullptr, close);
    dialog->popup_centered();
    return dialog;
}

std::shared_ptr<engine::Texture> lock_texture() {
    // Drawn on the first call and shared by all later ones. Tint it through the control that shows
    // it, as locked_button_caption does, and leave the texture itself unchanged.
    static const std::shared_ptr<engine::Texture> padlock = engine::ImageTexture::create_from_image(*draw_padlock());
    return padlock;
}

// Replaces the button's own text with a grey padlock and a label above it in drawing order. Style
// the button first, since the label copies its current font. Each call adds a new pair of
// children, so call it once per button. It changes only the looks and does not disable the button.
void locked_button_caption(engine::Button& button, std::string_view value, int font_size) {
    button.set_text({});
    auto* lock = button.add_child<engine::TextureRect>("LockIcon");
    lock->set_texture(lock_texture());
    lock->set_ignore_texture_size(true);
    lock->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    // Neither the icon nor the label takes the mouse, so presses still reach the button.
    lock->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    lock->set_modulate(LOCKED_GREY);
    lock->set_anchors_preset(engine::Control::LayoutPreset::Center);
    lock->set_offset(engine::Side::Left, -12.0F);
    lock->set_offset(engine::Side::Right, 12.0F);
    lock->set_offset(engine::Side::Top, -12.0F);
    lock->set_offset(engine::Side::Bottom, 12.0F);
    auto* label = button.add_child<engine::Label>("LockedCaption", std::string(value));
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_vertical_alignment(engine::VerticalAlignment::Center);
    label->add_theme_font_override("font", button.get_theme_font("font"));
    label->add_theme_font_size_override("font_size", font_size);
    label->add_theme_color_override("font_color", LOCKED_GREY);
    label->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    fill_parent(*label);
    label->set_offset(engine::Side::Left, 4.0F);
    label->set_offset(engine::Side::Right, -4.0F);
    label->set_offset(engine::Side::Top, 3.0F);
    label->set_offset(engine::Side::Bottom, -3.0F);
}

}  // namespace menu_page_ui
