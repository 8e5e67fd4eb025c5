#pragma once
// The cell plan of a throne-hall stage from a seed: the treasure square, the carpeted nave to the hero's entrance,
// the gate hallway to the north wall, side halls and spurs, their dressing, the furnishing zones, lone pieces and
// ground debris. One seed always gives the same plan; every draw comes from the one layout generator in a fixed
// order. Pure data work, so it may run on the journey's worker thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/maps/outdoor/cell_set.h"
#include "engine/core/rng.h"

namespace maps {

struct CastlePropEntry {
    std::string kind;
    engine::Vector2 cell;  // foot point in cell units
    bool flip = false;
    float scale = 1.0F;
    std::string role;
    bool allow_carpet = false;
    bool operator==(const CastlePropEntry&) const = default;
};

struct CastleDebris {
    std::string kind;
    engine::Vector2 cell;
    float height = 0.0F;
    bool flip = false;
    bool operator==(const CastleDebris&) const = default;
};

struct CastleZone {
    std::string type;
    Cell center;
    std::vector<Cell> cells;
    std::vector<std::pair<Cell, std::string>> placed;
    bool operator==(const CastleZone&) const = default;
};

struct CastleGatePlan {
    engine::Vector2 center;
    int hallway = 0;
    std::vector<Cell> cells;
    bool joins_end = false;
};

struct CastleHallLayout {
    CellSet land;
    CellSet roads;
    Cell clearing;
    Cell entrance;
    CastleGatePlan gate;
    std::string style;
    Cell nave_dir;
    int nave_length = 0;
    int halls = 0;
    int dead_ends = 0;
    std::vector<CastleZone> zones;
    std::vector<CastlePropEntry> props;
    int scattered = 0;
    int cleared = 0;
    std::vector<CastleDebris> debris;
    int64_t seed = 0;
};

class CastleSeasideLayout {
public:
    static constexpr Cell GRID{32, 22};
    static constexpr Cell PADDING{4, 4};
    static constexpr int MIN_NAVE = 7;
    static constexpr int MAX_NAVE = 13;
    static constexpr int MAX_WING = 16;
    static constexpr int GATE_CLEARANCE = 6;
    static constexpr int GATE_ROW = 1;
    static constexpr float PILLAR_FOOT_Y = 0.8F;

    CastleHallLayout build(int64_t seed_value);

    bool solid(Cell cell) const;
    bool interior(Cell cell, int margin) const;
    static Cell _side(Cell dir) { return {dir.y, dir.x}; }

    struct Nave {
        Cell treasure;
        Cell dir;
        int length = 1;
        std::string style;
        int spacing = 4;
    };
    static Cell _nave_center(const Nave& nave, int step) { return nave.treasure + nave.dir * (3 + step); }

private:
    struct Hall {
        std::vector<Cell> cells;
        Cell dir;
        int step = 0;
        int side = 0;
    };
    struct Spur {
        std::vector<Cell> cells;
        Cell dir;
    };

    Nave _plan_nave();
    int _nave_fit(Cell treasure, Cell dir, int limit) const;
    CastleGatePlan _plan_gate(const Nave& nave);
    int _reach(Cell start, Cell dir, int limit) const;
    std::vector<Hall> _plan_halls(const Nave& nave);
    std::vector<Spur> _plan_spurs(const std::vector<Hall>& halls);
    void _add(const std::string& kind, engine::Vector2 foot, bool flip = false, float scale = 1.0F,
              const std::string& role = {}, bool allow_carpet = false);
    void _block_area(Cell cell, int r);
    void _dress_treasure(Cell t);
    void _dress_nave(const Nave& nave, const std::vector<Hall>& halls, const CastleGatePlan& gate);
    void _dress_hall_end(const Hall& hall);
    void _dress_spur_end(const Spur& spur);
    bool road(Cell cell) const { return _roads.contains(cell); }

    // Furnishing.
    bool _is_free(Cell cell) const;
    std::vector<CastleZone> _plan_zones();
    void _collapse_zone(CastleZone& zone);
    int _scatter_lone_props();
    int _open_pockets(Cell entrance);
    std::vector<CastleDebris> _plan_debris(const std::vector<CastleZone>& zones);
    bool _clear_around(Cell cell, int radius) const;
    CastleDebris _debris(const std::string& kind, Cell cell, float height);

public:
    static bool compatible(const std::string& a, const std::string& b, bool horizontal);
    static double _affinity(const std::string& kind, const std::string& neighbour);

private:
    CellSet _land;
    CellSet _roads;
    CellSet _blocked;
    std::vector<CastlePropEntry> _props;
    engine::Rng _rng;
    int64_t _seed_value = 0;
};

}  // namespace maps
