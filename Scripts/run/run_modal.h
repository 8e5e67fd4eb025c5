#pragma once
// What the hero shows in the run modal, the HUD's frame: the run-item inspection, and the extra time it sells once
// the campaign clock runs out.

#include <cstdint>
#include <string>

#include "Scripts/combat/item_rows.h"

class HeroNode;

namespace engine {
class Label;
}  // namespace engine

class RunModal {
public:
    static constexpr double EXTRA_TIME_SECONDS = 10.0;

    explicit RunModal(HeroNode& hero) : hero_(hero) {}

    void _inspect_run_item(const item_rows::ItemEntry& item, int64_t tier, int64_t level);
    // The stat lines of an inspected run item, one per numeric column of its table row.
    std::string _run_item_stat_lines(const item_rows::ItemEntry& item, int64_t level) const;
    void _offer_extra_time();
    void _buy_extra_time(engine::Label& notice);

private:
    HeroNode& hero_;
};
