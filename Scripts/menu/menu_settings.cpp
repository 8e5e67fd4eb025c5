// The hub's Settings modal behind the gear: audio, the border chooser, credits, the hero reset, the motion and
// navigation toggles, the stage videos, the admin testing panel and the way to the account page. Built hidden at
// every hub build; each control reads its value then. A toggle whose save fails snaps back without an event.

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "Scripts/art/equipment_hero_icon.h"
#include "Scripts/cloud/cloud_service.h"
#include "Scripts/menu/credits_screen.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/menu/menu_play_background.h"
#include "Scripts/progress/campaign_transitions.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/run_gear_unlocks.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/ui/audio_button.h"
#include "Scripts/ui/audio_manager.h"
#include "Scripts/ui/border_selector.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/scene_paths.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/strings.h"
#include "engine/text/bitmap_font.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/services.h"
#include "engine/ui/base_button.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"

namespace {

// Builds the settings modal as a hidden child of the hub and connects its controls to the save and
// the audio service. _build_audio_controls is the way in: it makes the gear and the modal, and
// toggle_settings then shows or hides what was built. Controls are placed at fixed pixel positions
// inside a scrolling panel and found again later by node name, so names and coordinates have to
// stay in step across the methods. Flag toggles go through save_flag and are put back by snap_back
// when the commit fails. The hero reset runs as a task that locks its buttons, waits for the cloud
// service and ends by loading a new hub.
constexpr engine::Color TITLE = engine::Color::from_rgba8(0xff, 0xf1, 0xc6);
constexpr engine::Color TRACK = engine::Color::from_rgba8(0x1b, 0x17, 0x24);
constexpr engine::Color TRACK_FILL = engine::Color::from_rgba8(0xff, 0xd7, 0x5e);
constexpr engine::Color DIM{0, 0, 0, 0.65F};
constexpr float PANEL_WIDTH = 300.0F;
// Room for the title row. The mute button, for example, is laid out at y 16 and ends up at 48,
// below the title that occupies 12 to 40.
constexpr float SHIFT = 32.0F;
// Height given back when the stage video toggle is hidden. The buttons below it move up by this
// much, and the panel's height drops from 690 to 654 to match.
constexpr float VIDEO_ROW = 36.0F;

// One toggle row. The key is what gets written and the member pointer is what supplies the initial
// state, so both must refer to the same setting; otherwise the toggle would show one value and
// save another.
struct NavigationSetting {
    save_keys::Flag key;
    bool saved_settings::Settings::*saved;
    const char* node;
    const char* caption;
    const char* tooltip;
};
constexpr NavigationSetting NAVIGATION[] = {
    {save_keys::MINIMAP, &saved_settings::Settings::minimap, "MinimapToggle", "Show minimap",
     "Applies next run. Local terrain, enemies, nearby chest and camera view during combat."},
    {save_keys::PINCH_ZOOM, &saved_settings::Settings::pinch_zoom, "PinchZoomToggle", "Pinch to zoom",
     "Applies next run. Move both fingers apart or together to zoom between 0.65x and 1.00x. Two-finger aiming "
     "works until a deliberate pinch. Zoom is remembered; the first run starts at 0.80x."},
};

// Looked up again at each use rather than stored. The result can be null, so callers check it and
// fall back to a default or do nothing.
AudioManager* audio() { return engine::services::get<AudioManager>("AudioManager"); }

void at(engine::Control& control, float x, float y, engine::Vector2 size) {
    control.set_position({x, y});
    control.set_size(size);
    control.set_custom_minimum_size(size);
}

// Ignores the pointer, so a label does not take touches meant for the panel that scrolls beneath
// it.
engine::Label* panel_label(engine::Control& panel, std::string_view text, float y, int size) {
    engine::Label* label = menu_page_ui::text(panel, text, size, TITLE);
    at(*label, 40, y, {220, 24});
    label->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    return label;
}

// The Pass filter lets pointer input go on to the parent as well, so that a drag starting on a
// button can still scroll the panel. Toggles and sliders use the same filter.
engine::Button* panel_button(engine::Control& panel, const std::string& name, std::string_view caption, float y,
                             float height, int size, menu_page_ui::Action action) {
    engine::Button* button = menu_page_ui::inventory_button(panel, name, caption, {200, height}, std::move(action));
    at(*button, 50, y, {200, height});
    button->add_theme_font_size_override("font_size", size);
    button->set_mouse_filter(engine::Control::MouseFilter::Pass);
    return button;
}

engine::CheckButton* panel_toggle(engine::Control& panel, const std::string& name, std::string_view caption,
                                  float y, float height, int size, bool on) {
    auto* toggle = panel.add_child<engine::CheckButton>(name, std::string(caption));
    at(*toggle, 28, y, {244, height});
    toggle->add_theme_font_override("font", inventory_pixel_font::get_reading_font());
    toggle->add_theme_font_size_override("font_size", size);
    // Set without a signal because this is the stored value, not a choice by the player. Callers
    // connect their toggled handlers afterwards, so building the modal writes nothing to the save.
    toggle->set_pressed_no_signal(on);
    toggle->set_mouse_filter(engine::Control::MouseFilter::Pass);
    return toggle;
}

// Reads the save, sets the setting and commits; false when either step fails.
bool save_flag(const save_keys::Flag& key, bool value) {
    // Reads at the moment of the tap instead of keeping a copy from when the modal was built, so a
    // late commit does not put back old values of other settings.
    std::optional<engine::ConfigFile> save = equipment_progress::read();
    if (!save) return false;
    save_values::write(*save, key, value);
    return meta_progress::save_transaction(*save, false);
}

// The value passed in is the one the player asked for and could not have, so its opposite is
// restored: a failed switch to on leaves the box off. Setting it without a signal keeps the
// handler from running again and trying to save the reverse.
void snap_back(engine::CheckButton& toggle, bool value, engine::Control& panel, const std::string& message) {
    toggle.set_pressed_no_signal(!value);
    menu_page_ui::message_dialog(panel, "SettingsError", message);
}

}  // namespace

std::string MenuHub::_overlay_button_text() { return "Border: " + ui_theme::capitalised(ui_theme::tier_name()); }

void MenuHub::_style_slider(engine::Range& slider) {
    auto track = std::make_shared<engine::StyleBoxFlat>();
    track->set_bg_color(TRACK);
    track->set_corner_radius_all(4);
    track->set_content_margin(engine::Side::Top, 5);
    track->set_content_margin(engine::Side::Bottom, 5);
    // A copy of the track, so the filled part keeps the same corners and margins. It is a separate
    // object, so changing its colour leaves the track's own colour alone.
    auto filled = std::make_shared<engine::StyleBoxFlat>(*track);
    filled->set_bg_color(TRACK_FILL);
    slider.add_theme_stylebox_override("slider", track);
    slider.add_theme_stylebox_override("grabber_area", filled);
    slider.add_theme_stylebox_override("grabber_area_highlight", filled);
}

void MenuHub::_build_audio_controls() {
    auto made = std::make_unique<AudioButton>();
    made->kind = "settings";
    made->set_large_icon(true);
    made->set_name("SettingsButton");
    auto* gear = add_child(std::move(made));
    gear->set_anchors_preset(LayoutPreset::TopRight);
    // Offsets count from the right edge. On a hub 360 wide the gear covers x 252 to 296 and the
    // rank button starts at 302, which leaves a 6-pixel gap; both occupy y 82 to 126.
    gear->set_offset(engine::Side::Left, -108);
    gear->set_offset(engine::Side::Right, -64);
    gear->set_offset(engine::Side::Top, 82);
    gear->set_offset(engine::Side::Bottom, 126);
    gear->pressed.connect(this, [this] { toggle_settings(); });
    _build_rank_button();
    build_settings_modal();
}

// Serves both the gear and the Close button by flipping whatever state the modal is in. The reset
// confirmation is hidden on each flip, so the modal opens on the plain settings and not on a
// question left from last time. The mute button is refreshed as well, since its caption was last
// set at an earlier moment.
void MenuHub::toggle_settings() {
    auto* modal = dynamic_cast<engine::Control*>(find_child("SettingsModal", false));
    if (!modal) return;
    if (!modal->is_visible()) dress_settings_panels(*modal);
    modal->set_visible(!modal->is_visible());
    if (auto* confirmation = dynamic_cast<engine::Control*>(modal->find_child("ResetConfirmation", true))) {
        confirmation->hide();
    }
    refresh_mute_button();
}

// Takes caption and icon from the service's actual state rather than from the tap, so a failed
// mute leaves the button showing what is really in force. Without a service it reads as not muted.
void MenuHub::refresh_mute_button() {
    auto* mute = dynamic_cast<engine::Button*>(find_child("SettingsMute", true));
    if (!mute) return;
    const AudioManager* service = audio();
    const bool muted = service && service->all_muted();
    mute->set_text(muted ? "Unmute all" : "Mute all");
    mute->set_icon(audio_icon_art::texture("mute", 28, muted));
}

void MenuHub::build_settings_modal() {
    auto* modal = add_child<engine::ColorRect>("SettingsModal", DIM);
    modal->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    modal->set_mouse_filter(MouseFilter::Stop);
    modal->add_to_group(OVERLAY_GROUP);
    modal->hide();
    auto* scroll = modal->add_child<TouchScrollContainer>();
    scroll->set_name("SettingsScroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    auto* close = menu_page_ui::back_button(*modal, "CloseSettingsButton", "Close", {120, 42},
                                            [this] { toggle_settings(); });
    close->add_theme_font_size_override("font_size", 14);
    const engine::Weak<engine::ColorRect> weak_modal = modal;
    // The scroll area and the Close button are held as plain pointers because they are children of
    // the modal and live as long as it does. The weak check on the modal comes first and covers
    // all three.
    const auto fit = [weak_modal, scroll, close] {
        engine::ColorRect* shown = weak_modal.get();
        if (!shown) return;
        const engine::Vector2 centre = shown->get_size() * 0.5F;
        // Half the height of the block, with 12 pixels kept free at top and bottom. A modal of 360
        // by 640 gives 308: the scroll area starts at (26, 12) and is 552 high, ending at 564, and
        // Close sits at 578. Above a height of 700 the value stays at 338. The lower bound of 1 on
        // the scroll height keeps it positive in a very short window.
        const float h = std::min(338.0F, centre.y - 12.0F);
        scroll->set_position({centre.x - 154.0F, centre.y - h});
        scroll->set_size({308.0F, std::max(1.0F, 2 * h - 64.0F)});
        close->set_position({centre.x - 60.0F, centre.y + h - 50.0F});
        close->set_size({120.0F, 42.0F});
    };
    modal->resized.connect(modal, fit);
    modal->set_size(get_size());
    // Called directly as well, so the first layout does not depend on set_size emitting the
    // resized signal.
    fit();

    auto* panel = scroll->add_child<engine::Panel>("SettingsPanel");
    panel->set_mouse_filter(MouseFilter::Pass);
    build_settings_controls(*panel, *scroll);
}

void MenuHub::dress_settings_panels(engine::Control& modal) {
    // The tall frame is sliced when the hidden modal first shows, not while the hub's first frame waits.
    for (const char* name : {"SettingsPanel", "ResetConfirmation"}) {
        auto* panel = dynamic_cast<engine::Panel*>(modal.find_child(name, true));
        // The override doubles as the mark that a panel is already dressed, so opening the modal
        // again does not build the frame a second time. A rebuilt hub has new panels without it
        // and dresses them on first opening.
        if (panel && !panel->has_theme_stylebox_override("panel")) {
            panel->add_theme_stylebox_override("panel", ui_theme::panel_style({PANEL_WIDTH, 728}));
        }
    }
}

// Order matters here. Controls added before the loop near the end are moved down by it, while the
// title and the reset confirmation are added afterwards and keep the positions they are given. The
// handlers hold references to the panel and the scroll container, which are ancestors of the
// controls that call them.
void MenuHub::build_settings_controls(engine::Control& panel, engine::ScrollContainer& scroll) {
    // Laid out in the panel's pixels before the title row is added (everything below moves down by SHIFT).
    engine::Button* mute = panel_button(panel, "SettingsMute", "Mute all", 16, 44, 12, [this, &panel] {
        AudioManager* service = audio();
        // A false result is reported as a save failure. With no service the tap just refreshes the
        // button.
        if (service && !service->toggle_all()) {
            menu_page_ui::message_dialog(panel, "SettingsError", "Could not save mute setting. Please retry.");
        }
        refresh_mute_button();
    });
    mute->add_theme_constant_override("h_separation", 10);
    panel_label(panel, "Music", 70, 16);
    panel_label(panel, "Sound effects", 134, 16);
    AudioManager* service = audio();
    for (const bool music : {true, false}) {
        // Each slider sits 28 pixels under its label: 98 under 70 for music, 162 under 134 for
        // effects.
        auto* slider = panel.add_child<engine::HSlider>(music ? "MusicVolume" : "SFXVolume");
        at(*slider, 40, music ? 98.0F : 162.0F, {220, 20});
        slider->set_max(1.0);
        slider->set_step(0.05);
        // Seeded without a signal, so opening the hub does not write the volumes back. The
        // defaults of 0.7 and 0.8 apply only when there is no audio service to ask.
        slider->set_value_no_signal(service ? (music ? service->music_volume : service->sfx_volume)
                                            : (music ? 0.7 : 0.8));
        _style_slider(*slider);
        slider->set_mouse_filter(MouseFilter::Pass);
        slider->value_changed.connect(this, [music](double value) {
            if (AudioManager* target = audio()) music ? target->set_music_volume(value) : target->set_sfx_volume(value);
        });
    }
    // The caption names the border in use when the panel is built. The callback given to the
    // selector rebuilds the hub, and that is what renews the caption.
    panel_button(panel, "OverlayButton", _overlay_button_text(), 200, 42, 14, [this] {
        BorderSelector::open(*this, [this] { _rebuild(); });
    });
    panel_button(panel, "CreditsButton", "Credits", 250, 42, 14, [this] { _open_credits(); });
    panel_button(panel, "ResetHeroData", "Reset hero data", 300, 42, 12, [this, &scroll] {
        // The confirmation covers the whole panel with its text and buttons near the top, while
        // this button sits further down at y 332 after the shift. Without the scroll, the question
        // could open out of view.
        scroll.scroll_to_top();
        if (auto* confirmation = dynamic_cast<engine::Control*>(find_child("ResetConfirmation", true))) {
            confirmation->show();
        }
    });

    // Without a service the toggle shows on, but a tap then counts as a failure and snaps back.
    engine::CheckButton* taps = panel_toggle(panel, "ButtonTapSoundToggle", "Button tap sounds", 358, 40, 14,
                                             !service || service->button_taps_enabled);
    taps->add_theme_constant_override("h_separation", 12);
    taps->toggled.connect(this, [taps, &panel](bool on) {
        AudioManager* target = audio();
        if (!target || !target->set_button_taps(on)) {
            snap_back(*taps, on, panel, "Could not save button tap sound setting. Please retry.");
        }
    });

    // Read once for the motion toggle and the navigation rows. If the settings cannot be read,
    // those toggles start off.
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    engine::CheckButton* motion = panel_toggle(panel, "ReducedMotionToggle", "Reduced motion", 402, 32, 12,
                                               settings && settings->reduced_motion);
    motion->set_tooltip_text("Shorter minigame spins; no idle board rotation, fish drift or tower offcuts. Weapon "
                             "enchantments hold still. Essential game movement stays.");
    motion->toggled.connect(this, [this, motion, &panel](bool on) {
        if (!save_flag(save_keys::REDUCED_MOTION, on)) {
            snap_back(*motion, on, panel, "Could not save motion setting. Please retry.");
            return;
        }
        // Applied live only after the save succeeded; the early return above keeps the background
        // and the icons in step with the stored value. The background may be absent, hence the
        // check.
        if (play_background_) play_background_->reduced_motion = on;
        for (const engine::Weak<engine::Node>& node : get_tree()->get_nodes_in_group(EquipmentHeroIcon::GROUP)) {
            if (auto* icon = dynamic_cast<EquipmentHeroIcon*>(node.get())) icon->set_reduced_motion(on);
        }
    });

    // The rows step by 38, so the two in the table land at 440 and 478 and leave y at 516, exactly
    // where the video toggle is placed. A third row would need everything below it moved down.
    float y = 440;
    for (const NavigationSetting& row : NAVIGATION) {
        engine::CheckButton* toggle =
            panel_toggle(panel, row.node, row.caption, y, 32, 12, settings && (*settings).*row.saved);
        toggle->set_tooltip_text(row.tooltip);
        const save_keys::Flag key = row.key;
        toggle->toggled.connect(this, [this, key, toggle, &panel](bool on) {
            _save_navigation_setting(on, key, *toggle, panel);
        });
        y += 38;
    }

    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    // An unreadable save counts as not unlocked, so the toggle is then both hidden and disabled.
    const bool videos_shown = save && campaign_transitions::unlocked(*save);
    engine::CheckButton* videos = panel_toggle(panel, "TransitionVideosToggle", "Stage videos", 516, 32, 12,
                                               !save || campaign_transitions::enabled(*save));
    videos->set_tooltip_text("Play the short journey video when entering the next area.");
    videos->set_visible(videos_shown);
    videos->set_disabled(!videos_shown);
    videos->toggled.connect(this, [videos, &panel](bool on) {
        const std::shared_ptr<const engine::ConfigFile> current = equipment_progress::read_shared();
        // Checked again at the tap, because the save may have changed since the panel was built.
        // The conditions stop at the first failure, so nothing is written when the videos are not
        // unlocked.
        if (!current || !campaign_transitions::unlocked(*current) || !save_flag(save_keys::TRANSITION_VIDEOS, on)) {
            snap_back(*videos, on, panel, "Could not save transition video setting. Please retry.");
        }
    });
    const float lift = videos_shown ? 0.0F : VIDEO_ROW;
#if MK_DEV_TOOLS
    panel_button(panel, "AdminTestingButton", "Admin testing", 552 - lift, 38, 13, [this] { _open_admin_testing(); });
#endif
    panel_button(panel, "AccountButton", "Account & cloud save", 600 - lift, 42, 12,
                 [this] { open_overlay_page(HubPageId::Account); });

    // Runs over the children present now, so a control added above this point is moved and one
    // added below is not.
    for (engine::Node* child : panel.get_children()) {
        if (auto* control = dynamic_cast<engine::Control*>(child)) control->set_position(control->get_position() + engine::Vector2{0, SHIFT});
    }
    engine::Label* title = menu_page_ui::text(panel, "Settings", 20, TITLE);
    title->set_name("SettingsTitle");
    at(*title, 28, 12, {244, 28});
    title->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    title->set_mouse_filter(MouseFilter::Ignore);
    // Ends 16 pixels under the Account button in both cases: 600 plus the shift and a height of 42
    // is 674 against 690, and with the video row hidden it is 638 against 654. The scroll
    // container takes its content height from this.
    panel.set_custom_minimum_size({PANEL_WIDTH, videos_shown ? 690.0F : 654.0F});
    // Built last so that it comes after the other children and covers them when shown.
    build_reset_confirmation(panel);
}

// Writes the save and changes nothing in the hub, in keeping with the tooltips, which say that
// these settings apply from the next run.
void MenuHub::_save_navigation_setting(bool value, const save_keys::Flag& key, engine::CheckButton& toggle,
                                       engine::Control& panel) {
    if (!save_flag(key, value)) snap_back(toggle, value, panel, "Could not save navigation setting. Please retry.");
}

namespace {

// What the player could press to leave or repeat a reset while it runs.
void enable_reset_controls(engine::Node& hub, bool enabled) {
    // Close and the gear are locked too, because either would call toggle_settings and hide the
    // confirmation with its progress text. A name that is not found is skipped.
    for (const char* name : {"YesResetHeroData", "CancelResetHeroData", "CloseSettingsButton", "SettingsButton"}) {
        if (auto* button = dynamic_cast<engine::BaseButton*>(hub.find_child(name, true))) button->set_disabled(!enabled);
    }
}

void show_reset_warning(engine::Node& hub, const std::string& text) {
    if (auto* warning = dynamic_cast<engine::Label*>(hub.find_child("ResetWarning", true))) warning->set_text(text);
}

// The hub owns the wait; the reset itself belongs to the cloud service and runs on if the hub goes.
engine::Task<> reset_hero_data(MenuHub& hub, int tab) {
    enable_reset_controls(hub, false);
    show_reset_warning(hub, "Resetting hero and online data...\nPlease wait.");
    engine::SceneTree* tree = hub.get_tree();
    Cloud* cloud = tree ? engine::services::get<Cloud>(*tree, Cloud::SERVICE_NAME) : nullptr;
    // Starts as a failure and is replaced only by an answer that carries a value. A missing
    // service and an empty answer therefore both take the failure branch below.
    result_record::Result result =
        result_record::Result::failure("Connect to cloud save before resetting your hero. Nothing changed.");
    if (cloud) {
        engine::TaskResult<result_record::Result> answer = co_await cloud->reset_hero();
        if (answer) result = std::move(*answer);
    }
    // After a failure the hub stays as it is: the reason replaces the warning text, and the
    // buttons are unlocked so the player can retry or cancel.
    if (!result.ok) {
        show_reset_warning(hub, result.message);
        enable_reset_controls(hub, true);
        co_return;
    }
    // Comes before the scene change so that the new hub is built with it already in effect. The
    // controls stay locked, as this hub is about to be replaced.
    ui_theme::set_override(0);
    // The tree is asked for again because the hub may have left it during the wait, in which case
    // no scene change is made. The tab was passed in at the start, so the new hub can open on it.
    if (engine::SceneTree* current = hub.get_tree()) change_to_hub(*current, tab);
}

}  // namespace

// The names given here to the warning and the two buttons are what show_reset_warning and
// enable_reset_controls search for, so renaming one means changing it there as well. The frame is
// missing at first; dress_settings_panels adds it when the modal opens.
void MenuHub::build_reset_confirmation(engine::Control& panel) {
    auto* confirmation = panel.add_child<engine::Panel>("ResetConfirmation");
    confirmation->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    confirmation->hide();
    engine::Label* warning = menu_page_ui::text(
        *confirmation,
        "Erases this hero's progress and the cloud copy, and removes you from both ranking boards. Needs an "
        "internet connection. Your account stays signed in.",
        13, TITLE);
    warning->set_name("ResetWarning");
    at(*warning, 10, 40, {280, 110});
    warning->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    warning->set_autowrap_mode(engine::WrapMode::Word);
    // The selected tab is read when the button is pressed, not when the panel is built.
    engine::Button* yes = menu_page_ui::inventory_button(*confirmation, "YesResetHeroData", "Yes, reset", {125, 46},
                                                         [this] { engine::start(reset_hero_data(*this, selected_tab_)); });
    at(*yes, 20, 240, {125, 46});
    yes->add_theme_font_size_override("font_size", 12);
    const engine::Weak<engine::Panel> weak = confirmation;
    engine::Button* cancel = menu_page_ui::back_button(*confirmation, "CancelResetHeroData", "Cancel", {125, 46},
                                                       [weak] {
        if (engine::Panel* shown = weak.get()) shown->hide();
    });
    // The two 125-wide buttons fill 20 to 145 and 155 to 280, which leaves equal margins of 20 in
    // the 300-wide panel.
    at(*cancel, 155, 240, {125, 46});
    cancel->add_theme_font_size_override("font_size", 14);
}

void MenuHub::_open_credits() {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    std::unique_ptr<engine::Node> scene = engine::scene_registry().instantiate(scene_paths::CREDITS);
    // Set while the scene is still owned here, before ownership moves into the scene change. A
    // root of another type is still shown, just without a tab to return to.
    if (auto* credits = dynamic_cast<CreditsScreen*>(scene.get())) credits->return_tab = selected_tab_;
    engine::change_scene_to_node(*tree, std::move(scene));
}
