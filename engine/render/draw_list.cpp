/*
 * Gives printable names for the sampling and blend enums and empties a draw list for its next use;
 * a value outside its enum comes back as a question mark.
 */
#include "engine/render/draw_list.h"

namespace engine {

const char* texture_filter_name(TextureFilter filter) {
    switch (filter) {
        case TextureFilter::Inherit: return "inherit";
        case TextureFilter::Nearest: return "nearest";
        case TextureFilter::Linear: return "linear";
    }
    return "?";
}

const char* texture_repeat_name(TextureRepeat repeat) {
    switch (repeat) {
        case TextureRepeat::Inherit: return "inherit";
        case TextureRepeat::Disabled: return "off";
        case TextureRepeat::Enabled: return "on";
    }
    return "?";
}

const char* blend_mode_name(BlendMode mode) {
    switch (mode) {
        case BlendMode::Mix: return "mix";
        case BlendMode::Add: return "add";
    }
    return "?";
}

void DrawList::clear() {
    target_size = {};
    time = 0.0;
    // Clearing a vector keeps its capacity, so a list that is refilled reuses the memory it
    // already has.
    vertices.clear();
    indices.clear();
    batches.clear();
    materials.clear();
    items.clear();
}

}  // namespace engine
