#pragma once
// What the minigame screen needs of a game it embeds. The screen creates each node once, through
// `minigame_games::make`, sets its rectangle on every layout, starts a round for every play and claims what
// `finished` reports; a node never claims, commits or reads the save for the play itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/variant.h"
#include "engine/scene/signal.h"
#include "engine/ui/control.h"

// A round of the held play. The seed is the saved play's, so what the node shows and what the claim derives
// from the seed agree; the rules version picks the round's rules (board size, speed ramp, dinner rules...).
struct MinigameRound {
    int64_t seed = 0;
    int64_t version = 0;
    engine::Dictionary ticket;  // the whole saved play, for a game that resumes from what it holds
};

class MinigameGame : public engine::Control {
public:
    explicit MinigameGame(std::string name) : Control(std::move(name)) {}

    // Reduced motion changes what is drawn, never the simulation.
    void set_reduced_motion(bool on) { reduced_motion_ = on; }
    bool reduced_motion() const { return reduced_motion_; }

    // Begins a round; called again for every later play on the same node.
    virtual void start(const MinigameRound& round) = 0;
    // The claim of the round is saved: a game with an idle look of its own returns to it.
    virtual void stop() {}
    // The screen's action button ("Drop block", "Jump!", "Release!").
    virtual void action() {}
    // Lets go of a pointer the game holds (a drag, a swipe), before the node is paused or hidden.
    virtual void release_pointer() {}
    // Seconds left for the timer plaque; none while the round shows no clock.
    virtual std::optional<double> time_left() const { return std::nullopt; }

    // The round is over: its report, emitted once per round (Fishing reports "caught").
    engine::Signal<const engine::Dictionary&> finished;
    // A line for the notice, and the game's phase where it has phases the screen follows (Fishing), else empty.
    engine::Signal<const std::string&, const std::string&> status_changed;
    // Two meters in 0..1: Fishing's line tension and catch progress.
    engine::Signal<double, double> meters_changed;

protected:
    bool reduced_motion_ = false;
};

namespace minigame_games {

// The game nodes, by the names the screen gives them.
enum class GameNode { Arcade, Snake, DungeonRun, TowerSwing, Slots, Fishing };
std::string_view node_name(GameNode node);

// One entry per game. `kind` is the minigame key the node plays for ("stack" or "catch" for the arcade arena).
// None when the game cannot be built; the screen then shows the failure and lets the player leave.
std::unique_ptr<MinigameGame> make(GameNode node, std::string_view kind);

}  // namespace minigame_games
