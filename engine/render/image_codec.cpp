// PNG and JPEG decoding and PNG encoding of Image.
//
// The stb decoder and encoder (headers of the Debian libstb-dev package) are compiled into this file rather than
// linked from the packaged libstb: only the two formats we accept are built in, the size limits are ours, and the
// sanitizer and fuzz builds instrument the decoder itself. Both keep their error text per thread and are never
// configured through their global switches, so decoding and encoding are safe on any thread.

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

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

// Decodes PNG or JPEG bytes to RGBA8; `source` names the data in error lines.
std::shared_ptr<Image> decode(std::span<const uint8_t> bytes, const std::string& source) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        log_error(
            engine::format("Image decode of %s failed: %zu bytes is too much data.", source.c_str(), bytes.size()));
        return nullptr;
    }
    if (is_jpeg(bytes) && !jpeg_huffman_tables_fit(bytes)) {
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
    if (!is_png(bytes) && !is_jpeg(bytes)) {
        log_error(engine::format("Image decode of %s failed: the data is neither PNG nor JPEG.", source.c_str()));
        return nullptr;
    }
    return decode(bytes, source);
}

}  // namespace

std::shared_ptr<Image> Image::load_from_memory(std::span<const uint8_t> bytes) {
    return decode_any(bytes, "image data in memory");
}

std::shared_ptr<Image> Image::load_png_from_memory(std::span<const uint8_t> bytes) {
    if (!is_png(bytes)) {
        log_error("Image decode of PNG data in memory failed: the data has no PNG signature.");
        return nullptr;
    }
    return decode(bytes, "PNG data in memory");
}

std::shared_ptr<Image> Image::load_from_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        log_error(engine::format("Image file '%s' cannot be opened.", path.c_str()));
        return nullptr;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        log_error(engine::format("Image file '%s' cannot be read.", path.c_str()));
        return nullptr;
    }
    return decode_any(bytes, engine::format("the file '%s'", path.c_str()));
}

std::vector<uint8_t> Image::save_png_to_memory() const {
    if (is_empty()) {
        log_error(engine::format("Image::save_png: an empty %d x %d image cannot be saved.", width_, height_));
        return {};
    }
    std::vector<uint8_t> png;
    const auto append = [](void* context, void* bytes, int size) {
        auto& out = *static_cast<std::vector<uint8_t>*>(context);
        const auto* begin = static_cast<const uint8_t*>(bytes);
        out.insert(out.end(), begin, begin + size);
    };
    const int channels = bytes_per_pixel(format_);
    if (stbi_write_png_to_func(append, &png, width_, height_, channels, data_.data(), width_ * channels) == 0) {
        log_error(engine::format("Image::save_png: encoding the %d x %d image failed.", width_, height_));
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
