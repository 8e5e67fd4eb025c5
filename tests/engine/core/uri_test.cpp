#include "engine/core/uri.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(Uri, EncodeVectors) {
    struct Case {
        std::string input;
        const char* encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a b+c&d=e/f?g", "a%20b%2Bc%26d%3De%2Ff%3Fg"},
        {"!*'();:@$,[]#%", "%21%2A%27%28%29%3B%3A%40%24%2C%5B%5D%23%25"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x80", "caf%C3%A9%20%E2%82%AC%20%F0%9F%90%80"},  // café € 🐀
        {std::string("\x00\x7f\xff", 3), "%00%7F%FF"},
    };
    for (const Case& c : cases) EXPECT_EQ(uri_encode(c.input), c.encoded) << c.encoded;
}

}  // namespace
}  // namespace engine
