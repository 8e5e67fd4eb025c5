// The arsenal's shared services (hits, blasts, delayed actions, art lookup, per-weapon state), its dispatch and
// the weapon entity's own step: ageing, movement, bounces, contacts and ticks.

#include "Scripts/combat/weapon_arsenal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/held_items.h"
#include "Scripts/combat/hero_damage.h"
#include "Scripts/combat/hero_stats.h"
#include "Scripts/combat/hero_weapons.h"
#include "Scripts/combat/weapon_projectile.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"
#include "engine/scene/scene_tree.h"

using item_rows::WeaponBoost;

namespace {

constexpr double kPi = std::numbers::pi;

// An EnemyRef can outlast the body it points to, so a null body and one without health both count
// as gone.
bool still_here(const EnemyRef& enemy) {
    const CombatTarget* target = enemy.get();
    return target && target->health > 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------- constants

std::shared_ptr<engine::SpriteFrames> WeaponArsenal::cells_of(const engine::Image& sheet, const std::string& animation,
                                                              double fps, bool loop) {
    // Cells are squares as tall as the sheet: a 128 by 32 sheet gives four. Leftover width is
    // ignored, anything past MAX_STRIP_CELLS is dropped, and a sheet narrower than it is tall
    // gives no cells and so a null result.
    const int side = sheet.height();
    const int count = side > 0 ? std::min(sheet.width() / side, MAX_STRIP_CELLS) : 0;
    if (count <= 0) return nullptr;
    auto frames = engine::SpriteFrames::create();
    frames->add_animation(animation);
    frames->set_animation_speed(animation, fps);
    frames->set_animation_loop(animation, loop);
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<engine::Image> cell = sheet.get_region({i * side, 0, side, side});
        if (cell) frames->add_frame(animation, engine::ImageTexture::create_from_image(*cell));
    }
    return frames;
}

// Empty for an unknown id as well as for a row whose mode text names no mode; attack() logs that
// case and update() skips it.
std::optional<WeaponMode> WeaponArsenal::mode_of(std::string_view weapon_id) {
    const item_rows::WeaponRow* row = item_rows::find_weapon(weapon_id);
    return row ? weapon_mode_named(row->mode) : std::nullopt;
}

// An empty result means the weapon has no explosion sheet, and blast() then shows only its ring
// and burst.
std::string_view WeaponArsenal::explosion_sheet(std::string_view weapon_id) {
    if (weapon_id == "wep_11") return "blastcap_explosion";
    if (weapon_id == "wep_12") return "minecart_explosion";
    return {};
}

// Zero means the art is not listed. spawn() then keeps the sheet's own cell height as the size and
// does not switch on smoothing or heading.
double WeaponArsenal::strip_display(std::string_view art) {
    static constexpr std::array<std::pair<std::string_view, double>, 5> sizes = {
        {{"fireball", 46.0}, {"bolt", 38.0}, {"petal", 30.0}, {"magma_chunk", 40.0}, {"wisp", 34.0}}};
    for (const auto& [name, size] : sizes) {
        if (name == art) return size;
    }
    return 0.0;
}

// ---------------------------------------------------------------------------------------------------- queries

WeaponArsenal::WeaponArsenal(CombatHero& owner) : player(owner) {}

const item_rows::WeaponRow& WeaponArsenal::weapon(std::string_view id) {
    // Static, because the function returns a reference that must outlive the call. An unknown id
    // gets this row, so callers can read its fields without a null check.
    static constexpr item_rows::WeaponRow none{.effect = "hit"};
    const item_rows::WeaponRow* row = item_rows::find_weapon(id);
    return row ? *row : none;
}

double WeaponArsenal::up(std::string_view id, item_rows::WeaponBoost boost) const {
    return player.held()._wup(id, boost);
}

bool WeaponArsenal::evolved(std::string_view id) const { return up(id, WeaponBoost::Evolve) > 0.0; }

double WeaponArsenal::size_scale(std::string_view id) const { return player.weapons()._weapon_size(id); }

// The floor of one keeps a volley from becoming empty when the computed ammo is zero or below.
int64_t WeaponArsenal::ammo(std::string_view id) const {
    return std::max<int64_t>(1, player.weapons()._weapon_ammo(id));
}

// Speeds of 10 or less count as standing still, which lets facing() turn to the target instead of
// following a tiny drift.
bool WeaponArsenal::moving() const { return player.walk_velocity().length() > 10.0F; }

// Creates a default entry on first use. Having an entry is also what makes update() call clear()
// for the id once the weapon is no longer held.
WeaponModeState& WeaponArsenal::state(const std::string& id) { return state_[id]; }

bool WeaponArsenal::holds(std::string_view id) const {
    return player.held().has(HeldItems::Slot::Weapon, id);
}

// The hint is the slot where the caller last found the weapon. It is checked before use because
// slots can shift, and it is rewritten only after a successful search, so the usual call from
// step() costs one comparison.
bool WeaponArsenal::holds(std::string_view id, size_t& hint) const {
    const std::span<const HeldItem> held = player.held().items(HeldItems::Slot::Weapon);
    if (hint < held.size() && held[hint].id == id) return true;
    const auto found = std::find_if(held.begin(), held.end(), [&](const HeldItem& item) { return item.id == id; });
    if (found == held.end()) return false;
    hint = static_cast<size_t>(found - held.begin());
    return true;
}

engine::Color WeaponArsenal::colour_of(std::string_view id) const {
    return item_rows::colour_of(weapon(id));
}

double WeaponArsenal::random_range(double low, double high) { return player._rng.randf_range(low, high); }

// Picks the first usable direction in the order aim, walking, target, right. Each candidate is
// checked for length before it is normalised, so callers get a unit vector even with an empty
// target.
engine::Vector2 WeaponArsenal::facing(const EnemyRef& target) const {
    const engine::Vector2 aim = player.aim_direction();
    if (aim.length_squared() > 0.0F) return aim.normalized();
    if (moving()) return player.walk_velocity().normalized();
    if (target.get()) {
        const engine::Vector2 to = target.position() - player.get_global_position();
        if (to.length_squared() > 0.0F) return to.normalized();
    }
    return {1, 0};
}

// Unlike facing(), a living reference wins over the player's aim here. An enemy standing exactly
// on the player has no direction, so right is used.
engine::Vector2 WeaponArsenal::toward(const EnemyRef& target) const {
    if (!target.get()) return facing(target);
    const engine::Vector2 to = target.position() - player.get_global_position();
    return to.length_squared() > 0.0F ? to.normalized() : engine::Vector2(1, 0);
}

EnemyRef WeaponArsenal::nearest_to(engine::Vector2 origin, double reach) const {
    EnemyRef best;
    // Squared distances are compared to avoid square roots: a reach of 220 starts the search at
    // 48400. The comparison below is strict, so an enemy exactly at the reach is not chosen and
    // the earlier of two equally near ones is kept.
    double best_distance = reach * reach;
    for (const EnemyRef& enemy : player._enemies) {
        const engine::Node2D* node = enemy.node();
        if (!node) continue;
        const CombatTarget* target = enemy.combat;
        const auto distance = static_cast<double>(origin.distance_squared_to(node->get_global_position()));
        // Health is read only of the few that come closer: a crowd's bodies are far apart in memory.
        if (distance < best_distance && target->health > 0.0) {
            best_distance = distance;
            best = enemy;
        }
    }
    return best;
}

namespace {

// Clamped before the cast, which would overflow for a place far outside the grid.
int64_t cell_in(double offset, double cell, int64_t count) {
    // Needs a count of at least one, or the clamp bounds would cross. With cells of 50, an offset
    // of 130 gives cell 2 and an offset of -5 gives cell 0, so places outside the grid land in its
    // edge cells.
    return static_cast<int64_t>(std::clamp(std::floor(offset / cell), 0.0, static_cast<double>(count - 1)));
}

}  // namespace

int64_t WeaponArsenal::grid_column(double x) const { return cell_in(x - grid_left_, grid_cell_, grid_columns_); }

int64_t WeaponArsenal::grid_row(double y) const { return cell_in(y - grid_top_, grid_cell_, grid_rows_); }

// Gathers the finite places and their bounds, chooses a cell size, then does a counting sort so
// that the entries of one cell lie side by side in grid_. Entries of the same cell keep the order
// of the enemy list.
void WeaponArsenal::build_grid() {
    const std::vector<EnemyRef>& enemies = player._enemies;
    grid_unsorted_.clear();
    grid_has_boss_ = false;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    for (size_t i = 0; i < enemies.size(); ++i) {
        const engine::Node2D* node = enemies[i].node();
        if (!node) continue;
        const CombatTarget* target = enemies[i].combat;
        const engine::Vector2 place = node->get_global_position();
        // A place that is not a number touches nothing.
        if (!std::isfinite(place.x) || !std::isfinite(place.y)) continue;
        // The first accepted place sets the bounds; starting from the zeros above would stretch
        // the grid to the world origin.
        if (grid_unsorted_.empty()) {
            left = right = place.x;
            top = bottom = place.y;
        }
        left = std::min(left, static_cast<double>(place.x));
        right = std::max(right, static_cast<double>(place.x));
        top = std::min(top, static_cast<double>(place.y));
        bottom = std::max(bottom, static_cast<double>(place.y));
        // The entry keeps its index in the player's enemy list, because the sort by cell loses the
        // original position and enemies_touching() has to report it.
        grid_unsorted_.push_back({place, static_cast<uint32_t>(i), target->is_boss});
        grid_has_boss_ = grid_has_boss_ || target->is_boss;
    }
    // Counts the whole list, including entries skipped above. Indices from here on belong to
    // enemies added after the build, which enemies_touching() must report separately.
    grid_size_ = enemies.size();
    grid_left_ = left;
    grid_top_ = top;
    grid_cell_ = GRID_CELL;
    // Limits the table to four cells per enemy plus 64, however far apart the enemies are. With
    // 100 enemies the limit is 464: an area of 2000 by 1500 in cells of 50 needs 41 * 31 = 1271,
    // so the cell doubles to 100 and 21 * 16 = 336 fits.
    const double cell_limit = 4.0 * static_cast<double>(grid_unsorted_.size()) + 64.0;
    // The extra cell holds the far edge: an extent of 100 in cells of 50 puts the last enemy in
    // cell 2, which needs three cells.
    const auto cells_across = [&](double extent) { return std::floor(extent / grid_cell_) + 1.0; };
    while (cells_across(right - left) * cells_across(bottom - top) > cell_limit) grid_cell_ *= 2.0;
    grid_columns_ = static_cast<int64_t>(cells_across(right - left));
    grid_rows_ = static_cast<int64_t>(cells_across(bottom - top));
    const auto cell_count = static_cast<size_t>(grid_columns_ * grid_rows_);
    const auto cell_of = [&](const GridEntry& entry) {
        return static_cast<size_t>(grid_row(entry.place.y) * grid_columns_ + grid_column(entry.place.x));
    };
    grid_cells_.clear();
    for (const GridEntry& entry : grid_unsorted_) grid_cells_.push_back(cell_of(entry));
    // One slot more than there are cells. Counting into the slot after each cell and then summing
    // makes slot c the start of cell c and slot c + 1 its end: counts of 2, 0 and 1 become 0, 2,
    // 2, 3.
    grid_starts_.assign(cell_count + 1, 0);
    for (const size_t cell : grid_cells_) ++grid_starts_[cell + 1];
    for (size_t c = 1; c <= cell_count; ++c) grid_starts_[c] += grid_starts_[c - 1];
    grid_.resize(grid_unsorted_.size());
    // Each cell's start moves to its end as it fills, and so becomes the next cell's start.
    for (size_t k = 0; k < grid_unsorted_.size(); ++k) grid_[grid_starts_[grid_cells_[k]]++] = grid_unsorted_[k];
    // Filling has turned the starts 0, 2, 2, 3 into 2, 2, 3, 3. Moving everything up one slot and
    // putting zero in front restores the starts that the search needs.
    std::copy_backward(grid_starts_.begin(), grid_starts_.end() - 1, grid_starts_.end());
    grid_starts_[0] = 0;
}

// Fills the list with ascending indices into the player's enemies. Enemies in the grid have passed
// a distance test against their place at build time; those added since are appended untested, so
// the caller must check them itself.
void WeaponArsenal::enemies_touching(engine::Vector2 at, double radius, uint64_t tick, std::vector<size_t>& touching) {
    // Entities stepping in the same physics tick share one grid. Tick zero stands for an unknown
    // tick and forces a rebuild each time, and the empty check covers the first call.
    if (tick == 0 || tick != grid_tick_ || grid_starts_.empty()) {
        grid_tick_ = tick;
        build_grid();
    }
    touching.clear();
    // A boss is touched further out, so a crowd without one is searched narrower; the slack covers the
    // rounding of places far from the origin.
    const double span = (radius + CombatTarget::body_radius(grid_has_boss_)) * 1.001 + 1.0;
    if (!grid_.empty() && std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(span)) {
        // Both corners are clamped into the grid, so a search wholly outside it still gives a
        // valid range of edge cells; the exact distance test below then rejects what is too far.
        const int64_t left = grid_column(at.x - span);
        const int64_t right = grid_column(at.x + span);
        const int64_t top = grid_row(at.y - span);
        const int64_t bottom = grid_row(at.y + span);
        for (int64_t y = top; y <= bottom; ++y) {
            const auto row = static_cast<size_t>(y * grid_columns_);
            // The cells of one row are neighbours in grid_, so a single run covers them from left
            // to right. The end is the start of the following cell, which exists even for the very
            // last cell thanks to the extra slot.
            const uint32_t end = grid_starts_[row + static_cast<size_t>(right) + 1];
            for (uint32_t k = grid_starts_[row + static_cast<size_t>(left)]; k < end; ++k) {
                const GridEntry& entry = grid_[k];
                // The search span may have used the larger boss radius, so each entry is measured
                // again with its own body radius.
                const double reach = radius + CombatTarget::body_radius(entry.boss);
                if (static_cast<double>(entry.place.distance_squared_to(at)) <= reach * reach) {
                    touching.push_back(entry.index);
                }
            }
        }
    }
    // Restores the order of the enemy list, which the walk over cells has mixed up. The indices
    // appended next are all higher than these, so the list stays ascending.
    std::sort(touching.begin(), touching.end());
    for (size_t i = grid_size_; i < player._enemies.size(); ++i) touching.push_back(i);
}

EnemyRef WeaponArsenal::random_enemy(double reach, const EnemyRef& fallback) {
    return random_enemy(reach, fallback, player.get_global_position());
}

EnemyRef WeaponArsenal::random_enemy(double reach, const EnemyRef& fallback, engine::Vector2 origin) {
    // When nobody is in reach the fallback is returned as it came, even if it is empty or dead;
    // hit() copes with either.
    const std::vector<EnemyRef> within = player.stats()._enemies_within(reach, origin);
    if (within.empty()) return fallback;
    return within[static_cast<size_t>(player._rng.randi_range(0, static_cast<int64_t>(within.size()) - 1))];
}

// Index zero keeps the chosen target. Other indices take a random enemy in reach, or the same
// target when there is none.
EnemyRef WeaponArsenal::aim(int64_t index, const EnemyRef& target, double reach) {
    return index == 0 ? target : random_enemy(reach, target);
}

// ---------------------------------------------------------------------------------------------------- art

std::shared_ptr<engine::Image> WeaponArsenal::fx_texture(std::string_view art) {
    if (art.empty()) return nullptr;
    const auto cached = images_.find(art);
    if (cached != images_.end()) return cached->second;
    const std::string path = std::string(FX_FOLDER) + std::string(art) + ".png";
    std::shared_ptr<engine::Image> image;
    if (engine::resource_exists(path)) image = engine::ResourceCache::load<engine::Image>(path);
    // A missing image is stored as null too, so the resource lookup happens once per name and
    // later calls return null from the cache.
    images_.emplace(std::string(art), image);
    return image;
}

std::shared_ptr<engine::Texture> WeaponArsenal::icon(std::string_view id) {
    const std::string path = item_rows::icon_of(weapon(id));
    const auto cached = textures_.find(path);
    if (cached != textures_.end()) return cached->second;
    std::shared_ptr<engine::Texture> texture;
    if (!path.empty() && engine::resource_exists(path)) texture = engine::ResourceCache::load<engine::Texture>(path);
    // The cache is keyed by path, so weapons sharing an icon share the entry. An empty or missing
    // path is remembered as null.
    textures_.emplace(path, texture);
    return texture;
}

std::shared_ptr<engine::SpriteFrames> WeaponArsenal::frames(std::string_view projectile, int count) {
    return WeaponProjectile::animation_frames(WeaponProjectile::frame_paths_for(projectile, count));
}

// Replaces whatever art spawn() chose. It has to run before place() puts the entity in the tree,
// since _ready() builds the sprite from these fields.
void WeaponArsenal::use_projectile_art(WeaponEntity& entity, std::string_view name, int count) {
    entity.frames = frames(name, count);
    entity.sprite_size = WeaponProjectile::DISPLAY_SIZE;
    entity.smooth = true;
}

std::shared_ptr<engine::SpriteFrames> WeaponArsenal::strip_frames(std::string_view art, const engine::Image& sheet) {
    // The prefix keeps these looping "flight" strips apart from the "boom" sheets that
    // explosion_frames() stores in the same map under "sheet:".
    const std::string key = "strip:" + std::string(art);
    const auto cached = animations_.find(key);
    if (cached != animations_.end()) return cached->second;
    return animations_.emplace(key, cells_of(sheet, "flight", 12.0, true)).first->second;
}

std::shared_ptr<engine::SpriteFrames> WeaponArsenal::explosion_frames(std::string_view id) {
    const std::string_view sheet = explosion_sheet(id);
    if (sheet.empty()) return nullptr;
    const std::string key = "sheet:" + std::string(sheet);
    const auto cached = animations_.find(key);
    if (cached != animations_.end()) return cached->second;
    const std::shared_ptr<engine::Image> image = fx_texture(sheet);
    // A sheet that could not be loaded or cut is cached as null, so it is not tried again at each
    // blast.
    return animations_.emplace(key, image ? cells_of(*image, "boom", EXPLOSION_FPS, false) : nullptr).first->second;
}

engine::Node2D* WeaponArsenal::explosion_sprite(std::string_view id, engine::Vector2 center, double radius) {
    const std::shared_ptr<engine::SpriteFrames> boom = explosion_frames(id);
    engine::Node* scene = player._run_scene();
    if (!boom || !scene || !player.is_inside_tree()) return nullptr;
    auto sprite = std::make_unique<engine::AnimatedSprite2D>("Explosion_" + std::string(id));
    sprite->set_texture_filter(engine::TextureFilter::Nearest);
    sprite->set_z_index(3);
    const std::shared_ptr<engine::Texture> first = boom->get_frame_texture("boom", 0);
    // The frame is scaled so its height spans the blast's diameter: a 32 pixel frame and a radius
    // of 80 give a scale of 5. The floor of one prevents a division by zero.
    const double cell = first ? std::max(1, first->get_height()) : 1.0;
    sprite->set_scale(engine::Vector2(1, 1) * static_cast<float>(2.0 * radius / cell));
    sprite->add_to_group("wrap_transients");
    sprite->add_to_group("combat_weapon_visuals");
    sprite->set_sprite_frames(boom);
    engine::AnimatedSprite2D* placed = scene->add_child(std::move(sprite));
    placed->set_global_position(center);
    // The sprite removes itself when the animation ends. This depends on explosion_frames()
    // building "boom" without looping, as a looping animation has no end.
    placed->animation_finished.connect(placed, [placed] { placed->queue_free(); }, engine::ConnectFlags::OneShot);
    placed->play("boom");
    return placed;
}

// ---------------------------------------------------------------------------------------------------- hits

bool WeaponArsenal::hit(const EnemyRef& enemy, std::string_view id, double multiplier, std::string_view detail,
                        bool allow_critical) {
    // The result tells whether the hit was critical, not whether it landed, so a dead or missing
    // enemy gives false just like an ordinary hit.
    if (!still_here(enemy)) return false;
    HeroDamage& damage = player.damage();
    // Damage and critical flag come from one roll, and the multiplier is applied afterwards: a
    // roll of 40 at 0.6 deals 24.
    const WeaponHit rolled = damage._weapon_hit(id, allow_critical);
    const std::string_view effect = weapon(id).effect;
    damage._deal_damage(enemy, rolled.damage * multiplier, effect, rolled.critical, damage._damage_source(id, detail));
    return rolled.critical;
}

void WeaponArsenal::blast(std::string_view id, engine::Vector2 center, double radius, double multiplier,
                          std::string_view detail, const EnemyRef& exclude) {
    const engine::Color colour = colour_of(id);
    player._spawn_fx("ring", center, colour, radius, 0.35);
    player._spawn_fx("burst", center, colour.lerp(engine::Color(1, 1, 1, colour.a), 0.3F), 0.8 * radius, 0.3);
    explosion_sprite(id, center, radius);
    // Each enemy gets its own roll through hit(), so one blast can be critical for some and not
    // for others. The excluded enemy is the one a projectile has already struck directly.
    for (const EnemyRef& enemy : player.stats()._enemies_within(radius, center)) {
        if (!(enemy == exclude)) hit(enemy, id, multiplier, detail);
    }
}

void WeaponArsenal::later(double delay, const std::string& id, std::function<void()> action) {
    // Without a delay the action runs before this call returns, and the checks on round and weapon
    // further down are not made.
    if (delay <= 0.0) {
        action();
        return;
    }
    // The pending action holds only a weak reference, so it does not keep the arsenal alive. While
    // it runs, the locked pointer does, which is why actions may capture a plain this.
    std::weak_ptr<WeaponArsenal> self = weak_from_this();
    player._after(delay, [self, id, action = std::move(action)] {
        const std::shared_ptr<WeaponArsenal> arsenal = self.lock();
        // An action that comes due after the round has ended or the weapon was dropped is
        // discarded.
        if (!arsenal || arsenal->player._round_finished || !arsenal->holds(id)) return;
        arsenal->player.damage()._share_weapon_hit_factors(action);
    });
}

// ---------------------------------------------------------------------------------------------------- entities

std::unique_ptr<WeaponEntity> WeaponArsenal::spawn(const std::string& id, EntityKind kind, std::string_view art) {
    // Returns an entity that is not yet in the tree, so the caller can set velocity, life and the
    // rest before place(). The arsenal must be owned by a shared_ptr: with an empty weak reference
    // the entity would remove itself on its first step.
    auto entity = std::make_unique<WeaponEntity>();
    entity->arsenal = weak_from_this();
    entity->weapon_id = id;
    entity->kind = kind;
    entity->art = art;
    entity->color = colour_of(id);
    if (const std::shared_ptr<engine::Image> image = fx_texture(art)) {
        // An image at least twice as wide as tall is taken as an animation strip, so 96 by 32
        // becomes three cells while 48 by 32 stays a single picture.
        if (image->width() >= 2 * image->height()) {
            entity->frames = strip_frames(art, *image);
            entity->sprite_size = image->height();
            if (const double shown = strip_display(art); shown > 0.0) {
                entity->sprite_size = shown;
                entity->smooth = true;
                entity->face_velocity = true;
            }
        } else {
            entity->texture = engine::ImageTexture::create_from_image(*image);
        }
    }
    return entity;
}

WeaponEntity* WeaponArsenal::place(std::unique_ptr<WeaponEntity> entity, engine::Vector2 at, engine::Node* parent) {
    engine::Node* into = parent ? parent : player._run_scene();
    // With no parent and no running scene the entity is destroyed here and null is returned.
    // Otherwise the tree owns it and the pointer is only borrowed.
    if (!into) return nullptr;
    WeaponEntity* placed = into->add_child(std::move(entity));
    // Set after adding, because a global position is worked out relative to the parent.
    placed->set_global_position(at);
    return placed;
}

// ---------------------------------------------------------------------------------------------------- dispatch

const std::array<WeaponArsenal::ModeMoves, WEAPON_MODE_COUNT> WeaponArsenal::MODE_MOVES = [] {
    // Entries are filled by mode value, so the order of these lines does not matter. Each mode
    // listed has either an attack move, run by attack(), or a hold move, run by update(); a mode
    // left out keeps two null pointers.
    std::array<ModeMoves, WEAPON_MODE_COUNT> moves{};
    const auto set = [&moves](WeaponMode mode, ModeMoves move) { moves[static_cast<size_t>(mode)] = move; };
    set(WeaponMode::Orbit, {&WeaponArsenal::orbit, nullptr});
    set(WeaponMode::Stab, {&WeaponArsenal::stab, nullptr});
    set(WeaponMode::Shot, {&WeaponArsenal::shots, nullptr});
    set(WeaponMode::Sweep, {&WeaponArsenal::sweep, nullptr});
    set(WeaponMode::Daggers, {&WeaponArsenal::daggers, nullptr});
    set(WeaponMode::Lash, {&WeaponArsenal::lash_attack, nullptr});
    set(WeaponMode::Judgement, {&WeaponArsenal::judgement, nullptr});
    set(WeaponMode::Fireball, {&WeaponArsenal::fireballs, nullptr});
    set(WeaponMode::Bones, {&WeaponArsenal::bones, nullptr});
    set(WeaponMode::Bomb, {&WeaponArsenal::bombs, nullptr});
    set(WeaponMode::Cart, {&WeaponArsenal::carts, nullptr});
    set(WeaponMode::Petals, {&WeaponArsenal::petals, nullptr});
    set(WeaponMode::Debris, {&WeaponArsenal::debris, nullptr});
    set(WeaponMode::Crossfire, {&WeaponArsenal::crossfire, nullptr});
    set(WeaponMode::Pools, {&WeaponArsenal::pools, nullptr});
    set(WeaponMode::Pillar, {&WeaponArsenal::pillars, nullptr});
    set(WeaponMode::Tomes, {nullptr, &WeaponArsenal::update_tomes});
    set(WeaponMode::Aura, {nullptr, &WeaponArsenal::update_aura});
    set(WeaponMode::Wisps, {nullptr, &WeaponArsenal::update_wisps});
    set(WeaponMode::Thunder, {nullptr, &WeaponArsenal::update_thunder});
    return moves;
}();

void WeaponArsenal::attack(const std::string& id, const EnemyRef& target, double reach) {
    const std::optional<WeaponMode> mode = mode_of(id);
    const auto move = mode ? MODE_MOVES[static_cast<size_t>(*mode)].attack : nullptr;
    // Null covers an unknown id, an unknown mode name and modes that have only a hold move.
    if (!move) {
        engine::log_error("Unknown weapon mode: " + std::string(weapon(id).mode));
        return;
    }
    (this->*move)(id, target, reach);
}

void WeaponArsenal::update(double delta) {
    // Ids are collected first because clear() erases from state_, which must not happen while
    // looping over it. They are copies, so the id passed to clear() survives the erasure of its
    // own key.
    std::vector<std::string> dropped;
    for (const auto& [id, kept] : state_) {
        if (!holds(id)) dropped.push_back(id);
    }
    for (const std::string& id : dropped) clear(id);
    for (const std::string& id : player.held().ids(HeldItems::Slot::Weapon)) {
        const std::optional<WeaponMode> mode = mode_of(id);
        if (const auto move = mode ? MODE_MOVES[static_cast<size_t>(*mode)].hold : nullptr) (this->*move)(id, delta);
    }
}

void WeaponArsenal::clear(const std::string& id) {
    const auto found = state_.find(id);
    if (found == state_.end()) return;
    WeaponModeState& kept = found->second;
    // The kept nodes are weak references, since any of them may already have left the scene; only
    // those still present are freed.
    if (engine::Node2D* pivot = kept.pivot.get()) pivot->queue_free();
    if (WeaponEntity* aura = kept.aura.get()) aura->queue_free();
    for (const engine::Weak<WeaponEntity>& wisp : kept.wisps) {
        if (WeaponEntity* body = wisp.get()) body->queue_free();
    }
    state_.erase(found);
}

// ---------------------------------------------------------------------------------------------------- callbacks

void WeaponArsenal::process_entity(WeaponEntity& entity, double delta) {
    if (entity.kind == EntityKind::Wisp) return steer_wisp(entity, delta);
    if (entity.kind == EntityKind::Pool) {
        // An evolved pool creeps toward the nearest enemy within 220 at a speed of 45 and stops
        // when there is none; other pools keep the velocity they were given.
        if (!evolved(entity.weapon_id)) return;
        const EnemyRef near = nearest_to(entity.get_global_position(), 220.0);
        entity.velocity = near.get() ? (near.position() - entity.get_global_position()).normalized() * 45.0F
                                     : engine::Vector2();
        return;
    }
    if (entity.kind == EntityKind::Cart) {
        const EnemyRef near = nearest_to(entity.get_global_position(), 260.0);
        if (!near.get() || entity.velocity.length_squared() <= 0.0F) return;
        const double wanted = (near.position() - entity.get_global_position()).angle();
        const double heading = entity.velocity.angle();
        // Wraps the difference so the cart turns the shorter way: from a heading of 3.0 to -3.0
        // the raw gap of -6.0 becomes about 0.28.
        const double gap = std::remainder(wanted - heading, 2.0 * kPi);
        // The turn is limited to 2 radians per second, about 0.033 in a step of 1/60 second.
        // Rotating the vector keeps the cart's speed.
        entity.velocity = entity.velocity.rotated(static_cast<float>(std::clamp(gap, -2.0 * delta, 2.0 * delta)));
        return;
    }
    if (entity.kind == EntityKind::Bomb) {
        // The bomb follows its target while that exists and afterwards flies on to the last known
        // place.
        if (entity.data.target.get()) entity.data.dest = entity.data.target.position();
        const double speed = entity.velocity.length();
        const engine::Vector2 to = entity.data.dest - entity.get_global_position();
        if (to.length_squared() > 0.0F) entity.velocity = to.normalized() * static_cast<float>(speed);
        // Only the child sprite hops, up to 16 units, touching down about every 0.35 seconds. The
        // entity stays on its ground path, so distance and blast centre are unaffected.
        entity.data.hop = std::fabs(std::sin(entity.age * 9.0)) * 16.0;
        if (engine::Node2D* sprite = entity.sprite()) {
            sprite->set_position({0.0F, static_cast<float>(-entity.data.hop)});
            sprite->set_rotation(static_cast<float>(std::sin(entity.age * 9.0) * 0.25));
        }
        // Arrival means being within one step's travel plus 4 units: at speed 300 and 1/60 second
        // that is 9. Without this margin the bomb could overshoot and swing back and forth around
        // the place.
        if (static_cast<double>(to.length()) <= speed * delta + 4.0) entity.finish();
    }
}

void WeaponArsenal::on_hit(WeaponEntity& entity, const EnemyRef& enemy) {
    const std::string& id = entity.weapon_id;
    const EntityKind kind = entity.kind;
    if (kind == EntityKind::Dagger || kind == EntityKind::Bolt || kind == EntityKind::Fragment) {
        hit(enemy, id, entity.multiplier, entity.data.detail);
    } else if (kind == EntityKind::Fireball) {
        hit(enemy, id, entity.multiplier);
        // The struck enemy has taken the direct hit, so it is excluded from the explosion, which
        // deals 0.6 of a roll to the others.
        if (up(id, WeaponBoost::Explode) > 0.0) {
            blast(id, entity.get_global_position(), 60.0 * size_scale(id), 0.6, "Explosion", enemy);
        }
    } else if (kind == EntityKind::Petal) {
        hit(enemy, id, entity.multiplier);
        // The child flag stops petals that came from a split from splitting again, which would
        // otherwise multiply them at each contact.
        if (up(id, WeaponBoost::Split) > 0.0 && !entity.data.child) {
            for (const double turn : {-0.6, 0.6}) {
                make_petal(id, entity.get_global_position(), entity.velocity.rotated(static_cast<float>(turn)),
                           0.75 * entity.radius, 0.45, 0.5, true, enemy);
            }
        }
    } else if (kind == EntityKind::Bone) {
        // Wall bounces are never reset here, so an evolved bone grows stronger over its flight:
        // after four walls it deals 1 + 0.15 * 4 = 1.6 times its damage.
        const double scale = evolved(id) ? 1.0 + 0.15 * static_cast<double>(entity.data.walls) : 1.0;
        hit(enemy, id, entity.multiplier * scale);
        // Counts the enemies the bone may still fly through. Once it is used up the bone ricochets
        // and the count is refilled, so with a Pierce of 2 it passes two enemies and bounces off
        // the third.
        if (entity.data.pass > 0) {
            --entity.data.pass;
        } else {
            entity.data.pass = static_cast<int64_t>(up(id, WeaponBoost::Pierce));
            // It leaves directly away from the enemy, turned by up to half a radian either way, at
            // unchanged speed.
            const engine::Vector2 away = (entity.get_global_position() - enemy.position()).normalized();
            entity.velocity =
                away.rotated(static_cast<float>(random_range(-0.5, 0.5))) * entity.velocity.length();
        }
    } else if (kind == EntityKind::Cart) {
        hit(enemy, id, entity.multiplier);
        // Looked up after the hit, so an enemy whose body is gone by then is not pushed.
        if (CombatTarget* body = enemy.get()) {
            const double knockback = weapon(id).number(item_rows::WeaponColumn::Knockback);
            body->push(entity.velocity.normalized() * static_cast<float>(knockback));
        }
    } else if (kind == EntityKind::Chunk) {
        hit(enemy, id, entity.multiplier);
    }
}

void WeaponArsenal::on_wall(WeaponEntity& entity) {
    // Counted for every kind that bounces; on_hit() reads it for the damage of evolved bones.
    ++entity.data.walls;
    if (entity.kind == EntityKind::Cart && evolved(entity.weapon_id)) {
        blast(entity.weapon_id, entity.get_global_position(), 60.0 * size_scale(entity.weapon_id), 1.0, "Wall crash");
    }
}

void WeaponArsenal::on_expire(WeaponEntity& entity) {
    const std::string id = entity.weapon_id;
    // Nothing bursts for a weapon that is no longer held.
    if (!holds(id)) return;
    const engine::Vector2 at = entity.get_global_position();
    const double size = weapon(id).number(item_rows::WeaponColumn::Size) * size_scale(id);
    if (entity.kind == EntityKind::Cart) {
        blast(id, at, size, 2.0, "Explosion");
    } else if (entity.kind == EntityKind::Bomb) {
        blast(id, at, size, 1.0, {});
        const auto clusters = static_cast<int64_t>(up(id, WeaponBoost::Cluster));
        for (int64_t k = 0; k < clusters; ++k) {
            // Clusters are spread evenly around the bomb with a random turn of up to 0.6 each.
            // Three of them start from 0, 2.09 and 4.19 radians and go off after 0.15, 0.21 and
            // 0.27 seconds.
            const double angle =
                2.0 * kPi * static_cast<double>(k) / static_cast<double>(std::max<int64_t>(1, clusters)) +
                random_range(0.0, 0.6);
            const engine::Vector2 spot = at + engine::Vector2::from_angle(static_cast<float>(angle)) *
                                                  static_cast<float>(0.7 * size);
            // The action captures copies of id, place and size, because the bomb entity will be
            // gone when it runs.
            later(0.15 + 0.06 * static_cast<double>(k), id,
                  [this, id, spot, size] { blast(id, spot, 0.5 * size, 0.4, "Cluster"); });
        }
    } else if (entity.kind == EntityKind::Chunk && evolved(id)) {
        // Four fragments leave a quarter turn apart, each with its own random offset. At speed 220
        // for 0.6 seconds they travel at most 132 units, and being of another kind they do not
        // break up again.
        for (int k = 0; k < 4; ++k) {
            std::unique_ptr<WeaponEntity> fragment = spawn(id, EntityKind::Fragment, "fragment");
            const double angle = 2.0 * kPi * k / 4.0 + random_range(0.0, 0.5);
            fragment->velocity = engine::Vector2::from_angle(static_cast<float>(angle)) * 220.0F;
            fragment->radius = 8.0;
            fragment->life = 0.6;
            fragment->multiplier = 0.5;
            fragment->data.detail = "Fragment";
            // Zero lets a fragment strike one enemy and then end.
            fragment->pierce = 0;
            place(std::move(fragment), at);
        }
    }
}

// Area kinds deal damage here on their timer. The per-enemy hit times are not consulted, so each
// tick strikes everyone in the area again.
void WeaponArsenal::on_tick(WeaponEntity& entity) {
    const std::string& id = entity.weapon_id;
    const engine::Vector2 at = entity.get_global_position();
    if (entity.kind == EntityKind::Pool) {
        for (const EnemyRef& enemy : player.stats()._enemies_within(entity.radius + 10.0, at)) hit(enemy, id, 1.0);
    } else if (entity.kind == EntityKind::Zone) {
        for (const EnemyRef& enemy : player.stats()._enemies_within(entity.radius + 10.0, at)) {
            hit(enemy, id, 0.2, "Storm zone");
        }
    } else if (entity.kind == EntityKind::Pillar) {
        // Loops over a copy, so changes to the player's list caused by a hit cannot invalidate the
        // iteration.
        const std::vector<EnemyRef> enemies = player._enemies;
        for (const EnemyRef& enemy : enemies) {
            if (!enemy.get()) continue;
            const engine::Vector2 offset = enemy.position() - at;
            // A pillar strikes an upright rectangle rather than a circle: radius plus 13 to either
            // side and the full data.height both above and below its place.
            if (std::fabs(offset.x) <= entity.radius + 13.0 && std::fabs(offset.y) <= entity.data.height) {
                hit(enemy, id, entity.multiplier, entity.data.detail);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------- the entity

WeaponEntity::WeaponEntity() : engine::Node2D("WeaponEntity") {}

namespace {

// The entry of `enemy` in hit times kept sorted by id, or where it would go. Halved without branches: a crowd's
// ids come in no order the branch predictor could learn.
template <typename Times>
auto hit_time_at(Times& times, engine::ObjectId enemy) {
    // With ids 2, 5, 9, 12 and a search for 9, the id 5 is smaller, so first becomes 2; 9 is not
    // smaller than itself, so index 2 is returned. A search for 20 ends at 4, the end, and an
    // empty list gives its end as well.
    size_t first = 0;
    size_t count = times.size();
    while (count > 1) {
        const size_t half = count / 2;
        first += times[first + half - 1].first < enemy ? half : 0;
        count -= half;
    }
    if (count == 1 && times[first].first < enemy) ++first;
    return times.begin() + static_cast<std::ptrdiff_t>(first);
}

}  // namespace

// The pointer is valid only until the next hit is inserted or pruned, as both can move the
// entries.
double* WeaponEntity::last_hit(engine::ObjectId enemy) {
    const auto kept = hit_time_at(hit_times_, enemy);
    return kept != hit_times_.end() && kept->first == enemy ? &kept->second : nullptr;
}

void WeaponEntity::record_hit(engine::ObjectId enemy) {
    const auto kept = hit_time_at(hit_times_, enemy);
    if (kept != hit_times_.end() && kept->first == enemy) {
        kept->second = age;
    } else {
        // Inserting at the place found keeps the list sorted, which hit_time_at() depends on.
        hit_times_.emplace(kept, enemy, age);
    }
}

void WeaponEntity::drop_expired_hits() {
    // A negative interval means one hit per enemy for the entity's whole life, so nothing may be
    // forgotten then.
    if (hit_interval < 0.0 || hit_times_.size() < prune_at_) return;
    std::erase_if(hit_times_, [this](const auto& hit) { return age - hit.second >= hit_interval; });
    // The next pruning waits until the list has doubled: 40 survivors put it at 80, unless
    // MIN_PRUNE is higher. This keeps the cost per recorded hit low.
    prune_at_ = std::max(MIN_PRUNE, 2 * hit_times_.size());
}

// Records a contact without dealing damage, so find_contacts() passes over this enemy until the
// interval has run out, or for good when the interval is negative.
void WeaponEntity::mark_hit(const EnemyRef& enemy) { record_hit(enemy.body.id()); }

void WeaponEntity::finish() {
    if (dead_) return;
    // Set before on_expire() so that a nested call returns at once and the closing effects happen
    // a single time. It also stops further steps while the queued removal is pending.
    dead_ = true;
    if (const std::shared_ptr<WeaponArsenal> owner = arsenal.lock()) owner->on_expire(*this);
    queue_free();
}

void WeaponEntity::_ready() {
    add_to_group("combat_weapon_visuals");
    if (!attached) add_to_group("wrap_transients");
    // Pools, zones and auras lie on the ground and are drawn beneath; all other kinds are drawn
    // above.
    set_z_index(kind == EntityKind::Pool || kind == EntityKind::Zone || kind == EntityKind::Aura ? -1 : 2);
    set_texture_filter(engine::TextureFilter::Nearest);
    const engine::TextureFilter filter = smooth ? engine::TextureFilter::Linear : engine::TextureFilter::Nearest;
    if (frames && frames->has_animation("flight") && frames->get_frame_count("flight") > 0) {
        auto animated = std::make_unique<engine::AnimatedSprite2D>("Sprite");
        animated->set_sprite_frames(frames);
        const std::shared_ptr<engine::Texture> first = frames->get_frame_texture("flight", 0);
        if (sprite_size > 0.0 && first) {
            // Scales by the longer side, so the whole picture fits the wanted size: a 32 pixel
            // cell shown at 46 gets a scale of about 1.44.
            const auto longer = static_cast<float>(std::max({first->get_width(), first->get_height(), 1}));
            animated->set_scale(engine::Vector2(1, 1) * static_cast<float>(sprite_size / longer));
        }
        animated->set_texture_filter(filter);
        animated->play("flight");
        sprite_ = add_child(std::move(animated));
    } else if (texture) {
        auto still = std::make_unique<engine::Sprite2D>("Sprite");
        still->set_texture(texture);
        const auto longer = static_cast<float>(std::max({texture->get_width(), texture->get_height(), 1}));
        // Without an explicit size a still picture is drawn a little wider than the hit circle: a
        // radius of 10 gives 24 units.
        const double shown = sprite_size > 0.0 ? sprite_size : 2.4 * radius;
        still->set_scale(engine::Vector2(1, 1) * static_cast<float>(shown / longer));
        still->set_texture_filter(filter);
        sprite_ = add_child(std::move(still));
    }
    orient();
}

void WeaponEntity::orient() {
    if (!sprite_) return;
    // An animated cart is mirrored instead of rotated, so it never rides upside down. The width is
    // made positive first, or repeated calls would flip it back and forth; with no sideways speed
    // it keeps its last side.
    if (art == "minecart" && frames) {
        if (velocity.x != 0.0F) {
            const float width = std::fabs(sprite_->get_scale().x);
            sprite_->set_scale({velocity.x < 0.0F ? -width : width, sprite_->get_scale().y});
        }
        return;
    }
    const bool heading = face_velocity && velocity.length_squared() > 0.0F;
    // The fixed sprite_rotation is added to the heading, which allows for art that is not drawn
    // pointing right.
    sprite_->set_rotation(static_cast<float>((heading ? velocity.angle() : 0.0) + sprite_rotation));
}

void WeaponEntity::_physics_process(double delta) { step(delta); }

void WeaponEntity::step(double delta) {
    if (dead_) return;
    const std::shared_ptr<WeaponArsenal> owner = arsenal.lock();
    // An entity whose weapon was dropped leaves without finish(), so no explosion or fragments
    // follow.
    if (!owner || !owner->holds(weapon_id, held_at_)) {
        dead_ = true;
        queue_free();
        return;
    }
    age += delta;
    if (age >= life) {
        finish();
        return;
    }
    owner->process_entity(*this, delta);
    // process_entity() can end the entity, as a bomb does on arrival, and it must not move or hit
    // afterwards.
    if (dead_) return;
    if (velocity.length_squared() > 0.0F) {
        set_position(get_position() + velocity * static_cast<float>(delta));
        // Exponential decay slows the entity equally whatever the step length: a drag of 2 over
        // half a second leaves about 37 percent of the speed.
        if (drag > 0.0) velocity = velocity * static_cast<float>(std::exp(-drag * delta));
    }
    // Spin takes precedence over heading, since orient() sets an absolute rotation and would undo
    // the turning.
    if (spin != 0.0 && sprite_) {
        sprite_->rotate(static_cast<float>(spin * delta));
    } else if (face_velocity || art == "minecart") {
        orient();
    }
    if (bounce_walls) bounce(*owner);
    // Entities with a tick interval deal damage only through on_tick(); contacts are searched only
    // for those without one. At most one tick fires per step.
    if (tick > 0.0) {
        tick_timer_ -= delta;
        if (tick_timer_ <= 0.0) {
            tick_timer_ = tick;
            owner->on_tick(*this);
        }
    } else if (hits_enemies) {
        find_contacts(*owner);
    }
    if (!draws_itself()) return;  // its image child shows it, and its own drawing stays empty
    // The pool's own drawing is refreshed at most about 20 times per second instead of at every
    // step.
    if (art == "toxic_pool") {
        redraw_clock_ -= delta;
        if (redraw_clock_ > 0.0) return;
        redraw_clock_ = 0.05;
    }
    queue_redraw();
}

void WeaponEntity::find_contacts(WeaponArsenal& owner) {
    const engine::Vector2 at = get_global_position();
    // Outside a viewport the tick passed on is zero, which makes enemies_touching() build a fresh
    // grid.
    const engine::Viewport* viewport = get_viewport();
    owner.enemies_touching(at, radius, viewport ? viewport->get_physics_tick() : 0, touching_);
    const size_t placed = owner.grid_size();
    drop_expired_hits();
    for (const size_t index : touching_) {
        // on_hit() or a used-up pierce may have ended the entity in the previous round of the
        // loop.
        if (dead_) return;
        // An earlier hit may have shortened the enemy list, so the index is checked again. The
        // reference is then copied, because on_hit() could change the list while it is in use.
        if (index >= owner.player._enemies.size()) continue;
        const EnemyRef enemy = owner.player._enemies[index];
        // A contact still inside its re-hit interval is passed over before the enemy's body is read.
        double* last = last_hit(enemy.body.id());
        if (last && (hit_interval < 0.0 || age - *last < hit_interval)) continue;
        const CombatTarget* target = enemy.get();
        if (!target || target->health <= 0.0) continue;
        const double reach = radius + CombatTarget::body_radius(target->is_boss);
        // Only enemies added after the grid was built still need their distance tested here.
        if (index >= placed && static_cast<double>(at.distance_squared_to(enemy.position())) > reach * reach) continue;
        // The time is stored before on_hit() runs, while the pointer into the hit times is still
        // valid.
        if (last) {
            *last = age;
        } else {
            record_hit(enemy.body.id());
        }
        owner.on_hit(*this, enemy);
        // Pierce is the number of enemies to pass through beyond the first: 0 ends at the first
        // contact, 2 at the third. An entity that starts negative is never used up.
        if (pierce >= 0 && !dead_) {
            --pierce;
            if (pierce < 0) finish();
        }
    }
}

void WeaponEntity::bounce(WeaponArsenal& owner) {
    const engine::Vector2 centre = owner.player.get_global_position();
    engine::Vector2 rel = get_global_position() - centre;
    // The walls are a box centred on the player, so they move along with the player. Taking off
    // the radius makes the entity's edge touch the wall, not its centre.
    const engine::Vector2 limit = SCREEN_HALF - engine::Vector2(radius, radius);
    bool bounced = false;
    // Turns back only when moving outward. An entity already heading inward but still beyond the
    // limit, for instance after the player moved, would otherwise be sent out again.
    if (std::fabs(rel.x) > limit.x && velocity.x * rel.x > 0.0F) {
        velocity.x = -velocity.x;
        bounced = true;
    }
    if (std::fabs(rel.y) > limit.y && velocity.y * rel.y > 0.0F) {
        velocity.y = -velocity.y;
        bounced = true;
    }
    if (!bounced) return;
    // Puts the entity back on the edge before on_wall() runs, so an evolved cart's crash is
    // centred there. A corner reverses both axes but counts as one wall.
    rel = {std::clamp(rel.x, -limit.x, limit.x), std::clamp(rel.y, -limit.y, limit.y)};
    set_global_position(centre + rel);
    owner.on_wall(*this);
}
