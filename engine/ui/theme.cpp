/*
 * Stores theme entries in one hash table per value type and builds the engine's default theme
 * through the same public setters. Setters and finders both turn a property name and a control
 * kind into one string key, so an entry is found only under the exact pair it was set with. The
 * finders look in this theme alone: they try no other kind, no other theme and not the default
 * font or size, which leaves those steps to the caller.
 */
#include "engine/ui/theme.h"

#include "engine/ui/style_box.h"

namespace engine {
namespace {

// Makes a new box on each call, so changing one entry's box later leaves the others as they are.
// The margin is applied to all four sides, and 0 counts as a real zero because only a negative
// margin selects the box's default.
std::shared_ptr<StyleBoxFlat> flat(Color fill, int radius = 3, float margin = 6.0F) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->set_bg_color(fill);
    box->set_corner_radius_all(radius);
    box->set_content_margin_all(margin);
    return box;
}

// Sets no content margin, so the margins fall back to the border widths: a width of 2 gives a
// margin of 2 on each side. With the centre off, whatever was drawn beneath stays visible inside
// the border.
std::shared_ptr<StyleBoxFlat> outline(Color color, int width, int radius = 3) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->set_draw_center(false);
    box->set_border_width_all(width);
    box->set_border_color(color);
    box->set_corner_radius_all(radius);
    return box;
}

// The engine's own look: plain dark boxes and light text. The game themes every screen itself.
std::shared_ptr<Theme> make_default_theme() {
    auto theme = std::make_shared<Theme>();
    theme->set_default_font_size(16);
    const Color text(0.88F, 0.88F, 0.88F);
    const Color dim(0.55F, 0.55F, 0.55F);
    const Color panel(0.13F, 0.13F, 0.15F);
    const Color raised(0.22F, 0.22F, 0.25F);
    const Color lit(0.3F, 0.3F, 0.34F);
    const Color sunk(0.1F, 0.1F, 0.12F);
    const Color accent(0.45F, 0.6F, 0.95F);

    theme->set_color("font_color", "Label", {1, 1, 1});
    theme->set_color("font_outline_color", "Label", {0, 0, 0});
    // Alpha 0 makes the shadow invisible by default, so the shadow offsets set below show only
    // once a theme or override gives a visible colour.
    theme->set_color("font_shadow_color", "Label", {0, 0, 0, 0});
    theme->set_constant("outline_size", "Label", 0);
    theme->set_constant("line_spacing", "Label", 3);
    theme->set_constant("shadow_offset_x", "Label", 1);
    theme->set_constant("shadow_offset_y", "Label", 1);
    theme->set_stylebox("normal", "Label", std::make_shared<StyleBoxEmpty>());

    theme->set_color("default_color", "RichTextLabel", {1, 1, 1});
    theme->set_constant("line_separation", "RichTextLabel", 0);
    theme->set_stylebox("normal", "RichTextLabel", std::make_shared<StyleBoxEmpty>());

    // CheckBox and CheckButton are included here for their focus outline, font colours and
    // constants; the next loop replaces four of the boxes they get.
    for (const char* kind : {"Button", "OptionButton", "CheckBox", "CheckButton"}) {
        theme->set_stylebox("normal", kind, flat(raised));
        theme->set_stylebox("hover", kind, flat(lit));
        theme->set_stylebox("pressed", kind, flat(sunk));
        theme->set_stylebox("disabled", kind, flat(raised.with_alpha(0.5F)));
        theme->set_stylebox("focus", kind, outline(accent, 2));
        theme->set_color("font_color", kind, text);
        theme->set_color("font_hover_color", kind, {1, 1, 1});
        theme->set_color("font_pressed_color", kind, {1, 1, 1});
        theme->set_color("font_hover_pressed_color", kind, {1, 1, 1});
        theme->set_color("font_focus_color", kind, {1, 1, 1});
        theme->set_color("font_disabled_color", kind, dim);
        theme->set_color("font_outline_color", kind, {0, 0, 0});
        theme->set_constant("outline_size", kind, 0);
        theme->set_constant("h_separation", kind, 4);
        theme->set_constant("icon_max_width", kind, 0);
    }
    // Must run after the loop above, since setting the same name and kind again replaces the
    // earlier entry. In the other order these two kinds would end up with the filled button
    // backgrounds.
    for (const char* kind : {"CheckBox", "CheckButton"}) {
        theme->set_stylebox("normal", kind, std::make_shared<StyleBoxEmpty>());
        theme->set_stylebox("hover", kind, std::make_shared<StyleBoxEmpty>());
        theme->set_stylebox("pressed", kind, std::make_shared<StyleBoxEmpty>());
        theme->set_stylebox("disabled", kind, std::make_shared<StyleBoxEmpty>());
        theme->set_constant("check_size", kind, 16);
    }
    // The mark boxes take margin 0, so they add nothing to a minimum size; check_size holds the 16
    // separately.
    theme->set_stylebox("unchecked", "CheckBox", flat(sunk, 2, 0));
    theme->set_stylebox("checked", "CheckBox", flat(accent, 2, 0));
    // Radius 8 is half of the check_size of 16, so a rect 16 high gets fully round ends and a
    // 16x16 one becomes a disc. Larger radii than the rect allows shrink when drawn.
    theme->set_stylebox("switch_off", "CheckButton", flat(sunk, 8, 0));
    theme->set_stylebox("switch_on", "CheckButton", flat(accent, 8, 0));
    theme->set_stylebox("switch_knob", "CheckButton", flat(text, 8, 0));

    theme->set_stylebox("panel", "Panel", flat(panel, 0, 0));
    theme->set_stylebox("panel", "PanelContainer", flat(panel, 0, 0));
    theme->set_stylebox("panel", "AcceptDialog", flat(panel, 4, 12));
    theme->set_color("title_color", "AcceptDialog", {1, 1, 1});
    theme->set_constant("buttons_separation", "AcceptDialog", 10);
    theme->set_constant("separation", "AcceptDialog", 8);
    theme->set_stylebox("panel", "PopupList", flat(panel, 3, 4));
    theme->set_stylebox("item_normal", "PopupList", std::make_shared<StyleBoxEmpty>());
    theme->set_stylebox("item_hover", "PopupList", flat(lit, 2, 6));
    theme->set_stylebox("item_pressed", "PopupList", flat(sunk, 2, 6));

    theme->set_constant("separation", "BoxContainer", 4);
    theme->set_constant("h_separation", "GridContainer", 4);
    theme->set_constant("v_separation", "GridContainer", 4);

    theme->set_stylebox("panel", "ScrollContainer", std::make_shared<StyleBoxEmpty>());
    for (const char* kind : {"VScrollBar", "HScrollBar"}) {
        theme->set_stylebox("scroll", kind, flat(sunk.with_alpha(0.5F), 2, 0));
        theme->set_stylebox("grabber", kind, flat(lit, 2, 0));
        theme->set_stylebox("grabber_pressed", kind, flat(accent, 2, 0));
        theme->set_constant("thickness", kind, 6);
    }

    theme->set_stylebox("background", "ProgressBar", flat(sunk, 2, 0));
    theme->set_stylebox("fill", "ProgressBar", flat(accent, 2, 0));
    theme->set_stylebox("slider", "HSlider", flat(sunk, 2, 0));
    theme->set_stylebox("grabber_area", "HSlider", flat(accent, 2, 0));
    theme->set_stylebox("grabber_area_highlight", "HSlider", flat(accent.lightened(0.2F), 2, 0));
    // Radius 8 is half of grabber_size, which makes a 16x16 grabber round. Change the two together
    // to keep that shape.
    theme->set_stylebox("grabber", "HSlider", flat(text, 8, 0));
    theme->set_constant("track_height", "HSlider", 6);
    theme->set_constant("grabber_size", "HSlider", 16);

    theme->set_stylebox("normal", "LineEdit", flat(sunk, 3, 6));
    theme->set_stylebox("focus", "LineEdit", outline(accent, 2));
    theme->set_stylebox("read_only", "LineEdit", flat(sunk.with_alpha(0.5F), 3, 6));
    theme->set_color("font_color", "LineEdit", text);
    theme->set_color("font_placeholder_color", "LineEdit", dim);
    theme->set_color("font_uneditable_color", "LineEdit", dim);
    theme->set_color("caret_color", "LineEdit", text);
    theme->set_constant("caret_width", "LineEdit", 1);

    theme->set_stylebox("panel", "TooltipPanel", flat(panel.with_alpha(0.95F), 3, 6));
    theme->set_color("font_color", "TooltipLabel", text);
    return theme;
}

}  // namespace

// The theme is built on the first call, and C++ guarantees that this happens once even if threads
// race to it. Every caller shares the same object, so a change made through the result, such as
// setting the default font, is seen by all of them.
const std::shared_ptr<Theme>& Theme::get_default() {
    static const std::shared_ptr<Theme> theme = make_default_theme();
    return theme;
}

// Puts the kind first although the arguments come name first: name "hover" and kind "Button" give
// "Button/hover". The reserve covers both parts plus the slash, here 6 + 5 + 1 = 12 characters.
std::string Theme::key(std::string_view name, std::string_view kind) {
    std::string out;
    out.reserve(kind.size() + name.size() + 1);
    out.append(kind).append("/").append(name);
    return out;
}

// Like the other setters, this adds the entry or replaces the one already under that key.
void Theme::set_font(std::string_view name, std::string_view kind, std::shared_ptr<Font> font) {
    fonts_[key(name, kind)] = std::move(font);
}
void Theme::set_font_size(std::string_view name, std::string_view kind, int size) {
    font_sizes_[key(name, kind)] = size;
}
void Theme::set_color(std::string_view name, std::string_view kind, Color color) {
    colors_[key(name, kind)] = color;
}
void Theme::set_constant(std::string_view name, std::string_view kind, int value) {
    constants_[key(name, kind)] = value;
}
// The theme shares ownership of the box and does not copy it, so later edits to the box show
// through every entry that holds it.
void Theme::set_stylebox(std::string_view name, std::string_view kind, std::shared_ptr<StyleBox> box) {
    styleboxes_[key(name, kind)] = std::move(box);
}

namespace {
// Uses find rather than operator[], which would insert an empty entry and could not run on a const
// map. The value is returned as a copy, so it stays usable after the table changes; for pointers
// only the shared_ptr is copied.
template <typename Map>
auto lookup(const Map& map, const std::string& k) -> std::optional<typename Map::mapped_type> {
    const auto found = map.find(k);
    if (found == map.end()) return std::nullopt;
    return found->second;
}
}  // namespace

// A missing entry and one stored as null both come back as null, so setting null reads the same as
// never having set it.
std::shared_ptr<Font> Theme::find_font(std::string_view name, std::string_view kind) const {
    return lookup(fonts_, key(name, kind)).value_or(nullptr);
}
// An entry stored as 0 comes back as a value, unlike nullopt, so callers can tell "set to 0" from
// "not given". The same holds for constants and for fully transparent colours.
std::optional<int> Theme::find_font_size(std::string_view name, std::string_view kind) const {
    return lookup(font_sizes_, key(name, kind));
}
std::optional<Color> Theme::find_color(std::string_view name, std::string_view kind) const {
    return lookup(colors_, key(name, kind));
}
std::optional<int> Theme::find_constant(std::string_view name, std::string_view kind) const {
    return lookup(constants_, key(name, kind));
}
std::shared_ptr<StyleBox> Theme::find_stylebox(std::string_view name, std::string_view kind) const {
    return lookup(styleboxes_, key(name, kind)).value_or(nullptr);
}

}  // namespace engine
