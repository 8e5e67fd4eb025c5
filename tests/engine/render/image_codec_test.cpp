#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/image.h"

// A JPEG encoder for making test input; the engine itself only decodes JPEG.
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

using Format = Image::Format;
using Bytes = std::vector<uint8_t>;

// Distinct bytes everywhere, including colour under zero alpha, which PNG must keep as it is.
std::shared_ptr<Image> varied(int width, int height, Format format) {
    Bytes data(static_cast<size_t>(width) * height * Image::bytes_per_pixel(format));
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + i / 5);
    if (format == Format::RGBA8 && data.size() >= 4) data[3] = 0;
    return Image::create_from_data(width, height, format, data);
}

Bytes jpeg_of(const Image& image) {
    Bytes out;
    const auto append = [](void* context, void* bytes, int size) {
        auto& sink = *static_cast<Bytes*>(context);
        sink.insert(sink.end(), static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
    };
    stbi_write_jpg_to_func(append, &out, image.width(), image.height(), 4, image.get_data().data(), 100);
    return out;
}

void put_u32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

std::string temp_path(const char* name) { return (std::filesystem::path(testing::TempDir()) / name).string(); }

TEST(ImageCodec, PngRoundTripIsExact) {
    for (const Vector2i size : {Vector2i{1, 1}, Vector2i{7, 3}, Vector2i{64, 33}}) {
        SCOPED_TRACE(size.x);
        const auto image = varied(size.x, size.y, Format::RGBA8);
        const Bytes png = image->save_png_to_memory();
        const auto loaded = Image::load_png_from_memory(png);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->size(), size);
        EXPECT_EQ(loaded->format(), Format::RGBA8);
        EXPECT_EQ(loaded->get_data(), image->get_data());
    }
}

TEST(ImageCodec, L8SavesAsGreyAndLoadsAsRgba8) {
    const auto grey = varied(5, 2, Format::L8);
    const auto loaded = Image::load_from_memory(grey->save_png_to_memory());
    ASSERT_TRUE(loaded);
    grey->convert(Format::RGBA8);
    EXPECT_EQ(loaded->get_data(), grey->get_data());
}

TEST(ImageCodec, FileRoundTrip) {
    const std::string path = temp_path("image_codec_round_trip.png");
    const auto image = varied(9, 4, Format::RGBA8);
    ASSERT_EQ(image->save_png(path), Error::Ok);
    const auto loaded = Image::load_from_file(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->get_data(), image->get_data());
}

TEST(ImageCodec, JpegIsRecognisedAndDecoded) {
    const auto image = Image::create(16, 8, Format::RGBA8);
    image->fill(Color::from_rgba8(200, 120, 40));
    const auto loaded = Image::load_from_memory(jpeg_of(*image));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), Vector2i(16, 8));
    const Color c = loaded->get_pixel(5, 5);
    EXPECT_NEAR(c.r8(), 200, 3);
    EXPECT_NEAR(c.g8(), 120, 3);
    EXPECT_NEAR(c.b8(), 40, 3);
    EXPECT_EQ(c.a8(), 255);
}

TEST(ImageCodec, SaveFailuresAreReported) {
    LogCapture log;
    EXPECT_EQ(Image::create(0, 0, Format::RGBA8)->save_png(temp_path("empty.png")), Error::InvalidParameter);
    EXPECT_TRUE(Image::create(0, 3, Format::RGBA8)->save_png_to_memory().empty());
    EXPECT_EQ(varied(2, 2, Format::RGBA8)->save_png(temp_path("no/such/folder/a.png")), Error::FileCantOpen);
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 3U);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no/such/folder/a.png' cannot be opened"));
}

TEST(ImageCodec, DamagedDataFailsCleanly) {
    const Bytes png = varied(20, 20, Format::RGBA8)->save_png_to_memory();
    const Bytes jpeg = jpeg_of(*varied(16, 16, Format::RGBA8));
    const auto cut = [](const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); };
    // A PNG header claiming a size; stb never checks the CRC, so none is needed.
    const auto png_header = [&](uint32_t width, uint32_t height) {
        Bytes bytes = cut(png, 33);
        put_u32(bytes, 16, width);
        put_u32(bytes, 20, height);
        return bytes;
    };
    // A Huffman table of 16 · 32 codes, more than any table holds: once among the headers, once after the pixels.
    const auto huge_table = [](uint8_t kind) {
        Bytes table = {0xFF, 0xC4, 0x00, 0x13, kind};
        table.insert(table.end(), 16, 0x20);
        return table;
    };
    Bytes table_first = {0xFF, 0xD8};
    const Bytes first = huge_table(0x00);
    table_first.insert(table_first.end(), first.begin(), first.end());
    table_first.insert(table_first.end(), jpeg.begin() + 2, jpeg.end());
    Bytes table_after_scan = jpeg;
    const Bytes after = huge_table(0x10);
    table_after_scan.insert(table_after_scan.end() - 2, after.begin(), after.end());

    Bytes bad_zlib = png;
    std::memset(&bad_zlib[41], 0xFF, 8);  // the zlib header and first bytes of the only IDAT chunk

    struct Case {
        const char* name;
        Bytes bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"no bytes", {}, "neither PNG nor JPEG"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "neither PNG nor JPEG"},
        {"PNG signature only", cut(png, 8), "Image decode of image data in memory failed"},
        {"cut inside the header", cut(png, 20), "failed"},
        {"header without pixels", cut(png, 33), "failed"},
        {"cut in the pixel data", cut(png, png.size() / 2), "failed"},
        {"no end chunk", cut(png, png.size() - 12), "failed"},
        {"broken compressed data", bad_zlib, "failed"},
        {"side beyond the limit", png_header(1U << 20, 4), "failed"},
        {"too many pixels", png_header(16000, 16000), "16000 x 16000 pixels is more than an image may hold"},
        {"zero width", png_header(0, 4), "failed"},
        {"JPEG signature only", cut(jpeg, 3), "failed"},
        {"cut JPEG", cut(jpeg, jpeg.size() / 3), "failed"},
        {"oversized Huffman table", table_first, "Huffman table declares more than 256 codes"},
        {"oversized Huffman table after the scan", table_after_scan, "Huffman table declares more than 256 codes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(Image::load_from_memory(c.bytes));
        EXPECT_TRUE(log.contains(LogLevel::Error, c.logged));
    }
}

TEST(ImageCodec, LoadersRefuseWhatIsNotTheirs) {
    LogCapture log;
    EXPECT_FALSE(Image::load_png_from_memory(jpeg_of(*varied(8, 8, Format::RGBA8))));
    EXPECT_TRUE(log.contains(LogLevel::Error, "no PNG signature"));
    EXPECT_FALSE(Image::load_from_file(temp_path("missing.png")));
    EXPECT_TRUE(log.contains(LogLevel::Error, "missing.png' cannot be opened"));
}

}  // namespace
}  // namespace engine
