#pragma once
// The hub, the scene the game opens on and every run returns to: the zone backdrop, five pages behind a bottom tab
// bar, the top bar with the balances, and the reward screens run over it. Every control under the hub is built in
// code at start-up and built again by a rebuild, which frees every child first (the pages of the tabs not shown come
// one a frame after the build's first frame, or at once when their tab is chosen); the hub's own state (the tab
// messages, the pages' kept views) outlives rebuilds. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/menu/hub_page.h"
#include "Scripts/menu/menu_tutorial.h"
#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/ui/hub_entry.h"
#include "engine/core/variant.h"
#include "engine/scene/task.h"
#include "engine/ui/control.h"

namespace engine {
class BaseButton;
class Button;
class CheckButton;
class ColorRect;
class Range;
class ScrollContainer;
class Label;
class Panel;
class TextureRect;
}  // namespace engine

class MenuGuidance;
class MenuPlayBackground;
class PixelStatusLabel;
class SceneTransition;

class MenuHub final : public engine::Control, public HubHost, public HubEntry {
public:
    static constexpr int TAB_COUNT = hub_tabs::COUNT;
    static constexpr int PLAY_TAB = hub_tabs::PLAY;
    static constexpr int SKILL_TAB = hub_tabs::SKILL;
    static constexpr std::array<std::string_view, TAB_COUNT> TAB_NAMES = {"SHOP", "STATS", "PLAY", "SKILL",
                                                                          "EXPEDITION"};
    static constexpr std::array<std::string_view, TAB_COUNT> TAB_LABELS = {"SHOP", "STATS", "PLAY", "SKILL",
                                                                           "EXPED."};
    static constexpr std::array<std::string_view, TAB_COUNT> TAB_ICONS = {
        "Icons/UI/menu_shop.png", "Icons/UI/menu_stats.png", "Icons/UI/menu_play.png", "Icons/UI/menu_skill.png",
        "Icons/UI/menu_expedition.png"};
    static constexpr float TAB_HEIGHT = 110.0F;
    static constexpr float TOP_BAR_HEIGHT = 54.0F;
    static constexpr const char* SURFACE_GROUP = "border_upgrade_surface";
    static constexpr const char* EXCLUDED_GROUP = "border_upgrade_excluded";
    static constexpr const char* OVERLAY_GROUP = "menu_overlays";
    static constexpr const char* PRESENTATION_GROUP = "reward_presentations";

    explicit MenuHub(hub_pages::Factory pages = hub_pages::make);

    // The tab every build of this hub shows: the one the scene change opened it on, then the last one chosen.
    int selected_tab() const { return selected_tab_; }
    void open_on_tab(int tab) override { selected_tab_ = tab; }

    // Starts decoding, on workers, the large pictures a first build shows (the zone's still, the hero's menu run,
    // the portraits' art, the border frames and the glyph atlas), so that the start-up can overlap them with
    // opening the window and the build. A fresh save this writes first is handed to the save's background writer.
    // Main thread: the tables it names the pictures from are the build's.
    static void request_first_build_art();

    // "Shop" ... "Expedition": the plain tooltip, and with Page or Tab the names of the container and button.
    static std::string tab_title(int index);

    // ---- the hub root
    void _select_tab(int index);
    // Rebuilds everything, keeping `preserve` (a child) on top of the new build; nothing while one runs.
    void _rebuild(engine::Node* preserve = nullptr);
    void _on_commerce_changed(const std::string& message);
    void _refresh_equipment_badge();
    void _refresh_expedition_badge();
    void _open_champions(bool testing = false);
    bool _menu_is_covered() const;
    PixelStatusLabel* _pixel_label(std::string_view text, engine::Rect2 rect, engine::Control& parent);
    // A page that is not a tab, over the hub; nothing when it is already open.
    void open_overlay_page(HubPageId id);
    // A quest claim: the hub is rebuilt and the goals modal opens again with the claim's message.
    void _on_goals_changed(const std::string& message);

    // ---- the reward chain and the welcome card
    void _show_rewards();
    void _show_level_rewards() { _show_rewards(); }
    void _show_run_summary();
    void _show_welcome_if_needed();
    void _dismiss_welcome(engine::Control& card, engine::Label& notice);

    // ---- the top bar
    void _refresh_balances();

    // ---- the Play page: start, modes, hero panel, milestone ribbon (menu_play_page.cpp)
    // "START STAGE %d-%d" of the saved stage of the selected mode.
    static std::string start_caption();
    void _start_game();
    void _select_mode(std::string_view mode);
    void _show_hard_welcome();
    void _dismiss_hard_welcome();
    static void _fit_status_label(engine::Label& label, int font_size, float width);

    // ---- the minigame buttons (menu_minigames.cpp)
    // A minigame's validated status: its button's tooltip and badge.
    static std::string minigame_tooltip(std::string_view kind, const minigame_progress::MinigameState& status);
    static bool minigame_ready(const minigame_progress::MinigameState& status);
    void _refresh_minigames();
    void _open_minigame(std::string_view kind);
    void _refresh_menu_covered();

    // ---- the tutorial guidance (menu_tutorial.cpp)
    void _update_menu_guidance();
    void _show_guidance(std::string_view step, engine::Control& target, std::string_view heading,
                        std::string_view words);
    void _activate_guidance(std::string_view step);
    void _skip_guidance(std::string_view step);
    bool _save_intro(std::string_view step);
    void _guidance_error(std::string_view words);
    void _clear_guidance();
    void _show_skill_point_prompt();
    MenuGuidance* guidance() const;

    // ---- the settings modal (menu_settings.cpp)
    void _build_audio_controls();
    static std::string _overlay_button_text();
    void _open_credits();
    void _open_admin_testing();
    static void _style_slider(engine::Range& slider);
    void _save_navigation_setting(bool value, const save_keys::Flag& key, engine::CheckButton& toggle,
                                  engine::Control& panel);

    const std::vector<engine::Control*>& pages() const { return pages_; }
    const std::vector<engine::BaseButton*>& tab_buttons() const { return tab_buttons_; }
    MenuPlayBackground* play_background() const { return play_background_; }
    bool rebuilding() const { return rebuilding_; }
    const std::map<int, std::string>& commerce_messages() const { return commerce_messages_; }

    // HubHost
    void commerce_changed(const std::string& message) override { _on_commerce_changed(message); }
    void reveal_requested() override;
    void select_tab(int index) override { _select_tab(index); }
    void refresh_equipment_badge() override { _refresh_equipment_badge(); }
    void open_champions(bool testing) override { _open_champions(testing); }
    void equipment_changed(const std::string& message) override;
    void open_smithing(const std::string& key) override;
    void tutorial_skipped() override { _skip_guidance(menu_tutorial::LEARN); }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    void _build_all();
    void build_backdrop();
    void build_pages();
    // Builds the tab's page when the build left it for later; at once when the tab is shown first.
    void build_page(int index);
    void build_tab_bar();
    HubPage* page_at(int index) const;
    bool blocks_chain() const;
    void defer(void (MenuHub::*step)());
    // Out of its parent at once, so name lookups no longer find it; freed at the end of the frame.
    static void discard(engine::Node& child);

    // top bar builders (menu_top_bar.cpp)
    void _build_collection_button();
    void _build_dice_display();
    void _build_crystal_display();
    void _build_goals_button();
    void _build_rank_button();
    void _counter_title(engine::Control& frame, std::string_view caption);
    // The plaque's number, max(0, value), over the fractions `from` to `to` of the plaque.
    void counter_count(engine::Control& frame, int64_t value, engine::Vector2 from, engine::Vector2 to);
    void _counter_help(engine::Control& parent, std::string_view id, std::string_view title, std::string_view icon,
                       std::string_view description);

    // play page builders (menu_play_page.cpp)
    void _build_start_button();
    void _build_mode_selector();
    void _build_hero_panel();
    void _build_champion_milestone();
    void show_selected_mode();
    void show_milestone_confirmation(campaign_rules::StagePosition stage, const engine::Dictionary& milestone);
    void change_to_run();
    engine::Task<> rebuild_for_mode(engine::Weak<SceneTransition> transition, bool hard);
    void _build_minigames();
    // The full-screen shade a welcome card sits on, covering the hub.
    engine::ColorRect* welcome_shade(const std::string& name);
    void toggle_settings();
    void refresh_mute_button();
    void build_settings_modal();
    void dress_settings_panels(engine::Control& modal);
    void build_settings_controls(engine::Control& panel, engine::ScrollContainer& scroll);
    void build_reset_confirmation(engine::Control& panel);
    engine::Control* play_page_target(const char* name) const;

    hub_pages::Factory make_page_;
    std::vector<engine::Control*> pages_;
    // The tabs whose pages a build left for the frames after the first, built one a frame in that order.
    std::vector<int> unbuilt_pages_;
    bool first_frame_pending_ = false;
    std::vector<engine::BaseButton*> tab_buttons_;
    std::vector<engine::Control*> tab_highlights_;
    engine::Control* play_page_ = nullptr;
    MenuPlayBackground* play_background_ = nullptr;
    int selected_tab_ = PLAY_TAB;
    std::map<int, std::string> commerce_messages_;
    std::map<int, engine::Variant> kept_views_;
    std::string goals_message_;
    bool rebuilding_ = false;
    double minigame_poll_ = 0.0;
    std::vector<engine::Button*> mode_buttons_;
    std::vector<engine::BaseButton*> _minigame_buttons;
    // Set by the guidance's Later after a failed step save: no more guidance until the hub opens again.
    bool guidance_rested_ = false;
    bool _skills_route_pending = true;
    int64_t _last_skill_level = 0;
};
