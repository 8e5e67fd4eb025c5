// Bakes the six champions' bare frames: Scamp's Hero/Scamp/{run,idle}_{1..4}.png and, for the other five,
// Hero/<Folder>/processed/run_{1..4}.png and idle_{1,2}.png; and the same frames wearing each cape set at each tier:
// Capes/baked/<set>/tiers/<tier>/<art name>_{run,idle}_<n>.png.
//
// Each hero is drawn side on (champion_art.h), facing right, at 50 × 50 art pixels and scaled by 8 into a 400 × 400
// picture, the body about 256 pixels tall (Scamp's ears make him taller) on one ground line per cycle. Tuck's and
// Hedgey's chests sit where the hero art pins their brooches in these frames. A caped frame is the bare frame moved
// right by PAD art pixels on a canvas 2 × PAD wider, over the cape hung from the back of its neck: the hero art
// finds the bare body at that offset, and keeps only the cape outside it. The cape billows through the run and hangs
// nearly still at rest.

#include <array>
#include <memory>
#include <string>
#include <vector>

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
constexpr int PAD = 4;
// Sway poses of the cape (champion_art.h): wide through the stride, calm while breathing.
constexpr std::array<int, 4> RUN_CAPE_POSES = {0, 1, 2, 1};
constexpr std::array<int, 4> IDLE_CAPE_POSES = {3, 4, 3, 4};

// ---------------------------------------------------------------- frames and files

using Draw = void (*)(Image&, const Stance&);

struct Hero {
    const char* folder;  // the files' folder under the resource root
    const char* art_name;  // the caped frames' name
    Draw draw;
    Vector2i run_origin;
    Vector2i idle_origin;
    int idle_frames;
    bool bob_halved;  // a small hero bobs half as far
};

const std::array<Hero, 6> HEROES = {{
    {"Hero/Scamp", "scamp", draw_scamp, {21, 46}, {21, 46}, 4, false},
    {"Hero/Brog/processed", "brog", draw_brog, {22, 42}, {22, 42}, 2, false},
    {"Hero/Hedgey/processed", "hedgey", draw_hedgey, {23, 42}, {21, 47}, 2, true},
    {"Hero/Otto/processed", "otto", draw_otto, {23, 42}, {23, 42}, 2, false},
    {"Hero/Tuck/processed", "tuck", draw_tuck, {23, 42}, {23, 44}, 2, false},
    {"Hero/Bruno/processed", "bruno", draw_bruno, {21, 44}, {21, 44}, 2, false},
}};

// The frame at art resolution, outlined.
std::shared_ptr<Image> bare_art(const Hero& hero, Vector2i origin, Pose pose) {
    if (hero.bob_halved) pose.drop /= 2;
    std::shared_ptr<Image> art = Image::create(ART_SIDE, ART_SIDE, Image::Format::RGBA8);
    hero.draw(*art, {origin, pose});
    bake::add_outline(*art, bake::OUTLINE, 1, bake::Neighbourhood::Four);
    return art;
}

std::shared_ptr<Image> scaled(const std::shared_ptr<Image>& art) {
    art->resize(art->width() * SCALE, art->height() * SCALE, Image::Interpolation::Nearest);
    return art;
}

// The cape is outlined on its own, so the body keeps its whole outline where it lies over the cloth. It hangs a
// little further back than on the hub's run, so that more of it shows behind the body.
std::shared_ptr<Image> caped_art(const Image& bare, const CapeSet& set, int tier, int pose) {
    constexpr Vector2i BACK = {PAD - 3, 0};
    std::shared_ptr<Image> art = Image::create(ART_SIDE + 2 * PAD, ART_SIDE, Image::Format::RGBA8);
    draw_cape(*art, neck_of(bare) + BACK, bare.get_used_rect().size.y, set, tier, pose);
    bake::add_outline(*art, bake::OUTLINE, 1, bake::Neighbourhood::Four);
    art->blend_rect(bare, {0, 0, ART_SIDE, ART_SIDE}, {PAD, 0});
    return art;
}

void bake_champions(bake::BakeOutput& out) {
    for (const Hero& hero : HEROES) {
        std::vector<std::shared_ptr<Image>> run;
        std::vector<std::shared_ptr<Image>> idle;
        for (const Pose& pose : RUN) run.push_back(bare_art(hero, hero.run_origin, pose));
        for (int i = 0; i < hero.idle_frames; ++i) {
            idle.push_back(bare_art(hero, hero.idle_origin, IDLE[static_cast<size_t>(i)]));
        }
        for (size_t i = 0; i < run.size(); ++i) {
            out.write_picture(engine::format("%s/run_%zu.png", hero.folder, i + 1), *scaled(run[i]->duplicate()));
        }
        for (size_t i = 0; i < idle.size(); ++i) {
            out.write_picture(engine::format("%s/idle_%zu.png", hero.folder, i + 1), *scaled(idle[i]->duplicate()));
        }
        for (const CapeSet& set : cape_sets()) {
            for (int tier = 0; tier < static_cast<int>(TIER_COLOURS.size()); ++tier) {
                const std::string folder = engine::format("Capes/baked/%s/tiers/%d/%s", set.id, tier, hero.art_name);
                for (size_t i = 0; i < run.size(); ++i) {
                    out.write_picture(engine::format("%s_run_%zu.png", folder.c_str(), i + 1),
                                      *scaled(caped_art(*run[i], set, tier, RUN_CAPE_POSES[i])));
                }
                for (size_t i = 0; i < idle.size(); ++i) {
                    out.write_picture(engine::format("%s_idle_%zu.png", folder.c_str(), i + 1),
                                      *scaled(caped_art(*idle[i], set, tier, IDLE_CAPE_POSES[i])));
                }
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_champions); }