#include "Scripts/combat/combat_text.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

#include "Scripts/ui/inventory_pixel_font.h"
#include "engine/core/math.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/bitmap_font.h"

namespace {

const engine::Color OUTLINE = engine::Color::hex("#211a31");
const engine::Color CRITICAL_INK = engine::Color::hex("#ffe45c");

// The numbers whose merge window is open, by their parent, target and critical flag. A crowd's every hit asks it,
// so it lives here, keyed by ids, rather than in a metadata dictionary of text keys that each hit would copy.
struct BatchKey {
    engine::ObjectId parent = 0;
    uint64_t target = 0;
    bool critical = false;
    bool operator==(const BatchKey&) const = default;
};

struct BatchKeyHash {
    size_t operator()(const BatchKey& key) const {
        const uint64_t mixed = key.parent * 0x9E3779B97F4A7C15ULL ^ (key.target << 1 | (key.critical ? 1U : 0U));
        return std::hash<uint64_t>{}(mixed);
    }
};

using BatchRegister = std::unordered_map<BatchKey, engine::Weak<CombatText>, BatchKeyHash>;

BatchRegister& open_batches() {
    static BatchRegister batches;
    return batches;
}

CombatText* open_number(const BatchKey& key) {
    const auto entry = open_batches().find(key);
    if (entry == open_batches().end()) return nullptr;
    CombatText* number = entry->second.get();
    if (number == nullptr || number->is_queued_for_deletion() || !number->window_open()) return nullptr;
    return number;
}

// The numbers in the order they entered a tree. Asking the tree for its group in tree order renumbers the whole
// tree after every change, and a crowd's hits add a number each, so the oldest is found here instead.
std::deque<engine::Weak<CombatText>>& appearance_order() {
    static std::deque<engine::Weak<CombatText>> order;
    return order;
}

void drop_gone_numbers(std::deque<engine::Weak<CombatText>>& order) {
    while (!order.empty() && order.front().get() == nullptr) order.pop_front();
}

void free_oldest(engine::SceneTree& tree) {
    if (tree.get_node_count_in_group(CombatText::GROUP) < static_cast<size_t>(CombatText::MAX_VISIBLE)) return;
    std::deque<engine::Weak<CombatText>>& order = appearance_order();
    drop_gone_numbers(order);
    for (const engine::Weak<CombatText>& member : order) {
        CombatText* node = member.get();
        if (node == nullptr || node->get_tree() != &tree || node->is_queued_for_deletion() ||
            !node->is_in_group(CombatText::GROUP)) {
            continue;
        }
        node->remove_from_group(CombatText::GROUP);
        node->queue_free();
        return;
    }
}

}  // namespace

void CombatText::spawn(engine::Node* parent, engine::Vector2 at, double damage, bool is_critical, uint64_t target_id) {
    if (parent == nullptr || damage <= 0.0) return;
    const BatchKey batch{parent->instance_id(), target_id, is_critical};
    if (target_id != 0) {
        if (CombatText* number = open_number(batch)) {
            number->amount += damage;
            number->set_position(at);
            return;
        }
    }
    if (engine::SceneTree* tree = parent->get_tree()) free_oldest(*tree);
    auto number = std::make_unique<CombatText>();
    number->amount = damage;
    number->critical = is_critical;
    number->batch_target_ = target_id;
    CombatText* added = parent->add_child(std::move(number));
    added->set_position(at);
    if (target_id != 0) open_batches()[batch] = added;
}

std::string CombatText::text() const {
    return std::to_string(std::max<int64_t>(1, static_cast<int64_t>(std::round(display_amount_))));
}

void CombatText::_enter_tree() {
    drop_gone_numbers(appearance_order());
    appearance_order().emplace_back(this);
    add_to_group(GROUP);
    add_to_group("wrap_transients");
    set_texture_filter(engine::TextureFilter::Nearest);
    set_z_index(30);
    display_amount_ = amount;
    queue_redraw();
}

void CombatText::_exit_tree() { forget_batch(); }

void CombatText::forget_batch() {
    if (batch_target_ == 0) return;
    const engine::Node* parent = get_parent();
    if (parent == nullptr) return;
    const auto entry = open_batches().find(BatchKey{parent->instance_id(), batch_target_, critical});
    if (entry == open_batches().end() || entry->second.get() != this) return;
    open_batches().erase(entry);
}

void CombatText::_process(double delta) {
    if (window_open()) {
        batch_age_ += delta;
        if (batch_age_ < MERGE_SECONDS) return;
        batch_closed_ = true;
        display_amount_ = amount;
        forget_batch();
        delta = batch_age_ - MERGE_SECONDS;
        queue_redraw();
    }
    elapsed_ += delta;
    set_position(get_position() + engine::Vector2{0.0F, static_cast<float>(-RISE_SPEED * delta)});
    const double opacity = engine::clamp((LIFETIME - elapsed_) / 0.3, 0.0, 1.0);
    engine::Color tint = get_modulate();
    tint.a = static_cast<float>(opacity);
    set_modulate(tint);
    if (elapsed_ >= LIFETIME) queue_free();
}

void CombatText::_draw() {
    const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_reading_font();
    if (!font) return;
    const float size = critical ? 20.0F : 16.0F;
    const std::string shown = text();
    const float width = font->get_string_width(shown, size);
    const engine::Vector2 baseline{-width / 2.0F, 0.0F};
    draw_string_outline(*font, baseline, shown, engine::HorizontalAlignment::Left, -1.0F, size, 2, OUTLINE);
    draw_string(*font, baseline, shown, engine::HorizontalAlignment::Left, -1.0F, size,
                critical ? CRITICAL_INK : engine::Color{1, 1, 1, 1});
}
