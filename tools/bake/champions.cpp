// Bakes the six champions' bare frames: Scamp's Hero/Scamp/{run,idle}_{1..4}.png and, for the other five,
// Hero/<Folder>/processed/run_{1..4}.png and idle_{1,2}.png.
//
// Each hero is drawn side on (champion_art.h), facing right, at 50 × 50 art pixels and scaled by 8 into a 400 × 400
// picture, the body about 256 pixels tall (Scamp's ears make him taller) on one ground line per cycle. Tuck's and
// Hedgey's chests sit where the hero art pins their brooches in these frames.

#include <array>
#include <memory>
#include <string>

#include "engine/core/geometry.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "tools/bake/champion_art.h"
#include "tools/bake/kit/outline.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"

namespace {

using namespace champion_art;

constexpr int ART_SIDE = 50;
constexpr int SCALE = 8;

// ---------------------------------------------------------------- frames and files

using Draw = void (*)(Image&, const Stance&);

struct Hero {
    const char* folder;  // the files' folder under the resource root
    Draw draw;
    Vector2i run_origin;
    Vector2i idle_origin;
    int idle_frames;
    bool bob_halved;  // a small hero bobs half as far
};

const std::array<Hero, 6> HEROES = {{
    {"Hero/Scamp", draw_scamp, {21, 46}, {21, 46}, 4, false},
    {"Hero/Brog/processed", draw_brog, {22, 42}, {22, 42}, 2, false},
    {"Hero/Hedgey/processed", draw_hedgey, {23, 42}, {21, 47}, 2, true},
    {"Hero/Otto/processed", draw_otto, {23, 42}, {23, 42}, 2, false},
    {"Hero/Tuck/processed", draw_tuck, {23, 42}, {23, 44}, 2, false},
    {"Hero/Bruno/processed", draw_bruno, {21, 44}, {21, 44}, 2, false},
}};

std::shared_ptr<Image> frame(const Hero& hero, Vector2i origin, Pose pose) {
    if (hero.bob_halved) pose.drop /= 2;
    std::shared_ptr<Image> art = Image::create(ART_SIDE, ART_SIDE, Image::Format::RGBA8);
    hero.draw(*art, {origin, pose});
    bake::add_outline(*art, bake::OUTLINE, 1, bake::Neighbourhood::Four);
    art->resize(ART_SIDE * SCALE, ART_SIDE * SCALE, Image::Interpolation::Nearest);
    return art;
}

void bake_champions(bake::BakeOutput& out) {
    for (const Hero& hero : HEROES) {
        for (size_t i = 0; i < RUN.size(); ++i) {
            out.write_picture(engine::format("%s/run_%zu.png", hero.folder, i + 1),
                              *frame(hero, hero.run_origin, RUN[i]));
        }
        for (int i = 0; i < hero.idle_frames; ++i) {
            out.write_picture(engine::format("%s/idle_%d.png", hero.folder, i + 1),
                              *frame(hero, hero.idle_origin, IDLE[static_cast<size_t>(i)]));
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_champions); }