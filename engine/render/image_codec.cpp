// PNG decoding and encoding on libpng; JPEG decoding on stb_image.
//
// The stb JPEG decoder (a header of the Debian libstb-dev package) is compiled into this file rather than linked
// from the packaged libstb: only JPEG is built in, the size limits are ours, and the sanitizer and fuzz builds
// instrument the decoder itself. It keeps its error text per thread and is never configured through its global
// switches; libpng keeps all state in its own structs. So decoding and encoding are safe on any thread.

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/core/file_caps.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"

#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {
namespace {

static_assert(STBI_MAX_DIMENSIONS == Image::MAX_SIDE);

bool is_png(std::span<const uint8_t> bytes) {
    static constexpr uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= sizeof SIGNATURE && std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), bytes.begin());
}

bool is_jpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The packaged stb_image (2.27) writes past its Huffman tables when a DHT segment declares more than 256 codes
// (fixed upstream in 2.28), so such JPEGs are refused before it reads them. The walk finds every DHT the decoder
// would: segments are skipped by their length as the decoder does, entropy-coded data up to the first marker that
// is not a restart, and tables are read exactly as the decoder reads them (zeros past the end, even beyond the
// segment's own length). It is linear in the data.
bool jpeg_huffman_tables_fit(std::span<const uint8_t> bytes) {
    const auto byte = [&](size_t i) -> int { return i < bytes.size() ? bytes[i] : 0; };
    // The DHT segment whose length field is at `at`, table after table.
    const auto tables_fit = [&](size_t at) {
        int remaining = (byte(at) << 8 | byte(at + 1)) - 2;
        for (size_t i = at + 2; remaining > 0 && i < bytes.size();) {
            const int kind = byte(i);
            if ((kind >> 4) > 1 || (kind & 15) > 3) return true;  // the decoder gives up here
            int codes = 0;
            for (size_t k = 1; k <= 16; ++k) codes += byte(i + k);
            if (codes > 256) return false;
            i += 17 + static_cast<size_t>(codes);
            remaining -= 17 + codes;
        }
        return true;
    };
    const auto is_restart = [](int marker) { return marker >= 0xD0 && marker <= 0xD7; };
    size_t i = 2;  // past the start-of-image marker
    while (i < bytes.size()) {
        while (i < bytes.size() && bytes[i] != 0xFF) ++i;  // stray bytes between segments
        while (i < bytes.size() && bytes[i] == 0xFF) ++i;
        if (i >= bytes.size()) break;
        const int marker = bytes[i++];
        if (marker == 0xD9) break;                                                               // end of image
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || is_restart(marker)) continue;  // no length field
        if (marker == 0xC4 && !tables_fit(i)) return false;
        i += static_cast<size_t>(byte(i) << 8 | byte(i + 1));
        if (marker != 0xDA) continue;
        // Entropy-coded data: FF 00 is a data byte and restarts sit inside; any other marker ends it.
        for (; i < bytes.size(); ++i) {
            if (bytes[i] != 0xFF) continue;
            size_t next = i + 1;
            while (next < bytes.size() && bytes[next] == 0xFF) ++next;
            if (next < bytes.size() && bytes[next] != 0x00 && !is_restart(bytes[next])) break;
            i = next - 1;  // past the fill bytes
        }
    }
    return true;
}

// libpng reports errors by longjmp: the functions that set the jump point keep only trivially destructible locals,
// so that the jump skips no destructor, and everything owned lives with their callers.
struct PngContext {
    std::span<const uint8_t> input;
    size_t read_at = 0;
    std::vector<uint8_t>* output = nullptr;
    char message[256] = "";
};

[[noreturn]] void png_fail(png_structp png, png_const_charp message) {
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof context->message, "%s", message);
    png_longjmp(png, 1);
}

void png_ignore(png_structp /*png*/, png_const_charp /*message*/) {}

void png_read_input(png_structp png, png_bytep out, size_t length) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    if (context->input.size() - context->read_at < length) png_error(png, "the data ends early");
    std::memcpy(out, context->input.data() + context->read_at, length);
    context->read_at += length;
}

void png_write_output(png_structp png, png_bytep bytes, size_t length) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    context->output->insert(context->output->end(), bytes, bytes + length);
}

void png_flush_nothing(png_structp /*png*/) {}

// Ancillary chunks (an ICC profile, compressed text) may inflate to at most this much each; pixels are not bounded
// by it but by the header's size.
constexpr png_alloc_size_t PNG_CHUNK_BYTES = 1 << 20;
constexpr png_uint_32 PNG_KEPT_CHUNKS = 64;

// The libpng structs of one read or write, freed on every path.
template <bool Writing>
struct PngSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    explicit PngSession(PngContext& context) {
        png = Writing ? png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, png_fail, png_ignore)
                      : png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, png_fail, png_ignore);
        if (png) info = png_create_info_struct(png);
    }
    ~PngSession() {
        if constexpr (Writing) {
            png_destroy_write_struct(&png, &info);
        } else {
            png_destroy_read_struct(&png, &info, nullptr);
        }
    }
    PngSession(const PngSession&) = delete;
    PngSession& operator=(const PngSession&) = delete;
};
using PngRead = PngSession<false>;
using PngWrite = PngSession<true>;

// Reads the header and asks libpng for RGBA8 rows whatever the stored format, as stb did: 16-bit channels keep
// their high byte, palettes and transparency keys become alpha, no gamma is applied.
bool read_png_header(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height, int* passes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, Image::MAX_SIDE, Image::MAX_SIDE);
    png_set_chunk_malloc_max(png, PNG_CHUNK_BYTES);
    png_set_chunk_cache_max(png, PNG_KEPT_CHUNKS);
    png_read_info(png, info);
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, width, height, &depth, &colour, nullptr, nullptr, nullptr);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool keyed = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (keyed) png_set_tRNS_to_alpha(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !keyed) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    *passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(*width) * 4) png_error(png, "unexpected row layout");
    return true;
}

// Inflates the rows the header asks for; past them libpng inflates one small buffer to notice extra data and only
// checks the remaining chunks up to the end chunk, so a stream that would inflate far beyond the image costs little.
bool read_png_rows(png_structp png, uint8_t* pixels, png_uint_32 width, png_uint_32 height, int passes) {
    if (setjmp(png_jmpbuf(png))) return false;
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels + y * row_bytes, nullptr);
    }
    png_read_end(png, nullptr);
    return true;
}

std::shared_ptr<Image> decode_png(std::span<const uint8_t> bytes, const std::string& source) {
    PngContext context{bytes};
    const PngRead reader(context);
    if (!reader.info) {
        log_error(engine::format("PNG decode of %s failed: out of memory.", source.c_str()));
        return nullptr;
    }
    // The size is refused from the header chunk alone, before libpng reads on to the pixel data.
    const bool header_first = bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0;
    png_uint_32 width = header_first ? png_get_uint_32(bytes.data() + 16) : 0;
    png_uint_32 height = header_first ? png_get_uint_32(bytes.data() + 20) : 0;
    int passes = 1;
    const auto too_many = [&] { return uint64_t{width} * height > static_cast<uint64_t>(Image::MAX_PIXELS); };
    if (!too_many()) {
        png_set_read_fn(reader.png, &context, png_read_input);
        if (!read_png_header(reader.png, reader.info, &width, &height, &passes)) {
            log_error(engine::format("Image decode of %s failed: %s.", source.c_str(), context.message));
            return nullptr;
        }
    }
    if (too_many()) {
        log_error(engine::format("Image decode of %s failed: %u x %u pixels is more than an image may hold.",
                                 source.c_str(), width, height));
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    if (!read_png_rows(reader.png, pixels.data(), width, height, passes)) {
        log_error(engine::format("Image decode of %s failed: %s.", source.c_str(), context.message));
        return nullptr;
    }
    return Image::create_from_data(static_cast<int>(width), static_cast<int>(height), Image::Format::RGBA8,
                                   std::move(pixels));
}

std::shared_ptr<Image> decode_jpeg(std::span<const uint8_t> bytes, const std::string& source) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        log_error(
            engine::format("Image decode of %s failed: %zu bytes is too much data.", source.c_str(), bytes.size()));
        return nullptr;
    }
    if (!jpeg_huffman_tables_fit(bytes)) {
        log_error(engine::format("Image decode of %s failed: a JPEG Huffman table declares more than 256 codes.",
                                 source.c_str()));
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header alone first, so that a hostile size is refused before anything is allocated for it.
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
        log_error(engine::format("Image decode of %s failed: %s.", source.c_str(), stbi_failure_reason()));
        return nullptr;
    }
    if (int64_t{width} * height > Image::MAX_PIXELS) {
        log_error(engine::format("Image decode of %s failed: %d x %d pixels is more than an image may hold.",
                                 source.c_str(), width, height));
        return nullptr;
    }
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, length, &width, &height, &channels, 4), stbi_image_free);
    if (!pixels) {
        log_error(engine::format("Image decode of %s failed: %s.", source.c_str(), stbi_failure_reason()));
        return nullptr;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    return Image::create_from_data(width, height, Image::Format::RGBA8,
                                   std::vector<uint8_t>(pixels.get(), pixels.get() + count));
}

std::shared_ptr<Image> decode_any(std::span<const uint8_t> bytes, const std::string& source) {
    if (is_png(bytes)) return decode_png(bytes, source);
    if (is_jpeg(bytes)) return decode_jpeg(bytes, source);
    log_error(engine::format("Image decode of %s failed: the data is neither PNG nor JPEG.", source.c_str()));
    return nullptr;
}

// libpng's default compression and filter choice: small files at a fair speed.
bool write_png(png_structp png, png_infop info, const uint8_t* pixels, int width, int height, int channels) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, png_get_error_ptr(png), png_write_output, png_flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t row_bytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<size_t>(y) * row_bytes);
    png_write_end(png, info);
    return true;
}

}  // namespace

std::shared_ptr<Image> Image::load_from_memory(std::span<const uint8_t> bytes) {
    return decode_any(bytes, "image data in memory");
}

std::optional<Vector2i> Image::read_size(std::span<const uint8_t> bytes) {
    int width = 0;
    int height = 0;
    if (is_png(bytes)) {
        // The signature, then the first chunk, which must be IHDR: its length, its name, width and height.
        constexpr size_t IHDR_END = 24;
        static constexpr uint8_t IHDR[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        if (bytes.size() < IHDR_END || !std::equal(std::begin(IHDR), std::end(IHDR), bytes.begin() + 8)) {
            return std::nullopt;
        }
        const auto big_endian = [&](size_t at) {
            return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
                   uint32_t{bytes[at + 3]};
        };
        const uint32_t w = big_endian(16);
        const uint32_t h = big_endian(20);
        if (w == 0 || h == 0 || w > uint32_t{MAX_SIDE} || h > uint32_t{MAX_SIDE}) return std::nullopt;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    } else if (is_jpeg(bytes) && bytes.size() <= size_t{INT_MAX} && jpeg_huffman_tables_fit(bytes)) {
        int channels = 0;
        if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) == 0) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || int64_t{width} * height > MAX_PIXELS) return std::nullopt;
    return Vector2i(width, height);
}

std::shared_ptr<Image> Image::load_png_from_memory(std::span<const uint8_t> bytes) {
    if (!is_png(bytes)) {
        log_error("Image decode of PNG data in memory failed: the data has no PNG signature.");
        return nullptr;
    }
    return decode_png(bytes, "PNG data in memory");
}

std::shared_ptr<Image> Image::load_from_file(const std::string& path) {
    const ReadResult read = read_file(path, kImageFileCap);
    if (!read.ok()) {
        log_error(engine::format("Image file '%s' cannot be read: %s.", path.c_str(),
                                 read_error_text(read.error, kImageFileCap).c_str()));
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(read.data.data());
    return decode_any({bytes, read.data.size()}, engine::format("the file '%s'", path.c_str()));
}

std::vector<uint8_t> Image::save_png_to_memory() const {
    if (is_empty()) {
        log_error(engine::format("Image::save_png: an empty %d x %d image cannot be saved.", width_, height_));
        return {};
    }
    std::vector<uint8_t> png;
    PngContext context;
    context.output = &png;
    const PngWrite writer(context);
    if (!writer.info ||
        !write_png(writer.png, writer.info, data_.data(), width_, height_, bytes_per_pixel(format_))) {
        log_error(engine::format("Image::save_png: encoding the %d x %d image failed: %s.", width_, height_,
                                 writer.info ? context.message : "out of memory"));
        return {};
    }
    return png;
}

Error Image::save_png(const std::string& path) const {
    const std::vector<uint8_t> png = save_png_to_memory();
    if (png.empty()) return is_empty() ? Error::InvalidParameter : Error::Failed;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        log_error(engine::format("Image::save_png: '%s' cannot be opened for writing.", path.c_str()));
        return Error::FileCantOpen;
    }
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    file.close();
    if (!file) {
        log_error(engine::format("Image::save_png: writing '%s' failed.", path.c_str()));
        return Error::FileCantWrite;
    }
    return Error::Ok;
}

}  // namespace engine
