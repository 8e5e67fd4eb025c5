/*
 * Checks a reader that walks a byte buffer with a position that moves only when a read or seek
 * succeeds. Reads that do not fit return an empty optional, and seeking may reach the end but not
 * pass it. The cases cover byte order, the exact limits and the empty buffer.
 */
#include "engine/core/binary_reader.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The bytes 78 56 34 12 give 0x12345678, lowest byte first. The next four end in 0x80, which would
// spread into higher bits or change the sum if bytes were widened as signed values.
TEST(BinaryReader, ReadsLittleEndianWithoutSignExtension) {
    const PackedByteArray bytes = {0x78, 0x56, 0x34, 0x12, 0xff, 0xff, 0xff, 0x80, 0x01};
    BinaryReader reader(bytes);
    EXPECT_EQ(reader.size(), 9u);
    EXPECT_EQ(reader.read_u32_le(), 0x12345678u);
    EXPECT_EQ(reader.read_u32_le(), 0x80ffffffu);
    EXPECT_EQ(reader.position(), 8u);
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(reader.read_to_end(), "\x01");
    EXPECT_TRUE(reader.eof());
}

// Six bytes are there: 2+4 just fits, 3+4 is one too many, and reading 0 bytes at the end still
// succeeds.
TEST(BinaryReader, ReadsPastTheEndFailAndStayPut) {
    const std::string bytes = "abcdef";
    struct Case {
        size_t start;
        size_t count;
        bool fits;
    };
    const Case cases[] = {
        {0, 6, true}, {2, 4, true}, {6, 0, true}, {0, 7, false}, {3, 4, false}, {6, 1, false}, {0, SIZE_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "+" << c.count);
        BinaryReader reader(bytes);
        ASSERT_TRUE(reader.seek(c.start));
        const std::optional<std::string_view> got = reader.read_bytes(c.count);
        // An ASSERT, because *got below is undefined on an empty optional.
        ASSERT_EQ(got.has_value(), c.fits);
        if (c.fits) {
            EXPECT_EQ(*got, bytes.substr(c.start, c.count));
            EXPECT_EQ(reader.position(), c.start + c.count);
        } else {
            EXPECT_EQ(reader.position(), c.start);
        }
        // Read apart: the order in which a call's arguments run is up to the compiler.
        const bool room = reader.remaining() >= 4;
        // This follows on from the first read. After the refused 0+7 the position is still 0 with
        // 6 bytes left, so four can be read; after 3+4 only 3 are left.
        EXPECT_EQ(reader.read_u32_le().has_value(), room);
    }
}

TEST(BinaryReader, SeekReachesTheEndButNotBeyond) {
    // The length is given because the text holds zero bytes, which would otherwise end it after
    // the first byte.
    const std::string bytes("\x01\x00\x00\x00tail", 8);
    BinaryReader reader(bytes);
    EXPECT_TRUE(reader.seek(bytes.size()));
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(reader.read_to_end(), "");
    EXPECT_FALSE(reader.read_u32_le());
    // A refused seek must leave the position where it was, at 8.
    EXPECT_FALSE(reader.seek(bytes.size() + 1));
    EXPECT_EQ(reader.position(), bytes.size());

    EXPECT_TRUE(reader.seek(0));
    EXPECT_EQ(reader.read_u32_le(), 1u);
    EXPECT_EQ(reader.read_to_end(), "tail");
}

TEST(BinaryReader, EmptyBufferFailsEveryRead) {
    BinaryReader reader(std::string_view{});
    EXPECT_TRUE(reader.eof());
    EXPECT_FALSE(reader.read_u32_le());
    EXPECT_FALSE(reader.read_bytes(1));
    // Equal only if the optional holds a value, so an empty read from an empty buffer counts as a
    // success.
    EXPECT_EQ(reader.read_bytes(0), std::string_view{});
}

}  // namespace
}  // namespace engine
