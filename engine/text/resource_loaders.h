#pragma once
// Teaches engine::ResourceCache to load packaged fonts by path: `TrueTypeFont` (TrueType or OpenType files). The
// loader only reads the face, so fonts may be requested threaded; their glyph textures come later, on the main
// thread. Bitmap fonts are built in code and are not loaded by path.

namespace engine {

void register_text_loaders();

}  // namespace engine
