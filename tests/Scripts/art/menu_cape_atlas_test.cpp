/*
 * These tests build menu cape files byte by byte and check what menu_cape_atlas makes of them. A
 * base file holds a small header and a compressed list of coloured cells; a patch file holds
 * rectangles to replace and a cell list of its own. The helpers nest in that order: cell_list()
 * makes the raw list, block() compresses it and puts its length in front, and base_file() or
 * patch_file() adds the header. The fixture writes the bytes to a temporary resource folder, where
 * reconstruct() finds them by hero, colour and tier. Refused input must give no image and a
 * warning that names the file or the selection.
 */
#include "Scripts/art/menu_cape_atlas.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../../engine/core/temp_folder.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace {

using Bytes = std::vector<uint8_t>;
using engine::Rect2i;

// Lowest byte first, so 65537 becomes 1, 0, 1, 0. The 64-bit parameter takes container sizes
// without a cast, and just the low 32 bits are written.
void put_u32(Bytes& out, uint64_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// A rectangle takes 16 bytes: x, y, width, height. Sizes in the damaged cases below are counted
// from this.
void put_rect(Bytes& out, const Rect2i& r) {
    for (int v : {r.position.x, r.position.y, r.size.x, r.size.y}) put_u32(out, static_cast<uint32_t>(v));
}

struct Cell {
    Rect2i rect;
    uint8_t r, g, b, a;
};

// The decompressed cell list: count, then each cell's rectangle and its pixels of one colour.
Bytes cell_list(const std::vector<Cell>& cells) {
    // An empty list is still 4 bytes, the zero count. Each cell adds 16 bytes for its rectangle
    // and 4 for each pixel, so a 2 × 2 cell adds 32.
    Bytes out;
    put_u32(out, cells.size());
    for (const Cell& cell : cells) {
        put_rect(out, cell.rect);
        for (int i = 0; i < cell.rect.size.x * cell.rect.size.y; ++i) out.insert(out.end(), {cell.r, cell.g, cell.b, cell.a});
    }
    return out;
}

// The length in front is that of the decompressed data. A negative declared writes the true
// length; another value writes a false one over sound data, which lets a case damage the length
// alone.
Bytes block(const Bytes& raw, int64_t declared = -1) {
    Bytes packed(ZSTD_compressBound(raw.size()));
    // The buffer starts at zstd's worst-case size and is then cut to the bytes written. The
    // compression has finished before resize changes the buffer, so packed.size() still passes the
    // full capacity.
    packed.resize(ZSTD_compress(packed.data(), packed.size(), raw.data(), raw.size(), 3));
    Bytes out;
    put_u32(out, declared < 0 ? raw.size() : static_cast<uint64_t>(declared));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// The header is 12 bytes, version, width and height, and the block's own length follows directly.
// Width and height are not checked against the cells, so a case can make them disagree.
Bytes base_file(int width, int height, const Bytes& cells_block, uint32_t version = 2) {
    Bytes out;
    put_u32(out, version);
    put_u32(out, static_cast<uint32_t>(width));
    put_u32(out, static_cast<uint32_t>(height));
    out.insert(out.end(), cells_block.begin(), cells_block.end());
    return out;
}

// The rectangles stand uncompressed between their count and the block. Cells in the block are
// placed in atlas coordinates, not relative to a rectangle.
Bytes patch_file(const std::vector<Rect2i>& rects, const Bytes& cells_block) {
    Bytes out;
    put_u32(out, rects.size());
    for (const Rect2i& r : rects) put_rect(out, r);
    out.insert(out.end(), cells_block.begin(), cells_block.end());
    return out;
}

// An 8 × 6 ember atlas: red on the left half, blue on the right.
Bytes good_base() {
    return base_file(8, 6, block(cell_list({{{0, 0, 4, 6}, 255, 0, 0, 255}, {{4, 0, 4, 6}, 0, 0, 255, 255}})));
}

// The resource folder is a global setting, so TearDown puts it back to "res"; otherwise later
// tests in the same program would look for their art in this test's folder.
class MenuCapeAtlas : public ::testing::Test {
protected:
    void SetUp() override { engine::set_resource_dir(folder_.path()); }
    void TearDown() override { engine::set_resource_dir("res"); }
    void put(const std::string& name, const Bytes& bytes) {
        engine::testing::put_file(folder_.path() + "/Capes/runtime_menu/" + name,
                                  std::string(bytes.begin(), bytes.end()));
    }
    engine::testing::TempFolder folder_;
};

TEST_F(MenuCapeAtlas, EmberTierZeroIsTheBaseAndOpensNoPatch) {
    put("scamp.bin", good_base());
    put("scamp-ember-0.bin", Bytes{1, 2, 3});  // would be refused if it were read
    const engine::LogCapture log;
    const auto image = menu_cape_atlas::reconstruct("scamp", "ember", 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (engine::Vector2i{8, 6}));
    EXPECT_EQ(image->get_pixel(0, 0).to_rgba32(), engine::Color(1, 0, 0, 1).to_rgba32());
    EXPECT_EQ(image->get_pixel(7, 5).to_rgba32(), engine::Color(0, 0, 1, 1).to_rgba32());
    // An empty log is the proof that the patch stayed closed: three bytes cannot even hold a
    // rectangle count, so reading them would have left a warning.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MenuCapeAtlas, PatchesReplaceTheirRectanglesOnly) {
    put("brog.bin", good_base());
    // n = 0: the base as it is.
    put("brog-frost-3.bin", patch_file({}, block(cell_list({}))));
    // A green cell inside the first rectangle; the second rectangle has no cell, so it is cleared.
    put("brog-dawn-1.bin",
        patch_file({{0, 0, 2, 2}, {6, 4, 2, 2}}, block(cell_list({{{0, 0, 2, 2}, 0, 255, 0, 255}}))));
    const auto same = menu_cape_atlas::reconstruct("brog", "frost", 3);
    const auto base = menu_cape_atlas::reconstruct("brog", "ember", 0);
    ASSERT_TRUE(same && base);
    EXPECT_EQ(same->get_data(), base->get_data());

    // Rectangles end before position + size. Pixel (1, 1) lies in the first and turns green, while
    // (2, 2) is just outside it and stays red. The second covers columns 6 to 7 and rows 4 to 5,
    // so (7, 5) becomes transparent and (5, 3) keeps its blue.
    const auto patched = menu_cape_atlas::reconstruct("brog", "dawn", 1);
    ASSERT_TRUE(patched);
    EXPECT_EQ(patched->get_pixel(1, 1).to_rgba32(), engine::Color(0, 1, 0, 1).to_rgba32());
    EXPECT_EQ(patched->get_pixel(2, 2).to_rgba32(), engine::Color(1, 0, 0, 1).to_rgba32());
    EXPECT_EQ(patched->get_pixel(7, 5).a, 0.0F);
    EXPECT_EQ(patched->get_pixel(5, 3).to_rgba32(), engine::Color(0, 0, 1, 1).to_rgba32());
}

// Every refusal: its file, its line (naming the file) and no image.
TEST_F(MenuCapeAtlas, DamagedFilesAreRefusedWithTheirMessage) {
    const std::string base_path = "Capes/runtime_menu/otto.bin";
    const std::string patch_path = "Capes/runtime_menu/otto-storm-2.bin";
    // A sound empty list, used where the damage sits elsewhere in the file.
    const Bytes no_cells = block(cell_list({}));
    Bytes trailing = cell_list({{{0, 0, 1, 1}, 1, 2, 3, 4}});
    trailing.push_back(0);
    // The count promises one cell, but 8 of its 16 rectangle bytes follow.
    Bytes short_cell = cell_list({});
    short_cell[0] = 1;
    short_cell.insert(short_cell.end(), {0, 0, 0, 0, 0, 0, 0, 0});
    // A 2 × 2 cell needs 16 bytes of pixels; 15 are left.
    Bytes short_pixels = cell_list({{{0, 0, 2, 2}, 9, 9, 9, 9}});
    short_pixels.resize(short_pixels.size() - 1);
    // One more than the 65536 cells allowed, with no cells behind the count. The expected message
    // is about the count, so the limit has to be tested before a cell is read.
    Bytes many_cells;
    put_u32(many_cells, 65537);
    Bytes huge_count;
    put_u32(huge_count, 65537);
    // The file really is long enough for 65537 rectangles and 8 bytes more, so the refusal comes
    // from the limit on the count and not from a short file.
    huge_count.resize(4 + 16 * 65537 + 8);
    Bytes exact_count = patch_file({{0, 0, 1, 1}}, {});  // nothing after the rectangles

    struct Case {
        const char* name;
        Bytes base;
        // An empty initialiser in the table also means nullopt, not an empty file. The cases with
        // a damaged base thus have no patch on disk, and their warnings show that the base is
        // refused first.
        std::optional<Bytes> patch;  // nullopt: no patch file on disk
        std::string message;
    };
    // Most values sit one step past a limit. A base needs 12 + 4 = 16 bytes and gets 15. The
    // longest list for a 1 × 1 image is 4 bytes of count, 4 of pixels and 65536 × 16 of
    // rectangles; the case declares one more. A declared 8 for 4 real bytes is within the range,
    // so it fails later, at decompression. The cell at x 7 with width 2 ends at 9 in an atlas 8
    // wide, and the patch rectangle at y 5 with height 2 ends at 7 of 6.
    const std::vector<Case> cases = {
        {"base too short", Bytes(15, 0), {}, "Invalid shared menu cape atlas header: " + base_path},
        {"base version 1", base_file(8, 6, no_cells, 1), {}, "Invalid shared menu cape atlas header: " + base_path},
        {"zero width", base_file(0, 6, no_cells), {}, "Invalid shared menu cape atlas dimensions: " + base_path},
        {"too tall", base_file(8, 8193, no_cells), {}, "Invalid shared menu cape atlas dimensions: " + base_path},
        {"length below 4", base_file(8, 6, block(cell_list({}), 3)), {},
         "Invalid compact menu cape data length: " + base_path},
        {"length above the image", base_file(1, 1, block(cell_list({}), 4 + 4 + 65536 * 16 + 1)), {},
         "Invalid compact menu cape data length: " + base_path},
        {"length not the data's", base_file(8, 6, block(cell_list({}), 8)), {},
         "Cannot decompress compact menu cape data: " + base_path},
        {"not zstd", base_file(8, 6, Bytes{4, 0, 0, 0, 1, 2, 3, 4, 5}), {},
         "Cannot decompress compact menu cape data: " + base_path},
        {"too many cells", base_file(8, 6, block(many_cells)), {}, "Invalid compact menu cape cell count: " + base_path},
        {"cell header cut", base_file(8, 6, block(short_cell)), {}, "Truncated compact menu cape cell: " + base_path},
        {"cell outside", base_file(8, 6, block(cell_list({{{7, 0, 2, 1}, 1, 1, 1, 1}}))), {},
         "Invalid compact menu cape cell bounds: " + base_path},
        {"cell without area", base_file(8, 6, block(cell_list({{{0, 0, 0, 1}, 1, 1, 1, 1}}))), {},
         "Invalid compact menu cape cell bounds: " + base_path},
        {"pixels cut", base_file(8, 6, block(short_pixels)), {}, "Truncated compact menu cape pixels: " + base_path},
        {"spare byte", base_file(8, 6, block(trailing)), {}, "Unexpected trailing compact menu cape data: " + base_path},
        {"no patch", good_base(), std::nullopt, "Cannot open menu cape patch: " + patch_path},
        {"patch count too large", good_base(), huge_count, "Invalid menu cape patch rectangle count: " + patch_path},
        {"patch ends after its rectangles", good_base(), exact_count,
         "Invalid menu cape patch rectangle count: " + patch_path},
        {"patch rectangle outside", good_base(), patch_file({{0, 0, 1, 1}, {0, 5, 1, 2}}, no_cells),
         "Invalid menu cape patch rectangle: " + patch_path},
        {"patch cells damaged", good_base(), patch_file({{0, 0, 1, 1}}, block(trailing)),
         "Unexpected trailing compact menu cape data: " + patch_path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the folder stops one case's patch from being found by the next, so the case
        // without a patch does not depend on its place in the table.
        std::filesystem::remove_all(folder_.path() + "/Capes");
        put("otto.bin", c.base);
        if (c.patch) put("otto-storm-2.bin", *c.patch);
        // A new capture for each case matters because several cases expect the same text; an
        // earlier warning must not satisfy a later one.
        const engine::LogCapture log;
        EXPECT_FALSE(menu_cape_atlas::reconstruct("otto", "storm", 2));
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.message)) << testing::PrintToString(log.texts(engine::LogLevel::Warning));
    }
}

TEST_F(MenuCapeAtlas, UnknownSelectionsAndMissingBase) {
    struct Case {
        const char* hero;
        const char* colour;
        int tier;
        const char* message;
    };
    // Tiers -1 and 5 lie just outside 0 to 4. "rat" is a champion id in the catalogue, but the
    // cape files go by "scamp". The last selection is valid and fails because the folder holds no
    // file for it.
    for (const Case& c : {Case{"rat", "ember", 0, "Invalid menu cape selection: rat/ember/0"},
                          Case{"scamp", "gold", 1, "Invalid menu cape selection: scamp/gold/1"},
                          Case{"scamp", "ember", 5, "Invalid menu cape selection: scamp/ember/5"},
                          Case{"scamp", "ember", -1, "Invalid menu cape selection: scamp/ember/-1"},
                          Case{"tuck", "ember", 0, "Cannot open shared menu cape atlas: Capes/runtime_menu/tuck.bin"}}) {
        const engine::LogCapture log;
        EXPECT_FALSE(menu_cape_atlas::reconstruct(c.hero, c.colour, c.tier));
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.message)) << c.message;
    }
}

// A lying length on a tiny frame is refused before the claimed size is allocated.
TEST(MenuCapeCells, AClaimedLengthBeyondWhatTheDataCanHoldIsRefused) {
    const engine::LogCapture log;
    Bytes lie;
    // This is 268,435,456 bytes, exactly the pixels of an 8192 × 8192 image. That is within the
    // length limit for such an image, so the range check lets it through and the refusal has to
    // come from the few compressed bytes that follow.
    put_u32(lie, 8192ULL * 8192 * 4);
    lie.insert(lie.end(), {0x28, 0xb5, 0x2f, 0xfd, 0, 0, 0, 0});
    EXPECT_FALSE(menu_cape_atlas::read_cells(lie, 8192, 8192, "lie.bin"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Cannot decompress compact menu cape data: lie.bin"));
}

}  // namespace
