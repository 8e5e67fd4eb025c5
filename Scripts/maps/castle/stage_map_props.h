#pragma once
// The run's stage scenery layer, `StageMapProps`: turns the stage map record (or the zone's fixed map) into static
// bodies with outlined pictures, torch glows and colliders, hidden blockers, ground decals and background pieces;
// keeps every body on the hero's copy of a wrapping map, holds the chest on the treasure point, makes props the hero
// walks behind see-through, and answers the treasure, clear-point, walkability and path questions of the run.
// Bodies are added to the node's parent (the y-sorted world root), not to the node. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/maps/castle/stage_prop_definition.h"
#include "Scripts/maps/castle/stage_queries.h"
#include "Scripts/maps/castle/throne_gate_scene.h"
#include "Scripts/maps/outdoor/stage_map_record.h"
#include "engine/canvas/node_2d.h"
#include "engine/core/rng.h"
#include "engine/nav/grid_path.h"

namespace engine {
class ShaderMaterial;
class Sprite2D;
class StaticBody2D;
class Texture;
}  // namespace engine

namespace maps {

struct StagePropEntry {
    engine::Weak<engine::StaticBody2D> body;
    engine::Vector2 at;             // world position on the stage's own copy
    engine::Vector2 collider_size;  // of child 1
    engine::Vector2 collider_offset;
    bool hidden = false;
    engine::Rect2 fade_rect;  // props: relative to the body
    engine::Weak<engine::Sprite2D> fade_item;
    float reveal = 0.0F;
    std::shared_ptr<engine::ShaderMaterial> shared_outline;  // while revealed
};

class StageMapProps : public engine::Node2D, public StageQueries {
public:
    static constexpr engine::Vector2 COLLISION_PADDING{12.0F, 10.0F};
    static constexpr float GLOW_SIZE = 150.0F;
    static constexpr float OUTLINE_WIDTH = 3.0F;
    static constexpr float REVEAL_SPEED = 5.0F;
    static constexpr engine::Vector2 REVEAL_OFFSET{0.0F, -26.0F};
    static constexpr uint32_t SCENERY_LAYER_BIT = 4;  // physics layer 3
    static constexpr int NAV_REACH = 192;
    static constexpr float NAV_STEP = 16.0F;

    StageMapProps();

    // Set by the run controller before the node enters the scene.
    int zone = 0;
    engine::Weak<engine::Node2D> player;
    engine::Vector2 origin;
    std::optional<StageMapRecord> generated_layout;

    void sync_positions();
    // The sheets the exit of a stage on `layout` reads, which a worker may decode ahead (map_image_loader).
    static std::vector<std::string> exit_sheets(const StageMapRecord& layout);
    static std::shared_ptr<engine::ShaderMaterial> outline_material(const engine::Texture& picture,
                                                                    engine::Vector2 displayed_size);

    // Treasure, clear points, walkability and paths.
    engine::Vector2 create_enclosure(engine::Rng& rng);
    void anchor_chest(engine::Node2D* chest);
    engine::Vector2 interior_position(engine::Vector2 near, double distance, engine::Rng& rng) override;
    bool island_contains(engine::Vector2 at, float margin = 0.0F) const;
    std::vector<engine::Vector2> navigation_path(engine::Vector2 from, engine::Vector2 to) override;
    void _build_navigation();

    const std::vector<StagePropEntry>& entries() const { return _entries; }
    const std::vector<StagePropEntry>& enclosure_entries() const { return _enclosure_entries; }
    const std::vector<StagePropEntry>& interior_entries() const { return _interior_entries; }
    engine::Node2D* chest() const { return _chest.get(); }
    bool navigation_ready() const { return _navigation.has_value(); }
    bool navigation_solid(engine::Vector2i point) const { return _navigation && _navigation->is_solid(point); }

    // The exit's state: while it is closed, what lies behind it (the throne hall of a castle record) is no place
    // for loot or enemies. The exit's own scene sets it when it opens.
    bool exit_open() const { return _exit_open; }
    void set_exit_open(bool open) { _exit_open = open; }

    // Solid, textured walls along straight runs and corner pieces where runs meet, for a stage walled by its zone's
    // interior layout. Bodies and corners go to the node's parent at once.
    enum class WallSet { Enclosure, Interior };
    static constexpr float TREASURE_WALL_THICKNESS = 18.0F;
    // A `TreasureWall` at the treasure point + offset.
    engine::StaticBody2D* _add_wall(engine::Vector2 offset, float length, bool vertical);
    engine::StaticBody2D* _add_wall_body(engine::Vector2 point, float length, bool vertical, WallSet set,
                                         float thickness, const std::string& name);
    void _add_corners();
    const std::vector<engine::Weak<engine::Sprite2D>>& corner_pictures() const { return _corners; }

    // The stage exit, driven by the run controller: it opens once, and its points are world points (infinite
    // without an exit).
    static constexpr float TRAPDOOR_REACH = 46.0F;
    static constexpr float TUNNEL_REACH = 64.0F;
    bool has_castle() const;
    bool castle_open() const;
    void unlock_castle();
    bool player_at_bridge_entrance() const;
    engine::Vector2 door_world_position() const;
    engine::Vector2 door_entry_world_position() const;
    void reveal_throne_floor();
    bool sewer_tunnel() const { return _sewer_exit; }
    StageExitGate* exit_structure() const { return _castle.get(); }
    ThroneGateScene* throne_gate() const { return _throne_gate.get(); }
    engine::Sprite2D* trapdoor() const { return _trapdoor.get(); }
    const std::vector<engine::Weak<engine::StaticBody2D>>& gate_bodies() const { return _gate_bodies; }
    // A blocker row crossing the exit's corridor, in island pixels: whole while the exit is shut, else the parts
    // left and right of the corridor; pieces no wider than an island pixel are dropped.
    static std::vector<engine::Rect2> barrier_pieces(const engine::Rect2& row, const engine::Rect2& corridor, bool open);

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _physics_process(double delta) override;

private:
    struct Caches {
        std::map<std::string, std::shared_ptr<engine::Texture>> textures;
        std::map<std::string, std::shared_ptr<engine::ShaderMaterial>> outlines;
    };

    std::vector<StagePropDefinition> _generated_prop_definitions();
    engine::StaticBody2D* _add_hidden_blocker(const std::string& kind, engine::Vector2 at, engine::Vector2 size);
    void _add_prop(const StagePropDefinition& definition, Caches& caches);
    void _add_decals();
    void _add_background_pieces();
    void _update_player_occlusion_fade();
    void _schedule_navigation();
    engine::Vector2i _nearest_id(engine::Vector2 p) const;
    bool _behind_closed_exit(engine::Vector2 at) const;
    void _add_body(std::unique_ptr<engine::StaticBody2D> body);
    // The stage exit.
    void _create_exit();
    void _add_throne_room();
    void _add_sewer_exit();
    void _add_outdoor_exit();
    void _add_castle();
    void _place_exit(StageExitGate& gate) const;
    void _set_trapdoor_open(bool open);
    std::vector<StagePropDefinition> _gate_definitions() const;
    engine::Rect2 _island_rect(const MapBlocker& row) const;
    float _world_scale() const;
    engine::Vector2 _castle_offset() const;
    engine::Vector2 _canvas_world(engine::Vector2 point) const;
    engine::Vector2 _trapdoor_world_position() const;
    engine::Vector2 _hero_position() const;
    static std::shared_ptr<engine::Texture> _load_texture(const std::string& path);
    static const std::shared_ptr<engine::ShaderMaterial>& _glow_material(int zone);
    static const std::shared_ptr<engine::Texture>& _glow_texture();

    std::optional<StageMapRecord> _layout;  // none on a fixed map
    StageMapKind _kind = StageMapKind::Grounds;
    std::vector<StagePropEntry> _entries;
    std::vector<StagePropEntry> _enclosure_entries;
    std::vector<StagePropEntry> _interior_entries;
    std::vector<engine::Weak<engine::StaticBody2D>> _gate_bodies;
    std::vector<engine::Weak<engine::Sprite2D>> _corners;
    std::vector<MapBlocker> _coast_blockers;
    engine::Weak<engine::Node2D> _chest;
    engine::Vector2 _enclosure_at;
    std::optional<engine::GridPathFinder> _navigation;
    bool _navigation_pending = false;
    bool _exit_open = false;
    engine::Weak<StageExitGate> _castle;
    engine::Weak<ThroneGateScene> _throne_gate;
    engine::Weak<engine::Sprite2D> _trapdoor;
    engine::Weak<engine::Sprite2D> _tunnel_arch;
    bool _sewer_exit = false;
    bool _sewer_open = false;
    double _step = 1.0 / 60.0;
};

}  // namespace maps
