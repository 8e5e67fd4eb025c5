// The run's notice overlay and the countdown of its last seconds.

#include <cmath>
#include <cstdint>
#include <string>

#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_announcer.h"
#include "engine/scene/scene_tree.h"

RunAnnouncer::RunAnnouncer(HeroNode& hero) : hero_(hero) {}

RunAnnouncer::~RunAnnouncer() = default;

StageNoticeOverlay* RunAnnouncer::notices() const { return _announce_layer.get(); }

void RunAnnouncer::_check_time_announce() {
    RunClock& clock = hero_.clock();
    const auto seconds = static_cast<int64_t>(std::ceil(clock._time_remaining));
    if (seconds == clock._last_second) return;
    clock._last_second = seconds;
    if (hero_._round_finished || seconds <= 0) return;
    if (seconds == 60) {
        hero_._announce("1 MINUTE LEFT", 30, engine::Color::hex("#fff1c6"), 1.4);
    } else if (seconds == 30) {
        hero_._announce("30 SECONDS LEFT", 30, engine::Color::hex("#ffd27a"), 1.4);
    } else if (seconds <= 10) {
        const engine::Color colour = seconds > 3 ? engine::Color(1, 1, 1, 1) : engine::Color::hex("#ff9a8a");
        hero_._announce(std::to_string(seconds), 40, colour, 0.15);
    }
}

void RunAnnouncer::_build_announcer() {
    engine::SceneTree* tree = hero_.get_tree();
    engine::Node* scene = tree && tree->get_current_scene() ? tree->get_current_scene() : hero_.get_parent();
    if (scene == nullptr) return;
    auto overlay = std::make_unique<StageNoticeOverlay>();
    _announce_layer = engine::Weak<StageNoticeOverlay>(overlay.get());
    pending_announcer_ = std::move(overlay);
    engine::call_deferred(&hero_, [this, scene] {
        if (pending_announcer_) scene->add_child(std::move(pending_announcer_));
    });
}
