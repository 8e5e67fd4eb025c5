/*
 * Checks zstd_decompress against frames built here with the zstd library. The helpers make
 * repetitive text or noise and pack it into a frame; a test passes the frame on with an expected
 * size and looks at whether bytes or an empty optional come back. The size must match exactly, so
 * several failure cases are a good frame with a size one byte off. The last test streams its input
 * in chunks instead of compressing it in one call.
 */
#include "engine/core/zstd.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/rng.h"

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

struct FrameOptions {
    bool content_size = true;
    bool checksum = false;
};

Bytes compress(const Bytes& input, FrameOptions options = {}) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 3);
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, options.content_size ? 1 : 0);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, options.checksum ? 1 : 0);
    // The bound is the worst case for this input size, so the one-shot call cannot run out of
    // room; the buffer is cut to the real length afterwards.
    Bytes frame(ZSTD_compressBound(input.size()));
    const size_t size = ZSTD_compress2(context, frame.data(), frame.size(), input.data(), input.size());
    ZSTD_freeCCtx(context);
    EXPECT_FALSE(ZSTD_isError(size));
    frame.resize(size);
    return frame;
}

Bytes text_bytes(size_t size) {
    const std::string phrase = "the rat king hoards crystals under the old sewer; ";
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(phrase[i % phrase.size()]);
    return bytes;
}

Bytes noise_bytes(size_t size) {
    Rng rng(11);
    Bytes bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(rng.next_u32());
    return bytes;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Zstd, DecodesExactlyTheExpectedSize) {
    const Bytes text = text_bytes(100000);
    const Bytes noise = noise_bytes(70000);  // incompressible: stored as raw blocks
    struct Case {
        const char* name;
        Bytes frame;
        Bytes decoded;
    };
    // Two joined frames must decode as one result of 170000 bytes, so decoding has to go on past
    // the end of the first. The empty frame succeeds with zero bytes, while input with no frame at
    // all is refused in the next test.
    const Case cases[] = {
        {"compressed blocks", compress(text), text},
        {"raw blocks", compress(noise), noise},
        {"no declared size", compress(text, {.content_size = false}), text},
        {"checksummed", compress(noise, {.checksum = true}), noise},
        {"two frames", concat(compress(text), compress(noise)), concat(text, noise)},
        {"empty frame", compress({}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PackedByteArray> decoded = zstd_decompress(c.frame, c.decoded.size());
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(*decoded == c.decoded);
    }
    // Noise really was stored raw: the frame is not smaller than its content.
    EXPECT_GE(compress(noise).size(), noise.size());
}

TEST(Zstd, AnyMismatchOrDamageGivesNothing) {
    const Bytes text = text_bytes(5000);
    const Bytes frame = compress(text);
    const Bytes unsized = compress(text, {.content_size = false});
    const Bytes truncated(frame.begin(), frame.end() - 1);
    Bytes bad_magic = frame;
    bad_magic[0] ^= 0xff;
    Bytes flipped = compress(noise_bytes(5000), {.checksum = true});
    // Noise is stored raw, so a flipped bit in the middle changes content but leaves the frame
    // readable, and the checksum is what gives it away.
    flipped[flipped.size() / 2] ^= 0x01;
    struct Case {
        const char* name;
        Bytes data;
        size_t expected_size;
    };
    const Case cases[] = {
        {"output shorter than expected", frame, text.size() + 1},
        {"output longer than expected", frame, text.size() - 1},
        {"longer, size not declared", unsized, text.size() - 1},
        {"shorter, size not declared", unsized, text.size() + 1},
        {"truncated", truncated, text.size()},
        {"bad magic", bad_magic, text.size()},
        {"flipped payload bit", flipped, 5000},
        {"trailing garbage", concat(frame, {1, 2, 3, 4, 5, 6, 7, 8, 9}), text.size()},
        {"not zstd at all", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, 11},
        {"no input", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps a warning from an earlier case from satisfying this
        // one.
        LogCapture capture;
        EXPECT_FALSE(zstd_decompress(c.data, c.expected_size).has_value());
        EXPECT_TRUE(capture.contains(LogLevel::Warning, "zstd_decompress: "));
    }
}

TEST(Zstd, LargestImageSizeDecodes) {
    // 268435456 + 1048576 = 269484032 bytes, exactly 257 chunks of 1 MiB. It must stay a multiple
    // of the chunk size, or the loop would feed more than the pledged size and compression would
    // fail.
    constexpr size_t SIZE = size_t{8192} * 8192 * 4 + (size_t{1} << 20);
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ASSERT_EQ(ZSTD_isError(ZSTD_CCtx_setPledgedSrcSize(context, SIZE)), 0U);
    const Bytes chunk = text_bytes(size_t{1} << 20);
    Bytes frame;
    Bytes out(ZSTD_CStreamOutSize());
    for (size_t fed = 0; fed < SIZE; fed += chunk.size()) {
        const bool last = fed + chunk.size() >= SIZE;
        ZSTD_inBuffer in{chunk.data(), chunk.size(), 0};
        size_t remaining = 0;
        do {
            ZSTD_outBuffer output{out.data(), out.size(), 0};
            // With ZSTD_e_end the return value is what is still to be flushed, so the last chunk
            // loops until it is 0; earlier chunks loop just until their input is consumed.
            remaining = ZSTD_compressStream2(context, &output, &in, last ? ZSTD_e_end : ZSTD_e_continue);
            ASSERT_FALSE(ZSTD_isError(remaining));
            frame.insert(frame.end(), out.begin(), out.begin() + static_cast<ptrdiff_t>(output.pos));
        } while (last ? remaining != 0 : in.pos < in.size);
    }
    ZSTD_freeCCtx(context);

    const std::optional<PackedByteArray> decoded = zstd_decompress(frame, SIZE);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->size(), SIZE);
    // The chunk length is not a multiple of the 50-byte phrase, so the phrase restarts at each
    // chunk boundary and the expected byte has to be looked up modulo the chunk.
    for (const size_t at : {size_t{0}, SIZE / 3, SIZE - 1}) EXPECT_EQ((*decoded)[at], chunk[at % chunk.size()]);
}

}  // namespace
}  // namespace engine
