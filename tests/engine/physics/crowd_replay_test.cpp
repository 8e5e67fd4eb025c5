// The crowded stage's contacts and positions, pinned: a change to the broad phase must not move a single bit.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <unordered_map>

#include "engine/core/hashes.h"
#include "tests/engine/physics/crowd_scene.h"

namespace engine {
namespace {

void append(std::string& journal, float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    journal.append(reinterpret_cast<const char*>(&bits), sizeof bits);
}

void append(std::string& journal, Vector2 value) {
    append(journal, value.x);
    append(journal, value.y);
}

// Every mover's position and slide contacts (collider by order of joining, normal, point) after each step.
std::string crowd_journal() {
    SceneTree tree;
    const testing::CrowdScene scene =
        testing::build_crowd(tree, {.arena = 600.0F, .lattice = 6, .props = 30, .enemies = 160, .projectiles = 40});
    std::unordered_map<const PhysicsBody2D*, uint32_t> order;
    for (const PhysicsBody2D* body : scene.bodies) order.emplace(body, static_cast<uint32_t>(order.size()));
    std::string journal;
    for (int step = 0; step < 90; ++step) {
        tree.iterate(SceneTree::kPhysicsStep);
        for (const testing::Wanderer* mover : scene.movers) {
            append(journal, mover->get_position());
            for (int i = 0; i < mover->get_slide_collision_count(); ++i) {
                const MotionResult& contact = *mover->get_slide_collision(i);
                journal += std::to_string(order.at(contact.collider.get()));
                append(journal, contact.normal);
                append(journal, contact.point);
                append(journal, contact.travel);
            }
        }
    }
    return journal;
}

TEST(PhysicsCrowd, ReplaysToThePinnedContactsAndPositions) {
    const std::string journal = crowd_journal();
    EXPECT_GT(journal.size(), 160U * 90U * 8U * 2U);  // contacts were met, not just positions
    EXPECT_EQ(sha256_hex(journal), "3b949097e3e873d062d09c24186298785f8c1cf4bce1d4cd88a202223d72fbc4");
}

}  // namespace
}  // namespace engine
