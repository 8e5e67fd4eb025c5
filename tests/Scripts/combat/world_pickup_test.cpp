/*
 * Draws world pickups without a display and checks their shapes by reading back the recorded
 * vertices. The fixture puts a pickup of a given kind in the scene tree, runs one frame so the
 * renderer fills its command list, and hands that list to the test. One test picks out the shadow
 * by its exact colour, the other finds the question mark by the font texture its runs use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/field/world_pickup.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "combat_fixture.h"
#include "engine/render/canvas_commands.h"
#include "engine/render/null_backend.h"
#include "engine/renderer/renderer.h"
#include "engine/text/bitmap_font.h"

namespace {

using combat_testing::CombatTest;

// A pickup drawn under a null renderer, at age 0 (bob (0, -3)).
class WorldPickupDrawing : public CombatTest {
protected:
    // The kind is set before the node enters the tree, and processing is switched off before the
    // frame so the bob offset stays fixed. The tree owns the pickup, so the returned reference
    // lives as long as the node stays there.
    const engine::CanvasCommands& drawn(const std::string& kind) {
        auto node = std::make_unique<WorldPickup>();
        node->kind = kind;
        WorldPickup* pickup = tree.get_root()->add_child(std::move(node));
        pickup->set_process(false);
        run_frames(1);
        return pickup->get_draw_commands();
    }

    // Bounds of the vertices of the runs drawn from one of the font's glyph pictures.
    static std::optional<engine::Rect2> glyph_bounds(const engine::CanvasCommands& commands,
                                                     const engine::BitmapFont& font) {
        // Stays empty when the font has no such glyph or no run uses its texture, which is how a
        // kind without a mark is recognised.
        std::optional<engine::Rect2> bounds;
        // Its 20 px picture is made for the screen, on the font's own pages.
        engine::Glyph mark;
        if (!font.get_glyph_for_screen(U'?', 20.0F, 1.0F, mark)) return bounds;
        for (const engine::CanvasRun& run : commands.runs()) {
            if (run.texture != mark.texture) continue;
            for (uint32_t k = run.first_index; k < run.first_index + run.index_count; ++k) {
                const engine::Vector2 p = commands.vertices()[commands.indices()[k]].position;
                // The first vertex starts the box as a zero-size rectangle; starting from a
                // default one would pull the origin into the bounds.
                bounds = bounds ? bounds->merge(engine::Rect2(p, {})) : engine::Rect2(p, {});
            }
        }
        return bounds;
    }

    engine::NullBackend backend;
    engine::Renderer renderer{tree, backend};
};

TEST_F(WorldPickupDrawing, TheShadowIsAPixelEllipseUnderEveryKind) {
    for (const char* kind : {"exp", "chest", "equipment", "ration"}) {
        const engine::CanvasCommands& commands = drawn(kind);
        std::vector<engine::Vector2> shadow;
        for (const engine::CanvasVertex& v : commands.vertices()) {
            if (v.color == engine::Color(0, 0, 0, 0.3F)) shadow.push_back(v.position);
        }
        ASSERT_FALSE(shadow.empty()) << kind;
        // Whole 2 px rows on the pixel grid, within the 40 x 12 ellipse about (0, 12) give or take a row.
        for (const engine::Vector2 p : shadow) {
            EXPECT_EQ(p.y, std::round(p.y)) << kind;
            EXPECT_LE(std::abs(p.x), 20.0F) << kind;
            EXPECT_GE(p.y, 6.0F - 2.0F) << kind;
            EXPECT_LE(p.y, 18.0F + 2.0F) << kind;
        }
        const auto [left, right] = std::minmax_element(shadow.begin(), shadow.end(),
                                                       [](engine::Vector2 a, engine::Vector2 b) { return a.x < b.x; });
        // At least 36 of the full 40 px, so a shadow that is merely small cannot pass the limits
        // above.
        EXPECT_GE(right->x - left->x, 36.0F) << kind;
    }
}

TEST_F(WorldPickupDrawing, OnlyTheEquipmentStarCarriesAQuestionMark) {
    const struct {
        const char* kind;
        bool marked;
    } cases[] = {{"equipment", true}, {"exp", false}, {"chest", false}, {"haste", false}};
    const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_reading_font();
    ASSERT_NE(font, nullptr);
    for (const auto& [kind, marked] : cases) {
        const std::optional<engine::Rect2> glyph = glyph_bounds(drawn(kind), *font);
        ASSERT_EQ(glyph.has_value(), marked) << kind;
        if (!marked) continue;
        // On the baseline at bob + (-6, 8), inside the star's 22 px reach.
        EXPECT_NEAR(glyph->position.x, -6.0F, 3.0F);
        // The bob of -3 plus the offset of 8 puts the baseline at y = 5.
        EXPECT_NEAR(glyph->end().y, 5.0F, 3.0F);
        EXPECT_GT(glyph->size.y, 8.0F);
        EXPECT_LT(glyph->size.y, 22.0F);
    }
}

}  // namespace
