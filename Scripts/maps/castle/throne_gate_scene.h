#pragma once
// The Throne halls' exit: a royal gate into the throne room, four flame glows flickering on it, a golden seal
// sparkle bursting once when it opens. Unless built gate only, a causeway of bridge pieces rises north from the gate
// to a palace, flame glows on every piece; the stage builds it gate only.

#include <array>
#include <functional>
#include <memory>
#include <span>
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

class ThroneGateScene : public ArchedGate {
public:
    static constexpr float GATE_SCALE = 0.35F;
    static constexpr float GATE_WIDTH = 572.0F * GATE_SCALE;
    static constexpr float ARCH_HALF = 20.0F;
    static constexpr int ARCH_FOREGROUND_HEIGHT = 334;
    static constexpr engine::Rect2i ARCH_INTERIOR{226, 214, 122, 140};
    static constexpr int TOWER_LEFT = 72;
    static constexpr int TOWER_RIGHT = 500;
    static constexpr engine::Vector2 SEAL_AT{287, 288};
    static constexpr std::array<engine::Vector2, 4> GATE_FLAMES{{{128, 110}, {444, 100}, {129, 272}, {445, 272}}};
    static constexpr engine::Color GLOW_TINT{1.0F, 0.62F, 0.25F, 1.0F};
    static constexpr int GLOW_SIZE = 28;
    static constexpr float BRIDGE_SCALE = 0.35F;
    static constexpr float PALACE_SCALE = 0.5F;
    static constexpr int MIDDLE_PIECES = 1;
    static constexpr float BRIDGE_TUCK = 70.0F;
    static constexpr float DECK_OVERLAP = 3.0F;
    static constexpr float CAP_LANDING_ROW = 92.0F;
    static constexpr float PALACE_STAIRS_FOOT = 556.0F;
    static constexpr std::array<engine::Vector2, 6> PALACE_FLAMES{
        {{238, 385}, {378, 385}, {206, 462}, {412, 462}, {99, 270}, {516, 270}}};

    enum class Piece { South, Middle, North };
    struct PieceArt {
        const char* file;
        int far_deck_row;   // where the next piece joins
        int near_deck_row;  // laid over the previous joint
        std::span<const engine::Vector2> flames;
    };
    static const PieceArt& piece_art(Piece piece);
    struct PlacedPiece {
        Piece piece;
        engine::Vector2 position;  // top-left, local px
    };
    // The causeway from the gate base north, farthest piece first; the first entry's top is the bridge top.
    // `art_size` gives each piece's art size.
    static std::vector<PlacedPiece> causeway_layout(engine::Vector2 gate_base,
                                                    const std::function<engine::Vector2i(Piece)>& art_size);

    ThroneGateScene();

    // Set by the creator before `setup`.
    bool gate_only = false;
    bool crop_curtains = false;
    bool passage = true;

    void setup(engine::Vector2 gate_base, bool unlocked = false);
    void set_open(bool value, bool animate = false) override;

    const std::vector<engine::Weak<engine::Sprite2D>>& glows() const { return _glows; }
    engine::Sprite2D* gate_sprite() const { return _gate.get(); }
    engine::Sprite2D* palace_sprite() const { return _palace.get(); }
    const std::vector<engine::Weak<engine::Sprite2D>>& causeway() const { return _pieces; }
    engine::AnimatedSprite2D* sparkle() const { return _sparkle.get(); }
    // Clears the curtains outside the towers: columns left of 72 and right of 500.
    static void crop_to_towers(engine::Image& gate);
    // A glow's flicker (0.5 to 1) at the clock for its place in creation order.
    static float flicker(double clock, size_t index);

protected:
    void _process(double delta) override;

private:
    // The gate and causeway images, read at every set-up.
    struct RoyalArt {
        std::shared_ptr<engine::Image> gate_closed, gate_open;
        std::array<std::shared_ptr<engine::Image>, 3> pieces;  // by `Piece`
    };
    void _build_causeway(const RoyalArt& art);
    void _build_gate(engine::Vector2 base, const RoyalArt& art);
    void _add_glows(std::span<const engine::Vector2> points, engine::Vector2 origin, float scale);
    static std::shared_ptr<engine::Texture> _glow_texture();

    double _clock = 0.0;
    std::shared_ptr<engine::Texture> _gate_closed, _gate_open, _palace_closed, _palace_open;
    std::shared_ptr<engine::Texture> _glow;  // shared by every flame glow
    engine::Weak<engine::Sprite2D> _palace;
    std::vector<engine::Weak<engine::Sprite2D>> _pieces;
    engine::Weak<engine::Sprite2D> _gate;
    engine::Weak<engine::Sprite2D> _gate_arch;
    engine::Weak<engine::AnimatedSprite2D> _sparkle;
    std::vector<engine::Weak<engine::Sprite2D>> _glows;
};

}  // namespace maps
