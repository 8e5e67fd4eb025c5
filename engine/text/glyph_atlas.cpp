/*
 * Packs glyph pictures into square pages and gives each page a texture. add() writes pixels on the
 * CPU and marks the page stale; page_texture() later brings the texture up to date when it is
 * called on the main thread. The two share a Picture, whose mutex guards its pixels.
 */
#include "engine/text/glyph_atlas.h"

#include <algorithm>
#include <thread>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Static initialisation runs on the main thread, the only one that may touch textures.
const std::thread::id main_thread_id = std::this_thread::get_id();

constexpr int kPageSide = 256;
constexpr int kGlyphGap = 1;  // empty pixels right of and below every picture, so filtering never reaches the next

}  // namespace

bool GlyphAtlas::on_texture_thread() { return std::this_thread::get_id() == main_thread_id; }

bool GlyphAtlas::Page::place(Vector2i size, Vector2i& at) {
    const Vector2i side = picture->image->size();
    if (cursor_x + size.x > side.x) {
        cursor_x = 0;
        cursor_y += row_height;
        row_height = 0;
    }
    // Tested again after the row change: on a 256 page a picture 20 high fits at row 236 but not
    // at 237.
    if (cursor_x + size.x > side.x || cursor_y + size.y > side.y) {
        return false;
    }
    at = {cursor_x, cursor_y};
    cursor_x += size.x + kGlyphGap;
    row_height = std::max(row_height, size.y + kGlyphGap);
    return true;
}

std::optional<GlyphAtlas::Placed> GlyphAtlas::add(const Image& picture) {
    const Vector2i size = picture.size();
    if (size.x <= 0 || size.y <= 0 || size.x + kGlyphGap > Image::MAX_SIDE || size.y + kGlyphGap > Image::MAX_SIDE) {
        return std::nullopt;
    }
    Vector2i at;
    // Only the newest page is tried; room left on earlier pages stays empty.
    if (pages_.empty() || !pages_.back().place(size, at)) {
        // Doubles until the longer edge and its gap fit: 300 pixels need 301, so the page is 512 a
        // side.
        int side = kPageSide;
        while (side < std::max(size.x, size.y) + kGlyphGap) side *= 2;
        Page page;
        page.picture = std::make_shared<Picture>();
        page.picture->image = Image::create(side, side, Image::Format::RGBA8);
        Vector2i white;
        if (!page.picture->image || !page.place({3, 3}, white) || !page.place(size, at)) {
            return std::nullopt;
        }
        page.picture->image->fill_rect({white, {3, 3}}, Color(1, 1, 1, 1));
        pages_.push_back(std::move(page));
    }
    Page& page = pages_.back();
    {
        const std::lock_guard lock(page.picture->mutex);
        page.picture->image->blit_rect(picture, Rect2i(0, 0, size.x, size.y), at);
    }
    page.texture_stale = true;
    return Placed{static_cast<int>(pages_.size()) - 1, Rect2(at.to_vector2(), size.to_vector2())};
}

std::shared_ptr<Texture> GlyphAtlas::page_texture(int index) {
    Page& page = pages_[static_cast<size_t>(index)];
    if (page.texture_stale && on_texture_thread()) {
        if (!page.texture) {
            // The callback holds the Picture, not the Page: pages_ may move its pages as it grows,
            // while the Picture stays where it is.
            page.texture = ImageTexture::create_made(page.picture->image->size(),
                                                     [picture = page.picture]() -> std::shared_ptr<const Image> {
                                                         const std::lock_guard lock(picture->mutex);
                                                         return picture->image->duplicate();
                                                     });
            // The white block is placed first, at (0, 0), so (1, 1) is its middle and has white on
            // every side.
            if (page.texture) page.texture->set_white_texel({1, 1});
        } else {
            page.texture->remake();
        }
        // When no texture could be made the page stays stale, and the next call tries again.
        page.texture_stale = !page.texture;
    }
    return page.texture;
}

}  // namespace engine
