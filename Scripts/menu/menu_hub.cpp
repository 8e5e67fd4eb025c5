/*
 * Builds the main menu and keeps it in step with the save: a backdrop, one container per tab, the
 * tab bar with its badges, and overlays on top. Building makes the containers at once, but a tab's
 * page is made when it is first selected or, one per frame, by _process. Pages and overlays report
 * changes to the handlers here, which either refresh parts in place or throw the hub's children
 * away and build them again; messages and page views kept by tab index carry over. Once a second
 * _process also refreshes balances, badges and guidance.
 */
#include "Scripts/menu/menu_hub.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "Scripts/art/cape_wear.h"
#include "Scripts/art/held_gear.h"
#include "Scripts/art/menu_frames.h"
#include "Scripts/menu/account_screen.h"
#include "Scripts/menu/goals_page.h"
#include "Scripts/menu/champion_selector.h"
#include "Scripts/menu/smithing_screen.h"
#include "Scripts/menu/menu_play_background.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/skill_progress.h"
#include "Scripts/ui/audio_manager.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/pixel_status_label.h"
#include "Scripts/ui/scene_transition.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/strings.h"
#include "engine/core/resource_cache.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/services.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr engine::Color UNSELECTED_TAB = engine::Color::from_rgba8(0xa8, 0xa8, 0xb5);
constexpr engine::Color HIGHLIGHT_FILL{1.0F, 0.84F, 0.35F, 0.12F};
constexpr engine::Color HIGHLIGHT_BORDER = engine::Color::from_rgba8(0xff, 0xf0, 0xa1);
constexpr engine::Vector2 BADGE_AT{53, 5};
constexpr engine::Vector2 BADGE_SIZE{24, 24};
constexpr int STATS_TAB = 1;
constexpr int EXPEDITION_TAB = 4;

// The page behind each tab, by tab index. The entry at PLAY_TAB is not read, because build_pages
// gives that tab a background of its own and does not queue it for build_page.
constexpr HubPageId TAB_PAGES[] = {HubPageId::Shop, HubPageId::Stats, HubPageId::Shop, HubPageId::Skill,
                                   HubPageId::Expedition};

void fill(engine::Control& control) { control.set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect); }

// Accepts null, which the cast and the first test turn into false. A node queued for deletion
// counts as gone though it is still in the tree, so a closing overlay does not keep the menu
// covered.
bool visible_in_tree(const engine::Node* node) {
    const auto* item = dynamic_cast<const engine::CanvasItem*>(node);
    return item && item->is_visible_in_tree() && !node->is_queued_for_deletion();
}

// Exact comparison works because the full-size preset sets anchors to precisely 0 and 1. Offsets
// are not looked at, so an inset control passes as well.
bool anchored_to_whole(const engine::Control& control) {
    return control.get_anchor(engine::Side::Left) == 0.0F && control.get_anchor(engine::Side::Top) == 0.0F &&
           control.get_anchor(engine::Side::Right) == 1.0F && control.get_anchor(engine::Side::Bottom) == 1.0F;
}

// A page's own full-screen modal: a plain colour rectangle over its whole parent that stops the pointer.
bool holds_modal(const engine::Node& node) {
    for (engine::Node* child : node.get_children()) {
        if (const auto* rect = dynamic_cast<const engine::ColorRect*>(child);
            rect && rect->get_mouse_filter() == engine::Control::MouseFilter::Stop && visible_in_tree(rect) &&
            anchored_to_whole(*rect)) {
            return true;
        }
        if (holds_modal(*child)) return true;
    }
    return false;
}

void place_badge(engine::Control& badge) {
    badge.set_anchors_preset(engine::Control::LayoutPreset::TopLeft);
    badge.set_position(BADGE_AT);
    badge.set_size(BADGE_SIZE);
}

}  // namespace

MenuHub::MenuHub(hub_pages::Factory pages) : Control("MainMenu"), make_page_(std::move(pages)) {}

std::string MenuHub::tab_title(int index) {
    const std::string_view name = TAB_NAMES[static_cast<size_t>(index)];
    std::string title(name.substr(0, 1));
    // The cast to unsigned char is needed because tolower is undefined for other negative values.
    // A name "STATS" becomes "Stats", which then gives the node names "StatsPage" and "StatsTab".
    for (const char letter : name.substr(1)) title += static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return title;
}

void MenuHub::request_first_build_art() {
    // Naming the hero reads the save, and on a fresh start that writes the first one: its write (synced) lands
    // beside the build and the first frame instead of before them. Loads see it at once; a failed write is logged
    // by the writer and leaves no save, so the next load writes a fresh one again.
    const std::string hero = [] {
        const meta_progress::OffFrameCommits first_save(nullptr);
        return champion_progress::active_id();
    }();
    std::vector<std::string> paths = {MenuPlayBackground::poster_source(MenuPlayBackground::saved_zone()),
                                      std::string(inventory_pixel_font::ATLAS_IMAGE)};
    if (!cape_wear::worn(hero)) paths.push_back(menu_frames::atlas_path(hero));
    for (const char* kind : {"button", "slot", "tab"}) paths.push_back(ui_theme::texture_path(kind));
    for (const std::string& path : paths) engine::ResourceCache::request_threaded<engine::Image>(path);
    presentation_frames::request_presentation_art(hero);
    presentation_frames::request_selection_portrait_art();
}

void MenuHub::_ready() {
    const equipment_progress::ReadOnce reads;
    add_to_group(SURFACE_GROUP);
    set_theme(menu_page_ui::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    fill(*this);
    _build_all();
    if (auto* audio = engine::services::get<AudioManager>("AudioManager")) audio->play_music("menu");
    _show_welcome_if_needed();
    defer(&MenuHub::_show_rewards);
}

void MenuHub::defer(void (MenuHub::*step)()) {
    defer_while_alive([this, step] { (this->*step)(); });
}

// The child leaves the tree at once, which frees its name: _build_all adds new children with the
// same names right afterwards, and find_child must not meet the old ones.
void MenuHub::discard(engine::Node& child) { child.detach_and_free(); }

void MenuHub::reveal_requested() { defer(&MenuHub::_show_rewards); }

// ---------------------------------------------------------------- build

void MenuHub::_build_all() {
    // These lists hold plain pointers to children that a rebuild has just discarded, so they are
    // emptied before anything can read them. Later children draw over earlier ones, hence the
    // backdrop first, then the pages, then the bar and the panels.
    pages_.clear();
    tab_buttons_.clear();
    tab_highlights_.clear();
    play_page_ = nullptr;
    play_background_ = nullptr;
    mode_buttons_.clear();
    _minigame_buttons.clear();
    build_backdrop();
    build_pages();
    build_tab_bar();
    _build_collection_button();
    _build_dice_display();
    _build_crystal_display();
    _build_goals_button();
    _build_audio_controls();
    _build_start_button();
    _build_hero_panel();
    _build_champion_milestone();
    _build_minigames();
    // Comes last because it needs the containers, tab buttons and highlights in place. It also
    // makes the selected tab's page, so that one is there in the first frame.
    _select_tab(selected_tab_);
}

void MenuHub::build_backdrop() {
    auto* backdrop = add_child<engine::TextureRect>("MenuBackdrop");
    fill(*backdrop);
    backdrop->set_mouse_filter(MouseFilter::Ignore);
    backdrop->add_to_group(EXCLUDED_GROUP);
    backdrop->set_ignore_texture_size(true);
    backdrop->set_stretch_mode(engine::StretchMode::Scale);
    backdrop->set_texture(MenuPlayBackground::poster(MenuPlayBackground::saved_zone()));
    if (meta_progress::is_hard()) backdrop->set_self_modulate(MenuPlayBackground::HARD_SCENERY_TINT);
}

void MenuHub::build_pages() {
    unbuilt_pages_.clear();
    for (int index = 0; index < TAB_COUNT; ++index) {
        auto* page = add_child<engine::Control>(tab_title(index) + "Page");
        fill(*page);
        page->set_offset(engine::Side::Bottom, -TAB_HEIGHT);
        page->set_mouse_filter(MouseFilter::Ignore);
        pages_.push_back(page);
        // The Play tab gets its background straight away and is not queued. It skips the top
        // offset set below, so the background reaches up behind the top bar.
        if (index == PLAY_TAB) {
            play_page_ = page;
            auto background = std::make_unique<MenuPlayBackground>();
            background->add_to_group(EXCLUDED_GROUP);
            play_background_ = page->add_child(std::move(background));
            fill(*play_background_);
            continue;
        }
        page->set_offset(engine::Side::Top, TOP_BAR_HEIGHT);
        // The hidden pages cost more than the rest of the build: the frame that shows the hub waits for none of them.
        unbuilt_pages_.push_back(index);
    }
    first_frame_pending_ = true;
}

void MenuHub::build_page(int index) {
    const auto unbuilt = std::find(unbuilt_pages_.begin(), unbuilt_pages_.end(), index);
    if (unbuilt == unbuilt_pages_.end()) return;
    // Removed before the factory runs, so a nested call for the same tab cannot build it twice. If
    // the factory returns null, the container stays empty until the next rebuild.
    unbuilt_pages_.erase(unbuilt);
    // Still part of the build: a rebuild the page asks for while it is made is dropped, as during the build itself.
    const bool was_rebuilding = std::exchange(rebuilding_, true);
    const equipment_progress::ReadOnce reads;
    if (std::unique_ptr<HubPage> made = make_page_ ? make_page_(TAB_PAGES[index], *this) : nullptr) {
        // Message and view are handed over before the page joins the tree, so it has them when it
        // becomes ready.
        const auto message = commerce_messages_.find(index);
        made->set_message(message == commerce_messages_.end() ? std::string() : message->second);
        if (const auto view = kept_views_.find(index); view != kept_views_.end()) made->restore_view(view->second);
        fill(*pages_[static_cast<size_t>(index)]->add_child(std::move(made)));
    }
    // Restores the earlier value rather than false, because this may run inside _rebuild, which
    // must stay marked until its own end.
    rebuilding_ = was_rebuilding;
}

void MenuHub::build_tab_bar() {
    auto* bar = add_child<engine::HBoxContainer>("BottomTabs");
    bar->set_anchors_and_offsets_preset(LayoutPreset::BottomWide);
    bar->set_offset(engine::Side::Top, -TAB_HEIGHT);
    bar->add_theme_constant_override("separation", 0);
    const std::shared_ptr<engine::Texture> tab = ui_theme::tab_texture();
    const equipment_progress::EquipmentState equipment = equipment_progress::state();
    const skill_progress::SkillState skills = skill_progress::state();
    for (int index = 0; index < TAB_COUNT; ++index) {
        auto* button = bar->add_child<engine::TextureButton>(tab_title(index) + "Tab");
        button->set_texture_normal(tab);
        button->set_texture_pressed(tab);
        button->set_ignore_texture_size(true);
        button->set_stretch_mode(engine::StretchMode::Scale);
        button->set_texture_filter(engine::TextureFilter::Nearest);
        button->set_custom_minimum_size({0, TAB_HEIGHT});
        button->set_h_size_flags(SizeExpandFill);
        button->set_tooltip_text(tab_title(index));
        button->pressed.connect(this, [this, index] { _select_tab(index); });
        tab_buttons_.push_back(button);

        // Added before the icon and caption so that it draws beneath them. All three ignore the
        // mouse, or they would take the presses meant for the button.
        auto* highlight = button->add_child<engine::Panel>("SelectionFrame");
        fill(*highlight);
        highlight->set_mouse_filter(MouseFilter::Ignore);
        auto frame = std::make_shared<engine::StyleBoxFlat>();
        frame->set_bg_color(HIGHLIGHT_FILL);
        frame->set_border_color(HIGHLIGHT_BORDER);
        frame->set_border_width_all(2);
        frame->set_corner_radius_all(8);
        highlight->add_theme_stylebox_override("panel", frame);
        tab_highlights_.push_back(highlight);

        auto* icon = button->add_child<engine::TextureRect>("TabIcon");
        fill(*icon);
        icon->set_offset(engine::Side::Left, 13);
        icon->set_offset(engine::Side::Right, -13);
        icon->set_offset(engine::Side::Top, 23);
        icon->set_offset(engine::Side::Bottom, -30);
        icon->set_ignore_texture_size(true);
        icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
        icon->set_mouse_filter(MouseFilter::Ignore);
        icon->set_texture(engine::ResourceCache::load<engine::Texture>(std::string(TAB_ICONS[static_cast<size_t>(index)])));

        auto* caption = button->add_child<engine::Label>("TabCaption", std::string(TAB_LABELS[static_cast<size_t>(index)]));
        menu_page_ui::caption(*caption, 10, false);
        caption->set_horizontal_alignment(engine::HorizontalAlignment::Center);
        caption->set_vertical_alignment(engine::VerticalAlignment::Center);
        caption->set_anchors_preset(LayoutPreset::BottomWide);
        caption->set_offset(engine::Side::Left, 6);
        caption->set_offset(engine::Side::Right, -6);
        caption->set_offset(engine::Side::Top, -32);
        caption->set_offset(engine::Side::Bottom, -8);
        caption->set_mouse_filter(MouseFilter::Ignore);

        // The gear and talent badges are made just when there is something to report at build
        // time. _refresh_equipment_badge can remove the gear badge but not add it, so new gear
        // shows up with the next rebuild. The expedition badge below is made in any case, then
        // shown or hidden by the poll.
        if (index == STATS_TAB && equipment.ok && !equipment.unseen.empty()) {
            place_badge(*menu_page_ui::notification_badge(*button, "NewGearBadge"));
            button->set_tooltip_text("Stats - new gear!");
        }
        if (const int64_t points = skills.available; index == SKILL_TAB && skills.ok && points > 0) {
            place_badge(*menu_page_ui::notification_badge(*button, "TalentPointBadge"));
            button->set_tooltip_text(engine::format("Skill - %d points available", static_cast<int>(points)));
        }
        if (index == EXPEDITION_TAB) {
            engine::Label* badge = menu_page_ui::notification_badge(*button, "ExpeditionBadge");
            place_badge(*badge);
            badge->hide();
        }
    }
    _refresh_expedition_badge();
}

// Null for an index out of range, for the Play tab and for a page not built yet, so callers must
// check. The page is child 0 because build_page puts it into an empty container.
HubPage* MenuHub::page_at(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= pages_.size() || index == PLAY_TAB) return nullptr;
    const engine::Control* container = pages_[static_cast<size_t>(index)];
    return container->get_child_count() > 0 ? dynamic_cast<HubPage*>(container->get_child(0)) : nullptr;
}

// ---------------------------------------------------------------- tabs and badges

void MenuHub::_select_tab(int index) {
    index = std::clamp(index, 0, TAB_COUNT - 1);
    if (index != SKILL_TAB) {
        // The tutorial's first step waits on the skill tree; no other tab opens until it is taken.
        if (const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
            save && save_values::text(*save, save_keys::MENU_INTRO, "") == "learn") {
            index = SKILL_TAB;
        }
    }
    selected_tab_ = index;
    // A tab chosen before its turn in _process is built now, so it opens filled; for one already
    // built this does nothing.
    build_page(index);
    // Pages are hidden, not removed, so each keeps its state while another tab is open. The size
    // checks allow for a bar with fewer buttons than there are pages.
    for (size_t i = 0; i < pages_.size(); ++i) {
        const bool chosen = static_cast<int>(i) == index;
        pages_[i]->set_visible(chosen);
        if (i < tab_buttons_.size()) tab_buttons_[i]->set_self_modulate(chosen ? engine::Color{1, 1, 1, 1} : UNSELECTED_TAB);
        if (i < tab_highlights_.size()) tab_highlights_[i]->set_visible(chosen);
    }
    if (play_background_) play_background_->set_process(index == PLAY_TAB);
    if (auto* caption = dynamic_cast<engine::CanvasItem*>(find_child("RankCaption"))) caption->set_visible(index == PLAY_TAB);
    if (HubPage* page = page_at(index)) page->shown();
}

void MenuHub::_refresh_expedition_badge() {
    if (tab_buttons_.size() <= EXPEDITION_TAB) return;
    engine::BaseButton& tab = *tab_buttons_[EXPEDITION_TAB];
    const commerce_progress::ExpeditionState state = commerce_progress::expedition();
    const bool ok = state.ok;
    const bool ready = ok && state.ready;
    // True when rewards wait or a new expedition can start. Unlocked and idle gives true, active
    // but not ready gives false, and so does a failed read.
    const bool available = ready || (ok && state.unlocked && !state.active);
    if (auto* badge = dynamic_cast<engine::CanvasItem*>(tab.find_child("ExpeditionBadge", false))) {
        badge->set_visible(available);
    }
    tab.set_tooltip_text(ready ? "Expedition - claim rewards!" : available ? "Expedition - ready to start!" : "Expedition");
}

void MenuHub::_refresh_equipment_badge() {
    if (play_background_) play_background_->refresh_equipment();
    if (tab_buttons_.size() <= STATS_TAB) return;
    engine::BaseButton& tab = *tab_buttons_[STATS_TAB];
    const equipment_progress::EquipmentState state = equipment_progress::state();
    // A failed read leaves the badge alone, as does gear that is still unseen.
    if (!state.ok || !state.unseen.empty()) return;
    if (engine::Node* badge = tab.find_child("NewGearBadge", false)) {
        discard(*badge);
        tab.set_tooltip_text("Stats");
    }
}

// ---------------------------------------------------------------- events of the pages

void MenuHub::_on_commerce_changed(const std::string& message) {
    // Stored under the open tab before the rebuild, because build_page picks it up for the new
    // page. Rewards come after, so that whatever they add to the hub is not swept away by the
    // rebuild.
    commerce_messages_[selected_tab_] = message;
    _rebuild();
    _show_rewards();
}

void MenuHub::_rebuild(engine::Node* preserve) {
    // A request made while a build is running is dropped; otherwise a page asking for a rebuild as
    // it is made could start the build over without end.
    if (rebuilding_) return;
    const equipment_progress::ReadOnce reads;
    rebuilding_ = true;
    for (int index = 0; index < TAB_COUNT; ++index) {
        if (const HubPage* page = page_at(index)) {
            // Views are taken while the old pages still exist. A page not built yet gives none,
            // and its last kept view stays in the map for it.
            if (engine::Variant view = page->kept_view(); !view.is_nil()) kept_views_[index] = std::move(view);
        }
    }
    // Kept alive until the end of the frame: a handler of one of these children may be what asked for the rebuild.
    for (engine::Node* child : get_children()) {
        if (child != preserve) discard(*child);
    }
    _build_all();
    // The preserved child is older than everything _build_all has just added, so the new children
    // would cover it; moving it to the end puts it back on top. The parent is checked in case it
    // is not a direct child of the hub.
    if (preserve && preserve->get_parent() == this) move_child(preserve, get_child_count() - 1);
    rebuilding_ = false;
}

void MenuHub::_open_champions(bool testing) {
    if (find_child(ChampionSelector::NODE_NAME, false)) return;
    auto selector = std::make_unique<ChampionSelector>();
    selector->testing = testing;
    fill(*selector);
    selector->closed.connect(this, [this] { _rebuild(); });
    add_child(std::move(selector));
}

void MenuHub::equipment_changed(const std::string& message) {
    // The hub is not rebuilt here: the open page stays and the hero art is refreshed in place. The
    // message waits in the map until the stats page is next built. Pages not built yet come back
    // as null and are skipped.
    commerce_messages_[STATS_TAB] = message;
    _refresh_equipment_badge();
    // The stats page's hero first, then the expedition's.
    if (HubPage* stats = page_at(STATS_TAB)) stats->refresh_equipment_visuals(held_gear::equipped());
    if (HubPage* expedition = page_at(hub_tabs::EXPEDITION)) expedition->refresh_equipment_visuals(held_gear::equipped());
}

void MenuHub::open_smithing(const std::string& key) {
    if (find_child(SmithingScreen::NODE_NAME, false)) return;
    auto screen = std::make_unique<SmithingScreen>();
    screen->initial_key = key;
    fill(*screen);
    screen->closed.connect(this, [this] { _refresh_menu_covered(); });
    add_child(std::move(screen));
}

void MenuHub::open_overlay_page(HubPageId id) {
    // The name serves as the node name too, which lets the next line refuse a second copy of an
    // open overlay.
    const std::string name = id == HubPageId::Quests ? GoalsPage::NODE_NAME : std::string(hub_pages::title(id));
    if (find_child(name, false)) return;
    std::unique_ptr<HubPage> page = make_page_ ? make_page_(id, *this) : nullptr;
    if (!page) return;
    // The account page is a scene of its own: the hub ends, and the page brings it back on the tab left.
    if (auto* account = dynamic_cast<AccountScreen*>(page.get())) {
        account->return_tab = selected_tab_;
        if (engine::SceneTree* tree = get_tree()) engine::change_scene_to_node(*tree, std::move(page));
        return;
    }
    if (auto* goals = dynamic_cast<GoalsPage*>(page.get())) {
        goals->set_message(goals_message_);
        goals_message_.clear();
        goals->rewards_changed.connect(this, [this](const std::string& message) { _on_goals_changed(message); });
    }
    page->set_name(name);
    page->add_to_group(OVERLAY_GROUP);
    fill(*add_child(std::move(page)));
}

void MenuHub::_on_goals_changed(const std::string& message) {
    // The order matters. The message is kept first, because the rebuild discards the page that
    // sent it. The rebuild then removes the old goals page, or the name check in open_overlay_page
    // would refuse the new one. Rewards come last, once the new page is in place.
    goals_message_ = message;
    _rebuild();
    open_overlay_page(HubPageId::Quests);
    _show_rewards();
}

// ---------------------------------------------------------------- poll and cover

void MenuHub::_process(double delta) {
    // The first frame builds no page, then each frame makes one. With three pages left, frame 1
    // makes none and frames 2 to 4 make one each. Each call removes its entry, so the queue
    // empties even when the factory gives no page.
    if (first_frame_pending_) {
        first_frame_pending_ = false;
    } else if (!unbuilt_pages_.empty()) {
        build_page(unbuilt_pages_.front());
    }
    // A locked mode's padlock would show through whatever covers the Play page.
    if (mode_buttons_.size() > 1) {
        // Done every frame, not with the poll below, so the padlock vanishes as soon as a cover
        // appears.
        if (auto* lock = dynamic_cast<engine::CanvasItem*>(mode_buttons_.back()->find_child("LockIcon", false))) {
            lock->set_visible(selected_tab_ == PLAY_TAB && !_menu_is_covered());
        }
    }
    // Setting the sum to zero drops the excess: at 0.9 plus a frame of 0.3 the refresh runs once
    // and counting starts again from 0, so a long stall causes one refresh, not several.
    minigame_poll_ += delta;
    if (minigame_poll_ < 1.0) return;
    minigame_poll_ = 0.0;
    _refresh_balances();
    _refresh_expedition_badge();
    _refresh_minigames();
    _update_menu_guidance();
}

bool MenuHub::_menu_is_covered() const {
    const auto* transition = engine::services::get<SceneTransition>("SceneTransition");
    const auto* theme = engine::services::get<UITheme>("UITheme");
    if ((transition && transition->busy()) || (theme && theme->border_transition_busy()) || rebuilding_) return true;
    if (engine::SceneTree* tree = get_tree()) {
        // Groups are searched over the whole tree, so covers that are not children of the hub
        // count as well. The entries are weak references, and visible_in_tree takes a null one as
        // not visible.
        for (const char* group : {PRESENTATION_GROUP, OVERLAY_GROUP}) {
            for (const engine::Weak<engine::Node>& node : tree->get_nodes_in_group(group)) {
                if (visible_in_tree(node.get())) return true;
            }
        }
    }
    for (engine::Node* child : get_children()) {
        // These belong to the menu itself. The backdrop and the pages are anchored to the whole
        // hub and would otherwise report it covered for good.
        if (child->get_name() == "MenuBackdrop" || child->get_name() == "MenuGuidance" ||
            std::find(pages_.begin(), pages_.end(), child) != pages_.end()) {
            continue;
        }
        if (const auto* dialog = dynamic_cast<const engine::AcceptDialog*>(child)) {
            if (dialog->is_visible_in_tree()) return true;
            continue;
        }
        // Any other visible full-size child is a cover, which takes in the champion selector, the
        // smithing screen and the admin panel without naming them. The tab bar is anchored to the
        // bottom and does not match.
        if (const auto* control = dynamic_cast<const engine::Control*>(child);
            control && visible_in_tree(control) && anchored_to_whole(*control)) {
            return true;
        }
    }
    for (const engine::Control* page : pages_) {
        if (page->is_visible_in_tree() && holds_modal(*page)) return true;
    }
    return false;
}

// The rectangle is in the parent's coordinates, and the parent owns the label. The mouse is
// ignored so that presses reach what lies beneath.
PixelStatusLabel* MenuHub::_pixel_label(std::string_view text, engine::Rect2 rect, engine::Control& parent) {
    auto* label = parent.add_child<PixelStatusLabel>();
    label->set_position(rect.position);
    label->set_size(rect.size);
    label->set_mouse_filter(MouseFilter::Ignore);
    label->set_text(std::string(text));
    return label;
}
