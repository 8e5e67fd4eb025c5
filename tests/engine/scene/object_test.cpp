/*
 * Checks what remains of an engine Object after it is destroyed. An id, a weak handle and a
 * watcher registration all refer to an object without keeping it alive, so their tests destroy
 * objects at a chosen point and then look through the reference left over. Metadata is tested on
 * one living object instead, including the fallback for absent keys.
 */
#include "engine/scene/object.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace engine {
namespace {

class Base : public Object {};
class Derived : public Base {
public:
    int value = 7;
};

TEST(Object, IdsAreUniqueAndNeverReused) {
    std::set<ObjectId> seen;
    for (int round = 0; round < 3; ++round) {
        // A copy, because seen grows during the round. It is empty in round 0 and holds 100 ids in
        // round 2, all of objects destroyed when the vector of their round went out of scope.
        const std::set<ObjectId> earlier = seen;
        std::vector<std::unique_ptr<Object>> objects;
        for (int i = 0; i < 50; ++i) {
            objects.push_back(std::make_unique<Object>());
            const ObjectId id = objects.back()->instance_id();
            EXPECT_TRUE(seen.insert(id).second);
            EXPECT_EQ(object_from_id(id), objects.back().get());
        }
        // The slots of the earlier rounds are taken again: their old ids still find nothing.
        for (const ObjectId id : earlier) {
            EXPECT_FALSE(is_instance_valid(id));
        }
    }
    for (const ObjectId id : seen) {
        EXPECT_FALSE(is_instance_valid(id));
    }
    EXPECT_FALSE(is_instance_valid(ObjectId{0}));
}

TEST(Object, WeakAnswersNullOnceTheObjectIsGone) {
    auto derived = std::make_unique<Derived>();
    const Weak<Derived> weak(derived.get());
    const Weak<Base> as_base = weak;
    ASSERT_TRUE(weak);
    EXPECT_EQ(weak->value, 7);
    EXPECT_EQ(as_base.get(), derived.get());
    EXPECT_EQ(as_base.id(), derived->instance_id());

    derived.reset();
    EXPECT_FALSE(weak);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(as_base.get(), nullptr);
    EXPECT_EQ(Weak<Base>().get(), nullptr);
}

TEST(Object, Metadata) {
    Object object;
    EXPECT_FALSE(object.has_meta("slot"));
    EXPECT_EQ(object.get_meta("slot", 3), Variant(3));
    // Nil here also shows that the fallback 3 passed above was returned without being stored.
    EXPECT_TRUE(object.get_meta("slot").is_nil());

    object.set_meta("slot", 5);
    object.set_meta("label", "gem");
    EXPECT_TRUE(object.has_meta("slot"));
    EXPECT_EQ(object.get_meta("slot", 3), Variant(5));
    object.set_meta("slot", Vector2(1, 2));
    EXPECT_EQ(object.get_meta("slot"), Variant(Vector2(1, 2)));

    object.remove_meta("slot");
    object.remove_meta("never set");
    EXPECT_FALSE(object.has_meta("slot"));
    EXPECT_EQ(object.get_meta("label"), Variant("gem"));
}

class Watcher final : public ObjectWatcher {
public:
    void watched_object_destroyed(ObjectId id, uint64_t token) override { told.emplace_back(id, token); }
    std::vector<std::pair<ObjectId, uint64_t>> told;
};

TEST(Object, WatchersAreToldOnceOfDestruction) {
    const auto watcher = std::make_shared<Watcher>();
    auto object = std::make_unique<Object>();
    // Copied now, since the object is gone by the time the expected pair is built.
    const ObjectId id = object->instance_id();
    object->add_watcher(watcher, 1);
    object->add_watcher(watcher, 2);
    // A registration is identified by watcher and token together: dropping token 1 leaves token 2,
    // so the expected list below is the single pair {id, 2}.
    object->remove_watcher(watcher.get(), 1);

    auto gone_first = std::make_unique<Object>();
    {
        const auto short_lived = std::make_shared<Watcher>();
        gone_first->add_watcher(short_lived, 9);
    }
    gone_first.reset();  // its watcher expired: nothing to tell

    object.reset();
    EXPECT_EQ(watcher->told, (std::vector<std::pair<ObjectId, uint64_t>>{{id, 2}}));
}

}  // namespace
}  // namespace engine
