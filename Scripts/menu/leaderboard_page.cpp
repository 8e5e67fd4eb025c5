/*
 * Shows the ranking boards: a podium, a list of top players, the player's own card and a detail
 * view for one player. A load runs as a chain of coroutines, from load_first (sync, own profile)
 * to fetch_page (entries of the chosen board), and busy_ spans the chain so that a second load or
 * a change of board cannot start inside it. Each step rechecks the page after its wait, since it
 * can be closed meanwhile. Every hero drawn is registered in previews_, which _process animates.
 */
#include "Scripts/menu/leaderboard_page.h"

#include <algorithm>
#include <cmath>

#include "Scripts/art/directional_hero.h"
#include "Scripts/art/equipment_hero_icon.h"
#include "Scripts/art/menu_frames.h"
#include "Scripts/cloud/cloud_service.h"
#include "Scripts/cloud/leaderboard_data.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/podium_sky.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/text/bitmap_font.h"
#include "engine/scene/services.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

using engine::Side;

constexpr std::string_view PODIUM_FRAME = "Icons/UI/ranking_podium_frame.png";
constexpr engine::Color OWN_BORDER = engine::Color::from_rgba8(0xff, 0xd6, 0x6b);
constexpr engine::Color LEVEL_BACKING = engine::Color::from_rgba8(0x11, 0x1c, 0x30, 0xe6);
constexpr float DIMMED = 0.65F;
constexpr float PODIUM_ASPECT = 1.5F;
constexpr engine::Vector2 PORTRAIT{44, 44};
constexpr engine::Vector2 GEAR_ICON{40, 40};
constexpr engine::Vector2 BACK_SIZE{160, 46};
constexpr engine::Vector2 CLOSE_PLAYER_SIZE{240, 46};
constexpr int PODIUM_PLACES = 3;
// Compared with the rank, while PODIUM_PLACES counts slots. Shared ranks make the two differ: with
// ranks 1, 2, 3, 3 the fourth card is still titled "Podium" although only three slots exist.
constexpr int64_t PODIUM_RANKS = 3;
// The field stops typing at this length, and the placeholder text repeats the number, so change
// both together.
constexpr int USERNAME_LIMIT = 20;

// Where one podium slot sits on the picture. All three positions are fractions of the canvas, so
// they hold at any width.
struct Place {
    float centre;
    float floor;
    float name;
    engine::Color colour;
};
// Indexed by place, 0 being first, and not by position from left to right; the centres put place 1
// on the left and place 2 on the right.
constexpr std::array<Place, PODIUM_PLACES> PLACES = {{
    {0.5F, 0.54F, 0.2F, engine::Color::from_rgba8(0xff, 0xe3, 0x95)},
    {0.236F, 0.635F, 0.27F, engine::Color::from_rgba8(0xe1, 0xe6, 0xda)},
    {0.764F, 0.655F, 0.3F, engine::Color::from_rgba8(0xe2, 0xa5, 0x77)},
}};
// Second, first, third: the podium's order from left to right.
constexpr std::array<int, PODIUM_PLACES> PODIUM_ORDER = {1, 0, 2};

// Places a control by fractions of its parent. The offsets are zeroed too, so a caller wanting a
// fixed pixel height must set its bottom offset after this call, not before.
void span(engine::Control& control, float left, float top, float right, float bottom) {
    control.set_anchor(Side::Left, left);
    control.set_anchor(Side::Top, top);
    control.set_anchor(Side::Right, right);
    control.set_anchor(Side::Bottom, bottom);
    for (const Side side : {Side::Left, Side::Top, Side::Right, Side::Bottom}) control.set_offset(side, 0);
}

void fill(engine::Control& control) { control.set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect); }

// A missing key gives an empty string, which the callers treat as "no value".
std::string text_of(const engine::Dictionary& profile, std::string_view key) {
    return profile.get(key, "").as_string();
}

// A hero id the catalog does not know is shown as it is, so the line still says something.
std::string champion_name(const engine::Dictionary& profile) {
    const champion_catalog::ChampionRow* row = champion_catalog::find(text_of(profile, "hero"));
    return row ? std::string(row->name) : text_of(profile, "hero");
}

int level_of(const engine::Dictionary& profile) { return static_cast<int>(profile.get("level", 1).as_int(1)); }

// A profile without scores, or without this mode, counts as 0, which add_player words as no stages
// cleared.
int64_t score_of(const engine::Dictionary& profile, std::string_view mode) {
    return profile.get("scores", engine::Dictionary{}).as_dictionary().get(mode, 0).as_int();
}

engine::Label* outlined(engine::Control& parent, std::string_view value, int size, engine::Color colour) {
    engine::Label* label = UI::text(parent, value, size, colour);
    label->add_theme_color_override("font_outline_color", UI::OUTLINE_COLOR);
    label->add_theme_constant_override("outline_size", 1);
    // These labels lie over the podium canvas, so they must let taps through to the player
    // buttons.
    label->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    return label;
}

// Returns the column inside the scroll container, not the container itself; _ready relies on the
// column's parent being that container. `bottom` is the height kept free for the button pinned
// below, 46 + 28 = 74 pixels on the main page.
engine::VBoxContainer* scroll_column(engine::Control& parent, const std::string& name, float bottom) {
    auto* scroll = parent.add_child<TouchScrollContainer>();
    scroll->set_name(name);
    fill(*scroll);
    scroll->set_offset(Side::Left, 16);
    scroll->set_offset(Side::Right, -16);
    scroll->set_offset(Side::Top, 24);
    scroll->set_offset(Side::Bottom, -bottom);
    // With no sideways scrolling the column has to fit the width, which is what the wrapping
    // labels and expanding rows are laid out for.
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    auto* column = scroll->add_child<engine::VBoxContainer>("Column");
    column->set_h_size_flags(engine::Control::SizeExpandFill);
    column->add_theme_constant_override("separation", 12);
    return column;
}

engine::Button* bottom_button(engine::Control& parent, std::string_view name, std::string_view caption,
                              engine::Vector2 size, UI::Action action) {
    engine::Button* button = UI::back_button(parent, name, caption, size, std::move(action));
    UI::pin_bottom_centre(*button, size, 14);
    return button;
}

}  // namespace

LeaderboardPage::LeaderboardPage() : HubPage(NODE_NAME) {}

// A rank that is not a number gives "Not ranked". The own card returns before the podium suffix,
// so rank 2 reads "Rank 2 / You" for the player and "Rank 2 / Podium" for somebody else.
std::string LeaderboardPage::card_title(const engine::Variant& rank, bool own) {
    const bool ranked = rank.is_int() || rank.is_real();
    std::string title = ranked ? engine::format("Rank %lld", static_cast<long long>(rank.as_int())) : "Not ranked";
    if (own) return title + " / You";
    if (ranked && rank.as_int() <= PODIUM_RANKS) title += " / Podium";
    return title;
}

// Null while the page is outside the tree or no cloud service is found. It is looked up anew at
// each use, and every caller tests the result.
Cloud* LeaderboardPage::cloud() const {
    const engine::SceneTree* tree = get_tree();
    return tree ? engine::services::get<Cloud>(*tree, Cloud::SERVICE_NAME) : nullptr;
}

void LeaderboardPage::_ready() {
    fill(*this);
    set_theme(UI::inventory_theme());
    set_texture_filter(engine::TextureFilter::Nearest);
    set_mouse_filter(MouseFilter::Stop);
    // Read once here, so a change of the setting takes effect when the page is next built. Without
    // settings the heroes move.
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    reduced_motion_ = settings && settings->reduced_motion;
    UI::backdrop(*this);

    engine::VBoxContainer* column = scroll_column(*this, "RankingScroll", BACK_SIZE.y + 28);
    // Kept so that edit_username can scroll the name field into view.
    scroll_ = dynamic_cast<engine::ScrollContainer*>(column->get_parent());
    UI::text(*column, "RANKINGS", 24);
    UI::text(*column, "Highest stage cleared. Equal clears share rank.", 12);
    auto* boards = column->add_child<engine::HBoxContainer>("RankingBoards");
    for (const auto& [name, caption, board] :
         {std::tuple{"NormalRanking", "NORMAL", "normal"}, std::tuple{"HardRanking", "HARD", "hard"}}) {
        // The closure keeps its own string. select_mode stores it in mode_, which set_busy
        // compares with leaderboard_data::NORMAL, so the literal and that constant must agree for
        // the right button to light up.
        const std::string chosen = board;
        engine::Button* button =
            UI::inventory_button(*boards, name, caption, {0, 42}, [this, chosen] { select_mode(chosen); });
        button->set_h_size_flags(SizeExpandFill);
        button->set_toggle_mode(true);
        // Pressed looks the same as normal; the chosen board is told apart by set_busy, which dims
        // the other one.
        button->add_theme_stylebox_override("pressed", button->get_theme_stylebox("normal"));
        (chosen == "normal" ? normal_button_ : hard_button_) = button;
    }
    // The podium and the entry list stay empty here; fetch_page fills them and clear_lists empties
    // them again.
    podium_ = column->add_child<engine::VBoxContainer>("RankingPodium");
    podium_->set_visible(false);
    UI::text(*column, "TOP 20 PLAYERS", 16)->set_name("TopPlayersHeading");
    entries_ = column->add_child<engine::VBoxContainer>("RankingEntries");
    entries_->add_theme_constant_override("separation", 10);
    edit_button_ = UI::inventory_button(*column, "EditRankingUsername", "Change username", {0, 36},
                                        [this] { edit_username(); });
    // Hidden until load_first has received a profile, because without one there is no username to
    // change.
    edit_button_->set_visible(false);

    engine::VBoxContainer* card = UI::card(*column, "Username");
    // The card call hands back the inner column, so its parent is taken in order to hide the frame
    // together with the contents.
    username_card_ = dynamic_cast<engine::Control*>(card->get_parent());
    username_card_->set_visible(false);
    UI::text(*card,
             "You are added automatically. Your hero, equipment, level and records sync from gameplay.\nOnly your "
             "username can be changed. Never use your real name.",
             12);
    name_field_ = card->add_child<engine::LineEdit>("RankingName");
    name_field_->set_placeholder("Username (3-20 characters)");
    name_field_->set_max_length(USERNAME_LIMIT);
    name_field_->set_custom_minimum_size({0, 42});
    save_button_ = UI::inventory_button(*card, "SaveRankingUsername", "Save username", {0, 42},
                                        [this] { save_username(); });

    status_ = UI::text(*column, "", 12);
    status_->set_name("RankingStatus");
    personal_ = column->add_child<engine::VBoxContainer>("PersonalRank");
    personal_->add_theme_constant_override("separation", 10);
    refresh_button_ =
        UI::inventory_button(*column, "RefreshRankings", "Refresh rankings", {0, 40}, [this] { load(); });

    // The callback holds the page weakly, so a press that arrives after the page is gone does
    // nothing.
    const engine::Weak<LeaderboardPage> weak = this;
    bottom_button(*this, "CloseRankings", "Back", BACK_SIZE, [weak] {
        if (LeaderboardPage* page = weak.get()) page->detach_and_free();
    });
    // Must stay last: set_busy and clear_lists use the buttons, the name field and the three areas
    // without null checks.
    load();
}

void LeaderboardPage::_process(double delta) {
    elapsed_ += delta;
    // Steps through four poses and wraps: when time multiplied by the rate is 5.7, the frame is 5
    // % 4 = 1. Reduced motion holds pose 0.
    const size_t frame = reduced_motion_ ? 0 : static_cast<size_t>(elapsed_ * PREVIEW_FPS) % 4;
    // Icons die whenever the lists are cleared or a detail view closes. Dropping their entries
    // first lets the loop below use the pointers unchecked.
    std::erase_if(previews_, [](const Preview& preview) { return preview.icon.get() == nullptr; });
    for (const Preview& preview : previews_) {
        EquipmentHeroIcon* icon = preview.icon.get();
        // A missing pose leaves the previous texture in place instead of blanking the hero.
        if (frame < preview.frames.size() && preview.frames[frame]) icon->set_texture(preview.frames[frame]);
    }
}

// The single place that sets busy_ and brings the controls into line with it and with mode_. Every
// finished load or rename must come through here with false, or select_mode, load_first and
// save_username keep returning early.
void LeaderboardPage::set_busy(bool busy) {
    busy_ = busy;
    const Cloud* service = cloud();
    const bool available = service && service->is_available();
    // Saving and refreshing also need an available service. The board buttons below do not, so
    // tapping one while offline repeats the load and shows its message again.
    save_button_->set_disabled(busy || !available);
    refresh_button_->set_disabled(busy || !available);
    name_field_->set_editable(!busy);
    for (engine::Button* button : {normal_button_, hard_button_}) {
        // True when both sides agree. In hard mode the normal button gives true == false, so it is
        // not selected, and the hard button gives false == false, so it is.
        const bool selected = (button == normal_button_) == (mode_ == leaderboard_data::NORMAL);
        button->set_disabled(busy);
        // The buttons toggle themselves when tapped, so tapping the board already chosen would
        // switch it off; this puts the state back without raising another press.
        button->set_pressed_no_signal(selected);
        button->set_modulate(selected ? engine::Color{1, 1, 1, 1} : engine::Color{DIMMED, DIMMED, DIMMED, 1});
    }
}

void LeaderboardPage::set_status(std::string_view text) { status_->set_text(std::string(text)); }

void LeaderboardPage::clear_lists() {
    for (engine::Control* area : {static_cast<engine::Control*>(personal_), static_cast<engine::Control*>(entries_),
                                  static_cast<engine::Control*>(podium_)}) {
        for (engine::Node* child : area->get_children()) child->detach_and_free();
    }
    // An empty podium would leave a gap above the list, so it stays hidden until build_podium
    // shows it.
    podium_->set_visible(false);
}

void LeaderboardPage::load() { engine::start(this, load_first()); }

void LeaderboardPage::select_mode(std::string_view mode) {
    // mode_ is read again after the wait in fetch_page to word the scores, so changing it during a
    // load would label one board's entries with the other board's stages.
    if (busy_) return;
    mode_ = std::string(mode);
    load();
}

// Syncs first, then asks for the own profile, then for the board. A failure at any of these shows
// its message, releases the busy state and leaves the lists empty.
engine::Task<> LeaderboardPage::load_first() {
    if (busy_) co_return;
    set_busy(true);
    clear_lists();
    set_status("Connecting...");
    Cloud* service = cloud();
    if (!service || !service->is_available()) {
        set_status("Rankings are not configured. Your offline progress is safe.");
        set_busy(false);
        co_return;
    }
    // The service may go away during a wait, so the raw pointer is not used after one; it is taken
    // again from this weak reference.
    const engine::Weak<Cloud> weak_cloud = service;
    const engine::TaskResult<bool> synced = co_await service->sync_now();
    // The page may have been closed while the coroutine was suspended. This test must come before
    // any widget is touched, and it is repeated after each wait.
    if (is_queued_for_deletion() || !is_inside_tree() || !synced) co_return;
    if (!*synced) {
        const Cloud* still = weak_cloud.get();
        const std::string error = still ? still->last_error() : std::string();
        set_status(error.empty() ? "Progress could not sync. Please retry." : error);
        set_busy(false);
        co_return;
    }
    service = weak_cloud.get();
    if (!service) co_return;
    const engine::TaskResult<RankingProfileResult> own = co_await service->ranking_profile();
    if (is_queued_for_deletion() || !is_inside_tree() || !own) co_return;
    if (!own->ok) {
        set_status(own->message);
        set_busy(false);
        co_return;
    }
    // Anything other than a dictionary means that there is no profile yet. It then stays so unless
    // fetch_page receives one with the board.
    profile_ = own->profile;
    edit_button_->set_visible(profile_.is_dictionary());
    if (profile_.is_dictionary()) name_field_->set_text(text_of(profile_.as_dictionary(), "display_name"));
    // busy_ is still true here; fetch_page clears it at its end or on a failed request.
    co_await fetch_page();
}

// Expects the caller to have set the busy state and cleared the lists, since it appends to them.
engine::Task<> LeaderboardPage::fetch_page() {
    Cloud* service = cloud();
    if (!service) co_return;
    const engine::TaskResult<RankingsResult> page = co_await service->rankings(mode_);
    if (is_queued_for_deletion() || !is_inside_tree() || !page) co_return;
    if (!page->ok) {
        set_status(page->message);
        set_busy(false);
        co_return;
    }
    for (engine::Node* child : personal_->get_children()) child->detach_and_free();
    // The record that comes with the board replaces the one from load_first. When there is none,
    // the older profile stays and can still mark the player's own row below.
    if (page->self.is_dictionary()) {
        profile_ = page->self;
        add_player(*personal_, profile_.as_dictionary(), true);
    }
    // With two entries the podium is built with two players and one vacant slot; with none it
    // stays hidden.
    const size_t podium_count = std::min<size_t>(PODIUM_PLACES, page->entries.size());
    if (podium_count > 0) build_podium(page->entries, podium_count);
    const std::string own_id = profile_.is_dictionary() ? text_of(profile_.as_dictionary(), "player_id") : "";
    const size_t listed = std::min(TOP_PLAYER_COUNT, page->entries.size());
    // Starts at 0, so the podium players appear in the list as well.
    for (size_t index = 0; index < listed; ++index) {
        const engine::Dictionary& entry = page->entries[index].as_dictionary();
        // Entries without an id read as an empty string, so an empty own id must not be compared;
        // otherwise each of them would be marked as the player.
        add_player(*entries_, entry, !own_id.empty() && text_of(entry, "player_id") == own_id);
    }
    std::string status = listed > 0 || podium_count > 0 ? "Tap View to inspect a player's hero and equipment."
                                                        : "No clears posted in this mode yet.";
    if (!profile_.is_dictionary()) status += "\nYour profile has not synced yet. Please retry.";
    set_status(status);
    set_busy(false);
}

// Adds one card with a View button below it. The scores are worded for the current mode_, so the
// profile must come from that board.
void LeaderboardPage::add_player(engine::Control& parent, const engine::Dictionary& profile, bool own) {
    auto* holder = parent.add_child<engine::VBoxContainer>("RankingPlayer");
    holder->set_meta("player_id", text_of(profile, "player_id"));
    engine::VBoxContainer* card = UI::card(*holder, card_title(profile.get("rank"), own));
    // Relies on the card's first child being its title label; the cast skips the restyling if it
    // is not.
    if (auto* title = dynamic_cast<engine::Label*>(card->get_child(0))) {
        title->add_theme_font_override("font", UI::INVENTORY_FONT::get_reading_font());
        title->add_theme_font_size_override("font_size", 16);
    }
    if (own) {
        // The frame to recolour is the parent of the returned column. The gold border sets the
        // player's own card apart from the others.
        auto* panel = dynamic_cast<engine::Control*>(card->get_parent());
        panel->set_name("YourRanking");
        const UI::TierPalette colours = UI::palette();
        auto box = std::make_shared<engine::StyleBoxFlat>();
        box->set_bg_color({colours.panel.r, colours.panel.g, colours.panel.b, UI::TEXT_PANEL_ALPHA});
        box->set_border_width_all(2);
        box->set_border_color(OWN_BORDER);
        box->set_content_margin_all(10.0F);
        panel->add_theme_stylebox_override("panel", box);
    }
    auto* row = card->add_child<engine::HBoxContainer>("PlayerRow");
    UI::icon(*row, presentation_frames::portrait(text_of(profile, "hero")), PORTRAIT);
    auto* words = row->add_child<engine::VBoxContainer>("PlayerWords");
    words->set_h_size_flags(SizeExpandFill);
    engine::Label* name = UI::text(*words, text_of(profile, "display_name"), 16);
    name->set_name("RankingUsername");
    // Usernames may be one long word, so they break between characters instead of widening the
    // row.
    name->set_autowrap_mode(engine::WrapMode::Character);
    UI::text(*words, engine::format("%s / Lv %d", champion_name(profile).c_str(), level_of(profile)), 14);
    const std::string record =
        score_of(profile, mode_) > 0
            ? engine::format("Stage %s cleared", leaderboard_data::profile_stage_label(profile, mode_).c_str())
            : std::string("No stages cleared yet");
    UI::text(*words, record, 16)->set_name("RankingStage");
    // Captures the profile by value, because the board result it comes from ends with fetch_page
    // while the button lives on.
    UI::inventory_button(*holder, "InspectPlayer", "View", {0, 44}, [this, profile] { show_player(profile); });
}

// `entries` fills the slots by position, not by rank, so two players sharing rank 1 stand on the
// first and second steps. `shown` may be less than three, but not more than the number of entries.
void LeaderboardPage::build_podium(const engine::Array& entries, size_t shown) {
    podium_->set_visible(true);
    auto* frame = podium_->add_child<engine::Control>("PodiumFrame");
    frame->set_h_size_flags(SizeExpandFill);
    frame->set_mouse_filter(MouseFilter::Pass);
    const engine::Weak<engine::Control> weak_frame = frame;
    // Derives the height from the width: 310 wide gives floor(206.67) = 206. The minimum is set
    // only when it differs, so the resize it causes does not set off another one.
    const auto keep_aspect = [weak_frame] {
        if (engine::Control* shaped = weak_frame.get()) {
            const float height = std::floor(shaped->get_size().x / PODIUM_ASPECT);
            if (shaped->get_custom_minimum_size().y != height) shaped->set_custom_minimum_size({0, height});
        }
    };
    frame->resized.connect(frame, keep_aspect);
    // Sets the first height directly, since the signal only reports later changes of size.
    keep_aspect();
    auto* canvas = frame->add_child<engine::Control>("PodiumCanvas");
    fill(*canvas);
    canvas->set_mouse_filter(MouseFilter::Pass);
    // Added before the picture, and the players after it, so the order from back to front is sky,
    // frame, heroes.
    auto* sky = canvas->add_child<PodiumSky>();
    span(*sky, 0.075F, 0.17F, 0.925F, 0.88F);
    auto* picture = canvas->add_child<engine::TextureRect>("PodiumPicture");
    picture->set_texture(engine::ResourceCache::load<engine::Texture>(std::string(PODIUM_FRAME)));
    picture->set_ignore_texture_size(true);
    picture->set_stretch_mode(engine::StretchMode::Scale);
    picture->set_mouse_filter(MouseFilter::Ignore);
    span(*picture, 0, 0, 1, 1);

    auto* names = podium_->add_child<engine::HBoxContainer>("PodiumNames");
    names->add_theme_constant_override("separation", 8);
    names->set_alignment(engine::BoxContainer::Alignment::Center);
    std::array<engine::VBoxContainer*, PODIUM_PLACES> captions{};
    for (const int place : PODIUM_ORDER) {
        auto* caption = names->add_child<engine::VBoxContainer>(engine::format("PodiumCaption%d", place));
        caption->add_theme_constant_override("separation", 6);
        caption->set_custom_minimum_size({100, 0});
        caption->set_h_size_flags(SizeExpandFill);
        // Columns are created from left to right but stored by place, so captions[0] is the
        // winner's, in the middle.
        captions[static_cast<size_t>(place)] = caption;
    }
    for (const int place : PODIUM_ORDER) {
        const auto index = static_cast<size_t>(place);
        // Slots past the entries get a null profile, which add_podium draws as vacant.
        add_podium(*canvas, *captions[index], place, index < shown ? &entries[index].as_dictionary() : nullptr);
    }
}

// Draws one slot: name and hero on the canvas, stage and View button in the caption column.
// `place` must be 0 to 2, as it indexes PLACES.
void LeaderboardPage::add_podium(engine::Control& canvas, engine::Control& captions, int place,
                                 const engine::Dictionary* profile) {
    const Place& at = PLACES[static_cast<size_t>(place)];
    const std::string name = profile ? text_of(*profile, "display_name") : "Vacant";
    engine::Label* label = outlined(canvas, name, 12, at.colour);
    label->set_name(engine::format("PodiumUsername%d", place));
    label->set_autowrap_mode(engine::WrapMode::Off);
    label->set_text_overrun_behavior(engine::Label::OverrunBehavior::Ellipsis);
    label->set_clip_text(true);
    label->set_tooltip_text(name);
    // Keeps the name from rising above 0.18 of the height: first place would give 0.2 - 0.06 =
    // 0.14 and is held at 0.18, while second gives 0.21.
    const float top = std::max(0.18F, at.name - 0.06F);
    span(*label, at.centre - 0.14F, top, at.centre + 0.14F, top);
    // Top and bottom share one anchor, so this offset alone makes the label 20 pixels high at any
    // canvas size. The level badge below is sized the same way, 13 pixels high.
    label->set_offset(Side::Bottom, 20);

    const std::string stage =
        profile ? "Stage\n" + leaderboard_data::profile_stage_label(*profile, mode_) : std::string("No\nclears");
    UI::text(captions, stage, 14)->set_name(engine::format("PodiumStage%d", place));
    // A vacant slot ends here, with a name label and "No clears" but nothing to tap.
    if (!profile) return;

    // Both callbacks below outlive the entry that `profile` points to, so they share a copy.
    const engine::Dictionary shown = *profile;
    auto* button = canvas.add_child<engine::Button>(engine::format("PodiumPlayer%d", place));
    button->set_flat(true);
    // The bottom edge is the step's floor, so the hero stands on it: first place covers 0.32 to
    // 0.68 across and 0.26 to 0.54 down.
    span(*button, at.centre - 0.18F, at.floor - 0.28F, at.centre + 0.18F, at.floor);
    button->set_tooltip_text(engine::format("View %s / Rank %lld", name.c_str(),
                                            static_cast<long long>(profile->get("rank", 0).as_int())));
    button->pressed.connect(this, [this, shown] { show_player(shown); });
    equipped_hero(*button, *profile, 0);
    // equipped_hero appends its icon last, so the last child is the hero; nothing may be added to
    // the button between the two calls. Its height of 0 leaves the size to the button.
    if (auto* hero = dynamic_cast<engine::Control*>(button->get_child(button->get_child_count() - 1))) fill(*hero);

    engine::Label* level = outlined(canvas, engine::format("LV %d", level_of(*profile)), 9, at.colour);
    level->set_name(engine::format("PodiumLevel%d", place));
    auto backing = std::make_shared<engine::StyleBoxFlat>();
    backing->set_bg_color(LEVEL_BACKING);
    backing->set_corner_radius_all(3);
    level->add_theme_stylebox_override("normal", backing);
    span(*level, at.centre - 0.13F, at.floor, at.centre + 0.13F, at.floor);
    level->set_offset(Side::Bottom, 13);

    UI::inventory_button(captions, engine::format("PodiumInspect%d", place), "View", {0, 44},
                         [this, shown] { show_player(shown); });
}

// Builds the hero in the worn gear, adds it to `parent` and registers it for animation. A `height`
// of 0 sets no minimum, for callers that stretch the icon themselves.
void LeaderboardPage::equipped_hero(engine::Control& parent, const engine::Dictionary& profile, float height) {
    const engine::Dictionary worn = profile.get("gear", engine::Dictionary{}).as_dictionary();
    engine::Dictionary gear;
    std::string cape_set;
    int cape_tier = 0;
    for (const std::string_view slot : equipment_progress::SLOTS) {
        const std::optional<equipment_catalog::KeyParts> parts =
            equipment_catalog::parse_key(worn.get(slot, "").as_string());
        // An empty slot or a key that does not parse is left out, and the hero is drawn without
        // that piece.
        if (!parts) continue;
        // Armor is not passed as a gear texture; its set and tier choose the cape instead.
        if (slot == "armor") {
            cape_set = std::string(parts->item->set);
            cape_tier = static_cast<int>(parts->tier);
            continue;
        }
        const std::string name(slot);
        // Each slot fills three entries: the slot name for the texture, then the name with "_tier"
        // and with "_set".
        gear.set(name, champion_catalog::_texture(std::string(parts->item->icon)));
        gear.set(name + "_tier", parts->tier);
        gear.set(name + "_set", std::string(parts->item->set));
    }
    Preview preview;
    // All poses are composed now, after the gear is complete, so _process only swaps ready
    // textures.
    for (const int pose : directional_hero::CYCLE) {
        preview.frames.push_back(
            directional_hero::frame(text_of(profile, "hero"), "S", pose, cape_set, cape_tier, gear, true));
    }
    auto* icon = parent.add_child<EquipmentHeroIcon>("PlayerHero");
    icon->set_custom_minimum_size({0, height});
    icon->set_ignore_texture_size(true);
    icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    icon->set_mouse_filter(MouseFilter::Ignore);
    icon->set_reduced_motion(reduced_motion_);
    // Shows a pose at once instead of waiting for the next _process.
    if (!preview.frames.empty()) icon->set_texture(preview.frames.front());
    preview.icon = icon;
    previews_.push_back(std::move(preview));
}

// Opens the detail view as a child covering the page, so the lists beneath keep their state. An
// earlier view is closed first, so one at most is open.
void LeaderboardPage::show_player(const engine::Dictionary& profile) {
    if (engine::Control* open = detail_.get()) open->detach_and_free();
    auto* detail = add_child<engine::Control>("RankingPlayer");
    fill(*detail);
    detail->set_mouse_filter(MouseFilter::Stop);
    detail_ = detail;
    UI::backdrop(*detail);
    engine::VBoxContainer* column = scroll_column(*detail, "PlayerScroll", CLOSE_PLAYER_SIZE.y + 28);
    engine::Label* name = UI::text(*column, text_of(profile, "display_name"), 22);
    name->set_name("PlayerName");
    name->set_autowrap_mode(engine::WrapMode::Character);
    UI::text(*column, engine::format("%s / LEVEL %d", champion_name(profile).c_str(), level_of(profile)), 16);
    equipped_hero(*column, profile, 180);

    engine::VBoxContainer* stages = UI::card(*column, "Highest stage cleared");
    UI::text(*stages,
             engine::format("NORMAL: %s\nHARD: %s",
                            leaderboard_data::profile_stage_label(profile, leaderboard_data::NORMAL).c_str(),
                            leaderboard_data::profile_stage_label(profile, leaderboard_data::HARD).c_str()),
             16);
    engine::VBoxContainer* gear = UI::card(*column, "Current equipment");
    const engine::Dictionary worn = profile.get("gear", engine::Dictionary{}).as_dictionary();
    for (const std::string_view slot : equipment_progress::SLOTS) {
        const std::optional<equipment_catalog::KeyParts> parts =
            equipment_catalog::parse_key(worn.get(slot, "").as_string());
        if (!parts) {
            UI::text(*gear, ui_theme::capitalised(slot) + ": None", 14);
            continue;
        }
        // One number indexes both the tier names and the tier colours, so the two tables must keep
        // the same order.
        const auto tier = static_cast<size_t>(parts->tier);
        auto* row = gear->add_child<engine::HBoxContainer>("Gear_" + std::string(slot));
        UI::icon(*row, engine::ResourceCache::load<engine::Texture>(std::string(parts->item->icon)), GEAR_ICON);
        engine::Label* words = UI::text(*row,
                                        engine::format("%s\n%s", std::string(parts->item->name).c_str(),
                                                       std::string(equipment_catalog::TIER_NAMES[tier]).c_str()),
                                        13, equipment_catalog::TIER_COLORS[tier]);
        words->set_horizontal_alignment(engine::HorizontalAlignment::Left);
    }
    const engine::Weak<engine::Control> weak = detail;
    bottom_button(*detail, "ClosePlayer", "Back to rankings", CLOSE_PLAYER_SIZE, [weak] {
        if (engine::Control* open = weak.get()) open->detach_and_free();
    });
}

void LeaderboardPage::edit_username() {
    // The same button opens and closes the card.
    const bool show = !username_card_->is_visible();
    username_card_->set_visible(show);
    if (!show) {
        name_field_->release_focus();
        return;
    }
    const engine::Weak<LeaderboardPage> weak = this;
    // The card has only just become visible, so focusing and scrolling wait for a deferred call.
    // By then it may have been hidden again, hence the second check.
    defer_while_alive([weak] {
        LeaderboardPage* page = weak.get();
        if (!page || !page->username_card_->is_visible()) return;
        page->name_field_->grab_focus();
        page->scroll_->ensure_control_visible(*page->name_field_);
    });
}

void LeaderboardPage::save_username() {
    if (busy_) return;
    engine::start(this, rename(name_field_->get_text()));
}

// Takes the name by value, so the text lives in the coroutine across the wait whatever happens to
// the field.
engine::Task<> LeaderboardPage::rename(std::string name) {
    set_busy(true);
    set_status("Saving username...");
    Cloud* service = cloud();
    if (!service) {
        set_busy(false);
        co_return;
    }
    const engine::TaskResult<RankingProfileResult> renamed = co_await service->rename_ranking(std::move(name));
    if (is_queued_for_deletion() || !is_inside_tree() || !renamed) co_return;
    // A refused name leaves the card open with the typed text, so the player can correct it and
    // save again.
    if (!renamed->ok) {
        set_status(renamed->message);
        set_busy(false);
        co_return;
    }
    profile_ = renamed->profile;
    username_card_->set_visible(false);
    // Must come before load, because load_first returns at once while the page is busy. The reload
    // then shows the new name on the cards and the podium.
    set_busy(false);
    load();
}
