// The whole path on the GPU: a tree of canvas items, the renderer front end and the GLES backend, probed in the
// captured window frame.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/render/shader_material.h"
#include "engine/render/stretch.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"
#include "gl_test_support.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::gl_test {
namespace {

using engine::testing::Box;
using engine::testing::Canvas;
using engine::testing::solid_texture;

// Black has full alpha because it stands for window pixels that no item covers, and the captured
// window is expected to be opaque there. An empty pixel of a render target is expected as {0, 0,
// 0, 0} instead.
constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kGreenPixel{0, 255, 0, 255};
constexpr Rgba kBluePixel{0, 0, 255, 255};
constexpr Rgba kWhitePixel{255, 255, 255, 255};
constexpr Rgba kBlackPixel{0, 0, 0, 255};

// One expected pixel. x and y count from the top left of the captured image with y downwards, as
// canvas positions do, so at scale 1 a probe can be read straight off an item's rect.
struct Probe {
    int x, y;
    Rgba expected;
};

// Gives each test its own tree, window and renderer, since the test framework builds a new fixture
// per test. The window has the reference canvas size, so unless a test sets another size one
// canvas unit is one pixel and the probes need no scaling. Members are destroyed in reverse order:
// first the renderer, then the window whose backend it was given, and last the tree.
class SceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = open_test_window(kReferenceCanvasSize);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use window_
        // and renderer_ without checking them again.
        ASSERT_TRUE(window_);
        renderer_ = std::make_unique<Renderer>(tree_, window_->backend());
        renderer_->set_window_size(window_->pixel_size());
    }

    Node* root() { return tree_.get_root(); }
    // Runs one step of the tree before it captures, so the picture includes what the test changed
    // since the last call.
    std::shared_ptr<Image> frame() {
        tree_.iterate(SceneTree::kPhysicsStep);
        return renderer_->capture();
    }
    // The rect is in the box's own space: Rect2(0, 0, 40, 40) at position {50, 120} covers x 50 to
    // 89 and y 120 to 159. The box is returned so that the caller can go on to set its z index,
    // texture or material.
    Box* box(Node* parent, const char* name, Rect2 rect, Color color, Vector2 position = {}) {
        Box* b = parent->add_child<Box>(name, color);
        b->rect = rect;
        b->set_position(position);
        return b;
    }
    // Uses EXPECT rather than ASSERT, so one run reports each wrong pixel with its coordinates
    // instead of stopping at the first. The default tolerance leaves room for rounding from float
    // colours to 8 bit channels.
    static void expect_probes(const Image& image, std::initializer_list<Probe> probes, int tolerance = 1) {
        for (const Probe& p : probes) EXPECT_TRUE(near(pixel(image, p.x, p.y), p.expected, tolerance)) << p.x << ", " << p.y;
    }

    SceneTree tree_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;  // goes before the window's backend
};

// Texels: red top-left, green top-right, blue bottom-left, white bottom-right.
std::shared_ptr<ImageTexture> quadrants() {
    // Each texel has a colour of its own, so a flip or a turn of the picture puts some colour
    // where a probe expects another.
    auto image = Image::create(2, 2, Image::Format::RGBA8);
    image->set_pixel(0, 0, Color(1, 0, 0, 1));
    image->set_pixel(1, 0, Color(0, 1, 0, 1));
    image->set_pixel(0, 1, Color(0, 0, 1, 1));
    image->set_pixel(1, 1, Color(1, 1, 1, 1));
    return ImageTexture::create_from_image(*image);
}

TEST_F(SceneRender, SpriteLandsWhereItsTransformSaysWithNearestFiltering) {
    struct Case {
        const char* what;
        Vector2 position;
        float rotation;
        Vector2 scale;
        std::vector<Probe> probes;  // texel centres, then a pixel just outside
    };
    // At scale 8 the 2 × 2 texture covers 16 × 16 pixels. Placed at {100, 200} it fills x 100 to
    // 115, so x 108 is the first green column and x 116 the first one outside. A quarter turn
    // sends {x, y} to {-y, x}: the red texel's centre {4, 4} becomes {-4, 4}, which from {200,
    // 300} is the probe {196, 304}. Mirroring sends the same centre to {-4, 4} from {300, 100}.
    const Case cases[] = {
        {"moved and scaled", {100, 200}, 0.0F, {8, 8},
         {{103, 203, kRedPixel}, {108, 200, kGreenPixel}, {100, 215, kBluePixel}, {115, 215, kWhitePixel},
          {116, 208, kBlackPixel}, {104, 199, kBlackPixel}}},
        // +x turns towards +y: the texture's top row runs down the screen, its left column on the right.
        {"quarter turn", {200, 300}, std::numbers::pi_v<float> / 2, {8, 8},
         {{196, 304, kRedPixel}, {196, 312, kGreenPixel}, {188, 304, kBluePixel}, {188, 312, kWhitePixel},
          {201, 304, kBlackPixel}}},
        {"mirrored", {300, 100}, 0.0F, {-8, 8},
         {{296, 104, kRedPixel}, {288, 104, kGreenPixel}, {296, 112, kBluePixel}, {301, 104, kBlackPixel}}},
    };
    const auto texture = quadrants();
    for (const Case& c : cases) {
        auto* sprite = root()->add_child<Sprite2D>();
        sprite->set_texture(texture);
        // Puts the texture's top left corner at the position. The probes are counted from that
        // corner, and the turn and the mirroring go about it.
        sprite->set_centered(false);
        sprite->set_position(c.position);
        sprite->set_rotation(c.rotation);
        sprite->set_scale(c.scale);
        sprite->reset_physics_interpolation();
        const auto image = frame();
        ASSERT_TRUE(image);
        for (const Probe& p : c.probes) {
            EXPECT_TRUE(near(pixel(*image, p.x, p.y), p.expected)) << c.what << " at " << p.x << ", " << p.y;
        }
        sprite->queue_free();
    }
}

// The z index decides first, then y among the children of the sorted parent. Each box is added at
// a place in tree order that would give a different picture if tree order decided.
TEST_F(SceneRender, ZIndexOrdersAcrossYSortAndYSortOrdersByY) {
    auto* world = root()->add_child<Node2D>("World");
    world->set_y_sort_enabled(true);
    // In tree order Low comes before High, but High stands further up, so Low draws over it.
    box(world, "Low", Rect2(0, 0, 40, 40), Color(1, 0, 0, 1), {50, 120});
    // High covers x 70 to 109 and y 100 to 139, so it shares x 70 to 89, y 120 to 139 with Low.
    // The probe at 85, 125 lies in that overlap and clear of Raised, which ends at x 79.
    box(world, "High", Rect2(0, 0, 40, 40), Color(0, 1, 0, 1), {70, 100});
    // Highest of all, but z 1 draws it over both.
    box(world, "Raised", Rect2(0, 0, 20, 60), Color(0, 0, 1, 1), {60, 90})->set_z_index(1);
    // Last in tree order, lowest in z: under everything.
    box(world, "Floor", Rect2(0, 0, 200, 200), Color(1, 1, 1, 1), {0, 0})->set_z_index(-1);
    const auto image = frame();
    ASSERT_TRUE(image);
    expect_probes(*image, {
                              {85, 125, kRedPixel},     // Low over High
                              {100, 105, kGreenPixel},  // High alone
                              {65, 130, kBluePixel},    // Raised over Low
                              {65, 95, kBluePixel},     // Raised over the floor
                              {150, 20, kWhitePixel},   // the floor alone
                              {250, 20, kBlackPixel},
                          });
}

// The expected order from back to front is -1, the world, 2, then the two layers numbered 5 in the
// order they were added.
TEST_F(SceneRender, CanvasLayersDrawByNumberThenTreeOrder) {
    // Makes a separate CanvasLayer for each box, so a box's place in the picture follows from its
    // layer's number and not from its siblings.
    auto layer = [&](const char* name, int number) {
        auto* l = root()->add_child<CanvasLayer>(name);
        l->set_layer(number);
        return l;
    };
    box(layer("Back", -1), "BackBox", Rect2(0, 0, 200, 200), Color(0, 0, 1, 1));
    // The z index of 100 is higher than any layer number used here. It orders items within their
    // own canvas, so layers 2 and 5 must still cover this box.
    box(root(), "WorldBox", Rect2(50, 50, 100, 100), Color(1, 0, 0, 1))->set_z_index(100);
    box(layer("A", 5), "ABox", Rect2(100, 100, 60, 60), Color(1, 1, 0, 1));
    box(layer("B", 5), "BBox", Rect2(120, 120, 60, 60), Color(0, 1, 1, 1));
    // Added last but with a lower number than A and B. The box covers 95 to 104 both ways and A
    // starts at 100, so 97, 97 shows layer 2 over the world while 102, 102 shows A over layer 2.
    box(layer("C", 2), "CBox", Rect2(95, 95, 10, 10), Color(1, 1, 1, 1));
    const auto image = frame();
    ASSERT_TRUE(image);
    expect_probes(*image, {
                              {20, 20, kBluePixel},             // the layer below the world
                              {60, 60, kRedPixel},              // the world over it, whatever its z
                              {97, 97, kWhitePixel},            // layer 2 over the world
                              {102, 102, {255, 255, 0, 255}},   // layer 5 over layer 2 made after it
                              {150, 150, {0, 255, 255, 255}},   // the second layer 5 over the first
                          });
}

TEST_F(SceneRender, ModulateAboveOneAndAdditiveBlendingThroughTheTree) {
    const auto grey = solid_texture(4, 4, Color::from_rgba8(64, 64, 64));
    Box* bright = box(root(), "Bright", Rect2(0, 0, 40, 40), Color(1, 1, 1, 1), {10, 10});
    bright->texture = grey;
    // A factor above 1 must reach the pixels unclamped: 64 × 2 gives the expected 128, while a
    // factor cut to 1 would leave 64.
    bright->set_modulate(Color(2, 2, 2, 1));
    Box* under = box(root(), "Under", Rect2(0, 0, 40, 40), Color(0.2F, 0.2F, 0.2F, 1), {100, 10});
    // Glow is a child of Under at the same place, so the two cover each other and the sums can be
    // read off one pixel: 0.2 + 0.4 is 153 of 255, 0.2 + 0.2 is 102, and blue stays at 0.2, which
    // is 51. Normal blending of the opaque Glow would give 102, 51, 0.
    Box* glow = box(under, "Glow", Rect2(0, 0, 40, 40), Color(0.4F, 0.2F, 0, 1));
    glow->set_blend_mode(BlendMode::Add);
    const auto image = frame();
    ASSERT_TRUE(image);
    expect_probes(*image, {{20, 20, {128, 128, 128, 255}}, {120, 20, {153, 102, 51, 255}}});
}

// The box keeps the same texture object through three frames while the pixels behind it change, so
// a new colour can reach the window only if the changed texture is uploaded again.
TEST_F(SceneRender, TexturesUploadWhenUsedAndAgainWhenUpdated) {
    const auto texture = solid_texture(2, 2, Color(1, 0, 0, 1));
    box(root(), "Pic", Rect2(0, 0, 20, 20), Color(1, 1, 1, 1), {10, 10})->texture = texture;
    expect_probes(*frame(), {{15, 15, kRedPixel}});
    auto green = Image::create(2, 2, Image::Format::RGBA8);
    green->fill(Color(0, 1, 0, 1));
    // The replacement has the same 2 × 2 size, unlike the 3 × 1 picture given to set_image further
    // down, so the two calls cover the cases of an unchanged and a changed size.
    ASSERT_TRUE(texture->update(*green));
    expect_probes(*frame(), {{15, 15, kGreenPixel}});
    auto blue = Image::create(3, 1, Image::Format::RGBA8);
    blue->fill(Color(0, 0, 1, 1));
    ASSERT_TRUE(texture->set_image(*blue));  // a new size: the backend texture is made again
    expect_probes(*frame(), {{15, 15, kBluePixel}});
}

TEST_F(SceneRender, ShaderParameterChangesThePictureAndBrokenProgramsFallBack) {
    const auto material = ShaderMaterial::create(fixture_shader("uniform_channels"));
    Box* tinted = box(root(), "Tinted", Rect2(0, 0, 40, 40), Color(1, 1, 1, 1), {10, 10});
    tinted->set_material(material);
    // Its own colour is green, which is what must show when its program cannot be used: the item
    // is drawn plainly instead of vanishing.
    Box* broken = box(root(), "Broken", Rect2(0, 0, 40, 40), Color(0, 1, 0, 1), {100, 10});
    broken->set_material(ShaderMaterial::create(fixture_shader("broken")));

    LogCapture log;
    material->set_shader_parameter("red", 1.0);
    auto image = frame();
    ASSERT_TRUE(image);
    expect_probes(*image, {{20, 20, kRedPixel}, {110, 20, kGreenPixel}});
    // The streamed text is evaluated when the check fails, and then the log may hold no line, so
    // the empty case is told apart before element 0 is read.
    EXPECT_TRUE(log.contains(LogLevel::Error, "Shaders/broken:4: ")) << (log.lines().empty() ? "" : log.lines()[0].text);

    // Changes parameters of a material that has already been drawn, without touching the item, and
    // the next frame must show them. Half of 255 is 127.5, which may round either way, hence the
    // wider tolerance.
    material->set_shader_parameter("red", 0.5);
    material->set_shader_parameter("green_on", true);
    expect_probes(*frame(), {{20, 20, {128, 255, 0, 255}}}, 2);
}

TEST_F(SceneRender, RenderTargetIsDrawnThenSampledBySprites) {
    const auto target = RenderTargetTexture::create({32, 32});
    ASSERT_TRUE(target);
    // Lives on the stack and is drawn by the explicit call below. The target keeps the picture,
    // which the sprite then samples in the next frame.
    Node2D offscreen("Offscreen");
    box(&offscreen, "TopLeft", Rect2(0, 0, 16, 16), Color(1, 0, 0, 1));
    box(&offscreen, "BottomRight", Rect2(16, 16, 16, 16), Color(0, 0, 1, 1));
    // Not in the tree: drawn only into the target.
    renderer_->render_to_target(offscreen, *target);

    auto* sprite = root()->add_child<Sprite2D>();
    sprite->set_texture(target);
    sprite->set_centered(false);
    sprite->set_position({100, 100});
    const auto image = frame();
    ASSERT_TRUE(image);
    // The sprite starts at 100, so probe 104 is target pixel 4, inside the red quarter, and 124 is
    // pixel 24, inside the blue one. The other two quarters were left transparent, and the black
    // window shows through them.
    expect_probes(*image, {{104, 104, kRedPixel}, {124, 124, kBluePixel}, {124, 104, kBlackPixel},
                           {104, 124, kBlackPixel}});
    // With a target given, the capture reads that texture instead of the window. Its untouched
    // pixels have alpha 0, where the window's probes found opaque black.
    const auto offscreen_pixels = renderer_->capture(target.get());
    ASSERT_TRUE(offscreen_pixels);
    EXPECT_TRUE(near(pixel(*offscreen_pixels, 2, 2), kRedPixel));
    EXPECT_TRUE(near(pixel(*offscreen_pixels, 2, 30), {0, 0, 0, 0}));
}

// Draws one subtree twice, first through a target and then directly, and asks for identical
// pixels. The target is both queued and sampled in a single paint call, so its content must be
// ready within that same frame.
TEST_F(SceneRender, AQueuedOffscreenDrawShowsInItsOwnFrameAsTheSubtreeDrawnDirectly) {
    const auto target = RenderTargetTexture::create({40, 40});
    ASSERT_TRUE(target);
    auto* layer = root()->add_child<Node2D>("Layer");
    // Hidden in the first frame, so that the picture at 100, 100 can come from the target alone.
    layer->hide();
    box(layer, "Red", Rect2(0, 0, 16, 16), Color(1, 0, 0, 1));
    box(layer, "Blue", Rect2(0, 0, 24, 12), Color(0, 0, 1, 1), {10, 20});
    // Half transparent and overlapping both other boxes, so the comparison also covers blending.
    // It ends at 36, within the 40 × 40 target.
    box(layer, "Glaze", Rect2(0, 0, 30, 30), Color(0, 1, 0, 0.5F), {6, 6});
    bool use_layer = true;
    auto* user = root()->add_child<Canvas>("User");
    user->paint = [&](Canvas& self) {
        if (!use_layer) return;
        // The target is cleared to opaque black, the same ground the direct drawing finds in the
        // window. Glaze therefore blends over equal colours in both frames.
        Viewport::of(self)->queue_offscreen_draw(*layer, target, Color(0, 0, 0, 1));
        self.draw_texture_rect(target, Rect2(100, 100, 40, 40), false);
    };
    const auto through_layer = frame();
    ASSERT_TRUE(through_layer);

    use_layer = false;
    // The paint function reads use_layer by reference and the node cannot notice that it changed,
    // so a redraw has to be asked for.
    user->queue_redraw();
    layer->set_position({100, 100});
    layer->show();
    const auto direct = frame();
    ASSERT_TRUE(direct);
    int differing = 0;
    // Compares the 40 × 40 picture at 100 with a margin of 4 pixels on each side, so anything
    // spilling over its edge counts too. The tolerance is 0.
    for (int y = 96; y < 144; ++y) {
        for (int x = 96; x < 144; ++x) differing += near(pixel(*through_layer, x, y), pixel(*direct, x, y), 0) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0);
    // Two blank frames would also be equal. This pixel is local 2, 2, inside Red and outside
    // Glaze, which starts at 6, so it shows that the layer was drawn.
    EXPECT_TRUE(near(pixel(*through_layer, 102, 102), kRedPixel));
}

// Adds a node that draws by the given function. The function is stored and runs during a later
// frame, so whatever it captures by reference must still exist when that frame is drawn.
Canvas* painter(Node* parent, std::function<void(Canvas&)> paint, Vector2 position = {}, Vector2 scale = {1, 1}) {
    auto* p = parent->add_child<Canvas>("Painter");
    p->paint = std::move(paint);
    p->set_position(position);
    p->set_scale(scale);
    return p;
}

// Red pixels from x along row y, and where the run starts.
int red_run(const Image& image, int y, int& start) {
    // Counts each pixel of the row with red above 200, gaps included: two stripes of 3 pixels with
    // black between them give 6. When the row has none, start stays -1 and the length is 0.
    start = -1;
    int length = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (pixel(image, x, y).r > 200) {
            if (start < 0) start = x;
            ++length;
        }
    }
    return length;
}

TEST_F(SceneRender, ShadersSeeTheRegionOfAnAtlasFrameAndItemValues) {
    // Two animation frames side by side in one atlas.
    auto sheet = Image::create(8, 4, Image::Format::RGBA8);
    sheet->fill(Color(1, 1, 1, 1));
    const std::shared_ptr<Texture> atlas = ImageTexture::create_from_image(*sheet);
    // Writes the region coordinates into red and green and the item's value into blue, so both can
    // be read back from a captured pixel. An item that sets no progress keeps the default 0.
    const auto region_shader = Shader::create("Shaders/dissolve",
                                              "item uniform float progress = 0.0;\n"
                                              "void main() { FRAG_COLOR = vec4(REGION_UV, progress, 1.0); }");
    const auto material = ShaderMaterial::create(region_shader);
    Sprite2D* frames[2] = {};
    for (int i = 0; i < 2; ++i) {
        frames[i] = root()->add_child<Sprite2D>();
        frames[i]->set_texture(AtlasTexture::create(atlas, Rect2(static_cast<float>(4 * i), 0, 4, 4)));
        frames[i]->set_centered(false);
        frames[i]->set_scale({8, 8});
        frames[i]->set_position({static_cast<float>(10 + 40 * i), 10});
        frames[i]->set_material(material);
    }
    // Set on the item, not on the material both sprites share, so the first one stays at 0. The
    // value must not split the drawing either: both sprites are expected in a single batch.
    frames[1]->set_item_shader_parameter("progress", 1.0);
    const auto image = frame();
    ASSERT_TRUE(image);
    EXPECT_EQ(renderer_->get_last_draw_list().batches.size(), 1U);
    // The same point of each frame: x 3/4, y 1/4 across the region.
    const int grey_x = static_cast<int>(std::lround(255.0 * 24.5 / 32.0));
    // A pixel is shaded at its centre, so pixel 8 of 32 gives 8.5 / 32 × 255 = 67.7, rounded to
    // 68, and pixel 24 gives 195. Coordinates over the whole atlas would differ between the two
    // frames.
    const int grey_y = static_cast<int>(std::lround(255.0 * 8.5 / 32.0));
    expect_probes(*image, {{10 + 24, 10 + 8, {grey_x, grey_y, 0, 255}}, {50 + 24, 10 + 8, {grey_x, grey_y, 255, 255}}},
                  2);
}

TEST_F(SceneRender, LinearAtlasRegionsStayInsideTheirTexels) {
    auto sheet = Image::create(8, 4, Image::Format::RGBA8);
    sheet->fill(Color(1, 0, 0, 1));
    sheet->fill_rect({4, 0, 4, 4}, Color(0, 0, 1, 1));  // the neighbour frame
    const std::shared_ptr<Texture> atlas = ImageTexture::create_from_image(*sheet);
    auto* sprite = root()->add_child<Sprite2D>();
    sprite->set_texture(AtlasTexture::create(atlas, Rect2(0, 0, 4, 4)));
    sprite->set_centered(false);
    sprite->set_position({10, 10});
    sprite->set_scale({8, 8});
    sprite->set_texture_filter(TextureFilter::Linear);
    const auto image = frame();
    ASSERT_TRUE(image);
    // The last column, x 41, is sampled at 31.5 / 8 = 3.94 texels. Plain linear filtering would
    // mix the red texel centred at 3.5 with the blue one at 4.5, about 44 percent blue, so
    // sampling has to be held inside the region.
    for (int x = 10; x < 42; ++x) EXPECT_TRUE(near(pixel(*image, x, 20), kRedPixel, 1)) << x;
}

// A floor of tiles cut from a 2 × 2 atlas of 4 × 4 cells, each tile next to tiles of other cells, as sprite regions
// (left) and as draw_texture_rect_region (right), magnified with linear filtering. Every pixel of a tile, its
// edges included, is its own cell's colour: no seam takes colour from the cells around it in the atlas.
TEST_F(SceneRender, AMagnifiedLinearFloorOfAtlasCellsShowsNoSeams) {
    constexpr int kCell = 4;
    constexpr int kColumns = 4;
    constexpr int kRows = 3;
    const Color colours[4] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1)};
    auto sheet = Image::create(2 * kCell, 2 * kCell, Image::Format::RGBA8);
    // % and / bind as tightly as * and group from the left, so cell 3 is filled at (3 % 2) × 4 = 4
    // across and (3 / 2) × 4 = 4 down. cell_rect uses the same formula, which keeps cell numbers
    // and colours in step.
    for (int i = 0; i < 4; ++i) sheet->fill_rect({i % 2 * kCell, i / 2 * kCell, kCell, kCell}, colours[i]);
    const std::shared_ptr<Texture> atlas = ImageTexture::create_from_image(*sheet);
    // Each tile's right and lower neighbours are of other cells.
    const auto cell_of = [](int column, int row) { return (column + 2 * row) % 4; };
    const auto cell_rect = [&](int cell) {
        return Rect2(static_cast<float>(cell % 2 * kCell), static_cast<float>(cell / 2 * kCell), kCell, kCell);
    };
    const auto tile_at = [&](int column, int row) {
        return Vector2(static_cast<float>(column * kCell), static_cast<float>(row * kCell));
    };
    struct Floor {
        float zoom;
        Vector2 sprites_at;  // the other floor stands to its right
    };
    // The four zooms make tiles of 6, 8, 10 and 12 pixels, so tile edges fall on whole pixels. The
    // tallest floor is 36 pixels high and the widest 48, so with these positions and the 180
    // between the two kinds no floors overlap.
    const Floor floors[] = {{1.5F, {10, 10}}, {2.0F, {10, 40}}, {2.5F, {10, 80}}, {3.0F, {10, 120}}};
    constexpr float kSecondFloor = 180;
    for (const Floor& floor : floors) {
        for (const bool by_sprites : {true, false}) {
            auto* node = root()->add_child<Canvas>();
            node->set_position(floor.sprites_at + Vector2(by_sprites ? 0 : kSecondFloor, 0));
            node->set_scale({floor.zoom, floor.zoom});
            node->set_texture_filter(TextureFilter::Linear);
            if (!by_sprites) {
                // Runs during the frame() call after both loops have ended. It may therefore refer
                // by reference to names declared outside the loops, such as atlas and tile_at, but
                // not to floor, by_sprites or node.
                node->paint = [&](Canvas& canvas) {
                    for (int row = 0; row < kRows; ++row) {
                        for (int column = 0; column < kColumns; ++column) {
                            canvas.draw_texture_rect_region(atlas, Rect2(tile_at(column, row), {kCell, kCell}),
                                                            cell_rect(cell_of(column, row)));
                        }
                    }
                };
                continue;
            }
            for (int row = 0; row < kRows; ++row) {
                for (int column = 0; column < kColumns; ++column) {
                    auto* tile = node->add_child<Sprite2D>();
                    tile->set_texture(atlas);
                    tile->set_centered(false);
                    tile->set_region_enabled(true);
                    tile->set_region_rect(cell_rect(cell_of(column, row)));
                    // In the parent's unscaled units; the zoom comes from the parent node, as it
                    // does for the rects drawn by the other floor.
                    tile->set_position(tile_at(column, row));
                }
            }
        }
    }
    const auto image = frame();
    ASSERT_TRUE(image);
    // Saved before the pixel checks, because the first wrong pixel ends the test and the picture
    // is then wanted most.
    EXPECT_EQ(image->save_png(picture_path("linear_atlas_floor.png")), Error::Ok);
    for (const Floor& floor : floors) {
        for (const float left : {floor.sprites_at.x, floor.sprites_at.x + kSecondFloor}) {
            for (int row = 0; row < kRows; ++row) {
                for (int column = 0; column < kColumns; ++column) {
                    // The end is exclusive. At zoom 2.5 tile 1, 1 of the sprite floor starts at
                    // {10 + 10, 80 + 10} and ends before {30, 100}.
                    const Vector2 from = Vector2(left, floor.sprites_at.y) + tile_at(column, row) * floor.zoom;
                    const Vector2 to = from + Vector2(kCell, kCell) * floor.zoom;
                    const Color& cell = colours[cell_of(column, row)];
                    const Rgba expected{cell.r8(), cell.g8(), cell.b8(), 255};
                    for (int y = static_cast<int>(std::lround(from.y)); y < static_cast<int>(std::lround(to.y)); ++y) {
                        for (int x = static_cast<int>(std::lround(from.x)); x < static_cast<int>(std::lround(to.x));
                             ++x) {
                            ASSERT_TRUE(near(pixel(*image, x, y), expected))
                                << "zoom " << floor.zoom << (left == floor.sprites_at.x ? " sprites" : " rects")
                                << ", tile " << column << ", " << row << " at " << x << ", " << y;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(SceneRender, VerticesSnapToWholePixelsSoTexelsKeepTheirWidth) {
    // Red, black, red, black: 1-texel stripes at ×3 from x = 10.5.
    auto stripes = Image::create(4, 1, Image::Format::RGBA8);
    stripes->fill(Color(0, 0, 0, 1));
    stripes->set_pixel(0, 0, Color(1, 0, 0, 1));
    stripes->set_pixel(2, 0, Color(1, 0, 0, 1));
    auto* sprite = root()->add_child<Sprite2D>();
    sprite->set_texture(ImageTexture::create_from_image(*stripes));
    sprite->set_centered(false);
    sprite->set_position({10.5F, 10.5F});
    sprite->set_scale({3, 3});
    const auto image = frame();
    ASSERT_TRUE(image);
    int start = 0;
    // Two red texels at three pixels each. Whether the sprite snaps to 10 or 11 is left open: row
    // 12 lies inside it either way, and the pattern below is counted from the start that was
    // found.
    EXPECT_EQ(red_run(*image, 12, start), 6);
    for (int x = 0; x < 12; ++x) {
        const bool red = (x / 3) % 2 == 0;
        EXPECT_EQ(pixel(*image, start + x, 12).r > 200, red) << x;
    }
}

// The filled rect would cover x 10 to 29 and y 10 to 19. The outline must take the outermost of
// these pixels and nothing beside them, so the probes sit on the line, one pixel inside it and one
// outside.
TEST_F(SceneRender, AOnePixelOutlineLiesOnItsFilledRect) {
    painter(root(), [](Canvas& p) { p.draw_rect(Rect2(10, 10, 20, 10), Color(1, 0, 0, 1), false, 1); });
    const auto image = frame();
    ASSERT_TRUE(image);
    expect_probes(*image, {{10, 10, kRedPixel}, {29, 10, kRedPixel}, {10, 19, kRedPixel}, {29, 19, kRedPixel},
                           {20, 10, kRedPixel}, {10, 15, kRedPixel}, {15, 15, kBlackPixel}, {11, 11, kBlackPixel},
                           {9, 10, kBlackPixel}, {30, 10, kBlackPixel}, {10, 9, kBlackPixel}, {10, 20, kBlackPixel}});
}

TEST_F(SceneRender, AntialiasedEdgesFadeOverOnePixelAtAnyScale) {
    // A square whose right edge lands at x = 20.25 and a circle of radius 10.25 (target pixels, probed through a
    // rim vertex) at every scale: the pixel the edge crosses is a quarter covered, its neighbours whole or empty.
    for (const float scale : {1.0F, 8.0F, 0.25F}) {
        SCOPED_TRACE(scale);
        // Clears away the shapes of the previous scale, which would otherwise be drawn under the
        // new ones.
        root()->free_children_except(nullptr);
        painter(root(),
                [scale](Canvas& p) {
                    // Divided by the scale that the node multiplies back in: at scale 8 the local
                    // half width is 1.28125 and the edge still lands 10.25 pixels from the centre.
                    const float e = 10.25F / scale;
                    const Vector2 square[] = {{-e, -e}, {e, -e}, {e, e}, {-e, e}};
                    p.draw_convex_polygon(square, Color(1, 0, 0, 1), true);
                },
                {10, 30}, {scale, scale});
        painter(root(), [scale](Canvas& p) { p.draw_circle({0, 0}, 10.25F / scale, Color(1, 0, 0, 1), true, -1, true); },
                {60, 30.5F}, {scale, scale});
        const auto image = frame();
        ASSERT_TRUE(image);
        for (const int x0 : {10, 60}) {
            EXPECT_TRUE(near(pixel(*image, x0 + 9, 30), kRedPixel, 3));
            // The edge at x0 + 10.25 covers a quarter of this pixel, and 255 / 4 is about 64. A
            // fade measured in local units would instead grow or shrink with the scale.
            EXPECT_TRUE(near(pixel(*image, x0 + 10, 30), {64, 0, 0, 255}, 8));
            EXPECT_TRUE(near(pixel(*image, x0 + 11, 30), kBlackPixel, 3));
        }
    }
}

TEST_F(SceneRender, AStripDrawsTheSamePixelsFromEitherEnd) {
    // A figure of eight that crosses itself, as a snake's body does.
    std::vector<Vector2> path;
    // The 41 points end where they began. The path passes 100, 100 at the start, halfway and at
    // the end, so the body overlaps itself there.
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40.0F * 2.0F * std::numbers::pi_v<float>;
        path.push_back({100 + 60 * std::sin(t), 100 + 40 * std::sin(2 * t)});
    }
    std::vector<Vector2> reversed(path.rbegin(), path.rend());
    const auto scales = solid_texture(4, 4, Color(0.2F, 0.8F, 0.3F, 1));
    std::vector<Color> colors(path.size(), Color(1, 1, 1, 1));
    std::shared_ptr<Image> pictures[2];
    for (int i = 0; i < 2; ++i) {
        root()->free_children_except(nullptr);
        const std::vector<Vector2>& points = i == 0 ? path : reversed;
        Canvas* body = painter(root(), [&points, &scales](Canvas& p) { p.draw_textured_polyline(points, scales, 12); });
        body->set_texture_repeat(TextureRepeat::Enabled);
        painter(root(), [&points, &colors](Canvas& p) {
            std::vector<Vector2> shifted;
            // The textured body reaches no further right than about x 166 and the shifted strip
            // starts at 190, so the two drawings stay apart in one picture.
            for (const Vector2& q : points) shifted.push_back(q + Vector2{150, 0});
            p.draw_triangle_strip(shifted, colors);
        });
        pictures[i] = frame();
        ASSERT_TRUE(pictures[i]);
    }
    EXPECT_TRUE(near(pixel(*pictures[0], 100, 100), {51, 204, 77, 255}));  // the crossing is drawn
    // Compares the whole images byte for byte, so a single pixel covered from one end and not from
    // the other fails the test.
    EXPECT_EQ(pictures[0]->get_data(), pictures[1]->get_data());
}

TEST_F(SceneRender, CanvasStretchesIntoTheWindow) {
    // Set before the loop, as both windows rely on a canvas that may grow. The box at x 700 lies
    // beyond the reference width and shows only in the wide window.
    Viewport::of(tree_).set_stretch_policy({StretchAspect::Expand, false});
    box(root(), "Corner", Rect2(0, 0, 10, 10), Color(1, 0, 0, 1), {10, 10});
    box(root(), "FarRight", Rect2(0, 0, 10, 10), Color(0, 1, 0, 1), {700, 10});
    struct Case {
        Vector2i window;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // Half size: the canvas scales by 0.5.
        {{195, 422}, {{7, 7, kRedPixel}, {4, 7, kBlackPixel}, {10, 7, kBlackPixel}}},
        // Twice as wide: the height fits at scale 1 and the canvas grows to the right, where FarRight shows.
        {{780, 844}, {{15, 15, kRedPixel}, {705, 15, kGreenPixel}}},
    };
    for (const Case& c : cases) {
        renderer_->set_window_size(c.window);
        const auto image = frame();
        ASSERT_TRUE(image);
        // Checked before the probes, since the one at x 705 exists only in a picture of the new
        // size.
        ASSERT_EQ(image->size(), c.window);
        for (const Probe& p : c.probes) {
            EXPECT_TRUE(near(pixel(*image, p.x, p.y), p.expected)) << c.window.x << " at " << p.x << ", " << p.y;
        }
    }
}

}  // namespace
}  // namespace engine::gl_test
