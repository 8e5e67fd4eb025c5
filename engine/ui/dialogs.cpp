/*
 * Builds message and question boxes from a column of title, text and buttons, and registers them
 * with the Gui while they are open. popup_centered shows the box and opens it as a popup. It then
 * ends either through answer(), on a button or Enter, or through the dismiss callback, when the
 * Gui closes it. Both ways hide the dialog before a signal goes out, and hiding drops its popup
 * entry through the visibility notification.
 */
#include "engine/ui/dialogs.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/input/input_events.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"

namespace engine {
namespace {
constexpr std::array<std::string_view, 1> kAcceptKinds{"AcceptDialog"};
constexpr std::array<std::string_view, 2> kConfirmKinds{"ConfirmationDialog", "AcceptDialog"};
}  // namespace

AcceptDialog::AcceptDialog(std::string name) : Container(std::move(name)) {
    set_floating(true);
    set_mouse_filter(MouseFilter::Stop);
    set_process_mode(ProcessMode::Always);
    set_z_as_relative(false);
    set_z_index(kZIndex);
    set_focus_mode(FocusMode::Click);
    hide();
    column_ = add_child<VBoxContainer>("_column");
    title_ = column_->add_child<Label>("_title");
    title_->set_horizontal_alignment(HorizontalAlignment::Center);
    text_ = column_->add_child<Label>("_text");
    text_->set_autowrap_mode(WrapMode::Word);
    text_->set_v_size_flags(SizeExpandFill);
    buttons_ = column_->add_child<HBoxContainer>("_buttons");
    buttons_->set_alignment(BoxContainer::Alignment::Center);
    ok_ = buttons_->add_child<Button>("_ok", "OK");
    ok_->pressed.connect(this, [this] { answer(confirmed); });
    update_title_row();
}

std::span<const std::string_view> AcceptDialog::theme_kinds() const { return kAcceptKinds; }

void AcceptDialog::set_title(std::string title) {
    title_->set_text(std::move(title));
    update_title_row();
}

const std::string& AcceptDialog::get_title() const { return title_->get_text(); }

void AcceptDialog::set_text(std::string text) { text_->set_text(std::move(text)); }

const std::string& AcceptDialog::get_text() const { return text_->get_text(); }

void AcceptDialog::set_ok_button_text(std::string text) { ok_->set_text(std::move(text)); }

void AcceptDialog::set_borderless(bool borderless) {
    borderless_ = borderless;
    update_title_row();
}

// An invisible title takes no room in the column, which an empty visible label could. The colour
// goes in as an override because the label asks for font_color under its own kind and would not
// find the dialog's title_color.
void AcceptDialog::update_title_row() {
    title_->set_visible(!borderless_ && !title_->get_text().empty());
    title_->add_theme_color_override("font_color", get_theme_color("title_color"));
}

void AcceptDialog::popup_centered(Vector2 size) {
    if (!is_inside_tree()) {
        log_error(format("AcceptDialog '%s': popup_centered needs the dialog in the tree; it stays hidden.",
                         get_name().c_str()));
        return;
    }
    Gui::lift_to_popup_layer(*this);
    show();
    // The size must be set before the position is worked out: get_size() then returns it already
    // raised to the minimum. With no size asked, a 300x120 minimum on an 800x600 screen lands at
    // (250, 240).
    set_size(size);
    const Vector2 screen = get_viewport_rect().size;
    set_global_position(((screen - get_size()) * 0.5F).round());
    // The Gui keeps this callback, so it holds the dialog weakly and does nothing once the dialog
    // is freed.
    Gui::of(*get_tree()).open_popup(*this, exclusive_, [weak = Weak<AcceptDialog>(this)] {
        if (AcceptDialog* dialog = weak.get()) {
            dialog->hide();
            // A close_requested handler may free the dialog; canceled is then not emitted.
            const Weak<AcceptDialog> alive(dialog);
            dialog->close_requested.emit();
            if (alive) dialog->canceled.emit();
        }
    });
}

void AcceptDialog::engine_gui_input(InputEvent& event) {
    const auto* key = dynamic_cast<const InputEventKey*>(&event);
    if (key && key->pressed && !key->echo && (key->keycode == Key::Enter || key->keycode == Key::KpEnter)) {
        accept_event();
        answer(confirmed);
    }
}

// Hides first, so a handler finds the dialog closed and can open it again without that being
// undone here.
void AcceptDialog::answer(Signal<>& signal) {
    hide();
    signal.emit();
}

Vector2 AcceptDialog::compute_minimum_size() const {
    return column_->get_combined_minimum_size() + get_theme_stylebox("panel")->get_minimum_size();
}

void AcceptDialog::sort() {
    fit_child_in_rect(*column_, get_theme_stylebox("panel")->content_rect(Rect2(Vector2{}, get_size())));
}

void AcceptDialog::engine_notification(int what) {
    Container::engine_notification(what);
    if (what == NotificationThemeChanged) {
        const int separation = get_theme_constant("separation");
        column_->add_theme_constant_override("separation", separation);
        buttons_->add_theme_constant_override("separation", get_theme_constant("buttons_separation"));
    } else if (what == NotificationVisibilityChanged && !is_visible_in_tree()) {
        // Runs too when an ancestor is hidden. After a dismissal by the Gui the entry is already
        // gone, and close_popup returns without effect.
        if (Gui* gui = Gui::of(*this)) gui->close_popup(*this);
    } else if (what == NotificationEnterTree) {
        // The lookup can find other themes once the dialog has parents, so the constants are
        // copied down again on entering.
        column_->add_theme_constant_override("separation", get_theme_constant("separation"));
        buttons_->add_theme_constant_override("separation", get_theme_constant("buttons_separation"));
        update_title_row();
    }
}

void AcceptDialog::_draw() { get_theme_stylebox("panel")->draw(*this, Rect2(Vector2{}, get_size())); }

ConfirmationDialog::ConfirmationDialog(std::string name) : AcceptDialog(std::move(name)) {
    cancel_ = get_button_row()->add_child<Button>("_cancel", "Cancel");
    cancel_->pressed.connect(this, [this] { answer(canceled); });
}

std::span<const std::string_view> ConfirmationDialog::theme_kinds() const { return kConfirmKinds; }

void ConfirmationDialog::set_cancel_button_text(std::string text) { cancel_->set_text(std::move(text)); }

}  // namespace engine
