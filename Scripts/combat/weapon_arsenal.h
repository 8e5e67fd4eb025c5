#pragma once
// The weapon modes, dispatched by one table, and the flying or lingering bodies they put in the world. The arsenal
// belongs to the hero's weapon loop; every entity calls back into it for what depends on its kind, and goes quietly
// once the arsenal, the hero or its weapon is gone.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/combat/combat_target.h"
#include "Scripts/combat/item_rows.h"
#include "Scripts/combat/weapon_mode.h"
#include "engine/canvas/node_2d.h"
#include "engine/core/geometry.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"

class CombatHero;
class WeaponArsenal;

namespace engine {
class Image;
}

// What a kind keeps besides the common fields.
struct WeaponEntityData {
    std::string detail;
    EnemyRef target;
    engine::Vector2 dest;
    double hop = 0.0;
    int64_t pass = 0;
    int64_t walls = 0;
    bool child = false;
    double orbit = 0.0;
    double cool = 0.0;
    double height = 160.0;
};

class WeaponEntity : public engine::Node2D {
public:
    static constexpr engine::Vector2 SCREEN_HALF{195.0F, 422.0F};
    static constexpr double FOREVER = std::numeric_limits<double>::infinity();

    WeaponEntity();

    std::weak_ptr<WeaponArsenal> arsenal;
    std::string weapon_id;
    EntityKind kind = EntityKind::Dagger;
    std::string art;
    engine::Color color{1, 1, 1, 1};
    engine::Vector2 velocity;
    double radius = 12.0;
    double life = 2.0;
    double age = 0.0;
    int64_t pierce = 0;  // −1 never ends by hits; N ≥ 0 ends on the (N+1)-th hit
    double hit_interval = -1.0;
    double multiplier = 1.0;
    double drag = 0.0;
    double spin = 0.0;
    bool bounce_walls = false;
    bool hits_enemies = true;
    double tick = 0.0;
    bool attached = false;
    bool face_velocity = false;
    double sprite_rotation = 0.0;
    double sprite_size = 0.0;
    bool smooth = false;
    std::shared_ptr<engine::Texture> texture;
    std::shared_ptr<engine::SpriteFrames> frames;
    WeaponEntityData data;

    void mark_hit(const EnemyRef& enemy);
    void finish();
    bool is_finished() const { return dead_; }
    bool has_sprite() const { return sprite_ != nullptr; }
    engine::Node2D* sprite() const { return sprite_; }
    void orient();
    // One fixed step; the node's own physics step calls it.
    void step(double delta);

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw() override;

private:
    void find_contacts(WeaponArsenal& owner);
    // The time `enemy` was last hit, or null; valid until the hit times change.
    double* last_hit(engine::ObjectId enemy);
    // Sets the time `enemy` was last hit to now.
    void record_hit(engine::ObjectId enemy);
    // Drops the entries past the re-hit interval once the list has doubled since the last drop: they act as none
    // until then, and a crowd's contacts would otherwise sweep the list every step.
    void drop_expired_hits();
    void bounce(WeaponArsenal& owner);
    // False for an image that shows the whole look: the entity's own drawing is then empty.
    bool draws_itself() const;
    // Fading in over 0.15 s and out over the last 0.25 s of the life.
    double fade() const;
    engine::Color ink(double alpha, double white = 0.0) const;
    void draw_pool();
    void draw_aura();
    void draw_pillar();
    void draw_zone();
    void draw_bomb(bool body);
    void draw_minecart(bool body);
    void draw_bone();
    void draw_petal();
    void draw_rock();
    void draw_wisp();

    // When each enemy was last hit, by id. Few at a time: an entry past the re-hit interval acts as none and is
    // dropped in time.
    std::vector<std::pair<engine::ObjectId, double>> hit_times_;
    static constexpr size_t MIN_PRUNE = 16;
    size_t prune_at_ = MIN_PRUNE;  // the hit-times count that calls for the next drop
    std::vector<size_t> touching_;
    size_t held_at_ = 0;  // where the hero's weapon list held this entity's weapon at the last step
    double tick_timer_ = 0.0;
    engine::Node2D* sprite_ = nullptr;
    bool dead_ = false;
    double redraw_clock_ = 0.0;
};

// Per-weapon state of the modes; every number starts at 0 unless said.
struct WeaponModeState {
    int64_t count = 0;   // daggers thrown; tomes: the book count the ring was built for
    int64_t volley = 0;  // crossfire attacks
    int64_t casts = 0;   // pillar casts
    engine::Weak<engine::Node2D> pivot;
    std::map<engine::ObjectId, double> hits;
    double clock = 0.0;
    double angle = 0.0;
    double pulse = 3.0;
    engine::Weak<WeaponEntity> aura;
    std::map<engine::ObjectId, int64_t> stacks;
    double timer = 0.0;
    std::vector<engine::Weak<WeaponEntity>> wisps;
    int64_t charges = 0;
    double distance = 0.0;
};

class WeaponArsenal : public std::enable_shared_from_this<WeaponArsenal> {
public:
    static constexpr std::string_view FX_FOLDER = "Icons/WeaponFX/";
    static constexpr std::string_view FALLBACK_PROJECTILE = "Water Arrow";
    static constexpr int FALLBACK_PROJECTILE_FRAMES = 8;
    static constexpr double EXPLOSION_FPS = 14.0;
    // A strip image is cut into at most this many cells, however wide it is.
    static constexpr int MAX_STRIP_CELLS = 64;

    // The mode a weapon's row names; none for an id without a row or a mode no table knows.
    static std::optional<WeaponMode> mode_of(std::string_view weapon_id);
    // The explosion sheet of a weapon's blasts, or "".
    static std::string_view explosion_sheet(std::string_view weapon_id);
    // The display size of an art whose image is a strip, or 0.
    static double strip_display(std::string_view art);
    // A horizontal strip of square cells as tall as the image, left to right, as one animation; none when the
    // image holds no whole cell.
    static std::shared_ptr<engine::SpriteFrames> cells_of(const engine::Image& sheet, const std::string& animation,
                                                          double fps, bool loop);

    explicit WeaponArsenal(CombatHero& owner);

    CombatHero& player;

    // The weapon's row; for an id of no weapon one without columns whose hits carry no effect of their own.
    static const item_rows::WeaponRow& weapon(std::string_view id);
    double up(std::string_view id, item_rows::WeaponBoost boost) const;
    bool evolved(std::string_view id) const;
    double size_scale(std::string_view id) const;
    int64_t ammo(std::string_view id) const;
    bool moving() const;
    WeaponModeState& state(const std::string& id);
    bool has_state(std::string_view id) const { return state_.contains(id); }
    engine::Vector2 facing(const EnemyRef& target) const;
    std::shared_ptr<engine::Image> fx_texture(std::string_view art);
    std::shared_ptr<engine::Texture> icon(std::string_view id);
    std::shared_ptr<engine::SpriteFrames> frames(std::string_view projectile, int count);
    void use_projectile_art(WeaponEntity& entity, std::string_view name, int count);
    EnemyRef random_enemy(double reach, const EnemyRef& fallback);
    EnemyRef random_enemy(double reach, const EnemyRef& fallback, engine::Vector2 origin);
    bool hit(const EnemyRef& enemy, std::string_view id, double multiplier, std::string_view detail = {},
             bool allow_critical = true);
    void blast(std::string_view id, engine::Vector2 center, double radius, double multiplier, std::string_view detail,
               const EnemyRef& exclude = {});
    std::shared_ptr<engine::SpriteFrames> explosion_frames(std::string_view id);
    engine::Node2D* explosion_sprite(std::string_view id, engine::Vector2 center, double radius);
    void later(double delay, const std::string& id, std::function<void()> action);
    std::unique_ptr<WeaponEntity> spawn(const std::string& id, EntityKind kind, std::string_view art = {});
    std::shared_ptr<engine::SpriteFrames> strip_frames(std::string_view art, const engine::Image& sheet);
    WeaponEntity* place(std::unique_ptr<WeaponEntity> entity, engine::Vector2 at, engine::Node* parent = nullptr);

    void attack(const std::string& id, const EnemyRef& target, double reach);
    void update(double delta);

    // Kind callbacks of the entities.
    void process_entity(WeaponEntity& entity, double delta);
    void on_hit(WeaponEntity& entity, const EnemyRef& enemy);
    void on_wall(WeaponEntity& entity);
    void on_expire(WeaponEntity& entity);
    void on_tick(WeaponEntity& entity);

    // The nearest enemy with health above 0 strictly closer than `reach` to `origin`.
    EnemyRef nearest_to(engine::Vector2 origin, double reach) const;
    bool holds(std::string_view id) const;
    // The same answer, asking first at `hint`, which is moved to where the weapon was found: a crowd of entities
    // asks every step about lists that seldom change.
    bool holds(std::string_view id, size_t& hint) const;
    // Indices into the hero's enemy list, in list order, of the enemies an entity of `radius` at `at` touches
    // (13 px further out, 30 for a boss), by their places at the start of the physics tick: a grid rebuilt once
    // per tick (every call when `tick` is 0). Enemies added since the grid was built follow, untested. Written to
    // `touching`, which the caller keeps, so a crowd's contacts reuse one buffer.
    void enemies_touching(engine::Vector2 at, double radius, uint64_t tick, std::vector<size_t>& touching);
    size_t grid_size() const { return grid_size_; }
    const std::vector<engine::Weak<WeaponEntity>>& active_pools() const { return pools_active_; }

private:
    // What a mode does when its weapon fires, and once a frame while it is held; either may be none.
    struct ModeMoves {
        void (WeaponArsenal::*attack)(const std::string& id, const EnemyRef& target, double reach);
        void (WeaponArsenal::*hold)(const std::string& id, double delta);
    };
    static const std::array<ModeMoves, WEAPON_MODE_COUNT> MODE_MOVES;

    // The strike and projectile modes.
    void orbit(const std::string& id, const EnemyRef& target, double reach);
    void stab(const std::string& id, const EnemyRef& target, double reach);
    void shots(const std::string& id, const EnemyRef& target, double reach);
    void sweep(const std::string& id, const EnemyRef& target, double reach);
    void sweep_once(const std::string& id, const std::vector<engine::Vector2>& directions, double reach,
                    const std::string& detail);
    void lash_attack(const std::string& id, const EnemyRef& target, double reach);
    void lash(const std::string& id, engine::Vector2 direction, double length, bool may_echo);
    void judgement(const std::string& id, const EnemyRef& target, double reach);
    void judgement_slash(const std::string& id, double reach, double radius, int64_t index, const EnemyRef& fallback);
    void daggers(const std::string& id, const EnemyRef& target, double reach);
    void crossfire(const std::string& id, const EnemyRef& target, double reach);
    void fireballs(const std::string& id, const EnemyRef& target, double reach);
    void petals(const std::string& id, const EnemyRef& target, double reach);
    WeaponEntity* make_petal(const std::string& id, engine::Vector2 at, engine::Vector2 velocity, double radius,
                             double life, double multiplier, bool child, const EnemyRef& spared = {});
    struct BouncerLook {
        EntityKind kind;
        std::string_view art;
        double fan_step;
        double radius;
        double hit_interval;
        std::function<void(WeaponEntity&)> finish;
    };
    // A fan of entities that bounce inside the screen box and hit again after their interval.
    void bouncing_fan(const std::string& id, const EnemyRef& target, const BouncerLook& look);
    void bones(const std::string& id, const EnemyRef& target, double reach);
    void carts(const std::string& id, const EnemyRef& target, double reach);
    void bombs(const std::string& id, const EnemyRef& target, double reach);
    void debris(const std::string& id, const EnemyRef& target, double reach);
    // The aim of salvo entity i: the target first, then random enemies within reach.
    EnemyRef aim(int64_t index, const EnemyRef& target, double reach);
    engine::Vector2 toward(const EnemyRef& target) const;

    // The persistent and area modes.
    void pools(const std::string& id, const EnemyRef& target, double reach);
    void pillars(const std::string& id, const EnemyRef& target, double reach);
    void update_tomes(const std::string& id, double delta);
    void update_aura(const std::string& id, double delta);
    void update_wisps(const std::string& id, double delta);
    void update_thunder(const std::string& id, double delta);
    void steer_wisp(WeaponEntity& wisp, double delta);
    void strike(const std::string& id, double reach, double splash);
    void clear(const std::string& id);

    engine::Color colour_of(std::string_view id) const;
    double random_range(double low, double high);

    std::map<std::string, WeaponModeState, std::less<>> state_;
    std::map<std::string, std::shared_ptr<engine::Image>, std::less<>> images_;
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> textures_;
    std::map<std::string, std::shared_ptr<engine::SpriteFrames>, std::less<>> animations_;
    std::vector<engine::Weak<WeaponEntity>> pools_active_;

    struct GridEntry {
        engine::Vector2 place;
        uint32_t index;
        bool boss;
    };
    static constexpr float GRID_CELL = 24.0F;  // near a contact's reach, so a query reads few others
    void build_grid();
    // The cell column or row of a coordinate, clamped into the grid.
    int64_t grid_column(double x) const;
    int64_t grid_row(double y) const;
    uint64_t grid_tick_ = 0;
    size_t grid_size_ = 0;
    bool grid_has_boss_ = false;
    // The enemies' places counted into a dense grid over their bounds, cells row by row and each cell in list
    // order: `grid_[grid_starts_[c] .. grid_starts_[c + 1])` is cell c. A wide spread gets coarser cells, so the
    // grid never holds many more cells than enemies.
    double grid_left_ = 0.0;
    double grid_top_ = 0.0;
    double grid_cell_ = GRID_CELL;
    int64_t grid_columns_ = 0;
    int64_t grid_rows_ = 0;
    std::vector<GridEntry> grid_;
    std::vector<GridEntry> grid_unsorted_;
    std::vector<size_t> grid_cells_;  // the cell of each unsorted entry
    std::vector<uint32_t> grid_starts_;
};
