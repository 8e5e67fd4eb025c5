/*
 * Loads the theme's body font from the packaged resource folder, checks that it gives sample text
 * a plausible width, then restores the previous folder.
 */
#include "Scripts/ui/ui_theme.h"

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/text/truetype_font.h"

namespace {

TEST(UiTheme, BodyFontIsPackagedAndLoads) {
    const std::string previous = engine::resource_dir();
    engine::set_resource_dir(MK_RES_DIR);
    const auto font = engine::TrueTypeFont::load(ui_theme::BODY_FONT);
    ASSERT_TRUE(font);
    EXPECT_GT(font->get_string_width("Marrowkeep", 14.0F), 40.0F);
    engine::set_resource_dir(previous);
}

}  // namespace
