/*
 * Builds small source trees in a temporary folder, runs the include checker on them and compares
 * the complete list of reported lines, wording and order included. Each case adds its files to the
 * same sound tree, so whatever is reported comes from the planted files or from their interplay
 * with that tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/engine/core/temp_folder.h"
#include "tests/layering/checker/include_layers.h"

namespace {

using engine::testing::put_file;
using engine::testing::TempFolder;
using Files = std::vector<std::pair<std::string, std::string>>;

const std::vector<std::string> kLayers = {"low", "mid", "high", "Scenes"};

// A small game: each layer includes the one below, Scenes the top.
const Files kSound = {
    {"Scripts/low/a.h", "#pragma once\n#include <vector>\n#include \"engine/core/variant.h\"\n"},
    {"Scripts/mid/b.h", "#pragma once\n#include \"Scripts/low/a.h\"\n"},
    {"Scripts/mid/b.cpp", "#include \"Scripts/mid/b.h\"\n#include \"b.h\"\n"},
    {"Scripts/high/c.cpp", "#include \"Scripts/mid/b.h\"\n#include \"../low/a.h\"\n"},
    {"Scripts/high/dev/tool.cpp", "#include \"Scripts/high/c.h\"\n#include \"Scripts/low/a.h\"\n"},
    {"Scenes/s.cpp", "#include \"Scripts/high/c.h\"\n"},
};

// The temporary root lasts until the return, and the result holds plain strings, so callers do not
// depend on the folder.
std::vector<std::string> check(const Files& planted) {
    const TempFolder root;
    for (const auto& [path, text] : kSound) put_file(root / path, text);
    for (const auto& [path, text] : planted) put_file(root / path, text);
    return include_layers::check(root.path(), kLayers);
}

// The sound tree also holds a system include, an engine path that resolves to no file beside it,
// and relative includes both within a folder and down to a lower one; none of them may be
// reported.
TEST(IncludeLayers, ASoundTreeHasNoFault) { EXPECT_EQ(check({}), std::vector<std::string>{}); }

TEST(IncludeLayers, EachPlantedFaultIsNamedWithItsFileAndLine) {
    struct Case {
        const char* name;
        Files planted;
        std::vector<std::string> faults;
    };
    // In the sound tree each layer reaches all those below it, so a single upward include between
    // layers also brings a cycle line: mid to high closes a loop with high to mid. Root-relative
    // targets such as Scripts/high/c.h are not on disk, whereas the relative case names c.cpp,
    // which has to exist to be resolved. An include of the stray folder adds no edge and so no
    // cycle line, and its fault comes first because "high" sorts before "stray".
    const Case cases[] = {
        {"an include of a higher layer",
         {{"Scripts/low/up.cpp", "#include \"Scripts/low/a.h\"\n\n#include \"Scripts/high/c.h\"\n"}},
         {"Scripts/low/up.cpp:3: low includes Scripts/high/c.h of high, a layer above it",
          "folders that include each other: low, mid, high"}},
        {"a relative include climbing out of its folder",
         {{"Scripts/mid/up.cpp", "// why\n  #  include \"../high/c.cpp\"\n"}},
         {"Scripts/mid/up.cpp:2: mid includes Scripts/high/c.cpp of high, a layer above it",
          "folders that include each other: mid, high"}},
        {"a scene named from the game",
         {{"Scripts/high/dev/show.cpp", "#include \"Scenes/s.h\"\n"}},
         {"Scripts/high/dev/show.cpp:1: high includes Scenes/s.h of Scenes, a layer above it",
          "folders that include each other: high, Scenes"}},
        {"two folders that include each other",
         {{"Scripts/low/back.h", "#include \"Scripts/mid/b.h\"\n"}},
         {"Scripts/low/back.h:1: low includes Scripts/mid/b.h of mid, a layer above it",
          "folders that include each other: low, mid"}},
        {"a folder in no layer, and an include of it",
         {{"Scripts/stray/d.cpp", "#include \"Scripts/low/a.h\"\n"},
          {"Scripts/high/e.cpp", "#include \"Scripts/stray/d.h\"\n"}},
         {"Scripts/high/e.cpp:1: includes Scripts/stray/d.h, which is in no layer",
          "Scripts/stray/d.cpp: stray is in no layer"}},
        {"a file beside the folders",
         {{"Scripts/loose.cpp", "\n"}},
         {"Scripts/loose.cpp: stands in no folder of a layer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole vectors also catches extra lines and a changed order, not just a missing
        // fault.
        EXPECT_EQ(check(c.planted), c.faults);
    }
}

}  // namespace
