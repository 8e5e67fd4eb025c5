#pragma once
// The interface kit every code-built screen is made from: labels, captions, icons, tier-styled buttons with their
// ready glow, the page backdrop and cards, modals, badges and prompts, the padlock, the equipment frame and the
// pixel theme. Each builder makes its control, styles it, adds it to the given parent where it takes one, and
// returns it. Font sizes of 17 px and below are set in the reading font, larger ones in the display font.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/geometry.h"
#include "engine/core/variant.h"

namespace engine {
class AcceptDialog;
class BaseButton;
class Button;
class Control;
class Font;
class Label;
class Node;
class Texture;
class TextureButton;
class TextureRect;
class Theme;
class VBoxContainer;
}  // namespace engine

class PixelStatusLabel;

namespace menu_page_ui {

namespace INVENTORY_FONT = inventory_pixel_font;
namespace EQUIPMENT = equipment_progress;

using Action = std::function<void()>;

struct TierPalette {
    engine::Color background;
    engine::Color panel;
    engine::Color edge;
    engine::Color accent;
    engine::Color muted;
};

inline constexpr float TEXT_PANEL_ALPHA = 0.78F;
inline constexpr float READING_FONT_LIMIT = 17.0F;
inline constexpr double ACTIONABLE_PERIOD = 0.35;

inline constexpr engine::Color TEXT_COLOR = engine::Color::from_rgba8(0xff, 0xf1, 0xc6);
inline constexpr engine::Color OUTLINE_COLOR = engine::Color::from_rgba8(0x17, 0x15, 0x26);
// px of OUTLINE_COLOR around reading text, so it reads on any ground.
inline constexpr int TEXT_OUTLINE = 3;
inline constexpr engine::Color GLOW_COLOR = engine::Color::from_rgba8(0xff, 0xdb, 0x78);
inline constexpr engine::Color LOCKED_GREY = engine::Color::from_rgba8(0x99, 0x99, 0x99);
inline constexpr engine::Color MODAL_BACKDROP{0.02F, 0.02F, 0.03F, 0.96F};
// What a screen's notice shows an operation's failure in.
inline constexpr engine::Color FAILURE_COLOR = engine::Color::from_rgba8(0xff, 0xb6, 0x9e);

inline constexpr std::array<TierPalette, ui_theme::TIER_COUNT> PALETTES = {{
    {engine::Color::from_rgba8(0x21, 0x15, 0x0e), engine::Color::from_rgba8(0x30, 0x23, 0x19),
     engine::Color::from_rgba8(0x76, 0x56, 0x3a), engine::Color::from_rgba8(0xf6, 0xd2, 0x99),
     engine::Color::from_rgba8(0xd3, 0xb9, 0x96)},
    {engine::Color::from_rgba8(0x17, 0x1b, 0x1c), engine::Color::from_rgba8(0x29, 0x30, 0x32),
     engine::Color::from_rgba8(0x68, 0x75, 0x78), engine::Color::from_rgba8(0xe1, 0xe6, 0xda),
     engine::Color::from_rgba8(0xad, 0xba, 0xbc)},
    {engine::Color::from_rgba8(0x24, 0x1d, 0x0c), engine::Color::from_rgba8(0x38, 0x30, 0x1b),
     engine::Color::from_rgba8(0xad, 0x85, 0x35), engine::Color::from_rgba8(0xff, 0xe3, 0x95),
     engine::Color::from_rgba8(0xd4, 0xbd, 0x79)},
    {engine::Color::from_rgba8(0x10, 0x1e, 0x24), engine::Color::from_rgba8(0x20, 0x35, 0x3f),
     engine::Color::from_rgba8(0x51, 0x8c, 0x9b), engine::Color::from_rgba8(0xb9, 0xf5, 0xf0),
     engine::Color::from_rgba8(0x96, 0xc3, 0xcf)},
    {engine::Color::from_rgba8(0x23, 0x0f, 0x13), engine::Color::from_rgba8(0x39, 0x1e, 0x26),
     engine::Color::from_rgba8(0x91, 0x46, 0x54), engine::Color::from_rgba8(0xff, 0xbc, 0xc0),
     engine::Color::from_rgba8(0xcc, 0x93, 0x9f)},
}};

// The current tier's colours.
TierPalette palette();
// The reading font for sizes up to 17, the display font above.
std::shared_ptr<engine::Font> font_for_size(float font_size);

// ---- text, icons and buttons
engine::Label* text(engine::Control& parent, std::string_view value, int font_size = 18,
                    engine::Color color = TEXT_COLOR);
void caption(engine::Label& label, int font_size = 14, bool with_backing = true);
PixelStatusLabel* pixel_text(engine::Control& parent, std::string_view value, engine::Vector2 bounds,
                             float font_scale = 1.1F);
engine::TextureRect* icon(engine::Control& parent, std::shared_ptr<engine::Texture> texture, engine::Vector2 bounds);
void style_inventory_button(engine::Button& button, std::string_view value, engine::Vector2 bounds,
                            int font_size = 16);
engine::Button* inventory_button(engine::Control& parent, std::string_view name, std::string_view value,
                                 engine::Vector2 bounds, Action action, bool actionable = false);
// The Back, Close or Cancel of a screen: an inventory button that Esc and the phone's back key press too.
engine::Button* back_button(engine::Control& parent, std::string_view name, std::string_view value,
                            engine::Vector2 bounds, Action action);
std::unique_ptr<engine::TextureButton> inventory_texture_button(std::string_view value, engine::Vector2 bounds,
                                                                int font_size = 16, bool smooth_edges = false);
void ready_highlight(engine::Control& button, bool ready);
void set_actionable(engine::BaseButton& button, bool actionable);
// A texture button stretching the tier's sliced button pictures (darker while pressed) over itself.
std::unique_ptr<engine::TextureButton> tier_texture_button(std::string name, engine::Vector2 bounds,
                                                           bool smooth_edges = false);
// Enabled, shown, and pinned actionable or captioned "buy", "claim" or "unlock" (any case).
bool looks_actionable(const engine::BaseButton& button);

// ---- modals, badges and prompts
void backdrop(engine::Control& parent);
engine::VBoxContainer* card(engine::Control& parent, std::string_view title);
void explain(engine::Control& parent, std::string_view title, std::shared_ptr<engine::Texture> texture,
             std::string_view description, bool tap_anywhere = false);
// A full-screen chooser's scroll area, named `scroll_name` (vertical only, inset 18 px at the sides, 74 px from the
// top and 82 px from the bottom), and the column in it, 12 px between rows.
engine::VBoxContainer* chooser_column(engine::Control& chooser, std::string_view scroll_name);
// Pins a control of `size` to its parent's bottom centre, `gap` px above the bottom.
void pin_bottom_centre(engine::Control& control, engine::Vector2 size, float gap);
// A full-screen chooser's way back: 280 x 48 at its bottom centre.
engine::Button* chooser_back(engine::Control& chooser, std::string_view name, std::string_view value, Action action);
void confirm(engine::Control& parent, std::string_view id, std::string_view title, std::string_view description,
             std::string_view accept_text, Action accepted, Action canceled);
engine::Label* notification_badge(engine::Control& parent, std::string_view id);
engine::Label* quest_badge(engine::Control& parent);
void skill_point_prompt(engine::Control& parent, Action use_now, Action later = {});
// A message with OK, centred on the screen and freed once it is answered in any way.
engine::AcceptDialog* message_dialog(engine::Node& parent, const std::string& name, const std::string& text);
std::shared_ptr<engine::Texture> lock_texture();
void locked_button_caption(engine::Button& button, std::string_view value, int font_size);

// ---- item frames, inspection and the pixel theme
std::shared_ptr<engine::Theme> inventory_theme();
engine::VBoxContainer* equipment_frame(engine::Control& parent, std::string_view key,
                                       const equipment_progress::EquipmentState& state, float height = 360.0F);
void inspect_equipment(engine::Control& parent, std::string_view key);
// "%s +%.1f%%" of a bonus key and value; defence counts points of 2 %.
std::string bonus_line(std::string_view key, double value);
std::shared_ptr<engine::Texture> silhouette(const std::shared_ptr<engine::Texture>& texture);

}  // namespace menu_page_ui

namespace UI = menu_page_ui;
