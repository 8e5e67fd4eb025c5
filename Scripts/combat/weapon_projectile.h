#pragma once
// The homing bolt of the `shot` weapons, and the cleaned projectile frames it and the arsenal share. A bolt whose
// frames are missing still flies and hits, drawn as a plain bolt in the weapon colour.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/combat/combat_target.h"
#include "engine/canvas/node_2d.h"
#include "engine/render/sprite_frames.h"

namespace engine {
class Image;
class PhysicsWorld2D;
}  // namespace engine

class WeaponProjectile : public engine::Node2D {
public:
    static constexpr int ART_SIZE = 64;
    static constexpr int DISPLAY_SIZE = 32;
    static constexpr engine::Color OUTLINE{0.08F, 0.05F, 0.12F, 1.0F};
    static constexpr uint32_t WALL_MASK = 4;
    static constexpr double MAX_AGE = 3.0;

    using Impact = std::function<void(const std::string& weapon_id, const EnemyRef& target, double damage,
                                      bool critical)>;

    WeaponProjectile();

    std::string weapon_id;
    EnemyRef target;
    double damage = 0.0;
    bool critical = false;
    std::vector<std::string> frame_paths;
    bool rotate_to_target = false;
    double travel_speed = 600.0;
    engine::Color color{1, 1, 1, 1};
    Impact impact;

    void configure(std::string id, EnemyRef enemy, double hit_damage, std::vector<std::string> paths, bool rotate,
                   bool is_critical = false);
    // The frames of a projectile: "projectiles/<name>/PNG/<name>_Frame_NN.png" for 1..count.
    static std::vector<std::string> frame_paths_for(std::string_view projectile, int count);
    // One looping "flight" animation at 12 fps, built once per path list; none when a frame is missing.
    static std::shared_ptr<engine::SpriteFrames> animation_frames(const std::vector<std::string>& paths);
    // Scaled so the longer side is ART_SIZE, faint pixels dropped, a 1-px dark outline around the solid shape.
    static std::shared_ptr<engine::Image> clean_frame(const engine::Image& image);
    bool has_art() const { return sprite_ != nullptr; }
    void step(double delta);

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw() override;

private:
    engine::Node2D* sprite_ = nullptr;
    engine::Vector2 heading_{1, 0};
    double age_ = 0.0;
};
