#include "engine/core/variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(Variant, LooseAndStrictEquality) {
    struct Case {
        Variant a;
        Variant b;
        bool loose;
        bool strict;
    };
    const Case cases[] = {
        {3, 3.0, true, false},
        {3, 3.5, false, false},
        {int64_t{9007199254740993}, 9007199254740992.0, false, false},
        {0, -0.0, true, false},
        {"a", "a", true, true},
        {"1", 1, false, false},
        {Array{1, 2}, Array{1.0, 2}, true, false},
        {Array{1, 2}, Array{2, 1}, false, false},
        {Dictionary{{"a", 1}, {"b", 2}}, Dictionary{{"b", 2}, {"a", 1}}, true, true},
        {Dictionary{{"a", 1}}, Dictionary{{"a", 1.0}}, true, false},
        {Dictionary{{"a", Array{Dictionary{{"x", 1}}}}}, Dictionary{{"a", Array{Dictionary{{"x", 1}}}}}, true, true},
        {Variant(), Variant(), true, true},
        {Variant(), false, false, false},
        {Vector2(1, 2), Vector2(1, 2), true, true},
        {Vector2(1, 2), Vector2i(1, 2), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.to_string() + " vs " + c.b.to_string());
        EXPECT_EQ(c.a == c.b, c.loose);
        EXPECT_EQ(c.b == c.a, c.loose);
        EXPECT_EQ(strict_equals(c.a, c.b), c.strict);
        if (c.strict) {
            EXPECT_EQ(c.a.hash(), c.b.hash());
        }
    }
}

TEST(Variant, TypedReadsAnswerFallbackOnOtherTypes) {
    EXPECT_EQ(Variant(7).as_int(-1), 7);
    EXPECT_EQ(Variant(7.0).as_int(-1), -1);
    EXPECT_EQ(Variant("7").as_int(-1), -1);
    EXPECT_DOUBLE_EQ(Variant(7).as_real(), 7.0);
    EXPECT_TRUE(Variant(1).as_string().empty());
    EXPECT_TRUE(Variant(1).as_array().empty());
    EXPECT_FALSE(Variant(1).as_bool(false));
    EXPECT_EQ(Variant(4.0).to_whole(), 4);
    EXPECT_EQ(Variant(4.5).to_whole(), std::nullopt);
    EXPECT_EQ(Variant(9.3e18).to_whole(), std::nullopt);
    EXPECT_EQ(Variant(std::numeric_limits<double>::infinity()).to_whole(), std::nullopt);
    EXPECT_TRUE(is_whole(Variant(2)));
    EXPECT_TRUE(is_whole(Variant(-2.0)));
    EXPECT_FALSE(is_whole(Variant(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE(is_whole(Variant("2")));
}

TEST(Dictionary, KeepsInsertionOrderThroughOverwriteAndErase) {
    Dictionary d;
    for (const char* key : {"c", "a", "b", "d"}) d.set(key, 1);
    d.set("a", 2);
    d.erase("b");
    d.set("b", 3);
    EXPECT_EQ(d.keys(), (Array{"c", "a", "d", "b"}));
    EXPECT_EQ(d.get("a"), Variant(2));
    EXPECT_FALSE(d.erase("zz"));
}

TEST(Dictionary, KeysAreStrictlyTyped) {
    Dictionary d{{1, "int"}, {1.0, "real"}, {"1", "text"}};
    EXPECT_EQ(d.size(), 3U);
    EXPECT_EQ(d.get(1), Variant("int"));
    EXPECT_EQ(d.get(1.0), Variant("real"));
    EXPECT_EQ(d.get(2, "none"), Variant("none"));
}

// Past a dozen entries lookups go through a hash index; it must follow erases and copies.
TEST(Dictionary, LargeDictionaryIndexFollowsEditsAndCopies) {
    Dictionary d;
    for (int i = 0; i < 100; ++i) d.set("k" + std::to_string(i), i);
    for (int i = 0; i < 100; i += 3) d.erase("k" + std::to_string(i));
    const Dictionary copy = d;
    d["k1"] = -1;
    for (int i = 0; i < 100; ++i) {
        const std::string key = "k" + std::to_string(i);
        EXPECT_EQ(copy.has(key), i % 3 != 0) << key;
        if (i % 3 != 0) {
            EXPECT_EQ(copy.get(key), Variant(i)) << key;
        }
    }
    EXPECT_EQ(d.get("k1"), Variant(-1));
    EXPECT_EQ(copy.get("k1"), Variant(1));
    EXPECT_EQ(copy.keys()[0], Variant("k1"));
}

// Text lookups skip building a Variant; they must find exactly what a string key finds, and never a key of
// another kind that prints the same, both below and above the size where the index starts.
TEST(Dictionary, TextLookupsMatchStringKeys) {
    using namespace std::literals;
    const std::string long_key(40, 'q');
    for (const int fill : {0, 20}) {
        SCOPED_TRACE(fill);
        Dictionary d;
        for (int i = 0; i < fill; ++i) d.set(i, i);
        d.set(1.5, "real");
        d.set(Array{"item"}, "array");
        d.set("item", "text");
        d.set("", "empty");
        d.set("a\0b"s, "nul");
        d.set(long_key, "long");
        const struct {
            std::string_view key;
            const char* value;  // null: absent
        } cases[] = {{"item", "text"}, {"", "empty"}, {"a\0b"sv, "nul"}, {long_key, "long"},
                     {"a", nullptr},   {"1.5", nullptr}, {"[\"item\"]", nullptr}, {"itemx", nullptr}};
        for (const auto& [key, value] : cases) {
            SCOPED_TRACE(std::string(key));
            const Variant expected = value ? Variant(value) : Variant();
            EXPECT_EQ(d.has(key), value != nullptr);
            EXPECT_EQ(d.has(std::string(key)), value != nullptr);
            EXPECT_EQ(d.has(Variant(key)), value != nullptr);
            EXPECT_EQ(d.get(key), expected);
            EXPECT_EQ(d.get(Variant(key)), expected);
            const Variant* found = std::as_const(d).find(key);
            EXPECT_EQ(found ? *found : Variant(), expected);
        }
        *d.find(std::string_view("item")) = "changed";
        EXPECT_EQ(d.get("item"), Variant("changed"));
        EXPECT_EQ(d.get("absent", 7), Variant(7));
    }
}

// A key must equal itself: NaN keys in any form are one key, below and above the size where the index starts.
TEST(Dictionary, NanKeysOfAnyFormAreOneKey) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double other_nan = -std::numeric_limits<double>::signaling_NaN();
    const float float_nan = std::numeric_limits<float>::quiet_NaN();
    const Variant keys[] = {nan, Vector2(float_nan, 1), Vector3{0, float_nan, 0}, Rect2(0, 0, float_nan, 1),
                            Color(float_nan, 0, 0, 1), Array{1, nan}, Dictionary{{nan, nan}}};
    const Variant twins[] = {other_nan, Vector2(-float_nan, 1), Vector3{0, -float_nan, 0}, Rect2(0, 0, -float_nan, 1),
                             Color(-float_nan, 0, 0, 1), Array{1, other_nan}, Dictionary{{other_nan, other_nan}}};
    for (const int fill : {0, 20}) {
        SCOPED_TRACE(fill);
        Dictionary d;
        for (int i = 0; i < fill; ++i) d.set(i, i);
        for (size_t i = 0; i < std::size(keys); ++i) {
            SCOPED_TRACE(keys[i].to_string());
            EXPECT_TRUE(strict_equals(keys[i], twins[i]));
            EXPECT_EQ(keys[i].hash(), twins[i].hash());
            d.set(keys[i], 1);
            d.set(twins[i], 2);
            EXPECT_EQ(d.get(keys[i]), Variant(2));
        }
        EXPECT_EQ(d.size(), fill + std::size(keys));
        EXPECT_FALSE(d.has(Vector2(float_nan, 2)));
    }
}

// Keys a hostile file could hold if hashes were not keyed: built against the plain, invertible mixing
// h(seed, v) = seed ^ (v + C + (seed << 6) + (seed >> 2)), they put every int in one bucket of the index, or give
// every array one hash. Each set must insert in linear time (quadratic, they take minutes) and keep every key.
TEST(Dictionary, KeysBuiltToCollideInsertInLinearTime) {
    constexpr uint64_t kC = 0x9e3779b97f4a7c15ULL;
    const auto plain = [](uint64_t seed, uint64_t v) { return seed ^ (v + kC + (seed << 6U) + (seed >> 2U)); };
    const auto int_with_plain_hash = [](uint64_t hash) { return static_cast<int64_t>((hash ^ 2U) - kC - 128U); };
    constexpr int kCount = 100000;
    constexpr uint64_t kBuckets = 172933;  // the index's bucket count at this size (libstdc++)
    std::vector<Variant> same_bucket;
    std::vector<Variant> same_hash;
    for (int i = 0; i < kCount; ++i) {
        same_bucket.emplace_back(int_with_plain_hash((i + 1) * kBuckets));
        const uint64_t first = plain(2, plain(2, static_cast<uint64_t>(i)));
        const uint64_t second = (0x1234U ^ first) - kC - (first << 6U) - (first >> 2U);
        same_hash.emplace_back(Array{i, int_with_plain_hash(second)});
    }
    for (const std::vector<Variant>* keys : {&same_bucket, &same_hash}) {
        Dictionary d;
        for (const Variant& key : *keys) d.set(key, 1);
        EXPECT_EQ(d.size(), static_cast<size_t>(kCount));
        EXPECT_TRUE(d.has(keys->back()));
    }
}

TEST(Dictionary, ValueSemanticsAndMerge) {
    Dictionary inner{{"x", 1}};
    Dictionary outer{{"inner", inner}};
    Dictionary copy = outer;
    (*copy.find("inner")->get_if<Dictionary>())["x"] = 2;
    EXPECT_EQ(outer.get("inner").as_dictionary().get("x"), Variant(1));

    Dictionary base{{"a", 1}, {"b", 2}};
    base.merge(Dictionary{{"b", 20}, {"c", 30}});
    EXPECT_EQ(base, (Dictionary{{"a", 1}, {"b", 2}, {"c", 30}}));
    base.merge(Dictionary{{"b", 20}}, true);
    EXPECT_EQ(base.get("b"), Variant(20));
}

TEST(Array, EditingAndSearching) {
    Array a{1, "two", 3.0};
    a.insert(1, "x");
    a.insert(99, "end");
    EXPECT_EQ(a, (Array{1, "x", "two", 3.0, "end"}));
    EXPECT_EQ(a.find(3), 3);
    EXPECT_EQ(a.find("missing"), -1);
    EXPECT_TRUE(a.erase("x"));
    a.remove_at(42);
    EXPECT_EQ(a.slice(1, 100), (Array{"two", 3.0, "end"}));
    EXPECT_TRUE(a.slice(3, 1).empty());
    a.reverse();
    EXPECT_EQ(a.front(), Variant("end"));
}

TEST(Array, OutOfRangeAccessLogsAndNeverTouchesTheItems) {
    const LogCapture log;
    const Array a{1};
    EXPECT_TRUE(a[5].is_nil());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Array index 5 is out of range"));

    Array written{1, 2};
    written[2] = "past the end";
    written[SIZE_MAX] = "far past";
    EXPECT_EQ(written, (Array{1, 2}));
    EXPECT_TRUE(written[7].is_nil());  // the dropped writes are not kept for the next bad index
    EXPECT_TRUE(log.contains(LogLevel::Error, "Array index 2 is out of range (size 2); the write is dropped"));
}

TEST(Array, SortCustomIsStable) {
    Array a;
    for (int i = 0; i < 20; ++i) a.push_back(Array{i % 3, i});
    a.sort_custom([](const Variant& x, const Variant& y) { return x.as_array()[0].as_int() < y.as_array()[0].as_int(); });
    int64_t last_key = -1;
    int64_t last_order = -1;
    for (const Variant& item : a) {
        const int64_t key = item.as_array()[0].as_int();
        const int64_t order = item.as_array()[1].as_int();
        if (key == last_key) {
            EXPECT_GT(order, last_order);
        }
        EXPECT_GE(key, last_key);
        last_key = key;
        last_order = order;
    }
}

TEST(Array, NaturalSortOrdersNumbersByValue) {
    Array a{10, 2.5, -1, 3};
    a.sort();
    EXPECT_TRUE(strict_equals(Variant(a), Variant(Array{-1, 2.5, 3, 10})));
}

TEST(Variant, TextForms) {
    EXPECT_EQ(Variant(3.0).to_string(), "3.0");
    EXPECT_EQ(Variant(Vector2(1.5F, -2.0F)).to_string(), "(1.5, -2)");
    EXPECT_EQ(Variant(Array{1, "a"}).to_string(), "[1, \"a\"]");
    EXPECT_EQ(Variant(Dictionary{{"k", Array{}}}).to_string(), "{\"k\": []}");
    EXPECT_EQ(Variant(Rect2i(1, 2, 3, 4)).to_string(), "[P: (1, 2), S: (3, 4)]");
}

}  // namespace
}  // namespace engine
