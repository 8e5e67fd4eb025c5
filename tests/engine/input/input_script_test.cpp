/*
 * Tests input scripts in two stages: parsing text into steps placed on numbered frames, and
 * playing those steps into a SceneTree. The parser tests compare exact error texts, frame numbers
 * and step fields, including the limit on script length. The player tests run a loop of
 * begin_frame, iterate and end_frame, then look at recorder nodes or at the polling state of
 * Input. Input is shared by all tests in the process, so each player test resets it before
 * starting.
 */
#include "engine/input/input_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/file_caps.h"
#include "engine/core/log.h"

#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_tree.h"
#include "event_recorder.h"

namespace engine {
namespace {

TEST(InputScriptParse, BadLinesNameTheLineAndTheFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"tapp 1 2",
         "line 1: unknown command 'tapp' (wait, tap, drag, touch, key, keydown, keyup, wheel, text, magnify, pan, "
         "screenshot)"},
        {"wait 2\n\ntap 195", "line 3: tap needs 2 numbers, got 1"},
        {"tap 195 x4", "line 1: tap: 'x4' is not a number"},
        {"wait 0", "line 1: '0' is not a frame count (a whole number from 1 to 216000)"},
        {"wait 2.5", "line 1: '2.5' is not a frame count (a whole number from 1 to 216000)"},
        {"# start\nkey esc", "line 2: unknown key 'esc'"},
        {"drag 0 0 10 10", "line 1: drag needs x0 y0 x1 y1 frames, got 4 values"},
        {"drag 0 0 10 10 -3", "line 1: '-3' is not a frame count (a whole number from 1 to 216000)"},
        {"screenshot", "line 1: screenshot needs 1 file name, got 0 values"},
        {"wait 1 2", "line 1: wait needs 1 frame count, got 2 values"},
        {"touch 0 down 1", "line 1: touch needs finger down|move|up x y, got 3 values"},
        {"touch 0 move 1 1", "line 1: touch: finger 0 is not down"},
        {"touch 1 down 1 1\ntouch 1 down 2 2", "line 2: touch: finger 1 is already down"},
        {"touch 0 hover 1 1", "line 1: touch: 'hover' is not down, move or up"},
        {"touch 0 down 1 1\ntap 5 5", "line 2: tap: finger 0 is down (touch 0 up first)"},
        {"keyup w", "line 1: keyup: 'w' is not held"},
        {"keydown w\nkeydown w", "line 2: keydown: 'w' is already held"},
        {"keydown w\nkey w", "line 2: key: 'w' is held (keyup it first)"},
        {"keydown", "line 1: keydown needs 1 key name, got 0 values"},
        {"wheel 1 1 sideways", "line 1: wheel: 'sideways' is not up or down"},
        {"wheel 1 1 up shift", "line 1: wheel: 'shift' is not ctrl"},
        {"wheel 1 1", "line 1: wheel needs x y up|down [ctrl], got 2 values"},
        {"text hello", "line 1: text needs one quoted text, as in text \"hello\""},
        {"text \"open", "line 1: text: the quoted text is not closed"},
        {"text \"a\" b", "line 1: text: unexpected words after the quoted text"},
        {"text \"\\q\"", "line 1: text: unknown escape \\q (\\\" \\\\ \\n \\t)"},
        {"text \"\"", "line 1: text \"\" types nothing"},
        {"magnify 1 1 0", "line 1: magnify: '0' is not a factor above 0"},
        {"magnify 1 1 -2", "line 1: magnify: '-2' is not a factor above 0"},
        {"pan 1 1 2", "line 1: pan needs 4 numbers, got 3"},
    };
    for (const Case& c : cases) {
        const InputScriptParse parsed = parse_input_script(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        EXPECT_TRUE(parsed.script.steps.empty()) << c.text;
    }
}

// The line must bring its own newline, so that the number of copies equals the number of script
// lines.
std::string repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

// Scripts written to overflow the timeline or exhaust memory: each is refused at its line before anything is laid
// out, while the longest allowed script still parses.
TEST(InputScriptParse, HostileScriptsAreRefusedAtTheirLine) {
    const std::string past = "the script would run past 216000 frames (an hour at 60 a second)";
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // empty: accepted
    };
    // A tap or key takes 2 frames, a drag its count plus 2, keydown 1 and a screenshot none. So
    // 200000 + 15999 + 2 = 216001 fails on its third line, and a drag of 215999 also needs 216001.
    // 215998 + 2 = 216000 just fits, as do 108000 keys of 2 frames, after which a single keydown
    // is one too many.
    const Case cases[] = {
        {"frame counter overflow", "wait 2147483647\ntap 1 1",
         "line 1: '2147483647' is not a frame count (a whole number from 1 to 216000)"},
        {"beyond int", "wait 99999999999999999999",
         "line 1: '99999999999999999999' is not a frame count (a whole number from 1 to 216000)"},
        {"one step per frame until memory runs out", "drag 0 0 100 100 50000000",
         "line 1: '50000000' is not a frame count (a whole number from 1 to 216000)"},
        {"waits adding up past the bound", "wait 200000\nwait 15999\nwait 2", "line 3: " + past},
        {"a drag's two extra frames past the bound", "drag 0 0 1 1 215999", "line 1: " + past},
        {"a tap right at the bound", "wait 215999\ntap 1 1", "line 2: " + past},
        {"many short commands", repeated("key a\n", 108000) + "keydown a\n", "line 108001: " + past},
        {"a coordinate past a float", "tap 1e39 0", "line 1: tap: '1e39' is not a number"},
        {"a finger past the last", "touch 10 down 0 0", "line 1: touch: '10' is not a finger (0 to 9)"},
        {"malformed UTF-8", "text \"\xc3\x28\"", "line 1: text: malformed UTF-8"},
        {"a raw control character", "text \"a\x01\"", "line 1: text: a control character must be written as an escape"},
        {"exactly the bound", "wait 215998\ntap 1 1\nscreenshot end.png", ""},
        {"exactly the bound in short commands", repeated("key a\n", 108000), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InputScriptParse parsed = parse_input_script(c.text);
        EXPECT_EQ(parsed.error, c.error);
        if (c.error.empty()) {
            // Accepted cases must land exactly on the limit, which shows that the bound itself is
            // allowed and ties the 216000 in the messages to the constant.
            EXPECT_EQ(parsed.script.frame_count, kMaxScriptFrames);
        } else {
            EXPECT_TRUE(parsed.script.steps.empty());
        }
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
    // For a kind that does not use a field, the expected value is false or 0; a drag step, for
    // one, leaves pressed false.
    struct Expected {
        int frame;
        ScriptStep::Kind kind;
        bool pressed;
        float y;
    };
    using K = ScriptStep::Kind;
    // The wait moves the tap to frames 3 and 4, and the key takes 5 and 6. The drag presses on 7,
    // moves on 8 to 10 and releases on 11. Its y goes from 100 to 40 in 3 moves of -20, giving 80,
    // 60 and 40. The closing screenshot shares frame 11 with the release instead of taking a frame
    // of its own.
    const std::vector<Expected> expected = {
        {0, K::Screenshot, false, 0}, {3, K::Touch, true, 400}, {4, K::Touch, false, 400},
        {5, K::Key, true, 0},         {6, K::Key, false, 0},    {7, K::Touch, true, 100},
        {8, K::Drag, false, 80},      {9, K::Drag, false, 60},  {10, K::Drag, false, 40},
        {11, K::Touch, false, 40},    {11, K::Screenshot, false, 0},
    };
    // Stops here on a wrong count, since the loop and the checks after it index into the steps.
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
    // Frames 0 to 11 are in use, so the count is one more than the last frame number.
    EXPECT_EQ(parsed.script.frame_count, 12);
}

TEST(InputScriptParse, FeedsEveryNewCommandOnItsOwnFrame) {
    const InputScriptParse parsed = parse_input_script(
        "keydown w          # held across the waits\n"
        "touch 1 down 10 20\n"
        "touch 1 move 15 30\n"
        "touch 1 up 15 30\n"
        "wheel 5 6 down ctrl\n"
        "text \"a \\\"quote\\\" # kept\\n\"\n"
        "magnify 7 8 1.5\n"
        "pan 1 2 -3 4\n"
        "keyup w\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const std::vector<ScriptStep>& steps = parsed.script.steps;
    using K = ScriptStep::Kind;
    const std::vector<K> kinds = {K::Key, K::Touch, K::Drag, K::Touch, K::Wheel, K::Text, K::Magnify, K::Pan, K::Key};
    ASSERT_EQ(steps.size(), kinds.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].kind, kinds[i]) << i;
        // Each command in this script takes one frame, so the step index and the frame number
        // agree.
        EXPECT_EQ(steps[i].frame, static_cast<int>(i)) << i;
    }
    EXPECT_TRUE(steps[0].pressed);
    EXPECT_FALSE(steps[8].pressed);
    EXPECT_EQ(steps[1].finger, 1);
    // Movement is measured from the same finger's last position: (15, 30) - (10, 20) = (5, 10).
    EXPECT_EQ(steps[2].relative, Vector2(5, 10));
    // Scrolling down is a negative notch count.
    EXPECT_EQ(steps[4].notches, -1);
    EXPECT_TRUE(steps[4].ctrl);
    // A # inside the quotes is text and does not start a comment. The escapes have been decoded by
    // now: \" is a plain quote and \n a line feed.
    EXPECT_EQ(steps[5].text, "a \"quote\" # kept\n");
    EXPECT_FLOAT_EQ(steps[6].factor, 1.5F);
    EXPECT_EQ(steps[7].relative, Vector2(-3, 4));
    EXPECT_EQ(parsed.script.frame_count, 9);
}

TEST(InputScriptParse, FilesThatCannotBeScriptsAreRefusedUnread) {
    const std::string big = (std::filesystem::temp_directory_path() / "input_script_test_big.txt").string();
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before it is loaded. It is one byte over the cap and holds nothing but #, which would
    // read as a comment, so its size is the reason for refusal.
    std::ofstream(big, std::ios::binary) << std::string(kInputScriptFileCap + 1, '#');
    struct Case {
        std::string path;
        std::string error;
    };
    // /dev/zero never reaches an end, so it has to be turned away by its file type, not by reading
    // until a limit.
    const Case cases[] = {
        {"/nonexistent/run.txt", "input script '/nonexistent/run.txt': file not found"},
        {"/dev/zero", "input script '/dev/zero': not a regular file"},
        {big, "input script '" + big + "': file is larger than the 1048576 bytes allowed for its kind"},
    };
    const LogCapture quiet;
    // EXPECT does not leave the test on failure, so the big file is still removed below.
    for (const Case& c : cases) EXPECT_EQ(load_input_script(c.path).error, c.error);
    std::filesystem::remove(big);
}

// Records what reaches the unhandled stage.
class Recorder : public Node {
public:
    // Short labels in order of arrival, so a test can compare the whole sequence at once and use
    // its length to tell how much had arrived at a given moment.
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
    // Stores the number of events delivered at the time of the screenshot along with its path. The
    // lambda refers to locals, so they are declared before the player and outlive it.
    InputScriptPlayer player(parsed.script, [&](const std::string& path) {
        frames.push_back(path + " after " + std::to_string(recorder->seen.size()));
    });
    // The order matters: begin_frame feeds the steps due on this frame, iterate delivers them to
    // the nodes, and end_frame comes last so that a screenshot shows their effect.
    while (!player.finished()) {
        player.begin_frame(tree);
        tree.iterate(SceneTree::kPhysicsStep);
        player.end_frame();
    }
    // Two frames for the tap and two for the key; the screenshot adds none.
    EXPECT_EQ(player.frame(), 4);
    const std::vector<std::string> expected = {"touch down", "mouse down", "touch up", "mouse up", "w down", "w up"};
    EXPECT_EQ(recorder->seen, expected);
    ASSERT_EQ(frames.size(), 1U);
    // The screenshot belongs to frame 1, the tap's release. By then touch down and up have
    // arrived, each followed by its emulated mouse event, which makes 4, and the key has not
    // started.
    EXPECT_EQ(frames[0], "a.png after 4");
    EXPECT_FALSE(Input::get().is_key_pressed(Key::W));
}

// Runs a script to its end, calling `each_frame` after every frame.
template <typename EachFrame>
void play(SceneTree& tree, const char* text, EachFrame each_frame) {
    const InputScriptParse parsed = parse_input_script(text);
    // A failed ASSERT returns from play alone, not from the test that called it, so the caller's
    // own checks still run.
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // There is no screenshot callback, so scripts passed to play should not contain a screenshot
    // command.
    InputScriptPlayer player(parsed.script, nullptr);
    while (!player.finished()) {
        player.begin_frame(tree);
        tree.iterate(SceneTree::kPhysicsStep);
        player.end_frame();
        each_frame();
    }
}

TEST(InputScriptPlayer, HeldKeysMoveThePollingState) {
    Input::get().reset();
    SceneTree tree;
    std::string held;  // per frame: w, d, both or neither
    // Frame 0 presses w and frame 1 adds d. The wait holds both through frames 2 and 3, frame 4
    // releases w and frame 5 releases d, which gives W, BBB, D and -.
    play(tree, "keydown w\nkeydown d\nwait 2\nkeyup w\nkeyup d\n", [&] {
        const Input& input = Input::get();
        held += input.is_key_pressed(Key::W) ? (input.is_key_pressed(Key::D) ? 'B' : 'W')
                                             : (input.is_key_pressed(Key::D) ? 'D' : '-');
    });
    EXPECT_EQ(held, "WBBBD-");
}

TEST(InputScriptPlayer, TwoFingersGiveTwoTouchStreams) {
    Input::get().reset();
    // With emulation on, the first finger would also produce mouse events, and the recorder would
    // hold more than the six events compared below.
    Input::get().set_emulate_mouse_from_touch(false);
    SceneTree tree;
    auto* recorder = tree.get_root()->add_child<testing::EventRecorder>();
    std::vector<size_t> fingers_down;
    play(tree,
         "touch 0 down 100 400\ntouch 1 down 300 400\ntouch 0 move 80 400\ntouch 1 move 320 400\n"
         "touch 1 up 320 400\ntouch 0 up 80 400\n",
         [&] { fingers_down.push_back(Input::get().get_touches().size()); });
    // Sampled after each frame: a move leaves the count alone, and a lifted finger is gone from
    // the list in the same frame.
    EXPECT_EQ(fingers_down, (std::vector<size_t>{1, 2, 2, 2, 1, 0}));

    struct Expected {
        int finger;
        bool drag;
        float x;
        float relative_x;
    };
    // Each finger keeps its own last position: 80 - 100 = -20 for finger 0 and 320 - 300 = 20 for
    // finger 1, although their moves alternate. The relative value is compared for drags only.
    const Expected expected[] = {{0, false, 100, 0}, {1, false, 300, 0}, {0, true, 80, -20},
                                 {1, true, 320, 20}, {1, false, 320, 0}, {0, false, 80, 0}};
    ASSERT_EQ(recorder->events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto* touch = dynamic_cast<InputEventScreenTouch*>(recorder->events[i].get());
        const auto* drag = dynamic_cast<InputEventScreenDrag*>(recorder->events[i].get());
        ASSERT_EQ(drag != nullptr, expected[i].drag) << i;
        EXPECT_EQ(drag ? drag->index : touch->index, expected[i].finger) << i;
        EXPECT_FLOAT_EQ(drag ? drag->position.x : touch->position.x, expected[i].x) << i;
        if (drag) {
            EXPECT_FLOAT_EQ(drag->relative.x, expected[i].relative_x) << i;
        }
    }
    // This test changed a setting on the shared Input, so it resets at the end as well as at the
    // start.
    Input::get().reset();
}

TEST(InputScriptPlayer, WheelTextAndGesturesBecomeTheirEvents) {
    Input::get().reset();
    SceneTree tree;
    auto* recorder = tree.get_root()->add_child<testing::EventRecorder>();
    play(tree, "wheel 10 20 up\nwheel 10 20 up ctrl\nwheel 10 20 down ctrl\ntext \"h\u00e9\"\npan 1 2 3 -4\n"
               "magnify 5 6 0.5\n", [] {});
    // Six commands give seven events: a plain wheel notch becomes a press and a release, while a
    // notch with ctrl becomes a single magnify gesture and no button event.
    ASSERT_EQ(recorder->events.size(), 7U);
    const auto* up = dynamic_cast<InputEventMouseButton*>(recorder->events[0].get());
    const auto* released = dynamic_cast<InputEventMouseButton*>(recorder->events[1].get());
    ASSERT_TRUE(up && released);
    EXPECT_EQ(up->button, MouseButton::WheelUp);
    EXPECT_TRUE(up->pressed);
    EXPECT_FALSE(released->pressed);
    EXPECT_EQ(up->position, Vector2(10, 20));
    const auto* zoom_in = dynamic_cast<InputEventMagnifyGesture*>(recorder->events[2].get());
    const auto* zoom_out = dynamic_cast<InputEventMagnifyGesture*>(recorder->events[3].get());
    ASSERT_TRUE(zoom_in && zoom_out);
    EXPECT_FLOAT_EQ(zoom_in->factor, kWheelZoomStep);
    // Zooming out is the reciprocal of zooming in, so one notch each way multiplies to 1 and
    // returns to the starting scale.
    EXPECT_FLOAT_EQ(zoom_out->factor, 1.0F / kWheelZoomStep);
    EXPECT_EQ(zoom_in->position, Vector2(10, 20));
    const auto* text = dynamic_cast<InputEventText*>(recorder->events[4].get());
    ASSERT_TRUE(text);
    // The accented letter takes two bytes in UTF-8, so this also shows that text outside ASCII
    // arrives whole and as one event.
    EXPECT_EQ(text->text, "h\u00e9");
    const auto* pan = dynamic_cast<InputEventPanGesture*>(recorder->events[5].get());
    ASSERT_TRUE(pan);
    EXPECT_EQ(pan->position, Vector2(1, 2));
    EXPECT_EQ(pan->delta, Vector2(3, -4));
    const auto* magnify = dynamic_cast<InputEventMagnifyGesture*>(recorder->events[6].get());
    ASSERT_TRUE(magnify);
    EXPECT_FLOAT_EQ(magnify->factor, 0.5F);
}

}  // namespace
}  // namespace engine
