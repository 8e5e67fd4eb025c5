// Art missing from one resource folder is looked for again once another folder is in use, and art found is the
// one object on every later request.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "../progress/resource_fixture.h"
#include "Scripts/combat/ability_fx.h"
#include "Scripts/combat/status_effects.h"
#include "Scripts/progress/champion_catalog.h"
#include "engine/core/log.h"

namespace {

struct ArtCase {
    const char* name;
    std::function<std::shared_ptr<engine::Texture>()> load;
};

void PrintTo(const ArtCase& entry, std::ostream* out) { *out << entry.name; }

class MissingArt : public ::testing::TestWithParam<ArtCase> {};

TEST_P(MissingArt, IsLookedForAgainInTheNextFolder) {
    {
        const progress_testing::ScopedResourceFolder empty;
        const engine::LogCapture quiet;
        EXPECT_EQ(GetParam().load(), nullptr);
    }
    const progress_testing::ScopedResourceDir baked(MK_RES_DIR);
    const std::shared_ptr<engine::Texture> found = GetParam().load();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(GetParam().load(), found);
}

INSTANTIATE_TEST_SUITE_P(
    Art, MissingArt,
    ::testing::Values(ArtCase{"AbilitySheet", [] { return AbilityFx::sheet("frost"); }},
                      ArtCase{"StatusIcon", [] { return status_effects::icon("burn"); }},
                      ArtCase{"ChampionFrame", [] { return champion_catalog::frames("hedgey", false).front(); }}),
    [](const ::testing::TestParamInfo<ArtCase>& info) { return std::string(info.param.name); });

}  // namespace
