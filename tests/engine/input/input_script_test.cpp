#include "engine/input/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

TEST(InputScriptParse, BadLinesNameTheLineAndTheFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"tapp 1 2", "line 1: unknown command 'tapp' (wait, tap, drag, key, screenshot)"},
        {"wait 2\n\ntap 195", "line 3: tap needs 2 numbers, got 1"},
        {"tap 195 x4", "line 1: tap: 'x4' is not a number"},
        {"wait 0", "line 1: '0' is not a frame count (a whole number, 1 or more)"},
        {"wait 2.5", "line 1: '2.5' is not a frame count (a whole number, 1 or more)"},
        {"# start\nkey esc", "line 2: unknown key 'esc'"},
        {"drag 0 0 10 10", "line 1: drag needs x0 y0 x1 y1 frames, got 4 values"},
        {"drag 0 0 10 10 -3", "line 1: '-3' is not a frame count (a whole number, 1 or more)"},
        {"screenshot", "line 1: screenshot needs 1 file name, got 0 values"},
        {"wait 1 2", "line 1: wait needs 1 frame count, got 2 values"},
    };
    for (const Case& c : cases) {
        const InputScriptParse parsed = parse_input_script(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        EXPECT_TRUE(parsed.script.steps.empty()) << c.text;
    }
}

TEST(InputScriptParse, LaysCommandsOutOnFrames) {
    const InputScriptParse parsed = parse_input_script(
        "screenshot start.png\n"
        "wait 3   # let the menu settle\n"
        "tap 195 400\n"
        "key escape\n"
        "drag 0 100 0 40 3\n"
        "screenshot end.png\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    struct Expected {
        int frame;
        ScriptStep::Kind kind;
        bool pressed;
        float y;
    };
    using K = ScriptStep::Kind;
    const std::vector<Expected> expected = {
        {0, K::Screenshot, false, 0}, {3, K::Touch, true, 400}, {4, K::Touch, false, 400},
        {5, K::Key, true, 0},         {6, K::Key, false, 0},    {7, K::Touch, true, 100},
        {8, K::Drag, false, 80},      {9, K::Drag, false, 60},  {10, K::Drag, false, 40},
        {11, K::Touch, false, 40},    {11, K::Screenshot, false, 0},
    };
    ASSERT_EQ(parsed.script.steps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ScriptStep& step = parsed.script.steps[i];
        EXPECT_EQ(step.frame, expected[i].frame) << i;
        EXPECT_EQ(step.kind, expected[i].kind) << i;
        EXPECT_EQ(step.pressed, expected[i].pressed) << i;
        EXPECT_FLOAT_EQ(step.position.y, expected[i].y) << i;
    }
    EXPECT_FLOAT_EQ(parsed.script.steps[8].relative.y, -20.0F);
    EXPECT_EQ(parsed.script.steps[4].key, Key::Escape);
    EXPECT_EQ(parsed.script.frame_count, 12);
}

TEST(InputScriptParse, MissingFileNamesIt) {
    const InputScriptParse parsed = load_input_script("/nonexistent/run.txt");
    EXPECT_EQ(parsed.error, "input script '/nonexistent/run.txt': file not found");
}

// Records what reaches the unhandled stage.
class Recorder : public Node {
public:
    std::vector<std::string> seen;

protected:
    void _unhandled_input(InputEvent& event) override {
        if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
            seen.push_back(std::string("touch ") + (touch->pressed ? "down" : "up"));
        } else if (auto* mouse = dynamic_cast<InputEventMouseButton*>(&event)) {
            seen.push_back(std::string("mouse ") + (mouse->pressed ? "down" : "up"));
        } else if (auto* key = dynamic_cast<InputEventKey*>(&event)) {
            seen.push_back(std::string(key_name(key->keycode)) + (key->pressed ? " down" : " up"));
        }
    }
};

TEST(InputScriptPlayer, FeedsFramesAndTakesScreenshotsAfterTheirFrame) {
    Input::get().reset();
    SceneTree tree;
    auto* recorder = tree.get_root()->add_child<Recorder>();
    const InputScriptParse parsed = parse_input_script("tap 10 10\nscreenshot a.png\nkey w\n");
    ASSERT_TRUE(parsed.ok());
    std::vector<std::string> frames;
    InputScriptPlayer player(parsed.script, [&](const std::string& path) {
        frames.push_back(path + " after " + std::to_string(recorder->seen.size()));
    });
    while (!player.finished()) {
        player.begin_frame(tree);
        tree.iterate(SceneTree::kPhysicsStep);
        player.end_frame();
    }
    EXPECT_EQ(player.frame(), 4);
    const std::vector<std::string> expected = {"touch down", "mouse down", "touch up", "mouse up", "w down", "w up"};
    EXPECT_EQ(recorder->seen, expected);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(frames[0], "a.png after 4");
    EXPECT_FALSE(Input::get().is_key_pressed(Key::W));
}

}  // namespace
}  // namespace engine
