#pragma once
// The Angler's nook over the Fishing screen: the collection book of the 29 fish and the fish-coin shop with the
// weekly hero. It reads and changes the save only through the fishing operations; a purchase runs the reward chain
// inside the nook, and while the shop shows it checks the weekly hero once a second.

#include <cstdint>
#include <string>

#include "engine/core/variant.h"

#include "engine/scene/signal.h"
#include "engine/ui/control.h"

namespace engine {
class Button;
class Label;
class ScrollContainer;
class VBoxContainer;
}  // namespace engine

class FishingHub final : public engine::Control {
public:
    static constexpr const char* NODE_NAME = "FishingHub";
    static constexpr double POLL_SECONDS = 1.0;

    FishingHub();

    // "book" or "shop", set before the nook enters the tree; the tabs change it.
    std::string mode = "book";
    engine::Signal<> closed;

    void build_body(const std::string& message = {});
    void close();
    // The week of the hero card shown, −1 when none is.
    int64_t shown_week() const { return week_; }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void build_book(const engine::Dictionary& collection);
    void build_shop(int64_t coins, int64_t purchases);
    void buy(const std::string& item);
    void poll_hero();

    engine::ScrollContainer* scroll_ = nullptr;
    engine::VBoxContainer* body_ = nullptr;
    engine::Label* notice_ = nullptr;
    engine::Label* coins_ = nullptr;
    engine::Button* hero_button_ = nullptr;
    std::string hero_;
    int64_t week_ = -1;
    bool owned_ = false;
    double poll_time_ = 0.0;
};
