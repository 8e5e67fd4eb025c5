#pragma once
// The tutorial's overlay: it dims its parent, cuts a highlighted hole around one or two controls and shows a card
// with what to do; a pointing hand bobs by each hole. The hole takes the tap itself (the control under it is never
// pressed through it) and raises `activated`; the caller does the control's work. Its second form is a centred
// choice card. Configure the members, then add it; it builds itself and follows its targets every frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"
#include "engine/ui/control.h"

namespace engine {
class Button;
class ColorRect;
class Label;
class PanelContainer;
class TextureRect;
}  // namespace engine

class MenuGuidance final : public engine::Control {
public:
    static constexpr int SHADE_COUNT = 9;
    static constexpr float HOLE_MARGIN = 4.0F;
    static constexpr float CARD_GAP = 60.0F;

    MenuGuidance();

    engine::Weak<engine::Control> target;
    engine::Weak<engine::Control> secondary_target;
    std::string heading;
    std::string words;
    bool choice_card = false;

    engine::Signal<> activated;
    engine::Signal<> secondary_activated;
    engine::Signal<> skipped;
    // Later, offered with an error: the player goes on without the step saved.
    engine::Signal<> rested;

    // The words become the message and a retry hint, in the warning colour; the card stays, with Later beside the
    // retry.
    void show_error(const std::string& message);

    // The shade rectangles left once every hole is cut out of `whole`, in order.
    static std::vector<engine::Rect2> shades_around(engine::Rect2 whole, const std::vector<engine::Rect2>& holes);
    // The hand's vertical bob in pixels, 0 under reduced motion.
    static float bounce(double seconds, bool reduced_motion);

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void build_spotlight();
    void build_choice_card();
    void layout();
    // The target's rectangle relative to the overlay, grown and clipped; empty when it is gone or hidden.
    engine::Rect2 hole_of(const engine::Weak<engine::Control>& control) const;

    std::vector<engine::ColorRect*> shades_;
    engine::Button* hole_ = nullptr;
    engine::Button* second_hole_ = nullptr;
    engine::Control* card_ = nullptr;
    engine::Label* words_label_ = nullptr;
    engine::TextureRect* hands_[2] = {nullptr, nullptr};
    bool reduced_motion_ = false;
    double elapsed_ = 0.0;
};
