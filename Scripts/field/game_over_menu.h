#pragma once
// The screen that ends every stage attempt: title, details, the rewards gained, and the next step as signals
// (retry, next stage, menu, bonus hunt), plus the stage damage chart after a win. It never changes the save or the
// scene; the run controller answers its signals and frees it. The module also holds the hero's exit lines.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/canvas/canvas_layer.h"
#include "engine/core/variant.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {
class CenterContainer;
class Control;
class Label;
class TextureButton;
class VBoxContainer;
}  // namespace engine
class DamageLedger;
class PixelStatusLabel;

// What a stage attempt ended with, as the screen shows it.
struct GameOverResult {
    int64_t chapter = 1;
    int64_t stage = 1;
    int64_t regular_kills = 0;
    int64_t bosses_killed = 0;
    bool stage_won = false;
    std::string reason{};  // the title of an attempt not won
    int64_t kill_goal = 100;
    int64_t boss_goal = 3;
    int64_t reward_exp = 0;
    int64_t hero_level = 1;
    int64_t reward_crystals = 0;
    int64_t reward_rolls = 0;
    bool save_failed = false;
};

class GameOverMenu final : public engine::CanvasLayer {
public:
    static constexpr int LAYER = 20;
    static constexpr size_t JOKES_PER_HALF = 20;
    static constexpr std::string_view CONTINUE_TOOLTIP =
        "Free bonus hunt. Three starts per rolling hour; earn up to 50 crystals from kills.";

    static const std::array<std::string_view, 2 * JOKES_PER_HALF> CASTLE_VICTORY_JOKES;
    static const std::array<std::string_view, JOKES_PER_HALF> SEWER_EXIT_JOKES;
    // Line (chapter − 1) mod 20, of the throne half when stage is 2.
    static std::string castle_victory_joke(int64_t chapter, int64_t stage);
    static std::string sewer_exit_joke(int64_t chapter, int64_t stage);
    // Each word's first letter kept in capitals, the rest lower case.
    static std::string title_case(std::string_view text);

    GameOverMenu();
    ~GameOverMenu() override;

    engine::Signal<> retry_requested;
    engine::Signal<> next_stage_requested;
    engine::Signal<> menu_requested;
    engine::Signal<> continue_requested;

    // In the order the run controller calls them, after adding the screen to the tree.
    void show_result(const GameOverResult& result);
    void show_transition_hint();
    void set_endless_result(int64_t mobs, int64_t bosses);
    void set_training_result(bool won, int64_t gems);
    void set_bonus_result(int64_t gems, bool final_stage = false);
    void allow_continue(bool value);
    void set_damage_ledger(std::shared_ptr<const DamageLedger> ledger);

    // Reached by the run controller by name.
    engine::Label* details_label() const;
    void _show_reward_icons(const engine::Dictionary& rewards);
    void _refresh_continue();

    // The buttons' actions, as a press runs them.
    void press_primary();
    void press_menu();
    void press_continue();
    void open_damage_chart();

    // What the screen shows, for tests and the scripted runs.
    std::string title_text() const;
    std::string details_text() const;
    std::string primary_caption() const;
    bool primary_visible() const;
    std::string continue_caption() const;
    bool continue_visible() const;
    bool continue_disabled() const;
    std::string continue_tooltip() const;
    bool damage_button_visible() const;
    bool stage_won() const { return _stage_won; }
    engine::Control* reward_row() const;
    engine::Control* content() const;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    static size_t joke_of_run(int64_t chapter);
    void build();
    void open_bonus_help();

    engine::Weak<engine::Control> _backdrop;
    engine::Weak<engine::Control> _content;
    engine::Weak<engine::VBoxContainer> _top;
    engine::Weak<engine::Label> _title;
    engine::Weak<engine::Label> _details;
    engine::Weak<engine::TextureButton> _primary;
    engine::Weak<PixelStatusLabel> _primary_label;
    engine::Weak<engine::TextureButton> _menu;
    engine::Weak<engine::TextureButton> _continue;
    engine::Weak<PixelStatusLabel> _continue_label;
    engine::Weak<engine::TextureButton> _damage_button;
    engine::Weak<engine::CenterContainer> _reward_center;
    engine::Weak<engine::Control> _bonus_help;
    std::shared_ptr<const DamageLedger> _damage_ledger;
    bool _stage_won = false;
    double _continue_poll = 0.0;
    bool built_ = false;
};
