#pragma once
// The exit of the generated outdoor zones without a castle gate: the ship's dock, the frozen portal and the tunnel
// behind a rockfall. Reads the exit parts the zone generators put into the stage map record; canvas point p of the
// record is local point p − the island origin.

#include <memory>
#include <string>
#include <vector>

#include "Scripts/maps/castle/stage_exit_gate.h"
#include "Scripts/maps/outdoor/stage_map_record.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/scene/object.h"
#include "engine/ui/panel.h"

namespace engine {
class Texture;
}  // namespace engine

class OutdoorExit : public maps::StageExitGate {
public:
    enum class Kind { Dock, Portal, Tunnel };
    static constexpr float BASE_CELL = 32.0F;
    static constexpr float WALL = 12.0F;
    static constexpr double ROCKFALL_FADE_SECONDS = 0.4;
    static constexpr float ROCKFALL_DROP = 12.0F;
    static constexpr double SEAL_FADE_SECONDS = 0.65;

    OutdoorExit();

    void setup(const maps::StageMapRecord& record);
    void set_open(bool value, bool animate = false) override;
    engine::Rect2 door_rect() const override;
    engine::Rect2 corridor() const override { return _passage; }
    std::vector<engine::Rect2> collision_rects() const override;
    bool player_at_bridge_entrance(engine::Vector2 world_position) const override;
    engine::Vector2 bridge_entrance_world_position() const override;
    // While closed, the island behind the gate line near the gate is out of reach.
    bool behind_locked_gate(engine::Vector2 at, float margin) const;

    Kind kind() const { return _kind; }
    float seal_strength() const { return _seal_strength; }
    float seal_release() const { return _seal_release; }
    engine::Node2D* rockfall() const { return _rockfall.get(); }
    static Kind kind_of(maps::StageMapKind kind);

protected:
    void _process(double delta) override;
    // The portal's seal across the passage while it holds: swaying strands, jittering edges, turning rune rings,
    // rising sparks and, as it lets go, a widening ring.
    void _draw() override;

private:
    struct ChangingArt {
        engine::Weak<engine::Sprite2D> sprite;
        engine::Vector2 closed_size;
        engine::Vector2 open_size;
        engine::Vector2 foot;
        std::shared_ptr<engine::Texture> closed, open;
        engine::Weak<engine::Sprite2D> foreground;
        int foreground_height = 0;  // 0: the texture's full height
    };

    engine::Vector2 _local(engine::Vector2 canvas_point) const;
    std::shared_ptr<engine::Texture> _piece_texture(const maps::MapPiece& piece, const std::string& kind) const;
    void _add_changing_art(const maps::ExitArt& states, engine::Vector2 foot, int arch_height, bool arch,
                           const std::string& kind);
    void _add_fixed_art(engine::Node& parent, const maps::MapPiece& piece, const std::string& kind,
                        float raise = 0.0F);
    // The portal's magic over the arch of that size standing on the foot and the crossing before it.
    void _add_shadow_field(engine::Vector2 arch_size, engine::Vector2 foot);
    void _show_state(ChangingArt& art) const;
    void _update_shadow_fields();

    Kind _kind = Kind::Dock;
    float _world_scale = 2.5F;
    engine::Vector2 _gate;
    engine::Vector2 _entry;
    float _width = 40.0F;
    engine::Rect2 _passage;
    std::vector<ChangingArt> _sprites;
    double _seal_time = 0.0;
    float _seal_strength = 1.0F;
    float _seal_release = 0.0F;
    std::vector<engine::Weak<engine::ColorRect>> _shadow_fields;
    engine::Weak<engine::Node2D> _rockfall;
    double _rockfall_fade = -1.0;  // seconds into the running fade, or below 0 when none runs
};
