#pragma once
// Theme: the look of controls by kind and property name — fonts, font sizes, colours, constants and style boxes
// ("Button" / "hover" → a style box) — plus a default font and size for every kind.
//
// A control looks a property up in this order: its own override; the theme of itself or the nearest ancestor
// that has one, for each of its kinds (a CheckBox is a "CheckBox", then a "Button"), continuing to further
// ancestors' themes; then the engine's default theme. A font or font size that no theme gives for the kind comes
// from the first default font (size) found the same way. What nothing gives is null, 0 or a transparent colour;
// a missing style box draws as an empty one.
//
// The default theme (get_default) has the engine's own look and default font size 16; it has no font until the
// app gives it one (get_default()->set_default_font).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/geometry.h"
#include "engine/core/resource.h"

namespace engine {

class Font;
class StyleBox;

class Theme : public Resource {
public:
    static const std::shared_ptr<Theme>& get_default();

    void set_font(std::string_view name, std::string_view kind, std::shared_ptr<Font> font);
    void set_font_size(std::string_view name, std::string_view kind, int size);
    void set_color(std::string_view name, std::string_view kind, Color color);
    void set_constant(std::string_view name, std::string_view kind, int value);
    void set_stylebox(std::string_view name, std::string_view kind, std::shared_ptr<StyleBox> box);

    // Null / nullopt when this theme does not give it.
    std::shared_ptr<Font> find_font(std::string_view name, std::string_view kind) const;
    std::optional<int> find_font_size(std::string_view name, std::string_view kind) const;
    std::optional<Color> find_color(std::string_view name, std::string_view kind) const;
    std::optional<int> find_constant(std::string_view name, std::string_view kind) const;
    std::shared_ptr<StyleBox> find_stylebox(std::string_view name, std::string_view kind) const;

    void set_default_font(std::shared_ptr<Font> font) { default_font_ = std::move(font); }
    const std::shared_ptr<Font>& get_default_font() const { return default_font_; }
    // 0 or less: none.
    void set_default_font_size(int size) { default_font_size_ = size; }
    int get_default_font_size() const { return default_font_size_; }

private:
    template <typename T>
    using Table = std::unordered_map<std::string, T>;
    static std::string key(std::string_view name, std::string_view kind);

    Table<std::shared_ptr<Font>> fonts_;
    Table<int> font_sizes_;
    Table<Color> colors_;
    Table<int> constants_;
    Table<std::shared_ptr<StyleBox>> styleboxes_;
    std::shared_ptr<Font> default_font_;
    int default_font_size_ = 0;
};

}  // namespace engine
