// Tables filled on first use may first be asked for by two threads at once (the map build on its worker and the
// main thread, the start-up decoders and the hub): both get the one whole table.

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <ostream>
#include <string>
#include <thread>

#include "Scripts/art/directional_hero.h"
#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/outdoor/approved_landscapes.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"
#include "engine/render/resource_loaders.h"

namespace {

// Names a table by its address and entry count, so two readers agree only when they were handed
// the same object; an equal copy would differ. An empty table gives an empty string, which the
// test takes as a failure.
std::string described(const engine::Dictionary& table) {
    return table.empty() ? std::string() : engine::format("%p:%zu", static_cast<const void*>(&table), table.size());
}

struct FirstUseCase {
    const char* name;
    std::function<std::string()> read;  // what the reader got; empty when it got nothing
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const FirstUseCase& entry, std::ostream* out) { *out << entry.name; }

class FirstUse : public ::testing::TestWithParam<FirstUseCase> {
protected:
    void SetUp() override {
        engine::set_resource_dir(MK_RES_DIR);
        engine::register_render_loaders();
    }
    void TearDown() override { engine::ResourceCache::reset(); }
};

TEST_P(FirstUse, TwoThreadsAskingAtOnceGetTheSameWholeTable) {
    // Neither reader goes on until the second has arrived, which brings the two first calls as
    // close together as possible.
    std::latch both_ready(2);
    std::string first;
    std::string second;
    {
        // `read` is copied into the lambda, and each jthread copies the lambda again, so the
        // threads share the latch but no callable.
        const auto reader = [&both_ready, read = GetParam().read](std::string& answer) {
            both_ready.arrive_and_wait();
            answer = read();
        };
        // A jthread joins when it is destroyed, so the closing brace makes both answers complete
        // before they are compared.
        std::jthread one(reader, std::ref(first));
        std::jthread other(reader, std::ref(second));
    }
    // Two empty answers would be equal, so this has to be checked as well.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(GetParam().read(), first) << "a later reader gets the table filled first";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, FirstUse,
    ::testing::Values(
        FirstUseCase{"HeroArt", [] { return described(directional_hero::data()); }},
        FirstUseCase{"HeroEquipment", [] { return described(directional_hero::equipment()); }},
        FirstUseCase{"HeroBodyBounds",
                     [] {
                         // Compared by value, as four numbers, not by address.
                         const engine::Rect2i bounds = directional_hero::body_bounds("brog", "S", 0);
                         return bounds.has_area() ? engine::format("%d,%d,%d,%d", bounds.position.x, bounds.position.y,
                                                                   bounds.size.x, bounds.size.y)
                                                  : std::string();
                     }},
        FirstUseCase{"GroundsLandscape", [] { return described(approved_landscapes::layout(0)); }},
        FirstUseCase{"CastleLandscapeProps",
                     [] {
                         const size_t props = stage_map_catalog::props(1, 0).size();
                         return props > 0 ? std::to_string(props) : std::string();
                     }}),
    [](const ::testing::TestParamInfo<FirstUseCase>& info) { return std::string(info.param.name); });

}  // namespace
