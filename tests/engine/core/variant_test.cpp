#include "engine/core/variant.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Variant, IntEqualsRealOfSameValueButNotStrictly) {
    EXPECT_EQ(Variant(3), Variant(3.0));
    EXPECT_FALSE(strict_equals(Variant(3), Variant(3.0)));
    EXPECT_NE(Variant(3), Variant(3.5));
    EXPECT_NE(Variant(int64_t{9007199254740993}), Variant(9007199254740992.0));
}

}  // namespace
}  // namespace engine
