#pragma once
// The Darts prize wheel the minigame screen draws itself: the sectors of a wheel version and pool with their icons,
// captions and chances, its idle turning, and the throw that carries the dart into the sector the seed drew and
// slows the wheel until that sector stands under the pointer. The player's timing changes only the picture.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/variant.h"

namespace engine {
class CanvasItem;
class Texture;
}  // namespace engine

struct DartSector {
    std::shared_ptr<engine::Texture> icon;
    std::string caption;
    std::string chance;  // "48.55%"
    std::string tooltip;
    bool key = false;  // a key sector of the daily wheel: its legend icon is larger
};

// What a wheel shows: the held play's version, pool, hero and seed, else today's wheel with the weekly hero.
struct DartWheelSource {
    int64_t version = 0;
    engine::Array pool;
    std::string hero;                // the held play's hero, else the weekly one
    std::optional<int64_t> seed;     // the held play's, for the random ticket's art
};

namespace darts_wheel {

inline constexpr double SPIN_SPEED = 12.0;
inline constexpr double FLIGHT_DURATION = 0.24;
inline constexpr double SPIN_DURATION = 2.2;
inline constexpr double REDUCED_FLIGHT_DURATION = 0.12;
inline constexpr double REDUCED_SPIN_DURATION = 0.13;
inline constexpr const char* BOARD = "Icons/UI/dart_board.png";
inline constexpr std::array<const char*, 5> DART_ICONS = {"Icons/UI/crystal.png", "Icons/UI/die.png",
                                                          "Icons/floor wipe.png", "Icons/RPG/Icon19.png",
                                                          "UI/overlays/wood/hud.png"};

std::vector<DartSector> sectors(const DartWheelSource& source);
// A weight out of 10000 as a percentage: "48.55", "0.9", "12".
std::string chance_text(int64_t weight);

}  // namespace darts_wheel

class DartsWheel {
public:
    double angle = 0.0;
    double spin_start = 0.0;
    double impact = 0.0;
    double spin_end = 0.0;
    double spin_time = 0.0;
    double flight = 0.0;
    int64_t prize = -1;
    size_t count = 0;

    // The turning of a wheel no dart is in; a still wheel under reduced motion.
    void turn(double delta, bool reduced_motion);
    // The throw at sector `won` of `sectors`.
    void throw_dart(int64_t won, size_t sectors, bool reduced_motion);
    // One frame of the flight and slow-down; true once the wheel has come to rest.
    bool advance(double delta, bool reduced_motion);
    bool flying() const { return flight < 1.0; }

    // The wheel's radius and centre for a screen width and an arena.
    static float radius(float screen_width, engine::Rect2 arena);
    static engine::Vector2 centre(float screen_width, engine::Rect2 arena);
    // The board, the sector icons, the pointer and, once thrown, the dart.
    void draw(engine::CanvasItem& canvas, const std::shared_ptr<engine::Texture>& board,
              const std::vector<DartSector>& shown, float screen_width, engine::Rect2 arena, bool dart) const;
};
