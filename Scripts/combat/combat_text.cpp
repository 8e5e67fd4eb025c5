#include "Scripts/combat/combat_text.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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


// A crowd's hits make hundreds of numbers in one fixed step, and the cap frees nearly all of them again before the
// step ends. So a number made during a step first waits as a plain record, and the records still alive become
// nodes, in their order, before the next step and in the frame's deferred stage, ahead of their first frame.
// Merging and the cap treat a waiting number as a live one.
struct WaitingNumber {
    engine::Weak<engine::Node> parent;
    BatchKey key;
    engine::Vector2 at;
    double first = 0.0;  // shown until the window closes
    double amount = 0.0;
    bool freed = false;
};

struct Batch {
    engine::Weak<CombatText> number;
    WaitingNumber* waiting = nullptr;
};

// The open numbers by key. A crowd's hits open and close hundreds of them in one step while few are open at once,
// so they live in one flat table probed in place rather than in a node allocated for each.
class BatchRegister {
public:
    Batch* find(const BatchKey& key) {
        const size_t at = slot_of(key);
        return at == NONE ? nullptr : &slots_[at].batch;
    }

    void set(const BatchKey& key, const Batch& batch) {
        if (Batch* kept = find(key)) {
            *kept = batch;
            return;
        }
        if (2 * (count_ + 1) > slots_.size()) grow();
        size_t at = home(key);
        while (slots_[at].key.target != 0) at = (at + 1) & mask();
        slots_[at] = {key, batch};
        ++count_;
    }

    void erase(const BatchKey& key) {
        size_t hole = slot_of(key);
        if (hole == NONE) return;
        // Each entry after the hole that would be lost past it moves up, so every probe still meets its entry
        // before an empty slot.
        for (size_t at = (hole + 1) & mask(); slots_[at].key.target != 0; at = (at + 1) & mask()) {
            if (((at - home(slots_[at].key)) & mask()) >= ((at - hole) & mask())) {
                slots_[hole] = slots_[at];
                hole = at;
            }
        }
        slots_[hole] = {};
        --count_;
    }

private:
    struct Slot {
        BatchKey key;  // target 0: empty, since a number without a target never merges
        Batch batch;
    };
    static constexpr size_t NONE = SIZE_MAX;
    static constexpr int FIRST_BITS = 8;

    size_t mask() const { return slots_.size() - 1; }
    size_t home(const BatchKey& key) const {
        const uint64_t mixed = key.parent * 0x9E3779B97F4A7C15ULL ^ (key.target << 1 | (key.critical ? 1U : 0U));
        return static_cast<size_t>((mixed * 0xBF58476D1CE4E5B9ULL) >> (64 - bits_));
    }
    size_t slot_of(const BatchKey& key) const {
        if (slots_.empty()) return NONE;
        for (size_t at = home(key);; at = (at + 1) & mask()) {
            if (slots_[at].key.target == 0) return NONE;
            if (slots_[at].key == key) return at;
        }
    }
    void grow() {
        std::vector<Slot> old = std::exchange(slots_, {});
        bits_ = old.empty() ? FIRST_BITS : bits_ + 1;
        slots_.resize(size_t{1} << bits_);
        count_ = 0;
        for (const Slot& slot : old) {
            if (slot.key.target != 0) set(slot.key, slot.batch);
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    int bits_ = 0;
};

BatchRegister& open_batches() {
    static BatchRegister batches;
    return batches;
}

struct StepNumbers {
    engine::ObjectId stepping_root = 0;  // the root of the tree whose fixed steps run; 0 outside them
    std::deque<WaitingNumber> waiting;
    size_t alive = 0;
    size_t oldest = 0;  // every record before it is freed
    std::vector<engine::ObjectId> watched_roots;
};

StepNumbers& step_numbers() {
    static StepNumbers numbers;
    return numbers;
}

void forget(const BatchKey& key, const WaitingNumber& record) {
    const Batch* entry = open_batches().find(key);
    if (entry != nullptr && entry->waiting == &record) open_batches().erase(key);
}

// The numbers in the order they entered a tree. Asking the tree for its group in tree order renumbers the whole
// tree after every change, and a crowd's hits add a number each, so the oldest is found here instead.
std::deque<engine::Weak<CombatText>>& appearance_order() {
    static std::deque<engine::Weak<CombatText>> order;
    return order;
}

// Numbers that are gone or on their way out are never the oldest again. Dropping them keeps a step in which a
// crowd's hits free hundreds of numbers from walking past every one freed before.
void drop_gone_numbers(std::deque<engine::Weak<CombatText>>& order) {
    while (!order.empty() && (order.front().get() == nullptr || order.front()->is_queued_for_deletion())) {
        order.pop_front();
    }
}

bool free_oldest_live(engine::SceneTree& tree) {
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
        return true;
    }
    return false;
}

// Live numbers are all older than waiting ones.
void free_oldest(engine::SceneTree& tree, bool waiting_count) {
    StepNumbers& numbers = step_numbers();
    const size_t waiting = waiting_count ? numbers.alive : 0;
    if (tree.get_node_count_in_group(CombatText::GROUP) + waiting < static_cast<size_t>(CombatText::MAX_VISIBLE)) {
        return;
    }
    if (free_oldest_live(tree) || waiting == 0) return;
    for (; numbers.oldest < numbers.waiting.size(); ++numbers.oldest) {
        WaitingNumber& record = numbers.waiting[numbers.oldest];
        if (record.freed) continue;
        record.freed = true;
        --numbers.alive;
        forget(record.key, record);
        return;
    }
}

CombatText* add_number(engine::Node& parent, engine::Vector2 at, double amount, bool critical, uint64_t target) {
    CombatText* added = parent.add_child(std::make_unique<CombatText>(amount, critical, target));
    if (added) added->set_position(at);
    return added;
}

void make_waiting_numbers() {
    StepNumbers& numbers = step_numbers();
    if (numbers.waiting.empty()) return;
    std::deque<WaitingNumber> due = std::exchange(numbers.waiting, {});
    numbers.alive = 0;
    numbers.oldest = 0;
    for (WaitingNumber& record : due) {
        if (record.freed) continue;
        engine::Node* parent = record.parent.get();
        CombatText* added =
            parent ? add_number(*parent, record.at, record.first, record.key.critical, record.key.target) : nullptr;
        if (added) added->amount = record.amount;
        if (record.key.target == 0) continue;
        Batch* entry = open_batches().find(record.key);
        if (entry == nullptr || entry->waiting != &record) continue;
        if (added) {
            *entry = Batch{added, nullptr};
        } else {
            open_batches().erase(record.key);
        }
    }
}

void step_begins(engine::SceneTree& tree, engine::ObjectId root) {
    make_waiting_numbers();  // those of the frame's step before
    StepNumbers& numbers = step_numbers();
    if (numbers.stepping_root == root) return;
    numbers.stepping_root = root;
    tree.call_deferred(tree.get_root(), [] {
        make_waiting_numbers();
        step_numbers().stepping_root = 0;
    });
}

void watch(engine::SceneTree& tree) {
    engine::Node* root = tree.get_root();
    std::vector<engine::ObjectId>& roots = step_numbers().watched_roots;
    const engine::ObjectId id = root->instance_id();
    if (std::find(roots.begin(), roots.end(), id) != roots.end()) return;
    std::erase_if(roots, [](engine::ObjectId watched) { return !engine::is_instance_valid(watched); });
    roots.push_back(id);
    tree.physics_frame.connect(root, [&tree, id](double) { step_begins(tree, id); });
}

}  // namespace

void CombatText::spawn(engine::Node* parent, engine::Vector2 at, double damage, bool is_critical, uint64_t target_id) {
    if (parent == nullptr || damage <= 0.0) return;
    const BatchKey batch{parent->instance_id(), target_id, is_critical};
    if (target_id != 0) {
        if (const Batch* entry = open_batches().find(batch)) {
            if (WaitingNumber* record = entry->waiting) {
                record->amount += damage;
                record->at = at;
                return;
            }
            CombatText* number = entry->number.get();
            if (number != nullptr && !number->is_queued_for_deletion() && number->window_open()) {
                number->amount += damage;
                number->set_position(at);
                return;
            }
        }
    }
    engine::SceneTree* tree = parent->get_tree();
    const bool waits = tree != nullptr && step_numbers().stepping_root == tree->get_root()->instance_id();
    if (tree != nullptr) {
        watch(*tree);
        free_oldest(*tree, waits);
    }
    if (waits) {
        StepNumbers& numbers = step_numbers();
        WaitingNumber& record = numbers.waiting.emplace_back();
        record.parent = engine::Weak<engine::Node>(parent);
        record.key = batch;
        record.at = at;
        record.first = record.amount = damage;
        ++numbers.alive;
        if (target_id != 0) open_batches().set(batch, Batch{{}, &record});
        return;
    }
    CombatText* added = add_number(*parent, at, damage, is_critical, target_id);
    if (added && target_id != 0) open_batches().set(batch, Batch{added, nullptr});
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
    const BatchKey key{parent->instance_id(), batch_target_, critical};
    const Batch* entry = open_batches().find(key);
    if (entry == nullptr || entry->number.get() != this) return;
    open_batches().erase(key);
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
