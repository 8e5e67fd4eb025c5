/*
 * Checks the credits screen through the labels in its column: what is there at opening, what a
 * press of the licences button adds, and which text stands in when the font licence cannot be
 * loaded. The screen tests add a CreditsScreen to the fixture's screen, run frames, then search
 * the collected label texts for substrings. The last test swaps the global resource folder, so it
 * has to restore that and the loaders before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/menu/credits_screen.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "tests/Scripts/pages/pages_fixture.h"

namespace {

// Looks at direct children only, so a label nested in a row or panel inside the column is not
// collected.
std::vector<std::string> texts(const engine::Node& column) {
    std::vector<std::string> shown;
    for (const engine::Node* child : column.get_children()) {
        if (const auto* label = dynamic_cast<const engine::Label*>(child)) shown.push_back(label->get_text());
    }
    return shown;
}

// The match lies within one label; a text split over two labels is not found.
bool holds(const std::vector<std::string>& shown, const std::string& text) {
    for (const std::string& line : shown) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(Credits, TheLicencesAreAddedOnceOnRequest) {
    pages_testing::ScreenFixture ui;
    auto* credits = ui.screen->add_child<CreditsScreen>();
    ui.frames(2);
    const engine::VBoxContainer& column = *credits->column();
    const std::vector<std::string> opening = texts(column);
    for (const CreditsScreen::Section& section : CreditsScreen::SECTIONS) {
        EXPECT_TRUE(holds(opening, std::string(section.title))) << section.title;
    }
    EXPECT_FALSE(holds(opening, "SIL OPEN FONT LICENSE")) << "nothing long is built at opening";
    auto* button = dynamic_cast<engine::TextureButton*>(credits->find_child("LicencesButton", true));
    ASSERT_NE(button, nullptr);
    button->pressed.emit();
    EXPECT_FALSE(button->is_visible());
    const std::vector<std::string> after = texts(column);
    EXPECT_TRUE(holds(after, "SIL OPEN FONT LICENSE Version 1.1"));
    EXPECT_TRUE(holds(after, "Licence texts"));
    for (const CreditsScreen::Component& component : CreditsScreen::COMPONENTS) {
        EXPECT_TRUE(holds(after, CreditsScreen::notice(component))) << component.name;
    }
    EXPECT_TRUE(holds(after, "Sam Lantinga")) << "the library's own copyright file is shown";
    const size_t count = column.get_child_count();
    // Goes straight to the method, since the button has hidden itself, and compares child counts,
    // so an added node that is no label would show too.
    credits->show_licences();
    EXPECT_EQ(column.get_child_count(), count);
}

TEST(Credits, ANoticeListsEachHolderThenTheLicence) {
    // The newline separates two holders, and each gets its own (c) line. The path of the licence
    // text is not part of the notice.
    const CreditsScreen::Component component{"Lib", "2001 One\n2002 Two", "MIT", "Licences/none.txt"};
    EXPECT_EQ(CreditsScreen::notice(component), "Lib\n(c) 2001 One\n(c) 2002 Two\nLicense: MIT");
}

TEST(Credits, AMissingFontLicenceLogsAndShowsTheReference) {
    pages_testing::ScreenFixture ui;
    engine::testing::TempFolder empty;
    const std::string resources = engine::resource_dir();
    engine::set_resource_dir(empty.path());
    engine::LogCapture log;
    auto* credits = ui.screen->add_child<CreditsScreen>();
    ui.frames(1);
    credits->show_licences();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Font licence could not load: Fonts/OFL.txt"));
    EXPECT_TRUE(holds(texts(*credits->column()), "SIL Open Font License 1.1: https://openfontlicense.org"));
    credits->queue_free();
    ui.frames(1);
    engine::set_resource_dir(resources);
    // The cache is reset once the real folder is back, and the loaders are registered after the
    // reset, so later tests do not see results from the empty folder.
    engine::ResourceCache::reset();
    engine::register_render_loaders();
    engine::register_text_loaders();
}

}  // namespace
