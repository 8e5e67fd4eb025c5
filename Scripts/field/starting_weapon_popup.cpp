/*
 * Shows the weapon cards a run can start with, plus buttons for rerolling, retrying and going
 * back. The popup decides nothing itself: it emits a signal for each press, and its owner answers
 * by calling show_choices() or show_error(). The node tree is built once, by whichever of
 * _ready(), show_choices() and show_error() comes first, and a set _choices marks it as built.
 * Later calls only replace the cards and switch the visibility, text and state of the fixed nodes.
 */
#include "Scripts/field/starting_weapon_popup.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "Scripts/ui/inventory_pixel_font.h"
#include "engine/text/bitmap_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

using engine::Color;
using engine::Control;

const Color kText = Color::hex("#fff4d9");
const Color kNotice = Color::hex("#ff9a8a");
const Color kPanelEdge = Color::hex("#6f6448");
const Color kDescription = Color::hex("#d1e6d3");
const Color kHover = Color::hex("#ffe395");

// The argument is unsigned because toupper is undefined for negative values, which a plain char
// can hold for non-ASCII bytes. It works byte by byte and on a copy, so the caller's text keeps
// its case.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The margin is the inner padding on all four sides; the border is always 1 wide.
std::shared_ptr<engine::StyleBoxFlat> flat(Color background, Color border, float margin, int corner = 4) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(background);
    box->set_border_width_all(1);
    box->set_border_color(border);
    box->set_corner_radius_all(corner);
    box->set_content_margin_all(margin);
    return box;
}

// The parent takes ownership and the returned pointer only refers to the label. Sizes up to 17 use
// the reading font and larger ones the clear font; if the font is missing, the theme's own stays.
// The label ignores the mouse, so a tap on card text reaches the card below it.
engine::Label* line(Control& parent, std::string_view value, int size, Color colour, std::string name = "Label") {
    auto label = std::make_unique<engine::Label>(std::move(name));
    label->set_text(std::string(value));
    label->set_autowrap_mode(engine::WrapMode::Word);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_mouse_filter(Control::MouseFilter::Ignore);
    if (auto font = size <= 17 ? inventory_pixel_font::get_reading_font() : inventory_pixel_font::get_clear_font()) {
        label->add_theme_font_override("font", font);
    }
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_color_override("font_color", colour);
    label->add_theme_constant_override("line_spacing", 5);
    return parent.add_child(std::move(label));
}

engine::PanelContainer* panel(Control& parent, std::string name = "Panel") {
    auto box = std::make_unique<engine::PanelContainer>(std::move(name));
    box->add_theme_stylebox_override("panel", flat(Color(0.09F, 0.1F, 0.15F, 0.9F), kPanelEdge, 8));
    return parent.add_child(std::move(box));
}

// Only the height is fixed, at 50; the width comes from the column the button stands in.
void style_action(engine::Button& button) {
    button.set_custom_minimum_size({0, 50});
    button.add_theme_stylebox_override("normal", flat(Color(0.09F, 0.1F, 0.15F, 0.9F), StartingWeaponPopup::GOLD, 10));
    button.add_theme_stylebox_override("hover", flat(Color(0.16F, 0.17F, 0.23F, 0.95F), kHover, 10));
    button.add_theme_stylebox_override("pressed", flat(Color(0.16F, 0.17F, 0.23F, 0.95F), kHover, 10));
    button.add_theme_stylebox_override("disabled", flat(Color(0.09F, 0.1F, 0.15F, 0.9F), Color::hex("#646474"), 10));
    if (auto font = inventory_pixel_font::get_reading_font()) button.add_theme_font_override("font", font);
    button.add_theme_font_size_override("font_size", 12);
    button.add_theme_color_override("font_color", kText);
}

}  // namespace

StartingWeaponPopup::StartingWeaponPopup() {
    set_name("StartingWeaponPopup");
    set_layer(LAYER);
    // The choice must still answer presses while the scene tree is paused.
    set_process_mode(engine::ProcessMode::Always);
}

void StartingWeaponPopup::_ready() {
    // show_choices() or show_error() may have built the nodes before the popup joined the scene;
    // building again would double them.
    if (!_choices.get()) build();
}

// The order of the add_child calls is the order on screen: heading, cards, hints, gap, notice,
// then the three buttons. The weak members set here are dereferenced without a check in
// show_choices() and show_error(), so both must make sure this has run.
void StartingWeaponPopup::build() {
    auto shade = std::make_unique<engine::ColorRect>("Shade", Color(0.02F, 0.04F, 0.1F, 0.62F));
    shade->set_anchors_preset(Control::LayoutPreset::FullRect);
    shade->set_theme(menu_page_ui::inventory_theme());
    Control& root = *add_child(std::move(shade));

    auto scroll = std::make_unique<engine::ScrollContainer>("WeaponChoiceScroll");
    scroll->set_anchors_preset(Control::LayoutPreset::FullRect);
    scroll->set_offset(engine::Side::Left, 18);
    scroll->set_offset(engine::Side::Right, -18);
    scroll->set_offset(engine::Side::Top, 14);
    scroll->set_offset(engine::Side::Bottom, -14);
    // Without sideways scrolling the column keeps the screen's width, so long texts wrap, and
    // content that is too tall scrolls vertically.
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    engine::ScrollContainer& scroller = *root.add_child(std::move(scroll));
    auto column_box = std::make_unique<engine::VBoxContainer>("Column");
    column_box->set_h_size_flags(Control::SizeExpandFill);
    column_box->set_v_size_flags(Control::SizeExpandFill);
    column_box->add_theme_constant_override("separation", 8);
    engine::VBoxContainer& column = *scroller.add_child(std::move(column_box));

    engine::Label* heading = line(*panel(column, "HeadingPanel"), "PICK A WEAPON", 24, kText, "Heading");
    if (auto font = inventory_pixel_font::get_clear_font()) heading->add_theme_font_override("font", font);

    auto choices = std::make_unique<engine::VBoxContainer>("WeaponChoices");
    // The cards take the height the other rows leave over and so stretch on tall screens.
    choices->set_v_size_flags(Control::SizeExpandFill);
    choices->add_theme_constant_override("separation", 10);
    _choices = engine::Weak<engine::VBoxContainer>(column.add_child(std::move(choices)));

    auto info_column = std::make_unique<engine::VBoxContainer>("Info");
    engine::VBoxContainer& info = *panel(column, "InfoPanel")->add_child(std::move(info_column));
    line(info, "LEVEL 1 / RESETS AFTER THE STAGE", 11, kText);
    line(info, "Tap a weapon to begin. Attacks are automatic.", 11, kText);

    auto gap = std::make_unique<Control>("WeaponActionGap");
    gap->set_custom_minimum_size({0, 24});
    column.add_child(std::move(gap));

    engine::PanelContainer* notice_panel = panel(column, "NoticePanel");
    _notice = engine::Weak<engine::Label>(line(*notice_panel, "", 11, kNotice, "StartingWeaponNotice"));
    // The whole panel is hidden, not just its label, since an empty frame would otherwise remain
    // on screen.
    notice_panel->set_visible(false);
    _notice_panel = engine::Weak<engine::PanelContainer>(notice_panel);

    // The stored callback outlives this call, but signal refers to a member of the popup rather
    // than to a local, so it stays valid as long as the popup does. column is used only while
    // build() runs.
    const auto action = [&column](std::string name, std::string caption, engine::Signal<>& signal, Object* owner) {
        auto button = std::make_unique<engine::Button>(std::move(name), std::move(caption));
        style_action(*button);
        button->pressed.connect(owner, [&signal] { signal.emit(); });
        return column.add_child(std::move(button));
    };
    engine::Button* reroll = action("RerollStartingWeapons", "REROLL", reroll_requested, this);
    // Without the picture the button still works and shows only its text.
    if (auto die = engine::ResourceCache::load<engine::Texture>(DIE_ICON)) {
        reroll->set_icon(die);
        reroll->set_icon_alignment(engine::HorizontalAlignment::Center);
        reroll->add_theme_constant_override("icon_max_width", 26);
        reroll->add_theme_constant_override("h_separation", 8);
    }
    _reroll = engine::Weak<engine::Button>(reroll);
    engine::Button* retry = action("RetryStartingWeapons", "RETRY", retry_requested, this);
    // Appears only through show_error() with retry set; show_choices() hides it again.
    retry->set_visible(false);
    _retry = engine::Weak<engine::Button>(retry);
    action("LeaveStartingWeapons", "BACK TO MENU", menu_requested, this)->set_back_button(true);
}

// Empties the box and the id list together, so card_ids() keeps matching the cards on screen.
// Before build() there is no box and only the list is cleared.
void StartingWeaponPopup::clear_cards() {
    if (engine::VBoxContainer* choices = _choices.get()) {
        for (engine::Node* card : choices->get_children()) choices->remove_child(card);
    }
    card_ids_.clear();
}

// Replaces all cards with one per id, in the given order, and returns the popup to its normal
// state after an error. Ids without a weapon row still get a card that can be chosen.
void StartingWeaponPopup::show_choices(const std::vector<std::string>& ids,
                                       std::span<const item_rows::WeaponRow> weapons,
                                       const std::map<std::string, int64_t, std::less<>>& tiers,
                                       const std::array<std::string_view, 5>& tier_names,
                                       const std::array<std::string_view, 5>& tier_colors, int64_t rolls) {
    if (!_choices.get()) build();
    clear_cards();
    engine::VBoxContainer& choices = *_choices.get();
    for (const std::string& id : ids) {
        const item_rows::WeaponRow* item = item_rows::find_row(weapons, id);
        const auto found = tiers.find(id);
        // An id without a tier counts as 0, and the value is clamped because it indexes both
        // five-entry tables: 7 becomes 4 and -1 becomes 0.
        const auto tier = static_cast<size_t>(std::clamp<int64_t>(found == tiers.end() ? 0 : found->second, 0, 4));
        const Color colour = Color::hex(std::string(tier_colors[tier]));
        // For an unknown weapon the id stands in for the name, the description is empty and the
        // icon stays blank.
        const std::string name(item ? item->name : id);
        const std::string desc(item ? item->desc : "");

        auto card = std::make_unique<engine::Button>("Choose_" + id);
        // No padding here, since the MarginContainer inside the card supplies it.
        card->add_theme_stylebox_override("normal", flat(Color(0.05F, 0.06F, 0.09F, 0.78F), colour, 0));
        card->add_theme_stylebox_override("hover", flat(Color(0.1F, 0.11F, 0.15F, 0.86F), colour.lightened(0.2F), 0));
        card->add_theme_stylebox_override("pressed", flat(Color(0.1F, 0.11F, 0.15F, 0.86F), colour, 0));
        card->set_tooltip_text(std::string(tier_names[tier]) + " " + name + "\n" + desc);
        card->set_custom_minimum_size({0, 98});
        card->set_v_size_flags(Control::SizeExpandFill);
        // The id is captured by value: the loop variable refers to the caller's vector, which may
        // be gone by the time the card is pressed.
        card->pressed.connect(this, [this, id] { weapon_selected.emit(id); });

        auto margins = std::make_unique<engine::MarginContainer>("Margins");
        margins->set_anchors_preset(Control::LayoutPreset::FullRect);
        // The containers and the icon inside the card ignore the mouse as well, so a tap anywhere
        // on the card counts as a press of the button.
        margins->set_mouse_filter(Control::MouseFilter::Ignore);
        margins->add_theme_constant_override("margin_left", 12);
        margins->add_theme_constant_override("margin_right", 12);
        margins->add_theme_constant_override("margin_top", 6);
        margins->add_theme_constant_override("margin_bottom", 6);
        auto row_box = std::make_unique<engine::HBoxContainer>("Row");
        row_box->set_mouse_filter(Control::MouseFilter::Ignore);
        row_box->add_theme_constant_override("separation", 12);
        // This reference, like frame and lines below, stays valid when the unique_ptr moves on to
        // its parent: only the ownership moves, not the object.
        engine::HBoxContainer& row = *margins->add_child(std::move(row_box));
        auto icon_panel = std::make_unique<engine::PanelContainer>("IconPanel");
        icon_panel->set_mouse_filter(Control::MouseFilter::Ignore);
        icon_panel->set_v_size_flags(Control::SizeShrinkCenter);
        icon_panel->add_theme_stylebox_override("panel", flat(Color(0.05F, 0.06F, 0.09F, 0.9F), colour, 7));
        engine::PanelContainer& frame = *row.add_child(std::move(icon_panel));
        auto picture = std::make_unique<engine::TextureRect>("Icon");
        picture->set_mouse_filter(Control::MouseFilter::Ignore);
        picture->set_custom_minimum_size({44, 44});
        // The picture keeps to its 44 by 44 box whatever the texture's size, and is scaled into it
        // with its proportions kept.
        picture->set_ignore_texture_size(true);
        picture->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
        picture->set_texture_filter(engine::TextureFilter::Nearest);
        if (item) {
            picture->set_texture(engine::ResourceCache::load<engine::Texture>(item_rows::icon_of(*item)));
        }
        frame.add_child(std::move(picture));
        auto lines_box = std::make_unique<engine::VBoxContainer>("Lines");
        lines_box->set_mouse_filter(Control::MouseFilter::Ignore);
        lines_box->set_h_size_flags(Control::SizeExpandFill);
        lines_box->add_theme_constant_override("separation", 5);
        engine::VBoxContainer& lines = *row.add_child(std::move(lines_box));
        line(lines, upper(std::string(tier_names[tier])), 10, colour, "WeaponRarity")
            ->set_horizontal_alignment(engine::HorizontalAlignment::Left);
        line(lines, upper(name), 14, colour, "WeaponName")->set_horizontal_alignment(engine::HorizontalAlignment::Left);
        line(lines, desc, 11, kDescription, "WeaponDescription")
            ->set_horizontal_alignment(engine::HorizontalAlignment::Left);
        card->add_child(std::move(margins));
        choices.add_child(std::move(card));
        card_ids_.push_back(id);
    }
    // A new set of choices also clears the notice of an earlier error.
    _notice_panel.get()->set_visible(false);
    engine::Button& reroll = *_reroll.get();
    // With 3 rolls the caption reads "REROLL / 1 / 3 LEFT". The cast is there because %lld needs a
    // long long, and int64_t is a plain long on some platforms.
    reroll.set_text(engine::format("REROLL / 1 / %lld LEFT", static_cast<long long>(rolls)));
    reroll.set_tooltip_text("Spend one reroll cube to reroll weapon choices and their individual rarities.");
    // With no rolls left the button stays visible but disabled, so the player still sees the
    // count.
    reroll.set_disabled(rolls <= 0);
    reroll.set_visible(true);
    _retry.get()->set_visible(false);
}

// With retry false the message appears below cards that can still be chosen. With retry true there
// is nothing valid to choose: the cards and the reroll button go, and the retry button takes over
// until show_choices() is called again.
void StartingWeaponPopup::show_error(const std::string& message, bool retry) {
    if (!_choices.get()) build();
    _notice.get()->set_text(message);
    _notice_panel.get()->set_visible(true);
    _retry.get()->set_visible(retry);
    if (retry) {
        clear_cards();
        _reroll.get()->set_visible(false);
    }
}

// Returns a copy in the order the cards are shown; it is empty after an error that offers a retry.
std::vector<std::string> StartingWeaponPopup::card_ids() const { return card_ids_; }
// Before build() these readers give an empty text or false instead of touching a missing node.
std::string StartingWeaponPopup::notice_text() const { return _notice.get() ? _notice.get()->get_text() : ""; }
bool StartingWeaponPopup::notice_visible() const { return _notice_panel.get() && _notice_panel.get()->is_visible(); }
bool StartingWeaponPopup::retry_visible() const { return _retry.get() && _retry.get()->is_visible(); }
bool StartingWeaponPopup::reroll_visible() const { return _reroll.get() && _reroll.get()->is_visible(); }
bool StartingWeaponPopup::reroll_disabled() const { return _reroll.get() && _reroll.get()->is_disabled(); }
std::string StartingWeaponPopup::reroll_caption() const { return _reroll.get() ? _reroll.get()->get_text() : ""; }
