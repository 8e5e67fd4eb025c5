/*
 * Checks where containers and anchors place their children, using controls with a fixed minimum
 * size so that expected rects can be worked out by hand. Changes to children, flags or theme
 * values only mark the layout as stale; it is settled by the next frame or by the first read of a
 * size or position. Most tests therefore change something and read the rect straight away. Minimum
 * sizes travel up from child to container, and the final rects travel back down.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ui/box_container.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/theme.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using testing::Sized;
using testing::UiFixture;

// The minimum applies to both axes, while the size flags are set only along the box's axis.
struct Child {
    float minimum;
    int flags;
    float ratio;
    bool visible;
};

struct BoxCase {
    const char* name;
    bool vertical;
    BoxContainer::Alignment alignment;
    std::vector<Child> children;
    std::vector<Rect2> along;  // start and length on the box's axis, as (start, 0, length, 0)
};

TEST(BoxContainer, SharesFreeSpaceByRatioAfterMinimumsAndSeparation) {
    using A = BoxContainer::Alignment;
    constexpr int F = Control::SizeFill;
    constexpr int E = Control::SizeExpandFill;
    // The box is 200 long with gaps of 10. For 1:3, 200 - 20 - 2 * 10 = 160 is shared as 40 and
    // 120. In the second case a share of 40 is below the minimum of 100, so that child keeps 100
    // and the last gets 60. A hidden child takes its gap away too: 200 - 20 - 10 = 170. Without
    // expanders 60 px are used, and the 140 left over go half in front when centred and all in
    // front at the end.
    const BoxCase cases[] = {
        {"ratios 1:3", true, A::Begin, {{20, F, 1, true}, {0, E, 1, true}, {0, E, 3, true}},
         {{0, 0, 20, 0}, {30, 0, 40, 0}, {80, 0, 120, 0}}},
        {"a share below its minimum keeps the minimum", true, A::Begin,
         {{20, F, 1, true}, {100, E, 1, true}, {0, E, 3, true}},
         {{0, 0, 20, 0}, {30, 0, 100, 0}, {140, 0, 60, 0}}},
        {"hidden children take no space", false, A::Begin,
         {{20, F, 1, true}, {50, E, 1, false}, {0, E, 1, true}},
         {{0, 0, 20, 0}, {0, 0, 0, 0}, {30, 0, 170, 0}}},
        {"centred when nobody expands", false, A::Center, {{20, F, 1, true}, {30, F, 1, true}},
         {{70, 0, 20, 0}, {100, 0, 30, 0}}},
        {"at the end", true, A::End, {{20, F, 1, true}, {30, F, 1, true}}, {{140, 0, 20, 0}, {170, 0, 30, 0}}},
        {"thirds land on whole pixels", false, A::Begin,
         {{0, E, 1, true}, {0, E, 1, true}, {0, E, 1, true}},
         {{0, 0, 60, 0}, {70, 0, 60, 0}, {140, 0, 60, 0}}},
    };
    for (const BoxCase& c : cases) {
        UiFixture ui;
        // The casts give both branches a common type; the two box classes are unrelated pointers
        // to the conditional operator.
        BoxContainer* box = c.vertical ? static_cast<BoxContainer*>(ui.screen->add_child<VBoxContainer>())
                                       : static_cast<BoxContainer*>(ui.screen->add_child<HBoxContainer>());
        box->add_theme_constant_override("separation", 10);
        box->set_alignment(c.alignment);
        box->set_size({200, 200});
        std::vector<Sized*> children;
        for (const Child& spec : c.children) {
            auto* child = box->add_child<Sized>("Child", Vector2(spec.minimum, spec.minimum));
            if (c.vertical) {
                child->set_v_size_flags(spec.flags);
            } else {
                child->set_h_size_flags(spec.flags);
            }
            child->set_stretch_ratio(spec.ratio);
            child->set_visible(spec.visible);
            children.push_back(child);
        }
        for (size_t i = 0; i < children.size(); ++i) {
            // A hidden child keeps an entry in the table so that the indices match, but its rect
            // is not compared.
            if (!c.children[i].visible) continue;
            const Rect2 rect = children[i]->get_rect();
            const float start = c.vertical ? rect.position.y : rect.position.x;
            const float length = c.vertical ? rect.size.y : rect.size.x;
            EXPECT_EQ(start, c.along[i].position.x) << c.name << " child " << i;
            EXPECT_EQ(length, c.along[i].size.x) << c.name << " child " << i;
            // Across its axis a child fills the box, whatever its flags along the axis say.
            EXPECT_EQ(c.vertical ? rect.size.x : rect.size.y, 200.0F) << c.name << " fills across";
        }
    }
}

TEST(BoxContainer, ShowingAHiddenChildMakesRoomAgain) {
    UiFixture ui;
    auto* box = ui.screen->add_child<VBoxContainer>();
    box->add_theme_constant_override("separation", 0);
    auto* a = box->add_child<Sized>("A", Vector2(10, 10));
    auto* b = box->add_child<Sized>("B", Vector2(10, 10));
    b->hide();
    // With the separation at 0, only the visible child counts towards the minimum.
    EXPECT_EQ(box->get_combined_minimum_size(), Vector2(10, 10));
    b->show();
    EXPECT_EQ(box->get_combined_minimum_size(), Vector2(10, 20));
    EXPECT_EQ(b->get_position(), Vector2(0, 10));
    EXPECT_EQ(a->get_position(), Vector2(0, 0));
}

TEST(Containers, MinimumSizesPropagateUpAndGrowTheOutermost) {
    UiFixture ui;
    auto* margin = ui.screen->add_child<MarginContainer>();
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) {
        margin->add_theme_constant_override(side, 5);
    }
    auto* column = margin->add_child<VBoxContainer>();
    column->add_theme_constant_override("separation", 4);
    auto* first = column->add_child<Sized>("First", Vector2(30, 10));
    column->add_child<Sized>("Second", Vector2(50, 10));
    // Widths take the maximum and heights add up: 10 + 4 + 10 = 24. The margins then add 5 on each
    // side, giving 60 × 34.
    EXPECT_EQ(column->get_combined_minimum_size(), Vector2(50, 24));
    EXPECT_EQ(margin->get_size(), Vector2(60, 34));

    // Growth deep in the tree must reach the outermost container: the column becomes 80 × 54 and
    // the margin container 90 × 64.
    first->set_content_minimum({80, 40});
    EXPECT_EQ(margin->get_size(), Vector2(90, 64));
    EXPECT_EQ(column->get_rect(), Rect2(5, 5, 80, 54));

    // Custom and content minimums combine per axis by the larger value, here 100 × 40, so the
    // height stays put.
    first->set_custom_minimum_size({100, 0});
    EXPECT_EQ(margin->get_size(), Vector2(110, 64));
}

TEST(Containers, MovedChildrenAreLaidOutAgainBeforeTheFrameIsDrawn) {
    UiFixture ui;
    auto* row = ui.screen->add_child<HBoxContainer>();
    row->add_theme_constant_override("separation", 0);
    auto* a = row->add_child<Sized>("A", Vector2(10, 10));
    auto* b = row->add_child<Sized>("B", Vector2(20, 10));
    row->move_child(b, 0);
    ui.frame();
    EXPECT_EQ(b->get_position().x, 0.0F);
    EXPECT_EQ(a->get_position().x, 20.0F);

    // Removal hands the child to the caller, and ignoring the result destroys it; b must not be
    // used after this line.
    row->remove_child(b);  // handed back, then dropped
    ui.frame();
    EXPECT_EQ(a->get_position().x, 0.0F);
    EXPECT_EQ(row->get_size(), Vector2(10, 10));
}

TEST(Containers, ChangesInOneFrameAreLaidOutOnceAndReadsSeeTheResult) {
    UiFixture ui;
    auto* column = ui.screen->add_child<VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 4);
    // Settles the first layout before the counter is connected, so that only later sorts are
    // counted.
    ui.frame();
    int sorts = 0;
    column->sort_children.connect(nullptr, [&] { ++sorts; });
    std::vector<Sized*> rows;
    for (int i = 0; i < 20; ++i) rows.push_back(column->add_child<Sized>("Row", Vector2(10, 5)));
    rows[3]->set_content_minimum({10, 15});
    EXPECT_EQ(sorts, 0);
    // Nineteen rows lie above, one of them 15 instead of 5 high: 95 + 10, plus nineteen gaps of 4,
    // makes 181.
    EXPECT_EQ(rows[19]->get_position().y, 5.0F * 19 + 10 + 4.0F * 19);  // a read settles the queue first
    EXPECT_EQ(sorts, 1);
    ui.frame();
    EXPECT_EQ(sorts, 1);

    auto theme = std::make_shared<Theme>();
    theme->set_default_font_size(30);
    // Three theme changes and the separation override below all fall into one frame and together
    // cost a single further sort.
    for (int i = 0; i < 3; ++i) ui.screen->set_theme(i % 2 == 0 ? theme : nullptr);
    column->add_theme_constant_override("separation", 0);
    ui.frame();
    EXPECT_EQ(sorts, 2);
    EXPECT_EQ(rows[19]->get_position().y, 5.0F * 19 + 10);
}

TEST(GridContainer, ColumnsTakeTheirWidestChildAndExpandersShare) {
    UiFixture ui;
    auto* grid = ui.screen->add_child<GridContainer>();
    grid->set_columns(3);
    grid->add_theme_constant_override("h_separation", 2);
    grid->add_theme_constant_override("v_separation", 6);
    const Vector2 sizes[] = {{10, 5}, {20, 5}, {5, 8}, {15, 12}, {4, 4}};
    std::vector<Sized*> cells;
    for (const Vector2 size : sizes) cells.push_back(grid->add_child<Sized>("Cell", size));
    // A column is as wide as its widest cell and a row as high as its tallest: 15, 20 and 5 wide,
    // 8 and 12 high. The second row starts at 8 + 6 = 14 and the third column at 15 + 2 + 20 + 2 =
    // 39.
    EXPECT_EQ(grid->get_combined_minimum_size(), Vector2(15 + 2 + 20 + 2 + 5, 8 + 6 + 12));
    EXPECT_EQ(cells[3]->get_rect(), Rect2(0, 14, 15, 12));
    EXPECT_EQ(cells[4]->get_rect(), Rect2(17, 14, 20, 12));
    EXPECT_EQ(cells[2]->get_rect(), Rect2(39, 0, 5, 8));

    // One expanding cell makes its whole column expand. It gets 100 - 15 - 5 - 2 * 2 = 76, which
    // moves the third column to 17 + 76 + 2 = 95.
    cells[1]->set_h_size_flags(Control::SizeExpandFill);
    grid->set_size({100, 26});
    EXPECT_EQ(cells[1]->get_rect(), Rect2(17, 0, 76, 8));
    EXPECT_EQ(cells[2]->get_rect(), Rect2(95, 0, 5, 8));
}

TEST(Containers, CenterAndAspectPlaceTheirChild) {
    UiFixture ui;
    auto* center = ui.screen->add_child<CenterContainer>();
    center->set_custom_minimum_size({101, 50});
    auto* inner = center->add_child<Sized>("Inner", Vector2(20, 10));
    // (101 - 20) / 2 is 40.5, and the child lands on whole pixel 40; the odd width is there to
    // show this.
    EXPECT_EQ(inner->get_rect(), Rect2(40, 20, 20, 10));

    auto* aspect = ui.screen->add_child<AspectRatioContainer>();
    aspect->set_ratio(1.5F);
    aspect->set_size({300, 100});
    auto* picture = aspect->add_child<Sized>("Picture");
    // Fitting is limited by the height: 100 * 1.5 = 150 wide, centred at 75. Covering is limited
    // by the width: 300 / 1.5 = 200 high, so it sticks out by 50 above and below.
    EXPECT_EQ(picture->get_rect(), Rect2(75, 0, 150, 100));
    aspect->set_stretch_mode(AspectRatioContainer::StretchMode::Cover);
    EXPECT_EQ(picture->get_rect(), Rect2(0, -50, 300, 200));
}

TEST(Control, AnchorPresetsFollowTheParent) {
    struct Case {
        Control::LayoutPreset preset;
        float margin;
        Rect2 expected;   // in a 200 × 100 parent, for a 20 × 10 minimum
        Rect2 resized;    // after the parent becomes 300 × 200
    };
    using P = Control::LayoutPreset;
    // The margin pushes in from the edges a preset is tied to: CenterBottom with 2 gives y = 100 -
    // 10 - 2 = 88 and x = (200 - 20) / 2 = 90.
    const Case cases[] = {
        {P::FullRect, 5, {5, 5, 190, 90}, {5, 5, 290, 190}},
        {P::TopLeft, 4, {4, 4, 20, 10}, {4, 4, 20, 10}},
        {P::BottomRight, 0, {180, 90, 20, 10}, {280, 190, 20, 10}},
        {P::Center, 0, {90, 45, 20, 10}, {140, 95, 20, 10}},
        {P::CenterBottom, 2, {90, 88, 20, 10}, {140, 188, 20, 10}},
        {P::TopWide, 0, {0, 0, 200, 10}, {0, 0, 300, 10}},
        {P::VCenterWide, 0, {90, 0, 20, 100}, {140, 0, 20, 200}},
    };
    for (const Case& c : cases) {
        UiFixture ui;
        auto* parent = ui.screen->add_child<Control>("Parent");
        parent->set_size({200, 100});
        auto* child = parent->add_child<Sized>("Child", Vector2(20, 10));
        child->set_anchors_and_offsets_preset(c.preset, Control::LayoutPresetMode::MinSize, c.margin);
        EXPECT_EQ(child->get_rect(), c.expected) << static_cast<int>(c.preset);
        // The preset is not applied again; its anchors and offsets alone have to carry the child
        // to the new place.
        parent->set_size({300, 200});
        EXPECT_EQ(child->get_rect(), c.resized) << static_cast<int>(c.preset);
    }
}

TEST(Control, GrowsByItsGrowDirectionWhenTheMinimumExceedsItsAnchors) {
    UiFixture ui;
    auto* badge = ui.screen->add_child<Sized>("Badge", Vector2(10, 10));
    badge->set_anchors_preset(Control::LayoutPreset::Center);
    badge->set_h_grow_direction(Control::GrowDirection::Both);
    badge->set_v_grow_direction(Control::GrowDirection::Begin);
    // The anchors meet at the point (195, 422). Growing both ways keeps x centred on it, and
    // growing towards the beginning keeps the bottom edge on it, so 30 × 20 lands at 195 - 15 =
    // 180 and 422 - 20 = 402.
    EXPECT_EQ(badge->get_rect(), Rect2(190, 412, 10, 10));
    badge->set_content_minimum({30, 20});
    EXPECT_EQ(badge->get_rect(), Rect2(180, 402, 30, 20));
}

TEST(Control, ResizedNotificationOnlyWhenTheSizeChanges) {
    UiFixture ui;
    auto* panel = ui.screen->add_child<Control>();
    int resizes = 0;
    panel->resized.connect(nullptr, [&] { ++resizes; });
    panel->set_size({10, 10});
    panel->set_position({5, 5});
    panel->set_size({10, 10});
    panel->set_size({12, 10});
    // Only the first and last calls change the size; moving the panel and setting the same size
    // again stay silent.
    EXPECT_EQ(resizes, 2);
}

TEST(Control, PivotScaleAndRotationTurnAboutThePivot) {
    UiFixture ui;
    auto* card = ui.screen->add_child<Control>();
    card->set_rect({100, 100, 40, 20});
    card->set_pivot_offset({20, 10});
    card->set_scale({2, 2});
    // The pivot sits at (120, 110) in the parent and must not move. Doubling puts the left edge 2
    // * 20 before it, at 80, and the top edge 2 * 10 above it, at 90.
    EXPECT_EQ(card->get_global_rect(), Rect2(80, 90, 80, 40));
}

}  // namespace
}  // namespace engine
