/*
 * Loads the minigames' pictures and draws the shared backdrop, with a null texture or an empty
 * rectangle standing for whatever cannot be shown. draw_backdrop() loads the picture, asks
 * backdrop_slice() for the part that fits the target's aspect and stretches that part over the
 * target. frames() loads through picture() too, so a missing frame is skipped.
 */
#include "Scripts/minigames/minigame_art.h"

#include <algorithm>
#include <string>

#include "engine/canvas/canvas_item.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/texture.h"

namespace minigame_art {

engine::Rect2 backdrop_slice(engine::Vector2 picture, float aspect) {
    if (aspect <= 0 || picture.x <= 0 || picture.y <= 0) return {};
    float half = std::min(picture.y * aspect, picture.x) / 2;
    // The slice may reach only as far as the nearer side edge, or the beam would leave its middle.
    // For a 1000 by 600 picture and aspect 1, half shrinks from 300 to 1000 - 764 = 236, so the
    // slice is 472 square at (528, 64).
    half = std::min({half, BEAM_CENTER_X, picture.x - BEAM_CENTER_X});
    half = std::max(half, 0.0F);
    const float height = std::min(picture.y, 2 * half / aspect);
    return {{BEAM_CENTER_X - half, (picture.y - height) / 2}, {2 * half, height}};
}

std::shared_ptr<engine::Texture> picture(std::string_view path) {
    if (!engine::resource_exists(path)) return nullptr;
    return engine::ResourceCache::load<engine::Texture>(path);
}

std::vector<std::shared_ptr<engine::Texture>> frames(std::string_view pattern, int count) {
    std::vector<std::shared_ptr<engine::Texture>> found;
    const size_t mark = pattern.find("%d");
    for (int i = 0; i < count && mark != std::string_view::npos; ++i) {
        const std::string path = std::string(pattern.substr(0, mark)) + std::to_string(i) + std::string(pattern.substr(mark + 2));
        if (std::shared_ptr<engine::Texture> frame = picture(path)) found.push_back(std::move(frame));
    }
    return found;
}

float height_for(const std::shared_ptr<engine::Texture>& picture, float width, float fallback) {
    // A zero width would divide by zero below.
    if (!picture || picture->get_width() <= 0) return width * fallback;
    return width * static_cast<float>(picture->get_height()) / static_cast<float>(picture->get_width());
}

void draw_backdrop(engine::CanvasItem& canvas, const engine::Rect2& rect, engine::Color tint) {
    const std::shared_ptr<engine::Texture> picture = minigame_art::picture(BACKDROP);
    if (!picture || rect.size.y <= 0) return;
    const engine::Vector2 size{static_cast<float>(picture->get_width()), static_cast<float>(picture->get_height())};
    const engine::Rect2 source = backdrop_slice(size, rect.size.x / rect.size.y);
    if (source.size.x <= 0 || source.size.y <= 0) return;
    canvas.draw_texture_rect_region(picture, rect, source, tint);
}

}  // namespace minigame_art
