/*
 * Turns the text of an input script into steps stamped with frame numbers, then feeds them to
 * Input as the frames run. Parser goes line by line and moves a frame cursor forward as commands
 * claim frames, remembering which fingers and keys are held so that a contradictory press or
 * release is an error. Errors travel as strings, empty meaning success, and the first one ends the
 * parse with no steps in the result. InputScriptPlayer walks the sorted steps with two cursors,
 * one for events before a frame and one for screenshots after it, so begin_frame and end_frame
 * must alternate.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/core/file_caps.h"
#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/core/text_escape.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"

namespace engine {
namespace {

using Args = std::vector<std::string_view>;

// '\r' counts as blank so that scripts with CRLF line ends parse like the others: lines are split
// at '\n' alone.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words are views into the line, so they are valid only while the script text is.
Args words_of(std::string_view line) {
    Args words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        // Blanks at the end of a line leave i equal to start; without this test "wait 3 " would
        // give a third, empty word and fail the count check in wait.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A '#' inside a quoted text is part of the text.
std::string_view without_comment(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // Skips the escaped character, so that \" does not end the quoted part. In text "a\"#b"
        // the '#' is still quoted and stays.
        if (quoted && line[i] == '\\') {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    // A quote that is never closed keeps its '#' too; for a text command, unquote then reports the
    // missing quote.
    return line;
}

std::string quote(std::string_view word) { return format("'%.*s'", static_cast<int>(word.size()), word.data()); }

// Finite as a float too: positions and factors are floats.
std::optional<float> parse_number(std::string_view word) {
    // Read as a double and narrowed afterwards: 1e39 is a fine double but not a finite float, and
    // is refused. The test also refuses "inf" and "nan", which from_chars accepts, and comparing
    // end with the end of the word refuses trailing characters, as in "12px".
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(static_cast<float>(value))) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

// Both bounds are included. A number too large for int comes back from from_chars as an error, so
// it is refused like one out of range.
std::optional<int> parse_whole(std::string_view word, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::string lower(std::string_view word) {
    std::string out(word);
    // tolower is undefined for negative values other than EOF, which a plain char above 0x7F may
    // be, hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The body of `"..."` with \" \\ \n \t undone; an error text when it is not one well-formed quoted text.
std::string unquote(std::string_view literal, std::string& out) {
    // Tests the size first, since front() needs a character. A lone quote is also refused here.
    if (literal.size() < 2 || literal.front() != '"') return "text needs one quoted text, as in text \"hello\"";
    size_t i = 1;
    for (; i < literal.size() && literal[i] != '"'; ++i) {
        const auto byte = static_cast<unsigned char>(literal[i]);
        if (literal[i] == '\\') {
            // A backslash as the last character leaves i at the end, so the check after the loop
            // reports the text as not closed.
            if (++i == literal.size()) break;
            const char escaped = literal[i];
            if (escaped == 'n') {
                out += '\n';
            } else if (escaped == 't') {
                out += '\t';
            } else if (escaped == '"' || escaped == '\\') {
                out += escaped;
            } else {
                return format("text: unknown escape \\%c (\\\" \\\\ \\n \\t)", std::isprint(byte) ? escaped : '?');
            }
        } else if (byte < 0x20) {
            return "text: a control character must be written as an escape";
        } else if (byte >= 0x80) {
            // Multi-byte characters are copied whole after the length check, so out receives no
            // broken sequence. A two-byte character moves i by one here and by one more in the
            // loop header.
            const size_t length = utf8_sequence_length(literal, i);
            if (length == 0) return "text: malformed UTF-8";
            out.append(literal.substr(i, length));
            i += length - 1;
        } else {
            out += literal[i];
        }
    }
    if (i >= literal.size()) return "text: the quoted text is not closed";
    // i stands on the closing quote, which must be the last character; typed has already trimmed
    // the blanks after it.
    if (i + 1 != literal.size()) return "text: unexpected words after the quoted text";
    if (out.empty()) return "text \"\" types nothing";
    return {};
}

// Good for one script: run moves the steps out and leaves the frame, line and held state where the
// script ended.
class Parser {
public:
    InputScriptParse run(std::string_view text) {
        InputScriptParse result;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            // The last line may lack its '\n'. Then start becomes text.size() + 1, which ends the
            // loop.
            if (end == std::string_view::npos) end = text.size();
            // Counted before blank and comment lines are skipped, so that the number in an error
            // matches the line in the file.
            ++line_;
            const std::string_view line = without_comment(text.substr(start, end - start));
            start = end + 1;
            const Args words = words_of(line);
            if (words.empty()) continue;
            const std::string error = command(words, line);
            if (!error.empty()) {
                result.error = format("line %d: %s", line_, error.c_str());
                return result;
            }
        }
        // The player stops at the first step whose frame is still ahead, so frames must ascend. A
        // stable sort is needed for steps sharing a frame: a down and a move swapped there would
        // change the input.
        std::stable_sort(steps_.begin(), steps_.end(),
                         [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
        result.script.steps = std::move(steps_);
        // A script holding nothing but a screenshot never moves frame_, yet needs one frame to be
        // drawn: its shot is on frame 0, so the count is max(0, 0 + 1) = 1. Without screenshots
        // the second term is -1 + 1 = 0 and has no effect.
        result.script.frame_count = std::max(frame_, last_shot_frame_ + 1);
        return result;
    }

private:
    // Runs one command and returns its error text, empty on success. Command names must be lower
    // case, as they are compared exactly. The raw line goes along for text, whose blanks would be
    // lost in the split words.
    std::string command(const Args& words, std::string_view line) {
        const std::string_view name = words[0];
        const Args args(words.begin() + 1, words.end());
        if (name == "wait") return wait(args);
        if (name == "tap") return tap(args);
        if (name == "drag") return drag(args);
        if (name == "touch") return touch_command(args);
        if (name == "key") return key(args);
        if (name == "keydown" || name == "keyup") return key_edge(args, name == "keydown");
        if (name == "wheel") return wheel(args);
        if (name == "text") return typed(line);
        if (name == "magnify") return magnify(args);
        if (name == "pan") return pan(args);
        if (name == "screenshot") return screenshot(args);
        return "unknown command " + quote(name) +
               " (wait, tap, drag, touch, key, keydown, keyup, wheel, text, magnify, pan, screenshot)";
    }

    // Adds no steps: the frames pass with whatever fingers and keys are held staying so.
    std::string wait(const Args& args) {
        if (args.size() != 1) return format("wait needs 1 frame count, got %zu values", args.size());
        const std::optional<int> frames = parse_frames(args[0]);
        if (!frames) return bad_frames(args[0]);
        if (std::string error = room(*frames); !error.empty()) return error;
        return advance(*frames);
    }

    // Down on one frame and up on the next, so the tree runs a frame with the finger down. At
    // frame 10 the touch lands on 10, lifts on 11, and the next command starts at 12. fingers_ is
    // not changed, because the finger is up again when the command ends.
    std::string tap(const Args& args) {
        Vector2 at;
        if (std::string error = points("tap", args, {&at}); !error.empty()) return error;
        if (fingers_.contains(0)) return "tap: finger 0 is down (touch 0 up first)";
        if (std::string error = room(2); !error.empty()) return error;
        touch(frame_, 0, at, true);
        touch(frame_ + 1, 0, at, false);
        return advance(2);
    }

    // Takes frames + 2 frames: one for the landing, one for each move and one for the lift. "drag
    // 0 0 10 0 5" from frame 0 lands on 0, moves by 2 on each of frames 1 to 5, lifts on 6 and
    // leaves the cursor at 7.
    std::string drag(const Args& args) {
        if (args.size() != 5) return format("drag needs x0 y0 x1 y1 frames, got %zu values", args.size());
        Vector2 from;
        Vector2 to;
        // The count check above must come first: args.begin() + 4 would run past the end of a
        // shorter list.
        if (std::string error = points("drag", {args.begin(), args.begin() + 4}, {&from, &to}); !error.empty()) {
            return error;
        }
        const std::optional<int> frames = parse_frames(args[4]);
        if (!frames) return bad_frames(args[4]);
        if (fingers_.contains(0)) return "drag: finger 0 is down (touch 0 up first)";
        if (std::string error = room(*frames + 2); !error.empty()) return error;
        touch(frame_, 0, from, true);
        Vector2 last = from;
        for (int i = 1; i <= *frames; ++i) {
            const Vector2 at = from.lerp(to, static_cast<float>(i) / static_cast<float>(*frames));
            // The relative move is taken from the position sent before, so the moves add up to the
            // whole path apart from rounding.
            drag_step(frame_ + i, 0, at, at - last);
            last = at;
        }
        touch(frame_ + *frames + 1, 0, to, false);
        return advance(*frames + 2);
    }

    // One edge or move of one finger per frame. The finger stays in fingers_ across commands, so
    // others can run while it is down; tap and drag are refused only when it is finger 0.
    std::string touch_command(const Args& args) {
        if (args.size() != 4) return format("touch needs finger down|move|up x y, got %zu values", args.size());
        const std::optional<int> finger = parse_whole(args[0], 0, kMaxScriptFingers - 1);
        if (!finger) return "touch: " + quote(args[0]) + format(" is not a finger (0 to %d)", kMaxScriptFingers - 1);
        Vector2 at;
        if (std::string error = points("touch", {args.begin() + 2, args.end()}, {&at}); !error.empty()) return error;
        // Looked up once for the state checks and the update below. Nothing changes fingers_ in
        // between, so the iterator stays valid.
        const auto down = fingers_.find(*finger);
        const std::string action = lower(args[1]);
        if (action == "down" && down != fingers_.end()) return format("touch: finger %d is already down", *finger);
        if ((action == "move" || action == "up") && down == fingers_.end()) {
            return format("touch: finger %d is not down", *finger);
        }
        if (action != "down" && action != "move" && action != "up") {
            return "touch: " + quote(args[1]) + " is not down, move or up";
        }
        if (std::string error = room(1); !error.empty()) return error;
        if (action == "move") {
            // The move is measured from the stored position, which must be updated after this
            // call: after "touch 1 down 5 5", "touch 1 move 8 5" sends a relative move of (3, 0).
            drag_step(frame_, *finger, at, at - down->second);
            down->second = at;
        } else {
            touch(frame_, *finger, at, action == "down");
            if (action == "down") {
                fingers_[*finger] = at;
            } else {
                fingers_.erase(down);
            }
        }
        return advance(1);
    }

    // Pressed on one frame and released on the next, like tap. A key already held is refused,
    // since the release would let go of it while held_ still listed it.
    std::string key(const Args& args) {
        if (args.size() != 1) return format("key needs 1 key name, got %zu values", args.size());
        const std::optional<Key> key = key_from_name(args[0]);
        if (!key) return "unknown key " + quote(args[0]);
        if (held_.contains(*key)) return "key: " + quote(args[0]) + " is held (keyup it first)";
        if (std::string error = room(2); !error.empty()) return error;
        key_step(frame_, *key, true);
        key_step(frame_ + 1, *key, false);
        return advance(2);
    }

    std::string key_edge(const Args& args, bool pressed) {
        const char* name = pressed ? "keydown" : "keyup";
        if (args.size() != 1) return format("%s needs 1 key name, got %zu values", name, args.size());
        const std::optional<Key> key = key_from_name(args[0]);
        if (!key) return "unknown key " + quote(args[0]);
        // One comparison covers both mistakes: keydown of a held key is true == true, and keyup of
        // a key not held is false == false.
        if (pressed == held_.contains(*key)) {
            return format("%s: ", name) + quote(args[0]) + (pressed ? " is already held" : " is not held");
        }
        if (std::string error = room(1); !error.empty()) return error;
        key_step(frame_, *key, pressed);
        if (pressed) {
            held_.insert(*key);
        } else {
            held_.erase(*key);
        }
        return advance(1);
    }

    std::string wheel(const Args& args) {
        if (args.size() != 3 && args.size() != 4) {
            return format("wheel needs x y up|down [ctrl], got %zu values", args.size());
        }
        Vector2 at;
        if (std::string error = points("wheel", {args.begin(), args.begin() + 2}, {&at}); !error.empty()) return error;
        const std::string direction = lower(args[2]);
        if (direction != "up" && direction != "down") return "wheel: " + quote(args[2]) + " is not up or down";
        // The fourth word can be nothing but ctrl, so below its presence alone sets the flag.
        if (args.size() == 4 && lower(args[3]) != "ctrl") return "wheel: " + quote(args[3]) + " is not ctrl";
        if (std::string error = room(1); !error.empty()) return error;
        ScriptStep step = base(frame_, ScriptStep::Kind::Wheel);
        step.position = at;
        step.notches = direction == "up" ? 1 : -1;
        step.ctrl = args.size() == 4;
        steps_.push_back(step);
        return advance(1);
    }

    std::string typed(std::string_view line) {
        // The first word is exactly "text" and just blanks can precede it, so the first match is
        // the command name even when the quoted text contains the same word.
        const size_t name_at = line.find("text");
        std::string_view literal = line.substr(name_at + 4);
        while (!literal.empty() && is_blank(literal.front())) literal.remove_prefix(1);
        while (!literal.empty() && is_blank(literal.back())) literal.remove_suffix(1);
        ScriptStep step = base(frame_, ScriptStep::Kind::Text);
        // On an error step is dropped, along with the part of the text already unquoted into it.
        if (std::string error = unquote(literal, step.text); !error.empty()) return error;
        if (std::string error = room(1); !error.empty()) return error;
        steps_.push_back(std::move(step));
        return advance(1);
    }

    std::string magnify(const Args& args) {
        if (args.size() != 3) return format("magnify needs x y factor, got %zu values", args.size());
        Vector2 at;
        if (std::string error = points("magnify", {args.begin(), args.begin() + 2}, {&at}); !error.empty()) {
            return error;
        }
        const std::optional<float> factor = parse_number(args[2]);
        // Tested after narrowing to float, so a tiny factor such as 1e-60, which becomes 0, is
        // refused as well.
        if (!factor || *factor <= 0.0F) return "magnify: " + quote(args[2]) + " is not a factor above 0";
        if (std::string error = room(1); !error.empty()) return error;
        ScriptStep step = base(frame_, ScriptStep::Kind::Magnify);
        step.position = at;
        step.factor = *factor;
        steps_.push_back(step);
        return advance(1);
    }

    std::string pan(const Args& args) {
        Vector2 at;
        Vector2 delta;
        // points also checks the number of values, here four, so pan needs no count check of its
        // own.
        if (std::string error = points("pan", args, {&at, &delta}); !error.empty()) return error;
        if (std::string error = room(1); !error.empty()) return error;
        ScriptStep step = base(frame_, ScriptStep::Kind::Pan);
        step.position = at;
        step.relative = delta;
        steps_.push_back(step);
        return advance(1);
    }

    // Claims no frame: the command after it starts where it would have started anyway. The name is
    // a single word, so it cannot contain blanks.
    std::string screenshot(const Args& args) {
        if (args.size() != 1) return format("screenshot needs 1 file name, got %zu values", args.size());
        // The picture of the frame run last; before any frame, of the first one.
        ScriptStep step = base(std::max(frame_ - 1, 0), ScriptStep::Kind::Screenshot);
        step.text = std::string(args[0]);
        last_shot_frame_ = std::max(last_shot_frame_, step.frame);
        steps_.push_back(std::move(step));
        return {};
    }

    // Reads two numbers for each point in out and requires exactly that many. Points before a bad
    // number are already written when the error returns, so callers must not use them then.
    static std::string points(const char* command, const Args& args, std::initializer_list<Vector2*> out) {
        if (args.size() != out.size() * 2) {
            return format("%s needs %zu numbers, got %zu", command, out.size() * 2, args.size());
        }
        size_t i = 0;
        for (Vector2* point : out) {
            const std::optional<float> x = parse_number(args[i]);
            const std::optional<float> y = parse_number(args[i + 1]);
            // Names the first bad word of the pair: y's when x was read, otherwise x's.
            if (!x || !y) return format("%s: ", command) + quote(x ? args[i + 1] : args[i]) + " is not a number";
            *point = {*x, *y};
            i += 2;
        }
        return {};
    }

    static std::optional<int> parse_frames(std::string_view word) { return parse_whole(word, 1, kMaxScriptFrames); }

    static std::string bad_frames(std::string_view word) {
        return quote(word) + format(" is not a frame count (a whole number from 1 to %d)", kMaxScriptFrames);
    }

    // Checked before a command lays out its steps, so a script past the bound costs no memory.
    std::string room(int frames) const {
        // Written as a subtraction so that no sum can overflow. frame_ never exceeds the bound, as
        // advance follows this check; at frame 215,999 one more frame fits and two do not.
        if (frames > kMaxScriptFrames - frame_) {
            return format("the script would run past %d frames (an hour at 60 a second)", kMaxScriptFrames);
        }
        return {};
    }

    // Once room(frames) has agreed.
    std::string advance(int frames) {
        // Returns the empty string so that a command can end with it as its success result.
        frame_ += frames;
        return {};
    }

    // Stamps the frame, the kind and the source line; the other fields keep their defaults until
    // the caller fills in those its kind uses.
    ScriptStep base(int frame, ScriptStep::Kind kind) const {
        ScriptStep step;
        step.frame = frame;
        step.kind = kind;
        step.line = line_;
        return step;
    }

    // Leaves fingers_ alone: touch_command updates it after this call, while tap and drag lift the
    // finger themselves.
    void touch(int frame, int finger, Vector2 at, bool pressed) {
        ScriptStep step = base(frame, ScriptStep::Kind::Touch);
        step.finger = finger;
        step.position = at;
        step.pressed = pressed;
        steps_.push_back(step);
    }

    void drag_step(int frame, int finger, Vector2 at, Vector2 relative) {
        ScriptStep step = base(frame, ScriptStep::Kind::Drag);
        step.finger = finger;
        step.position = at;
        step.relative = relative;
        steps_.push_back(step);
    }

    void key_step(int frame, Key key, bool pressed) {
        ScriptStep step = base(frame, ScriptStep::Kind::Key);
        step.key = key;
        step.pressed = pressed;
        steps_.push_back(step);
    }

    std::vector<ScriptStep> steps_;
    std::map<int, Vector2> fingers_;  // down now, at their last positions
    // Keys pressed by keydown and not yet released by keyup.
    std::set<Key> held_;
    // The first frame not yet claimed, where the next command begins.
    int frame_ = 0;
    // -1 stands for no screenshot so far.
    int last_shot_frame_ = -1;
    int line_ = 0;
};

// Builds fresh events at each call, which the caller can move into Input. The result is empty for
// a screenshot.
std::vector<std::unique_ptr<InputEvent>> events_of(const ScriptStep& step) {
    std::vector<std::unique_ptr<InputEvent>> events;
    switch (step.kind) {
        case ScriptStep::Kind::Touch: {
            auto touch = std::make_unique<InputEventScreenTouch>();
            touch->index = step.finger;
            touch->position = step.position;
            touch->pressed = step.pressed;
            events.push_back(std::move(touch));
            break;
        }
        case ScriptStep::Kind::Drag: {
            auto drag = std::make_unique<InputEventScreenDrag>();
            drag->index = step.finger;
            drag->position = step.position;
            drag->relative = step.relative;
            events.push_back(std::move(drag));
            break;
        }
        case ScriptStep::Kind::Key: {
            auto key = std::make_unique<InputEventKey>();
            key->keycode = step.key;
            // The script names one key, so the code by layout and the code by place are the same.
            key->physical_keycode = step.key;
            key->pressed = step.pressed;
            events.push_back(std::move(key));
            break;
        }
        case ScriptStep::Kind::Wheel: return wheel_events(step.position, step.notches, step.ctrl);
        case ScriptStep::Kind::Text: {
            auto text = std::make_unique<InputEventText>();
            text->text = step.text;
            events.push_back(std::move(text));
            break;
        }
        case ScriptStep::Kind::Magnify: {
            auto magnify = std::make_unique<InputEventMagnifyGesture>();
            magnify->position = step.position;
            magnify->factor = step.factor;
            events.push_back(std::move(magnify));
            break;
        }
        case ScriptStep::Kind::Pan: {
            auto pan = std::make_unique<InputEventPanGesture>();
            pan->position = step.position;
            pan->delta = step.relative;
            events.push_back(std::move(pan));
            break;
        }
        // Taken by end_frame, so begin_frame passes over it with nothing to send.
        case ScriptStep::Kind::Screenshot: break;
    }
    return events;
}

}  // namespace

InputScriptParse parse_input_script(std::string_view text) { return Parser().run(text); }

InputScriptParse load_input_script(const std::string& path) {
    const ReadResult read = read_file(path, kInputScriptFileCap);
    if (!read.ok()) {
        InputScriptParse result;
        result.error =
            format("input script '%s': %s", path.c_str(), read_error_text(read.error, kInputScriptFileCap).c_str());
        return result;
    }
    // The steps hold their own copies of texts and file names, so the result outlives the file
    // data read here.
    InputScriptParse result = parse_input_script(read.data);
    if (!result.ok()) result.error = format("input script '%s', %s", path.c_str(), result.error.c_str());
    return result;
}

InputScriptPlayer::InputScriptPlayer(InputScript script, Screenshot screenshot)
    : script_(std::move(script)), screenshot_(std::move(screenshot)) {}

void InputScriptPlayer::begin_frame(SceneTree& tree) {
    const std::vector<ScriptStep>& steps = script_.steps;
    // next_event_ keeps its place between calls, so a step is sent once and a frame looks just at
    // the steps that are due.
    for (; next_event_ < steps.size() && steps[next_event_].frame <= frame_; ++next_event_) {
        for (std::unique_ptr<InputEvent>& event : events_of(steps[next_event_])) {
            Input::get().parse_input_event(tree, std::move(event));
        }
    }
}

void InputScriptPlayer::end_frame() {
    const std::vector<ScriptStep>& steps = script_.steps;
    // Passes over the same steps as begin_frame with its own cursor, because a screenshot must
    // wait until the frame's events have taken effect. An empty callback skips the pictures while
    // the cursor still advances.
    for (; next_shot_ < steps.size() && steps[next_shot_].frame <= frame_; ++next_shot_) {
        if (steps[next_shot_].kind == ScriptStep::Kind::Screenshot && screenshot_) {
            screenshot_(steps[next_shot_].text);
        }
    }
    // Last, since the loop above compares steps with the frame just drawn.
    ++frame_;
}

}  // namespace engine
