// Bakes the Play page's start button of the WOOD border, UI/menu/reference_start.png (314 × 78): a raised wooden
// plank in the wood frame, drawn at half size and doubled, with grain lines and a lit top edge so it reads as the
// page's one big button. The caption is the game's own text over it.

#include <memory>

#include "engine/render/image.h"
#include "tools/bake/kit/frames.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/parts.h"

namespace {

constexpr int SCALE = 2;
constexpr int ART_WIDTH = 314 / SCALE;
constexpr int ART_HEIGHT = 78 / SCALE;

void bake_start_button(bake::BakeOutput& output) {
    const bake::FrameMaterial& wood = bake::frame_materials()[0];
    auto art = engine::Image::create(ART_WIDTH, ART_HEIGHT, engine::Image::Format::RGBA8);
    const engine::Rect2i bounds{0, 0, ART_WIDTH, ART_HEIGHT};
    const bake::FrameStyle style{5, 3, 9, bake::Bevel::Raised};
    const engine::Rect2i face = bake::frame_inside(bounds, wood, style);
    art->fill_rect(face, wood.plate);
    // Grain: broken lines of the ramp's mid along the plank, offset row by row so no two line up.
    for (int row = 0; row < 4; ++row) {
        const int y = face.position.y + 4 + row * (face.size.y - 8) / 3;
        for (int x = face.position.x + 3 + row * 7; x < face.position.x + face.size.x - 3; x += 29) {
            art->fill_rect({x, y, 14 + (row * 5) % 9, 1}, wood.ramp.mid);
        }
    }
    art->fill_rect({face.position.x, face.position.y, face.size.x, 1}, wood.ramp.light);
    art->fill_rect({face.position.x, face.position.y + face.size.y - 1, face.size.x, 1}, wood.ramp.dark);
    bake::draw_frame(*art, bounds, wood, style);
    output.write_picture("UI/menu/reference_start.png", *bake::upscaled(*art, SCALE));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_start_button); }
