// The Play page's controls: the start button and the way into a run, the Normal/Hard switch with its one-time
// Hard welcome card, the hero level panel and the champion milestone ribbon. Everything is read from the save at
// build time and holds no state of its own; a mode change rebuilds the hub under the cover.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "Scripts/art/menu_frames.h"
#include "Scripts/ui/menu_boxes.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/menu/menu_tutorial.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/popup_motion.h"
#include "Scripts/ui/scene_paths.h"
#include "Scripts/ui/scene_transition.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/scene/services.h"
#include "engine/scene/task.h"
#include "engine/render/font.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/range.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

namespace {

// At 12% opacity the fill only tints the mode button: the highlight panel is a child of the button
// and is drawn over its caption, which has to stay readable.
constexpr engine::Color SELECTED_FILL{1.0F, 0.84F, 0.35F, 0.12F};
constexpr engine::Color SELECTED_BORDER = engine::Color::from_rgba8(0xff, 0xf0, 0xa1);
constexpr engine::Color HARD_HEADER = engine::Color::from_rgba8(0xff, 0x9a, 0x9f);
constexpr engine::Color HARD_HEADER_DARK = engine::Color::from_rgba8(0x16, 0x0d, 0x16);
constexpr engine::Color HEADING = engine::Color::from_rgba8(0xff, 0xd6, 0x6b);
constexpr engine::Color NOTICE = engine::Color::from_rgba8(0xff, 0xb6, 0x9e);
constexpr engine::Color EXP_FILL = engine::Color::from_rgba8(0x44, 0x7c, 0x67);
constexpr engine::Color EXP_OUTLINE = engine::Color::from_rgba8(0x10, 0x22, 0x19);
constexpr engine::Color RIBBON_FILL = engine::Color::from_rgba8(0x21, 0x1a, 0x16);
constexpr engine::Color RIBBON_BORDER = engine::Color::from_rgba8(0xdd, 0xb1, 0x5a);

constexpr std::string_view HARD_WELCOME_TEXT =
    "Can't clear a stage? Return to Normal to level up, improve your gear and spend Skill points.\n\nHard gives no "
    "permanent hero EXP. Your Normal and Hard progress are saved separately.";
constexpr std::string_view START_PICTURE = "UI/menu/reference_start.png";
constexpr std::string_view HARD_LOCKED_TIP = "Clear Normal 1-5 to unlock Hard.";

// Pins a control to a single anchor point: both horizontal anchors take anchor.x and both vertical
// ones anchor.y, so the four offsets are distances from that point and their differences are the
// size. The mode row at {0.5, 1.0} with -187, -158, 187, -118 is 374 by 40, centred, with its
// lower edge 118 above the page's bottom.
void place(engine::Control& control, engine::Vector2 anchor, float left, float top, float right, float bottom) {
    control.set_anchor(engine::Side::Left, anchor.x);
    control.set_anchor(engine::Side::Right, anchor.x);
    control.set_anchor(engine::Side::Top, anchor.y);
    control.set_anchor(engine::Side::Bottom, anchor.y);
    control.set_offset(engine::Side::Left, left);
    control.set_offset(engine::Side::Top, top);
    control.set_offset(engine::Side::Right, right);
    control.set_offset(engine::Side::Bottom, bottom);
}

// Across the page's top, `inset` in from each side.
void top_band(engine::Control& control, float inset, float top, float bottom) {
    control.set_anchor(engine::Side::Left, 0.0F);
    control.set_anchor(engine::Side::Right, 1.0F);
    control.set_anchor(engine::Side::Top, 0.0F);
    control.set_anchor(engine::Side::Bottom, 0.0F);
    control.set_offset(engine::Side::Left, inset);
    // The right offset counts from the page's right edge, so moving inward is negative. An inset
    // of 64 on a page 390 wide leaves a band 262 wide.
    control.set_offset(engine::Side::Right, -inset);
    control.set_offset(engine::Side::Top, top);
    control.set_offset(engine::Side::Bottom, bottom);
}


// Run 2, area 3 reads "START STAGE 2-3". The casts make the arguments match %d whatever integer
// width the position uses.
std::string stage_caption(meta_progress::StagePosition stage) {
    return engine::format("START STAGE %d-%d", static_cast<int>(stage.run), static_cast<int>(stage.area));
}

// An id the catalog doesn't know is shown as it is. In that case the returned view points into the
// caller's own string, so it must be copied before that string goes away; both callers wrap the
// result in a std::string within the same expression.
std::string_view champion_name(std::string_view id) {
    const champion_catalog::ChampionRow* row = champion_catalog::find(id);
    return row ? row->name : id;
}

// Can be null when no transition service is registered, so each user checks it: a mode change then
// rebuilds the hub directly, and the start of a run does nothing.
SceneTransition* transition_service() { return engine::services::get<SceneTransition>("SceneTransition"); }

// A missing service counts as not busy, so the buttons keep responding without one.
bool transition_busy() {
    const SceneTransition* transition = transition_service();
    return transition && transition->busy();
}

}  // namespace

// Reads the stage at the moment of the call. The button gets this text once, when it is built, so
// a mode change needs a rebuild to show the other mode's stage.
std::string MenuHub::start_caption() { return stage_caption(meta_progress::get_stage()); }

// ---------------------------------------------------------------- building

void MenuHub::_build_start_button() {
    auto* box = play_page_->add_child<engine::CenterContainer>("StartButtonBox");
    // The single-point placement leaves the box with no width of its own; moving the right anchor
    // to 1 below stretches it over the page, and the container then centres the 314 by 78 button
    // in it. The box is 84 high.
    place(*box, {0.0F, 1.0F}, 0, -108, 0, -24);
    box->set_anchor(engine::Side::Right, 1.0F);
    box->set_mouse_filter(MouseFilter::Ignore);
    std::unique_ptr<engine::TextureButton> made =
        menu_page_ui::inventory_texture_button(start_caption(), {314, 78}, 20, true);
    made->set_name("StartButton");
    // Tier 0 replaces the button's normal, hover and pressed looks with one picture, so the button
    // doesn't change its image under the pointer there. Other tiers keep the textures from
    // menu_page_ui.
    if (ui_theme::tier() == 0) {
        const auto plank = engine::ResourceCache::load<engine::Texture>(std::string(START_PICTURE));
        made->set_texture_normal(plank);
        made->set_texture_hover(plank);
        made->set_texture_pressed(plank);
    }
    // The box takes ownership here and `made` is empty afterwards, so later code must go through
    // the returned pointer.
    auto* start = box->add_child(std::move(made));
    start->pressed.connect(this, [this] { _start_game(); });

    _build_mode_selector();

    // Everything below this line is for Hard only; a control meant for both modes has to be added
    // above it. The header uses the same band of the page as the champion ribbon, which
    // _build_champion_milestone leaves out in Hard, so the two don't overlap.
    if (!meta_progress::is_hard()) return;
    auto* header = play_page_->add_child<engine::Label>("HardModeHeader", "HARD MODE");
    top_band(*header, 64, 216, 252);
    header->add_theme_font_override("font", inventory_pixel_font::get_font());
    header->add_theme_font_size_override("font_size", 24);
    header->add_theme_color_override("font_color", HARD_HEADER);
    header->add_theme_color_override("font_outline_color", HARD_HEADER_DARK);
    header->add_theme_constant_override("outline_size", 2);
    header->add_theme_color_override("font_shadow_color", HARD_HEADER_DARK);
    header->add_theme_constant_override("shadow_offset_x", 2);
    header->add_theme_constant_override("shadow_offset_y", 3);
    header->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    header->set_vertical_alignment(engine::VerticalAlignment::Center);
    header->set_mouse_filter(MouseFilter::Ignore);
}

void MenuHub::_build_mode_selector() {
    // The list holds plain pointers to buttons of the page being built. Without the clear, a
    // rebuild would append to the old entries and show_selected_mode would walk buttons of the
    // earlier page.
    mode_buttons_.clear();
    auto* row = play_page_->add_child<engine::HBoxContainer>("CampaignModes");
    place(*row, {0.5F, 1.0F}, -187, -158, 187, -118);
    // The gap is kept for the hero panel: 374 minus two buttons of 82 leaves 210, and the panel,
    // at the same height on the page, is 196 wide, so 7 remain on either side. Changing one of
    // these widths means changing the others.
    row->add_theme_constant_override("separation", 210);
    row->set_mouse_filter(MouseFilter::Ignore);
    const std::string selected = meta_progress::selected_mode();
    const bool hard_open = meta_progress::hard_unlocked();
    for (const std::string_view mode : {meta_progress::REGULAR, meta_progress::HARD}) {
        const bool hard = mode == meta_progress::HARD;
        // Normal is open from the start; only Hard depends on the unlock.
        const bool unlocked = !hard || hard_open;
        const std::string caption = hard ? "HARD" : "NORMAL";
        // show_selected_mode finds the chosen button by comparing this name with "Mode_" plus the
        // saved mode, so both places must build it the same way.
        const std::string name = "Mode_" + std::string(mode);
        engine::Button* button = menu_page_ui::inventory_button(*row, name, caption, {82, 40},
                                                                [this, mode] { _select_mode(mode); });
        if (!unlocked) menu_page_ui::locked_button_caption(*button, caption, 11);
        button->set_toggle_mode(true);
        // A locked mode is never marked as chosen, even if the save names it; in that case neither
        // button gets the frame.
        const bool chosen = unlocked && selected == mode;
        button->set_pressed_no_signal(chosen);
        // Only the frame tells the selection: the pressed look is the normal one.
        if (auto normal = button->get_theme_stylebox("normal")) button->add_theme_stylebox_override("pressed", normal);
        auto* frame = button->add_child<engine::Panel>("SelectedModeHighlight");
        frame->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        frame->set_mouse_filter(MouseFilter::Ignore);
        frame->add_theme_stylebox_override("panel", menu_boxes::flat(SELECTED_FILL, SELECTED_BORDER, 2, 5));
        // The frame's visibility is set only while building. That is enough for _select_mode,
        // because a tap that really changes the mode ends in a rebuild, and one that doesn't
        // leaves the frame on the right button.
        frame->set_visible(chosen);
        button->add_theme_font_size_override("font_size", 11);
        button->set_h_size_flags(SizeExpandFill);
        button->set_disabled(!unlocked);
        button->set_tooltip_text(std::string(
            !hard ? "Permanent EXP, rewards and unlimited stage progression."
            : unlocked
                ? "Armoured enemies resist damage; permanent Attack helps overcome defence. No permanent EXP. Same "
                  "stage crystals. Recommended hero level 21+."
                : HARD_LOCKED_TIP));
        mode_buttons_.push_back(button);
    }
}

// Builds the panel between the two mode buttons from left to right: portrait, level, EXP bar. The
// level's measured width decides where the bar starts and how much is left for it, so the label
// has to be made first.
void MenuHub::_build_hero_panel() {
    auto* panel = play_page_->add_child<engine::Control>("HeroPanel");
    place(*panel, {0.5F, 1.0F}, -98, -158, 98, -118);
    panel->set_mouse_filter(MouseFilter::Ignore);
    const menu_page_ui::TierPalette colours = menu_page_ui::palette();
    auto* backing = panel->add_child<engine::Panel>("HeroPanelBacking");
    backing->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    backing->set_mouse_filter(MouseFilter::Ignore);
    backing->add_theme_stylebox_override("panel", menu_boxes::flat(colours.panel, colours.edge, 1, 5));

    auto* portrait = panel->add_child<engine::TextureRect>("HeroPortrait");
    portrait->set_texture(presentation_frames::status_portrait(champion_progress::active_id()));
    portrait->set_ignore_texture_size(true);
    portrait->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    portrait->set_position({5, 5});
    portrait->set_size({30, 30});
    portrait->set_mouse_filter(MouseFilter::Ignore);

    const int64_t level = meta_progress::get_hero().level;
    const int64_t to_next = meta_progress::exp_to_next(level);
    const double exp = meta_progress::get_hero_exp_total();
    auto* level_label = panel->add_child<engine::Label>("HeroLevel", engine::format("Lvl %d", static_cast<int>(level)));
    const std::shared_ptr<engine::Font> reading = inventory_pixel_font::get_reading_font();
    level_label->add_theme_font_override("font", reading);
    level_label->add_theme_font_size_override("font_size", 10);
    level_label->add_theme_color_override("font_color", colours.accent);
    level_label->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    level_label->set_vertical_alignment(engine::VerticalAlignment::Center);
    // Rounded up so that the last glyph isn't cut by a fraction of a pixel; 32 stands in when the
    // font is not available.
    const float level_width = reading ? std::ceil(reading->get_string_width(level_label->get_text(), 10)) : 32.0F;
    level_label->set_position({39, 4});
    level_label->set_size({level_width, 32});
    level_label->set_mouse_filter(MouseFilter::Ignore);

    auto* bar = panel->add_child<engine::ProgressBar>("HeroEXPBar");
    const float bar_left = 39 + level_width + 5;
    // 196 is the panel's width and 6 the margin at its right. With a level label 32 wide the bar
    // starts at 39 + 32 + 5 = 76 and gets 196 - 6 - 76 = 114. The floor of 1 keeps the width
    // positive if a long level uses up the room.
    const float bar_width = std::max(1.0F, 196 - 6 - bar_left);
    bar->set_position({bar_left, 10});
    bar->set_size({bar_width, 20});
    bar->set_max(static_cast<double>(to_next));
    bar->set_value(exp);
    bar->set_mouse_filter(MouseFilter::Ignore);
    bar->add_theme_stylebox_override("background", menu_boxes::flat(colours.background, colours.background, 0, 3));
    bar->add_theme_stylebox_override("fill", menu_boxes::flat(EXP_FILL, EXP_FILL, 0, 3));
    // EXP can be fractional; the text rounds it up, so 12.3 reads as 13, while the bar is given
    // the exact value.
    auto* exp_text = bar->add_child<engine::Label>(
        "HeroEXPText", engine::format("EXP %d/%d", static_cast<int>(std::ceil(exp)), static_cast<int>(to_next)));
    exp_text->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    exp_text->add_theme_font_override("font", reading);
    exp_text->add_theme_color_override("font_color", engine::Color{1, 1, 1, 1});
    exp_text->add_theme_color_override("font_outline_color", EXP_OUTLINE);
    exp_text->add_theme_constant_override("outline_size", 1);
    exp_text->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    exp_text->set_vertical_alignment(engine::VerticalAlignment::Center);
    exp_text->set_mouse_filter(MouseFilter::Ignore);
    // Must follow the font override above, because the fitting measures with the label's own theme
    // font. The 4 taken off leaves 2 on each side of the centred text.
    _fit_status_label(*exp_text, 9, bar_width - 4);

    // Added last and stretched over the whole panel, with empty style boxes so that the art shows
    // through. The controls beneath it ignore the mouse, so a tap anywhere on the panel opens the
    // champions.
    auto* change = panel->add_child<engine::Button>("ChangeChampion");
    change->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    for (const char* look : {"normal", "hover", "pressed", "focus"}) {
        change->add_theme_stylebox_override(look, std::make_shared<engine::StyleBoxEmpty>());
    }
    change->set_tooltip_text("Change champion");
    change->pressed.connect(this, [this] { _open_champions(false); });
}

// Steps the size down by one until the text fits, and sets the result as the label's override. For
// a width of 110, a text measuring 120 at size 9 and 107 at size 8 ends at 8. It stops at size 1
// even if the text is still too wide, and without a font the starting size is used unmeasured.
void MenuHub::_fit_status_label(engine::Label& label, int font_size, float width) {
    const std::shared_ptr<engine::Font> font = label.get_theme_font("font");
    while (font && font_size > 1 && font->get_string_width(label.get_text(), static_cast<float>(font_size)) > width) {
        --font_size;
    }
    label.add_theme_font_size_override("font_size", font_size);
}

void MenuHub::_build_champion_milestone() {
    if (meta_progress::is_hard()) return;
    const meta_progress::StagePosition stage = meta_progress::get_stage();
    const engine::Dictionary milestone = champion_progress::next_milestone(stage.run, stage.area);
    // The ribbon appears when the milestone is at most two stages away: 2, 1 or 0 remaining show
    // it, 3 does not. An entry without a count is treated as 0 and shown, unlike in _start_game,
    // where a missing count doesn't ask for confirmation.
    if (milestone.empty() || milestone.get("remaining", 0).as_int() > 2) return;
    auto* ribbon = play_page_->add_child<engine::PanelContainer>("ChampionMilestonePreview");
    top_band(*ribbon, 62, 208, 258);
    ribbon->set_mouse_filter(MouseFilter::Ignore);
    auto style = menu_boxes::flat(RIBBON_FILL, RIBBON_BORDER, 2, 0);
    style->set_content_margin_all(4);
    ribbon->add_theme_stylebox_override("panel", style);
    auto* row = ribbon->add_child<engine::HBoxContainer>("MilestoneRow");
    row->set_mouse_filter(MouseFilter::Ignore);
    const std::string id = milestone.get("id", "").as_string();
    engine::TextureRect* portrait = menu_page_ui::icon(*row, presentation_frames::portrait(id), {36, 36});
    portrait->set_name("MilestonePortrait");
    // Two lines in one label: the champion's name with the stage, then what the player gets, which
    // is crystals instead of the unlock if the champion is already owned.
    engine::Label* words = menu_page_ui::text(
        *row,
        engine::format("%s at %s\n%s", std::string(champion_name(id)).c_str(),
                       milestone.get("stage_label", "").as_string().c_str(),
                       milestone.get("owned", false).as_bool() ? "Owned: +500 crystals" : "Champion unlock"),
        12);
    words->set_name("MilestoneText");
    words->set_h_size_flags(SizeExpandFill);
}

// ---------------------------------------------------------------- mode change and the Hard card

void MenuHub::show_selected_mode() {
    // A toggle button flips its own pressed state when tapped, whether or not the mode changes.
    // This sets both buttons back to the saved mode without emitting their signals.
    const std::string selected = meta_progress::selected_mode();
    for (engine::Button* button : mode_buttons_) {
        button->set_pressed_no_signal(button->get_name() == "Mode_" + selected);
    }
}

// Takes a tap on either mode button. The choice is saved first and the page rebuilt only when that
// worked, since the page's contents are read from the save.
void MenuHub::_select_mode(std::string_view mode) {
    // A tap is dropped while a transition runs or the Hard card is open, so a second rebuild can't
    // start on top of the first.
    if (transition_busy() || find_child("HardWelcome", false)) return;
    // Tapping the current mode saves and rebuilds nothing, but for Hard it offers the welcome card
    // again. That is the way back to a card closed with "Later", and what the "Please tap Hard
    // again" message relies on.
    if (meta_progress::selected_mode() == mode) {
        show_selected_mode();
        if (mode == meta_progress::HARD) _show_hard_welcome();
        return;
    }
    const result_record::Result result = meta_progress::select_mode(mode);
    // The old mode is still the selected one here, so the buttons are put back before the message
    // is shown.
    if (!result.ok) {
        show_selected_mode();
        menu_page_ui::message_dialog(*this, "ModeError", result.message);
        return;
    }
    SceneTransition* transition = transition_service();
    // Without the service there is no cover, so the hub is rebuilt on the spot; the card follows
    // the rebuild, as it does on the covered path.
    if (!transition) {
        _rebuild();
        if (mode == meta_progress::HARD) _show_hard_welcome();
        return;
    }
    engine::start(this, rebuild_for_mode(engine::Weak<SceneTransition>(transition), mode == meta_progress::HARD));
}

// Runs the rebuild as the covered step of the transition and waits for it before the Hard card is
// shown, so the card is not built on a page about to be replaced.
engine::Task<> MenuHub::rebuild_for_mode(engine::Weak<SceneTransition> transition, bool hard) {
    SceneTransition* service = transition.get();
    if (!service) co_return;
    // The service calls the lambda at a moment of its own choosing, so it holds the hub weakly and
    // does nothing if the hub has gone by then.
    const engine::Weak<MenuHub> weak = this;
    co_await service->run_covered(std::function<void()>([weak] {
        if (MenuHub* hub = weak.get()) hub->_rebuild();
    }));
    if (hard) _show_hard_welcome();
}

// Shows the card until the save records it as seen, which happens in _dismiss_hard_welcome and not
// here. An unreadable save brings up an error dialog instead, because there is no telling whether
// the card was seen.
void MenuHub::_show_hard_welcome() {
    if (find_child("HardWelcome", false)) return;
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) {
        menu_page_ui::message_dialog(*this, "HardWelcomeError", "Hard guidance could not load. Please tap Hard again.");
        return;
    }
    if (save_values::read(*save, save_keys::HARD_WELCOME_SEEN)) return;
    engine::ColorRect* card = welcome_shade("HardWelcome");
    auto* centre = card->add_child<engine::CenterContainer>("Centre");
    centre->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    centre->set_offset(engine::Side::Left, 16);
    centre->set_offset(engine::Side::Right, -16);
    auto* panel = centre->add_child<engine::PanelContainer>("HardWelcomePanel");
    // The handlers below can outlive the card's nodes, so they keep weak handles and check them at
    // each call.
    const engine::Weak<engine::PanelContainer> weak_panel = panel;
    const engine::Weak<engine::ColorRect> weak_card = card;
    const auto fit = [weak_panel, weak_card] {
        engine::PanelContainer* target = weak_panel.get();
        engine::ColorRect* shade = weak_card.get();
        if (!target || !shade) return;
        // The width follows the shade less the two side margins of 16, held between 280 and 360: a
        // shade 390 wide gives 358, one 300 wide gives 280 and one 800 wide gives 360. The style
        // is made anew each time because it is built for a given size.
        const float width = std::min(360.0F, std::max(280.0F, shade->get_size().x - 32.0F));
        target->set_custom_minimum_size({width, 0});
        auto style = ui_theme::panel_style({width, 360}, 22);
        style->set_content_margin_all(20);
        target->add_theme_stylebox_override("panel", style);
    };
    card->resized.connect(card, fit);
    // Gives the shade the hub's size before the first fit; measured at zero width, the panel would
    // come out at its minimum of 280.
    card->set_size(get_size());
    fit();
    auto* column = panel->add_child<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 14);
    engine::Label* heading = menu_page_ui::text(*column, "Welcome to Hard!", 19, HEADING);
    heading->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    engine::Label* description = menu_page_ui::text(*column, HARD_WELCOME_TEXT, 14);
    description->set_name("HardWelcomeDescription");
    description->set_autowrap_mode(engine::WrapMode::Word);
    description->set_h_size_flags(SizeExpandFill);
    engine::Label* notice = menu_page_ui::text(*column, "", 12, NOTICE);
    notice->set_name("HardWelcomeNotice");
    notice->set_autowrap_mode(engine::WrapMode::Word);
    // The notice and the "Later" button below start hidden. _dismiss_hard_welcome looks them up by
    // name and reveals them when saving fails, so their names must stay in step.
    notice->hide();
    engine::Button* got_it = menu_page_ui::inventory_button(*column, "HardWelcomeContinue", "Got it!", {0, 48},
                                                            [this] { _dismiss_hard_welcome(); }, true);
    got_it->set_h_size_flags(SizeExpandFill);
    // A save that keeps failing must not hold the player: the card closes unsaved and shows again next time.
    engine::Button* later = menu_page_ui::inventory_button(*column, "HardWelcomeLater", "Later", {0, 48}, [weak_card] {
        if (engine::Control* shown = weak_card.get()) discard(*shown);
    });
    later->set_h_size_flags(SizeExpandFill);
    later->hide();
    got_it->grab_focus();
    popup_motion::enter(*panel, card);
}

// Closes the card only once the seen flag has been saved. After a failure the card stays open with
// the notice and "Later" visible, and "Got it!" can be tapped again, which reads the save afresh.
void MenuHub::_dismiss_hard_welcome() {
    auto* card = dynamic_cast<engine::Control*>(find_child("HardWelcome", false));
    if (!card) return;
    // The shared save is read-only, so the flag is written into a separate copy, which
    // save_transaction then stores.
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (save) save_values::write(*save, save_keys::HARD_WELCOME_SEEN, true);
    // The check for a missing save comes first, so the copy is not dereferenced when the read
    // failed.
    if (!save || !meta_progress::save_transaction(*save, false)) {
        if (auto* notice = dynamic_cast<engine::Label*>(card->find_child("HardWelcomeNotice", true))) {
            notice->set_text("Could not save. Tap Got it to retry.");
            notice->show();
        }
        if (auto* later = dynamic_cast<engine::CanvasItem*>(card->find_child("HardWelcomeLater", true))) later->show();
        return;
    }
    discard(*card);
}

// ---------------------------------------------------------------- the start of a run

void MenuHub::_start_game() {
    // The checks run from cheapest to most binding: no transition under way, a readable save, then
    // the menu guide's permission. Nothing of the run is cleared until all three have passed.
    if (transition_busy()) return;
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) {
        _guidance_error("Stage could not load. Please retry.");
        return;
    }
    const std::string step = save_values::text(*save, save_keys::MENU_INTRO, "");
    // While the guide is at a step that doesn't allow a start, the tap only refreshes the
    // guidance.
    if (!menu_tutorial::allows_start(step)) {
        _update_menu_guidance();
        return;
    }
    if (step == menu_tutorial::STAGE) _clear_guidance();
    // Comes before the milestone question, so the choices are cleared whichever way the player
    // answers it.
    meta_progress::clear_run_choices();
    // Stage and mode are both taken from the save read above, so they describe the same state.
    const meta_progress::StagePosition stage = meta_progress::get_stage(*save);
    if (!meta_progress::is_hard(*save)) {
        const engine::Dictionary milestone = champion_progress::next_milestone(stage.run, stage.area);
        // Only a milestone on this very stage asks first; one or two stages away the ribbon alone
        // announces it. The default of -1 lets an entry without a count start straight away.
        if (!milestone.empty() && milestone.get("remaining", -1).as_int() == 0) {
            show_milestone_confirmation(stage, milestone);
            return;
        }
    }
    change_to_run();
}

// Asks before a Normal stage that holds a champion milestone. Confirming goes on to change_to_run;
// cancelling just closes the dialog.
void MenuHub::show_milestone_confirmation(meta_progress::StagePosition stage, const engine::Dictionary& milestone) {
    // One dialog at a time: another tap on start leaves the open one as it is.
    if (find_child("BossFloorPreview", true)) return;
    auto* dialog = add_child<engine::ConfirmationDialog>("BossFloorPreview");
    dialog->set_theme(menu_page_ui::inventory_theme());
    dialog->set_title("Champion milestone");
    const bool owned = milestone.get("owned", false).as_bool();
    const std::string reward =
        owned ? std::string("500 bonus crystals (already owned)")
              : std::string(champion_name(milestone.get("id", "").as_string()));
    dialog->set_text(engine::format("Stage %d-%d\n100 mobs and 3 bosses.\nA champion reward awaits!",
                                    static_cast<int>(stage.run), static_cast<int>(stage.area)) +
                     engine::format("\n%s reward: %s", milestone.get("stage_label", "").as_string().c_str(),
                                    reward.c_str()));
    auto style = ui_theme::panel_style({330, 220}, 20);
    style->set_content_margin_all(20);
    dialog->add_theme_stylebox_override("panel", style);
    // Both answers share this closing step. It holds the dialog weakly, so a call after the dialog
    // has gone does nothing, and queue_free puts off the deletion until the dialog's own signal
    // has finished.
    const engine::Weak<engine::ConfirmationDialog> weak = dialog;
    const auto close = [weak] {
        if (engine::ConfirmationDialog* open = weak.get()) open->queue_free();
    };
    // Freed on either answer: a change that fails leaves the hub as it was, ready for another start.
    dialog->confirmed.connect(this, [this, close] {
        close();
        change_to_run();
    });
    // The closing step doesn't touch the hub, so this connection names no owner; the weak handle
    // is all it needs.
    dialog->canceled.connect(nullptr, close);
    dialog->popup_centered({330, 220});
}

// The last step of both ways into a run, straight from the start button or through the milestone
// dialog. Without a transition service it returns and the hub stays open.
void MenuHub::change_to_run() {
    SceneTransition* transition = transition_service();
    if (!transition) return;
    // The service reports its own failure; the hub stays as it was.
    engine::start(transition->change_scene(scene_paths::RUN));
}
