/*
 * Files bodies into one spatial grid per layer value and answers motion, ray and point queries
 * against them. Changes only put a slot on the dirty list; each query calls refresh first, which
 * places the listed bodies anew, then asks candidates for the slots near its area and tests their
 * shapes exactly. Slots are reused after a body leaves, so ties are settled by serial, which grows
 * with each joining body. Queries share the scratch list candidates_, so one must finish with it
 * before the next begins.
 */
#include "engine/physics/physics_world_2d.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/canvas/canvas_item.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

// How far short of a contact a motion stops, so that the next one starts clear of the obstacle.
constexpr float kContactGap = 0.01F;
// A mover that already overlaps an obstacle is stopped by it only when heading in by more than this, so that it
// can always slide along or leave.
constexpr float kInwardTolerance = 1e-4F;

// Contacts are ordered by distance, then by the order the bodies joined, then by shape.
struct ContactKey {
    // The defaulted comparison goes through the fields in this order, so moving one changes which
    // contact wins. Fraction 0.25 with serial 9 beats 0.5 with serial 2; at equal fractions serial
    // 2 wins. The result therefore does not depend on the order in which the grids yield slots.
    float fraction;
    uint64_t serial;
    size_t obstacle_shape;
    size_t mover_shape;
    auto operator<=>(const ContactKey&) const = default;
};

Rect2 bounds_of(std::span<const RoundedBox> shapes) {
    // Needs at least one shape; callers rule out an empty list first.
    Rect2 bounds = shapes.front().bounds();
    for (const RoundedBox& shape : shapes.subspan(1)) bounds = bounds.merge(shape.bounds());
    return bounds;
}

// The area `bounds` sweeps along `motion`, grown by a pixel: Rect2::merge and grow, with the min and max inlined.
Rect2 swept_area(const Rect2& bounds, Vector2 motion) {
    // Bounds at (0, 0) of size (10, 10) moving by (20, -5) give lo (0, -5) and hi (30, 10) before
    // growing.
    const Vector2 moved = bounds.position + motion;
    const Vector2 moved_end = moved + bounds.size;
    const Vector2 end = bounds.end();
    const Vector2 lo{float_min(bounds.position.x, moved.x), float_min(bounds.position.y, moved.y)};
    const Vector2 hi{float_max(end.x, moved_end.x), float_max(end.y, moved_end.y)};
    return Rect2(lo, hi - lo).grow(1.0F);
}

}  // namespace

PhysicsWorld2D& PhysicsWorld2D::of(SceneTree& tree) { return tree.service<PhysicsWorld2D>(); }

PhysicsWorld2D* PhysicsWorld2D::of(const Node& node) {
    SceneTree* tree = node.get_tree();
    return tree ? &of(*tree) : nullptr;
}

PhysicsWorld2D::PhysicsWorld2D(SceneTree& tree) : tree_(tree) {
    // A body is not told when an ancestor moves, so both kinds of frame compare the parents'
    // transforms. The callbacks hold this, which is why the destructor has to disconnect them.
    physics_connection_ = tree.physics_frame.connect(nullptr, [this](double) { mark_moved_with_parents(); });
    process_connection_ = tree.process_frame.connect(nullptr, [this](double) { mark_moved_with_parents(); });
}

PhysicsWorld2D::~PhysicsWorld2D() {
    tree_.physics_frame.disconnect(physics_connection_);
    tree_.process_frame.disconnect(process_connection_);
    // Bodies may outlive the world; with world_ cleared, their destructors do not call back into
    // it.
    for (const Entry& entry : entries_) {
        if (entry.body) entry.body->world_ = nullptr;
    }
}

void PhysicsWorld2D::add_body(PhysicsBody2D& body) {
    uint32_t slot = 0;
    if (free_slots_.empty()) {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    } else {
        slot = free_slots_.back();
        free_slots_.pop_back();
    }
    // Taken after emplace_back, which may move the entries.
    Entry& entry = entries_[slot];
    entry.body = &body;
    entry.serial = next_serial_++;
    entry.parent = body.get_parent_item();
    body.world_ = this;
    body.slot_ = slot;
    ++body_count_;
    mark_dirty(slot);
}

void PhysicsWorld2D::remove_body(PhysicsBody2D& body) {
    const uint32_t slot = body.slot_;
    // Must come before the entry is reset, which forgets the group whose grid holds the slot. The
    // slot may stay on the dirty list; refresh copes with that.
    unfile(slot);
    entries_[slot] = Entry{};
    free_slots_.push_back(slot);
    body.world_ = nullptr;
    --body_count_;
}

void PhysicsWorld2D::mark_dirty(uint32_t slot) {
    Entry& entry = entries_[slot];
    // The flag keeps a slot from being listed again while it waits for refresh.
    if (!entry.dirty) {
        entry.dirty = true;
        dirty_.push_back(slot);
    }
}

void PhysicsWorld2D::mark_moved_with_parents() {
    // Bodies mostly share a few parents (the world root, a props node): each parent's transform is taken once per
    // run of neighbouring slots.
    const CanvasItem* parent = nullptr;
    Transform2D parent_transform;
    for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
        const Entry& entry = entries_[slot];
        // Dirty slots are going to be placed anew anyway, and a body without a canvas parent has
        // no ancestor transform to follow.
        if (!entry.body || !entry.parent || entry.dirty) continue;
        if (entry.parent != parent) {
            parent = entry.parent;
            parent_transform = parent->get_global_transform();
        }
        // Compared with the transform used at the last refresh, so a parent that moved and came
        // back costs nothing.
        if (parent_transform != entry.parent_transform) mark_dirty(slot);
    }
}

// Lends out the shapes as last filed, sparing the caller shapes_at, or nothing when they may be
// out of date. The span points into the world's storage, which a refresh may rewrite or move, so a
// caller that goes on to cast must copy it first, as move_and_slide does.
std::optional<std::span<const RoundedBox>> PhysicsWorld2D::placed_shapes(const PhysicsBody2D& body,
                                                                         const Transform2D& parent_transform) const {
    const uint32_t slot = body.slot_;
    const Entry& entry = entries_[slot];
    if (entry.dirty || !entry.parent) return std::nullopt;
    // Equal values may still differ in the sign of a zero, which a product carries on.
    using Bits = std::array<uint32_t, sizeof(Transform2D) / sizeof(uint32_t)>;
    // 0.0 and -0.0 compare equal as floats but differ in their top bit, so the bits are compared.
    if (std::bit_cast<Bits>(entry.parent_transform) != std::bit_cast<Bits>(parent_transform)) return std::nullopt;
    if (entry.group == kNoGroup) return std::nullopt;  // the world keeps no shapes of a body it does not file
    return shapes_of(slot);
}

void PhysicsWorld2D::refresh() {
    // Nothing moves while the world files: a parent's transform, shared by most movers, is taken once per run.
    const CanvasItem* parent = nullptr;
    Transform2D parent_transform;
    for (const uint32_t slot : dirty_) {
        Entry& entry = entries_[slot];
        // A slot is listed twice when its body left while dirty and another took the slot: the
        // first visit places the new body and clears the flag, the second stops here.
        if (!entry.body || !entry.dirty) continue;  // gone, or a slot listed twice
        entry.dirty = false;
        if (entry.parent && entry.parent != parent) {
            parent = entry.parent;
            parent_transform = parent->get_global_transform();
        }
        entry.parent_transform = entry.parent ? parent_transform : Transform2D();
        std::vector<RoundedBox>& shapes = placing_;
        entry.body->shapes_at(entry.parent_transform * entry.body->get_transform(), shapes);
        const uint32_t layer = entry.body->layer_;
        // No mask shares a bit with layer 0, and a body without shapes cannot be met, so neither
        // is filed. A later change marks the slot dirty and brings it back.
        if (shapes.empty() || layer == 0) {
            unfile(slot);
            continue;
        }
        // The slot has to leave the grid of its old layer first; unfile also clears the group, so
        // the next line picks the new one.
        if (entry.group != kNoGroup && groups_[entry.group].layer != layer) unfile(slot);
        if (entry.group == kNoGroup) entry.group = group_for(layer);
        if (slot >= obstacles_.size()) obstacles_.resize(entries_.size());
        // The first shape, the count and the serial lie together here. A body with two shapes has
        // both in entry.shapes as well; with one shape that list stays empty.
        obstacles_[slot] = {shapes.front(), static_cast<uint32_t>(shapes.size()), entry.serial};
        if (shapes.size() > 1) {
            entry.shapes = shapes;
        } else {
            entry.shapes.clear();
        }
        groups_[entry.group].grid.place(slot, bounds_of(shapes));
    }
    dirty_.clear();
}

// Groups go by the whole layer value, not by single bits: layers 1 and 3 make two groups, and mask
// 2 searches only the second. Groups are not removed, so an index stays valid where a reference
// would not survive the push_back.
uint32_t PhysicsWorld2D::group_for(uint32_t layer) {
    for (uint32_t group = 0; group < groups_.size(); ++group) {
        if (groups_[group].layer == layer) return group;
    }
    groups_.push_back({layer, {}});
    return static_cast<uint32_t>(groups_.size() - 1);
}

void PhysicsWorld2D::unfile(uint32_t slot) {
    Entry& entry = entries_[slot];
    // Harmless for a slot that is in no grid, so callers need not check.
    if (entry.group == kNoGroup) return;
    groups_[entry.group].grid.remove(slot);
    entry.group = kNoGroup;
}

const std::vector<uint32_t>& PhysicsWorld2D::candidates(const Rect2& area, uint32_t mask, const PhysicsBody2D* self,
                                                        const std::vector<ObjectId>& exclude) {
    candidates_.clear();
    // Without a self, no slot matches this value.
    const uint32_t self_slot = self ? self->slot_ : UINT32_MAX;
    const SpatialGrid::Area query_area = SpatialGrid::area_of(area);
    // All matching grids are prefetched before the first is queried.
    for (const LayerGroup& group : groups_) {
        if ((group.layer & mask) != 0) group.grid.prefetch(query_area);
    }
    for (const LayerGroup& group : groups_) {
        if ((group.layer & mask) == 0) continue;
        group.grid.query(query_area, [&](uint32_t slot) {
            if (slot == self_slot) return;
            if (!exclude.empty() &&
                std::find(exclude.begin(), exclude.end(), entries_[slot].body->instance_id()) != exclude.end()) {
                return;
            }
            candidates_.push_back(slot);
        });
    }
    // Valid until the next call, which clears the same list. These are near the area, not yet
    // hits.
    return candidates_;
}

// Finds the first contact of any moving shape with any obstacle shape and stops the motion just
// before it. With no contact the whole motion is travel and the remainder stays zero.
MotionResult PhysicsWorld2D::cast_motion(std::span<const RoundedBox> shapes, Vector2 motion, uint32_t mask,
                                         const PhysicsBody2D& self) {
    MotionResult result;
    result.travel = motion;
    if (shapes.empty() || motion == Vector2{}) {
        return result;
    }
    refresh();
    const Rect2 area = swept_area(bounds_of(shapes), motion);

    bool found = false;
    ContactKey best{};
    SegmentHit best_hit;
    uint32_t best_slot = 0;
    for (const uint32_t slot : candidates(area, mask, &self, {})) {
        const std::span<const RoundedBox> obstacle = shapes_of(slot);
        const uint64_t serial = obstacles_[slot].serial;
        for (size_t o = 0; o < obstacle.size(); ++o) {
            for (size_t m = 0; m < shapes.size(); ++m) {
                // Growing the obstacle by the mover's shape turns the sweep into a line from the
                // mover's centre: half widths of 10 and 5 make a box of half width 15 that a point
                // runs into.
                const std::optional<SegmentHit> hit =
                    cast_segment(shapes[m].center, motion, minkowski_sum(obstacle[o], shapes[m]));
                // For an overlap with normal (0, -1), motion (3, -2) gives a dot product of 2 and
                // is let go, while (3, 2) gives -2 and is stopped.
                if (!hit || (hit->from_inside && hit->normal.dot(motion) >= -kInwardTolerance)) continue;
                const ContactKey key{hit->fraction, serial, o, m};
                if (!found || key < best) {
                    found = true;
                    best = key;
                    best_hit = *hit;
                    best_slot = slot;
                }
            }
        }
    }
    if (!found) {
        return result;
    }
    // The gap is kept across the surface, not just along the motion, so that sliding on from here never starts
    // level with the surface (where the next tile of a row would catch it). A grazing motion keeps it along itself.
    const float inward = -best_hit.normal.dot(motion);
    // The gap is turned into a fraction of the motion. For motion (6, 8) against normal (0, -1),
    // inward is 8 and backoff 0.00125; a contact at 0.5 leaves 0.49875, so the body goes 3.99 down
    // instead of 4. The motion is not zero here, so the length can be divided by.
    const float backoff = inward > kContactGap ? kContactGap / inward : kContactGap / motion.length();
    // A contact nearer than the gap gives no travel rather than a step backwards.
    const float clear = std::fmax(0.0F, best.fraction - backoff);
    result.collides = true;
    result.travel = motion * clear;
    result.remainder = motion - result.travel;
    result.normal = best_hit.normal;
    // Uses the full fraction of the contact, without the gap, so that the shapes really touch.
    result.point = contact_point(shapes_of(best_slot)[best.obstacle_shape],
                                 shapes[best.mover_shape].translated(motion * best.fraction), best_hit.normal);
    result.collider = entries_[best_slot].body;
    return result;
}

RayHit PhysicsWorld2D::intersect_ray(Vector2 from, Vector2 to, uint32_t mask, const std::vector<ObjectId>& exclude) {
    RayHit result;
    if (!from.is_finite() || !to.is_finite()) {
        log_error("PhysicsWorld2D: intersect_ray between points that are not finite.");
        return result;
    }
    refresh();
    const Vector2 motion = to - from;
    ContactKey best{};
    SegmentHit best_hit;
    uint32_t best_slot = 0;
    // Growing by a pixel gives a level or upright ray, or one of no length, an area to search.
    for (const uint32_t slot : candidates(Rect2(from, {}).expand(to).grow(1.0F), mask, nullptr, exclude)) {
        const std::span<const RoundedBox> obstacle = shapes_of(slot);
        for (size_t o = 0; o < obstacle.size(); ++o) {
            const std::optional<SegmentHit> hit = cast_segment(from, motion, obstacle[o]);
            if (!hit) continue;
            // A ray has no shapes of its own, so the last field is always 0.
            const ContactKey key{hit->fraction, obstacles_[slot].serial, o, 0};
            if (!result.hit || key < best) {
                result.hit = true;
                best = key;
                best_hit = *hit;
                best_slot = slot;
            }
        }
    }
    if (result.hit) {
        // A ray that starts inside a shape hits at its start and has no surface to take a normal
        // from.
        result.point = best_hit.from_inside ? from : from + motion * best_hit.fraction;
        result.normal = best_hit.from_inside ? Vector2{} : best_hit.normal;
        result.collider = entries_[best_slot].body;
    }
    return result;
}

std::vector<PhysicsBody2D*> PhysicsWorld2D::intersect_point(Vector2 point, uint32_t mask,
                                                            const std::vector<ObjectId>& exclude) {
    std::vector<PhysicsBody2D*> bodies;
    if (!point.is_finite()) {
        log_error("PhysicsWorld2D: intersect_point at a point that is not finite.");
        return bodies;
    }
    refresh();
    // Slots are gathered rather than bodies because the sort below needs their serials.
    std::vector<uint32_t> holding;
    for (const uint32_t slot : candidates(Rect2(point, {}).grow(1.0F), mask, nullptr, exclude)) {
        const std::span<const RoundedBox> shapes = shapes_of(slot);
        // The grid knows only the bounds around all shapes of a body, so each shape is tested
        // here. A body whose shapes overlap at the point is still listed once.
        if (std::any_of(shapes.begin(), shapes.end(),
                        [point](const RoundedBox& shape) { return shape.contains(point); })) {
            holding.push_back(slot);
        }
    }
    // Gives the bodies in the order they joined, whatever slots they were given.
    std::sort(holding.begin(), holding.end(),
              [this](uint32_t a, uint32_t b) { return entries_[a].serial < entries_[b].serial; });
    bodies.reserve(holding.size());
    for (const uint32_t slot : holding) bodies.push_back(entries_[slot].body);
    return bodies;
}

}  // namespace engine
