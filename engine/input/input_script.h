#pragma once
// Scripted input for headless runs (`--input-script FILE`): taps, drags, fingers, keys, wheel, typed text, gestures
// and waits laid out on a timeline of frames, with screenshots between them. The format is in
// engine/input/README.md.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/input/keys.h"

namespace engine {

class SceneTree;

// A script spans at most an hour at 60 frames a second: a longer one is a typo, and every frame it spans can cost
// a step in memory.
inline constexpr int kMaxScriptFrames = 216'000;
// Fingers a script can hold down at once: 0 to kMaxScriptFingers − 1.
inline constexpr int kMaxScriptFingers = 10;

struct ScriptStep {
    enum class Kind { Touch, Drag, Key, Wheel, Text, Magnify, Pan, Screenshot };

    int frame = 0;  // the frame it belongs to, from 0
    Kind kind = Kind::Touch;
    int finger = 0;    // Touch, Drag
    Vector2 position;  // Touch, Drag, Wheel, Magnify, Pan
    Vector2 relative;  // Drag: the move; Pan: the scroll
    bool pressed = false;  // Touch, Key
    Key key = Key::None;
    int notches = 0;      // Wheel: 1 up, -1 down
    bool ctrl = false;    // Wheel
    float factor = 1.0F;  // Magnify
    std::string text;     // Text: what is typed; Screenshot: the file
    int line = 0;         // where it was written
};

struct InputScript {
    std::vector<ScriptStep> steps;  // by frame, then in the order written
    int frame_count = 0;            // frames the script spans
};

struct InputScriptParse {
    InputScript script;
    // "line 3: tap needs 2 numbers (x y), got 1"; empty when the whole text was understood.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Stops at the first bad line: a script either runs whole or not at all.
InputScriptParse parse_input_script(std::string_view text);
// The error names the file.
InputScriptParse load_input_script(const std::string& path);

// Plays a script into a tree, frame by frame, through Input (so taps are also emulated mouse clicks).
//
// The caller's loop: begin_frame(tree), tree.iterate(delta), end_frame(); until finished().
class InputScriptPlayer {
public:
    using Screenshot = std::function<void(const std::string& path)>;

    InputScriptPlayer(InputScript script, Screenshot screenshot);

    // Queues this frame's events.
    void begin_frame(SceneTree& tree);
    // After the frame was drawn: takes the screenshots due, then moves to the next frame.
    void end_frame();
    // Every frame of the script has run.
    bool finished() const { return frame_ >= script_.frame_count; }
    int frame() const { return frame_; }

private:
    InputScript script_;
    Screenshot screenshot_;
    int frame_ = 0;
    size_t next_event_ = 0;
    size_t next_shot_ = 0;
};

}  // namespace engine
