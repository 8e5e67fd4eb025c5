#pragma once
// Teaches engine::ResourceCache to load pictures by path: `Image` (decoded on any thread, so it may be requested
// threaded; cached while held) and `Texture` / `ImageTexture` (made on the main thread only from the file's header,
// its pixels decoded when first drawn or read: ImageTexture::create_from_file).

namespace engine {

void register_render_loaders();

}  // namespace engine
