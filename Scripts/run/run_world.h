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
#include "engine/core/thread.h"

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
    // The journey's prepared map, else one built from the run seed, on a worker when `on_worker` (a worker that
    // cannot start leaves the build to the main thread).
    void _start_stage_map(bool on_worker);
    // Takes the worker's record, waiting for it: a wait of as many frames as the worker took would make a scripted
    // run differ from one run to the next.
    void _take_stage_map();
    // Decodes the next sheet the stage's exit reads, so that no one frame decodes them all when the exit is made;
    // false once none is left.
    bool _decode_next_exit_sheet();
    void _create_grass_floor();
    // Adds the next layer _create_grass_floor made to the scene at the end of the frame; false once none is left.
    bool _join_next_layer();
    void _wrap_world();
    static engine::Vector2 wrap_shift(engine::Vector2 relative);
    // How far the wraps have moved the world.
    engine::Vector2 wrap_offset() const { return _wrap_offset; }

private:
    static constexpr double WORLD_HALF = 2048.0;

    HeroNode& hero_;
    engine::Vector2 _wrap_offset;
    engine::Thread map_worker_;
    std::shared_ptr<std::optional<maps::StageMapRecord>> worker_map_;
    // The floor, weather and light layers made at set-up and the scene root they join, one at a time.
    std::vector<std::unique_ptr<engine::Node>> pending_world_layers_;
    size_t joined_layers_ = 0;
    size_t decoded_sheets_ = 0;
    engine::Node* layer_root_ = nullptr;
};
