#pragma once
// GlyphAtlas: pages of glyph pictures made for the screen, packed in shelves. Pages never change size once made,
// so draws recorded earlier stay valid while new pictures arrive; each page starts with a white block whose middle
// texel boxes are drawn from, so they share the text's batches. Pictures may be added on any thread under the
// owner's lock; page textures are made and updated on the main thread only. A page's texture copies the page for
// each upload and keeps no pixels after it, so the page is held once on the CPU.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Image;
class ImageTexture;
class Texture;

class GlyphAtlas {
public:
    struct Placed {
        int page = 0;
        Rect2 source;  // in the page's pixels
    };

    // Textures may be made on this thread: the main one.
    static bool on_texture_thread();

    // Where the picture went; nullopt when it is too large to keep.
    std::optional<Placed> add(const Image& picture);
    // The page's texture, brought up to date on the main thread; off it, the texture as last made (null before).
    std::shared_ptr<Texture> page_texture(int page);

private:
    // Shared with the page's texture, which reads it on the main thread while pictures may arrive on another.
    struct Picture {
        std::mutex mutex;
        std::shared_ptr<Image> image;
    };
    struct Page {
        std::shared_ptr<Picture> picture;
        std::shared_ptr<ImageTexture> texture;
        bool texture_stale = true;
        // Shelf packing: pictures fill rows left to right; a row is as high as its tallest picture.
        int cursor_x = 0;
        int cursor_y = 0;
        int row_height = 0;

        bool place(Vector2i size, Vector2i& at);
    };

    std::vector<Page> pages_;
};

}  // namespace engine
