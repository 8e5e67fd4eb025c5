#pragma once
// How a texture is sampled: shared by items, batches and the sampler uniforms of shaders.

namespace engine {

// Inherit is a setting only (an item's, or a sampler uniform's); batches always carry a resolved value.
enum class TextureFilter { Inherit, Nearest, Linear };
enum class TextureRepeat { Inherit, Disabled, Enabled };

const char* texture_filter_name(TextureFilter filter);
const char* texture_repeat_name(TextureRepeat repeat);

}  // namespace engine
