/*
 * Builds one hidden box with an icon and a time label for each field buff kind, then shows, hides
 * and relabels a box when show_timer is called. No box pointer is kept: the constructor names each
 * box from FieldBuffs::NAMES, and show_timer finds it again by that name. The link back to the
 * field buffs is weak, so either side may be destroyed first.
 */
#include "Scripts/run/field_buff_timer_row.h"

#include "Scripts/ui/inventory_pixel_font.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"

FieldBuffTimerRow::FieldBuffTimerRow(FieldBuffs& buffs) : engine::BoxContainer("FieldBuffTimers", false), buffs_(&buffs) {
    set_mouse_filter(MouseFilter::Ignore);
    add_theme_constant_override("separation", 4);
    // One index runs through KINDS, NAMES and INK, so the three tables must keep the same order.
    for (size_t i = 0; i < FieldBuffs::KINDS.size(); ++i) {
        auto* box = add_child<engine::HBoxContainer>(std::string(FieldBuffs::NAMES[i]));
        box->set_h_size_flags(SizeExpandFill);
        box->set_mouse_filter(MouseFilter::Ignore);
        box->set_visible(false);
        auto* icon = box->add_child<engine::TextureRect>("Icon");
        icon->set_texture(FieldBuffs::frame(FieldBuffs::KINDS[i], 0));
        icon->set_ignore_texture_size(true);
        icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
        icon->set_texture_filter(engine::TextureFilter::Nearest);
        icon->set_custom_minimum_size({24, 24});
        icon->set_mouse_filter(MouseFilter::Ignore);
        auto* label = box->add_child<engine::Label>("Time");
        label->add_theme_font_override("font", inventory_pixel_font::get_reading_font());
        label->add_theme_font_size_override("font_size", 12);
        label->add_theme_color_override("font_color", FieldBuffs::INK[i]);
        label->add_theme_color_override("font_outline_color", engine::Color::hex("#151321"));
        label->add_theme_constant_override("outline_size", 2);
        label->set_vertical_alignment(engine::VerticalAlignment::Center);
        label->set_mouse_filter(MouseFilter::Ignore);
    }
}

FieldBuffTimerRow::~FieldBuffTimerRow() {
    // The weak handle gives null once the field buffs are gone, and then there is nothing to
    // detach from.
    if (FieldBuffs* buffs = buffs_.get()) buffs->set_timers(nullptr);
}

// An unknown kind matches no entry and changes nothing. The label text is written even when the
// box is being hidden.
void FieldBuffTimerRow::show_timer(std::string_view kind, bool visible, const std::string& label) {
    for (size_t i = 0; i < FieldBuffs::KINDS.size(); ++i) {
        if (FieldBuffs::KINDS[i] != kind) continue;
        auto* box = dynamic_cast<engine::Control*>(get_node_or_null(std::string(FieldBuffs::NAMES[i])));
        if (box == nullptr) return;
        box->set_visible(visible);
        if (auto* time = dynamic_cast<engine::Label*>(box->get_node_or_null("Time"))) time->set_text(label);
    }
}
