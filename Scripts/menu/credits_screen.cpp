/*
 * Builds a scrolling credits page over dimmed scenery and keeps the long licence texts out of it
 * until they are asked for. _ready lays out the background, title and scroll area and creates
 * column_; from then on the section loop and show_licences both append to that column through
 * heading, _body and _spacer. Those helpers dereference column_, so none of them may run before
 * _ready has created it. The licence button leads to show_licences, which reads the licence files
 * at that moment and adds their text below the sections.
 */
#include "Scripts/menu/credits_screen.h"

#include <memory>

#include "Scripts/menu/menu_play_background.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/font.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/truetype_font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_button.h"

namespace {

// Lies between the scenery and the text; the alpha of 0.62 lets the scenery show through dimly.
constexpr engine::Color SHADE{0.015F, 0.025F, 0.06F, 0.62F};
constexpr engine::Color HEADING = engine::Color::from_rgba8(0xff, 0xd6, 0x6b);
constexpr engine::Color BODY = engine::Color::from_rgba8(0xef, 0xe9, 0xff);
// Stands in for the full text when the file at OFL_PATH yields nothing, so the font's licence is
// still named on screen.
constexpr std::string_view FONT_LICENCE_FALLBACK =
    "SIL Open Font License 1.1: https://openfontlicense.org";

// Empty when the file cannot be read or is past the cap.
std::string read_licence(std::string_view path) {
    const engine::ReadResult read =
        engine::read_file(engine::resolve_resource_path(path), CreditsScreen::MAX_LICENCE_BYTES);
    // A failed read and a file with no bytes both come back as an empty string, so callers need
    // only one test.
    return read.ok() ? read.data : std::string();
}

}  // namespace

// Shown in this order. The count is part of the type here and in the header, so adding a section
// means changing both; with too few entries the rest would compile as blank sections.
const std::array<CreditsScreen::Section, 4> CreditsScreen::SECTIONS = {{
    {"Created by", "Pellimorane"},
    {"Art assets",
     "The map, weapon, projectile and path art is drawn for this game by its own art tools.\nNo outside art licence "
     "applies."},
    {"Font",
     "Inter SemiBold, Copyright 2016-2022 The Inter Project Authors.\nSIL Open Font License 1.1.\n"
     "https://github.com/rsms/inter"},
    {"Engine",
     "Made with the game's own engine, written for it.\nIts libraries' licences follow under Open-source licences."},
}};

// show_licences walks this table twice in this order, first for the notices and then for the
// texts. A newline in the holders starts a new (c) line in notice(), and an entry whose path
// equals OFL_PATH is left out of the second walk.
const std::array<CreditsScreen::Component, 12> CreditsScreen::COMPONENTS = {{
    {"Inter (body font)", "2016-2022 The Inter Project Authors", "OFL-1.1", "Fonts/OFL.txt"},
    {"DejaVu Sans (fallback font)", "2003 Bitstream, Inc.\nDejaVu changes are in the public domain",
     "Bitstream Vera Fonts License", "Licences/dejavu.txt"},
    {"SDL 2", "1997-2021 Sam Lantinga", "zlib", "Licences/sdl2.txt"},
    {"libogg", "1994-2020 the Xiph.Org Foundation", "BSD-3-Clause", "Licences/ogg.txt"},
    {"libvorbis", "2002-2020 Xiph.org Foundation", "BSD-3-Clause", "Licences/vorbis.txt"},
    {"FreeType", "1996-2022 David Turner, Robert Wilhelm and Werner Lemberg", "FreeType License (FTL)",
     "Licences/freetype.txt"},
    {"utf8proc", "2014-2021 Steven G. Johnson, Jiahao Chen, Tony Kelman, Jonas Fonseca and other contributors\n"
     "2009, 2013 Public Software Group e. V., Berlin, Germany", "MIT", "Licences/utf8proc.txt"},
    {"Zstandard", "Meta Platforms, Inc. and affiliates\nYann Collet", "BSD-3-Clause", "Licences/zstd.txt"},
    {"libpng", "1995-2022 The PNG Reference Library Authors", "libpng License", "Licences/libpng.txt"},
    {"zlib", "1995-2013 Jean-loup Gailly and Mark Adler", "zlib", "Licences/zlib.txt"},
    {"libepoxy", "2013-2014 Intel Corporation\n2013 The Khronos Group Inc.", "MIT", "Licences/epoxy.txt"},
    {"stb_image", "2014-2022 Sean Barrett", "MIT or public domain", "Licences/stb.txt"},
}};

CreditsScreen::CreditsScreen() : Control("CreditsScreen") {}

// Splits the holders at newlines and gives each its own (c) line. For "A\nB" (size 3) the first
// pass takes "A" and moves from to 2, the second takes "B" and moves it to 4, which ends the loop.
// Empty holders still give one bare "(c) " line.
std::string CreditsScreen::notice(const Component& component) {
    std::string block(component.name);
    size_t from = 0;
    while (from <= component.holders.size()) {
        // The min turns "no more newlines" (npos) into the end of the text. Without it, end + 1
        // would wrap to 0 and the loop would start over for ever.
        const size_t end = std::min(component.holders.find('\n', from), component.holders.size());
        block += "\n(c) " + std::string(component.holders.substr(from, end - from));
        from = end + 1;
    }
    return block + "\nLicense: " + std::string(component.licence);
}

void CreditsScreen::_ready() {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    set_theme(menu_page_ui::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);

    // Children go in from back to front: scenery, shade, then the title, scroll area and Back
    // button.
    auto scenery = std::make_unique<MenuPlayBackground>();
    scenery->scenery_only = true;
    scenery->set_name("CreditsScenery");
    auto* placed = add_child(std::move(scenery));
    placed->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // This layer and the shade cover the whole screen, so both ignore the mouse and leave presses
    // to the controls.
    placed->set_mouse_filter(MouseFilter::Ignore);
    auto* shade = add_child<engine::ColorRect>("CreditsShade", SHADE);
    shade->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    shade->set_mouse_filter(MouseFilter::Ignore);

    engine::Label* title = menu_page_ui::text(*this, "Credits", 28);
    title->set_name("CreditsTitle");
    title->set_anchors_preset(LayoutPreset::TopWide);
    title->set_offset(engine::Side::Top, 46);
    title->set_offset(engine::Side::Bottom, 90);
    title->set_horizontal_alignment(engine::HorizontalAlignment::Center);

    // The insets keep scrolled text clear of the fixed controls: the title ends at 90 and the
    // scroll area starts at 104, while at the bottom it stops 104 from the edge and Back begins 88
    // from it.
    auto* scroll = add_child<TouchScrollContainer>();
    scroll->set_name("CreditsScroll");
    scroll->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    scroll->set_offset(engine::Side::Left, 24);
    scroll->set_offset(engine::Side::Right, -24);
    scroll->set_offset(engine::Side::Top, 104);
    scroll->set_offset(engine::Side::Bottom, -104);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    column_ = scroll->add_child<engine::VBoxContainer>("CreditsColumn");
    column_->set_h_size_flags(SizeExpandFill);
    column_->add_theme_constant_override("separation", 6);

    for (const Section& section : SECTIONS) {
        heading(section.title, 20);
        _body(section.body, 13, true);
        _spacer(14);
    }
    auto licences = menu_page_ui::inventory_texture_button("Open-source licences", {260, 50}, 15);
    licences->set_name("LicencesButton");
    licences->set_h_size_flags(SizeShrinkCenter);
    licences_button_ = column_->add_child(std::move(licences));
    licences_button_->pressed.connect(this, [this] { show_licences(); });

    auto back = menu_page_ui::inventory_texture_button("Back", {170, 54}, 18);
    back->set_name("BackButton");
    back->set_back_button(true);
    auto* placed_back = add_child(std::move(back));
    placed_back->set_anchors_preset(LayoutPreset::CenterBottom);
    // The offsets restate the button's 170 by 54 size around the centre line (-85 to 85, -88 to
    // -34); change both together.
    placed_back->set_offset(engine::Side::Left, -85);
    placed_back->set_offset(engine::Side::Right, 85);
    placed_back->set_offset(engine::Side::Top, -88);
    placed_back->set_offset(engine::Side::Bottom, -34);
    placed_back->pressed.connect(this, [this] { _return_to_menu(); });
}

engine::Label* CreditsScreen::heading(std::string_view text, int font_size) {
    engine::Label* label = menu_page_ui::text(*column_, text, font_size, HEADING);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_mouse_filter(MouseFilter::Ignore);
    return label;
}

// Appends a wrapped paragraph at the end of column_ and returns it, so the caller can restyle it,
// as show_licences does for the component names. The font is loaded on the first call and shared
// by later ones; if loading fails, the label keeps its theme font and the next call tries again.
engine::Label* CreditsScreen::_body(std::string_view text, int font_size, bool centred) {
    auto* label = column_->add_child<engine::Label>("", std::string(text));
    if (!body_font_) body_font_ = engine::TrueTypeFont::load(ui_theme::BODY_FONT);
    if (body_font_) label->add_theme_font_override("font", body_font_);
    label->add_theme_font_size_override("font_size", font_size);
    label->add_theme_color_override("font_color", BODY);
    label->set_horizontal_alignment(centred ? engine::HorizontalAlignment::Center : engine::HorizontalAlignment::Left);
    label->set_autowrap_mode(engine::WrapMode::Word);
    label->set_custom_minimum_size({300, 0});
    label->set_h_size_flags(SizeExpandFill);
    label->set_mouse_filter(MouseFilter::Ignore);
    return label;
}

void CreditsScreen::_spacer(float height) {
    auto* gap = column_->add_child<engine::Control>("Gap");
    gap->set_custom_minimum_size({0, height});
    gap->set_mouse_filter(MouseFilter::Ignore);
}

void CreditsScreen::show_licences() {
    // The expansion is one-way: the flag makes a second call a no-op, which would otherwise append
    // the whole block again.
    if (licences_shown_) return;
    licences_shown_ = true;
    if (licences_button_) licences_button_->hide();
    heading("Inter font licence", 18);
    const std::string font_licence = read_licence(OFL_PATH);
    if (font_licence.empty()) {
        engine::log_error("Font licence could not load: " + std::string(OFL_PATH));
        _body(FONT_LICENCE_FALLBACK, 10, false);
    } else {
        _body(font_licence, 10, false);
    }
    _spacer(14);
    heading("Engine licence", 18);
    _body("The engine is this game's own and is not licensed separately; the libraries it is built on are "
          "listed below.",
          10, false);
    _spacer(14);
    heading("Component notices", 18);
    std::string notices;
    // All notices are joined into one label with a blank line between them; the empty test keeps
    // that gap from appearing before the first.
    for (const Component& component : COMPONENTS) notices += (notices.empty() ? "" : "\n\n") + notice(component);
    _body(notices, 10, false);
    _spacer(14);
    heading("Licence texts", 18);
    for (const Component& component : COMPONENTS) {
        // This text already stands at the top under its own heading.
        if (component.licence_path == OFL_PATH) continue;
        engine::Label* name = _body(component.name, 11, false);
        name->add_theme_color_override("font_color", HEADING);
        const std::string text = read_licence(component.licence_path);
        if (text.empty()) engine::log_error("Licence could not load: " + std::string(component.licence_path));
        // A component whose file gave no text still shows the name of its licence, and the failure
        // is logged.
        _body(text.empty() ? "License: " + std::string(component.licence) : text, 10, false);
        _spacer(8);
    }
}

void CreditsScreen::_return_to_menu() {
    // Does nothing while the screen is outside a scene tree, since the change of scene needs one.
    if (engine::SceneTree* tree = get_tree()) change_to_hub(*tree, return_tab);
}
