// The stage clear, the exit it opens, the markers leading to it and the exit cinematic.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/art/directional_actor.h"
#include "Scripts/field/exit_markers.h"
#include "Scripts/field/game_over_menu.h"
#include "Scripts/field/level_reward_overlay.h"
#include "Scripts/field/field_buffs.h"
#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/maps/castle/stage_exit_gate.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/maps/outdoor/stage_map_builder.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_exit.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/core/clock.h"
#include "engine/core/config_file.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frames.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/control.h"

namespace {

// Kills and pickups lead to _check_stage_completion, which ends the run at once on a map without a
// castle exit and otherwise opens the exit. From then on _update_exit moves the markers and
// watches for the hero at the entrance, where _enter_castle starts the cinematic that ends in
// _finish_run. The hero's flags _castle_unlocked and _castle_reached carry this state between the
// methods and are only ever set here, in that order. The cinematic runs in a paused tree, so
// whatever moves during it has to be told to process while paused.
const engine::Color kGold = engine::Color::hex("#ffd66b");
const engine::Color kFailure = engine::Color::hex("#ff9a8a");
const engine::Color kCavern = engine::Color::hex("#87dccc");

using maps::StageMapKind;

// The text points at a string literal, so a Line owns nothing and can be copied freely.
struct Line {
    const char* text;
    engine::Color colour;
};

Line opening_line(StageMapKind kind) {
    switch (kind) {
        case StageMapKind::Snow: return {"THE PORTAL IS LIT!\nFOLLOW THE MARKER!", maps::exit_color(5)};
        case StageMapKind::Desert: return {"THE DOCK IS OPEN!\nBOARD THE SHIP!", kGold};
        case StageMapKind::Cavern: return {"THE ROCKFALL HAS CLEARED!\nCROSS TO THE CAVE!", kCavern};
        case StageMapKind::Castle: return {"THE THRONE ROOM IS OPEN!\nREACH THE THRONE!", kGold};
        case StageMapKind::Grounds:
        case StageMapKind::Sewer: break;
    }
    // Grounds and Sewer share this line. With no default label, a compiler's switch warning can
    // point out a kind added later, which would end up here as well.
    return {"CASTLE GATE OPEN!\nFOLLOW THE MARKER!", kGold};
}

Line goal_line(StageMapKind kind) {
    switch (kind) {
        case StageMapKind::Snow:
            return {"Clear targets, then cross to the portal.\nIce has a gentle slide.", engine::Color::hex("#c9eaff")};
        case StageMapKind::Desert: return {"Clear targets, then board the ship.", kGold};
        case StageMapKind::Cavern: return {"Clear targets to shift the rockfall,\nthen cross the stone bridge.", kCavern};
        case StageMapKind::Castle: return {"Clear targets, then reach the throne.", kGold};
        case StageMapKind::Grounds:
        case StageMapKind::Sewer: break;
    }
    return {"Clear targets, then enter the castle.", kGold};
}

// Monotonic, so a change of the system clock during the cinematic cannot stretch or cut the
// reading time; 2500000 microseconds give 2.5.
double seconds_now() { return static_cast<double>(engine::monotonic_usec()) / 1e6; }

#if MK_DEV_TOOLS
// Where the exit takes the hero in: a gate's bridge entrance, else the tunnel mouth.
engine::Vector2 exit_arrival(const maps::StageMapProps& props) {
    const maps::StageExitGate* gate = props.throne_gate();
    if (gate == nullptr) gate = props.exit_structure();
    return gate != nullptr ? gate->bridge_entrance_world_position() : props.door_world_position();
}
#endif

}  // namespace

// The three outdoor lines depend on the map kind alone; chapter and stage matter only for the
// kinds that fall to the default.
std::string RunExit::_exit_line(maps::StageMapKind kind, int64_t chapter, int64_t stage) {
    switch (kind) {
        case StageMapKind::Cavern: return "The rocks moved. The water didn't. I'll take the hint.";
        case StageMapKind::Desert: return "A ship. A dry seat. Why is nobody else getting aboard?";
        case StageMapKind::Snow: return "No wind inside that light. No footprints coming back. I wish I hadn't noticed.";
        default: return GameOverMenu::castle_victory_joke(chapter, stage);
    }
}

// Both goals must be met, and going past one does not make up for the other: with goals of 100 and
// 3, 120 kills and 2 bosses are not enough. Survival never meets them, so it cannot end through
// this check.
bool HeroNode::_stage_targets_met() const {
    return !_endless && levels()._normal_kills >= clock_._kill_goal && levels()._bosses_killed >= clock_._boss_goal;
}

void HeroNode::_check_stage_completion() { exit_._check_stage_completion(); }

// Can be called repeatedly: before the goals are met, during a batch kill or after the end it does
// nothing. Completion put off by a batch or by loot needs a later call to come about.
void RunExit::_check_stage_completion() {
    HeroNode& hero = hero_;
    if (hero._round_finished || hero._castle_reached || !hero._stage_targets_met() || hero.levels()._batch_killing) {
        return;
    }
    if (hero.loot()._floor_equipment_waiting()) {
        // The notice comes once, but the return below holds on every call until no equipment is
        // left on the floor.
        if (!collection_notice_shown_) {
            collection_notice_shown_ = true;
            hero._announce("Floor cleared!\nCollect your equipment to finish", 18, kGold, 2.0);
        }
        return;
    }
    if (_castle_pending()) {
        _open_castle_gate();
        return;
    }
    // Deferred, so the code that led to this check finishes before the result screen is built. Two
    // checks may queue two ends; the second finds _round_finished set and returns.
    engine::call_deferred(&hero, [&hero] { hero._finish_run(true, "YOU WON"); });
}

// Stays true while the exit is open and turns false only when the hero has reached it. Missing map
// props, or props of another type, count as no castle, and the stage then ends without a walk.
bool RunExit::_castle_pending() const {
    const auto* props = dynamic_cast<const maps::StageMapProps*>(hero_._map_props);
    return !hero_._castle_reached && props != nullptr && props->has_castle();
}

// Repeated checks reach this while the hero walks to the exit; the unlocked flag makes the bonus,
// the markers and the announcement happen once.
void RunExit::_open_castle_gate() {
    HeroNode& hero = hero_;
    auto* props = dynamic_cast<maps::StageMapProps*>(hero._map_props);
    if (hero._castle_unlocked || props == nullptr) return;
    hero._castle_unlocked = true;
    props->unlock_castle();
    // Both values grow by the same amount, so the elapsed time claimed at the end does not change:
    // with a duration of 120 and 40 left it is 80 before the bonus and 80 after it.
    hero.clock()._time_remaining += CASTLE_BONUS_SECONDS;
    hero.clock()._extra_time_added += CASTLE_BONUS_SECONDS;
    // The markers must exist before they are placed, and the placing shows them only because the
    // unlocked flag is already set.
    _build_exit_marker();
    _place_exit_marker();
    const Line line = opening_line(maps::kind_of(hero.world()._generated_stage_map));
    hero._announce(line.text, 24, line.colour, 3.0);
}

// The flag is set first, so a failed load or save is reported once in this run, not on every
// update. The instructions themselves appear once per area, remembered in the save.
void RunExit::_announce_castle_goal() {
    HeroNode& hero = hero_;
    castle_intro_shown_ = true;
    if (hero._endless) {
        hero._announce("SURVIVAL: Last five minutes.\nNo exit needed.", 16, kGold, 3.0);
        return;
    }
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) {
        hero._announce("Stage instructions could not load", 16, kFailure, 3.0);
        return;
    }
    // Areas are stored as text counted from one: zone index 0 is "1".
    const std::string area = std::to_string(hero.world().zone_index() + 1);
    engine::Array goals = save_values::list(*save, save_keys::ZONE_GOALS);
    for (const engine::Variant& goal : goals) {
        if (goal.is_string() && goal.as_string() == area) return;
    }
    goals.push_back(area);
    save_values::write(*save, save_keys::ZONE_GOALS, goals);
    // The instructions wait for a successful save. After a failure the area stays unrecorded, so a
    // later run can show them.
    if (!meta_progress::save_transaction(*save, false)) {
        hero._announce("Stage instructions could not save", 16, kFailure, 3.0);
        return;
    }
    const Line line = goal_line(maps::kind_of(hero.world()._generated_stage_map));
    hero._announce(line.text, 16, line.colour, 3.0);
}

// The goal is announced before the unlocked test, since it has to appear while the exit is still
// shut.
void RunExit::_update_exit() {
    HeroNode& hero = hero_;
    if (hero._round_finished) return;
    if (!castle_intro_shown_ && _castle_pending()) _announce_castle_goal();
    const auto* props = dynamic_cast<const maps::StageMapProps*>(hero._map_props);
    if (props == nullptr || !hero._castle_unlocked || hero._castle_reached) return;
#if MK_DEV_TOOLS
    if (HeroNode::exit_aid) hero.set_global_position(exit_arrival(*props));
#endif
    if (props->player_at_bridge_entrance()) {
        _enter_castle();
        return;
    }
    _place_exit_marker();
}

const engine::Control* RunExit::waypoint() const { return exit_waypoint_.get(); }

const engine::Node2D* RunExit::hero_arrow() const { return hero_exit_arrow_.get(); }

// The layer is put together with both markers before it joins the scene. The scene then owns it,
// and the weak handles go null with it, which lets a later call build it afresh.
void RunExit::_build_exit_marker() {
    if (exit_marker_layer_.get() != nullptr) return;
    engine::Node* scene = hero_._run_scene();
    if (scene == nullptr) return;
    auto layer = std::make_unique<engine::CanvasLayer>("ExitMarkerLayer");
    layer->set_layer(EXIT_MARKER_LAYER);
    const int area = static_cast<int>(hero_.world().zone_index()) + 1;
    auto card = std::make_unique<ExitWaypoint>();
    card->area = area;
    auto arrow = std::make_unique<HeroExitArrow>();
    arrow->area = area;
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    // Settings that cannot be read count as full motion.
    arrow->reduced_motion = settings && settings->reduced_motion;
    exit_waypoint_ = layer->add_child(std::move(card));
    hero_exit_arrow_ = layer->add_child(std::move(arrow));
    exit_marker_layer_ = scene->add_child(std::move(layer));
}

void RunExit::_place_exit_marker() {
    const HeroNode& hero = hero_;
    const auto* props = dynamic_cast<const maps::StageMapProps*>(hero._map_props);
    engine::Control* card = exit_waypoint_.get();
    engine::Node2D* arrow = hero_exit_arrow_.get();
    const engine::Viewport* viewport = hero.get_viewport();
    if (props == nullptr || card == nullptr || arrow == nullptr || viewport == nullptr) return;
    const bool shown = hero._castle_unlocked && !hero._castle_reached && !hero._round_finished;
    const engine::Vector2 door =
        exit_markers::nearest_door(props->door_world_position(), hero.get_global_position(), !hero._bounded_world);
    // A door without a finite x hides both markers, and the return below keeps such a value out of
    // the placement.
    card->set_visible(shown && std::isfinite(door.x));
    arrow->set_visible(card->is_visible());
    if (!card->is_visible()) return;
    // The markers sit on their own canvas layer and do not follow the camera, so world positions
    // are turned into screen positions first.
    const engine::Transform2D canvas = viewport->get_canvas_transform();
    const engine::Vector2 hero_screen = canvas.xform(hero.get_global_position());
    const exit_markers::Placement place =
        exit_markers::place(hero_screen, canvas.xform(door), viewport->get_visible_rect().size);
    card->set_position(place.card_position);
    if (auto* pointer = dynamic_cast<engine::Control*>(card->find_child("DirectionArrow", false))) {
        pointer->set_rotation(place.card_arrow_rotation);
    }
    arrow->set_position(hero_screen);
    arrow->set_rotation(place.hero_arrow_rotation);
}

// Finds the lowest used pixel row of the current frame in the hero's coordinates. A centred
// texture 64 high with its used part ending at 60 gives 60 - 32 = 28; at scale 2, offset 0 and
// position -10 the feet are at -10 + 56 = 46. Without an image the sprite's own position stands
// in.
float RunExit::_sprite_feet(const engine::AnimatedSprite2D& sprite) {
    const std::shared_ptr<engine::SpriteFrames>& frames = sprite.get_sprite_frames();
    const std::shared_ptr<engine::Texture> texture =
        frames ? frames->get_frame_texture(sprite.get_animation(), sprite.get_frame()) : nullptr;
    const std::shared_ptr<engine::Image> image = texture ? texture->get_image() : nullptr;
    if (!image) return sprite.get_position().y;
    float bottom = static_cast<float>(image->get_used_rect().end().y);
    if (sprite.is_centered()) bottom -= static_cast<float>(texture->get_height()) / 2.0F;
    return sprite.get_position().y + (sprite.get_offset().y + bottom) * sprite.get_scale().y;
}

// Answers the centring time and the whole walk time, the first being part of the second. A
// distance of 160 gives 0.5, raised to 0.6, with 0.15 for centring; 640 gives 2.0 with centring
// capped at 0.18. Centring takes at most a quarter, so the second leg always has time left.
std::pair<double, double> RunExit::_throne_walk_times(float distance) {
    const double approach = std::clamp(static_cast<double>(distance) / 320.0, 0.6, 2.0);
    return {std::min(0.18, approach * 0.25), approach};
}

// Reached is set before the cinematic starts, so neither another update nor a completion check can
// start a second ending.
void RunExit::_enter_castle() {
    HeroNode& hero = hero_;
    if (hero._castle_reached) return;
    hero._castle_reached = true;
    hero._castle_entering = true;
    if (hero._field_buffs) hero._field_buffs->clear();
    hero._reset_movement();
    hero.velocity = {};
    engine::start(_exit_cinematic());
}

void RunExit::_fade_weapons() {
    HeroNode& hero = hero_;
    hero.armor()._flashes.clear();
    hero.armor().clear_ring();
    engine::SceneTree* tree = hero.get_tree();
    if (tree == nullptr) return;
    std::shared_ptr<engine::Tween> fade = hero.create_tween();
    // The cinematic pauses the tree right after this call, and a tween bound to the pause would
    // stand still.
    fade->set_pause_mode(engine::Tween::PauseMode::Process);
    fade->set_parallel(true);
    for (const engine::Weak<engine::Node>& weak : tree->get_nodes_in_group("combat_weapon_visuals")) {
        // The group may hold handles whose node is gone; the cast then gives null and the entry is
        // skipped.
        auto* visual = dynamic_cast<engine::CanvasItem*>(weak.get());
        if (visual == nullptr || !visual->is_visible_in_tree() || visual->is_queued_for_deletion()) continue;
        engine::Color faded = visual->get_modulate();
        faded.a = 0.0F;
        fade->tween_property(visual, &engine::CanvasItem::set_modulate, &engine::CanvasItem::get_modulate, faded,
                             WEAPON_FADE_SECONDS);
    }
    engine::AnimatedSprite2D* sprite = hero.hero_sprite();
    auto* figure = sprite != nullptr ? dynamic_cast<directional_actor::DirectionalActor*>(
                                           sprite->find_child("DirectionalHero", false))
                                     : nullptr;
    if (figure != nullptr) {
        // Here the weapon is part of the figure's own drawing, so its opacity is stepped by hand,
        // and each step needs a redraw to be seen.
        fade->tween_method(
            figure,
            [figure](double opacity) {
                figure->weapon_opacity = opacity;
                figure->queue_redraw();
            },
            figure->weapon_opacity, 0.0, WEAPON_FADE_SECONDS);
    }
    // A tween with nothing to move would never end.
    fade->tween_interval(WEAPON_FADE_SECONDS);
}

// A coroutine that holds the hero by reference across its waits. The steps run in order: clear the
// screen, pause, walk to the exit, vanish, let the line be read out, darken, finish.
engine::Task<> RunExit::_exit_cinematic() {
    HeroNode& hero = hero_;
    engine::SceneTree* tree = hero.get_tree();
    auto* props = dynamic_cast<maps::StageMapProps*>(hero._map_props);
    if (tree == nullptr || props == nullptr) co_return;
    const StageMapKind kind = maps::kind_of(hero.world()._generated_stage_map);
    // With the exit reached, _update_exit no longer places or hides the markers, so the whole
    // layer is hidden here.
    if (engine::Node* layer = exit_marker_layer_.get()) {
        if (auto* canvas = dynamic_cast<engine::CanvasLayer*>(layer)) canvas->hide();
    }
    if (engine::Node* scene = hero._run_scene()) {
        if (auto* hud = dynamic_cast<engine::CanvasLayer*>(scene->find_child("ItemHUD", false))) hud->hide();
    }
    if (LevelRewardOverlay* rewards = hero.levels()._level_reward_overlay.get()) {
        rewards->hide();
        rewards->set_process(false);
    }
    hero.queue_redraw();
    _fade_weapons();
    StageNoticeOverlay* notices = hero.announcer().notices();
    // Older notices go before the exit line appears, so they do not stand beneath it.
    if (notices != nullptr) notices->clear_notices();
    const double reading =
        hero.announcer()._announce_castle_joke(_exit_line(kind, hero._chapter, hero._stage));
    // Taken as soon as the line is up, so the walk and the vanishing count towards its reading
    // time.
    const double line_shown = seconds_now();
    tree->set_paused(true);

    engine::AnimatedSprite2D* sprite = hero.hero_sprite();
    // Kept to be put back after the walk; meanwhile the sprite must process always, or its run
    // animation would freeze with the tree.
    const engine::ProcessMode sprite_mode = sprite != nullptr ? sprite->get_process_mode() : engine::ProcessMode::Inherit;
    if (sprite != nullptr) {
        sprite->set_process_mode(engine::ProcessMode::Always);
        sprite->set_offset({sprite->get_offset().x, 0.0F});
        sprite->set_speed_scale(1.0);
        const std::shared_ptr<engine::SpriteFrames>& frames = sprite->get_sprite_frames();
        if (frames && frames->has_animation("run_N")) {
            sprite->play("run_N");
        } else if (frames && frames->has_animation("run")) {
            sprite->play("run");
        }
    }
    // Measured only after the vertical offset is zeroed and the run animation chosen, as the
    // result depends on both the offset and the current frame.
    const float feet = sprite != nullptr ? _sprite_feet(*sprite) : 0.0F;
    // Two legs in sequence: first sideways until the hero is in line with the target, then
    // straight to it in the rest of the approach time. The target is for the hero's origin, so
    // callers subtract the feet where the feet should land on the spot.
    const auto walk = [&hero](double centring, double approach, engine::Vector2 target) {
        std::shared_ptr<engine::Tween> tween = hero.create_tween();
        tween->set_pause_mode(engine::Tween::PauseMode::Process);
        tween->tween_property(&hero, &HeroNode::set_global_position, &HeroNode::get_global_position,
                              engine::Vector2(target.x, hero.get_global_position().y), centring)
            .set_trans(engine::Trans::Sine)
            .set_ease(engine::Ease::InOut);
        tween->tween_property(&hero, &HeroNode::set_global_position, &HeroNode::get_global_position, target,
                              approach - centring);
        return tween;
    };
    if (kind == StageMapKind::Castle) {
        // With the feet at 46 and the entry at y 200 the hero goes to y 154, which puts the feet
        // on the entry.
        const engine::Vector2 target = props->door_entry_world_position() - engine::Vector2(0.0F, feet);
        const auto [centring, approach] = _throne_walk_times(hero.get_global_position().distance_to(target));
        // The returned tween is a temporary that lives until the whole await ends, so it stays
        // alive during the walk.
        co_await walk(centring, approach, target)->finished;
        if (sprite != nullptr) sprite->pause();
        props->reveal_throne_floor();
        if (notices != nullptr) notices->clear_notices();
        hero._announce("...that wasn't the chair.", 18, engine::Color::hex("#ffe395"), 1.2);
        co_await engine::wait_seconds(*tree, 0.25, true);
        if (sprite != nullptr) {
            std::shared_ptr<engine::Tween> drop = hero.create_tween();
            drop->set_pause_mode(engine::Tween::PauseMode::Process);
            drop->set_parallel(true);
            // Shrinking to 8% while turning half a circle, both speeding up, makes the hero seem
            // to fall through the floor. They run in parallel, so the drop takes
            // CASTLE_ENTRY_SECONDS, not twice that.
            drop->tween_property(sprite, &engine::Node2D::set_scale, &engine::Node2D::get_scale,
                                 sprite->get_scale() * 0.08F, CASTLE_ENTRY_SECONDS)
                .set_trans(engine::Trans::Quad)
                .set_ease(engine::Ease::In);
            drop->tween_property(sprite, &engine::Node2D::set_rotation, &engine::Node2D::get_rotation,
                                 std::numbers::pi_v<float>, CASTLE_ENTRY_SECONDS)
                .set_trans(engine::Trans::Quad)
                .set_ease(engine::Ease::In);
            co_await drop->finished;
            sprite->hide();
        }
    } else {
        engine::Vector2 target = props->door_entry_world_position();
        // Only the outdoor exits are reached with the feet; on other maps the hero's origin goes
        // to the entry point itself.
        if (maps::has_outdoor_exit(kind)) target.y -= feet;
        // The second leg gets CASTLE_ENTRY_SECONDS less 0.12, so that constant has to stay above
        // 0.12.
        co_await walk(0.12, CASTLE_ENTRY_SECONDS, target)->finished;
        if (sprite != nullptr) {
            std::shared_ptr<engine::Tween> fade = hero.create_tween();
            fade->set_pause_mode(engine::Tween::PauseMode::Process);
            fade->set_parallel(true);
            fade->tween_property(sprite, &engine::CanvasItem::set_modulate, &engine::CanvasItem::get_modulate,
                                 engine::Color(1, 1, 1, 0), 0.18);
            // The shadow is a child of the hero, not of the sprite, so fading the sprite would
            // leave it lying on the ground.
            if (auto* shadow = dynamic_cast<engine::CanvasItem*>(hero.find_child("GroundShadow", false))) {
                fade->tween_property(shadow, &engine::CanvasItem::set_modulate, &engine::CanvasItem::get_modulate,
                                     engine::Color(1, 1, 1, 0), 0.18);
            }
            co_await fade->finished;
            sprite->hide();
        }
    }
    if (sprite != nullptr) sprite->set_process_mode(sprite_mode);
    // Only the rest of the reading time is waited out: 4.0 seconds with 2.5 already gone leave
    // 1.5, and a walk longer than the line adds no wait.
    const double left = reading - (seconds_now() - line_shown);
    if (left > 0.0) co_await engine::wait_seconds(*tree, left, true);
    std::shared_ptr<engine::Tween> dark = hero.create_tween();
    dark->set_pause_mode(engine::Tween::PauseMode::Process);
    dark->tween_property(&hero, &engine::CanvasItem::set_modulate, &engine::CanvasItem::get_modulate,
                         engine::Color(0, 0, 0, 1), 0.2);
    co_await dark->finished;
    // The tree is still paused here and stays so for the result screen; had the round already been
    // finished by then, this call would do nothing.
    hero._finish_run(true, "YOU WON");
}
