#pragma once
// The three mining reels of the oldest Dungeon Run plays, drawn by the minigame screen: they show the symbols the
// seed gives from the start, cycle while spinning and stop left to right on those same symbols.

#include <cstdint>

#include "Scripts/progress/minigame_prizes.h"
#include "engine/core/geometry.h"

namespace engine {
class CanvasItem;
}

class MiningReels {
public:
    static constexpr double SPIN_SECONDS = 2.0;
    static constexpr double REDUCED_SPIN_SECONDS = 0.25;
    static constexpr double SYMBOLS_PER_SECOND = 14.0;

    // The result the seed gives, shown before and after the spin; the spin's clock back at 0.
    void prepare(int64_t seed, int64_t version);
    // One frame of the spin; true once the reels matched.
    bool advance(double delta, bool reduced_motion);
    // The symbol reel `reel` shows now.
    int64_t shown(size_t reel, bool spinning, bool reduced_motion) const;
    void draw(engine::CanvasItem& canvas, engine::Rect2 arena, bool spinning, bool reduced_motion) const;

private:
    minigame_progress::MiningResult result_;
    int64_t version_ = 1;
    bool has_result_ = false;
    double time_ = 0.0;
};
