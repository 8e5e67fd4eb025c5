/*
 * Draws small hand-built lists through the OpenGL ES backend and checks captured pixels against
 * values worked out by hand. A typical test uploads textures, targets or shaders under ids, names
 * those ids in batches and materials, draws a frame with the fixture and probes pixels. The
 * fixture opens a window per test, so an id such as 1 can be used again in the next. Pixels count
 * from the top left and sample at their centre, which is where the halves in the worked values
 * come from. Error tests capture the log and also check that drawing goes on.
 */
#include "engine/render/gl/gles_backend.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/render/gl/gl_program.h"
#include "gl_test_support.h"

namespace engine::gl_test {
namespace {

constexpr Color kRed(1, 0, 0, 1);
constexpr Color kGreen(0, 1, 0, 1);
constexpr Color kBlue(0, 0, 1, 1);
constexpr Color kWhite(1, 1, 1, 1);
constexpr Rgba kBlackPixel{0, 0, 0, 255};
constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kGreenPixel{0, 255, 0, 255};
constexpr Rgba kBluePixel{0, 0, 255, 255};
const Rect2 kWholeTexture({0, 0}, {1, 1});

// Rounds to the nearest 8-bit step: 0.375 * 255 = 95.6 gives 96, and values outside 0 to 1 stop at
// the ends.
int to_8bit(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

Batch textured(TextureId id, Vector2i size, TextureFilter filter = TextureFilter::Nearest,
               TextureRepeat repeat = TextureRepeat::Disabled) {
    Batch batch;
    batch.texture = id;
    batch.texture_size = size;
    batch.filter = filter;
    batch.repeat = repeat;
    return batch;
}

using GlesBackendTest = HeadlessGl;

TEST_F(GlesBackendTest, TexturedQuadLandsOnItsPixelsTopDown) {
    auto image = Image::create(2, 2, Image::Format::RGBA8);
    image->set_pixel(0, 0, kRed);
    image->set_pixel(1, 0, kGreen);
    image->set_pixel(0, 1, kBlue);
    image->set_pixel(1, 1, kWhite);
    gpu().texture_create(1, *image, Texels::Colour);
    EXPECT_EQ(gpu().capture(), nullptr);  // no frame yet

    DrawList list;
    // Two texels over 16 px give 8 px each: red covers x 8 to 15 and y 4 to 11, and the quad ends
    // before x = 24 and y = 20. The probes sit on both sides of these edges, so a shift of one
    // pixel or a flipped row order shows.
    add_quad(list, Rect2({8, 4}, {16, 16}), kWholeTexture, kWhite, textured(1, {2, 2}));
    const auto frame = draw(list);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->size(), kSize);
    struct Probe {
        int x, y;
        Rgba expected;
    };
    const Probe probes[] = {
        {8, 4, kRedPixel},    {15, 11, kRedPixel},   {16, 4, kGreenPixel}, {23, 11, kGreenPixel},
        {8, 12, kBluePixel},  {23, 19, {255, 255, 255, 255}},
        {7, 4, kBlackPixel},  {24, 4, kBlackPixel},  {8, 3, kBlackPixel},  {8, 20, kBlackPixel},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(pixel(*frame, p.x, p.y), p.expected)) << p.x << ", " << p.y;
}

TEST_F(GlesBackendTest, BlendModes) {
    struct Case {
        BlendMode mode;
        Color clear;
        Color source;
        Rgba expected;
    };
    // Mix at half alpha keeps half of each: 0.5 * 255 = 127.5 in red and in blue, within one step
    // of 128. Add sums the channels, 0.2 + 0.4 = 0.6 or 153, and stops at 1, so 0.8 + 0.6 gives
    // 255. For the Add row at half alpha, the capture divides the held 0.3 by 0.5 and reads 0.6,
    // again 153.
    const Case cases[] = {
        {BlendMode::Mix, Color(0.2F, 0.4F, 0.6F, 1), kRed, kRedPixel},
        {BlendMode::Mix, kBlue, Color(1, 0, 0, 0.5F), {128, 0, 128, 255}},
        // Over a transparent target the alpha builds up; the capture gives the colour back straight.
        {BlendMode::Mix, Color(0, 0, 0, 0), Color(1, 0, 0, 0.5F), {255, 0, 0, 128}},
        {BlendMode::Add, Color(0.2F, 0.2F, 0.2F, 1), Color(0.4F, 0.2F, 0, 1), {153, 102, 51, 255}},
        // Add weights by the source alpha and leaves the target's alpha alone: 0.1 held (premultiplied) + 0.2 is
        // 0.3 at half alpha.
        {BlendMode::Add, Color(0.2F, 0.2F, 0.2F, 0.5F), Color(0.4F, 0.4F, 0.4F, 0.5F), {153, 153, 153, 128}},
        {BlendMode::Add, Color(0.8F, 0.8F, 0.8F, 1), Color(0.6F, 0.6F, 0.6F, 1), {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        DrawList list;
        Batch state;
        state.blend = c.mode;
        add_quad(list, Rect2({0, 0}, {64, 48}), kWholeTexture, c.source, state);
        const auto frame = draw(list, c.clear);
        EXPECT_TRUE(near(pixel(*frame, 30, 20), c.expected)) << blend_mode_name(c.mode);
    }
}

TEST_F(GlesBackendTest, ModulateAboveOneIsClampedOnlyAtOutput) {
    gpu().texture_create(1, *solid_image({4, 4}, Color::from_rgba8(64, 64, 64)), Texels::Colour);
    for (const float factor : {0.5F, 2.0F, 3.0F, 8.0F}) {
        DrawList list;
        add_quad(list, Rect2({0, 0}, {64, 48}), kWholeTexture, Color(factor, factor, factor, 1), textured(1, {4, 4}));
        // Factor 3 gives 64 * 3 = 192 and factor 8 would give 512, cut to 255. If the vertex
        // colour were clamped on its way to the shader, each factor above 1 would leave the texel
        // at 64.
        const int expected = std::min(255, static_cast<int>(std::lround(64 * factor)));
        EXPECT_TRUE(near(pixel(*draw(list), 10, 10), {expected, expected, expected, 255})) << factor;
    }
}

TEST_F(GlesBackendTest, ScissorClipsOnlyItsBatch) {
    DrawList list;
    Batch clipped;
    clipped.clip = true;
    // Covers x 5 to 14 and y 7 to 10, counted from the top. The probes at rows 6 and 11 check both
    // ends, which a box counted from the bottom row would miss.
    clipped.scissor = Rect2i(5, 7, 10, 4);
    add_quad(list, Rect2({0, 0}, {64, 48}), kWholeTexture, kRed, clipped);
    // Lies outside the first batch's box and has no clip of its own, so it shows only if the
    // scissor is switched off between the batches.
    add_quad(list, Rect2({40, 30}, {8, 8}), kWholeTexture, kGreen);
    const auto frame = draw(list);
    struct Probe {
        int x, y;
        Rgba expected;
    };
    const Probe probes[] = {
        {5, 7, kRedPixel},    {14, 10, kRedPixel},   {4, 7, kBlackPixel},  {5, 6, kBlackPixel},
        {15, 10, kBlackPixel}, {14, 11, kBlackPixel}, {44, 34, kGreenPixel},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(pixel(*frame, p.x, p.y), p.expected)) << p.x << ", " << p.y;
}

TEST_F(GlesBackendTest, RepeatWrapsAndClampStretchesTheEdge) {
    auto stripes = Image::create(2, 1, Image::Format::RGBA8);
    stripes->set_pixel(0, 0, kRed);
    stripes->set_pixel(1, 0, kBlue);
    gpu().texture_create(1, *stripes, Texels::Colour);
    struct Case {
        TextureRepeat repeat;
        Rgba at[4];  // x = 2, 6, 10, 14 across two texture widths
    };
    const Case cases[] = {
        {TextureRepeat::Enabled, {kRedPixel, kBluePixel, kRedPixel, kBluePixel}},
        {TextureRepeat::Disabled, {kRedPixel, kBluePixel, kBluePixel, kBluePixel}},
    };
    for (const Case& c : cases) {
        DrawList list;
        // UVs 0 to 2 over 16 px make one texel 4 px wide. At x = 10 the centre has u = 10.5 / 16 *
        // 2 = 1.31: repeating wraps it to 0.31, the red texel, while clamping stays on the last
        // one, blue.
        add_quad(list, Rect2({0, 0}, {16, 4}), Rect2({0, 0}, {2, 1}), kWhite,
                 textured(1, {2, 1}, TextureFilter::Nearest, c.repeat));
        const auto frame = draw(list);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(near(pixel(*frame, 2 + 4 * i, 2), c.at[i])) << texture_repeat_name(c.repeat) << " " << i;
        }
    }
}

TEST_F(GlesBackendTest, LinearFilteringBlendsNeighboursNearestPicksOne) {
    auto ramp = Image::create(2, 1, Image::Format::RGBA8);
    ramp->set_pixel(0, 0, Color(0, 0, 0, 1));
    ramp->set_pixel(1, 0, kWhite);
    gpu().texture_create(1, *ramp, Texels::Colour);
    struct Case {
        TextureFilter filter;
        int at_3, at_4;  // grey at x = 3 and 4 of an 8 px magnification
    };
    // Texel centres lie at 0.5 and 1.5. Pixel 3 samples at 3.5 / 8 * 2 = 0.875 texels, 0.375 of
    // the way from black to white, and pixel 4 at 1.125, which is 0.625 of the way.
    const Case cases[] = {
        {TextureFilter::Nearest, 0, 255},
        {TextureFilter::Linear, to_8bit(0.375), to_8bit(0.625)},
    };
    for (const Case& c : cases) {
        DrawList list;
        add_quad(list, Rect2({0, 0}, {8, 2}), kWholeTexture, kWhite, textured(1, {2, 1}, c.filter));
        const auto frame = draw(list);
        EXPECT_TRUE(near(pixel(*frame, 3, 1), {c.at_3, c.at_3, c.at_3, 255}, 2)) << texture_filter_name(c.filter);
        EXPECT_TRUE(near(pixel(*frame, 4, 1), {c.at_4, c.at_4, c.at_4, 255}, 2)) << texture_filter_name(c.filter);
    }
}

TEST_F(GlesBackendTest, BatchesDrawInOrderAndTrianglesInIndexOrder) {
    DrawList separate;
    add_quad(separate, Rect2({0, 0}, {20, 20}), kWholeTexture, kRed);
    add_quad(separate, Rect2({10, 10}, {20, 20}), kWholeTexture, kGreen);
    DrawList shared = separate;
    // The second quad's indices follow the first's and already count from the shared vertex list,
    // so widening the first batch to 12 covers both quads and the second batch can go.
    shared.batches[0].index_count = 12;  // one batch, the green quad's triangles last
    shared.batches.pop_back();
    for (const DrawList* list : {&separate, &shared}) {
        const auto frame = draw(*list);
        EXPECT_TRUE(near(pixel(*frame, 5, 5), kRedPixel));
        EXPECT_TRUE(near(pixel(*frame, 15, 15), kGreenPixel));
    }
}

TEST_F(GlesBackendTest, UpdatedTexturesDrawTheirNewPixels) {
    gpu().texture_create(3, *solid_image({2, 2}, kRed), Texels::Colour);
    DrawList list;
    add_quad(list, Rect2({0, 0}, {64, 48}), kWholeTexture, kWhite, textured(3, {2, 2}));
    EXPECT_TRUE(near(pixel(*draw(list), 1, 1), kRedPixel));
    gpu().texture_update(3, *solid_image({2, 2}, kGreen), Texels::Colour);
    EXPECT_TRUE(near(pixel(*draw(list), 1, 1), kGreenPixel));
    gpu().texture_free(3);
    // A texture id made again after a free (a size change) draws at the new size.
    gpu().texture_create(3, *solid_image({4, 1}, kBlue), Texels::Colour);
    EXPECT_TRUE(near(pixel(*draw(list), 1, 1), kBluePixel));
}

// Translucent pictures are premultiplied a band of rows at a time: each band, the short last one included, lands in
// its own rows.
TEST_F(GlesBackendTest, TranslucentPicturesTallerThanABandLandWhole) {
    const Color bands[] = {Color(1, 0, 0, 0.5F), Color(0, 1, 0, 0.5F), Color(0, 0, 1, 0.5F)};
    auto picture = Image::create(1024, 160, Image::Format::RGBA8);  // rows of 4 KiB: bands of 64 rows
    for (int band = 0; band < 3; ++band) picture->fill_rect({0, band * 64, 1024, 64}, bands[band]);
    gpu().texture_create(1, *picture, Texels::Colour);
    DrawList list;
    add_quad(list, Rect2({0, 0}, {64, 48}), kWholeTexture, kWhite, textured(1, {1024, 160}));
    const auto frame = draw(list);
    struct Probe {
        int y;  // samples row (y + 0.5) * 160 / 48
        Rgba expected;
    };
    // Rows 18 and 19 sample picture rows 61.7 and 65, either side of the first band edge at 64;
    // rows 37 and 38 sample 125 and 128.3 around the second at 128. Half alpha over opaque black
    // leaves 128.
    const Probe probes[] = {{0, {128, 0, 0, 255}},  {18, {128, 0, 0, 255}},  {19, {0, 128, 0, 255}},
                            {37, {0, 128, 0, 255}}, {38, {0, 0, 128, 255}}, {47, {0, 0, 128, 255}}};
    for (const Probe& p : probes) EXPECT_TRUE(near(pixel(*frame, 40, p.y), p.expected)) << p.y;
}

// A mask keeps the channels under a zero alpha: drawn as if it were colour it adds its red, where a colour texture,
// premultiplied, adds nothing.
TEST_F(GlesBackendTest, DataTexelsKeepTheirChannelsUnderAZeroAlpha) {
    const auto mask = solid_image({2, 2}, Color(1, 0, 0, 0));
    gpu().texture_create(1, *mask, Texels::Colour);
    gpu().texture_create(2, *mask, Texels::Data);
    // With premultiplied mixing the source is added as it is and the target is kept by 1 - alpha.
    // The colour texel is stored as 1 * 0 = 0 and adds nothing; the data texel keeps its 1 and
    // adds full red.
    for (const auto& [id, expected] : {std::pair{TextureId{1}, kBlackPixel}, std::pair{TextureId{2}, kRedPixel}}) {
        DrawList list;
        add_quad(list, Rect2({0, 0}, {64, 48}), kWholeTexture, kWhite, textured(id, {2, 2}));
        EXPECT_TRUE(near(pixel(*draw(list), 1, 1), expected)) << id;
    }
    // The kind goes with each upload: texture 1 was made as colour, and after an update as data it
    // keeps its red too.
    gpu().texture_update(1, *mask, Texels::Data);
    DrawList list;
    add_quad(list, Rect2({0, 0}, {64, 48}), kWholeTexture, kWhite, textured(1, {2, 2}));
    EXPECT_TRUE(near(pixel(*draw(list), 1, 1), kRedPixel));
}

TEST_F(GlesBackendTest, RenderTargetIsDrawnThenSampledRightWayUp) {
    constexpr TextureId kTarget = 5;
    constexpr Vector2i kTargetSize{16, 16};
    gpu().render_target_create(kTarget, kTargetSize);
    EXPECT_EQ(gpu().capture(kTarget), nullptr);

    // A fresh target is transparent: drawn over white it leaves white.
    DrawList fresh;
    add_quad(fresh, Rect2({0, 0}, {16, 16}), kWholeTexture, kWhite, textured(kTarget, kTargetSize));
    EXPECT_TRUE(near(pixel(*draw(fresh, kWhite), 8, 8), {255, 255, 255, 255}));

    DrawList top_half;
    // Only the top half is filled, so a target stored or sampled upside down would swap the two
    // probes.
    add_quad(top_half, Rect2({0, 0}, {16, 8}), kWholeTexture, kRed);
    const auto offscreen = draw_to_target(kTarget, kTargetSize, top_half, Color(0, 0, 0, 0));
    ASSERT_TRUE(offscreen);
    EXPECT_TRUE(near(pixel(*offscreen, 8, 2), kRedPixel));
    EXPECT_TRUE(near(pixel(*offscreen, 8, 12), {0, 0, 0, 0}));

    DrawList sample;
    add_quad(sample, Rect2({10, 10}, {16, 16}), kWholeTexture, kWhite, textured(kTarget, kTargetSize));
    const auto frame = draw(sample);
    // The target sits at (10, 10): window row 12 shows its row 2, which is red, and row 22 its row
    // 12, which is transparent and leaves the black clear colour.
    EXPECT_TRUE(near(pixel(*frame, 12, 12), kRedPixel));
    EXPECT_TRUE(near(pixel(*frame, 12, 22), kBlackPixel));
    EXPECT_TRUE(near(pixel(*frame, 9, 12), kBlackPixel));

    gpu().texture_free(kTarget);
    EXPECT_EQ(gpu().capture(kTarget), nullptr);
}

TEST_F(GlesBackendTest, ComposesPremultipliedSoTargetsAndFilteredEdgesAreExact) {
    // Half-transparent red drawn into a target, then the target over blue.
    constexpr TextureId kTarget = 6;
    gpu().render_target_create(kTarget, {8, 8});
    DrawList into;
    add_quad(into, Rect2({0, 0}, {8, 8}), kWholeTexture, Color(1, 0, 0, 0.5F));
    // The target holds premultiplied (0.5, 0, 0, 0.5). Over blue that gives 0.5 red plus 1 - 0.5
    // of the blue; weighting by alpha a second time would leave red at 0.25, about 64.
    draw_to_target(kTarget, {8, 8}, into, Color(0, 0, 0, 0));
    DrawList over;
    add_quad(over, Rect2({0, 0}, {8, 8}), kWholeTexture, kWhite, textured(kTarget, {8, 8}));
    EXPECT_TRUE(near(pixel(*draw(over, kBlue), 4, 4), {128, 0, 127, 255}));

    // A white sprite whose border texels are transparent (black ones, the worst case), magnified with linear
    // filtering over white: the fade towards the border shows no grey.
    auto sprite = Image::create(4, 4, Image::Format::RGBA8);
    sprite->fill(Color(0, 0, 0, 0));
    sprite->fill_rect({1, 1, 2, 2}, kWhite);
    gpu().texture_create(1, *sprite, Texels::Colour);
    DrawList filtered;
    add_quad(filtered, Rect2({0, 0}, {32, 32}), kWholeTexture, kWhite, textured(1, {4, 4}, TextureFilter::Linear));
    const auto halo = draw(filtered, kWhite);
    // A filtered sample with white share w holds w in colour and alpha alike, so over white it
    // gives w + (1 - w) = 1. Filtering straight colour would give w * w + (1 - w), which is 0.75
    // or 191 at w = 0.5. The sprite and the background have equal channels, so red alone is
    // enough.
    int darkest = 255;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) darkest = std::min(darkest, pixel(*halo, x, y).r);
    }
    EXPECT_GE(darkest, 254);
}

TEST_F(GlesBackendTest, NearestPixelArtLandsByteForByte) {
    // Opaque colours of every kind and clear texels whose colour must not show.
    auto art = Image::create(4, 2, Image::Format::RGBA8);
    const Color texels[8] = {Color::from_rgba8(1, 2, 3),       Color::from_rgba8(254, 128, 7),
                             Color::from_rgba8(200, 0, 0, 0),  Color::from_rgba8(17, 240, 99),
                             Color::from_rgba8(0, 255, 0, 0),  Color::from_rgba8(77, 77, 77),
                             Color::from_rgba8(255, 255, 255), Color::from_rgba8(9, 8, 250)};
    for (int i = 0; i < 8; ++i) art->set_pixel(i % 4, i / 4, texels[i]);
    gpu().texture_create(1, *art, Texels::Colour);
    const Color clear = Color::from_rgba8(40, 90, 160);
    DrawList list;
    add_quad(list, Rect2({3, 5}, {12, 6}), kWholeTexture, kWhite, textured(1, {4, 2}));
    const auto frame = draw(list, clear);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Each texel covers 3 x 3 px and the array runs row by row, 4 to a row: pixel (7, 4)
            // of the quad shows texel 1 * 4 + 2 = 6.
            const Color texel = texels[(y / 3) * 4 + x / 3];
            const Color expected = texel.a8() == 0 ? clear : texel;
            // Exact equality with no tolerance: premultiplying and blending must not move an
            // opaque colour by even one step.
            EXPECT_EQ(frame->get_pixel(3 + x, 5 + y).to_rgba32(), expected.to_rgba32()) << x << ", " << y;
        }
    }
}

TEST_F(GlesBackendTest, SamplerUniformsUseTheirOwnSampling) {
    const auto shader = Shader::create("Shaders/water", "uniform sampler2D noise;\n"
                                                        "void main() { FRAG_COLOR = texture(noise, UV * 2.0); }");
    // Programs are kept under the shader's id, which the material below repeats; without this
    // compile the batch would fall back to the default program.
    ASSERT_TRUE(gpu().shader_compile(shader->get_id(), *shader).ok);
    auto stripes = Image::create(2, 1, Image::Format::RGBA8);
    stripes->set_pixel(0, 0, kRed);
    stripes->set_pixel(1, 0, kBlue);
    gpu().texture_create(2, *stripes, Texels::Colour);
    struct Case {
        const char* what;
        TextureRepeat batch_repeat;
        TextureRepeat own_repeat;
        TextureFilter own_filter;
        Rgba at_18;  // UV 0.58 × 2: past the edge
    };
    // At x = 18 the sampled u is 18.5 / 32 * 2 = 1.156. Clamped it takes the last texel, blue;
    // repeated it wraps to 0.156, in the red one. With linear filtering that is 0.3125 texels,
    // 0.1875 short of red's centre, so the blue texel wrapped round from the left gets 0.1875 *
    // 255 = 48 and red 207.
    const Case cases[] = {
        {"inherits the item's clamp", TextureRepeat::Disabled, TextureRepeat::Inherit, TextureFilter::Inherit,
         kBluePixel},
        {"repeats on its own", TextureRepeat::Disabled, TextureRepeat::Enabled, TextureFilter::Inherit, kRedPixel},
        {"clamps on its own", TextureRepeat::Enabled, TextureRepeat::Disabled, TextureFilter::Inherit, kBluePixel},
        {"filters on its own", TextureRepeat::Enabled, TextureRepeat::Enabled, TextureFilter::Linear,
         {207, 0, 48, 255}},
    };
    for (const Case& c : cases) {
        DrawList list;
        UniformValue noise{"noise", ShaderUniformType::Sampler2D, {}, 2, c.own_filter, c.own_repeat};
        list.materials.push_back({shader->get_id(), shader->get_path(), {noise}});
        Batch state;
        // A batch names its material by index into the list's materials, so 0 is the one just
        // added.
        state.material = 0;
        state.repeat = c.batch_repeat;
        add_quad(list, Rect2({0, 0}, {32, 8}), kWholeTexture, kWhite, state);
        const auto frame = draw(list);
        // Wide tolerance: with linear filtering x = 4 lies 0.0625 texels past red's centre and
        // mixes in about 16 of blue.
        EXPECT_TRUE(near(pixel(*frame, 4, 4), kRedPixel, 64)) << c.what;
        EXPECT_TRUE(near(pixel(*frame, 18, 4), c.at_18, 2)) << c.what;
    }
}

TEST_F(GlesBackendTest, MaterialUniformsReachTheProgram) {
    const auto shader = fixture_shader("uniform_channels");
    ASSERT_TRUE(shader->get_parse_errors().empty());
    const ShaderCompileResult compiled = gpu().shader_compile(shader->get_id(), *shader);
    ASSERT_TRUE(compiled.ok) << compiled.message;
    gpu().texture_create(2, *solid_image({1, 1}, Color::from_rgba8(128, 128, 128)), Texels::Colour);

    struct Case {
        float red;
        bool green_on;
        Vector2 blue_alpha;
        Color tint;
        TextureId mask;
        Rgba expected;
    };
    // Tint and mask multiply the result: tint (0.5, 0.25) brings 255 down to 128 and 64, and the
    // grey mask brings red, green and blue to 128. Mask id 0 leaves the colour as it is, as a
    // white texture would.
    const Case cases[] = {
        {0.0F, false, {0.0F, 1.0F}, kWhite, 0, kBlackPixel},
        {0.5F, false, {0.25F, 1.0F}, kWhite, 0, {128, 0, 64, 255}},
        {0.5F, true, {0.25F, 1.0F}, kWhite, 0, {128, 255, 64, 255}},
        {1.0F, true, {1.0F, 1.0F}, Color(0.5F, 0.25F, 1, 1), 0, {128, 64, 255, 255}},
        {1.0F, true, {1.0F, 1.0F}, kWhite, 2, {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        MaterialState material{shader->get_id(), shader->get_path(), {}};
        // Values travel as floats whatever the declared type, a bool as 1 or 0; a sampler has no
        // values and carries a texture id instead.
        material.uniforms = {
            {"red", ShaderUniformType::Float, {c.red}, 0},
            {"green_on", ShaderUniformType::Bool, {c.green_on ? 1.0F : 0.0F}, 0},
            {"blue_alpha", ShaderUniformType::Vec2, {c.blue_alpha.x, c.blue_alpha.y}, 0},
            {"tint", ShaderUniformType::Vec4, {c.tint.r, c.tint.g, c.tint.b, c.tint.a}, 0},
            {"mask", ShaderUniformType::Sampler2D, {}, c.mask},
        };
        DrawList list;
        list.materials.push_back(material);
        Batch state;
        state.material = 0;
        add_quad(list, Rect2({0, 0}, {64, 48}), kWholeTexture, kWhite, state);
        EXPECT_TRUE(near(pixel(*draw(list), 20, 20), c.expected, 2)) << c.red << " " << c.green_on << " " << c.mask;
    }
    gpu().shader_free(shader->get_id());
}

TEST_F(GlesBackendTest, BuiltInInputsReachTheProgram) {
    const auto shader = fixture_shader("builtin_inputs");
    const ShaderCompileResult compiled = gpu().shader_compile(shader->get_id(), *shader);
    ASSERT_TRUE(compiled.ok) << compiled.message;
    gpu().texture_create(4, *solid_image({8, 8}, Color::from_rgba8(153, 0, 0)), Texels::Colour);

    struct Case {
        const char* input;
        float show;
        double expected;  // at pixel (24, 24)
    };
    // Each expected value fits 0 to 1 so that it can be read back as a grey: pixel 24 has its
    // centre at 24.5, where local x is 49 and gives 0.49, or 125. The texel size of an 8 px
    // texture is 1 / 8, and times 4 it gives 0.5, or 128.
    const Case cases[] = {
        {"TIME", 0, 2.5 / 10.0},
        {"LOCAL_VERTEX", 1, (24.5 * 2.0) / 100.0},      // local x runs 0..128 over the 64 px
        {"WORLD_VERTEX", 2, (24.5 / 48.0 * 90.0) / 100.0},  // world y runs 0..90 over the 48 px
        {"TEXTURE_PIXEL_SIZE", 3, 1.0 / 8.0 * 4.0},
        {"COLOR", 4, 0.3},
        {"TEXTURE", 5, 0.6},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.time = 2.5;
        list.materials.push_back({shader->get_id(), shader->get_path(), {{"show", ShaderUniformType::Float, {c.show}, 0}}});
        Batch state = textured(4, {8, 8});
        state.material = 0;
        add_quad(list, Rect2({0, 0}, {64, 48}), kWholeTexture, Color(0.3F, 1, 1, 1), state);
        // add_quad sets local and world to the target position. Different scales here tell the
        // three apart, so a shader input wired to the wrong one gives another grey.
        for (Vertex& v : list.vertices) {
            v.local.x = v.position.x * 2.0F;
            v.world.y = v.position.y / 48.0F * 90.0F;
        }
        const int grey = to_8bit(c.expected);
        EXPECT_TRUE(near(pixel(*draw(list), 24, 24), {grey, grey, grey, 255}, 2)) << c.input;
    }
}

TEST_F(GlesBackendTest, CompileErrorsNameThePathAndLine) {
    const auto broken = fixture_shader("broken");
    const ShaderCompileResult compiled = gpu().shader_compile(broken->get_id(), *broken);
    EXPECT_FALSE(compiled.ok);
    EXPECT_NE(compiled.message.find("Shaders/broken:4: "), std::string::npos) << compiled.message;
    EXPECT_NE(compiled.message.find("undefined_value"), std::string::npos) << compiled.message;

    // A list naming a program the backend does not have still draws, with the default program, and says so once.
    LogCapture log;
    DrawList list;
    list.materials.push_back({broken->get_id(), broken->get_path(), {}});
    Batch state;
    state.material = 0;
    add_quad(list, Rect2({0, 0}, {64, 48}), kWholeTexture, kGreen, state);
    EXPECT_TRUE(near(pixel(*draw(list), 3, 3), kGreenPixel));
    // The second draw is there to show that the error isn't repeated: two draws, one message.
    EXPECT_TRUE(near(pixel(*draw(list), 3, 3), kGreenPixel));
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 1U);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Shaders/broken"));
}

TEST(ProgramLog, DriverLinesBecomePathAndLine) {
    struct Case {
        const char* log;
        const char* named;
    };
    // A position such as 0:4(27) holds the source string, the line and sometimes a column; only
    // the line is kept. The severity follows the path in lower case, a line with no position gets
    // the path alone, blank lines vanish and the result has no newline at its end.
    const Case cases[] = {
        {"0:4(27): error: `x' undeclared\n", "Shaders/a:4: error: `x' undeclared"},
        {"ERROR: 0:12: 'y' : undeclared identifier\n", "Shaders/a:12: error: 'y' : undeclared identifier"},
        {"error: linking failed\n\n  \n", "Shaders/a: error: linking failed"},
        {"0:2(1): warning: w\n0:3(1): error: e", "Shaders/a:2: warning: w\nShaders/a:3: error: e"},
    };
    for (const Case& c : cases) EXPECT_EQ(name_log_lines(c.log, "Shaders/a"), c.named);
}

TEST_F(GlesBackendTest, FaultyCallsAreLoggedOnceAndDrawingGoesOn) {
    gpu().texture_create(1, *solid_image({2, 2}, kRed), Texels::Colour);
    gpu().render_target_create(7, {8, 8});
    struct Case {
        const char* what;
        std::function<void(GlesBackendTest&)> act;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown texture",
         [](GlesBackendTest& t) {
             DrawList list;
             add_quad(list, Rect2({0, 0}, {8, 8}), kWholeTexture, kWhite, textured(99, {2, 2}));
             // Two frames with the same unknown id, to show that it's reported once and not per
             // frame.
             t.draw(list);
             t.draw(list);
         },
         "texture 99 is drawn but does not exist"},
        {"index beyond the vertices",
         [](GlesBackendTest& t) {
             DrawList list;
             add_quad(list, Rect2({0, 0}, {8, 8}), kWholeTexture, kWhite);
             list.indices[2] = 40;
             t.draw(list);
         },
         "indexes vertex 40 of 4"},
        {"batch beyond the indices",
         [](GlesBackendTest& t) {
             DrawList list;
             add_quad(list, Rect2({0, 0}, {8, 8}), kWholeTexture, kWhite);
             list.batches[0].index_count = 9;
             t.draw(list);
         },
         "batch 0 refers to indices"},
        {"update of another size",
         [](GlesBackendTest& t) { t.gpu().texture_update(1, *solid_image({3, 2}, kGreen), Texels::Colour); },
         "texture 1 is updated without"},
        {"grey image", [](GlesBackendTest& t) {
             auto grey = Image::create(2, 2, Image::Format::L8);
             t.gpu().texture_create(2, *grey, Texels::Colour);
         },
         "not a non-empty RGBA8 image"},
        {"empty render target", [](GlesBackendTest& t) { t.gpu().render_target_create(8, {0, 5}); },
         "cannot be 0 x 5"},
        {"frame on a missing target", [](GlesBackendTest& t) { t.draw_to_target(9, {8, 8}, DrawList{}, kRed); },
         "render target 9, which does not exist"},
        {"target sampled while drawn",
         [](GlesBackendTest& t) {
             DrawList list;
             add_quad(list, Rect2({0, 0}, {8, 8}), kWholeTexture, kWhite, textured(7, {8, 8}));
             t.draw_to_target(7, {8, 8}, list, Color(0, 0, 0, 0));
         },
         "render target 7 is sampled while it is drawn into"},
        {"free of a missing texture", [](GlesBackendTest& t) { t.gpu().texture_free(42); }, "42 is freed"},
        {"submit outside a frame", [](GlesBackendTest& t) { t.gpu().submit(DrawList{}); }, "submit outside a frame"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        c.act(*this);
        EXPECT_EQ(log.texts(LogLevel::Error).size(), 1U) << c.what;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.logged)) << c.what;
        DrawList list;
        add_quad(list, Rect2({0, 0}, {64, 48}), kWholeTexture, kWhite, textured(1, {2, 2}));
        // Texture 1 is still the 2 x 2 red one, also after the refused 3 x 2 green update, and a
        // faulty batch hasn't spoiled the next frame.
        EXPECT_TRUE(near(pixel(*draw(list), 5, 5), kRedPixel)) << c.what;
    }
}

// Counts presents and reports the offscreen window's own framebuffer as the screen.
class CountingPresenter final : public FramePresenter {
public:
    Vector2i drawable_size() const override { return HeadlessGl::kSize; }
    // Only counts and swaps nothing, so the window's framebuffer can still be read after the
    // frame.
    void present() override { ++presents; }
    int presents = 0;
};

TEST_F(GlesBackendTest, PresenterGetsWindowFramesTheRightWayUp) {
    CountingPresenter presenter;
    // The backend gets the address of a local object, so it has to be taken back before the test
    // returns.
    gpu().set_presenter(&presenter);
    DrawList list;
    add_quad(list, Rect2({0, 0}, {64, 4}), kWholeTexture, kRed);  // a band along the top
    draw(list);
    gpu().render_target_create(2, {4, 4});
    draw_to_target(2, {4, 4}, DrawList{}, kBlue);
    EXPECT_EQ(presenter.presents, 1);  // render targets are not presented

    // The default framebuffer counts rows from the bottom: the top band lands in its last rows.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    uint8_t top[4] = {};
    uint8_t bottom[4] = {};
    // Row kSize.y - 2 = 46 from the bottom is row 1 from the top, inside the 4 px band; row 1 from
    // the bottom lies far below it.
    glReadPixels(10, kSize.y - 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);
    glReadPixels(10, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
    EXPECT_TRUE(near({top[0], top[1], top[2], top[3]}, kRedPixel));
    // The alpha is filled in as 255, so only the colour counts here.
    EXPECT_TRUE(near({bottom[0], bottom[1], bottom[2], 255}, kBlackPixel));
    gpu().set_presenter(nullptr);
}

}  // namespace
}  // namespace engine::gl_test
