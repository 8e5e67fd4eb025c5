/*
 * Works out where a video frame lands in a rectangle and which part of it is sampled, then draws
 * it. Drawing hands the texture's size to the placement step and stops when the returned
 * destination is empty, so a frame or rect without area draws nothing.
 */
#include "engine/video/video_stretch.h"

#include <algorithm>

namespace engine {

VideoPlacement place_video_frame(Vector2i frame_size, const Rect2& rect, VideoStretch stretch) {
    // Written as !(x > 0) so that a NaN size is turned away too; the frame test also keeps the
    // division below from dividing by zero.
    if (frame_size.x <= 0 || frame_size.y <= 0 || !(rect.size.x > 0.0F) || !(rect.size.y > 0.0F)) return {};
    const Vector2 frame = frame_size.to_vector2();
    const Rect2 whole_frame({}, frame);
    const Vector2 scale = rect.size / frame;
    switch (stretch) {
        case VideoStretch::Stretch: return {rect, whole_frame};
        case VideoStretch::Fit: {
            // A 100 × 50 frame in a 200 × 200 rect has scales 2 and 4: Fit takes 2, showing 200 ×
            // 100 placed 50 down.
            const Vector2 shown = frame * std::min(scale.x, scale.y);
            return {{rect.position + (rect.size - shown) * 0.5F, shown}, whole_frame};
        }
        case VideoStretch::Cover: {
            // The part of the frame that lands inside the rect at the covering scale.
            const Vector2 visible = rect.size / std::max(scale.x, scale.y);
            // With the same numbers Cover takes 4, so 50 × 50 frame pixels starting at (25, 0)
            // fill the rect.
            return {rect, {(frame - visible) * 0.5F, visible}};
        }
    }
    return {};
}

void draw_video_frame(CanvasItem& item, const std::shared_ptr<Texture>& texture, const Rect2& rect,
                      VideoStretch stretch, Color modulate) {
    if (!texture) return;
    const VideoPlacement placement = place_video_frame(texture->get_size(), rect, stretch);
    if (placement.dest.size.x <= 0.0F || placement.dest.size.y <= 0.0F) return;
    item.draw_texture_rect_region(texture, placement.dest, placement.source, modulate);
}

}  // namespace engine
