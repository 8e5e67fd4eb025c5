#pragma once
// PhysicsWorld2D: the bodies of one scene tree and the queries on them. Made on first use for a tree (a body
// entering it, or a query) and gone with the tree's root.
//
// Results are deterministic: the same bodies, added in the same order, give bit-identical answers. Of contacts at
// the same distance the body that joined the world first wins.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/physics/rounded_box.h"
#include "engine/physics/spatial_grid.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {

class CanvasItem;
class Node;
class SceneTree;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFU;

struct RayHit {
    bool hit = false;
    Vector2 point;
    // The surface normal at the point; zero for a ray that starts inside the shape (it hits at its start).
    Vector2 normal;
    Weak<PhysicsBody2D> collider;
};

class PhysicsWorld2D {
public:
    static PhysicsWorld2D& of(SceneTree& tree);
    // The world of the node's tree; null outside a tree.
    static PhysicsWorld2D* of(const Node& node);

    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    // The nearest body on a layer of `mask` that the segment from → to meets, skipping the bodies whose instance
    // ids are in `exclude`.
    RayHit intersect_ray(Vector2 from, Vector2 to, uint32_t mask = kAllLayers,
                         const std::vector<ObjectId>& exclude = {});
    // The bodies on a layer of `mask` with a shape that holds the point (outlines included), in the order they
    // joined the world.
    std::vector<PhysicsBody2D*> intersect_point(Vector2 point, uint32_t mask = kAllLayers,
                                                const std::vector<ObjectId>& exclude = {});

    size_t get_body_count() const { return body_count_; }

private:
    friend class PhysicsBody2D;
    friend class CharacterBody2D;
    friend class SceneTree;

    struct Entry {
        PhysicsBody2D* body = nullptr;  // null: a free slot
        uint64_t serial = 0;            // order of joining
        // The canvas item it hangs under, whose moves the world is not told of (null: none), and that item's
        // global transform when the body was last filed. It outlives the body's time in the world.
        const CanvasItem* parent = nullptr;
        Transform2D parent_transform;
        bool dirty = false;
        uint32_t group = kNoGroup;  // where it is filed
        // A filed body's shapes when it has more than one (its obstacle record holds the first); empty for the
        // many bodies with one, whose refiling then writes no block of their own.
        std::vector<RoundedBox> shapes;
    };
    // What a sweep reads of each candidate, by slot, apart from the entries: one small record whose first shape
    // (for most bodies, the only one) comes with it instead of behind a pointer of its own.
    struct Obstacle {
        RoundedBox first;
        uint32_t shape_count = 0;
        uint64_t serial = 0;
    };
    // The bodies of one collision layer value, filed apart from the others so that a query never meets the bodies
    // its mask leaves out.
    struct LayerGroup {
        uint32_t layer = 0;
        SpatialGrid grid;
    };
    static constexpr uint32_t kNoGroup = UINT32_MAX;

    explicit PhysicsWorld2D(SceneTree& tree);

    // The canvas item a body in this world hangs under, as it was when the body joined.
    const CanvasItem* parent_of(const PhysicsBody2D& body) const { return entries_[body.slot_].parent; }
    // The body's shapes as the last refresh placed them, when nothing about the body has changed since and its
    // parent item still has the transform `parent_transform` (to the bit); else none. A mover reads them instead
    // of placing its shapes again.
    std::optional<std::span<const RoundedBox>> placed_shapes(const PhysicsBody2D& body,
                                                             const Transform2D& parent_transform) const;
    void add_body(PhysicsBody2D& body);
    void remove_body(PhysicsBody2D& body);
    void mark_dirty(uint32_t slot);
    // Marks the bodies that moved with their parent item.
    void mark_moved_with_parents();
    void refresh();
    uint32_t group_for(uint32_t layer);
    void unfile(uint32_t slot);
    // The bodies filed near `area` on a layer of `mask`, none twice, skipping `self` and the excluded ids.
    const std::vector<uint32_t>& candidates(const Rect2& area, uint32_t mask, const PhysicsBody2D* self,
                                            const std::vector<ObjectId>& exclude);
    // A filed body's shapes, as of the last refresh.
    std::span<const RoundedBox> shapes_of(uint32_t slot) const {
        const Obstacle& obstacle = obstacles_[slot];
        return obstacle.shape_count == 1 ? std::span(&obstacle.first, 1) : std::span(entries_[slot].shapes);
    }
    // The first contact of `shapes` moving along `motion` with the bodies in `mask`.
    MotionResult cast_motion(std::span<const RoundedBox> shapes, Vector2 motion, uint32_t mask,
                             const PhysicsBody2D& self);

    SceneTree& tree_;
    std::vector<Entry> entries_;  // by slot
    std::vector<Obstacle> obstacles_;  // by slot, for the filed bodies
    std::vector<uint32_t> free_slots_;
    std::vector<uint32_t> dirty_;
    std::vector<uint32_t> candidates_;
    std::vector<LayerGroup> groups_;
    std::vector<RoundedBox> placing_;  // the shapes refresh places, kept so that it does not allocate
    uint64_t next_serial_ = 1;
    size_t body_count_ = 0;
    ConnectionId physics_connection_ = 0;
    ConnectionId process_connection_ = 0;
};

}  // namespace engine
