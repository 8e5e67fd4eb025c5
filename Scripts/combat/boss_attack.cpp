/*
 * Runs one boss attack from its warning to the end of the recovery. _ready fixes the move, aim and
 * reach from where the boss and hero stand; then `remaining` counts down, and once it reaches zero
 * the attack is released and every physics step tests the hero against the area covered in that
 * step. The hero takes damage at most once per attack. The boss is not moved here:
 * movement_velocity, controls_boss and airborne only report what its body should do. The node
 * stays at the boss's starting point, so drawing subtracts `origin` from world positions.
 */
#include "Scripts/combat/boss_attack.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "Scripts/combat/attack_pictures.h"
#include "Scripts/combat/combat_geometry.h"
#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/enemy.h"
#include "Scripts/combat/hero_intake.h"
#include "Scripts/progress/enemy_catalog.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/resource_cache.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace {

using engine::Vector2;
constexpr double PI = std::numbers::pi;

struct MoveGroup {
    std::string_view move;
    std::string_view theme;
    std::vector<std::string_view> arts;
};

// The art id decides both move and theme. An id in no group makes find_profile log an error and
// return null, and the attack is left with an empty move that strikes nothing.
const std::vector<MoveGroup>& move_groups() {
    static const std::vector<MoveGroup> groups = {
        {"charge",
         "earth",
         {"croc_boss", "moss_croc_boss", "wolf_boss", "boar_boss", "fox_boss", "ram_boss", "bristle_boar_boss",
          "hedgehog_boss", "gold_armadillo_boss", "armored_rhino_boss", "red_drake_boss"}},
        {"charge", "wind", {"eagle_boss", "bone_raven_boss"}},
        {"charge", "water", {"land_shark_boss", "reef_beetle_boss"}},
        {"charge", "frost", {"frost_wolf_boss"}},
        {"slam",
         "earth",
         {"skelrat_boss", "web_spider_boss", "frog_boss", "cave_spider_boss", "sewer_rat_boss", "goblin_bloodchief",
          "mole_boss", "grub_boss"}},
        {"slam", "arcane", {"amethyst_spider_boss"}},
        {"wave", "wind", {"bat_boss", "violet_bat_boss", "cave_bat_boss"}},
        {"wave", "fire", {"flame_slime_boss", "pufferfish_boss"}},
        {"wave", "water", {"water_slime_boss"}},
        {"wave",
         "earth",
         {"moss_golem_boss", "sapling_boss", "cactus_boss", "turtle_boss", "treeling_boss", "sand_sprite_boss"}},
        {"wave", "frost", {"ice_imp_boss"}},
        {"wave", "poison", {"acid_slime_boss"}},
        {"fan",
         "poison",
         {"eyeclops_boss", "mushman_boss", "purple_snake_boss", "violet_mushroom_boss", "snap_plant_boss",
          "toxic_wisp_boss"}},
        {"fan", "fire", {"cinder_imp_boss", "ember_demon_boss"}},
        {"fan", "frost", {"wisp_boss", "ghost_boss", "haunted_lantern_boss", "snowbird_boss"}},
        {"fan",
         "arcane",
         {"hooded_reaper_boss", "snail_boss", "goblin_hexking", "void_eye_boss", "crystal_eye_boss",
          "winged_eye_boss"}},
        {"fan", "sting", {"bee_boss"}},
        {"fan", "water", {"angler_boss"}},
        {"fan", "ink", {"squid_boss"}},
        {"fan", "gold", {"coin_wraith_boss"}},
        {"falling", "earth", {"stone_golem_boss"}},
        {"falling", "fire", {"lava_golem_boss"}},
        {"sweep",
         "steel",
         {"skelfighter_boss", "bone_clubber_boss", "forest_goblin_boss", "crab_boss", "shield_skeleton_boss",
          "goblin_warlord", "red_knight_boss"}},
        {"sweep", "frost", {"goblin_frostking"}},
        {"sweep", "fire", {"goblin_firelord"}},
    };
    return groups;
}

// The pointer stays valid for the whole run, because it points into the static profile list.
const BossAttack::Profile* find_profile(std::string_view art_id) {
    for (const BossAttack::Profile& profile : BossAttack::BOSS_PROFILES()) {
        if (profile.art_id == art_id) return &profile;
    }
    engine::log_error("Missing boss attack profile: " + std::string(art_id));
    return nullptr;
}

// Warning fill and outlines, brighter as the release nears (u from 0 to 1).
void draw_warning_shape(engine::CanvasItem& canvas, std::vector<Vector2> points, double u) {
    // Snaps the outline to a grid of 2 pixels to suit the pixel art: 13 becomes 14. The points are
    // a copy, so the caller's list is untouched.
    for (Vector2& point : points) point = {std::round(point.x / 2.0F) * 2.0F, std::round(point.y / 2.0F) * 2.0F};
    const auto a = static_cast<float>(u);
    canvas.draw_colored_polygon(points, {0.65F, 0.13F, 0.1F, 0.09F + 0.12F * a});
    points.push_back(points.front());
    canvas.draw_polyline(points, {0.9F, 0.23F, 0.16F, 0.12F + 0.12F * a}, 6.0F);
    canvas.draw_polyline(points, {1.0F, 0.47F, 0.32F, 0.45F + 0.28F * a}, 2.0F);
}

// The first point is not repeated at the end; draw_warning_shape closes the outline itself.
std::vector<Vector2> circle_points(Vector2 centre, double radius, int count) {
    std::vector<Vector2> points;
    for (int i = 0; i < count; ++i) {
        points.push_back(centre +
                         Vector2::from_angle(static_cast<float>(2 * PI * i / count)) * static_cast<float>(radius));
    }
    return points;
}

// Starts with the apex at the local origin, followed by 25 rim points from one edge of the sector
// to the other.
std::vector<Vector2> sector_points(Vector2 aim, double radius, double half_angle) {
    std::vector<Vector2> points{{}};
    for (int i = 0; i <= 24; ++i) {
        const double angle = aim.angle() - half_angle + 2 * half_angle * i / 24.0;
        points.push_back(Vector2::from_angle(static_cast<float>(angle)) * static_cast<float>(radius));
    }
    return points;
}

// A puff of age x, drawn for 0 ≤ x ≤ 0.55.
void boss_dust(engine::CanvasItem& canvas, Vector2 at, double x, double size) {
    // A negative age means the puff has not begun, so callers can delay one simply by subtracting
    // from its age.
    if (x < 0.0 || x > 0.55) return;
    // The four frames share the 0.55 seconds: age 0.3 shows frame 2. At exactly 0.55 the floor
    // gives 4, which min turns into the last frame.
    attack_pictures::dust(canvas, at, std::min(3, static_cast<int>(std::floor(x / 0.55 * 4))),
                          size * (0.65 + 0.5 * engine::smoothstep(0, 0.55, x)), 1 - engine::smoothstep(0.25, 0.55, x));
}

// The impact of age x, drawn for 0 ≤ x ≤ 0.3.
void boss_impact(engine::CanvasItem& canvas, Vector2 at, double x, double size) {
    if (x < 0.0 || x > 0.3) return;
    attack_pictures::impact(canvas, at, size * (0.7 + 0.3 * engine::smoothstep(0, 0.15, x)),
                            {1, 1, 1, static_cast<float>(1 - engine::smoothstep(0.1, 0.3, x))});
}

// A strip of square frames playing at 12 frames per second from `age`, centred on `at` and turned by `angle`.
void draw_strip(engine::CanvasItem& canvas, const std::shared_ptr<engine::Texture>& strip, Vector2 at, double side,
                double angle, double age, engine::Color tint) {
    const int frame_side = std::max(1, strip->get_height());
    const int frames = std::max(1, strip->get_width() / frame_side);
    // The strip loops: with 6 frames, age 0.25 shows frame 3 and age 0.5 is back at frame 0. Ages
    // below 0 count as 0, since a negative remainder would point outside the strip.
    const int shown = static_cast<int>(std::floor(std::max(0.0, age) * 12)) % frames;
    const auto half = static_cast<float>(side / 2);
    canvas.draw_set_transform(at, static_cast<float>(angle));
    canvas.draw_texture_rect_region(strip, {{-half, -half}, {2 * half, 2 * half}},
                                    {{static_cast<float>(shown * frame_side), 0},
                                     {static_cast<float>(frame_side), static_cast<float>(frame_side)}},
                                    tint);
    // Puts the transform back, or whatever is drawn next in the same pass would be shifted and
    // turned as well.
    canvas.draw_set_transform({});
}

std::shared_ptr<engine::Texture> load_texture(const char* path) {
    return engine::ResourceCache::load<engine::Texture>(path);
}

// Saturation 0, made once per texture for the process.
std::shared_ptr<engine::Texture> neutral_copy(const std::shared_ptr<engine::Texture>& texture) {
    static std::map<const engine::Texture*, std::shared_ptr<engine::Texture>> neutral_sheets;
    if (!texture) return nullptr;
    auto found = neutral_sheets.find(texture.get());
    if (found != neutral_sheets.end()) return found->second;
    std::shared_ptr<engine::Image> image = texture->get_image();
    std::shared_ptr<engine::Texture> copy;
    if (image) {
        std::shared_ptr<engine::Image> copied = image->duplicate();
        engine::Image& grey = *copied;
        for (int y = 0; y < grey.height(); ++y) {
            for (int x = 0; x < grey.width(); ++x) {
                const engine::Color c = grey.get_pixel(x, y);
                // The weights add up to 1, so white stays white. A grey picture takes on the
                // theme's colour when it is drawn with a tint.
                const float luma = 0.299F * c.r + 0.587F * c.g + 0.114F * c.b;
                grey.set_pixel(x, y, {luma, luma, luma, c.a});
            }
        }
        copy = engine::ImageTexture::create_from_image(grey);
    }
    // A failed copy is stored as null too, so the pixels are not tried again at each draw; the
    // callers then draw plain circles.
    neutral_sheets.emplace(texture.get(), copy);
    return copy;
}

}  // namespace

const std::vector<BossAttack::Profile>& BossAttack::BOSS_PROFILES() {
    static const std::vector<Profile> profiles = [] {
        std::vector<Profile> rows;
        for (const MoveGroup& group : move_groups()) {
            for (std::string_view art : group.arts) rows.push_back({art, group.move, group.theme});
        }
        return rows;
    }();
    return profiles;
}

std::string BossAttack::move_for(std::string_view art_id) {
    const Profile* profile = find_profile(art_id);
    return profile != nullptr ? std::string(profile->move) : std::string();
}

std::string BossAttack::theme_for(std::string_view art_id) {
    const Profile* profile = find_profile(art_id);
    return profile != nullptr ? std::string(profile->theme) : std::string();
}

// A theme without an entry gives white, which leaves tinted pictures unchanged.
engine::Color BossAttack::palette(std::string_view theme) {
    static const std::map<std::string_view, std::string_view> palettes = {
        {"earth", "#d3b17a"}, {"steel", "#e0e9ef"}, {"wind", "#c9e6e4"},   {"water", "#66cfff"},
        {"fire", "#ffa252"},  {"frost", "#9fe0ff"}, {"poison", "#a8dd79"}, {"arcane", "#b98cff"},
        {"sting", "#ffd769"}, {"ink", "#8c86b8"},   {"gold", "#ffdf77"}};
    auto found = palettes.find(theme);
    return found != palettes.end() ? engine::Color::hex(found->second) : engine::Color{1, 1, 1, 1};
}

// should_cancel asks this at every step, so a hero who enters one of these modes in the middle of
// an attack ends it.
bool BossAttack::enabled(const CombatHero& hero) { return !hero._training && !hero._endless && !hero._bonus_mode; }

// Only these two moves carry the boss along; the others leave it standing.
double BossAttack::travel_seconds() const {
    if (move == "slam") return LEAP_SECONDS;
    if (move == "charge") return CHARGE_SECONDS;
    return 0.0;
}

// How long the released attack can strike and be drawn. The fan's 1.8 also appears in its reach in
// _ready, and the two must change together. The last falling rock can hit until FALL_GAP * 2 +
// 0.3, which the 0.9 has to cover.
double BossAttack::active_seconds() const {
    if (move == "charge") return CHARGE_SECONDS;
    if (move == "slam") return LEAP_SECONDS + 0.3;
    if (move == "wave") return WAVE_SECONDS;
    if (move == "fan") return 1.8;
    if (move == "falling") return 0.9;
    if (move == "sweep") return SWEEP_SECONDS;
    return 0.0;
}

// `remaining` falls below zero after the release, so its negative is the time since then. During
// the warning that is negative too, and the boss is held from the start.
bool BossAttack::controls_boss() const { return !cancelled && -remaining < RECOVERY_SECONDS + travel_seconds(); }

bool BossAttack::airborne() const { return move == "slam" && released && !landed && !cancelled; }

// Reports the velocity for the coming step. A charge has a constant speed that covers `reach` in
// CHARGE_SECONDS.
Vector2 BossAttack::movement_velocity(double step) const {
    const double leap_age = age();
    if (move == "charge" && released && leap_age < CHARGE_SECONDS) {
        return aim * static_cast<float>(reach / CHARGE_SECONDS);
    }
    if (airborne() && step > 0.0) {
        const Enemy* body = boss.get();
        if (body == nullptr) return {};
        // Aims at the point of the leap due at the end of this step and divides the distance still
        // missing by the step: 5 pixels in 0.1 seconds gives 50 per second. Any drift is thus made
        // up in the next step. The check for a positive step protects the division.
        const double l = engine::clamp((leap_age + step) / LEAP_SECONDS, 0.0, 1.0);
        const Vector2 wanted = origin + (landing - origin) * static_cast<float>(l);
        return (wanted - body->get_global_position()) / static_cast<float>(step);
    }
    return {};
}

// Rocks 0, 1 and 2 fall at -1, 0 and +1 spacings on a line across the aim, the middle one on the
// target. Warning, hit test and drawing all use this point, which keeps them in agreement.
Vector2 BossAttack::falling_point(int rock) const {
    return target + aim.orthogonal() * static_cast<float>((rock - 1) * FALL_SPACING);
}

// The flag works at once: further steps return early, and airborne and controls_boss answer false.
void BossAttack::cancel() {
    cancelled = true;
    queue_free();
}

// Fire and sting use pictures in their own colours; the other themes get a grey one to be tinted.
// The `plain` test in draw_strike must name the same two themes.
std::shared_ptr<engine::Texture> BossAttack::projectile_texture() const {
    if (theme == "fire") return load_texture(FIREBALL);
    if (theme == "sting") return load_texture(BOLT);
    return neutral_copy(load_texture(WISP));
}

std::shared_ptr<engine::Texture> BossAttack::boulder_texture() const {
    const std::shared_ptr<engine::Texture> boulder = load_texture(BOULDER);
    return theme == "fire" ? boulder : neutral_copy(boulder);
}

// Aim and target are taken once, so the hero can step out of the marked area during the warning.
void BossAttack::_ready() {
    add_to_group(GROUP);
    set_z_index(-2);
    set_texture_filter(engine::TextureFilter::Nearest);
    Enemy* body = boss.get();
    CombatHero* hero = player.get();
    if (body == nullptr || hero == nullptr) {
        cancel();
        return;
    }
    source_ = body->art_id();
    theme = theme_for(source_);
    effect_color = palette(theme);
    // A move set before the node enters the tree is kept; the theme is always taken from the art
    // id.
    if (move.empty()) move = move_for(source_);
    origin = body->get_global_position();
    target = hero->get_global_position();
    aim = combat_geometry::direction(origin, target, {1, 0});
    // A hero 50 away gives a reach of 120 and one 400 away gives 280. Slam, wave, sweep and fan
    // replace this value below, so it matters for the charge.
    reach = engine::clamp(static_cast<double>(origin.distance_to(target)), 120.0, 280.0);
    if (move == "slam") {
        reach = SLAM_RADIUS;
        landing = origin + body->clear_travel((target - origin).limit_length(static_cast<float>(SLAM_MAX_LEAP)));
    } else if (move == "wave") {
        reach = WAVE_RADIUS;
    } else if (move == "sweep") {
        reach = SWEEP_RADIUS;
    } else if (move == "fan") {
        reach = FAN_START + FAN_SPEED * 1.8;
    }
    // The first charge step measures its path from here.
    previous_boss_position_ = origin;
    set_global_position(origin);
}

// The hero's side can end the attack at any moment, but the boss's death or stun does so only
// before the release. After that, a wave or flying bolts carry on without it, and _physics_process
// has its own rules for charge and slam.
bool BossAttack::should_cancel(const CombatHero* hero, const Enemy* body) const {
    if (hero == nullptr || !enabled(*hero) || hero->health <= 0.0 || hero->_round_finished || hero->_castle_entering ||
        hero->_stage_targets_met()) {
        return true;
    }
    return !released && (body == nullptr || body->_dead || body->_stun_time > 0.0);
}

void BossAttack::_physics_process(double delta) {
    if (cancelled) return;
    CombatHero* hero = player.get();
    Enemy* body = boss.get();
    if (should_cancel(hero, body)) {
        cancel();
        return;
    }
    remaining -= delta;
    queue_redraw();
    if (remaining > 0.0) return;
    if (!released) {
        released = true;
        if (move == "fan") {
            for (int i = 0; i < FAN_BOLTS; ++i) {
                // Bolt 2 flies along the aim and the others are spread evenly around it.
                const Vector2 heading = aim.rotated(static_cast<float>((i - 2) * FAN_SPREAD));
                bolts_.push_back({origin + heading * static_cast<float>(FAN_START), heading, true});
            }
        }
    }
    const double a = age();
    if (move == "charge" && (body == nullptr || body->_dead)) {
        cancel();
        return;
    }
    if (move == "slam" && !landed) {
        // A boss that is stunned or dies in the air never lands. Once it has landed, the blow no
        // longer depends on it.
        if (body == nullptr || body->_dead || body->_stun_time > 0.0) {
            cancel();
            return;
        }
        if (a >= LEAP_SECONDS) {
            landed = true;
            // The boss may have come down somewhere other than planned, so the hit test and the
            // impact picture use its real position.
            landing = body->get_global_position();
        }
    }
    if (a > active_seconds()) {
        // The strike is over, but the node stays until the recovery ends, because it is what still
        // reports control over the boss.
        if (!controls_boss()) queue_free();
        return;
    }
    // strikes must stay first in this condition: it also moves the bolts and the charge's last
    // position, and testing `hit_` first would freeze them after a hit.
    if (strikes(*hero, body, delta) && !hit_) {
        hit_ = true;
        hero->intake().take_damage(damage, source_);
    }
    // Stored last, so that the next strikes call knows where the wave or blade stood at the end of
    // this step.
    previous_age_ = a;
}

bool BossAttack::move_bolts(Vector2 hero_at, double step) {
    // In the step of the release only the time since the release counts, not the whole step.
    const double t = std::min(step, age());
    engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::of(*this);
    bool struck = false;
    for (Bolt& bolt : bolts_) {
        if (!bolt.live) continue;
        const Vector2 next = bolt.at + bolt.heading * static_cast<float>(FAN_SPEED * t);
        // Wall and hero are both tested against the whole path of the step, so a fast bolt cannot
        // jump over them. The wall comes first and spends the bolt. Without a physics world only
        // the hero is tested.
        if (world != nullptr && world->intersect_ray(bolt.at, next, Enemy::SCENERY_LAYER).collider.get() != nullptr) {
            bolt.live = false;
        } else if (combat_geometry::segment_distance(hero_at, bolt.at, next) <= FAN_HIT) {
            bolt.live = false;
            struck = true;
        }
        bolt.at = next;
    }
    return struck;
}

bool BossAttack::strikes(const CombatHero& hero, const Enemy* body, double step) {
    const Vector2 h = hero.get_global_position();
    const double a = age();
    const double p = previous_age_;
    if (move == "charge") {
        if (body == nullptr) return false;
        const Vector2 now = body->get_global_position();
        // Measures to the path the boss covered since the last step, not just to where it is now,
        // so a fast charge cannot pass the hero between two steps.
        const bool struck = combat_geometry::segment_distance(h, previous_boss_position_, now) <= CHARGE_HALF_WIDTH;
        previous_boss_position_ = now;
        return struck;
    }
    if (move == "slam") return landed && h.distance_to(landing) <= SLAM_RADIUS;
    if (move == "wave") {
        const double d = h.distance_to(origin);
        // Hits the ring swept since the last step, widened by WAVE_BAND on both sides. If it grew
        // from 50 to 60 with a band of 10, distances from 40 to 70 are hit.
        return std::max(0.0, p / WAVE_SECONDS * WAVE_RADIUS - WAVE_BAND) <= d &&
               d <= a / WAVE_SECONDS * WAVE_RADIUS + WAVE_BAND;
    }
    if (move == "fan") return move_bolts(h, step);
    if (move == "falling") {
        bool struck = false;
        for (int i = 0; i < 3; ++i) {
            // Each rock can strike once, and only in the 0.15 seconds after it reaches the ground.
            if (std::find(falling_hits_.begin(), falling_hits_.end(), i) != falling_hits_.end()) continue;
            if (a >= FALL_GAP * i + 0.15 && a <= FALL_GAP * i + 0.3 && h.distance_to(falling_point(i)) <= FALL_RADIUS) {
                falling_hits_.push_back(i);
                struck = true;
            }
        }
        return struck;
    }
    if (move == "sweep") {
        if (h.distance_to(origin) > SWEEP_RADIUS) return false;
        const auto blade = [this](double x) {
            return aim.angle() - SWEEP_HALF_ANGLE + 2 * SWEEP_HALF_ANGLE * x / SWEEP_SECONDS;
        };
        // The hero's angle ahead of the blade's previous position, wrapped into -PI..PI so that
        // the jump at half a turn does no harm: a hero at 170 degrees and a blade at -175 differ
        // by -15, not 345.
        const double bearing = engine::fposmod((h - origin).angle() - blade(p) + PI, 2 * PI) - PI;
        // A hit needs the hero between the blade's previous and present angle, with 0.1 radians to
        // spare on each side.
        return bearing >= -0.1 && bearing <= blade(a) - blade(p) + 0.1;
    }
    return false;
}

void BossAttack::_draw() {
    if (!released) {
        draw_warning();
    } else {
        draw_strike();
    }
}

void BossAttack::draw_warning() {
    // The warning brightens over its last second only; with 0.5 seconds remaining, u is 0.5.
    const double u = engine::smoothstep(0, 1, 1 - remaining);
    const Vector2 local_landing = landing - origin;
    if (move == "charge") {
        std::vector<Vector2> lane;
        const Vector2 end = aim * static_cast<float>(reach);
        // A half circle around the far end and one around the start form a capsule, the same area
        // that the distance test in strikes covers.
        for (int i = 0; i <= 12; ++i) {
            lane.push_back(end + aim.rotated(static_cast<float>(-PI / 2 + PI * i / 12)) *
                                     static_cast<float>(CHARGE_HALF_WIDTH));
        }
        for (int i = 0; i <= 12; ++i) {
            lane.push_back(aim.rotated(static_cast<float>(PI / 2 + PI * i / 12)) *
                           static_cast<float>(CHARGE_HALF_WIDTH));
        }
        draw_warning_shape(*this, lane, u);
        for (int k = 1; k <= 3; ++k) {
            const Vector2 tip = end * (static_cast<float>(k) / 4.0F);
            const Vector2 back = tip - aim * 8.0F;
            draw_line(back + aim.orthogonal() * 8.0F, tip, {1, 0.6F, 0.4F, 0.45F}, 2.0F);
            draw_line(back - aim.orthogonal() * 8.0F, tip, {1, 0.6F, 0.4F, 0.45F}, 2.0F);
        }
    } else if (move == "slam") {
        draw_warning_shape(*this, circle_points(local_landing, SLAM_RADIUS, 48), u);
    } else if (move == "wave") {
        draw_warning_shape(*this, circle_points({}, WAVE_RADIUS, 48), u);
    } else if (move == "fan") {
        draw_warning_shape(*this, sector_points(aim, reach, 0.52), u);
    } else if (move == "sweep") {
        draw_warning_shape(*this, sector_points(aim, reach, SWEEP_HALF_ANGLE), u);
    } else if (move == "falling") {
        for (int i = 0; i < 3; ++i)
            draw_warning_shape(*this, circle_points(falling_point(i) - origin, FALL_RADIUS, 48), u);
    }
    const double q = u;
    engine::Color mote = effect_color;
    mote.a = static_cast<float>(0.35 + 0.45 * q);
    for (int i = 0; i < 7; ++i) {
        // Seven motes gather around the boss's starting point as the release nears: their ring
        // shrinks from 42 to 15 pixels, flattened and raised a little.
        const double angle = 2 * PI * i / 7 + 0.7 * q;
        const double radius = 42 - 27 * q;
        const Vector2 at{static_cast<float>(std::cos(angle) * radius),
                         static_cast<float>(std::sin(angle) * radius * 0.6 - 12)};
        const auto side = static_cast<float>(2 + q);
        draw_rect({at - Vector2{side, side} / 2.0F, {side, side}}, mote);
    }
}

void BossAttack::draw_strike() {
    const double a = std::max(0.0, age());
    // The lower limit matters for a move without an active time, where the division would be by
    // zero.
    const double progress = engine::clamp(a / std::max(active_seconds(), 1e-6), 0.0, 1.0);
    engine::Color ink = effect_color;
    if (move == "charge") {
        // Puffs appear one after another along the lane, the last 0.4 seconds after the first.
        for (int i = 0; i <= 6; ++i) boss_dust(*this, aim * static_cast<float>(reach * i / 6), a - 0.4 * i / 6, 35);
    } else if (move == "slam") {
        const Vector2 local_landing = landing - origin;
        // Until the landing the marked circle stays at full brightness, and the impact below is
        // left out.
        if (!landed) {
            draw_warning_shape(*this, circle_points(local_landing, SLAM_RADIUS, 48), 1.0);
            boss_dust(*this, {}, a, 44);
            return;
        }
        const double b = a - LEAP_SECONDS;
        const double e = engine::clamp(b / 0.3, 0.0, 1.0);
        boss_impact(*this, local_landing, b, 140);
        for (int i = 0; i < 12; ++i) {
            const Vector2 d = Vector2::from_angle(static_cast<float>(2 * PI * i / 12));
            // The dust ring reaches the edge of the slam 0.2 seconds after landing, when 1.5 * e
            // reaches 1.
            boss_dust(*this, local_landing + d * static_cast<float>(SLAM_RADIUS * std::min(1.0, 1.5 * e)), 0.8 * b, 30);
            draw_line(local_landing + d * 20.0F, local_landing + d * static_cast<float>(0.95 * SLAM_RADIUS),
                      {0.18F, 0.1F, 0.1F, static_cast<float>(0.75 * (1 - e))}, 3.0F);
        }
    } else if (move == "wave") {
        // For a wave the progress is its age over WAVE_SECONDS, so the drawn ring has the radius
        // that strikes tests.
        const auto r = static_cast<float>(std::max(2.0, progress * WAVE_RADIUS));
        draw_arc({}, r, 0, static_cast<float>(2 * PI), 33, {0.18F, 0.1F, 0.08F, 0.5F}, 10.0F);
        ink.a = 0.9F;
        draw_arc({}, std::max(1.0F, r - 4.0F), 0, static_cast<float>(2 * PI), 33, ink, 4.0F);
        for (int i = 0; i < 22; ++i) {
            const Vector2 at = Vector2::from_angle(static_cast<float>(2 * PI * i / 22)) * r;
            boss_dust(*this, at, engine::fposmod(a + 0.035 * i, 0.5), 24);
        }
    } else if (move == "fan") {
        const std::shared_ptr<engine::Texture> strip = projectile_texture();
        const bool plain = theme == "fire" || theme == "sting";
        for (size_t i = 0; i < bolts_.size(); ++i) {
            const Bolt& bolt = bolts_[i];
            if (!bolt.live) continue;
            const Vector2 at = bolt.at - origin;
            if (!strip) {
                draw_circle(at, 8.0F, {0.15F, 0.1F, 0.2F, 1});
                draw_circle(at, 6.0F, effect_color);
                continue;
            }
            // Turns each strip by the same offset that set the bolt's heading at the release, so
            // the position in the list must not change.
            draw_strip(*this, strip, at, 42, aim.angle() + (static_cast<double>(i) - 2) * FAN_SPREAD, a,
                       plain ? engine::Color{1, 1, 1, 1} : effect_color);
        }
    } else if (move == "falling") {
        const std::shared_ptr<engine::Texture> boulder = boulder_texture();
        for (int i = 0; i < 3; ++i) {
            // Each rock has its own clock, negative until its turn comes; the dust and impact
            // calls below draw nothing for negative ages.
            const double c = a - FALL_GAP * i;
            const Vector2 at = falling_point(i) - origin;
            if (c < 0.15) draw_warning_shape(*this, circle_points(at, FALL_RADIUS, 48), 1.0);
            if (c >= 0 && c < 0.15) {
                // The rock starts 85 pixels above its mark and arrives at 0.15 seconds, just as
                // its hit window opens.
                const Vector2 rock = at - Vector2{0, static_cast<float>(85 * (1 - c / 0.15))};
                if (boulder) {
                    draw_strip(*this, boulder, rock, 56, PI / 2, c, theme == "fire" ? engine::Color{1, 1, 1, 1} : ink);
                } else {
                    draw_circle(rock, 22.0F, ink);
                }
            }
            boss_impact(*this, at, c - 0.15, 86);
            boss_dust(*this, at, c - 0.15, 64);
        }
    } else if (move == "sweep") {
        // The same angle as the blade in strikes, so the picture and the hit stay together.
        const double theta = aim.angle() - SWEEP_HALF_ANGLE + 2 * SWEEP_HALF_ANGLE * progress;
        for (int k = 0; k < 3; ++k) {
            const double width = 7 + 5 * k;
            std::vector<Vector2> blade;
            for (int j = 0; j <= 16; ++j) {
                const double s = j / 16.0;
                // The crescent trails 0.55 radians behind the blade. The sine is 0 at both ends,
                // where the inner and outer edges meet in a point; later layers are wider, whiter
                // and more solid.
                blade.push_back(Vector2::from_angle(static_cast<float>(theta - 0.55 * s)) *
                                static_cast<float>(reach - std::sin(PI * s) * width));
            }
            // The outer edge runs backwards, so that the two edges join into one closed outline.
            for (int j = 16; j >= 0; --j) {
                const double s = j / 16.0;
                blade.push_back(Vector2::from_angle(static_cast<float>(theta - 0.55 * s)) *
                                static_cast<float>(reach + 0.35 * std::sin(PI * s) * width));
            }
            engine::Color layer = effect_color.lerp({1, 1, 1, 1}, static_cast<float>(0.16 * k));
            layer.a = static_cast<float>(0.3 + 0.17 * k);
            draw_colored_polygon(blade, layer);
        }
        ink.a = 0.28F;
        draw_line(Vector2::from_angle(static_cast<float>(theta)) * 24.0F,
                  Vector2::from_angle(static_cast<float>(theta)) * static_cast<float>(reach), ink, 8.0F);
    }
}
