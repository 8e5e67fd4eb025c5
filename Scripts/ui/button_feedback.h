#pragma once
// Press feedback for every button of the game: a global watcher gives each button that enters the tree a press
// overlay (a dark wash with corner brackets while held, a warm flash when it fires) and the tap sound of
// `AudioManager`. A button opts out with the metadata `press_feedback` set to false. Main thread only.

#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/ui/control.h"

namespace engine {
class BaseButton;
}

namespace button_feedback {

inline constexpr const char* OVERLAY_NAME = "PressFeedback";
inline constexpr const char* OPT_OUT_META = "press_feedback";

class ButtonPressOverlay final : public engine::Control {
public:
    static constexpr double FLASH_TIME = 0.2;
    static constexpr double SLIDE_OFF_FLASH = 0.06;

    explicit ButtonPressOverlay(engine::BaseButton& button);

    bool is_held() const { return held_; }
    double flash() const { return flash_; }

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;

private:
    engine::BaseButton* served() const;

    engine::Weak<engine::BaseButton> button_;
    bool held_ = false;
    double flash_ = 0.0;
    bool connected_ = false;
};

// The watcher; no other module calls it.
class ButtonFeedback final : public engine::Node {
public:
    ButtonFeedback();

protected:
    void _enter_tree() override;

private:
    void watch(engine::Node& node);
    static void attach(const engine::Weak<engine::BaseButton>& button);

    bool subscribed_ = false;
};

}  // namespace button_feedback
