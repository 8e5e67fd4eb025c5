#pragma once
// The credits over the zone scenery: who made the game, the art, the font and the engine, then, on request only
// (they are long), the licences of the font and of every library the game ships, and a Back button to the hub.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "Scripts/ui/hub_entry.h"
#include "engine/ui/control.h"

namespace engine {
class Font;
class Label;
class TextureButton;
class VBoxContainer;
}  // namespace engine

class CreditsScreen final : public engine::Control {
public:
    struct Section {
        std::string_view title;
        std::string_view body;
    };
    // A library or font the game ships: its rights holders, its licence and the packaged licence file.
    struct Component {
        std::string_view name;
        std::string_view holders;  // one holder per line
        std::string_view licence;
        std::string_view licence_path;
    };

    static const std::array<Section, 4> SECTIONS;
    static const std::array<Component, 12> COMPONENTS;
    static constexpr std::string_view OFL_PATH = "Fonts/OFL.txt";
    // The licence files are a few tens of KB; anything larger is not one of them.
    static constexpr size_t MAX_LICENCE_BYTES = 256 * 1024;

    CreditsScreen();

    void show_licences();
    bool licences_shown() const { return licences_shown_; }
    engine::VBoxContainer* column() const { return column_; }

    engine::Label* _body(std::string_view text, int font_size, bool centred);
    void _spacer(float height);
    // Back opens the hub on the tab it was left on.
    int return_tab = hub_tabs::PLAY;
    void _return_to_menu();

    // "name\n(c) holder...\nLicense: licence" of one component.
    static std::string notice(const Component& component);

protected:
    void _ready() override;

private:
    engine::Label* heading(std::string_view text, int font_size);

    std::shared_ptr<engine::Font> body_font_;
    engine::VBoxContainer* column_ = nullptr;
    engine::TextureButton* licences_button_ = nullptr;
    bool licences_shown_ = false;
};
