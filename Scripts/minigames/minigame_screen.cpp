/*
 * Runs the page of one minigame, chosen by `kind`, from the idle look through a saved play to its
 * reward. A play enters through begin_play(), or straight through resume() when the save already
 * holds one, and resume_game() hands it to a game node or to the canvas. It ends through a node's
 * `finished` signal or, for darts, reels and slots, through advance_canvas_games() on the frame
 * step; both ways meet in claim(). held_, playing_, result_pending_ and phase_ carry the play
 * between these steps, and playing_ stays true until the claim is saved.
 */
#include "Scripts/minigames/minigame_screen.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Scripts/minigames/fish_catch_popup.h"
#include "Scripts/minigames/fishing_hub.h"
#include "Scripts/minigames/slot_machine.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/pages/reward_menu.h"
#include "Scripts/progress/arcade_rewards.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/minigame_prizes.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/ui/menu_boxes.h"
#include "Scripts/ui/menu_currency_art.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/pixel_meter.h"
#include "Scripts/ui/pixel_status_label.h"
#include "Scripts/ui/audio_manager.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/canvas/canvas_item.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/services.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/texture_rect.h"

namespace {

using minigame_games::GameNode;
namespace MINIGAMES = minigame_progress;

constexpr engine::Color FAILURE_TEXT = engine::Color::from_rgba8(0xff, 0xb6, 0x9e);
constexpr engine::Color PROMPT_FILL{0.05F, 0.04F, 0.06F, 0.82F};
constexpr engine::Color INFO_INK = engine::Color::from_rgba8(0xff, 0xf1, 0xd2);
constexpr engine::Color TENSION_INK = engine::Color::from_rgba8(0xeb, 0xc9, 0x75);
constexpr engine::Color PROGRESS_INK = engine::Color::from_rgba8(0x86, 0xcd, 0xa4);
constexpr engine::Color DUNGEON_TINT = engine::Color::from_rgba8(0x70, 0x61, 0x7e);
constexpr float PLAY_BUTTON_WIDTH = 290.0F;
constexpr float TICKET_ICON_WIDTH = 26.0F;

// The last line serves the kinds not named above it, such as stack, tower and darts.
std::string_view background_of(std::string_view kind) {
    if (kind == "fishing") return "events/fishing minigame screen.jpeg";
    if (kind == "catch") return "events/Snake/snake bg.png";
    if (kind == "dig") return "events/minigame_background_no_beer.png";
    return "events/spinning wheel background.jpeg";
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string first_two_lines(const std::string& text) {
    const size_t first = text.find('\n');
    if (first == std::string::npos) return text;
    // With a single newline the second find gives npos, and substr then keeps the whole text.
    return text.substr(0, text.find('\n', first + 1));
}

// The multiplier as the notice writes it: "1.25", "1", "2".
std::string multiplier_text(double multiplier) { return darts_wheel::chance_text(std::llround(multiplier * 100.0)); }

void place(engine::Control& control, engine::Rect2 rect) {
    control.set_position(rect.position);
    control.set_size(rect.size);
}

// Switches both kinds of stepping together, so a game stands still whichever of them it runs on.
// Visibility is left alone: a frozen game can stay on show behind a question.
void stepping(engine::Node& node, bool on) {
    node.set_process(on);
    node.set_physics_process(on);
}

// The drawing layer of the canvas games.
class GameCanvas final : public engine::Control {
public:
    explicit GameCanvas(std::function<void(engine::CanvasItem&)> drawer)
        : Control("GameCanvas"), drawer_(std::move(drawer)) {
        // The canvas is laid over the whole screen, so it must let presses through to the games
        // and buttons.
        set_mouse_filter(MouseFilter::Ignore);
    }

protected:
    void _draw() override { drawer_(*this); }

private:
    std::function<void(engine::CanvasItem&)> drawer_;
};

// The rules button's icon: a ring around an "i".
std::shared_ptr<engine::Texture> info_icon() {
    // Built on the first call and shared by later screens.
    static const std::shared_ptr<engine::Texture> made = [] {
        auto image = engine::Image::create(24, 24, engine::Image::Format::RGBA8);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                // 11.5 is the middle of pixels 0 to 23. On row 11, pixel 1 lies 10.51 away and is
                // painted, while pixel 0 lies 11.51 away and stays clear.
                const double d = std::hypot(x - 11.5, y - 11.5);
                if (d >= 9.0 && d <= 11.5) image->set_pixel(x, y, INFO_INK);
            }
        }
        image->fill_rect({11, 5, 3, 3}, INFO_INK);
        image->fill_rect({11, 10, 3, 8}, INFO_INK);
        image->fill_rect({9, 17, 7, 2}, INFO_INK);
        return std::static_pointer_cast<engine::Texture>(engine::ImageTexture::create_from_image(*image));
    }();
    return made;
}

engine::Label* line(engine::Control& parent, const char* name, int size, engine::Color color = menu_page_ui::TEXT_COLOR) {
    engine::Label* label = menu_page_ui::text(parent, "", size, color);
    label->set_name(name);
    return label;
}

}  // namespace

MinigameScreen::MinigameScreen() : Control(NODE_NAME) {}

// Gives the rectangle for the game nodes and for what the canvas draws. It depends on whether a
// play is running, so layout() has to run again when playing_ changes. The lower bounds of 1 keep
// width and height positive on a tiny screen.
engine::Rect2 MinigameScreen::arena(std::string_view kind, engine::Vector2 screen, bool fishing_play, bool wide_snake) {
    const bool fishing = kind == "fishing";
    const float top = fishing && !fishing_play ? FISHING_IDLE_TOP : ARENA_TOP;
    float bottom = screen.y - (fishing ? FISHING_BOTTOM : ARENA_BOTTOM);
    if (wide_snake) bottom = screen.y - SNAKE_WIDE_BOTTOM;
    const float width = std::max(1.0F, screen.x - 2.0F * ARENA_SIDE);
    return {ARENA_SIDE, top, width, std::max(1.0F, bottom - top)};
}

// Tells which node plays a round of the given rules version, because a saved play keeps the rules
// it was started with. An empty result means that no node is needed: darts and the oldest dig
// rounds are drawn on the canvas.
std::optional<GameNode> MinigameScreen::node_for(std::string_view kind, int64_t version) {
    if (kind == "fishing") return GameNode::Fishing;
    if (kind == "stack") return GameNode::Arcade;
    if (kind == "tower") return GameNode::TowerSwing;
    // A catch play of version 2 still runs in the arcade arena; from version 3 it runs in the
    // snake node.
    if (kind == "catch") return version >= 3 ? GameNode::Snake : GameNode::Arcade;
    if (kind == "dig" && version >= minigame_progress::PREVIOUS_DUNGEON_RULES_VERSION) return GameNode::DungeonRun;
    if (kind == "dig" && version == minigame_progress::SKILL_RULES_VERSION) return GameNode::Slots;
    return std::nullopt;
}

// A round without a node counts as playable, since the canvas draws it. The answer is false only
// when a node is needed and create_games() could not get it.
bool MinigameScreen::can_play(int64_t version) const {
    const std::optional<GameNode> node = node_for(kind, version);
    return !node || game(*node);
}

// Null when the node was not built and also when it has since been freed, because games_ holds
// weak handles.
MinigameGame* MinigameScreen::game(GameNode node) const {
    const auto found = games_.find(node);
    return found == games_.end() ? nullptr : found->second.get();
}

// ---- set-up

void MinigameScreen::_ready() {
    // An unknown kind closes the page before any control exists. notice_scroll_ then stays null,
    // which _process() and _notification() test before they touch the other controls.
    if (!MINIGAMES::game_index(kind)) {
        engine::log_error("Unknown minigame screen: " + kind);
        close_screen();
        return;
    }
    set_name(NODE_NAME);
    set_theme(menu_page_ui::inventory_theme());
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    set_mouse_filter(MouseFilter::Stop);
    menu_page_ui::backdrop(*this);
    auto* art = add_child<engine::TextureRect>("MinigameBackground");
    art->set_texture(engine::ResourceCache::load<engine::Texture>(background_of(kind)));
    art->set_ignore_texture_size(true);
    art->set_stretch_mode(engine::StretchMode::Scale);
    art->set_texture_filter(engine::TextureFilter::Nearest);
    art->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    art->set_mouse_filter(MouseFilter::Ignore);
    if (kind == "dig") art->set_modulate(DUNGEON_TINT);
    if (kind == "darts") board_ = engine::ResourceCache::load<engine::Texture>(darts_wheel::BOARD);
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    // Without readable settings the motion stays full.
    reduced_motion_ = settings && settings->reduced_motion;
    // The controls come first because a game that cannot be built adds its failure text during
    // create_games(), and the games' signals write to the notice and the meters.
    build_controls();
    create_games();
    idle_prompt_ = add_child<engine::PanelContainer>("IdlePrompt");
    idle_prompt_->add_theme_stylebox_override("panel", menu_boxes::flat(PROMPT_FILL, PROMPT_FILL, 0, 10));
    idle_prompt_->set_mouse_filter(MouseFilter::Ignore);
    idle_text_ = line(*idle_prompt_, "IdleText", 16);
    idle_prompt_->hide();
    // layout() uses idle_prompt_ and most other controls without a null check, so it runs only
    // after all of them are made; refresh() then fills in their texts.
    layout();
    refresh();
    tutorial_check();
    // refresh() found the save unreadable, so there is nothing to resume; poll() tries again
    // later.
    if (!state_ok_) return;
    // An unsold catch goes before a saved play: it has to be dealt with before the play buttons
    // come back.
    if (kind == "fishing" && !state_.unsold_catch.empty()) {
        open_catch();
    } else if (!state_.active.empty() && can_play(state_.active.get("rules_version", 1).as_int())) {
        // The play is already in the save, so it goes straight to resume() and not through
        // MINIGAMES::begin(), which would start a new one.
        resume(state_.active);
    }
}

void MinigameScreen::build_counter(const char* name, std::string_view art, std::string_view caption, float left) {
    auto* plaque = add_child<engine::TextureRect>(name);
    plaque->set_texture(menu_currency_art::texture(art));
    plaque->set_ignore_texture_size(true);
    plaque->set_stretch_mode(engine::StretchMode::Scale);
    plaque->set_mouse_filter(MouseFilter::Pass);
    place(*plaque, {left, 10, 150, 69});
    PixelStatusLabel* title = menu_page_ui::pixel_text(*plaque, caption, {100, 18});
    title->set_name("CurrencyTitle");
    place(*title, {44, 2, 104, 20});
    PixelStatusLabel* count = menu_page_ui::pixel_text(*plaque, "...", {82, 30}, 1.35F);
    count->set_name("Count");
    place(*count, {54, 30, 84, 28});
    // The string_view compares the text; comparing `name` with the literal directly would compare
    // two pointers. The name thus decides which members the counter fills.
    if (std::string_view(name) == "CrystalCounter") {
        crystals_ = plaque;
        crystal_count_ = count;
    } else {
        tickets_ = plaque;
        ticket_count_ = count;
    }
}

void MinigameScreen::build_controls() {
    build_counter("CrystalCounter", "crystals", "CRYSTALS", 8);
    // The left edge of 0 is provisional: layout() moves this counter to the right side for the
    // current width.
    build_counter("TicketCounter", kind + "_tickets", "TICKETS", 0);
    tickets_->set_tooltip_text(std::string(play_tickets::name(kind)) + " play tickets");
    if (kind == "darts") {
        auto* legend = add_child<engine::GridContainer>("DartPrizes");
        legend->set_columns(3);
        legend->set_mouse_filter(MouseFilter::Ignore);
        legend_ = legend;
    }
    engine::Label* title = menu_page_ui::text(*this, play_tickets::name(kind), 24);
    title->set_name("MinigameTitle");
    place(*title, {60, 84, 270, 32});
    auto* info = add_child<engine::Button>("MinigameInfo");
    info->set_icon(info_icon());
    info->set_tooltip_text("Minigame rules");
    ui_theme::apply_slot(*info, {40, 40});
    // The callbacks hold a weak handle and look the screen up on each call, so one that runs after
    // the page is freed does nothing.
    const engine::Weak<MinigameScreen> weak = this;
    info->pressed.connect(this, [weak] {
        if (MinigameScreen* screen = weak.get()) screen->open_rules(false);
    });
    auto* notice_box = add_child<engine::Control>("NoticeScroll");
    notice_box->set_mouse_filter(MouseFilter::Ignore);
    // The strip has a fixed height of 40, so text that does not fit is cut off and does not run
    // over the game.
    notice_box->set_clip_children(true);
    notice_scroll_ = notice_box;
    notice_ = line(*notice_box, "Notice", 14);
    notice_->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* timer = add_child<engine::PanelContainer>("MinigameTimer");
    timer->add_theme_stylebox_override("panel", ui_theme::panel_style({110, 44}, 14.0F));
    timer->set_mouse_filter(MouseFilter::Ignore);
    timer_ = timer;
    timer_text_ = menu_page_ui::pixel_text(*timer, "00:00", {110, 44}, 1.6F);
    timer_text_->set_name("TimerText");
    timer->hide();
    canvas_ = add_child<GameCanvas>([weak](engine::CanvasItem& canvas) {
        if (MinigameScreen* screen = weak.get()) screen->draw_canvas(canvas);
    });
    free_play_ = menu_page_ui::inventory_button(*this, "FreePlay", "Free play", {PLAY_BUTTON_WIDTH, 46}, [weak] {
        if (MinigameScreen* screen = weak.get()) screen->begin_play(1);
    });
    free_play_->set_tooltip_text("Free plays first; tickets bypass cooldown without resetting it.");
    free_play_->add_theme_constant_override("icon_max_width", static_cast<int>(TICKET_ICON_WIDTH));
    auto* row = add_child<engine::HBoxContainer>("BatchPlays");
    row->add_theme_constant_override("separation", 10);
    batch_row_ = row;
    for (size_t i = 0; i < batch_.size(); ++i) {
        // Entry 0 of PLAY_COUNTS is skipped because the free play button above starts the single
        // play, so batch_[0] takes entry 1 and batch_[1] takes entry 2.
        const int64_t count = MINIGAMES::PLAY_COUNTS[i + 1];
        batch_[i] = menu_page_ui::inventory_button(*row, engine::format("Play%d", static_cast<int>(count)),
                                                   engine::format("Play %dx", static_cast<int>(count)), {140, 44},
                                                   [weak, count] {
                                                       if (MinigameScreen* screen = weak.get()) screen->begin_play(count);
                                                   });
        batch_[i]->set_tooltip_text(engine::format("Spend %d tickets; play once for %dx rewards and EXP.",
                                                   static_cast<int>(count), static_cast<int>(count)));
    }
    // One button serves all rounds. set_action() changes its text, and press_action() decides from
    // the current state what a press does.
    action_ = menu_page_ui::inventory_button(*this, "GameAction", "", {PLAY_BUTTON_WIDTH, 46}, [weak] {
        if (MinigameScreen* screen = weak.get()) screen->press_action();
    });
    action_->hide();
    close_ = menu_page_ui::back_button(*this, "CloseMinigame", "Back to menu", {200, 48}, [weak] {
        if (MinigameScreen* screen = weak.get()) screen->leave();
    });
    if (kind == "fishing") build_fishing_controls();
}

void MinigameScreen::build_fishing_controls() {
    auto* wallet = add_child<engine::HBoxContainer>("FishCoinWallet");
    wallet->set_mouse_filter(MouseFilter::Ignore);
    wallet->add_theme_constant_override("separation", 6);
    menu_page_ui::icon(*wallet, engine::ResourceCache::load<engine::Texture>(reward_icons::FISH_COINS), {28, 28});
    wallet_count_ = line(*wallet, "FishCoins", 18);
    wallet_ = wallet;
    const engine::Weak<MinigameScreen> weak = this;
    constexpr std::array<std::pair<const char*, const char*>, 2> NOOKS = {{{"Book", "Collection"}, {"Shop", "Fish shop"}}};
    for (size_t i = 0; i < NOOKS.size(); ++i) {
        const std::string mode = i == 0 ? "book" : "shop";
        nook_buttons_[i] = menu_page_ui::inventory_button(*this, std::string("Fish") + NOOKS[i].first, NOOKS[i].second,
                                                          {148, 44}, [weak, mode] {
                                                              if (MinigameScreen* screen = weak.get()) screen->open_nook(mode);
                                                          });
    }
    tension_ = add_child<PixelMeter>("LineTension");
    tension_->ink = TENSION_INK;
    tension_->safe_zone = true;
    tension_->safe_min = 0.0F;
    // The meter runs from 0 to 100, while games report 0 to 1 and the meters_changed handler
    // multiplies by 100. A reported tension of 0.7 therefore sits on the edge of the safe zone.
    tension_->safe_max = 70.0F;
    progress_ = add_child<PixelMeter>("CatchProgress");
    progress_->ink = PROGRESS_INK;
    hint_ = line(*this, "FishingHint", 14);
    hint_->set_text("Pull back, then flick toward the water.");
}

// Builds one node, wires its signals and only then adds it to the tree, so nothing it emits on
// entering is lost. An unset factory and a factory that returns null are handled alike, as a game
// that could not be built.
void MinigameScreen::add_game(GameNode node, bool shown) {
    std::unique_ptr<MinigameGame> made = make_game ? make_game(node, kind) : nullptr;
    if (!made) {
        show_game_failure(node);
        return;
    }
    made->set_name(std::string(minigame_games::node_name(node)));
    made->set_reduced_motion(reduced_motion_);
    made->set_visible(shown);
    const engine::Weak<MinigameScreen> weak = this;
    // The plain pointer may be captured because the handler hangs on the node's own signal and so
    // runs only while that node emits.
    MinigameGame* raw = made.get();
    made->finished.connect(this, [weak, raw](const engine::Dictionary& report) {
        MinigameScreen* screen = weak.get();
        // A report counts only during a play that has no result yet. A late or repeated one would
        // otherwise claim twice.
        if (!screen || !screen->playing_ || screen->result_pending_) return;
        if (screen->kind == "fishing") {
            // Fishing is frozen as soon as its result is known, and resume_game() switches it on
            // again for the next play.
            stepping(*raw, false);
            screen->caught_ = report.get("caught", false).as_bool();
            screen->phase_ = screen->caught_ ? "caught" : "escaped";
        } else {
            // The other games' report is kept as a member so that a retried claim can send the
            // same one.
            screen->performance_ = report;
            screen->phase_ = "finished";
        }
        screen->result_pending_ = true;
        screen->claim();
    });
    made->status_changed.connect(this, [weak](const std::string& message, const std::string& phase) {
        MinigameScreen* screen = weak.get();
        if (!screen) return;
        if (screen->kind == "fishing") {
            screen->fishing_status(message, phase);
        } else {
            screen->set_notice(first_line(message));
        }
    });
    made->meters_changed.connect(this, [weak](double tension, double progress) {
        MinigameScreen* screen = weak.get();
        // The meters exist only on the fishing page.
        if (!screen || !screen->tension_) return;
        screen->tension_->set_value(static_cast<float>(tension * 100.0));
        screen->progress_->set_value(static_cast<float>(progress * 100.0));
    });
    // The tree takes ownership here; games_ keeps just a weak handle.
    games_[node] = add_child(std::move(made));
}

void MinigameScreen::show_game_failure(GameNode node) {
    const std::string name(minigame_games::node_name(node));
    engine::log_error("Minigame game could not be built: " + name);
    // Catch and dig each build two nodes, so this may run twice; the text names the minigame and
    // not the node, and one label is enough.
    if (!game_failure_) {
        game_failure_ = line(*this, "GameFailure", 16, FAILURE_TEXT);
        game_failure_->set_text(std::string(play_tickets::name(kind)) +
                                " could not start on this build. Your plays and tickets were kept.");
    }
}

// Catch and dig build the nodes for older rules as well, hidden at first, because the save may
// still hold a play started under them. The kinds without a line here, such as darts, live on the
// canvas alone.
void MinigameScreen::create_games() {
    if (kind == "stack" || kind == "catch") add_game(GameNode::Arcade, kind == "stack");
    if (kind == "catch") add_game(GameNode::Snake, true);
    if (kind == "dig") {
        add_game(GameNode::DungeonRun, true);
        add_game(GameNode::Slots, false);
    }
    if (kind == "tower") add_game(GameNode::TowerSwing, true);
    if (kind == "fishing") add_game(GameNode::Fishing, true);
}

// Places everything by hand from the current size and play state. It runs on each resize and again
// where a play starts or ends with a different arena, so it must give the same result when
// repeated.
void MinigameScreen::layout() {
    const engine::Vector2 size = get_size();
    const bool fishing_play = kind == "fishing" && playing_;
    const int64_t version = held_version();
    // Only rules versions 3 and 5 have the wide snake board; a version 4 play keeps the normal
    // arena.
    const bool wide_snake = kind == "catch" && playing_ && (version == 3 || version == 5);
    const engine::Rect2 area = arena(kind, size, fishing_play, wide_snake);
    // Clear of the audio mute button, which the hub shows at the top right while this screen is open.
    if (tickets_) place(*tickets_, {size.x - 206.0F, 10, 150, 69});
    if (auto* info = find_child("MinigameInfo", false)) place(*dynamic_cast<engine::Control*>(info), {size.x - 56.0F, 82, 40, 40});
    if (auto* title = dynamic_cast<engine::Control*>(find_child("MinigameTitle", false))) {
        place(*title, {60, 84, std::max(1.0F, size.x - 120.0F), 32});
    }
    place(*notice_scroll_, {24, 122, std::max(1.0F, size.x - 48.0F), 40});
    // The timer starts at 146, inside the notice strip's 122 to 162, so the two must not show
    // together. update_timer() sees to that.
    place(*timer_, {(size.x - 110.0F) / 2.0F, 146, 110, 44});
    place(*canvas_, {{0, 0}, size});
    const float play_y = size.y - (kind == "fishing" ? 186.0F : 200.0F);
    place(*free_play_, {(size.x - PLAY_BUTTON_WIDTH) / 2.0F, play_y, PLAY_BUTTON_WIDTH, 46});
    // Same rectangle as the free play button. Which of the two can be seen depends on whether a
    // play is held, so their visibility has to change together.
    place(*action_, {(size.x - PLAY_BUTTON_WIDTH) / 2.0F, play_y, PLAY_BUTTON_WIDTH, 46});
    // The row lies 8 below the 46 high button. Its two buttons of 140 and the separation of 10
    // fill the width of 290 exactly.
    place(*batch_row_, {(size.x - PLAY_BUTTON_WIDTH) / 2.0F, play_y + 54.0F, PLAY_BUTTON_WIDTH, 44});
    place(*close_, {(size.x - 200.0F) / 2.0F, size.y - 74.0F, 200, 48});
    if (legend_) place(*legend_, {26, area.position.y + area.size.y - 140.0F, std::max(1.0F, size.x - 52.0F), 140});
    if (legend_) {
        for (engine::Node* cell : legend_->get_children()) {
            if (auto* control = dynamic_cast<engine::Control*>(cell)) {
                // Both side margins of 26 come off before the width is shared by three columns: a
                // 412 wide screen gives cells of 120. rebuild_dart_legend() uses the same sum for
                // new cells.
                control->set_custom_minimum_size({(size.x - 52.0F) / 3.0F, 40});
            }
        }
    }
    for (const auto& [node, weak] : games_) {
        // Hidden nodes are placed too, so a node shown later already has its rectangle.
        if (MinigameGame* shown = weak.get()) place(*shown, area);
    }
    // The prompt shrinks to the arena when that is smaller and is centred in it: in a 300 wide
    // arena it starts 10 from the left edge.
    const engine::Vector2 prompt{std::min(280.0F, area.size.x), std::min(72.0F, area.size.y)};
    place(*idle_prompt_, {area.position + (area.size - prompt) / 2.0F, prompt});
    if (game_failure_) place(*game_failure_, {area.position.x, area.position.y + area.size.y / 2.0F - 40.0F, area.size.x, 80});
    // The controls below are made only for fishing and are null for the other kinds.
    if (kind != "fishing") return;
    const bool idle = !playing_;
    wallet_->set_visible(idle);
    place(*wallet_, {(size.x - 160.0F) / 2.0F, 200, 160, 32});
    for (size_t i = 0; i < nook_buttons_.size(); ++i) {
        nook_buttons_[i]->set_visible(idle);
        // Two buttons of 148 with a step of 156 leave a gap of 8 and span 304, so the first starts
        // 152 left of the middle.
        place(*nook_buttons_[i], {size.x / 2.0F - 152.0F + 156.0F * static_cast<float>(i), 232, 148, 44});
    }
    tension_->set_visible(playing_);
    progress_->set_visible(playing_);
    place(*tension_, {40, size.y - 190.0F, std::max(1.0F, size.x - 80.0F), 14});
    place(*progress_, {40, size.y - 168.0F, std::max(1.0F, size.x - 80.0F), 14});
    // The hint also goes once a result waits for its claim, when there is nothing left to do on
    // the water.
    hint_->set_visible(playing_ && !result_pending_);
    place(*hint_, {24, size.y - 146.0F, std::max(1.0F, size.x - 48.0F), 24});
}

void MinigameScreen::_notification(int what) {
    // A resize that comes before build_controls() has made the notice strip is skipped; _ready()
    // calls layout() itself afterwards.
    if (what == NotificationResized && notice_scroll_) layout();
}

// ---- the economy

bool MinigameScreen::refresh() {
    // Reads the save anew and rebuilds the idle page from it. False means that the state, or for
    // darts the weekly offer, could not be read. On a failed read state_ keeps its last good value
    // and only state_ok_ tells that it is stale.
    const minigame_progress::MinigameState status = MINIGAMES::state(kind);
    if (!status.ok) {
        show_unreadable(status.message);
        return false;
    }
    state_ = status;
    state_ok_ = true;
    update_play_buttons(status);
    const bool unsold = kind == "fishing" && !status.unsold_catch.empty();
    if (kind == "fishing") {
        wallet_count_->set_text(std::to_string(status.coins));
        // During a play the action button belongs to the round and must keep its text.
        if (!playing_) {
            // Visibility is set before set_action(), which reads it to decide whether the button
            // looks ready.
            action_->set_visible(unsold);
            set_action("View catch", true);
        }
    }
    // The default line. The notices below replace it where they apply, so it remains, for example,
    // on the fishing page without a catch.
    set_notice("Rewards x" + multiplier_text(status.multiplier));
    // This has to follow update_play_buttons(): a failed offer disables the buttons that were just
    // enabled.
    if (kind == "darts") return check_weekly_offer(true);
    if (kind == "fishing" && unsold) set_notice("Catch ready! View or sell it.");
    if (kind == "dig") {
        if (!playing_) {
            // After an older slot round the idle page goes back to the dungeon run.
            if (MinigameGame* run = game(GameNode::DungeonRun)) run->show();
            if (MinigameGame* slots = game(GameNode::Slots)) slots->hide();
        }
        set_notice("Survive the 60-second dungeon run.");
    }
    if (kind == "stack") set_notice("Build to 25 blocks.");
    if (kind == "tower") set_notice("Time each release and land on the lower tower.");
    if (kind == "catch") set_notice("Eat dinner. Avoid your tail.");
    return true;
}

// Blocks new plays while the save cannot be read and shows the reason. Nothing here is final:
// poll() lifts it again after the first good read.
void MinigameScreen::show_unreadable(const std::string& message) {
    state_ok_ = false;
    idle_prompt_->hide();
    ticket_count_->set_text("?");
    set_notice(message);
    for (engine::Button* button : {free_play_, batch_[0], batch_[1]}) {
        button->set_disabled(true);
        menu_page_ui::set_actionable(*button, false);
    }
}

// Derives text, icon and state of the play buttons from one read of the save. It runs on each
// poll, so it sets every property anew and does not count on what an earlier call left behind.
void MinigameScreen::update_play_buttons(const minigame_progress::MinigameState& status) {
    ticket_count_->set_text(std::to_string(status.passes));
    crystal_count_->set_text(std::to_string(meta_progress::get_crystals()));
    const bool unsold = kind == "fishing" && !status.unsold_catch.empty();
    const bool shown = !unsold && !playing_;
    free_play_->set_visible(shown);
    batch_row_->set_visible(shown);
    // A game this build could not make is never paid for: its saved play waits for a build that has it.
    const std::optional<size_t> index = MINIGAMES::game_index(kind);
    // The check uses the version a new play would get, not that of a held one. An unsold fishing
    // catch also blocks new plays until it is gone.
    const bool blocked = unsold || !can_play(MINIGAMES::NEW_PLAY_VERSIONS[index.value_or(0)]);
    // With 120 seconds remaining and one ticket the button works and spends the ticket; without
    // tickets it is disabled. With nothing remaining it works even at zero tickets.
    free_play_->set_disabled(blocked || (status.remaining > 0 && status.passes <= 0));
    batch_[0]->set_disabled(blocked || status.passes < 5);
    batch_[1]->set_disabled(blocked || status.passes < 10);
    for (engine::Button* button : {free_play_, batch_[0], batch_[1]}) {
        // Follows the disabled flags set above, so the ready look cannot disagree with them.
        menu_page_ui::set_actionable(*button, !button->is_disabled());
    }
    // Rounded up so that the text and the disabled state agree: with 0.2 seconds left this is 1,
    // and the button does not yet read "Free play".
    const auto seconds = static_cast<int64_t>(std::ceil(status.remaining));
    // Cleared first because only the ticket branch sets an icon; otherwise a ticket would stay on
    // a play that has become free.
    free_play_->set_icon(nullptr);
    if (seconds <= 0) {
        free_play_->set_text("Free play");
    } else if (status.passes > 0) {
        free_play_->set_text("Use ticket");
        if (std::shared_ptr<engine::Texture> art = reward_icons::texture(kind + "_tickets")) {
            free_play_->set_icon(art);
        }
    } else {
        // 5400 seconds read "Free in 01h 30m". Seconds are cut off, so the last minute shows 00h
        // 00m.
        free_play_->set_text(engine::format("Free in %02dh %02dm", static_cast<int>(seconds / 3600),
                                            static_cast<int>((seconds / 60) % 60)));
    }
    // The prompt invites a new play, so it also stays away while the save holds a play that this
    // page did not resume.
    const bool prompt = !playing_ && !result_pending_ && !blocked && status.active.empty();
    idle_prompt_->set_visible(prompt);
    if (seconds <= 0) {
        idle_text_->set_text("Tap Free Play below to start.");
    } else if (status.passes > 0) {
        idle_text_->set_text("Tap Use Ticket below to start.");
    } else {
        idle_text_->set_text("Buy tickets in Shop\nor earn in runs.");
    }
}

void MinigameScreen::set_notice(const std::string& message) { notice_->set_text(first_two_lines(message)); }

// The lighter counterpart of refresh(), run while idle so that the countdown and the ticket count
// stay current. It leaves the notice alone, which may still show the result of the last play.
void MinigameScreen::poll() {
    const minigame_progress::MinigameState status = MINIGAMES::state(kind);
    if (!status.ok) {
        show_unreadable(status.message);
        return;
    }
    const bool was_unreadable = !state_ok_;
    state_ = status;
    state_ok_ = true;
    update_play_buttons(status);
    if (was_unreadable) {
        // show_unreadable() replaced the notice, so the first good read rebuilds the whole idle
        // page.
        refresh();
    } else if (kind == "darts") {
        check_weekly_offer(false);
    }
}

// ---- a play

int64_t MinigameScreen::held_version() const {
    // 0 stands for no held play. A ticket without the field counts as version 1.
    if (held_.empty()) return 0;
    return held_.get("rules_version", 1).as_int();
}

void MinigameScreen::begin_play(int64_t plays) {
    // playing_ stops a second tap from starting another play, and result_pending_ protects a round
    // whose reward is not saved yet.
    if (playing_ || result_pending_ || find_child("ItemExplanation", false)) return;
    const minigame_progress::PlayStart started = MINIGAMES::begin(kind, plays);
    if (!started.ok) {
        set_notice(started.message);
        return;
    }
    // resume() does not touch the counter, so the count after payment is written here.
    ticket_count_->set_text(std::to_string(started.passes));
    resume(started.ticket);
}

// Puts the page into a running play, the same way for a ticket just begun and for one found in the
// save. The round starts from what the ticket holds.
void MinigameScreen::resume(const engine::Dictionary& ticket) {
    held_ = ticket;
    playing_ = true;
    idle_prompt_->hide();
    free_play_->hide();
    batch_row_->hide();
    // Catch and fishing are steered by pointer, so the button stays hidden until claim() needs it.
    action_->set_visible(kind != "catch" && kind != "fishing");
    phase_ = "ready";
    // Only fishing reports a miss. claim() passes this flag for every kind, so the others have to
    // start from true.
    caught_ = true;
    slot_round_ = false;
    reels_round_ = false;
    // held_ and playing_ must be set by now, because layout() inside this call reads both to
    // choose the arena.
    resume_game(ticket, held_version());
    if (kind == "darts") set_action("Throw!", true);
    if (kind == "dig") set_action("Jump!", true);
    if (kind == "stack") set_action("Drop block", true);
    if (kind == "tower") set_action("Release!", true);
    if (slot_round_) {
        // Stops already saved are counted in: one saved stop gives "STOP reel 2". With all reels
        // stopped there is nothing to press, and advance_canvas_games() claims once the machine
        // settles.
        const size_t stops = ticket.get("slot_stops", engine::Array{}).as_array().size();
        if (stops >= SlotMachine::REELS) {
            set_action("Checking match...", false);
        } else if (stops > 0) {
            set_action(engine::format("STOP reel %d", static_cast<int>(stops + 1)), true);
        }
    }
    if (kind == "darts") set_notice("Tap Throw when ready.");
    if (kind == "dig") set_notice("Survive the dungeon for 60 seconds.");
    if (kind == "stack") set_notice("Tap to drop blocks.");
    if (kind == "tower") set_notice("Tap to release toward the lower tower.");
    if (kind == "catch") set_notice("Swipe to steer.");
    if (slot_round_) set_notice("Stop left to right. Match three.");
    // The wheel and the legend switch from today's pool to the one stored in the ticket.
    if (kind == "darts") rebuild_dart_legend();
    update_timer();
}

void MinigameScreen::resume_game(const engine::Dictionary& ticket, int64_t version) {
    // The round only borrows nothing from the screen: seed, version and a copy of the ticket
    // travel together, so node and claim work from the same play.
    const MinigameRound round{ticket.get("seed", 0).as_int(), version, ticket};
    const auto start = [&round](GameNode node, MinigameScreen& screen) {
        // A node that could not be built is passed over. Stepping is switched on here because the
        // previous round or a side page may have frozen it.
        if (MinigameGame* shown = screen.game(node)) {
            shown->show();
            stepping(*shown, true);
            shown->start(round);
        }
    };
    if (kind == "fishing") {
        // Gives the arena its playing size before the round starts in it.
        layout();
        start(GameNode::Fishing, *this);
    } else if (kind == "tower") {
        start(GameNode::TowerSwing, *this);
    } else if (kind == "stack") {
        start(GameNode::Arcade, *this);
        layout();
    } else if (kind == "dig") {
        MinigameGame* run = game(GameNode::DungeonRun);
        MinigameGame* slots = game(GameNode::Slots);
        // Older dig rounds need the run node out of the way: visible_game() prefers it when
        // visible, and draw_canvas() draws the reels only while neither node shows.
        if (run) run->set_visible(version >= minigame_progress::PREVIOUS_DUNGEON_RULES_VERSION);
        if (slots) slots->hide();
        if (version >= minigame_progress::PREVIOUS_DUNGEON_RULES_VERSION) {
            start(GameNode::DungeonRun, *this);
        } else if (version == minigame_progress::SKILL_RULES_VERSION) {
            slot_round_ = true;
            unsaved_stop_ = -1;
            start(GameNode::Slots, *this);
            auto* machine = dynamic_cast<SlotMachine*>(slots);
            // A round that comes back with stopped reels goes on spinning at once, so the next
            // press stops the next reel. Without stops it waits in "ready" for the first press.
            if (machine && !machine->stops().empty()) {
                machine->spin();
                phase_ = "spinning";
            }
        } else {
            // Dig rounds older than the slot machine use the canvas reels. They are only prepared
            // here; press_action() sets them spinning.
            reels_round_ = true;
            reels_.prepare(round.seed, version);
        }
    } else if (kind == "catch") {
        const bool snake = version >= 3;
        // Visibility is settled before the round starts because visible_game() picks the catch
        // node by it.
        if (MinigameGame* arcade = game(GameNode::Arcade)) arcade->set_visible(!snake);
        if (MinigameGame* snake_node = game(GameNode::Snake)) snake_node->set_visible(snake);
        layout();
        start(snake ? GameNode::Snake : GameNode::Arcade, *this);
    }
}

void MinigameScreen::set_action(std::string_view text, bool enabled) {
    action_->set_text(std::string(text));
    action_->set_disabled(!enabled);
    // A hidden button is not marked ready, so callers show the button before they call this.
    menu_page_ui::set_actionable(*action_, enabled && action_->is_visible());
}

// For dig and catch the preferred node is returned only when visible, and otherwise the other one,
// which may itself be hidden or null. Callers therefore test the pointer, and stepping the result
// does not mean that it can be seen.
MinigameGame* MinigameScreen::visible_game() const {
    if (kind == "dig") {
        MinigameGame* run = game(GameNode::DungeonRun);
        return run && run->is_visible() ? run : game(GameNode::Slots);
    }
    if (kind == "catch") {
        MinigameGame* snake = game(GameNode::Snake);
        return snake && snake->is_visible() ? snake : game(GameNode::Arcade);
    }
    if (kind == "stack") return game(GameNode::Arcade);
    if (kind == "tower") return game(GameNode::TowerSwing);
    if (kind == "fishing") return game(GameNode::Fishing);
    return nullptr;
}

void MinigameScreen::press_action() {
    if (find_child("ItemExplanation", false)) return;
    // Tested before playing_, which is still true after a failed claim: the same button then
    // retries the save and must not reach the game.
    if (result_pending_) {
        claim();
        return;
    }
    if (!playing_) {
        if (kind == "fishing" && state_ok_ && !state_.unsold_catch.empty()) open_catch();
        return;
    }
    if (kind == "darts") {
        throw_dart();
        return;
    }
    if (kind == "dig" && slot_round_) {
        auto* machine = dynamic_cast<SlotMachine*>(game(GameNode::Slots));
        if (!machine) return;
        if (phase_ == "ready") {
            machine->spin();
            phase_ = "spinning";
            set_action("STOP reel 1", true);
        } else if (phase_ == "spinning" && (machine->stops().size() < SlotMachine::REELS || unsaved_stop_ >= 0)) {
            // The second test matters for the last reel. When its save fails, all reels are
            // stopped but a symbol still waits, and the press must get through to retry it.
            stop_slot_reel();
        }
        return;
    }
    if (kind == "dig" && reels_round_) {
        // Presses during the spin are ignored; the reels end by themselves.
        if (phase_ != "ready") return;
        reels_.prepare(held_.get("seed", 0).as_int(), held_version());
        phase_ = "spinning";
        set_action("Reels spinning...", false);
        return;
    }
    if (MinigameGame* shown = visible_game()) shown->action();
}

// Stops one reel and saves the stop before the next may follow. A failed save keeps the symbol in
// unsaved_stop_, and the next press tries that save again.
void MinigameScreen::stop_slot_reel() {
    auto* machine = dynamic_cast<SlotMachine*>(game(GameNode::Slots));
    if (!machine) return;
    // Only a press without a waiting symbol stops another reel; a retry would otherwise stop two
    // for one save.
    if (unsaved_stop_ < 0) {
        const int64_t symbol = machine->stop_next();
        if (symbol < 0) return;
        unsaved_stop_ = symbol;
    }
    // The machine already counts the stop just made, so two stopped reels mean index 1. A retry
    // finds the same count and saves under the same index.
    const auto reel = static_cast<int64_t>(machine->stops().size()) - 1;
    const minigame_progress::SlotStop saved = MINIGAMES::record_slot_stop(reel, unsaved_stop_);
    if (!saved.ok) {
        set_notice(saved.message);
        set_action("Retry stop save", true);
        return;
    }
    // The returned ticket includes the new stop, so it replaces the held one.
    held_ = saved.ticket;
    // Clearing this also allows the claim: advance_canvas_games() waits while a stop is unsaved.
    unsaved_stop_ = -1;
    if (machine->stops().size() >= SlotMachine::REELS) {
        set_action("Checking match...", false);
    } else {
        set_action(engine::format("STOP reel %d", static_cast<int>(machine->stops().size() + 1)), true);
    }
}

void MinigameScreen::throw_dart() {
    if (phase_ != "ready") return;
    if (auto* audio = engine::services::get<AudioManager>("AudioManager")) audio->play_whoosh();
    phase_ = "flying";
    // The prize follows from the seed, the version and the ticket's pool before the dart flies;
    // the throw only shows it. The wheel has to be drawn from the same ticket, which resume()
    // ensures by rebuilding the sectors.
    const int64_t won = MINIGAMES::dart_prize(held_.get("seed", 0).as_int(), held_version(),
                                              held_.get("dart_pool", engine::Array{}).as_array());
    wheel_.throw_dart(won, dart_sectors_.size(), reduced_motion_);
    set_action("Board spinning...", false);
}

void MinigameScreen::mark_finished() {
    // Set before the claim, so that a failure leaves the page in the state where the button
    // retries.
    result_pending_ = true;
    claim();
}

// Saves the reward of the held play and returns the page to idle. It can run again after a
// failure, because the play, the report and both flags are kept until the save succeeds.
void MinigameScreen::claim() {
    engine::Dictionary report = performance_;
    // The seed of the held play goes in last and replaces one the game may have put into its
    // report.
    if (!held_.empty()) report.set("seed", held_.get("seed", 0));
    const minigame_progress::Claim result = MINIGAMES::finish(kind, caught_, report);
    set_notice(result.message);
    // Catch and fishing played with this button hidden; it must be visible before set_action() can
    // mark it ready for a retry.
    action_->show();
    if (!result.ok) {
        set_action("Retry reward save", true);
        if (kind == "fishing") layout();
        return;
    }
    result_pending_ = false;
    playing_ = false;
    // playing_ is false now, so this brings back the idle arena after a wide snake board.
    if (kind == "catch") layout();
    if (kind == "fishing") {
        if (MinigameGame* arena = game(GameNode::Fishing)) arena->stop();
        layout();
    }
    action_->hide();
    free_play_->show();
    batch_row_->show();
    const minigame_progress::MinigameState status = MINIGAMES::state(kind);
    if (!status.ok) {
        show_unreadable(status.message);
        return;
    }
    state_ = status;
    // Sets the visibility again from the new state, which hides the buttons just shown when a
    // catch waits to be sold.
    update_play_buttons(status);
    if (!result.unsold_catch.empty()) {
        refresh();
        // refresh() wrote its own notice, so the result is put back.
        set_notice(result.message);
        open_catch();
        return;
    }
    RewardMenu::show_all_pending(*this);
}

void MinigameScreen::leave() {
    // The question is asked only while a round is really under way. A finished round, an unsaved
    // reel stop, darts and fishing leave directly.
    if (playing_ && !result_pending_ && unsaved_stop_ < 0 && kind != "darts" && kind != "fishing") {
        if (find_child("LeaveArcade", false)) return;
        MinigameGame* shown = visible_game();
        if (shown) {
            // The round stands still while the question is open, and staying sets it going again
            // below.
            stepping(*shown, false);
            if (shown == game(GameNode::Snake)) shown->release_pointer();
        }
        const engine::Weak<MinigameScreen> weak = this;
        const engine::Weak<MinigameGame> paused = shown;
        menu_page_ui::confirm(
            *this, "LeaveArcade", "Leave this round?",
            slot_round_ ? "Stopped reels are saved.\nUnstopped reels spin again for free."
                        : "Unclaimed loot is not awarded yet.\nYour saved play restarts for free.",
            "Leave",
            [weak] {
                if (MinigameScreen* screen = weak.get()) screen->close_screen();
            },
            [paused] {
                if (MinigameGame* resumed = paused.get()) stepping(*resumed, true);
            });
        return;
    }
    // A claim or reel stop that keeps failing leaves its play saved: the next opening resumes it and claims it then.
    if (MinigameGame* shown = visible_game()) shown->release_pointer();
    close_screen();
}

void MinigameScreen::close_screen() {
    // `closed` is emitted after the detach, so listeners find the page already out of its parent,
    // and the object has to outlive this call until the signal returns.
    detach_and_free();
    closed.emit();
}

// ---- the frame step

bool MinigameScreen::covered() const {
    return std::any_of(COVERS.begin(), COVERS.end(), [this](const char* name) { return find_child(name, false); });
}

// Ends the rounds that have no `finished` report of their own. Each branch moves phase_ on before
// mark_finished(), so a failed claim is not repeated on the next frame but waits for the button.
void MinigameScreen::advance_canvas_games(double delta) {
    if (kind == "darts") {
        // A throw goes from "flying" through "slowing" to "landed". In other phases except
        // "landed" the board just turns, and after landing it rests on the prize.
        if (phase_ == "flying" || phase_ == "slowing") {
            const bool landed = wheel_.advance(delta, reduced_motion_);
            if (landed) {
                phase_ = "landed";
                mark_finished();
            } else if (wheel_.flying()) {
                set_action("Dart away!", false);
            } else {
                phase_ = "slowing";
                set_action("Hit! Board slowing...", false);
            }
        } else if (phase_ != "landed") {
            wheel_.turn(delta, reduced_motion_);
        }
    }
    // advance() stands last, so the reels move only when all the other conditions hold.
    if (reels_round_ && playing_ && !result_pending_ && phase_ == "spinning" && reels_.advance(delta, reduced_motion_)) {
        phase_ = "matched";
        mark_finished();
    }
    // The round ends when the machine has settled and its last stop is saved. Claiming earlier
    // would ask for a reward the saved play does not yet cover.
    if (slot_round_ && playing_ && !result_pending_ && phase_ == "spinning" && unsaved_stop_ < 0) {
        const auto* machine = dynamic_cast<const SlotMachine*>(game(GameNode::Slots));
        if (machine && machine->settled()) {
            phase_ = "matched";
            mark_finished();
        }
    }
}

void MinigameScreen::update_timer() {
    std::optional<double> left;
    if (playing_ && !result_pending_) {
        MinigameGame* shown = visible_game();
        // Lists the rounds that have a clock: snake has none, and fishing shows one only while
        // reeling. The node may still answer with no time.
        const bool timed = kind == "stack" || kind == "tower" || (kind == "catch" && shown == game(GameNode::Arcade)) ||
                           (kind == "fishing" && phase_ == "reeling") ||
                           (kind == "dig" && shown == game(GameNode::DungeonRun) && shown && shown->is_visible());
        if (timed && shown) left = shown->time_left();
    }
    timer_->set_visible(left.has_value());
    if (left) {
        // Rounded up, so 59.2 seconds show as 01:00 and 00:00 appears only when the time is used
        // up. A negative rest counts as 0.
        const auto seconds = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(*left)));
        timer_text_->set_text(engine::format("%02d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60)));
    }
    const bool dig_round = kind == "dig" && playing_ && !result_pending_;
    // The notice gives way to the timer and stays hidden through a whole dig round. A waiting
    // result ends both conditions, so the message of a failed claim can be read.
    notice_scroll_->set_visible(!left && !dig_round);
}

void MinigameScreen::_process(double delta) {
    if (!notice_scroll_ || find_child("ItemExplanation", false)) return;
    elapsed_ += delta;
    poll_time_ += delta;
    // The time also adds up during a play, so the first idle frame after a long round polls at
    // once.
    if (poll_time_ >= POLL_SECONDS && !playing_ && !result_pending_) {
        poll_time_ = 0.0;
        poll();
    }
    // Comes after the poll: under a cover the games and the timer stand still, but the save is
    // still read.
    if (covered()) return;
    // The glow swings between 0.44 and 1.0 about every 2.1 seconds; with reduced motion it stays
    // at 1.
    const float glow = reduced_motion_ ? 1.0F : 0.72F + 0.28F * static_cast<float>(std::sin(3.0 * elapsed_));
    for (engine::Button* button : {free_play_, action_, batch_[0], batch_[1]}) {
        if (auto* frame = dynamic_cast<engine::CanvasItem*>(button->find_child("ReadyGlow", false))) {
            frame->set_modulate({1, 1, 1, glow});
        }
    }
    advance_canvas_games(delta);
    update_timer();
    canvas_->queue_redraw();
}

void MinigameScreen::draw_canvas(engine::CanvasItem& canvas) {
    const engine::Vector2 size = get_size();
    // The wide snake flag can be false here because only darts and the old reels are drawn on the
    // canvas.
    const engine::Rect2 area = arena(kind, size, kind == "fishing" && playing_, false);
    if (kind == "darts") {
        const bool dart = phase_ == "flying" || phase_ == "slowing" || phase_ == "landed";
        wheel_.draw(canvas, board_, dart_sectors_, size.x, area, dart);
        return;
    }
    const MinigameGame* run = game(GameNode::DungeonRun);
    const MinigameGame* slots = game(GameNode::Slots);
    // The reels also stay visible after their round until the page changes, as long as no dig node
    // covers them.
    if (kind == "dig" && !(run && run->is_visible()) && !(slots && slots->is_visible()) && reels_round_) {
        reels_.draw(canvas, area, phase_ == "spinning", reduced_motion_);
    }
}

// ---- Darts

DartWheelSource MinigameScreen::wheel_source() const {
    DartWheelSource source;
    if (!held_.empty()) {
        source.version = held_version();
        source.pool = held_.get("dart_pool", engine::Array{}).as_array();
        source.hero = held_.get("hero_id", "").as_string();
        source.seed = held_.get("seed", 0).as_int();
    } else {
        source.version = minigame_progress::DART_DAILY_RULES_VERSION;
        // Whole days since the epoch: 1,000,000 seconds give day 11.
        const auto day = static_cast<int64_t>(std::floor(engine::resolve_now(-1) / 86400.0));
        for (const std::string_view prize : MINIGAMES::dart_daily_pool(day)) source.pool.push_back(std::string(prize));
    }
    // A ticket without a hero, or an idle wheel, shows the current weekly offer.
    if (source.hero.empty() && offer_) source.hero = offer_->id;
    return source;
}

// Keeps the weekly prize current. `force` rewrites the notice and legend even when nothing
// changed; without it an unchanged offer leaves the page as it is.
bool MinigameScreen::check_weekly_offer(bool force) {
    const minigame_progress::HeroOffer offer = MINIGAMES::dart_hero_offer();
    if (!offer.ok) {
        idle_prompt_->hide();
        set_notice(offer.message);
        for (engine::Button* button : {free_play_, batch_[0], batch_[1]}) {
            button->set_disabled(true);
            menu_page_ui::set_actionable(*button, false);
        }
        return false;
    }
    const bool changed = !offer_ || offer_->week != offer.week || offer_->owned != offer.owned;
    if (!changed && !force) return true;
    // Stored before the legend is rebuilt, because wheel_source() reads it.
    offer_ = offer;
    if (changed && !playing_ && !result_pending_) {
        // Drops a finished play so that wheel_source() turns to today's pool, and "idle" sets the
        // resting board turning again. A running play is left alone, since its claim needs the
        // ticket.
        held_ = {};
        phase_ = "idle";
    }
    if (const champion_catalog::ChampionRow* hero = champion_catalog::find(offer.id)) {
        set_notice("Weekly prize: " + std::string(hero->name));
    }
    rebuild_dart_legend();
    return true;
}

void MinigameScreen::rebuild_dart_legend() {
    // Computed even without a legend, because drawing and throw_dart() use the sectors too.
    dart_sectors_ = darts_wheel::sectors(wheel_source());
    if (!legend_) return;
    // The old cells go before the new ones come, so the names Prize0, Prize1 and so on are free
    // again.
    for (engine::Node* old : legend_->get_children()) old->detach_and_free();
    const float width = (get_size().x - 52.0F) / 3.0F;
    for (size_t i = 0; i < dart_sectors_.size(); ++i) {
        const DartSector& sector = dart_sectors_[i];
        auto* cell = legend_->add_child<engine::HBoxContainer>(engine::format("Prize%d", static_cast<int>(i)));
        cell->set_custom_minimum_size({width, 40});
        cell->set_mouse_filter(MouseFilter::Ignore);
        cell->add_theme_constant_override("separation", 4);
        const float side = sector.key ? 32.0F : 24.0F;
        menu_page_ui::icon(*cell, sector.icon, {side, side});
        engine::Label* text = menu_page_ui::text(*cell, sector.caption + "\n" + sector.chance, 12);
        text->set_h_size_flags(SizeExpandFill);
        text->set_horizontal_alignment(engine::HorizontalAlignment::Left);
        cell->set_tooltip_text(sector.tooltip);
    }
}

// ---- Fishing

void MinigameScreen::fishing_status(const std::string& message, const std::string& phase) {
    // Kept for the rest of the page: update_timer() shows the fishing clock only in "reeling".
    phase_ = phase;
    if (phase == "ready") {
        set_notice("Pull back, then flick toward water.");
        hint_->set_text("Pull back, then flick toward the water.");
    } else if (phase == "casting" || phase == "waiting") {
        set_notice("Watch the water.");
    } else if (phase == "biting") {
        set_notice("Tap HOOK!");
        hint_->set_text("Tap HOOK!");
    } else if (phase == "reeling") {
        set_notice("Circle to reel. Rest on red.");
        hint_->set_text("Circle the reel. Rest when it pulls.");
    } else {
        // A phase without its own text shows the game's message and leaves the hint as it was.
        set_notice(first_line(message));
    }
}

void MinigameScreen::open_nook(std::string_view mode) {
    if (find_child(FishingHub::NODE_NAME, false)) return;
    MinigameGame* arena = game(GameNode::Fishing);
    if (arena) {
        // The pointer is released while the game still runs, before it is frozen and hidden.
        arena->release_pointer();
        stepping(*arena, false);
        arena->hide();
    }
    auto made = std::make_unique<FishingHub>();
    made->mode = std::string(mode);
    const engine::Weak<MinigameScreen> weak = this;
    made->closed.connect(this, [weak] {
        MinigameScreen* screen = weak.get();
        if (!screen) return;
        if (MinigameGame* shown = screen->game(GameNode::Fishing)) {
            shown->show();
            stepping(*shown, true);
        }
        // The side page may have changed coins or catch. During a play the refresh is left out
        // because it would overwrite the round's notice.
        if (!screen->playing_) screen->refresh();
    });
    add_child(std::move(made))->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
}

void MinigameScreen::open_catch() {
    if (find_child(FishCatchPopup::NODE_NAME, false)) return;
    // Reads the save again, so the popup shows the catch as it is now and does not open for one
    // already sold.
    const minigame_progress::MinigameState status = MINIGAMES::state(kind);
    if (!status.ok || status.unsold_catch.empty()) return;
    auto made = std::make_unique<FishCatchPopup>();
    made->caught = status.unsold_catch;
    const engine::Weak<MinigameScreen> weak = this;
    made->closed.connect(this, [weak] {
        if (MinigameScreen* screen = weak.get()) screen->refresh();
    });
    made->sold.connect(this, [weak] {
        MinigameScreen* screen = weak.get();
        if (!screen) return;
        // The page is brought up to date before the rewards of the sale open over it.
        screen->refresh();
        RewardMenu::show_all_pending(*screen);
    });
    add_child(std::move(made))->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
}
