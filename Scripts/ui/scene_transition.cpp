/*
 * Changes scenes behind a cover that hides the swap, allowing one change at a time through busy_.
 * A request goes either to the curtain path, which closes, loads, swaps and opens again, or to the
 * journey path, where an overlay plays while the scene, and for a run its map, is prepared. Both
 * pause the tree and have the scene attached by show_scene. The cover draws from the shared cover
 * state, which tweens and _process write, each change being followed by a redraw request.
 */
#include "Scripts/ui/scene_transition.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/scene_paths.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/font.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/dialogs.h"

namespace scene_transition {
namespace {

const engine::Color CURTAIN = engine::Color::from_rgba8(0x17, 0x13, 0x1d);
const engine::Color LIGHT = engine::Color::from_rgba8(0xff, 0xf1, 0xc6);
const engine::Color DARK = engine::Color::from_rgba8(0x0d, 0x0a, 0x12);
const engine::Color TRACK = engine::Color::from_rgba8(0x2a, 0x22, 0x33);
const engine::Color SEGMENT = engine::Color::from_rgba8(0xff, 0xd7, 0x5e);
constexpr float SEGMENT_PITCH = 8.0F;

}  // namespace

// Rises in a straight line and then stays at the hold value however long the load takes; the rest
// of the bar is filled by finish_bar once the work is done.
double ramp_bar(double elapsed) {
    return std::min(LOADING_HOLD_PROGRESS, std::max(0.0, elapsed / LOADING_RAMP_SECONDS * LOADING_HOLD_PROGRESS));
}

float curtain_row_width(float cover_width, double progress, int row) {
    // Rows lag by 0, 0.04 or 0.08, which makes the edge ragged: at progress 0.5 the shares are
    // 0.56, 0.52 and 0.48. The factor 1.12 makes up for the lag, so at progress 1 even the slowest
    // row reaches 1.04, clamped to 1, and the screen is fully covered.
    const double share = std::clamp(progress * 1.12 - static_cast<double>(row % 3) * 0.04, 0.0, 1.0);
    // Rounded up to whole cells, so a row may reach a little past the cover's width but does not
    // fall short of it.
    return std::ceil(cover_width * static_cast<float>(share) / CURTAIN_CELL) * CURTAIN_CELL;
}

Cover::Cover(const CoverState& state) : Control("SceneTransitionCover"), state_(state) {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // While shown, the cover takes the mouse input, so the screen behind it cannot be clicked
    // during a change.
    set_mouse_filter(MouseFilter::Stop);
}

void Cover::_draw() {
    const engine::Vector2 size = get_size();
    const int rows = static_cast<int>(std::ceil(size.y / CURTAIN_CELL));
    for (int row = 0; row < rows; ++row) {
        const float width = curtain_row_width(size.x, state_.progress, row);
        if (width <= 0.0F) continue;
        // Even rows grow from the left edge and odd rows from the right, so the two sides
        // interlock.
        const float x = row % 2 == 0 ? 0.0F : size.x - width;
        draw_rect({x, static_cast<float>(row) * CURTAIN_CELL, width, CURTAIN_CELL}, CURTAIN);
    }
    // A change that finishes before the delay shows no bar at all. A negative bar is the value
    // stop_loading leaves behind.
    if (!state_.loading || state_.loading_elapsed <= BAR_SHOWS_AFTER || state_.bar < 0.0) return;

    const engine::Vector2 top_left{std::round(size.x / 2.0F - BAR_WIDTH / 2.0F),
                                   std::round(size.y / 2.0F - BAR_HEIGHT / 2.0F)};
    if (const auto font = inventory_pixel_font::get_font()) {
        draw_string(*font, {top_left.x, top_left.y - 12.0F}, "LOADING", engine::HorizontalAlignment::Center, BAR_WIDTH,
                    16.0F, LIGHT);
    }
    // Three nested rectangles, each 2 px smaller on every side than the last, leave a dark and a
    // light rim around the track.
    draw_rect({top_left.x - 4.0F, top_left.y - 4.0F, BAR_WIDTH + 8.0F, BAR_HEIGHT + 8.0F}, DARK);
    draw_rect({top_left.x - 2.0F, top_left.y - 2.0F, BAR_WIDTH + 4.0F, BAR_HEIGHT + 4.0F}, LIGHT);
    draw_rect({top_left.x, top_left.y, BAR_WIDTH, BAR_HEIGHT}, TRACK);
    // Only whole segments are drawn: 100 px of filled bar gives 12 of them at a pitch of 8. Each
    // is 6 px wide and starts 1 px in, which leaves 2 px between neighbours.
    const int segments = static_cast<int>(std::floor(std::clamp(state_.bar, 0.0, 1.0) * BAR_WIDTH / SEGMENT_PITCH));
    for (int i = 0; i < segments; ++i) {
        const float x = top_left.x + SEGMENT_PITCH * static_cast<float>(i) + 1.0F;
        const float height = BAR_HEIGHT - 4.0F;
        draw_rect({x, top_left.y + 2.0F, 6.0F, height}, SEGMENT);
        draw_rect({x, top_left.y + 2.0F, 6.0F, 3.0F}, LIGHT);
    }
}

}  // namespace scene_transition

namespace {

using engine::Error;
namespace st = scene_transition;

// The first intro line of a stage when it opens with a journey; the empty array otherwise.
engine::Array journey_lines(const engine::ConfigFile& save, campaign_rules::StagePosition stage) {
    engine::Array lines = zone_catalog::intro(save, stage.run, stage.area, {}, meta_progress::is_hard(save));
    // The first line alone decides, by having a "transition" entry; the whole array is then
    // returned, as the journey needs all its lines. The size is checked first so that an empty
    // intro is not indexed.
    if (lines.size() == 0 || !lines[0].is_dictionary() || !lines[0].as_dictionary().has("transition")) return {};
    return lines;
}

}  // namespace

SceneTransition::SceneTransition() : Node("SceneTransition") {
    // The tree is paused during a change, and _process must still run then to advance the loading
    // time.
    set_process_mode(engine::ProcessMode::Always);
    set_process(true);
    layer_ = add_child<engine::CanvasLayer>("SceneTransitionLayer");
    layer_->set_layer(st::COVER_LAYER);
    // The cover is built on this node's cover_state_, so updating that and asking for a redraw is
    // all the other methods do to change the picture.
    cover_ = layer_->add_child(std::make_unique<st::Cover>(cover_state_));
    cover_->hide();
}

SceneTransition::~SceneTransition() = default;

engine::Task<engine::Error> SceneTransition::change_scene(std::string path, StagePosition arrival, int hub_tab) {
    // The flag is set further on, in begin_cover or journey_change, before either of them waits
    // for a frame, so a second request made during a change is turned away here.
    if (busy_) co_return Error::Busy;
    if (!engine::scene_registry().exists(path)) {
        engine::log_error("Scene transition target is missing: " + path);
        show_failure_dialog();
        co_return Error::FileNotFound;
    }
    // For the hub the caller names the stage whose journey plays, and a save that cannot be read
    // fails the change. The default position means there is no arrival and leads to the plain
    // curtain.
    if (path == scene_paths::HUB && arrival != StagePosition{}) {
        const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
        if (!save) {
            show_failure_dialog();
            co_return Error::FileCantRead;
        }
        engine::Array lines = journey_lines(*save, arrival);
        if (lines.size() > 0) co_return (co_await journey_change(std::move(path), arrival, std::move(lines), hub_tab)).value_or(Error::Failed);
    } else if (path == scene_paths::RUN && meta_progress::training_stage() == StagePosition{} &&
               meta_progress::endless_range() == StagePosition{}) {
        // A normal run takes its stage from the save. Here an unreadable save only skips the
        // journey, and the change goes on behind the curtain.
        if (const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared()) {
            const StagePosition stage = meta_progress::get_stage(*save);
            engine::Array lines = journey_lines(*save, stage);
            if (lines.size() > 0) co_return (co_await journey_change(std::move(path), stage, std::move(lines), hub_tab)).value_or(Error::Failed);
        }
    }
    // A nested task that ends without a result is reported as Failed.
    co_return (co_await covered_change(std::move(path), hub_tab)).value_or(Error::Failed);
}

void SceneTransition::begin_cover() {
    busy_ = true;
    // This overwrites the tree's pause state, so callers that want to restore it must read it
    // before calling.
    get_tree()->set_paused(true);
    cover_state_ = {.progress = 0.0, .loading = true, .loading_complete = false, .loading_elapsed = 0.0, .bar = 0.0};
    cover_->show();
    cover_->queue_redraw();
}

void SceneTransition::stop_loading() {
    // Clearing loading stops _process from counting and writing the bar; the -1 keeps the bar
    // hidden whatever the elapsed time.
    cover_state_.loading = false;
    cover_state_.loading_complete = false;
    cover_state_.bar = -1.0;
    cover_->queue_redraw();
}

// The member pointer picks which number of the cover state is driven, so the curtain and the bar
// share one tween routine. It returns when the tween has finished.
engine::Task<> SceneTransition::animate(double scene_transition::CoverState::*field, double from, double to,
                                        engine::Trans trans) {
    const std::shared_ptr<engine::Tween> tween = create_tween();
    // The tree is paused while the curtain closes; a tween that paused with it would never finish,
    // and the change would hang.
    tween->set_pause_mode(engine::Tween::PauseMode::Process);
    tween->tween_method(
            this,
            [this, field](double value) {
                cover_state_.*field = value;
                cover_->queue_redraw();
            },
            from, to, st::HALF_SECONDS)
        .set_trans(trans)
        .set_ease(engine::Ease::InOut);
    co_await tween->finished;
}

engine::Task<> SceneTransition::wipe(double to) {
    // Starts from the current progress, so the curtain does not jump if it is not fully open or
    // closed.
    co_await animate(&st::CoverState::progress, cover_state_.progress, to, engine::Trans::Sine);
}

engine::Task<> SceneTransition::finish_bar(bool with_minimum) {
    // The elapsed time grows only while loading is set, so this must run before stop_loading;
    // otherwise the minimum would never be reached.
    engine::SceneTree& tree = *get_tree();
    while (with_minimum && cover_state_.loading_elapsed < st::MIN_LOADING_SECONDS) co_await engine::next_frame(tree);
    // Set before the tween starts, so _process stops writing the ramp value over the bar while the
    // tween fills it.
    cover_state_.loading_complete = true;
    co_await animate(&st::CoverState::bar, std::max(0.0, cover_state_.bar), 1.0, engine::Trans::Linear);
    cover_->queue_redraw();
}

void SceneTransition::_process(double delta) {
    if (!cover_state_.loading) return;
    cover_state_.loading_elapsed += delta;
    if (!cover_state_.loading_complete) cover_state_.bar = st::ramp_bar(cover_state_.loading_elapsed);
    cover_->queue_redraw();
}

engine::Task<engine::Error> SceneTransition::covered_change(std::string path, int hub_tab) {
    engine::SceneTree& tree = *get_tree();
    engine::SceneRegistry& registry = engine::scene_registry();
    const bool was_paused = tree.is_paused();
    begin_cover();
    // Requested before the curtain closes, so that loading already runs during the wipe.
    const bool requested = registry.request_load(path) == Error::Ok;
    co_await wipe(1.0);

    std::shared_ptr<const engine::PackedScene> packed;
    if (requested) {
        while (registry.load_status(path) == engine::SceneLoadStatus::InProgress) co_await engine::next_frame(tree);
        packed = registry.fetch_loaded(path);
    }
    // Lifted before the new scene is attached, so that it starts in a running tree. If the change
    // fails, the earlier pause state is put back below.
    tree.set_paused(false);
    std::unique_ptr<engine::Node> instance = packed ? packed->instantiate() : nullptr;
    HubEntry::prepare(instance.get(), hub_tab);

    // When the background load gave no instance, the registry is asked to change by path as a
    // second attempt, and its result decides the outcome.
    const Error result = instance ? (co_await show_scene(std::move(instance))).value_or(Error::Failed)
                                  : co_await registry.change_scene_to_file(tree, path);

    if (result == Error::Ok) {
        // The hub skips the minimum loading time; other screens keep the bar up for at least that
        // long, so it does not just flash by.
        co_await finish_bar(path != scene_paths::HUB);
        co_await engine::next_frame(tree);
    } else {
        tree.set_paused(was_paused);
        engine::log_error(engine::format("Scene transition failed: %s (%s)", path.c_str(), engine::error_text(result)));
    }
    // The bar is removed before the curtain opens, on success and failure alike, so it does not
    // hang over the revealed screen.
    stop_loading();
    co_await wipe(0.0);
    cover_->hide();
    busy_ = false;
    // Shown only after the cover is hidden and busy_ is cleared, so the player can retry at once.
    if (result != Error::Ok) show_failure_dialog();
    co_return result;
}

engine::Task<engine::Error> SceneTransition::show_scene(std::unique_ptr<engine::Node> instance) {
    engine::SceneTree& tree = *get_tree();
    auto* progressive = dynamic_cast<engine::ProgressiveScene*>(instance.get());
    if (progressive == nullptr) co_return co_await engine::change_scene_to_node(tree, std::move(instance));
    progressive->set_progressive(true);
    // Ownership moves into the scene change on the next line, so only a weak reference can be used
    // to watch the scene build.
    const engine::Weak<engine::Node> scene(instance.get());
    const Error result = co_await engine::change_scene_to_node(tree, std::move(instance));
    while (result == Error::Ok) {
        // A scene that has been freed gives null here, and the wait ends instead of going on
        // forever.
        const auto* built = dynamic_cast<const engine::ProgressiveScene*>(scene.get());
        if (!built || built->is_built()) break;
        co_await engine::next_frame(tree);
    }
    co_return result;
}

engine::Task<engine::Error> SceneTransition::run_covered(std::function<engine::Task<>()> action) {
    if (busy_) co_return Error::Busy;
    engine::SceneTree& tree = *get_tree();
    const bool was_paused = tree.is_paused();
    begin_cover();
    co_await wipe(1.0);
    // Waits until the closed curtain has really been drawn, so that the action's changes are not
    // seen.
    co_await engine::frame_drawn(tree);
    if (action) co_await action();
    // Gives the action's changes two frames to settle before the bar fills and the curtain opens.
    co_await engine::next_frame(tree);
    co_await engine::next_frame(tree);
    co_await finish_bar(false);
    co_await engine::frame_drawn(tree);
    co_await wipe(0.0);
    stop_loading();
    cover_->hide();
    // The scene stays the same here, so the pause state from before the call returns, whatever it
    // was.
    tree.set_paused(was_paused);
    busy_ = false;
    co_return Error::Ok;
}

engine::Task<engine::Error> SceneTransition::run_covered(std::function<void()> action) {
    // Wraps the plain function in a task, so both overloads share one sequence. The closure lives
    // in the called task's parameter, which keeps the captured action alive while it runs.
    co_return (co_await run_covered(std::function<engine::Task<>()>([action = std::move(action)]() -> engine::Task<> {
        if (action) action();
        co_return;
    }))).value_or(Error::Failed);
}

std::any SceneTransition::take_prepared_map(const std::string& key, int64_t seed) {
    // Key and seed must both match; a mismatch returns an empty value and leaves the map for the
    // right caller. A match hands the map over once: the fields are cleared, so a second call gets
    // nothing.
    if (prepared_key_.empty() || key != prepared_key_ || seed != prepared_seed_) return {};
    std::any map = std::move(prepared_map_);
    prepared_map_.reset();
    prepared_key_.clear();
    prepared_seed_ = 0;
    return map;
}

engine::Task<engine::Error> SceneTransition::journey_change(std::string path, StagePosition stage,
                                                            engine::Array lines, int hub_tab) {
    // Without a factory there is no overlay to play, and the change falls back to the curtain.
    if (!overlay_factory_) co_return (co_await covered_change(std::move(path), hub_tab)).value_or(Error::Failed);
    engine::SceneTree& tree = *get_tree();
    engine::SceneRegistry& registry = engine::scene_registry();
    busy_ = true;
    const bool was_paused = tree.is_paused();
    tree.set_paused(true);

    std::unique_ptr<JourneyHandshake> made = overlay_factory_();
    // All of the overlay's inputs are set before it joins the tree, so they are there from its
    // first moment. It goes under the root, not the current scene, so replacing that scene does
    // not remove it.
    made->chapter = stage.run;
    made->stage = stage.area;
    made->lines = std::move(lines);
    made->managed_loading = true;
    made->destination_name = path == scene_paths::HUB ? "menu" : "stage";
    journey_ = engine::Weak<JourneyHandshake>(tree.get_root()->add_child(std::move(made)));

    // Undoes everything done so far when preparation fails: the map, the overlay, the pause and
    // the busy flag. It is meant for failures before the old scene is replaced, as that scene then
    // stays in use.
    const auto abandon = [this, &tree, was_paused]() {
        prepared_map_.reset();
        prepared_key_.clear();
        prepared_seed_ = 0;
        if (JourneyHandshake* overlay = journey_.get()) overlay->queue_free();
        journey_ = {};
        tree.set_paused(was_paused);
        busy_ = false;
        show_failure_dialog();
    };

    co_await engine::next_frame(tree);
    const bool requested = registry.request_load(path) == Error::Ok;
    // Only a run needs a map, and only if both the seed source and the builder have been supplied.
    const bool builds_map = path == scene_paths::RUN && seed_for_ && map_builder_;
    if (builds_map) {
        // Run 2, area 3 gives the key "stage-2-3", while the builder gets zone 2, as zones count
        // from 0.
        prepared_key_ = engine::format("stage-%lld-%lld", static_cast<long long>(stage.run),
                                       static_cast<long long>(stage.area));
        prepared_seed_ = seed_for_(prepared_key_);
        // Shared with the worker so the result has an owner on both sides. The worker gets copies
        // of the builder and the seed and does not touch this node.
        const auto built = std::make_shared<std::any>();
        const Error started = map_worker_.start(
            [build = map_builder_, zone = static_cast<int>(stage.area - 1), seed = prepared_seed_, built]() {
                *built = build(zone, seed);
                return engine::Variant();
            });
        if (started != Error::Ok) {
            engine::log_error(std::string("Could not start background stage generation: ") +
                              engine::error_text(started));
            abandon();
            co_return started;
        }
        while (map_worker_.is_alive()) co_await engine::next_frame(tree);
        // Joined before the result is read, so the worker's write is complete and visible to this
        // thread.
        map_worker_.join();
        // No record is the zone's fixed map, as for a run that builds its own: failing the journey would fail
        // every retry too, since the remembered seed stays.
        prepared_map_ = std::move(*built);
        if (!prepared_map_.has_value()) engine::log_error("The journey's stage map came out empty; the zone's fixed map is used.");
    }

    std::shared_ptr<const engine::PackedScene> packed;
    if (requested) {
        while (registry.load_status(path) == engine::SceneLoadStatus::InProgress) co_await engine::next_frame(tree);
        packed = registry.fetch_loaded(path);
    }
    std::unique_ptr<engine::Node> instance = packed ? packed->instantiate() : nullptr;
    // Unlike the curtain path, there is no second attempt by path: the journey is abandoned and
    // the old screen stays.
    if (!instance) {
        engine::log_error("Could not prepare the next screen during its journey.");
        abandon();
        co_return Error::CantCreate;
    }
    HubEntry::prepare(instance.get(), hub_tab);

    while (journey_.get() && !journey_.get()->footage_ended) co_await engine::next_frame(tree);
    // The footage has ended or the overlay is gone by now. The prepared map is already stored, so
    // the new scene can fetch it with take_prepared_map while it builds.
    const Error result = (co_await show_scene(std::move(instance))).value_or(Error::Failed);
    if (result == Error::Ok) {
        co_await engine::next_frame(tree);
        co_await engine::next_frame(tree);
        if (JourneyHandshake* overlay = journey_.get()) {
            overlay->loading_complete = true;
            // Polled rather than awaited: an overlay freed without `finished` must not leave the service busy.
            bool finished = false;
            overlay->finished.connect(this, [&finished]() { finished = true; });
            while (!finished && journey_.get()) co_await engine::next_frame(tree);
        }
        // Only the hub is set running here; for another path the pause set at the start is not
        // lifted by this method.
        if (path == scene_paths::HUB) tree.set_paused(false);
    } else {
        engine::log_error(std::string("Could not attach the prepared screen: ") + engine::error_text(result));
        if (JourneyHandshake* overlay = journey_.get()) overlay->queue_free();
        tree.set_paused(was_paused);
        show_failure_dialog();
    }
    // A map the scene did not collect is dropped, so a later run with the same key and seed cannot
    // pick it up.
    prepared_map_.reset();
    prepared_key_.clear();
    prepared_seed_ = 0;
    journey_ = {};
    busy_ = false;
    co_return result;
}

void SceneTransition::show_failure_dialog() {
    // The dialog belongs to the cover's layer and not to the current scene, so it does not depend
    // on which scene is shown. It frees itself once confirmed.
    auto* dialog = layer_->add_child<engine::AcceptDialog>("SceneTransitionFailure");
    dialog->set_title("Could not change screen");
    dialog->set_text("The screen could not load. Your saved progress was kept. Please retry.");
    dialog->confirmed.connect(dialog, [dialog]() { dialog->queue_free(); });
    dialog->popup_centered();
}
