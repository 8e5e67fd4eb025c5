// Input scripts: any bytes either fail cleanly ("line N: ..." naming a line of the text, no steps) or give a
// timeline within its bounds: steps in frame order, every one inside the script's frames, fingers and wheel steps
// in range, and no more steps than the frames and lines can hold.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/input_script.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::InputScriptParse parsed = engine::parse_input_script(text);
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (!parsed.ok()) {
        require(parsed.error.rfind("line ", 0) == 0 && parsed.script.steps.empty());
        const int line = std::atoi(parsed.error.c_str() + 5);
        require(line >= 1 && static_cast<size_t>(line) <= lines);
        return 0;
    }
    const engine::InputScript& script = parsed.script;
    require(script.frame_count >= 0 && script.frame_count <= engine::kMaxScriptFrames);
    // A drag lays out one step a frame; everything else one or two a line.
    require(script.steps.size() <= static_cast<size_t>(script.frame_count) + 2 * lines);
    int previous = 0;
    for (const engine::ScriptStep& step : script.steps) {
        require(step.frame >= previous && step.frame < std::max(script.frame_count, 1));
        require(step.finger >= 0 && step.finger < engine::kMaxScriptFingers);
        require(step.line >= 1 && static_cast<size_t>(step.line) <= lines);
        if (step.kind == engine::ScriptStep::Kind::Wheel) require(step.notches == 1 || step.notches == -1);
        if (step.kind == engine::ScriptStep::Kind::Magnify) require(step.factor > 0.0F);
        previous = step.frame;
    }
    return 0;
}
