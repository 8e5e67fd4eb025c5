#pragma once
// Icons and props built from parts: each part is a shape drawn on a scratch layer, shaded along one ramp with the
// light from the upper left and laid over the parts before it; the finished art gets the dark outline.

#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/geometry.h"
#include "engine/render/image.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"

namespace bake {

enum class Lighting {
    Rim,    // upper-left edges light, lower-right edges dark, the inside mid: plates, handles, cloth
    Shiny,  // Rim with a highlight on the lit edge and the light step inside it: metal, glass, gems
    Round,  // bands around a highlight towards the upper left of the part: orbs, fruit, hearts, drops
    Flat,   // the mid step alone: small marks and lines
};

class PartCanvas {
public:
    PartCanvas(int width, int height);

    int width() const { return art_->width(); }
    int height() const { return art_->height(); }

    // The scratch layer, cleared: draw the next part's shape on it in any opaque colour.
    engine::Image& part();
    // Shades the scratch's covered pixels along the ramp and lays them over the art. With `separate`, the outline
    // colour is drawn around the part wherever it lies over earlier parts, so that overlapping parts stay apart.
    void lay(const Ramp& ramp, Lighting lighting = Lighting::Rim, bool separate = false);
    // The scratch's covered pixels in one colour, no shading.
    void lay_colour(const engine::Color& colour);

    // One shape drawn on the scratch and laid at once.
    void polygon(std::initializer_list<engine::Vector2> points, const Ramp& ramp, Lighting lighting = Lighting::Rim,
                 bool separate = false);
    void ellipse(const engine::Rect2i& bounds, const Ramp& ramp, Lighting lighting = Lighting::Round,
                 bool separate = false);
    void line(engine::Vector2i from, engine::Vector2i to, int width, const Ramp& ramp,
              Lighting lighting = Lighting::Rim, bool separate = false);
    void rect(const engine::Rect2i& rect, const Ramp& ramp, Lighting lighting = Lighting::Rim, bool separate = false);

    // For the pixel details of the art (eyes, pips, sparks) and for reading it back.
    engine::Image& art() { return *art_; }

    // A copy of the art with the 1-pixel outline around it; the art needs a free pixel on every side.
    std::shared_ptr<engine::Image> outlined(const engine::Color& outline = OUTLINE) const;

private:
    std::shared_ptr<engine::Image> art_;
    std::shared_ptr<engine::Image> scratch_;
};

// An icon of a set, drawn on its own part canvas and written under its name.
struct NamedIcon {
    const char* name;
    void (*draw)(PartCanvas&);
};
// Each icon drawn on a size × size canvas and outlined, written as `folder` + name + ".png".
void write_icons(BakeOutput& output, std::string_view folder, std::span<const NamedIcon> icons, int size);

// Every pixel of the picture blown up into a factor × factor block.
std::shared_ptr<engine::Image> upscaled(const engine::Image& picture, int factor);

}  // namespace bake
