#include "engine/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"

namespace engine {
namespace {

std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<float> parse_number(std::string_view word) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return static_cast<float>(value);
}

std::optional<int> parse_frames(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < 1) return std::nullopt;
    return value;
}

class Parser {
public:
    InputScriptParse run(std::string_view text) {
        InputScriptParse result;
        int line_number = 0;
        for (const std::string& raw : split(text, "\n")) {
            ++line_number;
            line_ = line_number;
            std::string_view line = raw;
            if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
            const std::vector<std::string_view> words = words_of(line);
            if (words.empty()) continue;
            const std::string error = command(words);
            if (!error.empty()) {
                result.error = format("line %d: %s", line_number, error.c_str());
                return result;
            }
        }
        std::stable_sort(steps_.begin(), steps_.end(),
                         [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
        result.script.steps = std::move(steps_);
        result.script.frame_count = std::max(frame_, last_shot_frame_ + 1);
        return result;
    }

private:
    std::string command(const std::vector<std::string_view>& words) {
        const std::string_view name = words[0];
        const std::vector<std::string_view> args(words.begin() + 1, words.end());
        if (name == "wait") return wait(args);
        if (name == "tap") return tap(args);
        if (name == "drag") return drag(args);
        if (name == "key") return key(args);
        if (name == "screenshot") return screenshot(args);
        return format("unknown command '%.*s' (wait, tap, drag, key, screenshot)", static_cast<int>(name.size()),
                      name.data());
    }

    std::string wait(const std::vector<std::string_view>& args) {
        if (args.size() != 1) return format("wait needs 1 frame count, got %zu values", args.size());
        const std::optional<int> frames = parse_frames(args[0]);
        if (!frames) return bad_frames(args[0]);
        frame_ += *frames;
        return {};
    }

    std::string tap(const std::vector<std::string_view>& args) {
        Vector2 at;
        if (std::string error = points("tap", args, {&at}); !error.empty()) return error;
        touch(frame_, at, true);
        touch(frame_ + 1, at, false);
        frame_ += 2;
        return {};
    }

    std::string drag(const std::vector<std::string_view>& args) {
        if (args.size() != 5) return format("drag needs x0 y0 x1 y1 frames, got %zu values", args.size());
        Vector2 from;
        Vector2 to;
        if (std::string error = points("drag", {args.begin(), args.begin() + 4}, {&from, &to}); !error.empty()) {
            return error;
        }
        const std::optional<int> frames = parse_frames(args[4]);
        if (!frames) return bad_frames(args[4]);
        touch(frame_, from, true);
        Vector2 last = from;
        for (int i = 1; i <= *frames; ++i) {
            const Vector2 at = from.lerp(to, static_cast<float>(i) / static_cast<float>(*frames));
            ScriptStep step = base(frame_ + i, ScriptStep::Kind::Drag);
            step.position = at;
            step.relative = at - last;
            steps_.push_back(step);
            last = at;
        }
        touch(frame_ + *frames + 1, to, false);
        frame_ += *frames + 2;
        return {};
    }

    std::string key(const std::vector<std::string_view>& args) {
        if (args.size() != 1) return format("key needs 1 key name, got %zu values", args.size());
        const std::optional<Key> key = key_from_name(args[0]);
        if (!key) return format("unknown key '%.*s'", static_cast<int>(args[0].size()), args[0].data());
        for (const bool pressed : {true, false}) {
            ScriptStep step = base(frame_ + (pressed ? 0 : 1), ScriptStep::Kind::Key);
            step.key = *key;
            step.pressed = pressed;
            steps_.push_back(step);
        }
        frame_ += 2;
        return {};
    }

    std::string screenshot(const std::vector<std::string_view>& args) {
        if (args.size() != 1) return format("screenshot needs 1 file name, got %zu values", args.size());
        // The picture of the frame run last; before any frame, of the first one.
        ScriptStep step = base(std::max(frame_ - 1, 0), ScriptStep::Kind::Screenshot);
        step.path = std::string(args[0]);
        last_shot_frame_ = std::max(last_shot_frame_, step.frame);
        steps_.push_back(step);
        return {};
    }

    static std::string points(const char* command, const std::vector<std::string_view>& args,
                              std::initializer_list<Vector2*> out) {
        if (args.size() != out.size() * 2) {
            return format("%s needs %zu numbers, got %zu", command, out.size() * 2, args.size());
        }
        size_t i = 0;
        for (Vector2* point : out) {
            const std::optional<float> x = parse_number(args[i]);
            const std::optional<float> y = parse_number(args[i + 1]);
            if (!x || !y) {
                const std::string_view bad = x ? args[i + 1] : args[i];
                return format("%s: '%.*s' is not a number", command, static_cast<int>(bad.size()), bad.data());
            }
            *point = {*x, *y};
            i += 2;
        }
        return {};
    }

    static std::string bad_frames(std::string_view word) {
        return format("'%.*s' is not a frame count (a whole number, 1 or more)", static_cast<int>(word.size()),
                      word.data());
    }

    ScriptStep base(int frame, ScriptStep::Kind kind) const {
        ScriptStep step;
        step.frame = frame;
        step.kind = kind;
        step.line = line_;
        return step;
    }

    void touch(int frame, Vector2 at, bool pressed) {
        ScriptStep step = base(frame, ScriptStep::Kind::Touch);
        step.position = at;
        step.pressed = pressed;
        steps_.push_back(step);
    }

    std::vector<ScriptStep> steps_;
    int frame_ = 0;
    int last_shot_frame_ = -1;
    int line_ = 0;
};

std::unique_ptr<InputEvent> event_of(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStep::Kind::Touch: {
            auto touch = std::make_unique<InputEventScreenTouch>();
            touch->position = step.position;
            touch->pressed = step.pressed;
            return touch;
        }
        case ScriptStep::Kind::Drag: {
            auto drag = std::make_unique<InputEventScreenDrag>();
            drag->position = step.position;
            drag->relative = step.relative;
            return drag;
        }
        case ScriptStep::Kind::Key: {
            auto key = std::make_unique<InputEventKey>();
            key->keycode = step.key;
            key->physical_keycode = step.key;
            key->pressed = step.pressed;
            return key;
        }
        case ScriptStep::Kind::Screenshot: break;
    }
    return nullptr;
}

}  // namespace

InputScriptParse parse_input_script(std::string_view text) { return Parser().run(text); }

InputScriptParse load_input_script(const std::string& path) {
    const ReadResult read = read_file(path);
    if (!read.ok()) {
        InputScriptParse result;
        result.error = format("input script '%s': %s", path.c_str(), error_text(read.error));
        return result;
    }
    InputScriptParse result = parse_input_script(read.data);
    if (!result.ok()) result.error = format("input script '%s', %s", path.c_str(), result.error.c_str());
    return result;
}

InputScriptPlayer::InputScriptPlayer(InputScript script, Screenshot screenshot)
    : script_(std::move(script)), screenshot_(std::move(screenshot)) {}

void InputScriptPlayer::begin_frame(SceneTree& tree) {
    const std::vector<ScriptStep>& steps = script_.steps;
    for (; next_event_ < steps.size() && steps[next_event_].frame <= frame_; ++next_event_) {
        if (std::unique_ptr<InputEvent> event = event_of(steps[next_event_])) {
            Input::get().parse_input_event(tree, std::move(event));
        }
    }
}

void InputScriptPlayer::end_frame() {
    const std::vector<ScriptStep>& steps = script_.steps;
    for (; next_shot_ < steps.size() && steps[next_shot_].frame <= frame_; ++next_shot_) {
        if (steps[next_shot_].kind == ScriptStep::Kind::Screenshot && screenshot_) {
            screenshot_(steps[next_shot_].path);
        }
    }
    ++frame_;
}

}  // namespace engine
