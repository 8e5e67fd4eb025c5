#pragma once
// The treasure reveal: the save's reveal queue `rewards/pending`, head first, one entry per Continue. A closed
// chest opens, the reward rises from it and is named; Continue acknowledges the entry in one save. An entry it cannot
// show is set aside into the save's unshown list on Continue. A failure to load or save is shown with Continue to
// retry and Later to end the reveal with the entry kept at the head. When the queue is empty the reveal emits
// `finished` and frees itself.

#include <string>

#include "engine/core/variant.h"
#include "engine/scene/task.h"
#include "engine/scene/signal.h"
#include "engine/ui/control.h"

namespace engine {
class Button;
class GridContainer;
class Label;
class TextureButton;
class TextureRect;
class VBoxContainer;
}  // namespace engine

class RevealGlow;

class RewardReveal final : public engine::Control {
public:
    static constexpr const char* NODE_NAME = "RewardReveal";
    static constexpr double OPEN_AT = 0.5;
    static constexpr double CONTINUE_AT = 1.3;
    // Failed attempts in a row after which Continue leaves instead of retrying.
    static constexpr int RETRIES_BEFORE_EXIT = 2;

    RewardReveal();

    // True when the reveal ended on an entry it could not take (one it cannot show nor set aside, a queue that
    // changed under it, a save that failed twice in a row): the entry stays at the head, and the chain goes on
    // without opening the reveal on it again.
    bool stopped_early() const { return stopped_early_; }

    engine::Signal<> finished;
    engine::Signal<> border_equipped;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    enum class State { Unloaded, Timeline, Batch, Unshowable, Stuck, Busy };

    void build();
    void load_head();
    void reset_view();
    bool fill(const engine::Dictionary& entry);
    void open_batch(const engine::Dictionary& entry);
    engine::Task<> open_batch_chest(std::string chest_kind);
    void continue_pressed();
    void show_failure(const std::string& message);
    engine::Task<> present_border();
    void end(bool early);
    void layout();
    void set_detail(const std::string& text, int font_size, float height);

    State state_ = State::Unloaded;
    engine::Variant head_;  // as stored, which need not be a dictionary
    engine::Dictionary entry_;
    std::string kind_;
    double age_ = 0.0;
    bool opened_ = false;
    bool fades_chest_ = false;
    bool stopped_early_ = false;
    bool ended_ = false;
    int failures_ = 0;
    float detail_height_ = 32.0F;

    engine::Label* title_ = nullptr;
    RevealGlow* glow_ = nullptr;
    engine::TextureRect* chest_ = nullptr;
    engine::TextureRect* picture_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Label* detail_ = nullptr;
    engine::Label* notice_ = nullptr;
    engine::Button* continue_ = nullptr;
    engine::Button* later_ = nullptr;
    engine::Control* grid_ = nullptr;
    engine::Control* batch_ = nullptr;
};
