// The run's HUD: the hero window over the border tier's HUD picture, the timer plaque, the run EXP bar, the status
// chips, the floor wipe button and the passive overlays; the hero's side: what the HUD reads of the run and what its
// presses ask, and the overhead bar the hero node draws with combat's flashes.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Scripts/art/menu_frames.h"
#include "Scripts/combat/status_effects.h"
#include "Scripts/field/field_buffs.h"
#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/field_buff_timer_row.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_hud.h"
#include "Scripts/run/run_hud_layout.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/pixel_shapes.h"
#include "Scripts/ui/pixel_status_label.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/render/font.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

using engine::Color;
using engine::Control;
using engine::Vector2;
using Side = engine::Side;

namespace window = run_hud::hero_window;

// Screen units per pixel of the HUD picture; one factor serves both axes, so the picture keeps its
// proportions.
constexpr float kScale = window::WIDTH / window::PICTURE_WIDTH;
const Color kInk = Color::hex("#fff1c6");
const Color kOutline = Color::hex("#1b1724");
const Color kBuffGreen = Color::hex("#69d86e");

// The kill shield and the field buffs' shield, as the bars show them.
double visible_shield(const HeroNode& hero) {
    // Without field buffs their part counts as zero and the kill shield stands alone.
    return hero.intake()._kill_shield + (hero._field_buffs != nullptr ? hero._field_buffs->shield_amount() : 0.0);
}

// The four fractions pick points of the parent, `from` and `to` are offsets from them in screen
// units. Fractions 0.5, 0, 0.5, 0 with offsets from (-55, 14) to (55, 58) make a box 110 by 44,
// centred 14 below the top edge.
void anchor(Control& control, float left, float top, float right, float bottom, Vector2 from, Vector2 to) {
    control.set_anchor(Side::Left, left);
    control.set_anchor(Side::Top, top);
    control.set_anchor(Side::Right, right);
    control.set_anchor(Side::Bottom, bottom);
    control.set_offset(Side::Left, from.x);
    control.set_offset(Side::Top, from.y);
    control.set_offset(Side::Right, to.x);
    control.set_offset(Side::Bottom, to.y);
}

// A rectangle of the hero window, given in the HUD picture's coordinates, anchored to the screen's bottom centre.
void place_in_window(Control& control, Vector2 picture_position, Vector2 picture_size) {
    // Measured from the bottom centre of the screen: half the width to the left, and the whole
    // height plus a gap of 6 upwards.
    const Vector2 window_corner(-window::WIDTH / 2.0F, -window::HEIGHT - 6.0F);
    const Vector2 from = window_corner + picture_position * kScale;
    anchor(control, 0.5F, 1.0F, 0.5F, 1.0F, from, from + picture_size * kScale);
}

void place_in_window(Control& control, const engine::Rect2& picture_rect) {
    place_in_window(control, picture_rect.position, picture_rect.size);
}

// The defaults give a plain fill with no border and square corners, as the run EXP bar's fill uses
// it.
std::shared_ptr<engine::StyleBoxFlat> flat(Color background, int border = 0, Color edge = {}, int corner = 0) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(background);
    box->set_border_width_all(border);
    box->set_border_color(edge);
    box->set_corner_radius_all(corner);
    return box;
}

// Callers that anchor the rectangle, or size it on each update, pass an empty position and size.
// The mouse is ignored so that presses reach whatever lies below.
engine::ColorRect* rectangle(engine::Node& parent, std::string name, Color color, Vector2 position, Vector2 size) {
    auto* rect = parent.add_child<engine::ColorRect>(std::move(name));
    rect->set_color(color);
    rect->set_position(position);
    rect->set_size(size);
    rect->set_mouse_filter(Control::MouseFilter::Ignore);
    return rect;
}

engine::Label* reading_label(engine::Node& parent, std::string name, int size, int outline, Color outline_color) {
    auto* label = parent.add_child<engine::Label>(std::move(name));
    label->add_theme_font_override("font", inventory_pixel_font::get_reading_font());
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_color_override("font_color", kInk);
    label->add_theme_color_override("font_outline_color", outline_color);
    label->add_theme_constant_override("outline_size", outline);
    label->set_mouse_filter(Control::MouseFilter::Ignore);
    label->set_texture_filter(engine::TextureFilter::Nearest);
    return label;
}

// Fills its parent and clips, so a long text is cut at the bar's edge instead of running over its
// neighbours.
engine::Label* centred_label(Control& parent, std::string name, int size, int outline) {
    engine::Label* label = reading_label(parent, std::move(name), size, outline, kOutline);
    label->set_anchors_preset(Control::LayoutPreset::FullRect);
    label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    label->set_vertical_alignment(engine::VerticalAlignment::Center);
    label->set_clip_text(true);
    return label;
}

// A missing font measures every text as 0 wide, which ends the shrinking loops at once and keeps
// the largest size.
float text_width(std::string_view text, int size) {
    const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_reading_font();
    return font ? font->get_string_width(text, static_cast<float>(size)) : 0.0F;
}

engine::TextureRect* picture(engine::Node& parent, std::string name, const char* path, Vector2 size) {
    auto* icon = parent.add_child<engine::TextureRect>(std::move(name));
    icon->set_texture(champion_catalog::_texture(path));
    // The picture's own size is ignored so that the size given by the caller holds for any
    // texture.
    icon->set_ignore_texture_size(true);
    icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    icon->set_texture_filter(engine::TextureFilter::Nearest);
    icon->set_size(size);
    icon->set_mouse_filter(Control::MouseFilter::Ignore);
    return icon;
}

// Rounds to the nearest whole percent, halves away from zero: 0.125 becomes 13.
int percent(double fraction) { return static_cast<int>(std::lround(fraction * 100.0)); }

}  // namespace

RunHud::RunHud(engine::CanvasItem& owner, Run& run) : owner_(owner), run_(run) {}

// Looked up by name among the owner's siblings on each call. Null when the owner has no parent or
// the node is not a canvas layer, and each builder that asks then leaves its part out.
engine::CanvasLayer* RunHud::hud_layer() const {
    const engine::Node* scene = owner_.get_parent();
    return scene ? dynamic_cast<engine::CanvasLayer*>(scene->get_node_or_null("ItemHUD")) : nullptr;
}

engine::Control* RunHud::loot_marker() const { return _exp_marker.get(); }

engine::Control* RunHud::loot_marker_icon() const { return _exp_marker_icon.get(); }

engine::ColorRect* RunHud::damage_flash() const { return _damage_flash.get(); }

const engine::Control* RunHud::item_grid() const { return _item_hud_grid.get(); }

// Builds the parts in drawing order over the scene's layer. The status update runs before the hero
// window and the status row exist, so at this point it fills only the stage text and the clock;
// the parts built later are filled by their own updates.
void RunHud::_build_run_hud() {
    engine::CanvasLayer* hud = hud_layer();
    if (hud == nullptr) return;
    _status_label = dynamic_cast<PixelStatusLabel*>(hud->get_node_or_null("StatusLabel"));
    // The stage counters sit on the bare floor, white on the snow without one.
    if (PixelStatusLabel* status = _status_label.get()) {
        status->set_outline(menu_page_ui::TEXT_OUTLINE, menu_page_ui::OUTLINE_COLOR);
    }
    _build_timer_plaque();
    _update_status_hud();
    _build_hero_window();
    _build_marker_layer();
    _build_run_controls();
    _add_menu_escape_button();
    _refresh_item_hud();
    if (FieldBuffs* buffs = run_.hud_field_buffs()) {
        // One row above the status chips, which hold the same band: a buff and a status may run together.
        auto* timers = hud->add_child(std::make_unique<FieldBuffTimerRow>(*buffs));
        // Ends at -234, exactly where the status row begins, so moving one band means moving the
        // other.
        anchor(*timers, 0, 1, 1, 1, {22, -262}, {-22, -234});
        // The layer owns the row as its child; the buffs are only handed the pointer.
        buffs->set_timers(timers);
    }
}

// ------------------------------------------------------------------ hero window and timer plaque

void RunHud::_build_timer_plaque() {
    engine::CanvasLayer* hud = hud_layer();
    if (hud == nullptr) return;
    auto* plaque = hud->add_child<engine::Panel>("TimerPlaque");
    // The offsets span 110 by 44, the size the panel style is asked for below; change both
    // together.
    anchor(*plaque, 0.5F, 0.0F, 0.5F, 0.0F, {-55, 14}, {55, 58});
    plaque->add_theme_stylebox_override("panel", ui_theme::panel_style({110, 44}, 12.0F));
    plaque->set_mouse_filter(Control::MouseFilter::Ignore);
    auto* label = plaque->add_child<PixelStatusLabel>("TimerLabel");
    label->set_anchors_preset(Control::LayoutPreset::FullRect);
    // A placeholder until the first status update writes the real time.
    label->configure_button_text("00:00", 1.3F);
    _timer_label = label;
}

void RunHud::_build_hero_window() {
    engine::CanvasLayer* hud = hud_layer();
    if (hud == nullptr) return;
    auto* frame = hud->add_child<engine::TextureRect>("HeroWindowFrame");
    // `place_in_window` multiplies by the scale, so the height is divided by it first; the frame
    // ends up exactly WIDTH by HEIGHT on screen.
    place_in_window(*frame, {}, {window::PICTURE_WIDTH, window::HEIGHT / kScale});
    frame->set_texture(ui_theme::hud_texture());
    frame->set_ignore_texture_size(true);
    frame->set_stretch_mode(engine::StretchMode::Scale);
    frame->set_mouse_filter(Control::MouseFilter::Ignore);
    frame->set_texture_filter(engine::TextureFilter::Nearest);
    // Moved to the front of the child list so that the frame is drawn behind everything else on
    // the layer.
    hud->move_child(frame, 0);

    // The scene's own grid is hidden, not removed, and `RunItemGrid` takes its place over the
    // whole window.
    if (auto* scene_grid = dynamic_cast<Control*>(hud->get_node_or_null("ItemGrid"))) scene_grid->set_visible(false);
    auto* grid = hud->add_child<Control>("RunItemGrid");
    place_in_window(*grid, {}, {window::PICTURE_WIDTH, window::HEIGHT / kScale});
    grid->set_mouse_filter(Control::MouseFilter::Ignore);
    _item_hud_grid = grid;

    auto* portrait = hud->add_child<engine::TextureRect>("ChampionPortrait");
    place_in_window(*portrait, window::PORTRAIT);
    // Set once here; the later updates do not touch the portrait.
    portrait->set_texture(presentation_frames::portrait(run_.hud_hero().champion_id));
    portrait->set_ignore_texture_size(true);
    portrait->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    portrait->set_mouse_filter(Control::MouseFilter::Ignore);
    portrait->set_texture_filter(engine::TextureFilter::Nearest);

    const auto overlay_text = [&](std::string name, const engine::Rect2& area) {
        engine::Label* label = reading_label(*hud, std::move(name), 11, 3, kOutline);
        place_in_window(*label, area);
        label->set_clip_text(true);
        label->add_theme_constant_override("line_spacing", 1);
        return label;
    };
    _hero_header_label = overlay_text("HeroHeader", window::HEADER);

    auto* hp = hud->add_child<Control>("HeroHP");
    place_in_window(*hp, window::HP_BAR);
    hp->set_mouse_filter(Control::MouseFilter::Ignore);
    // Children are drawn in the order they are added: edge, track, health, shield, shine, and the
    // text over them all. Adding a part elsewhere changes what covers what.
    engine::ColorRect* edge = rectangle(*hp, "Edge", kOutline, {}, {});
    edge->set_anchors_preset(Control::LayoutPreset::FullRect);
    engine::ColorRect* track = rectangle(*hp, "Track", Color::hex("#4a1519"), {}, {});
    // The inset of 1.5 on each side leaves the edge colour showing as the bar's border.
    anchor(*track, 0, 0, 1, 1, {1.5F, 1.5F}, {-1.5F, -1.5F});
    _hp_track = track;
    // Health and shield start with no size; `_update_hero_window` sets both from the track's
    // current size, which is why the track is kept.
    _hp_fill = rectangle(*track, "Fill", Color::hex("#d83a3a"), {}, {});
    _hp_shield_fill = rectangle(*track, "Shield", Color::hex("#58baff"), {}, {});
    engine::ColorRect* shine = rectangle(*track, "Shine", {1, 1, 1, 0.25F}, {}, {});
    // A strip 2 high along the top that stretches with the track.
    anchor(*shine, 0, 0, 1, 0, {0, 0}, {0, 2});
    _hp_text = centred_label(*hp, "HPText", 10, 3);

    auto* exp = hud->add_child<Control>("HeroEXP");
    place_in_window(*exp, window::EXP_BAR);
    exp->set_mouse_filter(Control::MouseFilter::Ignore);
    _hero_perm_exp_back = exp;
    rectangle(*exp, "Track", Color::hex("#182716"), {}, {})->set_anchors_preset(Control::LayoutPreset::FullRect);
    _hero_perm_exp_fill = rectangle(*exp, "Fill", kBuffGreen, {}, {});
    _hero_perm_exp_label = centred_label(*exp, "EXPText", 7, 1);

    _hero_stats_label = overlay_text("HeroStats", window::LEFT_STATS);
    _hero_stats_label2 = overlay_text("HeroStats2", window::RIGHT_STATS);
}

// Finds one size for the whole text: it starts at the largest and shrinks while a line is wider
// than the label less 2, but never below 7. The size carries over from line to line, so the widest
// line decides for all.
void RunHud::_fit_overlay_text(engine::Label& label, const std::string& text, int largest_size) {
    label.set_text(text);
    int size = largest_size;
    const float room = label.get_size().x - 2.0F;
    size_t begin = 0;
    while (begin <= text.size()) {
        // The last line has no line break, so the search result is cut to the text's end and the
        // next `begin` passes it, which ends the loop. For "AB\nC" the ends are 2 and 4, and
        // `begin` stops at 5.
        const size_t end = std::min(text.find('\n', begin), text.size());
        const std::string_view line(text.data() + begin, end - begin);
        while (size > 7 && text_width(line, size) > room) --size;
        begin = end + 1;
    }
    label.add_theme_font_size_override("font_size", size);
}

// Works on one snapshot of the hero. The bars are set on every call; the three text blocks are
// fitted again only when their content changed, since fitting measures each line repeatedly.
void RunHud::_update_hero_window() {
    engine::Label* header = _hero_header_label.get();
    Control* track = _hp_track.get();
    if (header == nullptr || track == nullptr) return;

    const Run::Hero hero = run_.hud_hero();
    const double health = hero.health;
    const double max_health = hero.max_health;
    const double shield = hero.shield;
    char hp_text[96];
    // Rounded up, so that a remainder of 0.2 still reads as SHIELD 1 rather than vanishing from
    // the text.
    const int shown_shield = static_cast<int>(std::ceil(shield));
    if (shown_shield > 0) {
        std::snprintf(hp_text, sizeof hp_text, "HP %ld/%ld  SHIELD %d", std::lround(health), std::lround(max_health),
                      shown_shield);
    } else {
        std::snprintf(hp_text, sizeof hp_text, "HP %ld/%ld", std::lround(health), std::lround(max_health));
    }
    if (engine::Label* label = _hp_text.get()) _fit_overlay_text(*label, hp_text, 10);

    const Vector2 track_size = track->get_size();
    if (Control* fill = _hp_fill.get()) {
        // The ratio is a share of the track: 0.75 on a track 200 wide fills 150.
        fill->set_size({static_cast<float>(run_hud::health_ratio(health, max_health)) * track_size.x, track_size.y});
    }
    if (Control* blue = _hp_shield_fill.get()) {
        // The span's ends are shares of the track as well: from 0.6 to 0.8 on a track 200 wide
        // starts at 120 and is 40 wide. An empty span hides the shield.
        const run_hud::BarSpan span = run_hud::shield_span(health, max_health, shield);
        blue->set_visible(span.end > span.start);
        blue->set_position({static_cast<float>(span.start) * track_size.x, 0});
        blue->set_size({static_cast<float>(span.end - span.start) * track_size.x, track_size.y});
    }
    // Called before the early return below, so that new permanent experience shows even when no
    // stat has changed.
    _update_permanent_hero_exp_bar();

    const champion_catalog::ChampionRow* champion = champion_catalog::find(hero.champion_id);
    // A champion the catalog does not know is shown by its raw id.
    std::string name(champion ? champion->name : hero.champion_id);
    // The character is taken as unsigned because `toupper` is undefined for negative values, which
    // a plain char can hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    char head[128];
    std::snprintf(head, sizeof head, "%s / LEVEL %lld", name.c_str(), static_cast<long long>(hero.hero_level));
    char left[160];
    // Each point of defense counts 2 percent up to a limit of 60: 12 points read as 24%, 30 or
    // more as 60%. Speed is a ratio to the base, so an unchanged hero reads 100%.
    std::snprintf(left, sizeof left, "STR +%d%%\nDEF %d%%\nSPD %d%%\nCRIT %d%%", percent(hero.damage_bonus),
                  percent(std::clamp(hero.defense * 0.02, 0.0, 0.6)), percent(hero.speed), percent(hero.crit));
    char right[96];
    // The remaining cooldown share is held at 0.4 or more, so the shown reduction ends at 60%: a
    // sum of 0.25 reads 25%, a sum of 0.8 reads 60%.
    std::snprintf(right, sizeof right, "LUCK %d%%\nCDR %d%%", percent(hero.luck),
                  percent(1.0 - std::max(0.4, 1.0 - hero.cooldown)));
    // Serves only as the key for the comparison and is never shown. A new stat has to be part of
    // it, or its changes would not reach the labels.
    const std::string joined = std::string(head) + "|" + left + "|" + right;
    if (joined == _hero_stats_text) return;
    _hero_stats_text = joined;
    _fit_overlay_text(*header, head, 11);
    if (engine::Label* label = _hero_stats_label.get()) _fit_overlay_text(*label, left, 11);
    if (engine::Label* label = _hero_stats_label2.get()) _fit_overlay_text(*label, right, 11);
}

// Reads the saved progress directly, not the run's snapshot, so it follows the permanent level and
// not the level of this run.
void RunHud::_update_permanent_hero_exp_bar() {
    Control* back = _hero_perm_exp_back.get();
    if (back == nullptr) return;
    const meta_progress::HeroLevel hero = meta_progress::get_hero();
    const int64_t need = meta_progress::exp_to_next(hero.level);
    const double exp = meta_progress::get_hero_exp_total();
    const Vector2 size = back->get_size();
    if (Control* fill = _hero_perm_exp_fill.get()) {
        // A need of zero is raised to 1 to avoid a division by zero, and the share is held between
        // 0 and 1 so the fill cannot leave its bar. 50 of 200 fills a quarter.
        fill->set_size({size.x * static_cast<float>(std::clamp(exp / std::max<double>(need, 1.0), 0.0, 1.0)), size.y});
    }
    char text[64];
    // The number is rounded up while the fill uses the exact value: 12.3 is written as 13.
    std::snprintf(text, sizeof text, "EXP %lld/%lld", static_cast<long long>(std::ceil(exp)),
                  static_cast<long long>(need));
    if (engine::Label* label = _hero_perm_exp_label.get()) _fit_overlay_text(*label, text, 7);
}

// ------------------------------------------------------------------ status chips and the stage text

void RunHud::_update_status_hud() {
    // Both calls check for their own nodes, so this may run while the HUD is only partly built.
    _update_hero_window();
    _update_status_row();
    PixelStatusLabel* status = _status_label.get();
    if (status == nullptr) return;
    const Run::Stage stage = run_.hud_stage();
    status->set_text(run_hud::stage_text(stage.kind, stage.count));
    if (PixelStatusLabel* timer = _timer_label.get()) timer->set_text(run_hud::clock_text(stage.time_remaining));
}

// The caller receives ownership and passes it on to the row. The 26 by 26 chip holds a 22 by 22
// icon and, from y 23, the timer strip, 2 high; green marks a buff, red any other status.
std::unique_ptr<Control> RunHud::_make_status_chip(std::string_view id) {
    const bool buff = status_effects::is_buff(id);
    auto chip = std::make_unique<engine::Panel>("Status_" + std::string(id));
    chip->set_custom_minimum_size({26, 26});
    chip->set_mouse_filter(Control::MouseFilter::Ignore);
    chip->add_theme_stylebox_override("panel", flat({0.08F, 0.06F, 0.1F, 0.55F}, 1,
                                                    buff ? kBuffGreen : Color::hex("#e0585a"), 4));
    auto* icon = chip->add_child<engine::TextureRect>("Icon");
    icon->set_texture(status_effects::small_icon(id, 22));
    icon->set_ignore_texture_size(true);
    icon->set_stretch_mode(engine::StretchMode::Scale);
    icon->set_texture_filter(engine::TextureFilter::Nearest);
    icon->set_position({2, 1});
    icon->set_size({22, 22});
    icon->set_mouse_filter(Control::MouseFilter::Ignore);
    // 22 is the full width; `_update_status_row` scales the same number, so the two must agree.
    rectangle(*chip, "Timer", buff ? kBuffGreen : Color::hex("#ff8a7a"), {2, 23}, {22, 2});
    return chip;
}

void RunHud::_update_status_row() {
    Control* row = _status_row.get();
    if (row == nullptr) return;
    const std::vector<HeroStatusChip> list = run_.hud_statuses();
    std::string key;
    // The ids joined in order, such as "a,b", stand for the row's make-up. A changed order counts
    // as a change too, because chips and entries are later paired by index.
    for (const HeroStatusChip& entry : list) key += (key.empty() ? "" : ",") + entry.id;
    if (key != _status_row_key) {
        _status_row_key = key;
        for (engine::Node* chip : row->get_children()) row->remove_child(chip);
        for (const HeroStatusChip& entry : list) row->add_child(_make_status_chip(entry.id));
    }
    // Read again after a possible rebuild; the timers are then updated on every call, whether or
    // not the chips were replaced.
    const std::vector<engine::Node*> chips = row->get_children();
    for (size_t i = 0; i < list.size() && i < chips.size(); ++i) {
        auto* timer = dynamic_cast<Control*>(chips[i]->get_node_or_null("Timer"));
        if (timer == nullptr) continue;
        // A negative fraction means a status without a running time, and its strip is hidden.
        // Otherwise the strip shrinks with the time left: 0.5 gives 11 of 22.
        timer->set_visible(list[i].fraction >= 0.0);
        timer->set_size({22.0F * static_cast<float>(std::max(0.0, list[i].fraction)), 2.0F});
    }
}

// ------------------------------------------------------------------ run EXP bar, floor wipe and passive overlays

void RunHud::_build_run_controls() {
    engine::CanvasLayer* hud = hud_layer();
    if (hud == nullptr) return;
    auto* bar = hud->add_child<engine::ProgressBar>("RunExperience");
    // Stretches with the screen and leaves 42 free on each side; the icon stands in the left gap,
    // from 12 to 38.
    anchor(*bar, 0, 1, 1, 1, {42, -202}, {-42, -184});
    bar->set_mouse_filter(Control::MouseFilter::Ignore);
    bar->add_theme_stylebox_override("background", flat(Color::hex("#241b16"), 1, Color::hex("#e6c992")));
    bar->add_theme_stylebox_override("fill", flat(kBuffGreen));
    _hero_exp_bar = bar;

    engine::TextureRect* icon = picture(*hud, "RunEXPIcon", RunLevels::EXP_ICON, {26, 32});
    anchor(*icon, 0, 1, 0, 1, {12, -209}, {38, -177});

    _hero_exp_label = centred_label(*bar, "RunEXPText", 10, 2);
    _hero_exp_label.get()->add_theme_color_override("font_outline_color", Color{0, 0, 0, 1});

    auto* row = hud->add_child<engine::HBoxContainer>("HeroStatusRow");
    // 26 high, the height of one chip.
    anchor(*row, 0, 1, 0, 1, {20, -234}, {370, -208});
    row->add_theme_constant_override("separation", 4);
    row->set_mouse_filter(Control::MouseFilter::Ignore);
    _status_row = row;

    auto* button = hud->add_child<engine::Button>("ScreenKill");
    menu_page_ui::style_inventory_button(*button, "", {52, 52}, 12);
    button->set_position({14, 82});
    button->set_size({52, 52});
    // The button only passes the press on; whether a wipe is possible is decided by `RunFloorWipe`
    // when the press arrives.
    button->pressed.connect(&owner_, [this] { run_.hud_floor_wipe(); });
    _screen_kill_button = button;
    engine::TextureRect* wipe_icon = picture(*button, "FloorWipeIcon", FLOOR_WIPE_ICON, {26, 26});
    wipe_icon->set_position({13, 3});
    engine::Label* count = reading_label(*button, "FloorWipeCount", 12, 1, Color{0, 0, 0, 1});
    count->set_position({5, 31});
    count->set_size({42, 18});
    count->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    count->set_vertical_alignment(engine::VerticalAlignment::Center);
    count->set_clip_text(true);
    _screen_kill_count = count;

    // Starts fully transparent and covers the whole screen; since it ignores the mouse, the button
    // below it still gets its presses.
    engine::ColorRect* flash = rectangle(*hud, "DamageFlash", {0.8F, 0.03F, 0.03F, 0.0F}, {}, {});
    flash->set_anchors_preset(Control::LayoutPreset::FullRect);
    _damage_flash = flash;

    engine::Label* marker = reading_label(*hud, "LootMarker", 15, 2, Color{0, 0, 0, 1});
    marker->add_theme_color_override("font_color", Color::hex("#7ce6d3"));
    // Hidden from the start; `loot_marker` and `loot_marker_icon` hand the two nodes to callers.
    marker->set_visible(false);
    _exp_marker = marker;
    engine::TextureRect* marker_icon = picture(*marker, "EXPIcon", RunLevels::EXP_ICON, {26, 32});
    // Sits left of the text: 26 wide from -29, which leaves a gap of 3.
    marker_icon->set_position({-29, -6});
    _exp_marker_icon = marker_icon;

    // Comes last because it fills the bar, its text, the button and the count, all of which must
    // exist by now.
    _refresh_run_progress();
}

void RunHud::_refresh_run_progress() {
    engine::ProgressBar* bar = _hero_exp_bar.get();
    if (bar == nullptr) return;
    const Run::RunLevel level = run_.hud_run_level();
    const int64_t need = level.needed;
    // The maximum goes first, so that the value is set against the current level's range.
    bar->set_max(static_cast<double>(need));
    bar->set_value(static_cast<double>(level.experience));
    char text[64];
    std::snprintf(text, sizeof text, "STAGE LVL EXP %lld/%lld", static_cast<long long>(level.experience),
                  static_cast<long long>(need));
    if (engine::Label* label = _hero_exp_label.get()) label->set_text(text);

    // Being used outranks survival, so a survival run shows FREE before its wipe and USED after
    // it. Otherwise the saved number of soul bursts is shown.
    const std::string count_text = level.floor_wipe_used ? "USED"
                                   : level.survival      ? "FREE"
                                                         : std::to_string(meta_progress::get_screen_kills());
    if (engine::Button* button = _screen_kill_button.get()) {
        button->set_disabled(level.floor_wipe_used);
        button->set_tooltip_text(level.floor_wipe_used ? "One floor wipe per stage attempt. Used this attempt."
                                                  : "One floor wipe per stage attempt. Defeats visible enemies.");
    }
    engine::Label* count = _screen_kill_count.get();
    if (count == nullptr) return;
    count->set_text(count_text);
    // Starts from 12 on each call, so the text grows back when a long number becomes short again;
    // it stops at 6 even if the text is still wider than 40.
    int size = 12;
    while (size > 6 && text_width(count_text, size) > 40.0F) --size;
    count->add_theme_font_size_override("font_size", size);
    count->set_size({42, 18});
}

RunHud::Run::Hero HeroNode::hud_hero() const {
    // Without a recorded base speed the current speed stands in for it, which makes the ratio 1. A
    // base of 100 with a speed of 120 gives 1.2, and a speed of zero without a base also gives 1.
    const double base_speed = stats_._base_move_speed > 0.0 ? stats_._base_move_speed : move_speed;
    return {.health = health,
            .max_health = max_health,
            .shield = visible_shield(*this),
            .champion_id = stats_._champion_id,
            .hero_level = _hero_level,
            .damage_bonus = _hero_damage_bonus,
            .defense = stats_._defense_total(),
            .speed = base_speed > 0.0 ? move_speed / base_speed : 1.0,
            .crit = stats_._trinket_sum("crit"),
            .luck = stats_._trinket_sum("luck"),
            .cooldown = stats_._trinket_sum("cooldown")};
}

RunHud::Run::Stage HeroNode::hud_stage() const {
    // The order decides when several flags are set: training comes before survival, and survival
    // before hard mode.
    const run_hud::RunKind kind = _training  ? run_hud::RunKind::Training
                                  : _endless ? run_hud::RunKind::Survival
                                  : _hard_mode ? run_hud::RunKind::Hard
                                               : run_hud::RunKind::Campaign;
    return {kind,
            {_chapter, _stage, levels()._normal_kills, clock_._kill_goal, levels()._bosses_killed, clock_._boss_goal},
            clock_._time_remaining};
}

std::vector<HeroStatusChip> HeroNode::hud_statuses() const { return intake_.hero_status_list(); }

RunHud::Run::RunLevel HeroNode::hud_run_level() const {
    // `_endless` goes out as the survival flag, the same flag that frees the wipe from its price
    // in `_use_screen_kill`.
    return {levels()._experience, levels()._experience_to_next_level(), floor_wipe_.used(), _endless};
}

const std::vector<EnemyRef>& HeroNode::hud_enemies() const { return _enemies; }

FieldBuffs* HeroNode::hud_field_buffs() const { return _field_buffs; }

// Closes the circle from the HUD's button to the wipe, which in turn refreshes the HUD through
// `_refresh_run_progress` below.
void HeroNode::hud_floor_wipe() { floor_wipe_._use_screen_kill(); }

void HeroNode::_update_status_hud() { hud_._update_status_hud(); }

void HeroNode::_refresh_run_progress() { hud_._refresh_run_progress(); }

// ------------------------------------------------------------------ overhead bar, line flashes and the thorn ring

void HeroNode::_draw() {
    if (!runs_stage_attempt) return;
    const double shield = visible_shield(*this);
    // The bar appears only when it has something to tell: a living hero who is hurt or shielded
    // and is not walking into the castle. Full health without a shield draws nothing.
    if (!_castle_entering && health > 0.0 && (health < max_health || shield > 0.0)) {
        constexpr float width = 36.0F;
        draw_rect({-18, -38, width, 5}, Color::hex("#303030"));
        // Drawn over the dark bar of the same size, so the missing health stays visible as its
        // dark rest.
        draw_rect({-18, -38, width * static_cast<float>(run_hud::health_ratio(health, max_health)), 5},
                  Color::hex("#7bd36b"));
        const run_hud::BarSpan span = run_hud::shield_span(health, max_health, shield);
        if (span.end > span.start) {
            // A span from 0.5 to 0.75 of the 36 wide bar starts at x 0 and is 9 wide.
            draw_rect({-18.0F + width * static_cast<float>(span.start), -38,
                       width * static_cast<float>(span.end - span.start), 5},
                      Color::hex("#58baff"));
        }
    }
    // The flashes hold global points, but drawing happens in the hero's own space. Without the
    // inverse they would be moved and turned with the hero; the ring is centred on the hero and
    // needs no conversion.
    const engine::Transform2D to_local = get_global_transform().inverse();
    for (const FlashRecord& flash : armor_._flashes) {
        Color colour = flash.color;
        // Full strength until 0.12 s are left, then a linear fade: at 0.06 s the colour has half
        // its alpha.
        colour.a *= static_cast<float>(std::clamp(flash.t / 0.12, 0.0, 1.0));
        pixel_shapes::line(*this, to_local.xform(flash.a), to_local.xform(flash.b), colour, 4.0F);
    }
    if (armor_.ring_timer() > 0.0) {
        Color colour = armor_.ring_color();
        colour.a *= static_cast<float>(std::clamp(armor_.ring_timer() / 0.2, 0.0, 1.0));
        // The ring widens as it fades: at 0.2 s left its radius is zero, at 0.05 s it has three
        // quarters of the full radius and a quarter of its alpha.
        const double spread = 1.0 - armor_.ring_timer() / 0.2;
        pixel_shapes::ring(*this, {}, static_cast<float>(armor_.ring_radius() * spread), colour);
    }
}
