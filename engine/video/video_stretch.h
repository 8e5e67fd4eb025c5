#pragma once
// Placing a video frame in a rectangle, and drawing it there from any canvas item's draw step (the video node
// draws itself with it; a UI control that shows a player's texture can too).

#include <memory>

#include "engine/canvas/canvas_item.h"
#include "engine/core/geometry.h"
#include "engine/render/texture.h"

namespace engine {

// Stretch: fills the rect, the aspect ratio given up. Fit: the largest uniform scale that shows the whole frame,
// centred, with empty bands on two sides. Cover: the smallest uniform scale that fills the rect, centred, the
// overflow cut off.
enum class VideoStretch { Stretch, Fit, Cover };

struct VideoPlacement {
    Rect2 dest;    // in the rect's coordinates, always inside the rect
    Rect2 source;  // the part of the frame drawn, in frame pixels
};

// Empty rects for a frame or a rect without area.
VideoPlacement place_video_frame(Vector2i frame_size, const Rect2& rect, VideoStretch stretch);

// Draws `texture` placed in `rect` (the item's local coordinates), tinted by `modulate`. Only inside a draw step.
void draw_video_frame(CanvasItem& item, const std::shared_ptr<Texture>& texture, const Rect2& rect,
                      VideoStretch stretch, Color modulate = {1, 1, 1, 1});

}  // namespace engine
