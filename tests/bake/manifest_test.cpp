// res/ against the manifest: everything listed is baked with its kind and size, nothing else is there, and the
// build declares exactly the listed outputs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/core/json.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "tools/bake/manifest.h"

namespace bake {
namespace {

const std::filesystem::path RES_DIR = MK_RES_DIR;

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> manifest_paths() {
    std::set<std::string> paths;
    for (const BakedResource& entry : MANIFEST) paths.emplace(entry.path);
    return paths;
}

TEST(Manifest, ListsEachPathOnceWithASizeForPicturesOnly) {
    EXPECT_EQ(manifest_paths().size(), std::size(MANIFEST));
    for (const BakedResource& entry : MANIFEST) {
        const bool picture = entry.kind == ResourceKind::Picture;
        EXPECT_EQ(picture, entry.width > 0 && entry.height > 0) << entry.path;
        EXPECT_EQ(picture, entry.width != 0 || entry.height != 0) << entry.path;
        EXPECT_TRUE(picture == engine::ends_with(entry.path, ".png")) << entry.path;
        EXPECT_EQ(find_baked(entry.path), &entry);
    }
    EXPECT_EQ(find_baked("Fonts/PIXEL_FONT.png"), nullptr);
}

TEST(Manifest, EveryListedResourceIsBakedAsListed) {
    for (const BakedResource& entry : MANIFEST) {
        const std::filesystem::path path = RES_DIR / std::string(entry.path);
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        switch (entry.kind) {
            case ResourceKind::Picture: {
                const auto picture = engine::Image::load_from_file(path.string());
                ASSERT_TRUE(picture) << path;
                EXPECT_EQ(picture->size(), engine::Vector2i(entry.width, entry.height)) << path;
                break;
            }
            case ResourceKind::Table: {
                const engine::JsonResult table = engine::parse_json(read_text(path));
                EXPECT_EQ(table.error, engine::Error::Ok) << path << ": " << table.message;
                break;
            }
            case ResourceKind::Font: {
                // OpenType with CFF outlines, or TrueType outlines.
                const std::string head = read_text(path).substr(0, 4);
                EXPECT_TRUE(head == "OTTO" || head == std::string("\0\1\0\0", 4)) << path;
                break;
            }
            case ResourceKind::Text:
                EXPECT_FALSE(read_text(path).empty()) << path;
                break;
        }
    }
}

TEST(Manifest, ResHoldsNothingUnlisted) {
    const std::set<std::string> listed = manifest_paths();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(RES_DIR)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = std::filesystem::relative(entry.path(), RES_DIR).generic_string();
        EXPECT_TRUE(listed.count(path)) << "'" << path << "' is in res/ but not in the manifest";
    }
}

TEST(Manifest, TheBuildDeclaresExactlyTheListedOutputs) {
    const std::string declared_text = read_text(std::filesystem::path(MK_BAKE_LISTS) / "declared_outputs.txt");
    std::multiset<std::string> declared;
    for (const std::string& line : engine::split(declared_text, "\n", false)) declared.insert(line);
    const std::set<std::string> listed = manifest_paths();
    EXPECT_EQ(std::set<std::string>(declared.begin(), declared.end()), listed);
    EXPECT_EQ(declared.size(), listed.size()) << "a path is declared by two bakers";
}

TEST(Manifest, TheBodyFontLicenceIsTheWholeOpenFontLicence) {
    const std::string licence = read_text(RES_DIR / "Fonts/OFL.txt");
    EXPECT_TRUE(engine::starts_with(licence, "Copyright ")) << licence.substr(0, 80);
    for (const char* part : {"SIL OPEN FONT LICENSE Version 1.1", "PREAMBLE\n", "PERMISSION & CONDITIONS\n",
                             "\nTERMINATION\n", "OTHER DEALINGS IN THE FONT SOFTWARE.\n"}) {
        EXPECT_NE(licence.find(part), std::string::npos) << part;
    }
    // Unfolded from the package's copyright file: no continuation marks left, and nothing of the other licences.
    EXPECT_EQ(licence.find("\n ."), std::string::npos);
    EXPECT_EQ(licence.find("Apache"), std::string::npos);
    EXPECT_EQ(licence.find("GNU General Public License"), std::string::npos);
}

}  // namespace
}  // namespace bake
