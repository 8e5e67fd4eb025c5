/*
 * Drives one enemy through fixed physics steps: timers and damage over time come first, then
 * attacks, steering, movement and contact damage. Direct hits and dot ticks share one damage
 * method, which reports the health removed to the hero's record and ends the enemy at zero health.
 * Timed states and dots are folded into one bit set that decides overlay, icons and tint. Mob and
 * boss attacks are separate nodes added beside the enemy; a running one can take over its
 * velocity, pose and contact check. Death sets a flag first, because the node itself is only
 * queued for deletion.
 */
#include "Scripts/combat/enemy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

#include "Scripts/combat/actor_shadow.h"
#include "Scripts/combat/boss_attack.h"
#include "Scripts/combat/buff_effects.h"
#include "Scripts/combat/combat_geometry.h"
#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/combat_text.h"
#include "Scripts/combat/enemy_death_fx.h"
#include "Scripts/combat/enemy_projectile.h"
#include "Scripts/combat/enemy_status_fx.h"
#include "Scripts/combat/hero_damage.h"
#include "Scripts/combat/hero_intake.h"
#include "Scripts/combat/mob_attack.h"
#include "Scripts/combat/status_effects.h"
#include "Scripts/combat/step_timer.h"
#include "Scripts/maps/castle/stage_queries.h"
#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/render/shader.h"
#include "engine/render/shader_material.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/text_layout.h"

namespace {

using engine::Vector2;

// Knockback speed lost per second: a push of 300 has faded after 300 / 900, about a third of a
// second.
constexpr double KNOCKBACK_FADE = 900.0;
constexpr double ROUTE_POINT_REACHED = 14.0;
// Closer to the hero than this, an enemy on a navigated map heads straight for the hero instead of
// the next route point.
constexpr double ROUTE_IGNORED_WITHIN = 44.0;
constexpr double CATCHUP_DISTANCE = 240.0;
// A ranged boss stands and shoots only between these two distances; outside the band it walks as
// usual.
constexpr double SHOT_BAND_NEAR = 95.0;
constexpr double SHOT_BAND_FAR = 240.0;

const engine::Color WINDUP_INK = engine::Color::hex("#f4bd68");
const engine::Color BAR_BACK = engine::Color::hex("#303030");
const engine::Color MOB_BAR = engine::Color::hex("#7bd36b");
const engine::Color BOSS_BAR = engine::Color::hex("#edbd45");
const engine::Color BURN_TINT = engine::Color::hex("#ff9c62");
const engine::Color COLD_TINT = engine::Color::hex("#91cfff");
const engine::Color BUBBLE_FILL = engine::Color::hex("#241b16");
const engine::Color BUBBLE_EDGE = engine::Color::hex("#e6c992");
const engine::Color BUBBLE_TEXT = engine::Color::hex("#fff1d2");
constexpr const char* DEFAULT_SHOT_INK = "#a8dd79";

// Stops at zero, so "greater than zero" is the test for a running state and no negative time is
// carried over.
double count_down(double seconds, double step) { return std::max(0.0, seconds - step); }

// The place of a status in ENEMY_ORDER, -1 outside it. A crowd asks this of every running dot each step, so a
// name is only compared in full where its length and first letter match.
constexpr int order_index(std::string_view id) {
    const auto& order = status_effects::ENEMY_ORDER;
    for (size_t i = 0; i < order.size(); ++i) {
        if (id.size() == order[i].size() && id.front() == order[i].front() && id == order[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// consteval turns a name missing from ENEMY_ORDER into a build error: order_index gives -1, and a
// shift by a negative count is not a constant expression.
consteval uint32_t dot_bit(std::string_view id) { return 1U << order_index(id); }

// Resolves the archetype once into an enum, so steering compares no strings in its per-step work.
Enemy::Gait gait_of(std::string_view archetype) {
    if (archetype == "bat") return Enemy::Gait::bat;
    if (archetype == "goblin") return Enemy::Gait::goblin;
    if (archetype == "flame_slime") return Enemy::Gait::flame_slime;
    return Enemy::Gait::plain;
}

std::string shot_ink(std::string_view status) {
    for (const status_effects::ShotInk& ink : status_effects::SHOT_INK) {
        if (ink.status == status) return std::string(ink.colour);
    }
    return DEFAULT_SHOT_INK;
}

// Binary search over entries kept sorted by name. The result is also the place where a missing
// name has to be inserted to keep that order.
template <typename Entries>
auto first_not_before(Entries& entries, std::string_view id) {
    const auto before = [](const EnemyDots::value_type& entry, std::string_view key) {
        return std::string_view(entry.first) < key;
    };
    return std::lower_bound(entries.begin(), entries.end(), id, before);
}

}  // namespace

EnemyDots::iterator EnemyDots::find(std::string_view id) {
    // Reuses the const search and turns its result into a mutable iterator by offset. A miss gives
    // the offset of the end, so it comes out as end() here too.
    return entries_.begin() + (std::as_const(*this).find(id) - entries_.cbegin());
}

EnemyDots::const_iterator EnemyDots::find(std::string_view id) const {
    const auto at = first_not_before(entries_, id);
    return at != entries_.end() && at->first == id ? at : entries_.end();
}

EnemyDotEntry& EnemyDots::operator[](std::string_view id) {
    const auto at = first_not_before(entries_, id);
    if (at != entries_.end() && at->first == id) return at->second;
    // Only a new key counts as a change. Updating a dot that already runs leaves the set of names
    // alone, so the bits cached by status_bits stay valid.
    ++key_changes_;
    return entries_.insert(at, {std::string(id), EnemyDotEntry{}})->second;
}

Enemy::Enemy(const EnemyDefinition& definition)
    : engine::CharacterBody2D("Enemy"),
      player(definition.player),
      move_speed(definition.move_speed),
      contact_damage(definition.contact_damage),
      defense(definition.defense),
      incoming_attack_rating(definition.incoming_attack_rating),
      boss_catchup_multiplier(definition.boss_catchup_multiplier),
      enemy_kind(definition.kind) {
    health = max_health = definition.max_health;
    is_boss = definition.boss;
    if (definition.boss) set_meta("boss_index", definition.boss_index);
    set_collision_layer(LAYER);
    set_collision_mask(definition.collision_mask);
    // Everything of the body runs in fixed steps; its per-frame slot would only cost a crowd time.
    set_process(false);
}

Enemy::~Enemy() = default;

CombatHero* Enemy::hero() const { return player.get(); }

std::string Enemy::art_id() const { return enemy_catalog::artwork_id(enemy_kind, is_boss); }

// Tests the enemy's position only, not the extent of its sprite. A positive margin shrinks the
// view: with 45, a point 30 inside the edge does not count as on screen.
bool Enemy::on_screen(double margin) const {
    const Vector2 screen = get_canvas_transform().xform(get_global_position());
    const engine::Rect2 view = get_viewport_rect();
    const auto m = static_cast<float>(margin);
    return screen.x >= view.position.x + m && screen.y >= view.position.y + m &&
           screen.x <= view.position.x + view.size.x - m && screen.y <= view.position.y + view.size.y - m;
}

bool Enemy::sight_blocked(Vector2 to) const {
    engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::of(*this);
    // Without a physics world nothing can block the view, so sight counts as clear.
    if (world == nullptr) return false;
    return world->intersect_ray(get_global_position(), to, SCENERY_LAYER).collider.get() != nullptr;
}

// Gives the part of the offset the body can move before it hits something, and the whole offset
// when nothing is in the way. It only tests; the body stays where it is.
Vector2 Enemy::clear_travel(Vector2 offset) const {
    const engine::MotionResult result = test_move(get_global_transform(), offset);
    return result.collides ? result.travel : offset;
}

void Enemy::_ready() {
    CombatHero* hero_node = hero();
    // Looked up once, among the hero's direct children. If the node is not there at this moment,
    // steering leaves out its speed scale for the whole life of this enemy.
    if (hero_node != nullptr) buffs_ = dynamic_cast<const BuffEffects*>(hero_node->find_child("FieldBuffs", false));
    const enemy_catalog::EnemyEntry& entry = enemy_catalog::definition(enemy_kind, is_boss);
    // A kind without a catalog entry cannot be built. Marking it dead keeps steps and hits off the
    // half-made node until it is freed; died is not emitted.
    if (entry.id.empty()) {
        _dead = true;
        queue_free();
        return;
    }
    _gait = gait_of(entry.archetype);
    _inflicts = std::string(status_effects::inflicted_by(enemy_kind));
    _ranged = is_boss && enemy_catalog::ranged(art_id(), true);
    engine::Rng& rng = engine::decoration_rng();
    // Random starting values put enemies that spawn together out of step, so they do not shoot,
    // sprint and weave in unison.
    _shot_cooldown = rng.randf_range(1.0, 2.5);
    _pursuit_clock = rng.randf_range(0.0, 4.0);
    _drift_phase = rng.randf_range(0.0, 2.0 * std::numbers::pi);
    _drift_rate = rng.randf_range(1.4, 2.3);
    _drift_strength = is_boss ? rng.randf_range(0.04, 0.08) : rng.randf_range(0.12, 0.24);
    // Filled again here, so a max_health changed between construction and entering the tree still
    // starts with a full bar.
    health = max_health;
    if (!is_boss) _lunge = MobAttack::pattern(MobAttack::attack_kind(enemy_kind));
    if (MobAttack::enabled(*this)) _mob_attack_timer = MobAttack::initial_cooldown(*this);

    auto collider =
        std::make_unique<engine::CollisionShape2D>("Collider", engine::Shape2D::circle(static_cast<float>(body_radius(is_boss))));
    collider->set_process(false);
    collider->set_physics_process(false);
    add_child(std::move(collider));
    auto sprite = std::make_unique<engine::AnimatedSprite2D>("Sprite");
    sprite->set_sprite_frames(enemy_catalog::frames(enemy_kind, is_boss));
    sprite->set_animation(std::string(enemy_catalog::IDLE_ANIMATION));
    // A ranged boss does not play its idle animation: frame 0 is its resting pose and frame 1 its
    // windup, both set by the shooting code.
    if (_ranged) {
        sprite->stop();
        sprite->set_frame(0);
    } else {
        sprite->play(std::string(enemy_catalog::IDLE_ANIMATION));
    }
    _sprite = add_child(std::move(sprite));
    auto shadow = std::make_unique<ActorShadow>();
    shadow->configure(*_sprite, entry.archetype == "bat");
    _shadow = add_child(std::move(shadow));
    auto overlay = std::make_unique<EnemyStatusFx>();
    overlay->radius = is_boss ? 45.0 : 22.0;
    _status_fx = add_child(std::move(overlay));
    if (hero_node != nullptr) face(hero_node->get_global_position());
    // Has to come after the sprite and the shadow are created, since the reveal sets the material
    // of one and the opacity of the other.
    start_spawn_reveal();
}

void Enemy::start_spawn_reveal() {
    _spawn_elapsed = 0.0;
    if (_sprite != nullptr) {
        // If the shader cannot be loaded, the sprite is visible at once and only the shadow fades
        // in.
        if (std::shared_ptr<engine::Shader> shader = engine::Shader::load(DISSOLVE_SHADER)) {
            dissolve_ = engine::ShaderMaterial::create(shader);
            dissolve_->set_shader_parameter("progress", 1.0);
            _sprite->set_material(dissolve_);
        }
    }
    if (_shadow != nullptr) _shadow->set_modulate({1, 1, 1, 0});
    if (CombatHero* hero_node = hero()) face(hero_node->get_global_position());
}

// The reveal is visual only: steering and contact damage do not wait for it. Progress runs from 1
// down to 0 while the shadow's opacity runs from 0 up to 1.
void Enemy::advance_appearance(double delta) {
    if (_spawn_elapsed >= SPAWN_DURATION) return;
    _spawn_elapsed = std::min(SPAWN_DURATION, _spawn_elapsed + delta);
    const double p = _spawn_elapsed / SPAWN_DURATION;
    if (dissolve_) dissolve_->set_shader_parameter("progress", 1.0 - p);
    if (_shadow != nullptr) _shadow->set_modulate({1, 1, 1, static_cast<float>(p)});
    // Once fully revealed, the sprite goes back to its normal material and the dissolve material
    // is released.
    if (_spawn_elapsed >= SPAWN_DURATION && _sprite != nullptr) {
        _sprite->set_material(nullptr);
        dissolve_.reset();
    }
}

// Announces the enemy once, the first time it is in view. Damage calls this too, so an enemy
// killed before its next step is still announced if it is visible.
void Enemy::test_encounter() {
    if (_encountered || !on_screen()) return;
    _encountered = true;
    encountered.emit(art_id());
}

// A sideways difference of up to 1 unit keeps the current side, so an enemy straight above or
// below the hero does not flip back and forth.
void Enemy::face(Vector2 target) {
    if (_sprite == nullptr) return;
    const float dx = target.x - get_global_position().x;
    // Setting the same side would queue the sprite's redraw every step for nothing.
    if (std::abs(dx) > 1.0F && (dx < 0.0F) != _sprite->is_flipped_h()) _sprite->set_flip_h(dx < 0.0F);
}

void Enemy::_physics_process(double delta) {
    if (_dead) return;
    advance_appearance(delta);
    test_encounter();
    _contact_timer = count_down(_contact_timer, delta);
    _slow_time = count_down(_slow_time, delta);
    _stun_time = count_down(_stun_time, delta);
    _zap_time = count_down(_zap_time, delta);
    _hit_time = count_down(_hit_time, delta);
    // A dot may kill the enemy here. The rest of the step is then skipped, so a dead enemy neither
    // moves nor attacks nor touches the hero.
    if (!tick_dots(delta)) return;
    refresh_status_visuals();
    CombatHero* hero_node = hero();
    // Without a hero, timers and dots still run, but the enemy neither steers nor slides.
    if (hero_node == nullptr) return;
    face(hero_node->get_global_position());
    if (is_boss) run_bark(delta);
    if (!is_boss) run_mob_attack(*hero_node, delta);
    if (is_boss) run_boss_attack(*hero_node, delta);
    set_velocity(steer(*hero_node, delta));
    move_and_slide(delta);
    // Faded only after the move, so the first step after a hit uses the full push.
    _knockback = _knockback.move_toward({}, static_cast<float>(KNOCKBACK_FADE * delta));
    // Poses come after the movement and before the redraw check, because that check and the
    // drawing read the sprite's offset.
    if (is_boss) pose_for_boss_attack();
    if (MobAttack* lunge = running_mob_attack()) {
        lunge->animate();
        lunge->resolve_hit();
    }
    touch(*hero_node);
    redraw_when_changed();
}

void Enemy::redraw_when_changed() {
    const bool rides = is_boss || running_mob_attack() != nullptr;
    // The aim counts only during a windup, when the aiming line is drawn; otherwise zero stands in
    // for it, so a leftover aim causes no redraw. Icon changes queue their own redraw.
    const DrawnState now{health, _windup > 0.0 ? _aim : Vector2{}, _bark_remaining > 0.0,
                         rides && _sprite != nullptr ? _sprite->get_offset().y : 0.0F};
    if (now == drawn_ && !now.bark) return;  // the bubble keeps to the screen edges as the view moves
    drawn_ = now;
    queue_redraw();
}

bool Enemy::tick_dots(double delta) {
    for (auto it = _dots.begin(); it != _dots.end();) {
        EnemyDotEntry& entry = it->second;
        // The tick countdown loses only the time the dot was still alive: with 0.04 s remaining
        // and a step of 0.1 s, it moves by 0.04 s, so an expired dot earns no extra tick.
        const double active = std::min(delta, entry.remaining);
        entry.remaining = std::max(0.0, entry.remaining - delta);
        entry.tick -= active;
        // A long step can cover several ticks, so this loops. Adding the interval instead of
        // resetting the countdown carries the overrun into the next tick and keeps the average
        // rate exact.
        while (step_timer::run_out(entry.tick)) {
            entry.tick += status_effects::DOT_TICK;
            // Only a death, after which the entry is left alone, could drop it, so the source is lent.
            take_damage(entry.damage, false, entry.source);
            if (_dead) return false;
        }
        it = step_timer::run_out(entry.remaining) ? _dots.erase(it) : std::next(it);
    }
    return true;
}

// Returns the damage after defense, not capped by the health left, and 0 for an enemy already
// dead.
double Enemy::take_damage(double amount, bool critical, const engine::Dictionary& source, bool bypass_defense) {
    if (_dead) return 0.0;
    // Defense reduces by a ratio and never to zero for a positive rating: with rating 100 and
    // defense 50, a hit of 30 becomes 30 * 100 / 150 = 20.
    if (defense > 0.0 && !bypass_defense) amount *= incoming_attack_rating / (incoming_attack_rating + defense);
    test_encounter();
    if (CombatHero* hero_node = hero()) {
        // Must run before health is lowered, because the record takes only health really removed:
        // a hit of 20 on 8 health is recorded as 8, while the floating number shows 20.
        hero_node->damage().record_damage_dealt(source, std::min(std::max(0.0, health), std::max(0.0, amount)));
    }
    engine::Node* parent = get_parent();
    const Vector2 above{0.0F, is_boss ? -65.0F : -32.0F};
    CombatText::spawn(parent, get_position() + above, amount, critical, instance_id());
    health -= amount;
    if (health <= 0.0) {
        // Set before the signal goes out, so a listener that damages this enemy again gets 0 back
        // and cannot start a second death.
        _dead = true;
        died.emit(this);
        // The effect needs the sprite, position and knockback, so it is spawned before the node is
        // queued for deletion.
        EnemyDeathFx::spawn(parent, _sprite, get_position(), is_boss, _knockback);
        queue_free();
    } else {
        // Starts the short white flash; the refresh shows it at once instead of on the next step.
        _hit_time = 0.1;
        refresh_status_visuals();
    }
    return amount;
}

// Timers are set, not added up, so repeated hits renew a state without stacking its length. An
// unknown effect name changes nothing.
void Enemy::apply_weapon_effect(std::string_view effect, double damage, const engine::Dictionary& source) {
    if (_dead) return;
    double tick_share = 0.0;
    if (effect == "burn") {
        tick_share = 0.25;
    } else if (effect == "bleed") {
        tick_share = 0.3;
    } else if (effect == "acid") {
        tick_share = 0.35;
        _slow_time = 3.0;
    } else if (effect == "chill") {
        _slow_time = 2.0;
    } else if (effect == "freeze") {
        _stun_time = 1.0;
        _slow_time = 2.0;
    } else if (effect == "zap") {
        _zap_time = 0.3;
    } else {
        return;
    }
    if (tick_share > 0.0) {
        EnemyDotEntry fresh;
        fresh.remaining = DOT_SECONDS;
        // The damage of one tick, not of the whole dot: a burn from a hit of 40 deals 0.25 * 40 =
        // 10 each tick, before defense.
        fresh.damage = tick_share * damage;
        fresh.source = source;
        auto running = _dots.find(effect);
        // A renewed dot gets new time, damage and source but keeps its running countdown.
        // Restarting it would let fast hits push the next tick back again and again.
        fresh.tick = running != _dots.end() ? running->second.tick : status_effects::DOT_TICK;
        _dots.insert_or_assign(effect, std::move(fresh));
    }
    refresh_status_visuals();
}

template <typename Visit>
void Enemy::for_each_status(Visit visit) const {
    // The dots are already in name order and so are the timed states, so merging the two gives the sorted list.
    const std::array<std::pair<std::string_view, bool>, 3> timed = {
        {{"chill", _slow_time > 0.0}, {"freeze", _stun_time > 0.0}, {"zap", _zap_time > 0.0}}};
    auto dot = _dots.begin();
    for (const auto& [id, running] : timed) {
        if (!running) continue;
        // Emits the dots that sort before the next timed state. With acid and burn running on a
        // slowed and zapped enemy, the visits are acid, burn, chill, zap.
        for (; dot != _dots.end() && std::string_view(dot->first) < id; ++dot) visit(std::string_view(dot->first));
        visit(id);
    }
    for (; dot != _dots.end(); ++dot) visit(std::string_view(dot->first));
}

std::vector<std::string> Enemy::status_states() const {
    std::vector<std::string> states;
    for_each_status([&states](std::string_view id) { states.emplace_back(id); });
    return states;
}

uint32_t Enemy::status_bits() const {
    // The dot part is rebuilt only when the set of names has changed; the timed states are cheap
    // to test and are added fresh on each call.
    if (dot_bits_at_ != _dots.key_changes()) {
        dot_bits_ = 0;
        for (const auto& [id, entry] : _dots) {
            const int known = order_index(id);
            // Names outside ENEMY_ORDER share a single bit, so the bits can tell that such a dot
            // runs but not which one.
            dot_bits_ |= known < 0 ? UNLISTED_DOT : 1U << known;
        }
        dot_bits_at_ = _dots.key_changes();
    }
    uint32_t bits = dot_bits_;
    if (_slow_time > 0.0) bits |= SLOWED;
    if (_stun_time > 0.0) bits |= STUNNED;
    if (_zap_time > 0.0) bits |= ZAPPED;
    return bits;
}

void Enemy::refresh_status_visuals() {
    // Every hit and every step asks this of a whole crowd: the overlay and icons follow only a change of the set.
    const uint32_t bits = status_bits();
    // With an unlisted dot the set may change while the bits stay equal, so the names themselves
    // are compared on every call in that case.
    if (bits != shown_status_bits_ || (bits & UNLISTED_DOT) != 0) {
        shown_status_bits_ = bits;
        size_t shown = 0;
        bool same = true;
        for_each_status([&](std::string_view id) {
            same = same && shown < overlay_states_.size() && overlay_states_[shown] == id;
            ++shown;
        });
        // The count catches a new list that is only the beginning of the old one: after acid and
        // zap, a lone acid matches in its first place but has one entry fewer. Strings are built
        // only when the lists differ.
        if (!same || shown != overlay_states_.size()) {
            overlay_states_ = status_states();
            if (_status_fx != nullptr) _status_fx->set_states({overlay_states_.begin(), overlay_states_.end()});
        }
        // A timed state shows the icon of its name; chill gives way to freeze and acid, which slow as well.
        uint32_t iconic = bits;
        if ((bits & SLOWED) != 0) iconic |= dot_bit("chill");
        if ((bits & STUNNED) != 0) iconic |= dot_bit("freeze");
        if ((bits & ZAPPED) != 0) iconic |= dot_bit("zap");
        if ((bits & (STUNNED | dot_bit("acid"))) != 0) iconic &= ~dot_bit("chill");
        std::array<std::string_view, status_effects::ENEMY_ICON_LIMIT> icons;
        size_t count = 0;
        // ENEMY_ORDER doubles as priority: when more states run than there are icon places, the
        // later ones are left out.
        for (size_t i = 0; i < status_effects::ENEMY_ORDER.size() && count < icons.size(); ++i) {
            if ((iconic & (1U << i)) != 0) icons[count++] = status_effects::ENEMY_ORDER[i];
        }
        if (!std::equal(icons.begin(), icons.begin() + static_cast<std::ptrdiff_t>(count), _status_icons.begin(),
                        _status_icons.end())) {
            _status_icons.assign(icons.begin(), icons.begin() + static_cast<std::ptrdiff_t>(count));
            queue_redraw();
        }
    }
    if (_sprite == nullptr) return;
    // The tint is chosen on every call, since the flash time is not part of the bits. The flash
    // wins over burn, and burn wins over the cold tint.
    if (_hit_time > 0.0) {
        _sprite->set_modulate({2, 2, 2, 1});
    } else if ((bits & dot_bit("burn")) != 0) {
        _sprite->set_modulate(BURN_TINT);
    } else if (_slow_time > 0.0 || _stun_time > 0.0) {
        _sprite->set_modulate(COLD_TINT);
    } else {
        _sprite->set_modulate({1, 1, 1, 1});
    }
}

void Enemy::run_bark(double delta) {
    _bark_remaining = count_down(_bark_remaining, delta);
    // There is one roll per boss, made when it is first at least 30 inside the view. If it fails,
    // this boss stays silent.
    if (_bark_tested || !on_screen(30.0)) return;
    _bark_tested = true;
    if (engine::decoration_rng().randf() < 0.65) {
        _bark_text = std::string(enemy_catalog::definition(enemy_kind, true).line);
        _bark_remaining = 2.0;
    }
}

// The attack lives beside the enemy and can end by itself, so callers ask here each time. One
// already queued for deletion counts as over.
MobAttack* Enemy::running_mob_attack() const {
    MobAttack* lunge = _mob_attack.get();
    return lunge != nullptr && !lunge->is_queued_for_deletion() ? lunge : nullptr;
}

BossAttack* Enemy::running_boss_attack() const {
    BossAttack* attack = _boss_attack.get();
    return attack != nullptr && !attack->is_queued_for_deletion() && !attack->cancelled ? attack : nullptr;
}

void Enemy::run_mob_attack(CombatHero& hero_node, double delta) {
    // The cooldown stands still while a lunge runs, so the full pause set at its start is counted
    // from its end. A stun stops the countdown too.
    if (MobAttack* lunge = running_mob_attack()) {
        lunge->advance(delta);
        return;
    }
    if (!MobAttack::enabled(*this) || _stun_time > 0.0) return;
    _mob_attack_timer = count_down(_mob_attack_timer, delta);
    // A finished countdown stays at zero while the lunge may not start, so it begins on the first
    // step that allows it.
    if (!step_timer::run_out(_mob_attack_timer) || !MobAttack::can_start(*this)) return;
    auto lunge = std::make_unique<MobAttack>();
    lunge->actor = this;
    lunge->hero = &hero_node;
    _mob_attack = get_parent()->add_child(std::move(lunge));
    _mob_attack_timer = MobAttack::cooldown(enemy_kind);
}

void Enemy::run_boss_attack(CombatHero& hero_node, double delta) {
    if (_stun_time > 0.0 || !BossAttack::enabled(hero_node)) return;
    _boss_attack_timer -= delta;
    // The timer goes on falling while the boss is out of view, so an overdue attack starts on the
    // first step when it is far enough inside. A stun halts the timer instead.
    if (!step_timer::run_out(_boss_attack_timer) || !on_screen(45.0) || hero_node._stage_targets_met()) return;
    _boss_attack_timer = BOSS_ATTACK_INTERVAL;
    auto attack = std::make_unique<BossAttack>();
    attack->player = &hero_node;
    attack->boss = this;
    attack->damage = contact_damage;
    _boss_attack = get_parent()->add_child(std::move(attack));
}

// Works out the velocity in layers: direction, slowdowns, gait, weave, shooting and catch-up, then
// the knockback. A boss attack in control or a running lunge replaces everything but the
// knockback.
Vector2 Enemy::steer(CombatHero& hero_node, double delta) {
    const Vector2 own = get_global_position();
    const Vector2 hero_at = hero_node.get_global_position();
    Vector2 direction = combat_geometry::direction(own, hero_at);
    const double distance = own.distance_to(hero_at);
    const bool castle = hero_node._uses_map_navigation;
    if (castle) {
        _route_clock -= delta;
        if (step_timer::run_out(_route_clock)) {
            auto* stage = dynamic_cast<StageQueries*>(hero_node._map_props);
            _route = stage != nullptr ? stage->navigation_path(own, hero_at) : std::vector<Vector2>{};
            // The random interval spreads the path searches of a crowd over several steps instead
            // of having all enemies search at once.
            _route_clock = engine::decoration_rng().randf_range(0.3, 0.45);
        }
        while (!_route.empty() && own.distance_to(_route.front()) < ROUTE_POINT_REACHED) _route.erase(_route.begin());
        // With no route left the enemy stands still, unless it is close enough to the hero for the
        // direct heading below.
        direction = _route.empty() ? Vector2{} : combat_geometry::direction(own, _route.front());
        if (distance <= ROUTE_IGNORED_WITHIN) direction = combat_geometry::direction(own, hero_at);
    }
    double scale = _slow_time > 0.0 ? SLOW_FACTOR : 1.0;
    // The stronger of the two slowdowns applies; they do not multiply. A stun overrides both with
    // zero.
    if (buffs_ != nullptr) scale = std::min(scale, buffs_->enemy_speed_scale(EnemyRef::of(*this)));
    if (_stun_time > 0.0) scale = 0.0;

    double speed = move_speed;
    _pursuit_clock += delta;
    const double c = _pursuit_clock;
    Vector2 heading = direction;
    if (!is_boss) {
        if (_gait == Gait::bat) {
            // A burst of 0.7 s in every 3 s. Away from navigated maps the heading also sways by up
            // to 0.16 radians to either side.
            speed *= engine::fposmod(c, 3.0) < 0.7 ? 1.45 : 1.0;
            if (!castle) heading = heading.rotated(static_cast<float>(std::sin(6.0 * c) * 0.16));
        } else if (_gait == Gait::goblin) {
            // Sprints for 0.7 s and then walks for 3.3 s: (0.7 * 1.9 + 3.3 * 0.9) / 4 makes about
            // 1.08 times the base speed on average.
            speed *= engine::fposmod(c, 4.0) < 0.7 ? 1.9 : 0.9;
        } else if (_gait == Gait::flame_slime) {
            const double h = engine::fposmod(c, 1.5);
            // Each 1.5 s cycle is a crawl of 0.4 s and a hop of 1.1 s. The lift peaks in mid-hop:
            // at h = 0.95 the sine is 1 and the sprite is 4 units up.
            speed *= h < 0.4 ? 0.2 : 1.5;
            // The hop leaves the offset alone during a lunge, and a stunned slime is put back on
            // the ground.
            if (_sprite != nullptr && !running_mob_attack()) {
                const double lift =
                    scale > 0.0 ? 4.0 * std::max(0.0, std::sin((h - 0.4) / 1.1 * std::numbers::pi)) : 0.0;
                const Vector2 hop{0.0F, static_cast<float>(-lift)};
                if (_sprite->get_offset() != hop) _sprite->set_offset(hop);  // grounded for part of each hop
            }
        }
    }
    // The weave stops close to the hero so the last stretch is straight, and it is left out on
    // navigated maps, where it would pull the enemy off its route.
    if (!castle && distance > (is_boss ? 62.0 : 40.0)) {
        const double weave = std::sin(c * _drift_rate + _drift_phase) * _drift_strength;
        heading = (heading + heading.orthogonal() * static_cast<float>(weave)).normalized();
    }
    if (_ranged) speed *= shooting_factor(hero_node, direction, distance, delta);
    if (is_boss && distance > CATCHUP_DISTANCE) {
        const double base = std::max(move_speed, hero_node.move_speed * 1.15 * boss_catchup_multiplier);
        // Rises from 1 times the base at 240 to 1.8 times at 1140 and beyond: at 690 the factor is
        // 1 + 0.8 * 450 / 900 = 1.4. It replaces the speed computed so far, but slows and stuns
        // still scale it.
        speed = base * (1.0 + 0.8 * engine::clamp((distance - CATCHUP_DISTANCE) / 900.0, 0.0, 1.0));
    }
    // Knockback is added after the scaling, so a slowed or stunned enemy is still pushed at full
    // strength.
    Vector2 velocity = heading * static_cast<float>(speed * scale) + _knockback;
    if (BossAttack* attack = running_boss_attack(); attack != nullptr && attack->controls_boss()) {
        // While stunned, the attack is not asked for its movement and only the knockback moves the
        // boss.
        velocity = _stun_time > 0.0 ? _knockback : attack->movement_velocity(delta) + _knockback;
    }
    if (MobAttack* lunge = running_mob_attack()) velocity = lunge->velocity_for(delta) + _knockback;
    return velocity;
}

// Returns a factor for the walking speed: 1 to keep walking, 0 to stand. Inside the shooting band
// it cycles through cooldown, windup and shot, and the cooldown runs only there.
double Enemy::shooting_factor(CombatHero& hero_node, Vector2 direction, double distance, double delta) {
    const auto rest = [this] {
        _windup = 0.0;
        if (_sprite != nullptr) _sprite->set_frame(0);
    };
    if (BossAttack* attack = running_boss_attack(); attack != nullptr && attack->controls_boss()) {
        // The frame is left alone here, because the boss attack's pose sets it later in the same
        // step.
        _windup = 0.0;
        return 0.0;
    }
    // Scenery between boss and hero cancels a windup and lets the boss walk on. The cooldown has
    // already run out by then, so a new windup starts as soon as shooting is possible again.
    if (hero_node._uses_map_navigation && sight_blocked(hero_node.get_global_position())) {
        rest();
        return 1.0;
    }
    if (_stun_time > 0.0 || distance < SHOT_BAND_NEAR || distance > SHOT_BAND_FAR) {
        rest();
        return 1.0;
    }
    if (_windup > 0.0) {
        _windup -= delta;
        if (step_timer::run_out(_windup)) {
            _windup = 0.0;
            engine::SceneTree* tree = get_tree();
            // At the projectile limit the shot is skipped, but the rest period below still
            // follows, so the boss does not retry on every step.
            if (tree != nullptr && tree->get_node_count_in_group(EnemyProjectile::GROUP) < SHOT_LIMIT) {
                auto shot = std::make_unique<EnemyProjectile>();
                shot->player = &hero_node;
                shot->source_id = art_id();
                shot->direction = _aim;
                shot->damage = 0.65 * contact_damage;
                shot->ink = engine::Color::hex(shot_ink(_inflicts));
                shot->status = _inflicts;
                // Starts 20 units ahead along the aim instead of at the boss's centre.
                shot->set_position(get_position() + _aim * 20.0F);
                get_parent()->add_child(std::move(shot));
            }
            _shot_cooldown = SHOT_REST;
            if (_sprite != nullptr) _sprite->set_frame(0);
        }
        return 0.0;
    }
    _shot_cooldown -= delta;
    if (step_timer::run_out(_shot_cooldown)) {
        // The aim is fixed when the windup starts and is used unchanged for the shot, so the drawn
        // line shows where it will go.
        _aim = direction;
        _windup = SHOT_WINDUP;
        if (_sprite != nullptr) _sprite->set_frame(1);
    }
    return 0.0;
}

void Enemy::pose_for_boss_attack() {
    // Shadow and overlay are reset first, so only the leap, which moves them, has to set them.
    if (_shadow != nullptr) _shadow->set_scale({1, 1});
    if (_status_fx != nullptr) _status_fx->set_position({});
    if (_sprite == nullptr) return;
    BossAttack* attack = running_boss_attack();
    // Without an attack in control, scale, offset and rotation go back to neutral, and the idle
    // animation paused by the pose starts again. A ranged boss keeps its hand-set frame.
    if (attack == nullptr || !attack->controls_boss()) {
        _sprite->set_scale({1, 1});
        _sprite->set_offset({});
        _sprite->set_rotation(0.0F);
        if (!_ranged && !_sprite->is_playing() && _sprite->get_sprite_frames())
            _sprite->play(std::string(enemy_catalog::IDLE_ANIMATION));
        return;
    }
    _sprite->pause();
    const Vector2 aim = attack->aim;
    if (std::abs(aim.x) > 0.1F) _sprite->set_flip_h(aim.x < 0.0F);
    const float side = combat_geometry::sign(aim.x);
    // Windup progress: 0 while remaining is 0.9 or more, 1 from 0.05 down, and 0.5 halfway at
    // 0.475.
    const double w = engine::smoothstep(0.1, 0.95, 1.0 - attack->remaining);
    const float feet = _shadow != nullptr ? _shadow->get_position().y : 0.0F;
    const std::string& move = attack->move;
    const auto pose = [this, feet](double sx, double sy, Vector2 extra, double rotation) {
        _sprite->set_scale({static_cast<float>(sx), static_cast<float>(sy)});
        // Scaling works around the node's origin, so a squashed sprite would lift its feet. The
        // shift makes up for that: with feet at 30 and sy at 0.9 it is 3 units down.
        _sprite->set_offset(extra + Vector2{0.0F, static_cast<float>(feet * (1.0 - sy))});
        _sprite->set_rotation(static_cast<float>(rotation));
    };
    if (!attack->released) {
        _sprite->set_frame(0);
        double sx = 1.0;
        double sy = 1.0;
        double rotation = 0.0;
        if (move == "charge") {
            sx = 1 + 0.04 * w;
            sy = 1 - 0.04 * w;
            rotation = -0.06 * w * side;
        } else if (move == "slam") {
            sx = 1 + 0.06 * w;
            sy = 1 - 0.1 * w;
        } else if (move == "wave") {
            sx = 1 + 0.03 * w;
            sy = 1 - 0.03 * w;
        } else if (move == "sweep") {
            sx = 1 - 0.02 * w;
            sy = 1 + 0.02 * w;
            rotation = -0.09 * w;
        } else if (move == "fan") {
            sx = 1 + 0.025 * w;
            sy = 1 - 0.025 * w;
            rotation = -0.04 * w * side;
        } else if (move == "falling") {
            sx = 1 - 0.02 * w;
            sy = 1 + 0.02 * w;
        }
        // Leans back against the aim by up to 3 units as the windup grows.
        Vector2 extra = -aim * static_cast<float>(3.0 * w);
        if (move == "falling") extra.y -= static_cast<float>(7.0 * w);
        pose(sx, sy, extra, rotation);
        return;
    }
    const double age = attack->age();
    if (attack->airborne()) {
        // The leap follows half a sine wave: 90 units up at half time and back to 0 at the end.
        // The shadow shrinks to 0.65 at the top, and the status overlay rides along with the
        // sprite.
        const double l = engine::clamp(age / BossAttack::LEAP_SECONDS, 0.0, 1.0);
        const double h = std::sin(std::numbers::pi * l);
        _sprite->set_frame(l < 0.5 ? 0 : 1);
        pose(1 - 0.025 * h, 1 + 0.04 * h, {0.0F, static_cast<float>(-90.0 * h)},
             -0.06 * std::sin(2 * std::numbers::pi * l) * side);
        if (_shadow != nullptr) _shadow->set_scale(Vector2{1, 1} * static_cast<float>(1 - 0.35 * h));
        if (_status_fx != nullptr) _status_fx->set_position(_sprite->get_offset());
        return;
    }
    _sprite->set_frame(1);
    const double travel =
        move == "slam" ? BossAttack::LEAP_SECONDS : (move == "charge" ? BossAttack::CHARGE_SECONDS : 0.0);
    // Time since the landing or the end of the charge; negative while a charge is still under way.
    // Moves without travel count from their release.
    const double b = age - travel;
    // A pulse that rises within 0.04 s and fades out by 0.35 s. At b = 0.175 it is 0.5, so a slam
    // is drawn 1.05 wide and 0.94 high; for a negative b it is 0 and the pose is neutral.
    const double k = (1 - engine::smoothstep(0, 1, engine::clamp(b / 0.35, 0.0, 1.0))) * engine::smoothstep(0, 0.04, b);
    const bool slam = move == "slam";
    pose(slam ? 1 + 0.1 * k : 1 + 0.04 * k, slam ? 1 - 0.12 * k : 1 - 0.035 * k,
         aim * static_cast<float>(k * (slam ? 2.0 : -4.0)), 0.0);
}

void Enemy::touch(CombatHero& hero_node) {
    // An airborne boss passes over the hero, and a lunging mob has its own hit check, so neither
    // deals contact damage.
    if (BossAttack* attack = running_boss_attack(); attack != nullptr && attack->airborne()) return;
    if (running_mob_attack() != nullptr) return;
    const double range = is_boss ? 46.0 : 28.0;
    // The interval starts only with a hit, so the first contact after a pause hurts at once.
    if (get_global_position().distance_to(hero_node.get_global_position()) >= range || _contact_timer > 0.0) return;
    _contact_timer = CONTACT_INTERVAL;
    std::string status;
    if (!_inflicts.empty()) {
        const double chance = is_boss ? status_effects::BOSS_CONTACT_CHANCE : status_effects::CONTACT_CHANCE;
        // Rolled anew for each contact hit, so most of the repeated touches can land without a
        // status when the chance is low.
        if (engine::decoration_rng().randf() < chance) status = _inflicts;
    }
    hero_node.intake().take_damage(contact_damage, art_id(), status);
}

void Enemy::_draw() {
    if (_windup > 0.0) {
        draw_arc({}, 24.0F, 0.0F, static_cast<float>(2 * std::numbers::pi), 25, WINDUP_INK, 2.0F);
        draw_line(_aim * 16.0F, _aim * 38.0F, WINDUP_INK, 2.0F);
    }
    // Bar, icons and bubble follow the sprite's vertical offset for bosses and lunging mobs only;
    // a slime's small hops leave them steady.
    const bool rides = is_boss || running_mob_attack() != nullptr;
    const Vector2 shift{0.0F, rides && _sprite != nullptr ? _sprite->get_offset().y : 0.0F};
    const float bar_width = is_boss ? 82.0F : 36.0F;
    const float bar_top = is_boss ? -58.0F : -24.0F;
    draw_rect({shift + Vector2{-bar_width / 2, bar_top}, {bar_width, 5}}, BAR_BACK);
    const auto fill = static_cast<float>(std::max(health / max_health, 0.0));
    draw_rect({shift + Vector2{-bar_width / 2, bar_top}, {bar_width * fill, 5}}, is_boss ? BOSS_BAR : MOB_BAR);

    const int icon_size = is_boss ? 18 : 14;
    const auto count = static_cast<float>(_status_icons.size());
    // Centres the row with gaps of 1: three icons of 14 take 3 * 14 + 2 = 44, so the row starts at
    // -22.
    float left = -(count * static_cast<float>(icon_size) + (count - 1) * 1.0F) / 2.0F;
    for (const std::string& status : _status_icons) {
        if (auto icon = status_effects::small_icon(status, icon_size)) {
            draw_texture(icon, shift + Vector2{left, bar_top - 1.0F - static_cast<float>(icon_size)});
        }
        // Moves on even when no icon was found, so the others keep their places.
        left += static_cast<float>(icon_size) + 1.0F;
    }
    if (_bark_remaining <= 0.0) return;
    const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_reading_font();
    if (!font) return;
    const Bubble shown = bubble(*font, _bark_text, get_viewport_rect().size.x, get_global_transform_with_canvas().origin.x);
    const engine::Rect2 box{shift + shown.box.position, shown.box.size};
    draw_rect(box, BUBBLE_FILL);
    draw_rect(box, BUBBLE_EDGE, false, 1.0F);
    // The pointer is placed from the enemy and not from the box, so it still points at the speaker
    // when the box is pushed sideways.
    const std::array<Vector2, 3> pointer{shift + Vector2{-5, -70}, shift + Vector2{0, -64}, shift + Vector2{5, -70}};
    draw_colored_polygon(pointer, BUBBLE_EDGE);
    draw_string(*font, shift + Vector2{box.position.x + 8.0F, -80.0F}, shown.line, engine::HorizontalAlignment::Left,
                -1.0F, BUBBLE_TEXT_SIZE, BUBBLE_TEXT);
}

Enemy::Bubble Enemy::bubble(const engine::Font& font, std::string_view text, float view_width, float screen_x) {
    // Leaves 12 free at both screen edges; the extra 16 are the padding of 8 on each side of the
    // text.
    const float width = std::min(view_width - 24.0F, font.get_string_width(text, BUBBLE_TEXT_SIZE) + 16.0F);
    // Works relative to the enemy. With a view of 480, the enemy at x 30 and a width of 100, the
    // centred -50 is raised to 12 - 30 = -18, which puts the box at 12 on screen.
    const float left = engine::clamp(-width / 2.0F, 12.0F - screen_x, view_width - 12.0F - screen_x - width);
    const float inner = width - 16.0F;  // a width of 0 would mean no limit to the cut
    return {{{left, -100.0F}, {width, 30.0F}},
            inner > 0.0F ? engine::cut_to_width(font, text, BUBBLE_TEXT_SIZE, inner, false) : std::string()};
}
