/*
 * Builds the tutorial overlay in one of two forms and reports the player's taps through signals.
 * _ready chooses the form once from choice_card. The spotlight is laid out again on each frame:
 * layout turns the targets into rectangles with hole_of, has shades_around cut them from the
 * overlay's area, then places shades, buttons, card and hands. The choice card is placed by its
 * containers instead. Heading and words have to be set before the overlay enters the tree, since
 * the builders read them there.
 */
#include "Scripts/ui/menu_guidance.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "Scripts/ui/menu_boxes.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/render/image.h"
#include "engine/text/bitmap_font.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr engine::Color SPOT_SHADE{0.02F, 0.03F, 0.05F, 0.88F};
constexpr engine::Color CARD_SHADE{0.02F, 0.03F, 0.05F, 0.82F};
constexpr engine::Color HOLE_FILL{1.0F, 0.85F, 0.4F, 0.08F};
constexpr engine::Color FRAME = engine::Color::from_rgba8(0xff, 0xe3, 0x95);
constexpr engine::Color CARD_FILL = engine::Color::from_rgba8(0x17, 0x1a, 0x25);
constexpr engine::Color WORDS = engine::Color::from_rgba8(0xff, 0xf4, 0xd9);
constexpr engine::Color HINT = engine::Color::from_rgba8(0xd1, 0xe6, 0xd3);
constexpr engine::Color ERROR_WORDS = engine::Color::from_rgba8(0xff, 0xb6, 0x9e);
constexpr engine::Vector2 HAND_SIZE{32, 40};
constexpr float CARD_WIDTH = 340.0F;
constexpr float EDGE = 16.0F;


// The same frame in every state, so the hole never changes look under the finger.
void frame_button(engine::Button& button) {
    const auto box = menu_boxes::flat(HOLE_FILL, FRAME, 3, 5);
    for (const char* look : {"normal", "hover", "pressed", "focus", "disabled"}) {
        button.add_theme_stylebox_override(look, box);
    }
}

// Paints a dark silhouette, then a lighter shape just inside it, then the lines between the
// fingers; another order would cover the detail. The finger points up, and layout flips the
// picture for holes it sits above.
std::shared_ptr<engine::Texture> hand_texture() {
    auto image = engine::Image::create(16, 20, engine::Image::Format::RGBA8);
    image->fill(engine::Color{0, 0, 0, 0});
    const auto paint = [&image](engine::Color colour, std::initializer_list<engine::Rect2i> rects) {
        for (const engine::Rect2i& rect : rects) image->fill_rect(rect, colour);
    };
    paint(engine::Color::from_rgba8(0x30, 0x25, 0x1e),
          {{5, 0, 5, 14}, {3, 8, 12, 8}, {0, 9, 6, 5}, {3, 13, 11, 5}, {5, 16, 8, 4}});
    paint(engine::Color::from_rgba8(0xff, 0xf1, 0xd2),
          {{6, 1, 3, 12}, {4, 9, 10, 6}, {1, 10, 4, 3}, {4, 13, 9, 4}, {6, 17, 6, 2}});
    paint(engine::Color::from_rgba8(0xc9, 0xa9, 0x74), {{9, 10, 1, 4}, {11, 10, 1, 4}, {13, 10, 1, 4}});
    return engine::ImageTexture::create_from_image(*image);
}

engine::Label* card_text(engine::Control& parent, const std::string& value, int size, engine::Color colour,
                         std::shared_ptr<engine::Font> font) {
    auto* label = parent.add_child<engine::Label>("", value);
    if (font) label->add_theme_font_override("font", std::move(font));
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_color_override("font_color", colour);
    label->set_autowrap_mode(engine::WrapMode::Word);
    label->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    return label;
}

}  // namespace

MenuGuidance::MenuGuidance() : Control("MenuGuidance") {}

std::vector<engine::Rect2> MenuGuidance::shades_around(engine::Rect2 whole, const std::vector<engine::Rect2>& holes) {
    // Starts with the whole and splits the pieces hole by hole, so holes may overlap or touch.
    // With a 100 × 100 whole and a 20 × 20 hole at (40, 40), the result is 100 × 40 above, 100 ×
    // 40 below, 40 × 20 left and 40 × 20 right.
    std::vector<engine::Rect2> pieces = {whole};
    for (const engine::Rect2& hole : holes) {
        std::vector<engine::Rect2> next;
        for (const engine::Rect2& piece : pieces) {
            const engine::Rect2 cut = piece.intersection(hole);
            if (!cut.has_area()) {
                next.push_back(piece);
                continue;
            }
            // The strips above and below take the piece's full width and the side strips only the
            // cut's height. They never overlap, which matters because the shade is translucent and
            // would look darker where two met.
            const engine::Rect2 around[] = {
                {piece.position, {piece.size.x, cut.position.y - piece.position.y}},
                {{piece.position.x, cut.end().y}, {piece.size.x, piece.end().y - cut.end().y}},
                {{piece.position.x, cut.position.y}, {cut.position.x - piece.position.x, cut.size.y}},
                {{cut.end().x, cut.position.y}, {piece.end().x - cut.end().x, cut.size.y}},
            };
            for (const engine::Rect2& part : around) {
                if (part.has_area()) next.push_back(part);
            }
        }
        pieces = std::move(next);
    }
    return pieces;
}

float MenuGuidance::bounce(double seconds, bool reduced_motion) {
    if (reduced_motion) return 0.0F;
    // One minus the cosine runs from 0 to 2, so the bob starts at 0 and swings up to 6 pixels, 1.4
    // times a second, without going negative.
    return static_cast<float>((1.0 - std::cos(2.0 * std::numbers::pi * 1.4 * seconds)) * 3.0);
}

void MenuGuidance::_ready() {
    set_z_index(100);
    set_theme(menu_page_ui::inventory_theme());
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // The shades ignore the mouse, so the overlay itself must stop taps that miss the buttons, or
    // they would reach the menu underneath.
    set_mouse_filter(MouseFilter::Stop);
    if (choice_card) {
        build_choice_card();
        // layout uses the hole buttons and hands, which only build_spotlight creates, so
        // processing has to stay off for the choice card.
        set_process(false);
        return;
    }
    build_spotlight();
    layout();
}

void MenuGuidance::build_spotlight() {
    // Nine is the most pieces two holes can leave. The first hole leaves 4; a taller one beside it
    // splits the strips above and below into 3 each and the strip between into 2, with the far
    // side whole: 3 + 3 + 2 + 1.
    for (int i = 0; i < SHADE_COUNT; ++i) {
        auto* shade = add_child<engine::ColorRect>("Shade" + std::to_string(i), SPOT_SHADE);
        shade->set_mouse_filter(MouseFilter::Ignore);
        shades_.push_back(shade);
    }
    hole_ = add_child<engine::Button>("GuidanceTarget");
    frame_button(*hole_);
    hole_->set_tooltip_text(words);
    hole_->pressed.connect(this, [this] { activated.emit(); });
    second_hole_ = add_child<engine::Button>("GuidanceSecondaryTarget");
    frame_button(*second_hole_);
    second_hole_->pressed.connect(this, [this] { secondary_activated.emit(); });

    auto* card = add_child<engine::PanelContainer>("GuidanceCard");
    auto style = menu_boxes::flat(CARD_FILL, FRAME, 1, 5);
    style->set_content_margin_all(14);
    card->add_theme_stylebox_override("panel", style);
    card_ = card;
    auto* column = card->add_child<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 12);
    card_text(*column, heading, 18, FRAME, inventory_pixel_font::get_clear_font())->set_name("GuidanceHeading");
    words_label_ = card_text(*column, words, 13, WORDS, inventory_pixel_font::get_reading_font());
    words_label_->set_name("GuidanceWords");
    card_text(*column, "Tap the highlighted button.", 11, HINT, inventory_pixel_font::get_reading_font());
    menu_page_ui::inventory_button(*column, "SkipTutorial", "Skip tutorial", {0, 44}, [this] { skipped.emit(); });

    // Read once while building, so a change of the setting does not reach an overlay already
    // shown. Without settings the hand moves.
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    reduced_motion_ = settings && settings->reduced_motion;
    const std::shared_ptr<engine::Texture> hand = hand_texture();
    for (int i = 0; i < 2; ++i) {
        auto* picture = add_child<engine::TextureRect>("PointingHand" + std::to_string(i));
        picture->set_texture(hand);
        picture->set_ignore_texture_size(true);
        picture->set_stretch_mode(engine::StretchMode::Scale);
        picture->set_texture_filter(engine::TextureFilter::Nearest);
        picture->set_size(HAND_SIZE);
        picture->set_mouse_filter(MouseFilter::Ignore);
        hands_[i] = picture;
    }
}

void MenuGuidance::build_choice_card() {
    auto* shade = add_child<engine::ColorRect>("Shade", CARD_SHADE);
    shade->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    shade->set_mouse_filter(MouseFilter::Ignore);
    auto* centre = add_child<engine::CenterContainer>("Centre");
    centre->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    centre->set_offset(engine::Side::Left, EDGE);
    centre->set_offset(engine::Side::Right, -EDGE);
    auto* card = centre->add_child<engine::PanelContainer>("GuidanceCard");
    const menu_page_ui::TierPalette colours = menu_page_ui::palette();
    auto style = menu_boxes::flat(colours.panel, colours.edge, 2, 8);
    style->set_content_margin_all(20);
    card->add_theme_stylebox_override("panel", style);
    card_ = card;
    // Keeps 16 pixels free on both sides: an overlay 300 wide gives a card of 268, one of 400
    // gives the full 340. The height of 0 leaves it to the content.
    const auto fit = [this] {
        if (card_) card_->set_custom_minimum_size({std::min(CARD_WIDTH, std::max(1.0F, get_size().x - 2 * EDGE)), 0});
    };
    resized.connect(this, fit);
    fit();
    auto* column = card->add_child<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 16);
    card_text(*column, heading, 20, FRAME, inventory_pixel_font::get_clear_font())->set_name("GuidanceHeading");
    words_label_ = card_text(*column, words, 14, WORDS, inventory_pixel_font::get_reading_font());
    words_label_->set_name("GuidanceWords");
    // The target is used only for its caption here. One that is gone or is no Button gives an
    // empty caption.
    const auto* main = dynamic_cast<const engine::Button*>(target.get());
    menu_page_ui::inventory_button(*column, "GuidanceTarget", main ? main->get_text() : std::string(), {0, 52},
                                   [this] { activated.emit(); });
    if (secondary_target.get()) {
        menu_page_ui::inventory_button(*column, "GuidanceSecondaryTarget", "Back to menu", {0, 44},
                                       [this] { secondary_activated.emit(); });
    }
}

void MenuGuidance::show_error(const std::string& message) {
    if (!words_label_) return;
    words_label_->set_text(message + (choice_card ? "\nChoose again to retry." : "\nTap the highlight to retry."));
    words_label_->add_theme_color_override("font_color", ERROR_WORDS);
    // The search keeps a second error from adding a second Later button.
    if (auto* column = dynamic_cast<engine::Control*>(words_label_->get_parent());
        column && !column->find_child("GuidanceLater", false)) {
        menu_page_ui::inventory_button(*column, "GuidanceLater", "Later", {0, 44}, [this] { rested.emit(); });
    }
}

void MenuGuidance::_process(double delta) {
    elapsed_ += delta;
    layout();
}

engine::Rect2 MenuGuidance::hole_of(const engine::Weak<engine::Control>& control) const {
    const engine::Control* shown = control.get();
    // An empty rectangle stands for a target that cannot be pointed at; layout then drops that
    // hole, or hides the overlay if it is the main one.
    if (!shown || !shown->is_visible_in_tree() || shown->is_queued_for_deletion()) return {};
    const engine::Rect2 whole({0, 0}, get_size());
    engine::Rect2 rect = shown->get_global_rect();
    rect.position -= get_global_position();
    // A control at (0, 100) sized 80 × 40 grows to (-4, 96) and 88 × 48, then is clipped at the
    // left edge to (0, 96) and 84 × 48.
    return rect.grow(HOLE_MARGIN).intersection(whole);
}

void MenuGuidance::layout() {
    const engine::Rect2 hole = hole_of(target);
    if (!hole.has_area()) {
        hide();
        return;
    }
    show();
    std::vector<engine::Rect2> holes = {hole};
    const engine::Rect2 second = hole_of(secondary_target);
    if (second.has_area()) holes.push_back(second);
    hole_->set_position(hole.position);
    hole_->set_size(hole.size);
    second_hole_->set_visible(second.has_area());
    if (second.has_area()) {
        second_hole_->set_position(second.position);
        second_hole_->set_size(second.size);
    }
    const engine::Vector2 size = get_size();
    const std::vector<engine::Rect2> pieces = shades_around({{0, 0}, size}, holes);
    for (size_t i = 0; i < shades_.size(); ++i) {
        shades_[i]->set_visible(i < pieces.size());
        if (i < pieces.size()) {
            shades_[i]->set_position(pieces[i].position);
            shades_[i]->set_size(pieces[i].size);
        }
    }
    const float card_width = std::max(1.0F, std::min(CARD_WIDTH, size.x - 2 * EDGE));
    // The width is set before the height is asked for, because the labels wrap and their height
    // depends on it.
    card_->set_size({card_width, 0});
    const float card_height = card_->get_combined_minimum_size().y;
    engine::Rect2 both = holes.front();
    for (const engine::Rect2& other : holes) both = both.merge(other);
    // The card goes on the side with more room. In an overlay 800 high with holes from 580 to 620
    // and a card 200 high, the centre 600 is past 400, so the top is 580 - 200 - 60 = 320.
    float top = both.get_center().y > size.y / 2 ? both.position.y - card_height - CARD_GAP : both.end().y + CARD_GAP;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; a card too tall for the overlay starts at EDGE.
    top = std::clamp(top, EDGE, std::max(EDGE, size.y - card_height - EDGE));
    card_->set_position({(size.x - card_width) / 2, top});
    card_->set_size({card_width, card_height});

    const float bob = bounce(elapsed_, reduced_motion_);
    for (size_t i = 0; i < 2; ++i) {
        engine::TextureRect* hand = hands_[i];
        hand->set_visible(i < holes.size());
        if (i >= holes.size()) continue;
        const engine::Rect2& spot = holes[i];
        const bool below_middle = spot.get_center().y > size.y / 2;
        hand->set_flip_v(below_middle);
        // The hand sits on the hole's side facing the middle and bobs away from the hole. Its 40
        // pixels and a bob of up to 6 fit in the 60 pixels of CARD_GAP.
        const float y = below_middle ? spot.position.y - HAND_SIZE.y - bob : spot.end().y + bob;
        const float x = std::clamp(spot.get_center().x - HAND_SIZE.x / 2, 0.0F, std::max(0.0F, size.x - HAND_SIZE.x));
        hand->set_position({x, y});
    }
}
