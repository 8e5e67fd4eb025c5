/*
 * Shows short text notices one at a time in a bordered banner. post() rates the words and then
 * shows them, interrupts the current notice or queues them; present() makes an entry current and
 * builds its panel. _process() counts the current entry down and, once its time is up, moves on to
 * the highest-priority waiting one. current_ and remaining_ are kept even outside the scene tree,
 * where no panel is built, and _enter_tree() catches up on that.
 */
#include "Scripts/field/stage_notice_overlay.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "Scripts/ui/inventory_pixel_font.h"
#include "engine/canvas/viewport.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/label.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"

namespace {

bool contains_any_case(std::string_view text, std::string_view word) {
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

const engine::Color kBannerBackground = engine::Color::hex("#111925");

}  // namespace

StageNoticeOverlay::StageNoticeOverlay() {
    set_name("StageNoticeOverlay");
    set_layer(LAYER);
    set_process_mode(engine::ProcessMode::Always);
}

// One leading sign is allowed, so "10" and "-3" pass while "+", "3.5" and an empty text do not.
bool StageNoticeOverlay::is_whole_number(std::string_view words) {
    if (!words.empty() && (words.front() == '+' || words.front() == '-')) words.remove_prefix(1);
    return !words.empty() && std::all_of(words.begin(), words.end(),
                                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The first match wins, so "Could not OPEN" rates 4, not 2. Only the failure words ignore case:
// "OPEN" rates 2 but "Open" rates 1.
int StageNoticeOverlay::priority_of(std::string_view words) {
    if (contains_any_case(words, "failed") || contains_any_case(words, "could not")) return 4;
    if (contains(words, "SECONDS LEFT") || contains(words, "MINUTE LEFT") || is_whole_number(words)) return 3;
    if (contains(words, "OPEN") || contains(words, "PORTAL IS LIT") || contains(words, "Collect your equipment")) {
        return 2;
    }
    return 1;
}

void StageNoticeOverlay::_enter_tree() {
    add_to_group("stage_notices");
    // A post made before the overlay joined the scene shows now.
    if (current_ && !panel_.get()) present(*std::move(current_));
}

// Duplicates are judged by words alone: a repeat of the shown or a waiting text is dropped even if
// its colour or hold differs. Holds below MIN_HOLD are raised, so 0.2 becomes 0.65.
void StageNoticeOverlay::post(const std::string& words, int font_size, engine::Color color, double hold) {
    if (words.empty()) return;
    AnnouncementEntry entry{words, font_size, color, std::max(hold, MIN_HOLD), priority_of(words)};
    const std::string_view shown = current_ ? std::string_view(current_->words) : std::string_view();
    if (words == shown) return;
    if (std::any_of(queue_.begin(), queue_.end(), [&](const AnnouncementEntry& e) { return e.words == words; })) {
        return;
    }
    // A waiting countdown is out of date once a newer one arrives. With "5" waiting behind a
    // failure, posting "4" removes "5" and queues "4".
    if (entry.priority == 3) {
        std::erase_if(queue_, [](const AnnouncementEntry& e) { return e.priority == 3; });
    }
    if (!current_) {
        present(std::move(entry));
    } else if (entry.priority > current_->priority || (entry.priority == 3 && current_->priority == 3)) {
        // A newer countdown replaces the old one outright; anything else interrupted waits at the front.
        if (current_->priority != 3 || entry.priority != 3) queue_.push_front(*current_);
        present(std::move(entry));
    } else {
        queue_.push_back(std::move(entry));
    }
    // Only priority 1 entries are given up, starting from the front. If none is left the loop must
    // break, so a queue of higher priorities may stay longer than MAX_WAITING.
    while (queue_.size() > MAX_WAITING) {
        const auto ordinary = std::find_if(queue_.begin(), queue_.end(),
                                           [](const AnnouncementEntry& e) { return e.priority == 1; });
        if (ordinary == queue_.end()) break;
        queue_.erase(ordinary);
    }
}

bool StageNoticeOverlay::has_notice() const {
    if (current_) return true;
    const auto* joke = dynamic_cast<const engine::Control*>(find_child("CastleVictoryJoke", false));
    return joke != nullptr && joke->is_visible();
}

// Frees every child, not just the banner, so a victory joke attached here goes too.
void StageNoticeOverlay::clear_notices() {
    current_.reset();
    queue_.clear();
    remaining_ = 0.0;
    set_layer(LAYER);
    for (engine::Node* child : get_children()) child->queue_free();
}

void StageNoticeOverlay::drop_banner() {
    if (engine::PanelContainer* panel = panel_.get()) panel->queue_free();
    panel_ = {};
}

// Sets the full hold again, so an interrupted notice that returns from the queue is shown for its
// whole time, not the rest of it.
void StageNoticeOverlay::present(AnnouncementEntry entry) {
    drop_banner();
    current_ = std::move(entry);
    set_layer(current_->priority == 4 ? FAILURE_LAYER : LAYER);
    remaining_ = current_->hold;
    // Without a tree there is no viewport to measure; the state set above is enough for
    // _enter_tree() to present the entry later.
    if (!is_inside_tree()) return;

    const engine::Viewport* viewport = engine::Viewport::of(*this);
    const float width = viewport ? viewport->get_visible_rect().size.x : 390.0F;
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(kBannerBackground);
    box->set_border_width_all(1);
    box->set_border_color(current_->color);
    box->set_corner_radius_all(4);
    box->set_content_margin_all(10);
    auto panel = std::make_unique<engine::PanelContainer>();
    panel->set_name("StageAnnouncement");
    panel->set_meta("stage_announcement", true);
    panel->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    panel->add_theme_stylebox_override("panel", box);
    panel->set_position({20, 198});
    panel->set_custom_minimum_size({width - 40, 0});
    auto label = std::make_unique<engine::Label>();
    label->set_name("AnnouncementText");
    label->set_text(current_->words);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_autowrap_mode(engine::WrapMode::Word);
    // The panel is 40 narrower than the screen and has a margin of 10 on both sides: at width 390
    // the panel gets 350 and the label 330.
    label->set_custom_minimum_size({width - 60, 0});
    label->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    if (auto font = inventory_pixel_font::get_clear_font()) label->add_theme_font_override("font", font);
    label->add_theme_font_size_override("font_size", is_whole_number(current_->words) ? 36 : std::min(18, current_->size));
    label->add_theme_color_override("font_color", current_->color);
    panel->add_child(std::move(label));
    panel_ = add_child(std::move(panel));
}

void StageNoticeOverlay::_process(double delta) {
    if (!current_) return;
    const engine::SceneTree* tree = get_tree();
    if (tree && tree->is_paused() && current_->priority < 4) return;
    remaining_ -= delta;
    if (remaining_ > 0.0) return;
    current_.reset();
    set_layer(LAYER);
    drop_banner();
    if (queue_.empty()) return;
    // The sort is stable, so equal priorities keep their queue order and an interrupted notice,
    // pushed to the front, comes back before its equals.
    std::stable_sort(queue_.begin(), queue_.end(),
                     [](const AnnouncementEntry& a, const AnnouncementEntry& b) { return a.priority > b.priority; });
    AnnouncementEntry next = std::move(queue_.front());
    queue_.pop_front();
    present(std::move(next));
}
