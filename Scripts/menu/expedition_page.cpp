/*
 * Shows the timed expedition: its state and rewards in controls, and an animated sky, forest and
 * hero drawn behind them. _ready builds the controls and then calls _refresh, the one place that
 * reads the expedition into state_ and turns it into captions, locks and slots. While the page is
 * visible _process advances the animation clock, repeats that read at intervals and asks for a
 * redraw; _draw takes its poses from the same state_. The action button claims, starts or retries
 * depending on the last read. Hero pictures are loaded at once in _ready and replaced later by a
 * coroutine when the gear changes.
 */
#include "Scripts/menu/expedition_page.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Scripts/art/art_canvas.h"
#include "Scripts/art/cape_wear.h"
#include "Scripts/art/directional_hero.h"
#include "Scripts/art/menu_frames.h"
#include "Scripts/art/trinket_visuals.h"
#include "Scripts/art/weapon_visuals.h"
#include "Scripts/menu/endless_screen.h"
#include "Scripts/ui/menu_currency_art.h"
#include "Scripts/menu/training_screen.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/pixel_shapes.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

// Pages lower than this move the header up by SHORT_SHIFT and leave the hero a smaller reserve at
// the top.
constexpr float SHORT_PAGE = 600.0F;
constexpr float SHORT_SHIFT = 64.0F;
constexpr float MARGIN = 10.0F;
// Below the top bar's second row of buttons, which stands over every page.
constexpr float TOP_CLEARANCE = 76.0F;
constexpr float ACTION_HEIGHT = 52.0F;
constexpr float CHOOSER_HEIGHT = 46.0F;
constexpr float SLOT_SIDE = 62.0F;
// Width of one ridge step, in pixels of the forest picture before scaling.
constexpr int FOREST_COLUMN = 16;
constexpr Color BOX_BASE = Color::from_rgba8(0x21, 0x1a, 0x16);
constexpr Color RIDGE = Color::from_rgba8(0x14, 0x22, 0x1b);
constexpr Color RIDGE_LINE = Color::from_rgba8(0x52, 0x6b, 0x34);
constexpr Color SHADOW{0.02F, 0.03F, 0.02F, 0.3F};
constexpr double RUN_FPS = 5.0;
constexpr double IDLE_FPS = 2.0;
// A message with this prefix counts as routine, so _refresh may replace it with the trip's own
// text.
constexpr std::string_view STARTED = "Expedition started";

std::string clock_text(double seconds) {
    // Rounds up, so the clock reaches zero only when no time is left: 59.2 seconds gives 60 and
    // shows 00:01:00. Negative times count as zero.
    const auto whole = static_cast<int64_t>(std::ceil(std::max(0.0, seconds)));
    return engine::format("%02d:%02d:%02d", static_cast<int>(whole / 3600), static_cast<int>(whole % 3600 / 60),
                          static_cast<int>(whole % 60));
}

bool reduced_motion() {
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    // Settings that cannot be had count as motion allowed.
    return settings && settings->reduced_motion;
}

// Drops null frames, because draw_hero dereferences whichever frame it picks; a list left empty is
// handled there.
std::vector<std::shared_ptr<engine::Texture>> drawable(std::vector<std::shared_ptr<engine::Texture>> frames) {
    std::erase(frames, nullptr);
    return frames;
}

std::vector<std::shared_ptr<engine::Texture>> hero_frames(bool running) {
    const std::string id = champion_progress::active_id();
    return drawable(presentation_frames::_presentation_frames(id, running, cape_wear::worn(id), nullptr, "expedition"));
}

// The key the bonus slot shows: a play-ticket key of the bundle wins over cubes and Soul Bursts.
std::string bonus_key(const commerce_progress::ExpeditionState& state) {
    // The first matching key in the bundle's own order is taken, so only one kind of ticket is
    // shown.
    for (const auto& [key, amount] : state.rewards) {
        if (const std::string& name = key.as_string(); name.ends_with("_tickets")) return name;
    }
    return state.cubes > 0 ? "rolls" : "screen_kills";
}

}  // namespace

ExpeditionPage::ExpeditionPage(HubHost& host) : HubPage("ExpeditionPageContent"), host_(host) {}

ExpeditionPage::~ExpeditionPage() = default;

void ExpeditionPage::_ready() {
    set_anchors_preset(LayoutPreset::FullRect);
    set_mouse_filter(MouseFilter::Ignore);
    set_texture_filter(engine::TextureFilter::Nearest);
    sky_ = engine::ResourceCache::load<engine::Texture>(SKY_PATH);
    forest_ = engine::ResourceCache::load<engine::Texture>(FOREST_PATH);
    running_ = hero_frames(true);
    idle_ = hero_frames(false);

    auto* header = add_child<engine::VBoxContainer>("ExpeditionHeader");
    header->set_mouse_filter(MouseFilter::Ignore);
    header->add_theme_constant_override("separation", 4);
    header_ = header;
    engine::Label* title = menu_page_ui::text(*header, "Expedition", 24);
    menu_page_ui::caption(*title, 24);
    title->set_name("ExpeditionTitle");
    // A message set before the page was built takes the place of the default notice.
    notice_ = menu_page_ui::text(*header, message_.empty() ? DEFAULT_NOTICE : std::string_view(message_), 14);
    notice_->set_name("ExpeditionNotice");
    notice_->set_max_lines_visible(3);
    notice_->set_clip_text(true);
    timer_ = menu_page_ui::text(*header, "Two-hour journey", 20);
    timer_->set_name("ExpeditionTimer");
    place_header();
    resized.connect(this, [this] { place_header(); });

    build_rewards_box(*this);
    build_buttons();
    // Must come last: it writes to the labels, slots and buttons made by the calls above.
    _refresh();
}

void ExpeditionPage::place_header() {
    if (!header_) return;
    // At a height of 560 the top offset becomes 76 - 64 = 12; at 600 or more it stays 76. It runs
    // again on each resize.
    const float shift = get_size().y < SHORT_PAGE ? SHORT_SHIFT : 0.0F;
    header_->set_anchors_preset(LayoutPreset::TopWide);
    header_->set_offset(engine::Side::Left, MARGIN);
    header_->set_offset(engine::Side::Right, -MARGIN);
    header_->set_offset(engine::Side::Top, TOP_CLEARANCE - shift);
}

// Creates the box with blank tier, risk and guarantee labels, which _refresh fills. The box hangs
// from the bottom edge by the same constants that box_top() and _draw use, so the drawn background
// stays in line with it.
void ExpeditionPage::build_rewards_box(engine::Control& parent) {
    box_ = parent.add_child<engine::PanelContainer>("ExpeditionRewards");
    box_->set_anchors_preset(LayoutPreset::CenterBottom);
    box_->set_offset(engine::Side::Left, -BOX_WIDTH / 2);
    box_->set_offset(engine::Side::Right, BOX_WIDTH / 2);
    box_->set_offset(engine::Side::Top, -BOX_TOP_FROM_BOTTOM);
    box_->set_offset(engine::Side::Bottom, -BOX_TOP_FROM_BOTTOM + BOX_HEIGHT);
    box_->set_mouse_filter(MouseFilter::Pass);
    auto* column = box_->add_child<engine::VBoxContainer>("RewardsColumn");
    column->add_theme_constant_override("separation", 4);
    column->set_mouse_filter(MouseFilter::Ignore);
    tier_title_ = menu_page_ui::text(*column, "", 16);
    tier_title_->set_name("ExpeditionTier");
    risk_ = menu_page_ui::text(*column, "", 12);
    risk_->set_name("ExpeditionRisk");
    auto* centre = column->add_child<engine::CenterContainer>("SlotsCentre");
    centre->set_mouse_filter(MouseFilter::Ignore);
    auto* row = centre->add_child<engine::HBoxContainer>("ExpeditionSlots");
    row->add_theme_constant_override("separation", 8);
    row->set_mouse_filter(MouseFilter::Ignore);
    // Until the first good read: the prizes a first trip pays, with a fourth slot the read then hides.
    const std::array<std::tuple<const char*, std::shared_ptr<engine::Texture>, const char*, const char*>, 4> start = {{
        {"CrystalSlot", menu_currency_art::crystal_texture(), "100", "Crystals"},
        {"ExpSlot", reward_icons::exp_texture(), "", "Hero EXP"},
        {"BonusSlot", reward_icons::texture("rolls"), "3", "Reroll cubes"},
        {"SoulBurstSlot", reward_icons::texture("screen_kills"), "3", "Soul bursts: screen kill"},
    }};
    // The order of the slots is a contract: show_slots rewrites indices 0 to 2 and hides index 3.
    for (const auto& [name, texture, count, tooltip] : start) {
        auto* frame = row->add_child<engine::PanelContainer>(name);
        frame->add_theme_stylebox_override("panel", ui_theme::slot_style({SLOT_SIDE, SLOT_SIDE}));
        frame->set_custom_minimum_size({SLOT_SIDE, SLOT_SIDE});
        frame->set_tooltip_text(tooltip);
        auto* stack = frame->add_child<engine::VBoxContainer>("SlotStack");
        stack->set_mouse_filter(MouseFilter::Ignore);
        stack->add_theme_constant_override("separation", 0);
        engine::TextureRect* icon = menu_page_ui::icon(*stack, texture, {32, 32});
        icon->set_name("SlotIcon");
        engine::Label* label = menu_page_ui::text(*stack, count, 12);
        label->set_name("SlotCount");
        slots_.push_back({frame, icon, label});
    }
    guarantee_ = menu_page_ui::text(*column, "", 12);
    guarantee_->set_name("ExpeditionGuarantee");
}

void ExpeditionPage::build_buttons() {
    action_ = menu_page_ui::inventory_button(*this, "ExpeditionAction", "Start 2 hours", {260, ACTION_HEIGHT},
                                             [this] { _press_action(); });
    action_->set_anchors_preset(LayoutPreset::CenterBottom);
    // Six pixels below the rewards box; offsets count from the bottom edge, hence the negative
    // start.
    const float action_top = -BOX_TOP_FROM_BOTTOM + BOX_HEIGHT + 6;
    action_->set_offset(engine::Side::Left, -130);
    action_->set_offset(engine::Side::Right, 130);
    action_->set_offset(engine::Side::Top, action_top);
    action_->set_offset(engine::Side::Bottom, action_top + ACTION_HEIGHT);
    action_badge_ = menu_page_ui::notification_badge(*action_, "ExpeditionActionBadge");
    action_badge_->set_visible(false);

    // Read once while building. _refresh updates the Survival button but leaves this one alone.
    const bool training_open = meta_progress::training_unlocked();
    // Gives each chooser half of the bottom row by moving its inner anchor to the middle. On a
    // page 400 wide the left button spans 10 to 196 and the right one 204 to 390, an 8 pixel gap.
    const auto chooser_button = [this](const char* name, bool left, std::function<void()> pressed) {
        engine::Button* button = menu_page_ui::inventory_button(*this, name, "", {0, CHOOSER_HEIGHT}, std::move(pressed));
        button->set_anchors_preset(LayoutPreset::BottomWide);
        button->set_anchor(left ? engine::Side::Right : engine::Side::Left, 0.5F);
        button->set_offset(engine::Side::Left, left ? MARGIN : 4);
        button->set_offset(engine::Side::Right, left ? -4 : -MARGIN);
        button->set_offset(engine::Side::Top, -(CHOOSER_HEIGHT + MARGIN));
        button->set_offset(engine::Side::Bottom, -MARGIN);
        return button;
    };
    training_ = chooser_button("TrainingButton", true, [this] {
        // The lookup by name keeps a second press from stacking another chooser on the first.
        if (!find_child("TrainingScreen", false)) add_child<TrainingScreen>();
    });
    menu_page_ui::style_inventory_button(*training_, "Training", {180, CHOOSER_HEIGHT}, 12);
    if (training_open) {
        training_->set_tooltip_text("Choose a stage to practise.");
    } else {
        training_->set_disabled(true);
        menu_page_ui::locked_button_caption(*training_, "Training", 12);
        training_->set_tooltip_text("Clear stage 1-5 to unlock Training.");
    }
    // Created without a caption; the text, lock and tooltip depend on the expedition state and
    // come from _refresh.
    endless_ = chooser_button("EndlessButton", false, [this] {
        if (!find_child("EndlessScreen", false)) add_child<EndlessScreen>();
    });
}

// Reads the expedition and redraws every control that depends on it. A good read is one of three
// cases: away (active, not ready), ready to claim, or idle, which may still be locked by level. A
// failed read changes only the badge, the notice and the action button, so the rewards of the last
// good read stay on screen.
void ExpeditionPage::_refresh() {
    state_ = commerce_progress::expedition(clock());
    const bool away = state_.ok && state_.active && !state_.ready;
    const bool idle = state_.ok && !state_.active;
    // Set before the failure return, so a failed read also hides the badge. It marks something to
    // do: a claim, or a trip that can be started.
    action_badge_->set_visible(state_.ok && (state_.ready || (state_.unlocked && !state_.active)));
    if (!state_.ok) {
        notice_->set_text(state_.message);
        // Has to be enabled here, since the previous read may have left it disabled for a trip in
        // progress.
        action_->set_disabled(false);
        action_->set_text("Retry");
        return;
    }
    read_once_ = true;
    // Leaves the button usable when rewards are ready or when an unlocked trip can start.
    action_->set_disabled(away || (idle && !state_.unlocked));

    const std::string survival =
        state_.endless_unlocked ? std::string("Survival")
                                : engine::format("Survival Lv %d", static_cast<int>(meta_progress::ENDLESS_LEVEL));
    menu_page_ui::style_inventory_button(*endless_, survival, {180, CHOOSER_HEIGHT}, 12);
    endless_->set_disabled(!state_.endless_unlocked);
    endless_->set_tooltip_text(state_.endless_unlocked
                                   ? std::string("Five minutes. No permanent rewards. Choose one unlocked area.")
                                   : engine::format("Unlocks at hero level %d.",
                                                    static_cast<int>(meta_progress::ENDLESS_LEVEL)));

    apply_tier();
    const int success = static_cast<int>(state_.success_chance);
    risk_->set_text(engine::format("%d%% success / %d%% failure\nRewards on success:", success, 100 - success));
    show_slots();
    // Rounds up to whole seconds, then drops the seconds: 3661.2 becomes 3662 and shows 01h 01m,
    // while 59 seconds shows 00h 00m.
    const auto reset = static_cast<int64_t>(std::ceil(std::max(0.0, state_.reset_in)));
    guarantee_->set_text(engine::format("Failure: EXP only.\nReset: %02dh %02dm UTC", static_cast<int>(reset / 3600),
                                        static_cast<int>(reset % 3600 / 60)));

    if (state_.ready) {
        action_->set_text("Claim rewards");
    } else if (away) {
        action_->set_text("On expedition");
    } else if (!state_.unlocked) {
        action_->set_text(engine::format("Expedition - Lv %d", static_cast<int>(state_.unlock_level)));
    } else {
        action_->set_text("Start 2 hours");
    }
    menu_page_ui::ready_highlight(*action_, state_.ready);

    // Any other message, such as the reason a press was refused, stays in the notice instead of
    // the away or ready text. The locked notice below ignores this and replaces whatever was
    // there.
    const bool plain_message = message_.empty() || message_.starts_with(STARTED);
    if (away && plain_message) {
        notice_->set_text("Away for two hours.\nYou can keep playing.");
    } else if (state_.ready && plain_message) {
        notice_->set_text("Your hero is back. Claim the saved rewards.");
    } else if (idle && !state_.unlocked) {
        notice_->set_text(engine::format(
            "Reach hero level %d to send an expedition.\nRewards and locked quests stay visible.",
            static_cast<int>(state_.unlock_level)));
    }
    timer_->set_text(state_.ready ? std::string("Journey complete!")
                                  : away ? clock_text(state_.remaining) : std::string("Two-hour journey"));
}

void ExpeditionPage::apply_tier() {
    // Clamped because it indexes the colour and name tables: a tier of 7 uses entry 4 and a
    // negative one entry 0.
    const auto tier = static_cast<size_t>(std::clamp<int64_t>(state_.tier, 0, 4));
    const Color colour = equipment_catalog::TIER_COLORS[tier];
    auto style = std::make_shared<engine::StyleBoxFlat>();
    // Moves the base 40% of the way towards a strongly darkened tier colour, which tints the box
    // but keeps it dark.
    const Color base = BOX_BASE.lerp(colour.darkened(0.8F), 0.4F);
    // Slightly see-through, so the tier's tab picture shows beneath.
    style->set_bg_color({base.r, base.g, base.b, 0.82F});
    style->set_border_width_all(3);
    style->set_border_color(colour);
    style->set_corner_radius_all(6);
    style->set_content_margin_all(8.0F);
    box_->add_theme_stylebox_override("panel", style);
    tier_title_->set_text(ui_theme::capitalised(equipment_catalog::TIER_NAMES[tier]) + " rewards");
    tier_title_->add_theme_color_override("font_color", colour);
}

// Writes the current prizes into the first three slots. The third shares one place between
// tickets, cubes and Soul Bursts; its count is looked up in the rewards under the chosen key and
// shows 0 when that key is absent.
void ExpeditionPage::show_slots() {
    const std::string key = bonus_key(state_);
    const std::array<std::tuple<std::shared_ptr<engine::Texture>, std::string, std::string>, 3> shown = {{
        {menu_currency_art::crystal_texture(), std::to_string(state_.gems), "Crystals"},
        {reward_icons::exp_texture(), meta_progress::format_exp(static_cast<double>(state_.exp)),
         "Hero EXP, calculated when claimed."},
        {reward_icons::texture(key), std::to_string(state_.rewards.get(key, 0).as_int()), reward_icons::title(key)},
    }};
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [texture, count, tooltip] = shown[i];
        if (auto* icon = dynamic_cast<engine::TextureRect*>(slots_[i].icon)) icon->set_texture(texture);
        slots_[i].count->set_text(count);
        slots_[i].frame->set_tooltip_text(tooltip);
    }
    slots_[3].frame->set_visible(false);
}

// One button, three actions, chosen from the state the last _refresh stored. After a failed read a
// press only reads again, because there is no valid state to claim or start from.
void ExpeditionPage::_press_action() {
    if (!state_.ok) {
        _refresh();
        return;
    }
    const result_record::Result result =
        state_.ready ? static_cast<result_record::Result>(commerce_progress::claim_expedition(clock()))
                     : commerce_progress::start_expedition(clock());
    if (result.ok) {
        // The host gets the message and the method returns without touching the page again.
        host_.commerce_changed(result.message);
        return;
    }
    // Kept as the page's message, so the next polls leave it readable instead of putting the trip's text back.
    message_ = result.message;
    notice_->set_text(result.message);
    _refresh();
}

void ExpeditionPage::_notification(int what) {
    // Refreshes as soon as the page is shown, since polling stops while it is hidden. The action_
    // test skips notifications that arrive before the controls exist.
    if (what == NotificationVisibilityChanged && is_visible_in_tree() && action_) _refresh();
}

void ExpeditionPage::_process(double delta) {
    // A hidden page neither polls nor advances its animation clock, so the hero and sky resume
    // where they stopped.
    if (!is_visible_in_tree()) return;
    seconds_ += delta;
    poll_ += delta;
    if (poll_ >= POLL_SECONDS) {
        poll_ = 0.0;
        _refresh();
    }
    queue_redraw();
}

float ExpeditionPage::box_top() const { return get_size().y - BOX_TOP_FROM_BOTTOM; }

// Half the page height, but at least 50 above the rewards box: with a height of 700 and the box
// top at 350, it is min(350, 300) = 300.
float ExpeditionPage::ground_line() const { return std::min(get_size().y / 2, box_top() - 50.0F); }

// Paints from back to front, so the order matters: the sky, the forest over it, then the hero,
// with the forest and hero sharing one ground line.
void ExpeditionPage::_draw() {
    const float ground = ground_line();
    draw_sky();
    draw_forest(ground);
    draw_hero(ground);
    // The tier's tab picture, a quarter turn, faint beneath the rewards box.
    if (const std::shared_ptr<engine::Texture> tab = ui_theme::tab_texture()) {
        const Vector2 centre{get_size().x / 2, box_top() + BOX_HEIGHT / 2};
        draw_set_transform(centre, static_cast<float>(M_PI / 2));
        // Width and height are swapped because the quarter turn swaps them back, so the picture
        // ends up covering the box exactly.
        draw_texture_rect(tab, {{-BOX_HEIGHT / 2, -BOX_WIDTH / 2}, {BOX_HEIGHT, BOX_WIDTH}}, false, {1, 1, 1, 0.35F});
        // Clears the turn so that it cannot affect anything drawn afterwards.
        draw_set_transform({});
    }
}

void ExpeditionPage::draw_sky() {
    // A missing or zero-sized picture is skipped; its size is a divisor below.
    if (!sky_ || sky_->get_width() <= 0 || sky_->get_height() <= 0) return;
    const Vector2 size = get_size();
    const auto picture = Vector2{static_cast<float>(sky_->get_width()), static_cast<float>(sky_->get_height())};
    // Fills the height and makes the picture at least 2.5 times as wide as the page, since no more
    // than 0.4 of it may show at once.
    const float scale = std::max(size.y / picture.y, size.x / (0.4F * picture.x));
    const float width = picture.x * scale;
    // Starts centred and wraps after one picture width. With a page of 400 and a picture of 1000,
    // left runs from -300 towards -1300; there the second copy spans -300 to 700, so two copies
    // always cover the page.
    const float left = (size.x - width) / 2 - std::fmod(SKY_SPEED * static_cast<float>(seconds_), width);
    for (int copy = 0; copy < 2; ++copy) {
        draw_texture_rect(sky_, {{left + width * static_cast<float>(copy), 0}, {width, picture.y * scale}}, false);
    }
}

void ExpeditionPage::draw_forest(float ground) {
    if (!forest_ || forest_->get_width() <= 0 || forest_->get_height() <= 0) return;
    const Vector2 size = get_size();
    const auto picture = Vector2{static_cast<float>(forest_->get_width()), static_cast<float>(forest_->get_height())};
    // The picture is centred on the ground line, so it must reach the farther edge in both
    // directions. With a height of 800 and the ground at 300, reach is 2 * 500 = 1000 and the
    // picture spans -200 to 800.
    const float reach = 2 * std::max(ground, size.y - ground);
    const float scale = std::max(size.x / picture.x, reach / picture.y);
    const Rect2 rect{{(size.x - picture.x * scale) / 2, ground - picture.y * scale / 2}, picture * scale};
    // The extra column covers the remainder when the width is not a multiple of 16.
    const int columns = forest_->get_width() / FOREST_COLUMN + 1;
    for (int column = 0; column < columns; ++column) {
        // Gives a fixed, uneven skyline without random numbers: the heights repeat as 8, 14, 12,
        // 10.
        const float height = static_cast<float>(8 + 2 * ((7 * column) % 4));
        const float x = rect.position.x + static_cast<float>(column * FOREST_COLUMN) * scale;
        const float top = ground - height * scale;
        // Drawn before the forest picture, so the ridge shows only where that picture lets it
        // through. The two extra units carry it just below the ground line.
        draw_rect({{x, top}, {FOREST_COLUMN * scale, (height + 2) * scale}}, RIDGE);
        draw_rect({{x, top + 2 * scale}, {FOREST_COLUMN * scale, 2 * scale}}, RIDGE_LINE);
    }
    draw_texture_rect(forest_, rect, false);
}

void ExpeditionPage::refresh_equipment_visuals(const engine::Dictionary& gear) {
    // The coroutine dereferences get_tree(), so it must not start outside the tree.
    if (!is_inside_tree()) return;
    // Raising the revision makes a load already under way obsolete; only the newest gear reaches
    // the page.
    engine::start(this, refresh_hero(++hero_revision_, gear));
}

// Loads the running and idle frames in steps and swaps them in together, so both poses show the
// same gear. The gear is taken by value because it has to outlive the caller's reference across
// the waits. The id and the cape are read once, for the same agreement between the two sets.
engine::Task<> ExpeditionPage::refresh_hero(int revision, engine::Dictionary gear) {
    const std::string id = champion_progress::active_id();
    const bool caped = cape_wear::worn(id);
    const engine::TaskResult<menu_frames::Frames> running =
        co_await presentation_frames::_presentation_frames_progressive(*get_tree(), id, true, caped, gear, "expedition");
    // Checked after each wait, because the page may have changed meanwhile. If revision 3 is
    // waiting when revision 4 starts, 3 stops here and the old frames stay until 4 finishes.
    if (!running || revision != hero_revision_ || is_queued_for_deletion()) co_return;
    const engine::TaskResult<menu_frames::Frames> idle = co_await presentation_frames::_presentation_frames_progressive(
        *get_tree(), id, false, caped, std::move(gear), "expedition");
    if (!idle || revision != hero_revision_ || is_queued_for_deletion()) co_return;
    running_ = drawable(*running);
    idle_ = drawable(*idle);
}

void ExpeditionPage::draw_hero(float ground) {
    const bool away = state_.ok && state_.active && !state_.ready;
    const std::vector<std::shared_ptr<engine::Texture>>& frames = away ? running_ : idle_;
    if (frames.empty()) return;
    const double fps = away ? RUN_FPS : IDLE_FPS;
    // Picks the frame from elapsed time: 1.3 seconds at 5 frames a second is step 6, which in a
    // list of four is frame 2.
    const auto index = static_cast<size_t>(std::floor(seconds_ * fps)) % frames.size();
    const engine::Texture& frame = *frames[index];
    // Feet stand 40 below the ground line but no closer than 14 above the rewards box. With the
    // ground at 300 and the box at 350, that is min(340, 336) = 336.
    const float feet_y = std::min(ground + 40, box_top() - 14);
    const float reserve = get_size().y < SHORT_PAGE ? 142.0F : 182.0F;
    // The height left under the header reserve, kept between 12 and 96: feet at 336 leave 154 and
    // give 96, while feet at 220 on a short page give 78.
    const double visible = std::min(96.0, std::max(12.0, static_cast<double>(feet_y - reserve)));
    const Rect2 rect = presentation_frames::grounded_rect(frame, {get_size().x / 2, feet_y}, visible);
    const float h = rect.size.y;
    // Drawn first so the hero stands on it. The centre sits slightly above the frame's lower edge,
    // about 4 pixels for a height of 96.
    pixel_shapes::ellipse(*this, {rect.position.x + rect.size.x / 2, rect.end().y - h * 12 / 280}, {0.54F * h, 0.14F * h},
                          SHADOW);
    art_canvas::ItemCanvas canvas(*this);
    // Reduced motion passes a constant time to the hero, trinket and weapon drawing calls below.
    const double time = reduced_motion() ? 0.0 : seconds_;
    // Frames with this mark are drawn whole by directional_hero, so the plain picture and the
    // separate trinket and weapon passes are skipped.
    if (frame.has_meta("directional_hero")) {
        directional_hero::draw(canvas, frame, rect, time);
        return;
    }
    draw_texture_rect(frames[index], rect, false);
    trinket_visuals::presentation(canvas, frame, rect, time);
    weapon_visuals::presentation(canvas, frame, rect, time);
}
