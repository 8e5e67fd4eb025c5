/*
 * Checks which addresses open_url accepts and exactly what it hands to the opener program.
 * OpenerFixture supplies a small script as the opener, which records its arguments in a file. The
 * tests then compare that file with the address, or look for the warning when the address is
 * refused.
 */
#include "engine/platform/open_url.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A stand-in opener in a fresh folder: it writes its argument count and arguments, one a line, to args.txt.
struct OpenerFixture {
    OpenerFixture() {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/mk-open-url-XXXXXX";
        folder = mkdtemp(pattern);
        opener = (folder / "opener").string();
        // The script writes to a temporary name and then renames it. As arguments() waits only for
        // args.txt to exist, writing there directly could let it read half the text.
        std::ofstream(opener) << "#!/bin/sh\n"
                                 "out=\"$(dirname \"$0\")/args.txt\"\n"
                                 "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
        fs::permissions(opener, fs::perms::owner_all);
    }
    ~OpenerFixture() { fs::remove_all(folder); }

    // What the opener was given; empty when it did not run within a few seconds.
    std::string arguments() const {
        const fs::path written = folder / "args.txt";
        // The opener runs as a separate process, so its file may appear after open_url has
        // returned; 500 tries of 10 ms make about 5 seconds.
        for (int i = 0; i < 500 && !fs::exists(written); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream file(written);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path folder;
    std::string opener;
};

TEST(OpenUrl, PassesTheUrlAsOneArgumentWithNoShell) {
    const OpenerFixture f;
    // Full of characters a shell would act on. If one saw the text, touch would create "pwned"
    // beside the opener or in the working folder, and the ampersand would cut the address short.
    // The leading "1" expected below is the argument count.
    const std::string url = "https://example.org/privacy?a=1&b=$(touch${IFS}pwned);c='d'|e`f`";
    EXPECT_EQ(open_url(url, f.opener), Error::Ok);
    EXPECT_EQ(f.arguments(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(f.folder / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(OpenUrl, TakesOnlyWebAddresses) {
    struct Case {
        const char* url;
        Error result;
    };
    // Schemes match in either case. Refused are other schemes, addresses with nothing after the
    // scheme, spaces and line breaks, and text the opener could take for an option.
    const Case cases[] = {
        {"HTTPS://EXAMPLE.ORG/", Error::Ok},
        {"mailto:help@example.org?subject=Save", Error::Ok},
        {"MAILTO:help@example.org", Error::Ok},
        {"http://example.org/", Error::InvalidParameter},
        {"http://127.0.0.1:8080/", Error::InvalidParameter},
        {"mailto:", Error::InvalidParameter},
        {"mailto:a@b c", Error::InvalidParameter},
        {"ftp://example.org/", Error::InvalidParameter},
        {"file:///etc/passwd", Error::InvalidParameter},
        {"javascript:alert(1)", Error::InvalidParameter},
        {"--help", Error::InvalidParameter},
        {"https://", Error::InvalidParameter},
        {"https://example.org/a b", Error::InvalidParameter},
        {"https://example.org/\n--new-window", Error::InvalidParameter},
        {"", Error::InvalidParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const OpenerFixture f;
        const LogCapture log;
        EXPECT_EQ(open_url(c.url, f.opener), c.result);
        // Only accepted addresses look for the opener's file; for a refused one, arguments() would
        // wait its full 5 seconds.
        if (c.result == Error::Ok) {
            EXPECT_EQ(f.arguments(), std::string("1\n") + c.url + "\n");
        } else {
            EXPECT_TRUE(log.contains(LogLevel::Warning, "https and mailto"));
        }
    }
}

TEST(OpenUrl, MissingOpenerCannotBeStarted) {
    const LogCapture log;
    EXPECT_EQ(open_url("https://example.org/", "/nonexistent/marrowkeep-opener"), Error::CantCreate);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "/nonexistent/marrowkeep-opener"));
}

}  // namespace
}  // namespace engine
