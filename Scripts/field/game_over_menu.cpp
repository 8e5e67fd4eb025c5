/*
 * Shows the result of a run and reports the player's choice through signals; it starts no stage
 * itself. build creates the widgets once, and each method that fills them calls it first, so
 * results may be set before the screen enters the tree. show_result writes the base text, which
 * the endless and training variants then read and rework, so it must run before them. The
 * _stage_won flag they leave behind decides what the primary button emits and whether the bonus
 * hunt and damage buttons may show, so allow_continue and set_damage_ledger belong after the
 * result.
 */
#include "Scripts/field/game_over_menu.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "Scripts/combat/damage_ledger.h"
#include "Scripts/field/damage_chart.h"
#include "Scripts/pages/reward_celebration.h"
#include "Scripts/pages/reward_icons.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/pixel_status_label.h"
#include "Scripts/ui/popup_motion.h"
#include "Scripts/ui/sprite_button_factory.h"
#include "Scripts/ui/touch_scroll_container.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/resource_cache.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

namespace {

using engine::Control;

const engine::Color kBackdrop = engine::Color::from_rgba8(0x1c, 0x12, 0x0c, 240);

// int64_t is plain long on some platforms, while %lld needs long long, so each number passed to
// format goes through here.
long long ll(int64_t value) { return static_cast<long long>(value); }

engine::Label* reading_text(Control& parent, std::string_view value, int size, std::string name) {
    engine::Label* label = menu_page_ui::text(parent, value, size);
    label->set_name(std::move(name));
    // The font override is skipped when no reading font is available; the size and outline apply
    // either way.
    if (auto font = inventory_pixel_font::get_reading_font()) label->add_theme_font_override("font", font);
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_constant_override("outline_size", 4);
    label->add_theme_color_override("font_outline_color", menu_page_ui::OUTLINE_COLOR);
    return label;
}

// Without a line break find returns npos and substr then yields the whole text.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

std::string GameOverMenu::title_case(std::string_view text) {
    std::string cased(text);
    bool word_start = true;
    for (char& c : cased) {
        // The character functions are undefined for negative values, which a plain char can hold
        // for bytes above 127, hence the unsigned copy.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isspace(byte)) {
            word_start = true;
            continue;
        }
        // Only white space starts a word, so "run ENDED" becomes "Run Ended" and "self-made"
        // becomes "Self-made".
        c = static_cast<char>(word_start ? std::toupper(byte) : std::tolower(byte));
        word_start = false;
    }
    return cased;
}

GameOverMenu::GameOverMenu() {
    set_name("GameOverMenu");
    set_layer(LAYER);
    // Keeps the screen's buttons and polling alive while the rest of the tree is paused.
    set_process_mode(engine::ProcessMode::Always);
}

GameOverMenu::~GameOverMenu() = default;

void GameOverMenu::_ready() {
    // Does nothing if a result was set earlier; the entrance motion then plays over the finished
    // content.
    build();
    popup_motion::enter(*_content.get(), _backdrop.get());
}

void GameOverMenu::build() {
    // Called from many places, so the flag is set before any widget is added and a repeat call
    // returns at once.
    if (built_) return;
    built_ = true;
    auto* backdrop = add_child<engine::ColorRect>("Backdrop", kBackdrop);
    backdrop->set_anchors_and_offsets_preset(Control::LayoutPreset::FullRect);
    // The backdrop takes every press that misses a button, so nothing beneath the screen reacts.
    // The plain layout containers ignore the pointer.
    backdrop->set_mouse_filter(Control::MouseFilter::Stop);
    backdrop->set_theme(menu_page_ui::inventory_theme());
    _backdrop = backdrop;

    auto* content = backdrop->add_child<Control>("ResultContent");
    content->set_anchors_and_offsets_preset(Control::LayoutPreset::FullRect);
    content->set_mouse_filter(Control::MouseFilter::Ignore);
    _content = content;

    auto* top = content->add_child<engine::VBoxContainer>("ResultText");
    top->set_anchors_and_offsets_preset(Control::LayoutPreset::TopWide);
    top->set_offset(engine::Side::Left, 24);
    top->set_offset(engine::Side::Right, -24);
    top->set_offset(engine::Side::Top, 96);
    top->add_theme_constant_override("separation", 12);
    top->set_mouse_filter(Control::MouseFilter::Ignore);
    _top = top;
    _title = reading_text(*top, "RUN ENDED", 30, "Title");
    _details = reading_text(*top, "", 17, "Details");

    // The button callbacks hold the menu weakly and look it up on each press, so a callback that
    // outlives the menu does nothing.
    const engine::Weak<GameOverMenu> self = this;
    // The centring holder lets the button keep its 260 width instead of being stretched across the
    // text column.
    auto damage_holder = std::make_unique<engine::CenterContainer>("DamageHolder");
    damage_holder->set_mouse_filter(Control::MouseFilter::Ignore);
    engine::CenterContainer& holder = *top->add_child(std::move(damage_holder));
    auto damage = sprite_button_factory::create_labeled_button("DAMAGE DONE", {260, 46}, 16);
    damage->set_name("OpenDamageChart");
    damage->pressed.connect(this, [self] {
        if (GameOverMenu* menu = self.get()) menu->open_damage_chart();
    });
    // Stays hidden until set_damage_ledger finds both a won stage and a ledger.
    damage->set_visible(false);
    _damage_button = holder.add_child(std::move(damage));

    auto* column = content->add_child<engine::VBoxContainer>("ResultButtons");
    column->set_anchors_and_offsets_preset(Control::LayoutPreset::CenterBottom);
    column->set_offset(engine::Side::Left, -130);
    column->set_offset(engine::Side::Right, 130);
    // The height is the sum of the three buttons, 88, 88 and 64, and two gaps of 16: 272 in all,
    // standing 36 above the bottom edge. A change to a button's height or to the separation must
    // be carried over here.
    column->set_offset(engine::Side::Top, -(88 + 16 + 88 + 16 + 64) - 36);
    column->set_offset(engine::Side::Bottom, -36);
    column->add_theme_constant_override("separation", 16);
    column->set_mouse_filter(Control::MouseFilter::Ignore);

    auto primary = sprite_button_factory::create_labeled_button("RETRY", {260, 88}, 19);
    primary->set_name("PrimaryAction");
    primary->pressed.connect(this, [self] {
        if (GameOverMenu* menu = self.get()) menu->press_primary();
    });
    // The caption is looked up before the button is moved into the column, because the local
    // pointer is empty afterwards.
    _primary_label = dynamic_cast<PixelStatusLabel*>(primary->find_child("Caption", false));
    _primary = column->add_child(std::move(primary));

    auto menu = sprite_button_factory::create_labeled_button("MENU", {260, 88}, 19);
    menu->set_name("MenuAction");
    menu->pressed.connect(this, [self] {
        if (GameOverMenu* screen = self.get()) screen->press_menu();
    });
    _menu = column->add_child(std::move(menu));

    auto hunt = sprite_button_factory::create_labeled_button("CONTINUE: 3 LEFT", {260, 64}, 14);
    hunt->set_name("BonusHunt");
    hunt->pressed.connect(this, [self] {
        if (GameOverMenu* screen = self.get()) screen->press_continue();
    });
    auto* hunt_caption = dynamic_cast<PixelStatusLabel*>(hunt->find_child("Caption", false));
    // Moves the caption clear of the gem icon, which takes x 12 to 36 of the button.
    if (hunt_caption) hunt_caption->set_offset(engine::Side::Left, 42);
    auto* gem = hunt->add_child<engine::TextureRect>("BonusGemsIcon");
    gem->set_texture(engine::ResourceCache::load<engine::Texture>(std::string(reward_icons::GEMS)));
    gem->set_ignore_texture_size(true);
    gem->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
    gem->set_texture_filter(engine::TextureFilter::Nearest);
    gem->set_mouse_filter(Control::MouseFilter::Ignore);
    gem->set_anchors_and_offsets_preset(Control::LayoutPreset::CenterLeft);
    gem->set_offset(engine::Side::Left, 12);
    gem->set_offset(engine::Side::Right, 36);
    gem->set_offset(engine::Side::Top, -12);
    gem->set_offset(engine::Side::Bottom, 12);
    // Stays hidden until allow_continue shows it; the count in its first caption is replaced at
    // that point.
    hunt->set_visible(false);
    _continue_label = hunt_caption;
    _continue = column->add_child(std::move(hunt));
}

void GameOverMenu::show_result(const GameOverResult& result) {
    build();
    _stage_won = result.stage_won;
    // The reason goes through title_case, and set_endless_result later compares the title with
    // that exact spelling.
    _title.get()->set_text(result.stage_won ? "Victory!" : title_case(result.reason));
    std::string details = engine::format("%s %lld-%lld\nMobs %lld/%lld   Bosses %lld/%lld",
                                         meta_progress::is_hard() ? "Hard stage" : "Stage", ll(result.chapter),
                                         ll(result.stage), ll(result.regular_kills), ll(result.kill_goal),
                                         ll(result.bosses_killed), ll(result.boss_goal));
    // Clears the row of an earlier result, as a lost stage adds none of its own.
    _show_reward_icons({});
    engine::Label& label = *_details.get();
    // Resets the size in case an earlier victory had reduced it to 14 to fit the extra line.
    label.add_theme_font_size_override("font_size", 17);
    if (result.stage_won) {
        details += engine::format("\nHero level %lld", ll(result.hero_level));
        label.add_theme_font_size_override("font_size", 14);
        // The text is set before the icons are added, as they are placed directly beneath this
        // label.
        label.set_text(details);
        _show_reward_icons(
            {{"crystals", result.reward_crystals}, {"rolls", result.reward_rolls}, {"exp", result.reward_exp}});
    } else {
        if (result.save_failed) details += "\nRewards could not be saved.\nTap RETRY SAVE before leaving.";
        label.set_text(details);
    }
    // Shows the button again after a bonus result on a final stage had hidden it.
    _primary.get()->set_visible(true);
    // A failed save changes only the caption. Which signal a press sends still depends on
    // _stage_won, so the listener has to know about the failed save itself.
    _primary_label.get()->set_text(result.save_failed ? "RETRY SAVE" : (result.stage_won ? "NEXT STAGE" : "RETRY"));
}

void GameOverMenu::show_transition_hint() {
    build();
    engine::VBoxContainer& top = *_top.get();
    // Repeated calls leave a single hint. It goes above the title, which moves the other children
    // down by one.
    if (top.find_child("TransitionVideosHint", false)) return;
    engine::Label* hint = reading_text(top, "Stage videos can now be disabled\nin Settings.", 13, "TransitionVideosHint");
    top.move_child(hint, 0);
}

void GameOverMenu::set_endless_result(int64_t mobs, int64_t bosses) {
    build();
    // With the flag down, PLAY AGAIN emits retry_requested.
    _stage_won = false;
    engine::Label& title = *_title.get();
    // Relies on the title left by show_result: a reason of "survival complete" in whatever case
    // was turned into "Survival Complete". A second call would find the new wording, fail the
    // comparison and switch to "Survival ended", so call it once per result.
    title.set_text(title.get_text() == "Survival Complete" ? "Survival complete!" : "Survival ended");
    _details.get()->set_text(engine::format("Mobs defeated: %lld   Bosses: %lld\nNo rewards. Campaign progress unchanged.",
                                            ll(mobs), ll(bosses)));
    _show_reward_icons({});
    _primary_label.get()->set_text("PLAY AGAIN");
    _primary.get()->set_visible(true);
    _continue.get()->set_visible(false);
}

void GameOverMenu::set_training_result(bool won, int64_t gems) {
    build();
    _stage_won = false;
    // A lost training keeps the title that show_result made from the reason.
    if (won) _title.get()->set_text("Training complete!");
    engine::Label& details = *_details.get();
    // Keeps the stage line from show_result and replaces the kill counts below it. For example,
    // "Stage 2-5" stays and the Mobs line goes.
    details.set_text(first_line(details.get_text()) +
                     (won ? "\n300 mobs and 3 bosses defeated\nCampaign progress unchanged"
                          : "\nFive-minute training ended"));
    // A win worth 0 gems shows no row either, because just the positive amounts are counted.
    _show_reward_icons(won ? engine::Dictionary{{"crystals", gems}} : engine::Dictionary{});
    _primary_label.get()->set_text("TRAIN AGAIN");
    _primary.get()->set_visible(true);
}

void GameOverMenu::set_bonus_result(int64_t gems, bool final_stage) {
    build();
    // Counts as a victory, so the primary button leads to the next stage; on the final stage there
    // is none and the button is hidden.
    _stage_won = true;
    _title.get()->set_text("Bonus hunt complete!");
    _details.get()->set_text("Your stage victory is already saved.");
    _show_reward_icons({{"crystals", gems}});
    _primary_label.get()->set_text("NEXT STAGE");
    _primary.get()->set_visible(!final_stage);
}

void GameOverMenu::allow_continue(bool value) {
    build();
    engine::TextureButton& button = *_continue.get();
    // A won stage hides the button whatever the caller asks for.
    const bool shown = value && !_stage_won;
    button.set_visible(shown);
    if (!shown) return;
    button.set_tooltip_text(std::string(CONTINUE_TOOLTIP));
    // The count is refreshed right away, and the next poll then comes a full second later.
    _continue_poll = 0.0;
    _refresh_continue();
}

void GameOverMenu::_refresh_continue() {
    engine::TextureButton* button = _continue.get();
    if (!button) return;
    const meta_progress::AllowanceState state = meta_progress::bonus_hunt_state();
    if (!state.ok) {
        // If the allowance can't be read the button is locked, and its tooltip carries the reason.
        button->set_disabled(true);
        _continue_label.get()->set_text("UNAVAILABLE");
        button->set_tooltip_text(state.message);
        return;
    }
    const int64_t remaining = state.remaining;
    // Runs on each poll, so the button unlocks by itself once a hunt becomes available again.
    button->set_disabled(remaining <= 0);
    _continue_label.get()->set_text(engine::format("CONTINUE: %lld LEFT", ll(remaining)));
    if (remaining <= 0) {
        // Seconds are rounded up to whole minutes: 600 reads 10 and 601 reads 11, so the wait is
        // not understated.
        const auto minutes = static_cast<long long>(std::ceil(state.retry_in / 60.0));
        button->set_tooltip_text(engine::format("Next free bonus hunt in %lld minutes.", minutes));
    } else {
        button->set_tooltip_text(std::string(CONTINUE_TOOLTIP));
    }
}

void GameOverMenu::_process(double delta) {
    const engine::TextureButton* button = _continue.get();
    // A hidden or missing button costs no allowance lookups.
    if (!button || !button->is_visible()) return;
    _continue_poll += delta;
    if (_continue_poll >= 1.0) {
        // Starts again from zero instead of carrying the excess over, so a long frame causes one
        // refresh and not several.
        _continue_poll = 0.0;
        _refresh_continue();
    }
}

void GameOverMenu::set_damage_ledger(std::shared_ptr<const DamageLedger> ledger) {
    build();
    _damage_ledger = std::move(ledger);
    // Uses _stage_won as it stands now; a result set later doesn't update this button.
    _damage_button.get()->set_visible(_stage_won && _damage_ledger);
}

void GameOverMenu::_show_reward_icons(const engine::Dictionary& rewards) {
    // The old row is taken out first, so passing an empty dictionary is how the other methods
    // clear it.
    if (engine::CenterContainer* old = _reward_center.get()) old->get_parent()->remove_child(old);
    _reward_center = {};
    int64_t count = 0;
    for (const auto& [key, amount] : rewards) {
        // Counts positive amounts only, for the number of columns: 50 crystals, 0 rolls and 20 exp
        // make two.
        if (save_values::number_value(amount, 0.0) > 0.0) ++count;
    }
    if (count == 0 || !_top.get()) return;
    engine::VBoxContainer& top = *_top.get();
    auto* center = top.add_child<engine::CenterContainer>("StageRewardCenter");
    center->set_mouse_filter(Control::MouseFilter::Ignore);
    // The index is read at this moment because the transition hint may have pushed the details
    // label down by one.
    top.move_child(center, _details.get()->get_index() + 1);
    _reward_center = center;
    engine::GridContainer* grid = reward_icons::grid(*center, rewards, static_cast<int>(std::min<int64_t>(count, 4)), true);
    // The celebration needs the live tree; a result set before the screen enters it gets its icons
    // without the effect.
    if (grid && is_inside_tree()) reward_celebration::present(*this, *grid);
}

void GameOverMenu::press_primary() {
    if (_stage_won) {
        next_stage_requested.emit();
    } else {
        retry_requested.emit();
    }
}

void GameOverMenu::press_menu() { menu_requested.emit(); }

void GameOverMenu::press_continue() {
    const engine::TextureButton* button = _continue.get();
    // Repeats the button's own conditions, so a direct call can't start a hunt that is hidden or
    // used up. An open help window also blocks it, which prevents a second one.
    if (!button || !button->is_visible() || button->is_disabled() || _bonus_help.get()) return;
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    // When the save can't be read, no hunt starts and no help opens; the message replaces the
    // details and the button can be pressed again.
    if (!save) {
        _details.get()->set_text("Bonus hunt settings could not load. Please retry.");
        _show_reward_icons({});
        return;
    }
    // A missing flag counts as not seen, so the explanation appears first. This method only reads
    // the flag and doesn't set it.
    if (save_values::flag(*save, save_keys::BONUS_HUNT_SEEN.section, save_keys::BONUS_HUNT_SEEN.key, false)) {
        continue_requested.emit();
        return;
    }
    open_bonus_help();
}

void GameOverMenu::open_bonus_help() {
    auto* cover = add_child<engine::ColorRect>("BonusHuntHelp", engine::Color(0.02F, 0.02F, 0.03F, 0.92F));
    cover->set_anchors_and_offsets_preset(Control::LayoutPreset::FullRect);
    // Covers the whole result screen and takes the presses, so the buttons below can't be used
    // while the help is open.
    cover->set_mouse_filter(Control::MouseFilter::Stop);
    cover->set_theme(menu_page_ui::inventory_theme());
    // Held weakly: once the window is freed this reads as null and press_continue works again.
    _bonus_help = cover;

    auto* frame = cover->add_child<engine::PanelContainer>("TierFrame");
    frame->set_anchors_and_offsets_preset(Control::LayoutPreset::Center);
    // The offsets of 164 and 208 on both sides of the centre give the 328 by 416 that the panel
    // style is made for; change them together.
    frame->set_offset(engine::Side::Left, -164);
    frame->set_offset(engine::Side::Right, 164);
    frame->set_offset(engine::Side::Top, -208);
    frame->set_offset(engine::Side::Bottom, 208);
    if (auto style = ui_theme::panel_style({328, 416}, 20.0F)) frame->add_theme_stylebox_override("panel", style);
    auto* scroll = frame->add_child<TouchScrollContainer>();
    scroll->set_name("BonusHuntScroll");
    // Long text scrolls up and down only, and the column fills the width.
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    auto* column = scroll->add_child<engine::VBoxContainer>("Column");
    column->set_h_size_flags(Control::SizeExpandFill);
    column->add_theme_constant_override("separation", 10);
    menu_page_ui::text(*column, "Free bonus hunt", 20);
    menu_page_ui::icon(*column, engine::ResourceCache::load<engine::Texture>(std::string(reward_icons::GEMS)), {36, 36});
    engine::Label* explanation = menu_page_ui::text(
        *column,
        "Free. Use time left.\n5 mobs: 1 crystal.\nEach boss: 3 crystals.\nMax 50 crystals.\n3 hunts per hour.\n"
        "Rolling hour limit.\nVictory stays saved.\nStart uses 1 hunt.\nCancel uses none.",
        14);
    explanation->set_name("BonusHuntExplanation");
    explanation->add_theme_constant_override("line_spacing", 0);
    const engine::Weak<GameOverMenu> self = this;
    const engine::Weak<engine::Control> modal = cover;
    menu_page_ui::inventory_button(*column, "StartBonusHunt", "Start free hunt", {272, 46}, [self, modal] {
        // The help is closed before the signal goes out, so it is already on its way out whatever
        // the listener does with the menu. Both pointers are looked up at the press, as either
        // object may be gone.
        if (engine::Control* help = modal.get()) help->queue_free();
        if (GameOverMenu* menu = self.get()) menu->continue_requested.emit();
    });
    // Cancelling closes the window and emits nothing, so no hunt is requested.
    menu_page_ui::back_button(*column, "CancelBonusHunt", "Not now", {272, 46}, [modal] {
        if (engine::Control* help = modal.get()) help->queue_free();
    });
    popup_motion::enter(*frame, cover);
}

void GameOverMenu::open_damage_chart() {
    // Needs a ledger, and an open chart is not opened twice.
    if (!_damage_ledger || find_child("DamageChart", false)) return;
    auto chart = std::make_unique<DamageChart>();
    // The report is a snapshot taken on opening and is filled in before the chart joins the tree,
    // so it is there when the chart starts up.
    chart->report = _damage_ledger->snapshot();
    add_child(std::move(chart));
}

// The readers from here down don't build the screen. Before build, or once a widget is gone, they
// give an empty text, false or null.
std::string GameOverMenu::title_text() const { return _title.get() ? _title.get()->get_text() : ""; }
std::string GameOverMenu::details_text() const { return _details.get() ? _details.get()->get_text() : ""; }
std::string GameOverMenu::primary_caption() const {
    return _primary_label.get() ? _primary_label.get()->get_text() : "";
}
bool GameOverMenu::primary_visible() const { return _primary.get() && _primary.get()->is_visible(); }
std::string GameOverMenu::continue_caption() const {
    return _continue_label.get() ? _continue_label.get()->get_text() : "";
}
bool GameOverMenu::continue_visible() const { return _continue.get() && _continue.get()->is_visible(); }
bool GameOverMenu::continue_disabled() const { return _continue.get() && _continue.get()->is_disabled(); }
std::string GameOverMenu::continue_tooltip() const {
    return _continue.get() ? _continue.get()->get_tooltip_text() : "";
}
bool GameOverMenu::damage_button_visible() const {
    return _damage_button.get() && _damage_button.get()->is_visible();
}
// Null whenever the last result had no positive reward.
engine::Control* GameOverMenu::reward_row() const { return _reward_center.get(); }
engine::Label* GameOverMenu::details_label() const { return _details.get(); }
engine::Control* GameOverMenu::content() const { return _content.get(); }
