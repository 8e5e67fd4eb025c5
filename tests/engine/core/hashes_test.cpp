/*
 * Compares MD5 and SHA-256 digests of short inputs with known lowercase hex strings.
 */
#include "engine/core/hashes.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct DigestCase {
    const char* input;
    const char* md5;
    const char* sha256;
};

// The third input is 56 bytes long. Padding adds at least 9 more, which no longer fits one 64-byte
// block, so it is the case that covers a second block.
const DigestCase VECTORS[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"\xc3\xa9", "66ddcd97cfdeabb2f6fb8a999b4bc76f",
     "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"},
};

TEST(Hashes, StandardVectors) {
    for (const DigestCase& c : VECTORS) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(md5_hex(c.input), c.md5);
        EXPECT_EQ(sha256_hex(c.input), c.sha256);
    }
}

TEST(Hashes, BytesAfterANulCount) {
    // The explicit length keeps the NUL and the "b"; a bare literal would end at the NUL and make
    // both inputs equal.
    EXPECT_NE(sha256_hex(std::string_view("a\0b", 3)), sha256_hex("a"));
}

}  // namespace
}  // namespace engine
