// The enemies' baked flight strips as the game cuts them, the boss bubble's layout and the ground shadow of
// eight-facing hero art.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../progress/resource_fixture.h"
#include "Scripts/art/directional_hero.h"
#include "Scripts/combat/actor_shadow.h"
#include "Scripts/combat/boss_attack.h"
#include "Scripts/combat/enemy.h"
#include "Scripts/combat/weapon_arsenal.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/core/resource_cache.h"
#include "engine/render/image.h"
#include "engine/render/resource_loaders.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"
#include "tests/Scripts/art/art_support.h"

namespace {

// Tells whether the visible pixels have nearly equal red, green and blue. Fully transparent pixels
// are skipped because their hidden colour does not matter, so an entirely transparent picture
// counts as grey. A texture without an image does not.
bool grey(const engine::Texture& texture) {
    const std::shared_ptr<engine::Image> image = texture.get_image();
    if (!image) return false;
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            const engine::Color c = image->get_pixel(x, y);
            if (c.a > 0.0F && (std::abs(c.r - c.g) > 0.01F || std::abs(c.g - c.b) > 0.01F)) return false;
        }
    }
    return true;
}

class EnemyArt : public ::testing::Test {
protected:
    // Loaders have to be registered before a test loads its first image or texture. The member
    // below is already set up when this body runs.
    EnemyArt() { engine::register_render_loaders(); }
    progress_testing::ScopedResourceDir resources{MK_RES_DIR};
};

TEST_F(EnemyArt, FlightStripsCutIntoTheirSquareCells) {
    const struct {
        const char* path;
        int cells;
    } strips[] = {{BossAttack::FIREBALL, 6}, {BossAttack::BOLT, 4}, {BossAttack::WISP, 6}, {BossAttack::BOULDER, 8}};
    for (const auto& strip : strips) {
        SCOPED_TRACE(strip.path);
        const auto image = engine::ResourceCache::load<engine::Image>(strip.path);
        ASSERT_TRUE(image);
        // Cells are square and lie in one row, so the width must be the cell count times the
        // height; otherwise cutting would leave a partial cell or shift the later ones.
        EXPECT_EQ(image->width(), strip.cells * image->height());
        const auto frames = WeaponArsenal::cells_of(*image, "flight", 12.0, true);
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->get_frame_count("flight"), strip.cells);
        for (int i = 0; i < strip.cells; ++i) {
            const auto cell = frames->get_frame_texture("flight", i);
            ASSERT_TRUE(cell);
            // Fetching a cell succeeds even for a blank stretch of the strip, so the drawn area is
            // checked as well.
            EXPECT_FALSE(cell->get_image()->get_used_rect().size.x == 0) << "cell " << i << " is empty";
        }
    }
}

// Fire keeps both pictures in colour. Sting has its own bolt but no boulder, so only its boulder
// is grey. Earth and ink have neither and share a grey wisp, which a tint can then colour.
TEST_F(EnemyArt, ThemesPickTheirStripAndGreyTheOthersForTinting) {
    const struct {
        const char* theme;
        const char* fan;
        bool fan_grey;
        bool boulder_grey;
    } cases[] = {{"fire", BossAttack::FIREBALL, false, false},
                 {"sting", BossAttack::BOLT, false, true},
                 {"earth", BossAttack::WISP, true, true},
                 {"ink", BossAttack::WISP, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        BossAttack attack;
        attack.theme = c.theme;
        const auto fan = attack.projectile_texture();
        const auto boulder = attack.boulder_texture();
        ASSERT_TRUE(fan);
        ASSERT_TRUE(boulder);
        const auto baked = engine::ResourceCache::load<engine::Texture>(c.fan);
        EXPECT_EQ(fan->get_size(), baked->get_size());
        // Compares pointers: a theme with its own strip gets the very texture held by the resource
        // cache, while a greyed one gets a separate texture of the same size.
        EXPECT_EQ(fan == baked, !c.fan_grey);
        EXPECT_EQ(grey(*fan), c.fan_grey);
        EXPECT_EQ(grey(*boulder), c.boulder_grey);
        EXPECT_EQ(boulder->get_size(), engine::ResourceCache::load<engine::Texture>(BossAttack::BOULDER)->get_size());
    }
    BossAttack first;
    BossAttack second;
    first.theme = second.theme = "earth";
    // Two attacks receive the same pointer, so the grey copy is shared between them instead of
    // being rebuilt for each attack.
    EXPECT_EQ(first.boulder_texture(), second.boulder_texture()) << "a greyscale copy is made once per picture";
}

TEST_F(EnemyArt, BubbleKeepsInsideTheScreenAndCutsItsLineToTheBox) {
    const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_reading_font();
    ASSERT_TRUE(font);
    const std::string short_line = "Grr!";
    const std::string long_line = "You will never leave these halls alive, little wanderer, never ever again!";
    // The box is the text width plus 16 of padding.
    const float short_width = font->get_string_width(short_line, Enemy::BUBBLE_TEXT_SIZE) + 16.0F;
    const struct {
        const char* name;
        std::string text;
        float view;
        float screen_x;
        float width;
        // Measured from the speaker, not from the screen edge: a speaker at 10 gets 2, which puts
        // the box at 12, the margin kept on both sides. At 385 the right side ends at 378, which
        // is 390 − 12. Text that is too long gets the full 366, or 390 − 24, and near the left
        // edge 40 − 28 is again 12.
        float left;
    } cases[] = {
        {"centred", short_line, 390, 195, short_width, -short_width / 2.0F},
        {"at the left edge", short_line, 390, 10, short_width, 2.0F},
        {"at the right edge", short_line, 390, 385, short_width, 390 - 12 - 385 - short_width},
        {"wider than the screen", long_line, 390, 195, 366, -183},
        {"wide near the left edge", long_line, 390, 40, 366, -28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Enemy::Bubble bubble = Enemy::bubble(*font, c.text, c.view, c.screen_x);
        EXPECT_FLOAT_EQ(bubble.box.size.x, c.width);
        EXPECT_FLOAT_EQ(bubble.box.position.x, c.left);
        EXPECT_EQ(bubble.box.position.y, -100.0F);
        EXPECT_EQ(bubble.box.size.y, 30.0F);
        EXPECT_GE(c.screen_x + bubble.box.position.x, 12.0F - 1e-3F);
        EXPECT_LE(c.screen_x + bubble.box.position.x + bubble.box.size.x, c.view - 12.0F + 1e-3F);
        // The line is measured without the padding, so the text never reaches past the inner edge
        // of the box. The small tolerance absorbs float rounding.
        EXPECT_LE(font->get_string_width(bubble.line, Enemy::BUBBLE_TEXT_SIZE), bubble.box.size.x - 16.0F + 1e-3F);
        EXPECT_EQ(c.text.rfind(bubble.line, 0), 0U) << "the line is the text's start";
    }
    const Enemy::Bubble cut = Enemy::bubble(*font, long_line, 390, 195);
    EXPECT_LT(cut.line.size(), long_line.size());
    // Adding the next character must overflow the 350 left inside the box, 366 − 16. This rules
    // out a cut that is shorter than necessary.
    EXPECT_GT(font->get_string_width(cut.line + long_line[cut.line.size()], Enemy::BUBBLE_TEXT_SIZE), 350.0F)
        << "the longest start that fits";
    EXPECT_EQ(Enemy::bubble(*font, short_line, 390, 195).line, short_line);
    // A view of 30 leaves 6 between the margins, less than the padding alone, so not even one
    // character fits.
    EXPECT_EQ(Enemy::bubble(*font, long_line, 30, 15).line, "") << "no room at all writes nothing";
}

// The fixture hero's body is 40 art pixels wide in every view and pose with its feet at the art's feet point, and
// its run frames show the whole 640 × 680 art space at 400 × 425 (0.625 of it).
TEST(HeroShadow, DirectionalArtIsSizedFromItsBodyAndStandsOnItsFeet) {
    // This test has no fixture, so it points the resource lookup at the art itself before loading
    // anything.
    art_testing::use_art_resources();
    const std::shared_ptr<engine::Texture> frame = directional_hero::frame("fixture", "S", 1);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->get_size(), directional_hero::RUN_SIZE);
    auto frames = engine::SpriteFrames::create();
    frames->add_animation("idle_S");
    frames->add_frame("idle_S", frame);
    frames->add_animation("run_S");
    // A picture of another actor stands in the run animation. The expected sizes all follow from
    // the 40 pixel body in the idle frame, so this one must not affect them.
    frames->add_frame("run_S", engine::ResourceCache::load<engine::Texture>("enemies/processed/croc_boss_1.png"));
    // The body is 40 × 0.625 = 25 pixels in the frame, and the shadow is 0.65 of its scaled width:
    // 12.5 gives 8.125, 50 gives 32.5. The mirrored sprite still gets a positive width. The height
    // does not shrink in proportion: both smaller shadows are 5 high.
    const struct {
        const char* name;
        engine::Vector2 scale;
        bool centred;
        engine::Vector2 offset;
        engine::Vector2 position;
        engine::Vector2 dimensions;
        // The figures put the feet at 200, 300 in the frame and the shadow 2 above them, unscaled.
        // Centred, the feet are 87.5 below the middle: 87.5 × 0.5 − 2 = 41.75, and doubled 175 + 4
        // − 2 = 177. From the corner, the offset is added instead: 200 + 10 = 210 and 300 − 4 − 2
        // = 294.
        engine::Vector2 at;
    } cases[] = {
        {"centred at half size", {0.5F, 0.5F}, true, {}, {}, {8.125F, 5.0F}, {0.0F, 41.75F}},
        {"mirrored and doubled", {-2.0F, 2.0F}, true, {}, {3, 4}, {32.5F, 8.0F}, {3.0F, 177.0F}},
        {"corner placed with an offset", {1.0F, 1.0F}, false, {10, -4}, {}, {16.25F, 5.0F}, {210.0F, 294.0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AnimatedSprite2D sprite;
        sprite.set_sprite_frames(frames);
        sprite.set_scale(c.scale);
        sprite.set_centered(c.centred);
        sprite.set_offset(c.offset);
        sprite.set_position(c.position);
        ActorShadow shadow;
        // Called after scale, centring, offset and position are set, because the shadow's size and
        // place are worked out from them here.
        shadow.configure(sprite, true);
        EXPECT_FLOAT_EQ(shadow.dimensions.x, c.dimensions.x);
        EXPECT_FLOAT_EQ(shadow.dimensions.y, c.dimensions.y);
        EXPECT_FLOAT_EQ(shadow.get_position().x, c.at.x);
        EXPECT_FLOAT_EQ(shadow.get_position().y, c.at.y);
        EXPECT_DOUBLE_EQ(shadow.opacity, 0.25) << "hero art never takes the flying look";
    }
}

}  // namespace
