#include "engine/physics/rounded_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// The inlined max and min stand in for std::fmax and std::fmin where results must stay bit for bit: they must
// agree on every value, NaN and infinities included; only a zero's sign may differ.
TEST(FloatMinMax, AgreeWithTheLibraryOnEveryValue) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const float values[] = {0.0F, -0.0F, 1.0F, -1.0F, 0.5F, kTiny, -kTiny, 1e30F, -1e30F, kInf, -kInf, kNaN};
    const auto same = [](float expected, float actual) {
        return std::isnan(expected) ? std::isnan(actual) : expected == actual;
    };
    for (const float a : values) {
        for (const float b : values) {
            SCOPED_TRACE(testing::Message() << a << ", " << b);
            EXPECT_TRUE(same(std::fmax(a, b), float_max(a, b)));
            EXPECT_TRUE(same(std::fmin(a, b), float_min(a, b)));
        }
    }
}

}  // namespace
}  // namespace engine
