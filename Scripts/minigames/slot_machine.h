#pragma once
// The manual-stop Slots of older Dungeon Run plays: three reels on one strip, stopped left to right by the player.
// The screen saves every stop the moment it is made, so the node starts from the stops the saved play holds.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/minigames/minigame_game.h"

namespace engine {
class Texture;
}

class SlotMachine final : public MinigameGame {
public:
    static constexpr size_t REELS = 3;
    static constexpr double CELLS = 16.0;
    static constexpr std::array<double, REELS> SPEEDS = {4.0, 8.0, 14.0};
    static constexpr double HERO_CHASE_SPEED = 32.0;
    static constexpr double BOUNCE_SECONDS = 0.38;
    static constexpr int64_t HERO_SYMBOL = 5;
    static constexpr engine::Vector2 MIN_DRAWN_SIZE{120, 180};
    static constexpr std::array<std::string_view, 6> LEGEND = {"2 cubes",      "+1", "1 Burst",
                                                                "500 crystals", "+1", "Weekly hero"};

    SlotMachine();

    // Reel phases drawn from the seed; the saved stops stand, every reel settled; nothing spins yet.
    void start(const MinigameRound& round) override;
    void spin();
    // Stops the leftmost spinning reel on the symbol nearest the centre line; −1 (logged) outside a spinning round.
    int64_t stop_next();
    bool settled() const;
    const std::vector<int64_t>& stops() const { return stops_; }
    bool spinning() const { return spinning_; }

    double phase(size_t reel) const { return phases_[reel]; }
    double speed(size_t reel) const;
    std::string_view caption(size_t reel) const;
    // How far a stopped reel is shifted, in rows, while it bounces.
    double shift(size_t reel) const;
    // The frame step, also for a test's own clock.
    void advance(double delta);

protected:
    void _process(double delta) override;
    void _draw() override;

private:
    std::shared_ptr<engine::Texture> symbol_texture(int64_t symbol) const;
    void draw_reel(size_t reel, engine::Rect2 window);

    std::array<double, REELS> phases_{};
    std::array<double, REELS> ages_{};
    std::array<double, REELS> fractions_{};
    std::vector<int64_t> stops_;
    bool spinning_ = false;
    std::string hero_;
};
