// Development tool: `reward_chain_pictures SAVE OUT_DIR [--res DIR]` runs the reward chain over a copy of a save
// on headless GL and writes what a player sees: each reveal as its chest opens (reveal_N_opening.png, with the
// celebration's sparkles) and once it has risen (reveal_N.png), then "Loot secured!" while its icons pop in
// (loot_secured_opening.png) and once settled (loot_secured.png). Exits 1 when a screen did not appear.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Scripts/pages/reward_menu.h"
#include "Scripts/pages/reward_reveal.h"
#include "Scripts/ui/dev/frame_pictures.h"
#include "Scripts/ui/dev/picture_tool.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"

namespace {

bool press(engine::Control& screen, const char* name) {
    auto* button = dynamic_cast<engine::Button*>(screen.find_child(name, true));
    if (!button) return false;
    button->pressed.emit();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = picture_tool::arguments(argc, argv, "reward_chain_pictures", {"SAVE", "OUT_DIR"});
    if (!args) return 2;
    namespace fs = std::filesystem;
    const fs::path out((*args)[1]);
    const std::optional<fs::path> user = picture_tool::fresh_user_folder(out, "reward_chain_pictures");
    if (!user) return 2;
    std::error_code error;
    fs::copy_file((*args)[0], *user / "stage_progress.cfg", fs::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "reward_chain_pictures: cannot copy the save: %s\n", error.message().c_str());
        return 2;
    }
    picture_tool::register_loaders();

    const std::unique_ptr<FramePictures> drawn = FramePictures::open(out, "reward_chain_pictures");
    if (!drawn) return 1;
    FramePictures& pictures = *drawn;
    auto* screen = pictures.tree().get_root()->add_child<engine::Control>("Hub");
    screen->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);

    RewardMenu::show_all_pending(*screen);
    bool ok = true;
    for (int reveal = 1; screen->find_child(RewardReveal::NODE_NAME, false); ++reveal) {
        const std::string base = "reveal_" + std::to_string(reveal);
        pictures.run_for(RewardReveal::OPEN_AT + 0.25);
        ok = pictures.save(base + "_opening.png") && ok;
        pictures.run_for(RewardReveal::CONTINUE_AT - RewardReveal::OPEN_AT);
        ok = pictures.save(base + ".png") && ok;
        if (!press(*screen, "RevealNext")) break;
        pictures.run_for(0.05);
    }
    if (!screen->find_child(RewardMenu::NODE_NAME, false)) {
        pictures.report_failure("no \"Loot secured!\" screen");
        return 1;
    }
    pictures.run_for(0.2);
    ok = pictures.save("loot_secured_opening.png") && ok;
    pictures.run_for(0.8);
    ok = pictures.save("loot_secured.png") && ok;
    press(*screen, "RewardContinue");
    pictures.run_for(0.1);
    return ok ? 0 : 1;
}
