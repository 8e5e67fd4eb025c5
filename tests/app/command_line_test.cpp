/*
 * Feeds argument lists to parse_command_line and reads the options or the error text of the
 * result. For development options, MK_DEV_TOOLS picks which half of a test is compiled: one build
 * expects the parsed value, the other the same unknown-option error that a misspelt flag gets. The
 * last two tests run tables of cases that hold in both builds. Many errors are matched by a
 * fragment, so the rest of such a message can change freely.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Tier 4 is accepted, while 5, -1 and a word share one error, so a number out of range and a
// non-number read alike to the user. Without the flag the tier tests as false.
TEST(CommandLine, TheKitGalleryIsADevelopmentOption) {
#if MK_DEV_TOOLS
    EXPECT_EQ(parse_command_line({"--kit-gallery", "4"}).options.kit_gallery_tier, 4);
    for (const char* bad : {"5", "-1", "wood"}) {
        EXPECT_NE(parse_command_line({"--kit-gallery", bad}).error.find("--kit-gallery needs a border tier"),
                  std::string::npos)
            << bad;
    }
#else
    EXPECT_NE(parse_command_line({"--kit-gallery", "1"}).error.find("Unknown option"), std::string::npos);
#endif
    EXPECT_FALSE(parse_command_line({}).options.kit_gallery_tier);
}

TEST(CommandLine, StartingOnASceneIsADevelopmentOption) {
#if MK_DEV_TOOLS
    // The path must come back alone, without the flag that follows it.
    EXPECT_EQ(parse_command_line({"--scene", "Scenes/node_2d", "--headless"}).options.scene_path, "Scenes/node_2d");
    EXPECT_EQ(parse_command_line({"--scene"}).error, "--scene needs a value.");
#else
    EXPECT_NE(parse_command_line({"--scene", "Scenes/node_2d"}).error.find("Unknown option"), std::string::npos);
#endif
    EXPECT_TRUE(parse_command_line({}).options.scene_path.empty());
}

TEST(CommandLine, TheDevelopmentSwitchesExistOnlyInDevelopmentBuilds) {
    const struct {
        const char* flag;
        // Pointing at the member lets one loop serve both switches, and another bool switch needs
        // only a new row. The .* operator binds looser than the dot, so options.*test.member reads
        // the field that test.member names.
        bool app::Options::*member;
    } cases[] = {{"--exit-aid", &app::Options::exit_aid}, {"--fake-store", &app::Options::fake_store}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.flag);
#if MK_DEV_TOOLS
        EXPECT_TRUE(parse_command_line({"--headless", test.flag}).options.*test.member);
#else
        EXPECT_NE(parse_command_line({test.flag}).error.find("Unknown option"), std::string::npos);
#endif
        EXPECT_FALSE(parse_command_line({"--headless"}).options.*test.member);
    }
}

TEST(CommandLine, TheSewerStageIsADevelopmentOption) {
#if MK_DEV_TOOLS
    EXPECT_TRUE(parse_command_line({"--scene", "Scenes/node_2d", "--sewer-stage"}).options.sewer_stage);
#else
    EXPECT_NE(parse_command_line({"--sewer-stage"}).error.find("Unknown option"), std::string::npos);
#endif
    EXPECT_FALSE(parse_command_line({"--headless"}).options.sewer_stage);
}

TEST(CommandLine, TheReplaySeedIsADevelopmentOption) {
#if MK_DEV_TOOLS
    EXPECT_EQ(parse_command_line({"--replay-seed", "7"}).options.replay_seed, 7);
    // The message quotes the rejected text, and a missing value gets a different error from a bad
    // one.
    EXPECT_EQ(parse_command_line({"--replay-seed", "-1"}).error,
              "--replay-seed needs a whole number of at least 0, not \"-1\".");
    EXPECT_EQ(parse_command_line({"--replay-seed"}).error, "--replay-seed needs a value.");
#else
    EXPECT_NE(parse_command_line({"--replay-seed", "7"}).error.find("Unknown option"), std::string::npos);
#endif
    EXPECT_FALSE(parse_command_line({"--headless"}).options.replay_seed);
}

TEST(CommandLine, FrameStatisticsAreADevelopmentOption) {
#if MK_DEV_TOOLS
    EXPECT_TRUE(parse_command_line({"--headless", "--frame-stats"}).options.frame_stats);
#else
    EXPECT_NE(parse_command_line({"--frame-stats"}).error.find("Unknown option"), std::string::npos);
#endif
    EXPECT_FALSE(parse_command_line({"--headless"}).options.frame_stats);
}

TEST(CommandLine, OptionsAndErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string error_fragment;  // empty: accepted
    };
    // The window rows cover a missing height, a zero, a negative and an oversized side. In the
    // screenshot rows frame 0 is refused, and so is a frame with no file name before it. What
    // follows a bare -- raises no error.
    const Case cases[] = {
        {{}, ""},
        {{"--headless", "--frames", "10", "--res", "r", "--user-dir", "u"}, ""},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--frames"}, "--frames needs a value"},
        {{"--res"}, "--res needs a value"},
        {{"--input-script"}, "--input-script needs a value"},
        {{"--headless", "--input-script", "run.script"}, ""},
        {{"--bogus"}, "Unknown option \"--bogus\""},
        {{"--headless", "--", "--script", "x"}, ""},
        {{"--window", "390"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "0x844"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "390x-844"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "20000x10"}, "--window needs WIDTHxHEIGHT"},
        {{"--window"}, "--window needs a value"},
        {{"--screenshot", "shot.png@0"}, "--screenshot needs FILE or FILE@FRAME"},
        {{"--screenshot", "@12"}, "--screenshot needs FILE or FILE@FRAME"},
        {{"--screenshot"}, "--screenshot needs a value"},
    };
    for (const Case& c : cases) {
        const ParseResult result = parse_command_line(c.args);
        // The empty fragment needs its own branch: find("") returns 0 on any string, so the other
        // check would pass whatever the error was.
        if (c.error_fragment.empty()) {
            EXPECT_TRUE(result.error.empty()) << result.error;
        } else {
            EXPECT_NE(result.error.find(c.error_fragment), std::string::npos) << result.error;
        }
    }
    // The table shows only that these arguments are accepted; this checks that each value lands in
    // its own field.
    const Options full = parse_command_line({"--headless", "--frames", "10", "--res", "r", "--user-dir", "u"}).options;
    EXPECT_TRUE(full.headless);
    EXPECT_EQ(full.frames, 10);
    EXPECT_EQ(full.res_dir, "r");
    EXPECT_EQ(full.user_dir, "u");
}

TEST(CommandLine, WindowSizeAndScreenshot) {
    struct Case {
        std::vector<std::string> args;
        // nullopt equals only nullopt, so a row can tell an option left unset from one that was
        // given a value.
        std::optional<WindowSize> window_size;
        std::string screenshot_path;
        std::optional<long> screenshot_frame;
    };
    // The last '@' splits the name from the frame, so a@b@7 gives the path a@b and frame 7.
    const Case cases[] = {
        {{}, std::nullopt, "", std::nullopt},
        {{"--window", "780x844"}, WindowSize{780, 844}, "", std::nullopt},
        {{"--screenshot", "out/boot.png"}, std::nullopt, "out/boot.png", std::nullopt},
        {{"--screenshot", "out/boot.png@30"}, std::nullopt, "out/boot.png", 30},
        // An '@' without a frame number after it is part of the name.
        {{"--screenshot", "me@home.png"}, std::nullopt, "me@home.png", std::nullopt},
        {{"--screenshot", "a@b@7"}, std::nullopt, "a@b", 7},
    };
    for (const Case& c : cases) {
        const ParseResult result = parse_command_line(c.args);
        // ASSERT ends the test at the first refused row, before options from a failed parse are
        // compared.
        ASSERT_TRUE(result.error.empty()) << result.error;
        EXPECT_EQ(result.options.window_size, c.window_size);
        EXPECT_EQ(result.options.screenshot_path, c.screenshot_path);
        EXPECT_EQ(result.options.screenshot_frame, c.screenshot_frame);
    }
}

}  // namespace
}  // namespace app
