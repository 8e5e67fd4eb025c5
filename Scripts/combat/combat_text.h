#pragma once
// The damage an enemy takes, as a floating number above it. Hits on one enemy within a one-second window merge into
// one number, shown as the first hit until the window closes and then as the sum; at most MAX_VISIBLE numbers live
// at once.

#include <cstdint>
#include <string>

#include "engine/canvas/node_2d.h"

class CombatText : public engine::Node2D {
public:
    static constexpr double LIFETIME = 0.85;
    static constexpr int MAX_VISIBLE = 80;
    static constexpr double MERGE_SECONDS = 1.0;
    static constexpr double RISE_SPEED = 38.0;
    static constexpr const char* GROUP = "combat_text";

    // A number first showing `first_amount`; it merges the hits on `merge_target` (0 for none) while its window is
    // open. Hits reach it through `spawn`.
    CombatText(double first_amount, bool is_critical, uint64_t merge_target)
        : amount(first_amount), critical(is_critical), batch_target_(merge_target) {}

    // Shows or merges one hit on `parent` at `at`; target 0 never merges. A damage of 0 or less shows nothing.
    static void spawn(engine::Node* parent, engine::Vector2 at, double damage, bool is_critical,
                      uint64_t target_id = 0);

    double amount = 0.0;
    bool critical = false;

    bool window_open() const { return batch_target_ != 0 && !batch_closed_; }
    // The text drawn: the shown amount to the nearest whole number, at least 1.
    std::string text() const;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _draw() override;

private:
    void forget_batch();

    double elapsed_ = 0.0;
    double display_amount_ = 0.0;
    uint64_t batch_target_ = 0;  // the merge key is this id with `critical`; 0 never merges
    double batch_age_ = 0.0;
    bool batch_closed_ = false;
};
