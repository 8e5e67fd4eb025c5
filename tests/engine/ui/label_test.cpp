/*
 * Checks how labels break, trim and measure text, using a block font whose sizes can be added up
 * by hand. A fixture puts the font and line spacing into a theme on the screen, so a label added
 * below it picks them up without further setup. Tests set text and width, then read back lines and
 * heights; those reads already reflect the latest change, and a frame is run only where draw
 * commands are needed.
 */
#include "engine/ui/label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../text/test_fonts.h"
#include "engine/render/null_backend.h"
#include "engine/renderer/renderer.h"
#include "engine/ui/box_container.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/theme.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using testing::UiFixture;

// Letters 10 px, space 5 px, lines 10 px high at size 10; drawn through a null backend.
struct TextFixture : UiFixture {
    NullBackend backend;
    Renderer renderer{tree, backend};

    // The theme goes onto the screen before a test adds its label, so the first measurement
    // already uses the block font.
    TextFixture() {
        auto theme = std::make_shared<Theme>();
        theme->set_default_font(testing::make_block_font());
        theme->set_default_font_size(10);
        theme->set_constant("line_spacing", "Label", 2);
        screen->set_theme(theme);
    }
};

// Reduces the lines to their text, so that a failed comparison prints readable strings.
std::vector<std::string> texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& line : lines) out.push_back(line.text);
    return out;
}

TEST(Label, WrappingSetsTheHeightAtTheGivenWidth) {
    struct Case {
        const char* name;
        WrapMode wrap;
        int max_lines;
        Label::OverrunBehavior overrun;
        std::vector<std::string> lines;
        float height;
    };
    using O = Label::OverrunBehavior;
    // The text is 130 px wide and gets 80. "aaa bb" takes 55 and the last word 70, so word wrap
    // gives two lines: 10 + 2 + 10 = 22. "aaa bb cc" is exactly 80, which still fits. "aaa bb c"
    // takes 70 and leaves 10 for the ellipsis. With a line limit, the last visible line goes on
    // into the text that would have wrapped, and is then trimmed.
    const Case cases[] = {
        {"no wrap", WrapMode::Off, -1, O::NoTrimming, {"aaa bb ccccccc"}, 10},
        {"by word", WrapMode::Word, -1, O::NoTrimming, {"aaa bb", "ccccccc"}, 22},
        {"by character", WrapMode::Character, -1, O::NoTrimming, {"aaa bb cc", "ccccc"}, 22},
        {"two lines at most", WrapMode::Word, 1, O::NoTrimming, {"aaa bb"}, 10},
        {"ellipsis on one line", WrapMode::Off, -1, O::Ellipsis, {"aaa bb c…"}, 10},
        {"ellipsis after the last line shown", WrapMode::Word, 1, O::Ellipsis, {"aaa bb c…"}, 10},
    };
    for (const Case& c : cases) {
        TextFixture ui;
        auto* label = ui.screen->add_child<Label>("Label", "aaa bb ccccccc");
        label->set_autowrap_mode(c.wrap);
        label->set_max_lines_visible(c.max_lines);
        label->set_text_overrun_behavior(c.overrun);
        // Height 0 is below the minimum, so the label grows to what its lines need; that is the
        // height compared below.
        label->set_size({80, 0});
        EXPECT_EQ(texts(label->get_visible_lines()), c.lines) << c.name;
        EXPECT_EQ(label->get_size().y, c.height) << c.name;
    }
}

TEST(Label, HeightFollowsTheWidthAContainerGives) {
    TextFixture ui;
    auto* column = ui.screen->add_child<VBoxContainer>();
    auto* label = column->add_child<Label>("Label", "aaaa bbbb cccc");
    label->set_autowrap_mode(WrapMode::Word);
    EXPECT_EQ(label->get_combined_minimum_size(), Vector2(0, 10));  // no width yet: one unwrapped line
    column->set_custom_minimum_size({45, 0});
    // Two words need 40 + 5 + 40 = 85 px, so at 45 each word gets its own line: 3 * 10 + 2 * 2 =
    // 34. At 100 two words share a line, which leaves two lines and 22.
    EXPECT_EQ(label->get_size(), Vector2(45, 34));
    EXPECT_EQ(column->get_size().y, 34.0F);
    column->set_custom_minimum_size({100, 0});
    EXPECT_EQ(label->get_size().y, 22.0F);
}

TEST(Label, AWrappingLabelInACenterContainerTakesItsLineWidthWhileItFits) {
    struct Case {
        float room;
        Rect2 placed;
    };
    // "aaaa bbbb cccc": 130 px on one line, 10 px lines 2 px apart.
    const Case cases[] = {
        {300, {85, 45, 130, 10}},
        {100, {0, 39, 100, 22}},  // wraps into two lines in the room it has
    };
    for (const Case& c : cases) {
        TextFixture ui;
        auto* center = ui.screen->add_child<CenterContainer>();
        center->set_rect({0, 0, c.room, 100});
        auto* label = center->add_child<Label>("Label", "aaaa bbbb cccc");
        label->set_autowrap_mode(WrapMode::Word);
        EXPECT_EQ(label->get_rect(), c.placed) << c.room;
    }
}

TEST(Label, UpperCaseAndNoWrapMeasureTheWidestLine) {
    TextFixture ui;
    auto* label = ui.screen->add_child<Label>("Label", "ab\nabc d");
    label->set_uppercase(true);
    EXPECT_EQ(texts(label->get_visible_lines()), (std::vector<std::string>{"AB", "ABC D"}));
    // "ABC D" is the widest line at 30 + 5 + 10 = 45 px. Empty text still keeps the height of one
    // line, so clearing a label does not collapse its row.
    EXPECT_EQ(label->get_size(), Vector2(45, 22));
    label->set_text("");
    EXPECT_EQ(label->get_size(), Vector2(0, 10));
}

TEST(Label, DrawsTheOutlineUnderTheText) {
    TextFixture ui;
    auto* label = ui.screen->add_child<Label>("Label", "a");
    label->add_theme_constant_override("outline_size", 1);
    ui.frame();
    // 8 outline stamps and the glyph itself, two triangles each.
    EXPECT_EQ(label->get_draw_commands().indices().size(), 9U * 6U);
}

TEST(RichTextLabel, BoldRunsWrapTogetherAndFitTheirHeight) {
    // A closing tag without an opening one stays in the text as it was typed, as the last run
    // shows.
    EXPECT_EQ(parse_bold_markup("a [b]bold[/b] [/b]x").size(), 3U);
    // Bold tags nest: the inner closing tag does not end the bold, and neighbouring pieces of
    // equal weight merge into one run.
    const std::vector<RichTextLabel::Run> runs = parse_bold_markup("a [b]bo[b]l[/b]d[/b] [/b]x");
    ASSERT_EQ(runs.size(), 3U);
    EXPECT_EQ(runs[1].text, "bold");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].text, " [/b]x");

    TextFixture ui;
    auto* rich = ui.screen->add_child<RichTextLabel>();
    rich->set_fit_content(true);
    rich->set_text("aa [b]bbb[/b]cc dd");
    rich->set_size({80, 0});
    const std::vector<RichTextLabel::Line>& lines = rich->get_lines();
    ASSERT_EQ(lines.size(), 2U);
    ASSERT_EQ(lines[0].pieces.size(), 3U);
    EXPECT_EQ(lines[0].pieces[0].text, "aa ");
    EXPECT_EQ(lines[0].pieces[1].text, "bbb");
    EXPECT_TRUE(lines[0].pieces[1].bold);
    EXPECT_EQ(lines[0].pieces[2].text, "cc");
    // "aa " takes 25 px and "bbb" 30, so "cc" starts at 55 and ends at 75; a space and "dd" would
    // reach 100, past the 80 available.
    EXPECT_EQ(lines[0].pieces[2].x, 55.0F);
    ASSERT_EQ(lines[1].pieces.size(), 1U);
    EXPECT_EQ(lines[1].pieces[0].text, "dd");
    EXPECT_EQ(rich->get_size().y, 20.0F);
    rich->set_size({30, 0});
    // "bbbcc" contains no space but needs 50 px, so at 30 px it breaks where the bold run ends.
    EXPECT_EQ(rich->get_lines().size(), 4U);  // "aa", "bbb", "cc", "dd"
    EXPECT_EQ(rich->get_size().y, 40.0F);
    EXPECT_EQ(rich->get_parsed_text(), "aa bbbcc dd");
}

}  // namespace
}  // namespace engine
