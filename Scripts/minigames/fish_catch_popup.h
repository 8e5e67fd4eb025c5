#pragma once
// The catch card of the Fishing screen: the landed fish, its sale value, SELL and Back to dock. Back to dock keeps
// the fish unsold (new casts stay blocked until it is sold); a failed sale keeps the card open with its message.

#include "engine/core/variant.h"
#include "engine/scene/signal.h"
#include "engine/ui/control.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class FishCatchPopup final : public engine::Control {
public:
    static constexpr const char* NODE_NAME = "FishCatchPopup";
    static constexpr double GROW_SECONDS = 0.3;
    static constexpr float GROW_FROM = 0.8F;

    FishCatchPopup();

    // The unsold catch to show, set before the card enters the tree.
    engine::Dictionary caught;
    engine::Signal<> sold;
    engine::Signal<> closed;

    void sell();
    void back_to_dock();

protected:
    void _ready() override;

private:
    engine::Button* sell_ = nullptr;
    engine::Label* notice_ = nullptr;
};
