#pragma once
// Teaches engine::ResourceCache to load pictures by path: `Image` (decoded on any thread, so it may be requested
// threaded) and `Texture` / `ImageTexture` (made from the decoded image on the main thread only).

namespace engine {

void register_render_loaders();

}  // namespace engine
