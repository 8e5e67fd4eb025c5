/*
 * Opens a minigame screen on a save file in a temporary folder and gives tests short ways to
 * press, read and reload. A test writes its save with put_save, calls open, acts through press or
 * input, and compares the screen with what stored() reads back from disk.
 */
#pragma once
// The minigame screen over a save of the test's own, under a null renderer and a fixed clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "Scripts/minigames/minigame_screen.h"
#include "engine/core/clock.h"
#include "engine/core/config_file.h"
#include "engine/core/files.h"
#include "engine/ui/base_button.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "tests/Scripts/support/save_builder.h"
#include "tests/Scripts/ui/kit_fixture.h"

namespace host_testing {

inline constexpr double kNow = 1'700'000'000.0;

struct HostFixture : ::testing::Test, kit_testing::KitFixture {
    engine::testing::TempFolder folder;
    // Cooldowns are saved as absolute times, so a fixed now makes the time left exact.
    engine::ScopedWallClock clock{kNow};
    MinigameScreen* host = nullptr;
    int closed = 0;

    HostFixture() {
        engine::set_user_dir(folder.path());
        screen->set_size({390, 844});
    }

    std::string save_path() const { return folder / "stage_progress.cfg"; }
    void put_save(const save_testing::SaveBuilder& save) const { save.put(save_path()); }
    // Parses the file again on every call, so it shows what was really saved and not what the
    // screen holds in memory.
    engine::ConfigFile stored() const {
        engine::ConfigFile file;
        EXPECT_EQ(file.parse(engine::testing::file_text(save_path())), engine::Error::Ok);
        return file;
    }

    // Opens the screen of the kind; `games` makes its game nodes when given.
    void open(std::string_view kind, decltype(MinigameScreen::make_game) games = minigame_games::make) {
        // The kind, the factory and the closed handler are set before the screen enters, because
        // an unknown kind closes it at once.
        auto made = std::make_unique<MinigameScreen>();
        made->kind = std::string(kind);
        made->make_game = std::move(games);
        made->closed.connect(screen, [this] { ++closed; });
        host = screen->add_child(std::move(made));
        frame();
    }
    // Looks at direct children only, where the cards and popups sit; node() searches the whole
    // tree.
    engine::Node* child(std::string_view name) const { return host->find_child(name, false); }
    engine::Node* node(std::string_view name) const { return host->find_child(name, true); }
    engine::Button* button(std::string_view name) const { return dynamic_cast<engine::Button*>(node(name)); }
    std::string text_of(std::string_view name) const {
        if (const auto* label = dynamic_cast<const engine::Label*>(node(name))) return label->get_text();
        if (const engine::Button* found = button(name)) return found->get_text();
        // A marker instead of a crash, so a failed comparison names the control that was not
        // found.
        return "<missing " + std::string(name) + ">";
    }
    // Emits the signal directly, without a hit test, so a button behind a card can be pressed too.
    // A failed ASSERT leaves only this helper, not the calling test.
    void press(std::string_view name) {
        engine::Button* found = button(name);
        ASSERT_NE(found, nullptr) << name;
        ASSERT_FALSE(found->is_disabled()) << name;
        found->pressed.emit();
        frame();
    }
};

}  // namespace host_testing
