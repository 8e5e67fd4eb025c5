// The hero node's life and the run controller's operations that combat calls, in the form combat relies on; the
// run controller fills in the rest of each (the announcement overlay, the game over screen, loot, feedback).

#include "Scripts/run/node_2d.h"

#include <cmath>

#include "Scripts/field/damage_ledger.h"
#include "Scripts/field/field_buffs.h"
#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/field/starting_weapon_popup.h"
#include "Scripts/field/world_pickup.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

HeroNode::HeroNode() : engine::CharacterBody2D("Hero") {
    _damage_ledger = std::make_shared<DamageLedger>();
}

HeroNode::~HeroNode() = default;

// Before the overlay exists a post is dropped.
void HeroNode::_announce(const std::string& text, int font_size, engine::Color colour, double hold) {
    if (StageNoticeOverlay* overlay = _announce_layer.get()) overlay->post(text, font_size, colour, hold);
}

void HeroNode::_finish_run(bool /*stage_won*/, const std::string& /*reason*/) {
    if (_round_finished) return;
    _round_finished = true;
    if (_field_buffs) _field_buffs->clear();
}

bool HeroNode::_stage_targets_met() const { return false; }

void HeroNode::_gain_experience(int64_t /*amount*/) {}

engine::Vector2 HeroNode::_loot_position(double distance) {
    const double angle = _rng.randf_range(0.0, 2.0 * 3.14159265358979323846);
    const double reach = _rng.randf_range(0.7 * distance, distance);
    return get_global_position() + engine::Vector2(std::cos(angle) * reach, std::sin(angle) * reach);
}

engine::Node2D* HeroNode::_spawn_pickup(std::string_view kind, engine::Vector2 point) {
    if (!point.is_finite()) {
        engine::log_error("Cannot spawn floor loot at an invalid position");
        _announce("Floor loot could not spawn", 18, engine::Color::hex("#ff9a8a"), 1.5);
        return nullptr;
    }
    engine::SceneTree* tree = get_tree();
    engine::Node* scene = tree ? (tree->get_current_scene() ? tree->get_current_scene() : tree->get_root()) : nullptr;
    if (!scene) return nullptr;
    auto pickup = std::make_unique<WorldPickup>();
    pickup->kind = kind;
    pickup->set_global_position(point);
    return scene->add_child(std::move(pickup));
}

void HeroNode::_damage_feedback() {}


