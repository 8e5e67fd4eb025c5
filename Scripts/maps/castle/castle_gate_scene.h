#pragma once
// The Castle grounds' exit: a seaside castle at the far end of a stone bridge behind a portcullis gate on the
// island's shore. Smog veils castle and sea while the gate is shut and thins away once it opens.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/maps/castle/stage_exit_gate.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/scene/object.h"
#include "engine/ui/panel.h"

namespace engine {
class Image;
class Texture;
}  // namespace engine

namespace maps {

class CastleGateScene : public ArchedGate {
public:
    static constexpr float ARCH_HALF = 34.0F;
    static constexpr float CASTLE_WIDTH = 288.0F;
    static constexpr float GATE_WIDTH = 176.0F;
    static constexpr float BRIDGE_WIDTH = 64.0F;
    static constexpr float BRIDGE_DECK_WIDTH = 422.0F;
    static constexpr int MIDDLE_PIECES = 5;
    static constexpr engine::Rect2i CASTLE_RECT{215, 10, 1105, 990};
    static constexpr engine::Rect2i GATE_RECT{75, 125, 1225, 935};
    static constexpr int CASTLE_FOREGROUND_HEIGHT = 720;
    static constexpr int ARCH_FOREGROUND_HEIGHT = 560;
    static constexpr engine::Vector2 LOCK_AT{688, 810};
    static constexpr engine::Rect2i BRIDGE_CAP_SOUTH{1552, 268, 520, 424};
    static constexpr engine::Rect2i BRIDGE_MIDDLE{845, 268, 480, 205};
    static constexpr engine::Rect2i BRIDGE_CAP_NORTH{133, 42, 480, 226};
    static constexpr std::array<int, 6> SPARKLE_CENTERS{193, 543, 888, 1260, 1618, 1987};
    static constexpr float SMOG_FADE_SPEED = 0.6F;
    static constexpr std::array<int, 6> FLAG_STARTS{28, 390, 752, 1114, 1476, 1838};
    static constexpr engine::Rect2i FLAG_CLOTH{60, 245, 245, 210};
    struct Pole {
        engine::Vector2 top;  // castle sheet pixels
        float scale;          // of the flag against the castle
    };
    static constexpr std::array<Pole, 3> POLES{{{{768, 20}, 0.45F}, {{345, 300}, 0.35F}, {{1190, 300}, 0.35F}}};
    static constexpr double FLAG_FPS = 7.0;

    CastleGateScene();

    float sea_width = 1280.0F;

    // The paths of the sheets setup reads, for decoding them ahead on a worker.
    static std::vector<std::string> sheets();
    void setup(engine::Vector2 gate_base, bool unlocked = false);
    void set_open(bool value, bool animate = false) override;

    float smog_strength() const { return _smog_strength; }
    // The bridge stack's top for a gate base: each piece overlaps the one before by a pixel row.
    static float bridge_top_for(engine::Vector2 gate_base);
    // Dissolves the open gate's apron into the ground with an ordered dither, denser downwards.
    static void blend_apron(engine::Image& gate, float gate_scale);
    // Pixels below 0.2 alpha become transparent black, so the cut regions carry no faint fringes.
    static void clean_transparent(engine::Image& image);

    engine::Sprite2D* castle_sprite() const { return _castle.get(); }
    engine::Sprite2D* gate_sprite() const { return _gate.get(); }
    engine::AnimatedSprite2D* sparkle() const { return _sparkle.get(); }
    const std::vector<engine::Weak<engine::AnimatedSprite2D>>& flags() const { return _flags; }

protected:
    void _process(double delta) override;

private:
    void _build_bridge();
    void _build_castle();
    void _build_flags(engine::Vector2 castle_origin, float castle_scale);
    void _build_sea_smog();
    void _build_gate();
    void _build_sparkle(engine::Vector2 gate_origin, float gate_scale);
    void _apply_smog();

    float _smog_strength = 1.0F;
    double _clock = 0.0;
    std::shared_ptr<engine::Texture> _castle_closed, _castle_open, _gate_closed, _gate_open;
    engine::Weak<engine::Sprite2D> _castle;
    engine::Weak<engine::Sprite2D> _castle_arch;
    engine::Weak<engine::Sprite2D> _castle_smog;
    std::vector<engine::Weak<engine::AnimatedSprite2D>> _flags;
    engine::Weak<engine::ColorRect> _sea_smog;
    engine::Weak<engine::Sprite2D> _gate;
    engine::Weak<engine::Sprite2D> _gate_arch;
    engine::Weak<engine::AnimatedSprite2D> _sparkle;
};

}  // namespace maps
