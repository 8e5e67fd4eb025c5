/*
 * Plays queued reward cards one after another. A new reward joins the queue, and show_next takes
 * the front one and builds its controls, still invisible. _process then starts the motion once no
 * stage notice is in the way. The last step of the tween frees the card and calls show_next again,
 * so the chain runs until the queue is empty. _showing stays true for that whole chain, which
 * keeps a reward that arrives meanwhile from starting a second card.
 */
#include "Scripts/field/level_reward_overlay.h"

#include <algorithm>

#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "engine/text/bitmap_font.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

using engine::Color;
using engine::Control;

const Color kHeadline = Color::hex("#ffe395");
const Color kName = Color::hex("#fff1d2");
const Color kBonus = Color::hex("#d1e6d3");
const Color kPanel = Color::hex("#171a25");
constexpr float CARD_MAX_WIDTH = 328.0F;
// Distance from the middle of the screen up to the middle of the card.
constexpr float CARD_RISE = 190.0F;

// Splits at line breaks, keeps empty lines and returns at least one entry: empty words give one
// empty line, and "a\n" gives "a" and an empty line. build_card relies on this when it takes the
// front.
std::vector<std::string> lines_of(std::string_view words) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= words.size()) {
        // Without another line break find returns the largest size_t, which min turns into the end
        // of the words.
        const size_t end = std::min(words.find('\n', start), words.size());
        lines.emplace_back(words.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void ignore_pointer(Control& control) { control.set_mouse_filter(Control::MouseFilter::Ignore); }

// Sizes up to 17 take the reading font, larger ones such as the headline's 21 the clear font;
// without a font the theme's own stays. The parent owns the label, so the returned pointer lives
// no longer than it does.
engine::Label* text(Control& parent, std::string_view value, int size, Color colour, std::string name = "Label") {
    auto label = std::make_unique<engine::Label>(std::move(name));
    label->set_text(std::string(value));
    label->set_autowrap_mode(engine::WrapMode::Word);
    ignore_pointer(*label);
    if (auto font = size <= 17 ? inventory_pixel_font::get_reading_font() : inventory_pixel_font::get_clear_font()) {
        label->add_theme_font_override("font", font);
    }
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_color_override("font_color", colour);
    return parent.add_child(std::move(label));
}

std::shared_ptr<engine::StyleBoxFlat> frame(Color border, float opacity, int corner, float margin, int shadow) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(Color(kPanel.r, kPanel.g, kPanel.b, opacity));
    box->set_border_width_all(2);
    box->set_border_color(border);
    box->set_corner_radius_all(corner);
    box->set_content_margin_all(margin);
    if (shadow > 0) {
        box->set_shadow_color(Color(0, 0, 0, 0.4F));
        box->set_shadow_size(shadow);
    }
    return box;
}

}  // namespace

LevelRewardOverlay::LevelRewardOverlay() {
    set_name("LevelRewardOverlay");
    set_layer(LAYER);
}

// "Ring\n\n+3 power" gives "+3 power", because the empty line is not counted. A single line comes
// back whole, so the card then shows it both as name and as bonus.
std::string LevelRewardOverlay::reward_bonus(std::string_view words) {
    constexpr std::string_view kUpgrade = "Upgrade: ";
    std::vector<std::string> filled;
    for (const std::string& line : lines_of(words)) {
        // Returns at once, so an upgrade line wins over an earlier second line:
        // "Ring\nRare\nUpgrade: +2" gives "+2".
        if (line.starts_with(kUpgrade)) return line.substr(kUpgrade.size());
        if (!line.empty()) filled.push_back(line);
    }
    return filled.size() >= 2 ? filled[1] : std::string(words);
}

// The card is queued before the check, so show_next finds it when the screen is free. Otherwise
// the running card's tween picks it up at its end.
void LevelRewardOverlay::show_reward(int64_t level, const std::string& words, std::shared_ptr<engine::Texture> icon,
                                     engine::Color color) {
    _queue.push_back({level, words, std::move(icon), color});
    if (!_showing) show_next();
}

// Level 0 is what makes build_card use the loot wording.
void LevelRewardOverlay::show_loot(const std::string& words, std::shared_ptr<engine::Texture> icon,
                                   engine::Color color) {
    show_reward(0, words, std::move(icon), color);
}

void LevelRewardOverlay::show_next() {
    if (_queue.empty()) {
        _showing = false;
        return;
    }
    _showing = true;
    // Moved out before pop_front, which destroys the queue's entry.
    const LevelRewardCard card = std::move(_queue.front());
    _queue.pop_front();
    build_card(card);
    // Measuring and animating wait for a _process call in which no notice blocks.
    waiting_frame_ = true;
}

void LevelRewardOverlay::build_card(const LevelRewardCard& card) {
    auto holder = std::make_unique<Control>("RunicRewardScreen");
    holder->set_anchors_preset(Control::LayoutPreset::FullRect);
    ignore_pointer(*holder);
    // Fully clear until start_motion has given the card its size and place.
    holder->set_modulate(Color(1, 1, 1, 0));
    Control& screen = *add_child(std::move(holder));
    holder_ = engine::Weak<Control>(&screen);

    auto column_box = std::make_unique<engine::VBoxContainer>("RewardCard");
    column_box->add_theme_constant_override("separation", 8);
    ignore_pointer(*column_box);
    engine::VBoxContainer& column = *screen.add_child(std::move(column_box));
    card_ = engine::Weak<Control>(&column);

    engine::Label* headline =
        text(column, card.level > 0 ? "+ LEVEL " + std::to_string(card.level) + " +" : "LOOT ACQUIRED", 21, kHeadline,
             "RewardHeadline");
    headline->set_horizontal_alignment(engine::HorizontalAlignment::Center);

    auto runic = std::make_unique<engine::PanelContainer>("RunicPanel");
    runic->add_theme_stylebox_override("panel", frame(card.color, 0.65F, 4, 12, 8));
    ignore_pointer(*runic);
    engine::PanelContainer& panel = *column.add_child(std::move(runic));
    auto row_box = std::make_unique<engine::HBoxContainer>("RewardRow");
    row_box->add_theme_constant_override("separation", 12);
    ignore_pointer(*row_box);
    engine::HBoxContainer& row = *panel.add_child(std::move(row_box));

    auto gem_box = std::make_unique<engine::PanelContainer>("RewardGem");
    gem_box->add_theme_stylebox_override("panel", frame(card.color, 0.94F, 8, 8, 0));
    gem_box->set_v_size_flags(Control::SizeShrinkCenter);
    ignore_pointer(*gem_box);
    engine::PanelContainer& gem = *row.add_child(std::move(gem_box));
    auto picture = std::make_unique<engine::TextureRect>("RewardIcon");
    picture->set_texture(card.icon);
    picture->set_ignore_texture_size(true);
    picture->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    picture->set_custom_minimum_size({40, 40});
    picture->set_texture_filter(engine::TextureFilter::Nearest);
    ignore_pointer(*picture);
    gem.add_child(std::move(picture));

    auto words_box = std::make_unique<engine::VBoxContainer>("RewardWords");
    words_box->add_theme_constant_override("separation", 5);
    words_box->set_h_size_flags(Control::SizeExpandFill);
    ignore_pointer(*words_box);
    engine::VBoxContainer& words = *row.add_child(std::move(words_box));
    text(words, card.level > 0 ? "UPGRADE ACQUIRED" : "SAVED FOR YOUR HERO", 11, card.color, "RewardKind");
    const std::vector<std::string> lines = lines_of(card.words);
    text(words, lines.front(), 16, kName, "RewardName");
    auto rule = std::make_unique<engine::ColorRect>("RewardRule", Color(card.color.r, card.color.g, card.color.b, 0.6F));
    rule->set_custom_minimum_size({0, 2});
    ignore_pointer(*rule);
    words.add_child(std::move(rule));
    text(words, reward_bonus(card.words), 11, kBonus, "RewardBonus");
    for (const std::string& line : lines) {
        // 7 is the length of the prefix, so "Bonus: +5 luck" shows as "+5 luck"; each such line
        // gets its own label.
        if (line.starts_with("Bonus: ")) text(words, line.substr(7), 11, kHeadline, "RewardExtra");
    }
}

// Sizes and places the card, then runs its life of about 2.1 seconds: fade and pop together (0.28,
// the longer of the two), hold 1.5, fade out 0.3. If the controls are gone it moves on to the next
// card, so the queue does not stall.
void LevelRewardOverlay::start_motion() {
    Control* holder = holder_.get();
    Control* card = card_.get();
    if (holder == nullptr || card == nullptr) {
        show_next();
        return;
    }
    const engine::Vector2 screen = holder->get_size();
    // Leaves 18 units free on each side of a narrow screen: a width of 350 gives a card of 314,
    // and from 364 on the cap of 328 holds.
    const float width = std::min(CARD_MAX_WIDTH, screen.x - 36.0F);
    card->set_size({width, card->get_combined_minimum_size().y});
    const engine::Vector2 size = card->get_size();
    // On a 400 by 800 screen a card of 328 by 120 lands at (36, 150), its middle 190 above that of
    // the screen.
    card->set_position({(screen.x - size.x) * 0.5F, screen.y * 0.5F - CARD_RISE - size.y * 0.5F});
    card->set_pivot_offset(size * 0.5F);
    card->set_scale({0.97F, 0.97F});
    _tween = create_tween();
    _tween->set_parallel(true);
    _tween->tween_property(holder, &Control::set_modulate, &Control::get_modulate, Color(1, 1, 1, 1), FADE_IN);
    _tween->tween_property(card, &Control::set_scale, &Control::get_scale, engine::Vector2(1, 1), POP)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
    _tween->chain().tween_interval(HOLD);
    _tween->chain().tween_property(holder, &Control::set_modulate, &Control::get_modulate, Color(1, 1, 1, 0),
                                   FADE_OUT);
    // Freeing the holder takes the card with it. The references and the tween must be cleared
    // before show_next, which stores the next card in the same fields.
    _tween->chain().tween_callback(this, [this] {
        if (Control* shown = holder_.get()) shown->queue_free();
        holder_ = {};
        card_ = {};
        _tween.reset();
        show_next();
    });
}

// Walks the tree depth first: children go to the front of the list in their own order, so the
// texts come out as headline, kind, name, bonus, extras.
std::vector<std::string> LevelRewardOverlay::card_texts() const {
    std::vector<std::string> texts;
    const Control* card = card_.get();
    if (card == nullptr) return texts;
    std::vector<const engine::Node*> open = {card};
    while (!open.empty()) {
        const engine::Node* node = open.front();
        open.erase(open.begin());
        if (const auto* label = dynamic_cast<const engine::Label*>(node)) texts.push_back(label->get_text());
        const std::vector<engine::Node*> children = node->get_children();
        open.insert(open.begin(), children.begin(), children.end());
    }
    return texts;
}

void LevelRewardOverlay::_process(double /*delta*/) {
    bool blocked = false;
    if (engine::SceneTree* tree = get_tree()) {
        for (const engine::Weak<engine::Node>& node : tree->get_nodes_in_group("stage_notices")) {
            if (const auto* notices = dynamic_cast<const StageNoticeOverlay*>(node.get())) {
                blocked = blocked || notices->has_notice();
            }
        }
    }
    set_visible(!blocked);
    // Pausing along with hiding saves the card's remaining time, so it goes on where it stopped
    // once the notice is gone.
    if (_tween) {
        if (blocked) {
            _tween->pause();
        } else {
            _tween->play();
        }
    }
    if (waiting_frame_ && !blocked) {
        // Cleared before the call, because start_motion may go straight to show_next, which sets
        // the flag for the following card.
        waiting_frame_ = false;
        start_motion();
    }
}
