#pragma once
// The SKILL tab: the hero's points, the tree canvas with its controls, the talent, reset and talent-stats modals,
// and the first-talent tutorial's two spotlights. Learning and resetting go through skill_progress; a success goes
// to the hub, which rebuilds every page, so the page keeps nothing of its own beyond one build.

#include <string>
#include <string_view>

#include "Scripts/menu/hub_page.h"
#include "Scripts/progress/skill_progress.h"
#include "engine/scene/object.h"

namespace engine {
class Button;
class Label;
class VBoxContainer;
}  // namespace engine

class MenuGuidance;
class SkillTreeCanvas;

class SkillPage final : public HubPage {
public:
    static constexpr std::string_view DEFAULT_NOTICE = "One point per hero level. Applies next run.";
    static constexpr std::string_view MODAL_NAME = "SkillDetails";
    static constexpr double ZOOM_STEP = 1.2;

    explicit SkillPage(HubHost& host);
    ~SkillPage() override;

    // HubPage
    void set_message(const std::string& message) override { message_ = message; }
    engine::Variant kept_view() const override;
    void restore_view(const engine::Variant& view) override;
    void shown() override { _refresh(); }
    void show_guidance(const std::string& words) override;
    void clear_guidance() override;

    void _refresh();
    void open_talent(const std::string& id);
    void open_reset();
    void open_talent_stats();

    SkillTreeCanvas* canvas() const { return canvas_; }
    const skill_progress::SkillState& data() const { return data_; }

protected:
    void _ready() override;
    void _exit_tree() override;

private:
    engine::VBoxContainer* open_modal(std::string_view title);
    void close_modal();
    void learn(const std::string& id);
    void confirm_reset(int64_t spent);
    void handle(const result_record::Result& result);
    void show_notice(std::string_view text, bool failed);
    void spotlight(engine::Control& target, std::string_view heading, std::string_view words,
                   std::function<void()> tapped);

    HubHost& host_;
    std::string message_;
    engine::Dictionary saved_view_;
    skill_progress::SkillState data_;
    SkillTreeCanvas* canvas_ = nullptr;
    engine::Label* points_ = nullptr;
    engine::Label* notice_ = nullptr;
    engine::Button* reset_ = nullptr;
    engine::Weak<MenuGuidance> guidance_;
    engine::Weak<engine::Control> tutorial_target_;
};
