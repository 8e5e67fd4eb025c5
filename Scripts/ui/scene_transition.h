#pragma once
// `SceneTransition`: the global service behind every change of full screen. It pauses the tree, wipes a pixel
// curtain over the screen, loads the next scene on the background loader under a loading bar, swaps and uncovers;
// a stage that opens with a zone journey plays the journey overlay instead and builds the stage's map on a worker
// meanwhile. `run_covered` runs a rebuild of the current screen under the same cover. Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/progress/campaign_rules.h"
#include "Scripts/ui/hub_entry.h"
#include "Scripts/ui/journey_handshake.h"
#include "engine/core/error.h"
#include "engine/core/thread.h"
#include "engine/core/variant.h"
#include "engine/scene/node.h"
#include "engine/scene/task.h"
#include "engine/scene/tween.h"
#include "engine/ui/control.h"

namespace engine {
class CanvasLayer;
}

namespace scene_transition {

inline constexpr double HALF_SECONDS = 0.18;
inline constexpr double LOADING_RAMP_SECONDS = 0.9;
inline constexpr double LOADING_HOLD_PROGRESS = 0.8;
inline constexpr double MIN_LOADING_SECONDS = 1.1;

inline constexpr int COVER_LAYER = 100;
inline constexpr float CURTAIN_CELL = 12.0F;
inline constexpr float BAR_WIDTH = 204.0F;
inline constexpr float BAR_HEIGHT = 20.0F;
inline constexpr double BAR_SHOWS_AFTER = 0.12;

// The bar while it follows the ramp: a straight line to the hold value at the ramp's end, held there.
double ramp_bar(double elapsed);
// Width of curtain row `row` at progress `progress` on a cover `cover_width` wide: whole cells; rows arrive
// staggered in threes.
float curtain_row_width(float cover_width, double progress, int row);

// What the cover draws from.
struct CoverState {
    double progress = 0.0;  // 0 open .. 1 covered
    bool loading = false;
    bool loading_complete = false;
    double loading_elapsed = 0.0;
    double bar = -1.0;  // fill 0..1; below 0: no bar
};

class Cover final : public engine::Control {
public:
    explicit Cover(const CoverState& state);

protected:
    void _draw() override;

private:
    const CoverState& state_;
};

}  // namespace scene_transition

class SceneTransition final : public engine::Node {
public:
    using StagePosition = campaign_rules::StagePosition;
    using SeedSource = std::function<int64_t(const std::string& key)>;
    // What a journey's builder makes is the run's business: the transition carries it without knowing its type,
    // empty when nothing was built.
    using MapBuilder = std::function<std::any(int zone, int64_t seed)>;
    using OverlayFactory = std::function<std::unique_ptr<JourneyHandshake>()>;

    SceneTransition();
    ~SceneTransition() override;

    bool busy() const { return busy_; }
    JourneyHandshake* journey() const { return journey_.get(); }

    // Ok when the new scene is shown and the cover is gone; otherwise the failure's code (Busy changes nothing).
    // `arrival` is the campaign stage a won run returns to the hub with; (0, 0) for none. A hub opens on `hub_tab`.
    engine::Task<engine::Error> change_scene(std::string path, StagePosition arrival = {},
                                             int hub_tab = hub_tabs::PLAY);
    // Runs `action` under the cover, waiting for it; Busy when a change runs.
    engine::Task<engine::Error> run_covered(std::function<engine::Task<>()> action);
    engine::Task<engine::Error> run_covered(std::function<void()> action);

    // The map built during the journey when key and seed are the ones it was built for, handed over once; else
    // none, and what is prepared stays.
    std::any take_prepared_map(const std::string& key, int64_t seed);

    // The journey overlay kind; until one is given, a journey change plays as a plain covered change.
    void set_overlay_factory(OverlayFactory factory) { overlay_factory_ = std::move(factory); }
    // What a journey into the run scene prepares: the seed of the stage's seed key, asked on the main thread, and
    // the map built from it on a worker. Until one is given, a journey prepares no map and the run builds its own.
    void set_map_builder(SeedSource seed_for, MapBuilder builder) {
        seed_for_ = std::move(seed_for);
        map_builder_ = std::move(builder);
    }

    const scene_transition::CoverState& cover_state() const { return cover_state_; }
    scene_transition::Cover* cover() const { return cover_; }

protected:
    void _process(double delta) override;

private:
    engine::Task<engine::Error> covered_change(std::string path, int hub_tab);
    // Swaps the scene in; a progressive scene builds over frames and is waited for.
    engine::Task<engine::Error> show_scene(std::unique_ptr<engine::Node> instance);
    engine::Task<engine::Error> journey_change(std::string path, StagePosition stage, engine::Array lines,
                                               int hub_tab);
    // Moves one field of the cover over HALF_SECONDS, paused or not, redrawing at each step.
    engine::Task<> animate(double scene_transition::CoverState::*field, double from, double to, engine::Trans trans);
    engine::Task<> wipe(double to);
    engine::Task<> finish_bar(bool with_minimum);
    void begin_cover();
    void stop_loading();
    void show_failure_dialog();

    bool busy_ = false;
    engine::Weak<JourneyHandshake> journey_;
    scene_transition::CoverState cover_state_;
    engine::CanvasLayer* layer_ = nullptr;
    scene_transition::Cover* cover_ = nullptr;

    SeedSource seed_for_;
    MapBuilder map_builder_;
    OverlayFactory overlay_factory_;
    engine::Thread map_worker_;
    std::any prepared_map_;
    std::string prepared_key_;
    int64_t prepared_seed_ = 0;
};
