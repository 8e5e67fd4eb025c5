#pragma once
// The animation set the run's hero sprite plays: eight facings of directional art for heroes the directional table
// lists, else the classic run and idle frames, bare, with the worn cape, or "held" (the brooch burned in and the
// hand points, weapon and sizing stored on the set so that the run draws the weapon as a sprite of its own).
//
// Set metadata: "directional_hero"; held sets "hands", "hero_height", "weapon", "weapon_tier", "weapon_set",
// "weapon_angle", "grip_fraction" and, for Scamp, "hand_overlays". Frame metadata: "brooch_pose" (Tuck's and
// Hedgey's classic frames) and "trinket_layers" (held frames with a tiered trinket). Every set is built once per
// key and kept for the process; a held set can also be built progressively. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/variant.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frames.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"

namespace champion_animations {

using AnimationSet = std::shared_ptr<engine::SpriteFrames>;

// Null, logged, when the hero's art is missing.
AnimationSet combat_animations(std::string_view id, bool caped = false, bool held = false, bool directional = true);
AnimationSet directional_animations(std::string_view id, bool caped, const engine::Dictionary& gear);
// With the equipped gear when gear_override is null; the base set (or null) when the classic art is missing.
AnimationSet _held_animations(std::string_view id, bool caped, const engine::Dictionary* gear_override = nullptr);
// The same set built one frame per drawn frame of the tree. The cache takes the set once it is whole, so of two
// overlapping builds of one key the later one's set stays.
engine::Task<AnimationSet> _held_animations_progressive(engine::SceneTree& tree, std::string id, bool caped,
                                                        std::optional<engine::Dictionary> gear_override = std::nullopt);

// The held set a frame at a time (stepped_build.h); the presentation frames step it inside their own build.
class HeldBuild {
public:
    HeldBuild(std::string_view id, bool caped, engine::Dictionary gear);

    bool done() const;
    void build_next();
    AnimationSet result();

private:
    void skip_finished_animations();

    std::string id_;
    std::string key_;
    engine::Dictionary gear_;
    engine::Dictionary brooch_gear_;
    AnimationSet base_;
    AnimationSet bare_;
    AnimationSet set_;
    AnimationSet result_;
    bool finished_ = false;
    size_t animation_ = 0;
    int frame_ = 0;
    double height_ = 1.0;
    engine::Dictionary hands_;
    engine::Dictionary overlays_;
    std::vector<engine::Vector2> hand_points_;
    engine::Array overlay_list_;
};
// A directional set a facing at a time (stepped_build.h).
class DirectionalBuild {
public:
    DirectionalBuild(std::string_view id, bool caped, engine::Dictionary gear);

    bool done() const;
    void build_next();
    AnimationSet result();

private:
    std::string id_;
    std::string key_;
    std::string cape_set_;
    int cape_tier_ = 0;
    engine::Dictionary gear_;
    AnimationSet set_;
    AnimationSet result_;
    size_t facing_ = 0;
};

// The set combat_animations gives, made a facing or a held frame per step; a classic set comes whole.
class CombatBuild {
public:
    CombatBuild(std::string_view id, bool caped, bool held, bool directional = true);

    bool done() const;
    void build_next();
    AnimationSet result();

private:
    std::variant<AnimationSet, DirectionalBuild, HeldBuild> build_;
};

// The widest row of face-coloured pixels in the upper body; 0 when none.
int combat_body_width(std::string_view id, const engine::Image& image);
// A rescaled bare idle frame with the worn cape around it: only the cape outside the bare body is kept.
std::shared_ptr<engine::Image> _caped_idle(const engine::Image& bare_frame, const engine::Image& worn,
                                           const engine::Image& bare, const engine::Rect2i& bounds, double ratio,
                                           int pad, int top);

}  // namespace champion_animations
