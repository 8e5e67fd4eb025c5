#pragma once
// The EXPED. tab: a two-hour expedition that runs offline (the day's tier, its chance and prizes, the start and the
// claim through commerce_progress) over a small scene of a scrolling sky, a forest and the active champion, and
// the buttons that open the Training and Survival choosers. While visible it draws every frame and reads the
// trip once a second; hidden, it does neither.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/menu/hub_page.h"
#include "Scripts/progress/commerce_progress.h"
#include "engine/core/variant.h"
#include "engine/scene/task.h"

namespace engine {
class Button;
class Label;
class PanelContainer;
class Texture;
}  // namespace engine

class ExpeditionPage final : public HubPage {
public:
    static constexpr std::string_view DEFAULT_NOTICE = "Runs offline. You can keep playing.";
    static constexpr double POLL_SECONDS = 1.0;
    static constexpr float BOX_WIDTH = 320.0F;
    static constexpr float BOX_HEIGHT = 190.0F;
    static constexpr float BOX_TOP_FROM_BOTTOM = 316.0F;
    static constexpr float SKY_SPEED = 9.0F;
    static constexpr const char* SKY_PATH = "Expedition/rotation background.jpeg";
    static constexpr const char* FOREST_PATH = "UI/menu/expedition_forest.png";

    explicit ExpeditionPage(HubHost& host);
    ~ExpeditionPage() override;

    // Unix seconds for the trip's rules; negative for the system clock.
    std::function<double()> clock = [] { return -1.0; };

    void set_message(const std::string& message) override { message_ = message; }
    // The equipped gear changed: the hero's running and then idle frames are built again over several frames, and
    // replace the old ones only if no newer change came meanwhile.
    void refresh_equipment_visuals(const engine::Dictionary& gear) override;

    void _refresh();
    void _press_action();
    const commerce_progress::ExpeditionState& state() const { return state_; }
    double animation_clock() const { return seconds_; }
    const std::vector<std::shared_ptr<engine::Texture>>& idle_frames() const { return idle_; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _notification(int what) override;
    void _draw() override;

private:
    void build_rewards_box(engine::Control& parent);
    void build_buttons();
    void place_header();
    void apply_tier();
    void show_slots();
    void draw_sky();
    void draw_forest(float ground);
    void draw_hero(float ground);
    engine::Task<> refresh_hero(int revision, engine::Dictionary gear);
    float ground_line() const;
    float box_top() const;

    HubHost& host_;
    std::string message_;
    commerce_progress::ExpeditionState state_;
    bool read_once_ = false;
    double seconds_ = 0.0;
    double poll_ = 0.0;
    engine::Control* header_ = nullptr;
    engine::Label* notice_ = nullptr;
    engine::Label* timer_ = nullptr;
    engine::PanelContainer* box_ = nullptr;
    engine::Label* tier_title_ = nullptr;
    engine::Label* risk_ = nullptr;
    engine::Label* guarantee_ = nullptr;
    struct Slot {
        engine::Control* frame = nullptr;
        engine::Control* icon = nullptr;
        engine::Label* count = nullptr;
    };
    std::vector<Slot> slots_;
    engine::Button* action_ = nullptr;
    engine::Control* action_badge_ = nullptr;
    engine::Button* training_ = nullptr;
    engine::Button* endless_ = nullptr;
    std::shared_ptr<engine::Texture> sky_;
    std::shared_ptr<engine::Texture> forest_;
    std::vector<std::shared_ptr<engine::Texture>> running_;
    std::vector<std::shared_ptr<engine::Texture>> idle_;
    int hero_revision_ = 0;
};
