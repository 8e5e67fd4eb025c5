// The hero node's set-up: stage and mode from the save, hero strength, and the order in which the stage map, its
// floor layers and the run's overlays are made and join the scene, at once or a step per frame.

#include <memory>

#include "Scripts/art/cape_wear.h"
#include "Scripts/art/champion_animations.h"
#include "Scripts/art/stepped_build.h"
#include "Scripts/combat/actor_shadow.h"
#include "Scripts/field/field_buffs.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/run_gear_unlocks.h"
#include "Scripts/progress/skill_progress.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/ui/audio_manager.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/viewport.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/render/sprite_frames.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"

namespace {

// Brings the hero node up through the steps in `set_up_step_`. `_ready` either loops over
// `set_up_next` until it is done or starts a task that calls it through `SetUpSteps`. Each call
// does one piece of work and moves on when the current step has nothing left. Begin fixes the
// champion and the stage, which the art and strength steps read, and Controls comes last to switch
// on physics and input. `art_build_` holds a half-made art set between calls.
double bonus(const engine::Dictionary& bonuses, const char* key) { return bonuses.get(key, 0.0).as_real(); }

// The hero's set-up as a stepped build; the task that steps it belongs to the hero.
struct SetUpSteps {
    HeroNode* hero;
    bool done() const { return hero->set_up_done(); }
    void build_next() { hero->set_up_next(); }
    bool result() const { return hero->set_up_done(); }
};

}  // namespace

void HeroNode::_load_stage_progress() {
    _hard_mode = meta_progress::is_hard();
    campaign_rules::StagePosition position = meta_progress::training_stage();
    // A default position means that none is chosen. The survival stage wins over the training
    // stage, and the campaign stage is used when neither is set.
    if (position == campaign_rules::StagePosition{}) position = meta_progress::get_stage();
    if (const campaign_rules::StagePosition survival = meta_progress::endless_stage();
        !(survival == campaign_rules::StagePosition{})) {
        position = survival;
    }
    _chapter = position.run;
    _stage = position.area;
    // Goals of the campaign stage; `set_up_strength` replaces them for training.
    clock_._kill_goal = meta_progress::kill_goal(_stage);
    clock_._boss_goal = meta_progress::boss_goal(_stage);
    _training = !(meta_progress::training_stage() == campaign_rules::StagePosition{});
    _endless = !(meta_progress::endless_range() == campaign_rules::StagePosition{});
    // Cleared here, before `set_up_strength` passes it to the health and damage multipliers.
    if (_training || _endless) _hard_mode = false;
}

// Takes the first animated sprite among the direct children, so another one added to the hero must
// come after it.
engine::AnimatedSprite2D* HeroNode::hero_sprite() const {
    for (engine::Node* child : get_children()) {
        if (auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(child)) return sprite;
    }
    return nullptr;
}

bool HeroNode::directional_art() const {
    const engine::AnimatedSprite2D* sprite = hero_sprite();
    if (sprite == nullptr || !sprite->get_sprite_frames()) return false;
    // Judged by the first frame of the current animation, so the answer follows whichever frames
    // the sprite holds now.
    const std::shared_ptr<engine::Texture> frame =
        sprite->get_sprite_frames()->get_frame_texture(sprite->get_animation(), 0);
    return frame && frame->has_meta("directional_hero");
}

// The champion's frames, then the worn cape's, then the held-gear frames that place the weapon and the brooch, a
// facing or a frame per step; true once the set of `step` is made. A set that cannot be built leaves the one before
// it on the sprite.
bool HeroNode::set_up_hero_art(SetUpStep step) {
    engine::AnimatedSprite2D* sprite = hero_sprite();
    if (sprite == nullptr) return true;
    const bool caped = cape_wear::worn(stats_._champion_id);
    // Without a cape this step has nothing to make and counts as finished.
    if (step == SetUpStep::CapedArt && !caped) return true;
    // Made once per set and kept over calls. The first set is built without the cape even if one
    // is worn; the held-gear set includes the cape when it is worn.
    if (!art_build_) {
        art_build_ = std::make_unique<champion_animations::CombatBuild>(
            stats_._champion_id, step != SetUpStep::Art && caped, step == SetUpStep::HeldArt);
    }
    // At most one piece per call. The test before it covers a build that is already complete when
    // created.
    if (!art_build_->done()) art_build_->build_next();
    if (!art_build_->done()) return false;
    champion_animations::AnimationSet frames = art_build_->result();
    // Released so that the next art step starts a build of its own.
    art_build_.reset();
    const bool shown = frames != nullptr;
    if (shown) {
        sprite->set_sprite_frames(std::move(frames));
        sprite->play("idle");
    }
    // The shadow is added in the first art step only, whether or not its frames could be built.
    // The held weapon needs its own frames, so it is set up only when those are on the sprite.
    if (step == SetUpStep::Art) {
        auto shadow = std::make_unique<ActorShadow>();
        shadow->configure(*sprite);
        add_child(std::move(shadow));
    } else if (step == SetUpStep::HeldArt && shown) {
        held_gear_._setup_held_weapon(*sprite);
    }
    return true;
}

void HeroNode::set_up_strength() {
    if (engine::SceneTree* tree = get_tree()) {
        if (auto* audio = dynamic_cast<AudioManager*>(tree->get_root()->find_child("AudioManager", false))) {
            audio->play_music("game");
        }
    }
    if (_endless) clock_._run_duration = clock_._time_remaining = RunClock::LONG_RUN_DURATION;
    if (_training) {
        clock_._kill_goal = RunClock::TRAINING_KILL_GOAL;
        clock_._boss_goal = 3;
        clock_._run_duration = clock_._time_remaining = RunClock::LONG_RUN_DURATION;
    }
    _hp_multiplier = meta_progress::hp_multiplier(_chapter, _stage, _hard_mode);
    _damage_multiplier = meta_progress::damage_multiplier(_chapter, _stage, _hard_mode);

    const engine::Dictionary hero = meta_progress::hero_bonuses();
    // Health shares are summed and applied once at the end: 0.10, 0.20 and 0.05 on 100 health give
    // 135, not the 138.6 of multiplying them in turn.
    double health_fraction = bonus(hero, "hp") + bonus(stats_._champion_bonuses, "hp");
    _hero_damage_bonus = bonus(hero, "damage");
    stats_._hero_defense = bonus(hero, "defense") + bonus(stats_._champion_bonuses, "defense");
    _hero_level = meta_progress::get_hero().level;
    const equipment_progress::EquipmentState equipment = equipment_progress::state();
    const auto add_strength = [&](const engine::Dictionary& bonuses) {
        health_fraction += bonus(bonuses, "hp");
        _hero_damage_bonus += bonus(bonuses, "damage");
        stats_._hero_defense += bonus(bonuses, "defense");
    };
    // If the equipment cannot be read, the error is logged and the run goes on without its
    // bonuses; skills are handled the same way.
    if (equipment.ok) {
        stats_._equipment_bonuses = equipment_progress::bonuses(equipment);
        add_strength(stats_._equipment_bonuses);
        // Applied before `_base_move_speed` is stored below, so the base speed already includes
        // gear.
        move_speed *= 1.0 + bonus(stats_._equipment_bonuses, "speed");
    } else {
        engine::log_error(equipment.message);
    }
    const skill_progress::SkillState skills = skill_progress::state();
    if (skills.ok) {
        stats_._skill_bonuses = skill_progress::bonuses(skills);
        add_strength(stats_._skill_bonuses);
    } else {
        engine::log_error(skills.message);
    }
    max_health *= 1.0 + health_fraction;
    // Needs the final `max_health`, so it follows the line that applies the summed shares.
    stats_._scale_percent_bonuses(max_health);
    stats_._base_max_health = max_health;
    stats_._base_move_speed = move_speed;
    // Filled after the maximum is final; set earlier, the hero would start below full health.
    health = max_health;

    if (const engine::Viewport* viewport = engine::Viewport::of(*this)) {
        set_position(viewport->get_visible_rect().size / 2.0F);
    }
    world_._create_grass_floor();
}

// Needs a parent that is a progressive scene and a tree to run the task in; otherwise the set-up
// runs in one go.
bool HeroNode::shown_progressively() const {
    const auto* scene = dynamic_cast<const engine::ProgressiveScene*>(get_parent());
    return scene != nullptr && scene->is_progressive() && get_tree() != nullptr;
}

// At once or over frames the steps run in one order, so both draw the same numbers and make the same scene; the
// seeds and the map come first so that the map builds on the worker while the art is made.
bool HeroNode::set_up_next() {
    switch (set_up_step_) {
        case SetUpStep::Begin: {
            // The id comes first: the bonuses are looked up by it, and the art steps build their
            // frames from it.
            stats_._champion_id = champion_progress::active_id();
            stats_._champion_bonuses = champion_catalog::bonuses(stats_._champion_id);
            _gear_pool = run_gear_unlocks::drop_pool();
            _rng.set_seed(engine::clock_seed());
            _load_stage_progress();
            world_._start_stage_map(shown_progressively());
            set_up_step_ = SetUpStep::Art;
            break;
        }
        case SetUpStep::Art:
        case SetUpStep::CapedArt:
        case SetUpStep::HeldArt:
            // Adding 1 relies on the enum listing Art, CapedArt, HeldArt and Strength in this
            // order; a step put between them would run here too.
            if (set_up_hero_art(set_up_step_)) set_up_step_ = static_cast<SetUpStep>(static_cast<int>(set_up_step_) + 1);
            break;
        case SetUpStep::Strength:
            // The map is taken over before `set_up_strength`, which ends by making the floor.
            world_._take_stage_map();
            set_up_strength();
            set_up_step_ = SetUpStep::ExitSheets;
            break;
        case SetUpStep::ExitSheets:
            // One sheet per call; false means none is left, and only then does the step change.
            if (!world_._decode_next_exit_sheet()) set_up_step_ = SetUpStep::Layers;
            break;
        case SetUpStep::Layers:
            if (!world_._join_next_layer()) set_up_step_ = SetUpStep::Overlays;
            break;
        case SetUpStep::Overlays: {
            announcer_._build_announcer();
            auto buffs = std::make_unique<FieldBuffs>(*this);
            // The child list owns the buffs; `_field_buffs` is a plain pointer to them, which
            // `_buff_effects` hands out.
            _field_buffs = add_child(std::move(buffs));
            hud_._build_run_hud();
            set_up_step_ = SetUpStep::Controls;
            break;
        }
        case SetUpStep::Controls:
            // This call and the story below are deferred, so they run after this step has returned
            // and find the set-up marked as done.
            call_deferred(this, [this] { loot()._seed_world_rewards(); });
            input_._build_field_controls();
            call_deferred(this, [this] { start()._show_stage_story(); });
            set_physics_process(true);
            set_process_input(true);
            // Set before `built` is emitted, so a listener that asks `is_built` gets true.
            set_up_step_ = SetUpStep::Done;
            if (auto* scene = dynamic_cast<engine::ProgressiveScene*>(get_parent())) scene->built.emit();
            break;
        case SetUpStep::Done: break;
    }
    return set_up_done();
}

void HeroNode::_ready() {
    if (engine::SceneTree* tree = get_tree()) {
        // Connected before the `runs_stage_attempt` test, so a hero without a stage attempt gets
        // it as well.
        tree->physics_frame.connect(this, [this](double) { damage_._open_weapon_hit_cache(); });
    }
    if (!runs_stage_attempt) return;
    if (!shown_progressively()) {
        while (!set_up_next()) continue;
        return;
    }
    // The loop and the controls wait for a whole stage.
    set_physics_process(false);
    set_process_input(false);
    // The tree can be dereferenced because `shown_progressively` has already checked that it is
    // not null.
    engine::start(this, stepped_build::run_progressively(*get_tree(), SetUpSteps{this}));
}

BuffEffects* HeroNode::_buff_effects() const { return _field_buffs; }
