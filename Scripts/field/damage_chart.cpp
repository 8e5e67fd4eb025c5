/*
 * Builds the damage sheet once, in _ready, from the report dictionary, so later changes to report
 * do not show. Two constant descriptions, DONE and TAKEN, tell one shared routine which keys to
 * read and how to scale the bars. Each section writes its heading and total, then a row per source
 * with an icon, a name, an amount and a bar.
 */
#include "Scripts/field/damage_chart.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include "Scripts/combat/damage_ledger.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/range.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"

namespace {

// What differs between the two halves of the chart. rows and total are keys into the report, not
// text to show; dealt selects both the percentage text and the scale of the bars.
struct Section {
    const char* node_name;
    const char* title;
    const char* caption;
    const char* rows;
    const char* total;
    engine::Color fill;
    bool dealt;
};

constexpr Section DONE{"DamageDone",  "Damage done", "Actual enemy HP removed", "dealt", "dealt_total",
                       engine::Color::from_rgba8(0xe9, 0xc7, 0x6b), true};
constexpr Section TAKEN{"DamageTaken", "Damage taken", "HP lost after defence and shields", "taken", "taken_total",
                        engine::Color::from_rgba8(0xdf, 0x71, 0x6c), false};

// Gives the shortest text that reads back as the same double, such as 1234.5, for the tooltip,
// where the rounded label is not enough. to_chars writes no terminating zero, so the string is cut
// at the returned pointer.
std::string full_amount(double amount) {
    std::array<char, 64> text{};
    const std::to_chars_result written = std::to_chars(text.data(), text.data() + text.size(), amount);
    return {text.data(), written.ptr};
}

// With a share, 250 out of 1000 adds " / 25.0%". A total of zero gives 0.0% instead of dividing by
// it.
std::string amount_line(double amount, double total, bool with_share) {
    std::string line = DamageLedger::format_amount(amount);
    if (!with_share) return line;
    char share[32];
    std::snprintf(share, sizeof share, " / %.1f%%", total > 0.0 ? 100.0 * amount / total : 0.0);
    return line + share;
}

// scale is the amount that fills the bar; the rows of a section share it, so their bars can be
// compared by length.
void damage_bar(engine::Control& parent, double amount, double scale, engine::Color fill) {
    auto* bar = parent.add_child<engine::ProgressBar>("DamageBar");
    bar->set_custom_minimum_size({0.0F, 12.0F});
    // The tooltip belongs to the row, so the bar must not take the pointer for itself.
    bar->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    bar->set_step(0.0);
    bar->set_max(scale);
    bar->set_value(amount);
    auto background = std::make_shared<engine::StyleBoxFlat>();
    background->set_bg_color(engine::Color::hex("#211a31"));
    background->set_border_width_all(1);
    background->set_border_color(menu_page_ui::palette().accent);
    bar->add_theme_stylebox_override("background", background);
    auto filled = std::make_shared<engine::StyleBoxFlat>();
    filled->set_bg_color(fill);
    bar->add_theme_stylebox_override("fill", filled);
}

// Keeps the exact amount in the metadata and the tooltip, while the label gets the short form. A
// two-line name is joined for the tooltip: "Bow" over "Fire" reads "Bow - Fire: 1234.5".
void row_line(engine::Control& parent, const engine::Dictionary& row, double scale, double total,
              const Section& section) {
    const std::string name = row.get("name").as_string();
    const double amount = row.get("amount").as_real();
    auto* line = parent.add_child<engine::HBoxContainer>("DamageRow");
    line->add_theme_constant_override("separation", 10);
    line->set_meta("source", row.get("key"));
    line->set_meta("amount", amount);
    line->set_tooltip_text(engine::replace_all(name, "\n", " - ") + ": " + full_amount(amount));
    menu_page_ui::icon(*line, std::dynamic_pointer_cast<engine::Texture>(row.get("icon").as_resource()), {32, 32});
    auto* column = line->add_child<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 4);
    column->set_h_size_flags(engine::Control::SizeExpandFill);
    menu_page_ui::text(*column, name, 14)->set_name("SourceName");
    menu_page_ui::text(*column, amount_line(amount, total, section.dealt), 14)->set_name("Amount");
    damage_bar(*column, amount, scale, section.fill);
}

// Bar example: with 1000 dealt in total, a source of 250 fills a quarter. For damage taken with
// rows of 400 and 100, the first bar is full and the second a quarter. That relies on the report
// listing the largest attacker first.
void section(engine::Control& parent, const engine::Dictionary& report, const Section& section) {
    auto* column = parent.add_child<engine::VBoxContainer>(section.node_name);
    column->add_theme_constant_override("separation", 10);
    column->set_h_size_flags(engine::Control::SizeExpandFill);
    const double total = report.get(section.total).as_real();
    menu_page_ui::text(*column, std::string(section.title) + ": " + DamageLedger::format_amount(total), 18);
    menu_page_ui::caption(*menu_page_ui::text(*column, section.caption, 12), 12);
    const engine::Array rows = report.get(section.rows).as_array();
    // Returning here also protects the read of rows[0] below.
    if (rows.empty()) {
        menu_page_ui::text(*column, "None this stage", 14);
        return;
    }
    // Damage done shares out its total; damage taken measures against the worst attacker.
    const double scale = section.dealt ? total : rows[0].as_dictionary().get("amount").as_real();
    for (const engine::Variant& row : rows) row_line(*column, row.as_dictionary(), scale, total, section);
}

}  // namespace

DamageChart::DamageChart() : engine::Control("DamageChart") {}

void DamageChart::_ready() {
    // Keeps the sheet and its button working while the tree is paused.
    set_process_mode(engine::ProcessMode::Always);
    set_theme(menu_page_ui::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);

    // Added before the frame so that it lies behind it; it is also handed to the opening motion at
    // the end.
    auto* shade = add_child<engine::ColorRect>("Shade", engine::Color(0.02F, 0.02F, 0.03F, 0.94F));
    shade->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);

    auto* frame = add_child<engine::PanelContainer>("ChartFrame");
    frame->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    // On a 360 by 640 screen these insets leave 328 by 592, the size asked of panel_style below.
    frame->set_offset(engine::Side::Left, 16.0F);
    frame->set_offset(engine::Side::Right, -16.0F);
    frame->set_offset(engine::Side::Top, 24.0F);
    frame->set_offset(engine::Side::Bottom, -24.0F);
    const std::shared_ptr<engine::StyleBoxTexture> style = ui_theme::panel_style({328, 592}, 18.0F);
    // Without a style the frame keeps the panel of the theme set above.
    if (style) {
        style->set_content_margin_all(18.0F);
        frame->add_theme_stylebox_override("panel", style);
    }

    auto* column = frame->add_child<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 12);
    menu_page_ui::text(*column, "Stage damage chart", 20);
    auto* scroll = column->add_child<TouchScrollContainer>();
    scroll->set_name("ChartScroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    // The scroll area takes the spare height, so the title and the back button stay in view
    // however many rows there are.
    scroll->set_v_size_flags(engine::Control::SizeExpandFill);
    auto* sections = scroll->add_child<engine::VBoxContainer>("Sections");
    sections->add_theme_constant_override("separation", 12);
    sections->set_h_size_flags(engine::Control::SizeExpandFill);
    section(*sections, report, DONE);
    section(*sections, report, TAKEN);

    // The button's callback holds the chart weakly and does nothing if it is already gone.
    // queue_free puts off the deletion, so the button is not destroyed while its own press is
    // being handled.
    const engine::Weak<engine::Control> chart = this;
    menu_page_ui::back_button(*column, "CloseDamageChart", "Back to victory", {0, 48}, [chart] {
        if (engine::Control* target = chart.get()) target->queue_free();
    });

    popup_motion::enter(*frame, shade);
}
