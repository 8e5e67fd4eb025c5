#pragma once
// Image tools for sprites shown over any background.

namespace engine {
class Image;
}

namespace transparent_image {

// Turns the sprite's outermost pixels (those within `thickness` of a transparent pixel or the image's edge, the
// square around them) into the dark outline colour, keeping their alpha. Converts the image to RGBA8.
void dark_outline(engine::Image& image, int thickness = 1);

}  // namespace transparent_image
