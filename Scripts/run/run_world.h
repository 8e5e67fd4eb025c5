#pragma once
// The stage map and the world around it: the map record the attempt plays on, its floor, weather and light layers,
// and the wrap that keeps a fixed map endless.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/maps/outdoor/stage_map_record.h"
#include "engine/core/geometry.h"

class HeroNode;

namespace engine {
class Node;
}  // namespace engine

class RunWorld {
public:
    explicit RunWorld(HeroNode& hero);
    RunWorld(const RunWorld&) = delete;
    RunWorld& operator=(const RunWorld&) = delete;
    ~RunWorld();

    std::optional<maps::StageMapRecord> _generated_stage_map;  // none: the zone's fixed map
    // Development builds: every run plays the sewer stage of its run seed.
    static inline bool sewer_stage = false;

    int64_t zone_index() const;
    std::string seed_key() const;
    // The journey's prepared map, else one built from the run seed.
    void _prepare_stage_map();
    void _create_grass_floor();
    void _wrap_world();
    static engine::Vector2 wrap_shift(engine::Vector2 relative);
    // How far the wraps have moved the world.
    engine::Vector2 wrap_offset() const { return _wrap_offset; }

private:
    static constexpr double WORLD_HALF = 2048.0;

    HeroNode& hero_;
    engine::Vector2 _wrap_offset;
    // The floor, weather and light layers made at set-up, added under the scene at the end of that frame.
    std::vector<std::unique_ptr<engine::Node>> pending_world_layers_;
};
