/*
 * Checks encoding and decoding of images: exact PNG round trips, JPEG input, damaged or oversized
 * data, and files that must not be read. Most malformed inputs are built byte by byte: put_u32 and
 * chunk frame the data, ihdr and zeros_deflated or deflated supply the contents, and png_of joins
 * the pieces behind the PNG signature without checking them. A failed load has to give back an
 * empty pointer and log an error, so those tests hold a LogCapture while they call the loader and
 * look for a fragment of the message.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/file_caps.h"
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
    // The cast comes first so that the whole product is computed in size_t.
    Bytes data(static_cast<size_t>(width) * height * Image::bytes_per_pixel(format));
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + i / 5);
    // Makes the first pixel fully transparent while its colour bytes stay 0, 37 and 74, so an
    // encoder or decoder that drops hidden colour is noticed.
    if (format == Format::RGBA8 && data.size() >= 4) data[3] = 0;
    return Image::create_from_data(width, height, format, data);
}

Bytes jpeg_of(const Image& image) {
    Bytes out;
    // The writer hands over its output in pieces, so each call appends. It takes a plain function
    // pointer, which rules out a capture; the vector travels through the context argument.
    const auto append = [](void* context, void* bytes, int size) {
        auto& sink = *static_cast<Bytes*>(context);
        sink.insert(sink.end(), static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
    };
    // The 4 is the number of bytes per pixel, so the image has to be RGBA8. Quality 100 keeps the
    // loss small.
    stbi_write_jpg_to_func(append, &out, image.width(), image.height(), 4, image.get_data().data(), 100);
    return out;
}

// Writes big-endian, as PNG stores its numbers: 20 becomes 00 00 00 14. It overwrites four bytes
// that must already be there and does not grow the vector.
void put_u32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// One PNG chunk with its length and CRC.
Bytes chunk(const char* type, const Bytes& data) {
    // Room for the length and the type, four bytes each.
    Bytes out(8);
    put_u32(out, 0, static_cast<uint32_t>(data.size()));
    std::memcpy(&out[4], type, 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, hence the start at byte 4 and the
    // size plus 4. The address is taken after the insert above, which may have moved the buffer.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), &out[4], static_cast<uInt>(data.size() + 4));
    out.resize(out.size() + 4);
    put_u32(out, out.size() - 4, static_cast<uint32_t>(crc));
    return out;
}

Bytes ihdr(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colour = 6) {
    // The vector starts zeroed, so compression method, filter method and interlacing, bytes 10 to
    // 12, stay 0. Colour type 6 is RGBA.
    Bytes data(13);
    put_u32(data, 0, width);
    put_u32(data, 4, height);
    data[8] = depth;
    data[9] = colour;
    return chunk("IHDR", data);
}

// zlib data that inflates to `size` zero bytes; small, since zeros compress a thousandfold.
Bytes zeros_deflated(size_t size) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    // One zeroed MiB is fed again and again, so the test never holds the full inflated size
    // itself.
    const Bytes block(1 << 20);
    Bytes out;
    std::vector<Bytef> buffer(1 << 16);
    for (size_t left = size; left > 0 || stream.avail_in > 0;) {
        const size_t take = std::min(left, block.size());
        stream.next_in = const_cast<Bytef*>(block.data());
        stream.avail_in = static_cast<uInt>(take);
        left -= take;
        // Only the round that uses up the rest may finish the stream; finishing earlier would end
        // it before all zeros are in.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        // Drains the output until deflate leaves space in the buffer, which means it has taken all
        // input, and in the last round until it reports the end of the stream.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&stream, flush);
            out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return out;
}

// The chunks go in as given, in order and unverified, which is what lets a test leave out IEND or
// pass a broken length.
Bytes png_of(std::initializer_list<Bytes> chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

// The most memory the process has held so far, in bytes.
int64_t peak_memory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports this figure in KiB. It is a high-water mark and does not fall when memory is
    // freed, so only its growth says something.
    return int64_t{usage.ru_maxrss} * 1024;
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
        // Byte for byte, so the colour under the first pixel's zero alpha is compared too.
        EXPECT_EQ(loaded->get_data(), image->get_data());
    }
}

TEST(ImageCodec, L8SavesAsGreyAndLoadsAsRgba8) {
    const auto grey = varied(5, 2, Format::L8);
    const auto loaded = Image::load_from_memory(grey->save_png_to_memory());
    ASSERT_TRUE(loaded);
    // The conversion changes the image in place, so it has to come after the save, which needs the
    // L8 form.
    grey->convert(Format::RGBA8);
    EXPECT_EQ(loaded->get_data(), grey->get_data());
}

TEST(ImageCodec, FileRoundTrip) {
    const std::string path = temp_path("image_codec_round_trip.png");
    const auto image = varied(9, 4, Format::RGBA8);
    ASSERT_EQ(image->save_png(path), Error::Ok);
    const auto loaded = Image::load_from_file(path);
    // Removed before the assertion, which would leave the test early on failure and the file
    // behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->get_data(), image->get_data());
}

TEST(ImageCodec, JpegIsRecognisedAndDecoded) {
    const auto image = Image::create(16, 8, Format::RGBA8);
    // One flat colour, because JPEG is lossy: without edges the decoded values stay within a few
    // levels. It has no alpha channel, so the result must be opaque.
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
    // One error for each of the three failed calls, no more and no less.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 3U);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no/such/folder/a.png' cannot be opened"));
}

TEST(ImageCodec, DamagedDataFailsCleanly) {
    const Bytes png = varied(20, 20, Format::RGBA8)->save_png_to_memory();
    const Bytes jpeg = jpeg_of(*varied(16, 16, Format::RGBA8));
    const auto cut = [](const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); };
    // A PNG header claiming a size, and nothing after it.
    const auto png_header = [&](uint32_t width, uint32_t height) { return png_of({ihdr(width, height)}); };
    Bytes bad_crc = png;
    // Signature 8, length 4, type 4 and header data 13 make 29, so this flips one bit in the first
    // byte of the header's CRC.
    bad_crc[29] ^= 1;
    // A Huffman table of 16 · 32 codes, more than any table holds: once among the headers, once after the pixels.
    const auto huge_table = [](uint8_t kind) {
        // A JPEG table segment: the marker, then the length 0x13 = 19, which counts itself (2),
        // the kind (1) and the 16 counts that follow. Each count is 0x20 = 32, which gives 512
        // codes.
        Bytes table = {0xFF, 0xC4, 0x00, 0x13, kind};
        table.insert(table.end(), 16, 0x20);
        return table;
    };
    Bytes table_first = {0xFF, 0xD8};
    const Bytes first = huge_table(0x00);
    table_first.insert(table_first.end(), first.begin(), first.end());
    // Skips the two-byte start marker of the original, since table_first already begins with one.
    table_first.insert(table_first.end(), jpeg.begin() + 2, jpeg.end());
    Bytes table_after_scan = jpeg;
    const Bytes after = huge_table(0x10);
    // In front of the last two bytes, the end marker, so the table comes after the pixel data but
    // still inside the picture.
    table_after_scan.insert(table_after_scan.end() - 2, after.begin(), after.end());

    Bytes bad_zlib = png;
    // The header chunk ends at 8 + 25 = 33, and the length and type of the next chunk take 8 more,
    // so its data starts at 41.
    std::memset(&bad_zlib[41], 0xFF, 8);  // the zlib header and first bytes of the only IDAT chunk

    struct Case {
        const char* name;
        Bytes bytes;
        const char* logged;
    };
    // The cuts follow the PNG layout: 8 bytes are the signature, 33 reach the end of the header
    // chunk, and the last 12 are the empty IEND chunk. Some rows expect a specific message, to
    // prove that the intended check refused the data and not a later one.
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
        {"sides whose product needs 64 bits", png_header(0xFFFFC8FF, 0xE000BA10), "is more than an image may hold"},
        {"zero width", png_header(0, 4), "failed"},
        {"header CRC wrong", bad_crc, "CRC"},
        {"bit depth 3", png_of({ihdr(1, 1, 3, 0), chunk("IEND", {})}), "failed"},
        {"palette image without a palette", png_of({ihdr(1, 1, 8, 3), chunk("IDAT", zeros_deflated(2)), chunk("IEND", {})}),
         "failed"},
        {"chunk longer than the data", png_of({ihdr(1, 1), Bytes{0x7F, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T', 0}}),
         "failed"},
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

// The size from the header alone, for code that places a picture without decoding it: what a decode gives, and
// none for a header no decode would accept.
TEST(ImageCodec, TheHeaderTellsTheSizeADecodeGives) {
    const Bytes png = varied(20, 7, Format::RGBA8)->save_png_to_memory();
    const Bytes jpeg = jpeg_of(*varied(16, 9, Format::RGBA8));
    const auto png_header = [&](uint32_t width, uint32_t height) { return png_of({ihdr(width, height)}); };
    Bytes other_chunk_first = png;
    // Bytes 8 to 11 hold the first chunk's length and 12 to 15 its type, so the size fields remain
    // readable but no longer belong to a header chunk.
    std::memcpy(&other_chunk_first[12], "tEXt", 4);
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<Vector2i> size;
    };
    // Width and height end at byte 24, which is why 24 bytes are enough and 20, with the width
    // alone, are not. The rest of the header is not needed.
    const Case cases[] = {
        {"PNG", png, Vector2i(20, 7)},
        {"JPEG", jpeg, Vector2i(16, 9)},
        {"PNG header alone", Bytes(png.begin(), png.begin() + 24), Vector2i(20, 7)},
        {"cut inside the header", Bytes(png.begin(), png.begin() + 20), std::nullopt},
        {"another chunk before the header", other_chunk_first, std::nullopt},
        {"zero width", png_header(0, 4), std::nullopt},
        {"side beyond the limit", png_header(1U << 20, 4), std::nullopt},
        {"too many pixels", png_header(16000, 16000), std::nullopt},
        {"JPEG signature only", Bytes(jpeg.begin(), jpeg.begin() + 3), std::nullopt},
        {"text", {'h', 'e', 'l', 'l', 'o'}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogCapture log;
        EXPECT_EQ(Image::read_size(c.bytes), c.size);
        // Unlike a failed load, an unreadable size is an ordinary answer here and must not be
        // logged as an error.
        EXPECT_TRUE(log.texts(LogLevel::Error).empty());
    }
    EXPECT_EQ(Image::load_from_memory(jpeg)->size(), Vector2i(16, 9));
}

Bytes deflated(const Bytes& raw) {
    // The worst-case size is needed up front; compress then writes the real length into the same
    // variable, and the resize cuts off the rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

// Every stored layout becomes straight RGBA8 with no gamma applied: 16-bit channels keep their high byte, grey
// repeats, palette entries and transparency keys become alpha, and interlaced pictures are put back together.
TEST(ImageCodec, StoredLayoutsDecodeToRgba8) {
    // Like ihdr, but it can also set byte 12, the interlace method, where 1 stands for Adam7.
    const auto header = [](uint32_t width, uint32_t height, uint8_t depth, uint8_t colour, bool interlaced = false) {
        Bytes data(13);
        put_u32(data, 0, width);
        put_u32(data, 4, height);
        data[8] = depth;
        data[9] = colour;
        data[12] = interlaced ? 1 : 0;
        return chunk("IHDR", data);
    };
    const Bytes gamma = chunk("gAMA", {0, 0, 0x27, 0x10});  // 0.1: would change every level if applied
    struct Case {
        const char* name;
        Bytes png;
        Bytes rgba;
    };
    // Each row of raw pixel data starts with a filter byte, 0 for none. In the palette case 0x01
    // 0x20 then holds the indices 0, 1, 2, and the third entry is opaque because tRNS lists only
    // two. In the 1-bit case 0xA0 is 101 in its top bits: white, black, white. The interlaced 2 x
    // 2 picture arrives as three passes, {10}, {20} and {30, 40}, each with its own filter byte.
    const Case cases[] = {
        {"palette of 4 bits with transparency",
         png_of({header(3, 1, 4, 3), chunk("PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}), chunk("tRNS", {255, 128}),
                 chunk("IDAT", deflated({0, 0x01, 0x20})), chunk("IEND", {})}),
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255}},
        {"grey of 16 bits, with a gamma",
         png_of({header(2, 1, 16, 0), gamma, chunk("IDAT", deflated({0, 0x80, 0xFF, 0x12, 0x34})), chunk("IEND", {})}),
         {128, 128, 128, 255, 18, 18, 18, 255}},
        {"grey of 1 bit", png_of({header(3, 1, 1, 0), chunk("IDAT", deflated({0, 0xA0})), chunk("IEND", {})}),
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey with a transparency key",
         png_of({header(2, 1, 8, 0), chunk("tRNS", {0, 7}), chunk("IDAT", deflated({0, 7, 9})), chunk("IEND", {})}),
         {7, 7, 7, 0, 9, 9, 9, 255}},
        {"grey and alpha", png_of({header(1, 1, 8, 4), chunk("IDAT", deflated({0, 60, 70})), chunk("IEND", {})}),
         {60, 60, 60, 70}},
        {"RGB", png_of({header(1, 1, 8, 2), chunk("IDAT", deflated({0, 1, 2, 3})), chunk("IEND", {})}), {1, 2, 3, 255}},
        {"interlaced",
         png_of({header(2, 2, 8, 0, true), chunk("IDAT", deflated({0, 10, 0, 20, 0, 30, 40})), chunk("IEND", {})}),
         {10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = Image::load_png_from_memory(c.png);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->get_data(), c.rgba);
    }
}

// Small files whose compressed parts inflate far beyond what the picture needs.
TEST(ImageCodec, InflationIsBoundedByTheHeaderSize) {
    // 256 MiB, four times the growth allowed below, so a decoder that keeps the inflated data
    // cannot pass.
    constexpr size_t INFLATED = size_t{256} << 20;
    const Bytes huge = zeros_deflated(INFLATED);
    // A zTXt chunk begins with a keyword, a zero byte and the compression method 0; the compressed
    // text follows.
    Bytes ztxt = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    ztxt.insert(ztxt.end(), huge.begin(), huge.end());
    Bytes many_texts;
    for (int i = 0; i < 20000; ++i) {
        // Each takes 12 bytes of framing and 3 of data, so all of them come to 300000 bytes. Here
        // the load lies in the number of chunks, not in inflation.
        const Bytes text = chunk("tEXt", {'k', 0, 'v'});
        many_texts.insert(many_texts.end(), text.begin(), text.end());
    }
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // A 1 x 1 RGBA picture needs 5 inflated bytes, one filter byte and four channels, which is
    // what zeros_deflated(5) supplies in the two comment cases.
    const Case cases[] = {
        {"pixel data of a 1 x 1 image", png_of({ihdr(1, 1), chunk("IDAT", huge), chunk("IEND", {})})},
        {"a compressed comment", png_of({ihdr(1, 1), chunk("zTXt", ztxt), chunk("IDAT", zeros_deflated(5)),
                                          chunk("IEND", {})})},
        {"twenty thousand comments", png_of({ihdr(1, 1), Bytes(many_texts), chunk("IDAT", zeros_deflated(5)),
                                             chunk("IEND", {})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), size_t{2} << 20);
        // Taken after the inputs are built, so that their memory is not charged to the decoder.
        const int64_t before = peak_memory();
        LogCapture log;
        const auto image = Image::load_png_from_memory(c.bytes);
        EXPECT_LT(peak_memory() - before, int64_t{64} << 20) << "the decoder held the inflated data";
        // Extra data is no reason to refuse the picture, which is whole.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), Vector2i(1, 1));
        EXPECT_EQ(image->get_data(), Bytes(4, 0));
    }
}

TEST(ImageCodec, FileReadsAreBounded) {
    LogCapture log;
    EXPECT_FALSE(Image::load_from_file(testing::TempDir()));
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot be read: not a regular file"));
    const std::string fifo = temp_path("image_codec_fifo.png");
    // mkfifo fails if the path exists, so a leftover from an interrupted run has to go first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Image::load_from_file(fifo));  // returns at once rather than waiting for a writer
    std::filesystem::remove(fifo);
    const std::string large = temp_path("image_codec_large.png");
    // The temporary stream closes at the end of this statement, so the byte is on file before the
    // next line changes the size.
    std::ofstream(large, std::ios::binary).put('\x89');
    // One byte over the cap, the smallest size that has to be refused.
    std::filesystem::resize_file(large, static_cast<uintmax_t>(kImageFileCap) + 1);  // sparse: costs no disk
    EXPECT_FALSE(Image::load_from_file(large));
    EXPECT_TRUE(log.contains(LogLevel::Error, "larger than the 67108864 bytes allowed for its kind"));
    std::filesystem::remove(large);
}

TEST(ImageCodec, LoadersRefuseWhatIsNotTheirs) {
    LogCapture log;
    // The same bytes would load through load_from_memory, which tells the formats apart; the PNG
    // loader accepts only its own signature.
    EXPECT_FALSE(Image::load_png_from_memory(jpeg_of(*varied(8, 8, Format::RGBA8))));
    EXPECT_TRUE(log.contains(LogLevel::Error, "no PNG signature"));
    // A missing file is reported in the log with its path, like the other refusals, and gives an
    // empty pointer.
    EXPECT_FALSE(Image::load_from_file(temp_path("missing.png")));
    EXPECT_TRUE(log.contains(LogLevel::Error, "missing.png' cannot be read"));
}

}  // namespace
}  // namespace engine
