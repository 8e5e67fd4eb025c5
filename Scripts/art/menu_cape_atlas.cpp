/*
 * Turns packed cell files into RGBA8 atlas images and refuses any file whose numbers do not add
 * up. Control runs from reconstruct through read_file to read_base, which checks the header and
 * hands the remaining bytes to read_cells; for any choice but ember at tier 0, apply_patch then
 * reads a second file through the same read_cells and copies its rectangles into the base. Parsing
 * goes through a Cursor that checks nothing itself, so every size test has to come before the read
 * it covers. Failures are logged with the file's path where they are found, and callers just pass
 * the null or false on.
 */
#include "Scripts/art/menu_cape_atlas.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/file_caps.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"
#include "engine/core/zstd.h"

namespace menu_cape_atlas {

namespace {

using engine::Image;
using engine::Rect2i;

// zstd turns at most one 128 KiB block out of every 4 input bytes (an RLE block), so a longer claimed length is a
// lie that would only cost a large allocation before the decoder notices.
constexpr uint64_t ZSTD_MAX_RATIO = 32768;
// Added once to the ratio limit as slack for one full block: 10 packed bytes may claim up to 10 ×
// 32768 + 131072 = 458752 bytes.
constexpr uint64_t ZSTD_BLOCK = 131072;

std::shared_ptr<Image> fail(const std::string& message, const std::string& path) {
    engine::log_warning(message + path);
    return nullptr;
}

// Reads forward over bytes it does not own, so the buffer must outlive it. take() checks no bounds
// either: asking for more than remaining() is undefined behaviour.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t remaining() const { return bytes_.size() - at_; }
    size_t position() const { return at_; }
    // Callers check remaining() first.
    uint32_t u32() {
        // Built byte by byte, so the result depends neither on the host's byte order nor on
        // alignment. The uint32_t operands keep the shift by 24 out of signed int.
        const uint8_t* p = bytes_.data() + at_;
        at_ += 4;
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    std::span<const uint8_t> take(size_t count) {
        const std::span<const uint8_t> part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }
    std::span<const uint8_t> rest() const { return bytes_.subspan(at_); }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// x, y, width, height with an area and inside width × height; computed in 64 bits so no sum wraps.
std::optional<Rect2i> read_rect(Cursor& cursor, int width, int height) {
    // Needs 16 bytes left. The declarators run left to right, which matches the field order in the
    // file.
    const uint64_t x = cursor.u32(), y = cursor.u32(), w = cursor.u32(), h = cursor.u32();
    if (w == 0 || h == 0 || x + w > static_cast<uint64_t>(width) || y + h > static_cast<uint64_t>(height)) {
        return std::nullopt;
    }
    return Rect2i{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
}

std::optional<std::vector<uint8_t>> read_file(const std::string& path) {
    // The bytes are copied into a vector the caller owns; the spans used in parsing point into it,
    // so it has to stay alive until the image is built.
    const engine::ReadResult read = engine::read_resource(path, engine::kImageFileCap);
    if (!read.ok()) return std::nullopt;
    return std::vector<uint8_t>(read.data.begin(), read.data.end());
}

}  // namespace

std::shared_ptr<Image> read_cells(std::span<const uint8_t> block, int width, int height, const std::string& path) {
    Cursor cursor(block);
    // The most a list of non-overlapping cells can need: all pixels, 16 bytes of bounds per cell
    // and the 4-byte count. For 100 × 50 that is 20000 + 1048576 + 4 = 1068580. A block under 4
    // bytes reads as length 0 and fails the same test.
    const uint64_t limit = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 +
                           uint64_t{MAX_CELLS} * 16 + 4;
    const uint64_t length = cursor.remaining() >= 4 ? cursor.u32() : 0;
    if (length < 4 || length > limit) return fail("Invalid compact menu cape data length: ", path);
    const std::span<const uint8_t> packed = cursor.rest();
    if (length > packed.size() * ZSTD_MAX_RATIO + ZSTD_BLOCK) {
        return fail("Cannot decompress compact menu cape data: ", path);
    }
    const std::optional<engine::PackedByteArray> data = engine::zstd_decompress(packed, length);
    if (!data) return fail("Cannot decompress compact menu cape data: ", path);

    Cursor cells(*data);
    const uint32_t count = cells.u32();
    if (count > MAX_CELLS) return fail("Invalid compact menu cape cell count: ", path);
    std::shared_ptr<Image> image = Image::create(width, height, Image::Format::RGBA8);
    if (!image) return fail("Cannot make the menu cape atlas image: ", path);
    engine::PixelRows<engine::Rgba8> rows = image->pixel_rows();
    for (uint32_t i = 0; i < count; ++i) {
        if (cells.remaining() < 16) return fail("Truncated compact menu cape cell: ", path);
        const std::optional<Rect2i> cell = read_rect(cells, width, height);
        if (!cell) return fail("Invalid compact menu cape cell bounds: ", path);
        const size_t row_bytes = static_cast<size_t>(cell->size.x) * 4;
        // Compares whole rows left instead of multiplying the cell's size. A cell 10 wide has
        // 40-byte rows, so 390 bytes left hold 9 rows and a height of 10 is refused. read_rect has
        // ruled out width 0, so the divisor is never zero.
        if (cells.remaining() / row_bytes < static_cast<size_t>(cell->size.y)) {
            return fail("Truncated compact menu cape pixels: ", path);
        }
        for (int y = 0; y < cell->size.y; ++y) {
            const std::span<const uint8_t> source = cells.take(row_bytes);
            // The row pointer advances in pixels while row_bytes counts bytes. Where cells
            // overlap, the later one wins.
            std::memcpy(rows[cell->position.y + y].data() + cell->position.x, source.data(), row_bytes);
        }
    }
    if (cells.remaining() != 0) return fail("Unexpected trailing compact menu cape data: ", path);
    return image;
}

std::shared_ptr<Image> read_base(std::span<const uint8_t> file, const std::string& path) {
    Cursor cursor(file);
    // The size test must stay first, since u32() would otherwise read past a short file. The 16
    // bytes are version, width, height and the length that read_cells takes next.
    if (cursor.remaining() < 16 || cursor.u32() != VERSION) {
        return fail("Invalid shared menu cape atlas header: ", path);
    }
    const uint32_t width = cursor.u32();
    const uint32_t height = cursor.u32();
    if (width < 1 || width > MAX_SIDE || height < 1 || height > MAX_SIDE) {
        return fail("Invalid shared menu cape atlas dimensions: ", path);
    }
    return read_cells(cursor.rest(), static_cast<int>(width), static_cast<int>(height), path);
}

bool apply_patch(Image& base, std::span<const uint8_t> file, const std::string& path) {
    Cursor cursor(file);
    // A file too short for a count gets one above the maximum, so it falls into the same failure.
    // The size test also demands at least one byte after the rectangles: with 2 of them the file
    // must be longer than 36 bytes. It covers all read_rect calls in the loop.
    const uint64_t count = cursor.remaining() >= 4 ? cursor.u32() : uint64_t{MAX_RECTANGLES} + 1;
    if (count > MAX_RECTANGLES || file.size() <= 4 + 16 * count) {
        fail("Invalid menu cape patch rectangle count: ", path);
        return false;
    }
    std::vector<Rect2i> rectangles;
    rectangles.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const std::optional<Rect2i> rect = read_rect(cursor, base.width(), base.height());
        if (!rect) {
            fail("Invalid menu cape patch rectangle: ", path);
            return false;
        }
        rectangles.push_back(*rect);
    }
    // Decoded at the base's full size, so one rectangle serves as both source and target. All
    // checks end here, before the first copy, which is why a fault leaves the base untouched.
    const std::shared_ptr<Image> patch = read_cells(cursor.rest(), base.width(), base.height(), path);
    if (!patch) return false;
    // Replaced, not blended: a transparent patch pixel clears the base.
    for (const Rect2i& rect : rectangles) base.blit_rect(*patch, rect, rect.position);
    return true;
}

std::shared_ptr<Image> reconstruct(std::string_view hero, std::string_view colour, int tier) {
    // Checked before any path is built, so file names are made from listed names only: otto,
    // frost, 3 reads otto.bin and then otto-frost-3.bin.
    const bool known = std::ranges::find(HEROES, hero) != HEROES.end() &&
                       std::ranges::find(COLOURS, colour) != COLOURS.end() && tier >= 0 && tier < TIERS;
    if (!known) {
        engine::log_warning(engine::format("Invalid menu cape selection: %.*s/%.*s/%d", static_cast<int>(hero.size()),
                                           hero.data(), static_cast<int>(colour.size()), colour.data(), tier));
        return nullptr;
    }
    const std::string base_path = std::string(DIRECTORY) + std::string(hero) + ".bin";
    const std::optional<std::vector<uint8_t>> base_file = read_file(base_path);
    if (!base_file) return fail("Cannot open shared menu cape atlas: ", base_path);
    std::shared_ptr<Image> base = read_base(*base_file, base_path);
    // A null base has been logged by read_base. Tier 0 of the other colours still needs a patch.
    if (!base || (colour == "ember" && tier == 0)) return base;

    const std::string patch_path =
        engine::format("%s%.*s-%.*s-%d.bin", std::string(DIRECTORY).c_str(), static_cast<int>(hero.size()),
                       hero.data(), static_cast<int>(colour.size()), colour.data(), tier);
    const std::optional<std::vector<uint8_t>> patch_file = read_file(patch_path);
    if (!patch_file) return fail("Cannot open menu cape patch: ", patch_path);
    if (!apply_patch(*base, *patch_file, patch_path)) return nullptr;
    return base;
}

}  // namespace menu_cape_atlas
