/*
 * Keeps a list of items and one selected index, and shows them through a popup list that is built
 * afresh on each opening. A press runs show_popup(), which copies the item texts into the list,
 * sizes and places it, and registers it with the Gui. A press on a list entry travels back as an
 * index through index_pressed to chosen(), which closes the list, selects the item and tells
 * listeners. The selected index is kept either at −1 or within the items, so the other methods
 * test only its sign.
 */
#include "engine/ui/option_button.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/ui/box_container.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/gui.h"

namespace engine {
namespace {
constexpr std::array<std::string_view, 1> kPopupKinds{"PopupList"};
constexpr std::array<std::string_view, 2> kOptionKinds{"OptionButton", "Button"};
}  // namespace

// ---- PopupList ----

PopupList::PopupList(std::string name) : Container(std::move(name)) {
    set_floating(true);
    set_mouse_filter(MouseFilter::Stop);
    // An absolute z index puts the list on the dialogs' level, whatever z its option button has.
    set_z_as_relative(false);
    set_z_index(AcceptDialog::kZIndex);
    hide();
    column_ = add_child<VBoxContainer>("_items");
    column_->add_theme_constant_override("separation", 0);
}

std::span<const std::string_view> PopupList::theme_kinds() const { return kPopupKinds; }

void PopupList::set_items(const std::vector<std::string>& texts) {
    // The old buttons go first, so that a new button's position in the column equals its item's
    // index.
    column_->free_children_except(nullptr);
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* item = column_->add_child<Button>("Item", texts[i]);
        item->set_text_alignment(HorizontalAlignment::Left);
        item->add_theme_stylebox_override("normal", get_theme_stylebox("item_normal"));
        item->add_theme_stylebox_override("focus", get_theme_stylebox("item_normal"));
        item->add_theme_stylebox_override("hover", get_theme_stylebox("item_hover"));
        item->add_theme_stylebox_override("pressed", get_theme_stylebox("item_pressed"));
        // The index is captured by value: the lambda runs long after the loop variable is gone.
        item->pressed.connect(this, [this, index = static_cast<int>(i)] { index_pressed.emit(index); });
    }
    queue_sort();
}

std::vector<Button*> PopupList::get_item_buttons() const {
    std::vector<Button*> buttons;
    for (Node* child : column_->get_children()) {
        if (auto* button = dynamic_cast<Button*>(child)) buttons.push_back(button);
    }
    return buttons;
}

Vector2 PopupList::compute_minimum_size() const {
    return column_->get_combined_minimum_size() + get_theme_stylebox("panel")->get_minimum_size();
}

void PopupList::sort() {
    fit_child_in_rect(*column_, get_theme_stylebox("panel")->content_rect(Rect2(Vector2{}, get_size())));
}

void PopupList::_draw() { get_theme_stylebox("panel")->draw(*this, Rect2(Vector2{}, get_size())); }

// ---- OptionButton ----

OptionButton::OptionButton(std::string name) : Button(std::move(name)) {
    set_text_alignment(HorizontalAlignment::Left);
    popup_ = add_child<PopupList>("_popup");
    popup_->index_pressed.connect(this, [this](int index) { chosen(index); });
    pressed.connect(this, [this] { show_popup(); });
}

std::span<const std::string_view> OptionButton::theme_kinds() const { return kOptionKinds; }

Vector2 OptionButton::compute_minimum_size() const {
    // Wide enough for its widest item, whichever is shown.
    Vector2 minimum = Button::compute_minimum_size();
    if (const std::shared_ptr<Font> font = get_theme_font("font")) {
        const auto size = static_cast<float>(get_theme_font_size("font_size"));
        const float margins = get_theme_stylebox("normal")->get_minimum_size().x;
        // Rounded up so a fractional width is not cut: texts 40.2 and 61.5 wide with margins of 8
        // give max(48.2→49, 69.5→70) = 70.
        for (const Item& item : items_) minimum.x = std::max(minimum.x, std::ceil(font->get_string_width(item.text, size) + margins));
    }
    return minimum;
}

void OptionButton::add_item(std::string text, int id) {
    // The default id is the count before the push, so a third item gets 2. Ids are not checked for
    // duplicates; get_item_index() finds the first match.
    items_.push_back({std::move(text), id < 0 ? static_cast<int>(items_.size()) : id});
    if (selected_ < 0) select(0);
    update_minimum_size();
}

void OptionButton::clear() {
    items_.clear();
    select(-1);
    update_minimum_size();
}

const std::string& OptionButton::get_item_text(int index) const {
    static const std::string none;
    if (index < 0 || index >= get_item_count()) {
        log_error(format("OptionButton '%s': no item %d (it has %d).", get_name().c_str(), index, get_item_count()));
        // A static string, because the caller receives a reference that must outlive this call.
        return none;
    }
    return items_[static_cast<size_t>(index)].text;
}

int OptionButton::get_item_index(int id) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

void OptionButton::select(int index) {
    // An index out of range becomes −1 and clears the text, which is what clear() relies on. No
    // signal here; chosen() emits it.
    selected_ = index >= 0 && index < get_item_count() ? index : -1;
    set_text(selected_ >= 0 ? items_[static_cast<size_t>(selected_)].text : std::string());
}

int OptionButton::get_selected_id() const {
    return selected_ >= 0 ? items_[static_cast<size_t>(selected_)].id : -1;
}

void OptionButton::show_popup() {
    if (items_.empty() || !is_inside_tree()) return;
    std::vector<std::string> texts;
    for (const Item& item : items_) texts.push_back(item.text);
    popup_->set_items(texts);
    Gui::lift_to_popup_layer(*popup_);
    popup_->show();
    // Below the button; above it when it does not fit below; clamped to the screen when it fits neither way.
    const Rect2 button = get_global_rect();
    const Rect2 screen = get_viewport_rect();
    // Height 0 is asked for and the real one read back, so the list's minimum size decides it.
    popup_->set_size({button.size.x, 0});
    const float height = popup_->get_size().y;
    float top = button.end().y;
    // On a screen 0..600 with the button at 560..590, a list 120 high would end at 710, so it goes
    // above at 440. One 580 high would start at −20 there, so it is clamped to 600 − 580 = 20.
    if (top + height > screen.end().y) {
        top = button.position.y - height >= screen.position.y
                  ? button.position.y - height
                  : std::max(screen.position.y, screen.end().y - height);
    }
    popup_->set_global_position({button.position.x, top});
    // The callback holds the list weakly, since the list may be freed before the Gui calls it.
    Gui::of(*get_tree()).open_popup(*popup_, false, [weak = Weak<PopupList>(popup_)] {
        if (PopupList* popup = weak.get()) popup->hide();
    });
}

void OptionButton::chosen(int index) {
    popup_->hide();
    if (Gui* gui = Gui::of(*this)) gui->close_popup(*popup_);
    // Selected before the signal, so listeners already read the new selection. Choosing the
    // current item again emits too.
    select(index);
    item_selected.emit(index);
}

}  // namespace engine
