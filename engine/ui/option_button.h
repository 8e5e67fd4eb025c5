#pragma once
// OptionButton: a button showing the selected one of its items (text + id); a press opens its list (a
// non-exclusive popup in the popup layer, as wide as the button, right below it, or right above it when it does not
// fit below, or clamped to the screen when it fits neither way), and choosing an item selects it, closes the list and
// emits item_selected with the item's index. A press outside the list closes it and selects nothing.
//
// PopupList: the list, a child of its option button: a "panel" box around one button per item, styled by the
// PopupList theme kind (item_normal, item_hover, item_pressed).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/container.h"

namespace engine {

class VBoxContainer;

class PopupList final : public Container {
public:
    explicit PopupList(std::string name = "PopupList");

    void set_items(const std::vector<std::string>& texts);
    // The item buttons, in order.
    std::vector<Button*> get_item_buttons() const;

    Signal<int> index_pressed;

protected:
    void sort() override;
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;
    void _draw() override;

private:
    VBoxContainer* column_ = nullptr;
};

class OptionButton : public Button {
public:
    explicit OptionButton(std::string name = "OptionButton");

    // `id` −1 takes the item's index.
    void add_item(std::string text, int id = -1);
    void clear();
    int get_item_count() const { return static_cast<int>(items_.size()); }
    const std::string& get_item_text(int index) const;
    // −1 when no item has it.
    int get_item_index(int id) const;
    // Quietly; −1 selects nothing.
    void select(int index);
    int get_selected() const { return selected_; }
    // −1 when nothing is selected.
    int get_selected_id() const;

    void show_popup();
    PopupList* get_popup() const { return popup_; }

    Signal<int> item_selected;

protected:
    std::span<const std::string_view> theme_kinds() const override;
    Vector2 compute_minimum_size() const override;

private:
    struct Item {
        std::string text;
        int id;
    };
    void chosen(int index);

    std::vector<Item> items_;
    int selected_ = -1;
    PopupList* popup_ = nullptr;
};

}  // namespace engine
