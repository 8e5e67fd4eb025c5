/*
 * Registers the kit's resources with GoogleTest during static initialization, before the tests
 * run.
 */
#include "tests/Scripts/ui/kit_fixture.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kResources =
    ::testing::AddGlobalTestEnvironment(new kit_testing::KitResources);

}  // namespace
