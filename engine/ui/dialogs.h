#pragma once
// Dialogs: popups (gui.h) drawn as a "panel" style box holding a title, a text and a row of buttons.
//
// AcceptDialog: title (left out when empty or borderless), text, OK button. popup_centered shows it centred on the
// screen, at its minimum size or the size asked for, whichever is larger, in the popup layer above every page
// (Gui::lift_to_popup_layer: no clipping of the control it was added to cuts it off). It processes while the tree is paused (process mode Always). Exclusive by default: presses outside
// it are swallowed; a non-exclusive one closes as a cancel on a press outside. OK hides it and emits confirmed; a
// close by the GUI (a press outside, the cancel action) hides it and emits close_requested, then canceled. It is
// not freed: the caller frees it.
//
// Keys: an exclusive dialog is modal (gui.h): it holds the focus and every key while open; Enter confirms (as OK)
// unless a focused control inside takes it, and the cancel action (Escape, back) closes it as a cancel.
//
// ConfirmationDialog adds a Cancel button, which hides it and emits canceled.
//
// Theme ("AcceptDialog"; a ConfirmationDialog looks in its own kind first): style box panel; colour title_color;
// constants separation (between title, text and buttons) and buttons_separation.

#include <span>
#include <string>
#include <string_view>

#include "engine/ui/container.h"

namespace engine {

class Button;
class HBoxContainer;
class Label;
class VBoxContainer;

class AcceptDialog : public Container {
public:
    static constexpr int kZIndex = 1000;

    explicit AcceptDialog(std::string name = "AcceptDialog");

    void set_title(std::string title);
    const std::string& get_title() const;
    void set_text(std::string text);
    const std::string& get_text() const;
    void set_ok_button_text(std::string text);
    void set_exclusive(bool exclusive) { exclusive_ = exclusive; }
    void set_borderless(bool borderless);

    Button* get_ok_button() const { return ok_; }
    Label* get_label() const { return text_; }
    Label* get_title_label() const { return title_; }
    HBoxContainer* get_button_row() const { return buttons_; }

    // Shows it centred on the screen; a size below the minimum counts as the minimum. Only inside the tree.
    void popup_centered(Vector2 size = {});

    Signal<> confirmed;
    Signal<> canceled;
    Signal<> close_requested;

protected:
    void sort() override;
    Vector2 compute_minimum_size() const override;
    std::span<const std::string_view> theme_kinds() const override;
    void engine_notification(int what) override;
    void engine_gui_input(InputEvent& event) override;
    void _draw() override;

    void answer(Signal<>& signal);

private:
    void update_title_row();

    VBoxContainer* column_ = nullptr;
    Label* title_ = nullptr;
    Label* text_ = nullptr;
    HBoxContainer* buttons_ = nullptr;
    Button* ok_ = nullptr;
    bool exclusive_ = true;
    bool borderless_ = false;
};

class ConfirmationDialog : public AcceptDialog {
public:
    explicit ConfirmationDialog(std::string name = "ConfirmationDialog");

    void set_cancel_button_text(std::string text);
    Button* get_cancel_button() const { return cancel_; }

protected:
    std::span<const std::string_view> theme_kinds() const override;

private:
    Button* cancel_ = nullptr;
};

}  // namespace engine
