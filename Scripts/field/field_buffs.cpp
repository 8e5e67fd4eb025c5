/*
 * Keeps the hero's running buffs in one map, active, which everything else reads. collect starts
 * or renews an entry; update ages the entries, pays out the healing, drops new pickups and
 * refreshes the HUD row and the drawing. The combat code's questions about speed, shield and enemy
 * slowdown are answered straight from the map, and absorb also drains the Ward's budget in it.
 * Physics processing is off, so time passes only when update is called.
 */
#include "Scripts/field/field_buffs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/hero_damage.h"
#include "Scripts/combat/step_timer.h"
#include "Scripts/field/world_pickup.h"
#include "Scripts/progress/champion_catalog.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

namespace {

// Share of maximum health given as a budget. At 1% a second the Ration needs the full 15 seconds
// to pay out its 15%: with 200 health, 2 a second from a pool of 30.
constexpr double BUDGET_SHARE = 0.15;
constexpr double RATION_RATE = 0.01;
constexpr double FROST_SCALE = 0.75;
constexpr double HASTE_BONUS = 0.2;
constexpr double PLACE_INTERVAL = 12.0;
constexpr double PLACE_RETRY = 2.0;
constexpr double PLACE_DISTANCE = 150.0;
constexpr double PLACE_MIN_GAP = 70.0;
constexpr int MAX_LYING_OUT = 4;

// An unknown kind gives KINDS.size(), so check for it before using the result as an index.
size_t slot_of(std::string_view kind) {
    return static_cast<size_t>(std::find(FieldBuffs::KINDS.begin(), FieldBuffs::KINDS.end(), kind) -
                               FieldBuffs::KINDS.begin());
}

std::vector<WorldPickup*> buff_pickups(engine::SceneTree* tree) {
    std::vector<WorldPickup*> found;
    // Outside the tree there is nothing to search, and the result is empty.
    if (!tree) return found;
    for (const engine::Weak<engine::Node>& node : tree->get_nodes_in_group("world_pickups")) {
        auto* pickup = dynamic_cast<WorldPickup*>(node.get());
        if (pickup && pickup->is_buff()) found.push_back(pickup);
    }
    return found;
}

}  // namespace

// In KINDS order, since collect picks the colour by the kind's slot.
const std::array<engine::Color, 4> FieldBuffs::INK = {engine::Color::hex("#ffc477"), engine::Color::hex("#8ee7ff"),
                                                      engine::Color::hex("#bda6ff"), engine::Color::hex("#a7ffbe")};

FieldBuffs::FieldBuffs(CombatHero& hero) : engine::Node2D(), player(hero) {
    set_name("FieldBuffs");
    set_z_index(2);
}

void FieldBuffs::_enter_tree() {
    set_physics_process(false);
    refresh_row();
}

// The row is borrowed, not owned: it must outlive its use here or be replaced by null, which
// refresh_row accepts.
void FieldBuffs::set_timers(FieldBuffTimers* timers) {
    _timers = timers;
    refresh_row();
}

bool FieldBuffs::enabled() const {
    return !player._hard_mode && !player._training && !player._endless && !player._bonus_mode;
}

void FieldBuffs::collect(std::string_view kind) {
    const size_t slot = slot_of(kind);
    if (slot == KINDS.size() || !enabled()) {
        engine::log_error("Unavailable field buff: " + std::string(kind));
        return;
    }
    // A kind that is already running gets its full time back but keeps its remaining budget: a
    // Ward worn down from 30 to 12 goes on with 12 for another 15 seconds.
    auto [entry, fresh] = active.try_emplace(std::string(kind));
    entry->second.left = DURATION;
    if (fresh) entry->second.budget = BUDGET_SHARE * player.max_health;
    char text[160];
    // %s needs terminated text; these views hold whole string literals, so their data is
    // terminated.
    std::snprintf(text, sizeof text, "%s - 15 seconds\n%s", NAMES[slot].data(), LINES[slot].data());
    player._announce(text, 14, INK[slot], 2.0);
    refresh_row();
    queue_redraw();
}

void FieldBuffs::update(double delta) {
    if (!enabled() || player._round_finished || player._castle_entering || player.health <= 0.0) {
        clear();
        // Lying pickups are removed only in a mode without field buffs. After a finished round or
        // the hero's death the running buffs end but the pickups stay.
        if (!enabled()) remove_buff_pickups();
        return;
    }
    for (auto entry = active.begin(); entry != active.end();) {
        FieldBuffEntry& buff = entry->second;
        // The last step counts just the time the buff had left, so a long frame can't heal past
        // its end.
        const double elapsed = std::min(delta, buff.left);
        if (entry->first == "ration") {
            const double heal = std::min(buff.budget, RATION_RATE * player.max_health * elapsed);
            // The pool shrinks by the healing offered, whether or not the hero had room for it.
            buff.budget -= heal;
            player.damage()._heal(heal);
        }
        buff.left -= elapsed;
        // erase returns the following entry, which keeps the loop valid while entries are removed.
        entry = step_timer::run_out(buff.left) ? active.erase(entry) : std::next(entry);
    }
    _spawn_timer -= delta;
    if (step_timer::run_out(_spawn_timer) && !player._stage_targets_met()) {
        // The full interval starts again even with four pickups already out, so a freed place is
        // not filled at once.
        _spawn_timer = PLACE_INTERVAL;
        if (uncollected_buff_pickups() < MAX_LYING_OUT) {
            const engine::Vector2 point = player._loot_position(PLACE_DISTANCE);
            // A point that is not finite or lies within 70 of the hero is turned down. The next
            // try comes after 2 seconds with the same kind, as the rotation advances only on a
            // placement.
            if (point.is_finite() &&
                static_cast<double>(point.distance_to(player.get_global_position())) >= PLACE_MIN_GAP) {
                player._spawn_pickup(KINDS[_next_kind], point);
                _next_kind = (_next_kind + 1) % KINDS.size();
            } else {
                _spawn_timer = PLACE_RETRY;
            }
        }
    }
    refresh_row();
    queue_redraw();
}

void FieldBuffs::clear() {
    if (active.empty()) return;
    active.clear();
    refresh_row();
    queue_redraw();
}

double FieldBuffs::speed_bonus() const { return active.contains("haste") ? HASTE_BONUS : 0.0; }

double FieldBuffs::shield_amount() const {
    const auto ward = active.find("ward");
    // May be 0 while the Ward's entry is still running, once its budget is spent.
    return ward == active.end() ? 0.0 : ward->second.budget;
}

double FieldBuffs::absorb(double amount) {
    const auto ward = active.find("ward");
    if (ward == active.end()) return amount;
    // A hit of 50 on a shield of 30 empties it and returns 20 for the hero to take. The entry
    // itself stays until its time runs out.
    const double taken = std::min(amount, ward->second.budget);
    ward->second.budget -= taken;
    return amount - taken;
}

double FieldBuffs::enemy_speed_scale(const EnemyRef& enemy) const {
    const CombatTarget* target = enemy.get();
    if (!active.contains("frost") || !target || target->is_boss) return 1.0;
    // Compares squares to spare a root; the edge counts as inside. An enemy 72 across and 96 down
    // gives 14400, exactly 120 squared, and is slowed.
    const auto distance = static_cast<double>(enemy.position().distance_squared_to(player.get_global_position()));
    return distance <= RADIUS * RADIUS ? FROST_SCALE : 1.0;
}

std::string FieldBuffs::frame_path(std::string_view kind, int index) {
    char path[96];
    // The kind is printed by its length because a view need not be terminated. The double modulo
    // keeps negative indexes in range: 0 gives 1, 1 gives 2 and -1 gives 2.
    std::snprintf(path, sizeof path, "Icons/FieldPickups/%.*s_%d.png", static_cast<int>(kind.size()), kind.data(),
                  ((index % 2) + 2) % 2 + 1);
    return path;
}

std::shared_ptr<engine::Texture> FieldBuffs::frame(std::string_view kind, int index) {
    return champion_catalog::_texture(frame_path(kind, index));
}

int FieldBuffs::uncollected_buff_pickups() const {
    const std::vector<WorldPickup*> pickups = buff_pickups(get_tree());
    return static_cast<int>(
        std::count_if(pickups.begin(), pickups.end(), [](const WorldPickup* pickup) { return !pickup->collected; }));
}

void FieldBuffs::remove_buff_pickups() {
    for (WorldPickup* pickup : buff_pickups(get_tree())) {
        // Leaving the group at once keeps later searches and counts from finding a pickup that is
        // waiting to be freed.
        pickup->remove_from_group("world_pickups");
        pickup->queue_free();
    }
}

void FieldBuffs::refresh_row() {
    if (!_timers) return;
    for (const std::string_view kind : KINDS) {
        const auto entry = active.find(kind);
        // A spent Ward hides its box although its entry still runs; the other kinds show until
        // their time is over.
        const bool running = entry != active.end() && (kind != "ward" || entry->second.budget > 0.0);
        // Rounded up, so 14.2 seconds reads 15s and a running buff doesn't show 0s before it ends.
        const int seconds = running ? static_cast<int>(std::ceil(entry->second.left)) : 0;
        _timers->show_timer(kind, running, std::to_string(seconds) + "s");
    }
}

void FieldBuffs::_draw() {
    if (active.contains("frost")) {
        // The ring uses the same radius as the slowdown, so it marks the true reach.
        draw_arc({0, 0}, static_cast<float>(RADIUS), 0.0F, 6.2831853F, 48, engine::Color(0.55F, 0.88F, 1.0F, 0.35F),
                 2.0F);
    }
    if (shield_amount() > 0.0) {
        // From pi to a full turn is the upper half with y down: a dome over the hero that vanishes
        // with the shield.
        draw_arc({0, -12}, 28.0F, 3.14159265F, 6.2831853F, 16, INK[2], 2.0F);
    }
}
