/*
 * Keeps the resource list as compile-time data and looks entries up by path. Rows are plain
 * aggregates, and those that are not pictures leave out the size and get zeros. The lookup scans a
 * table from its start and answers a pointer into it, or null when the path is not listed. It uses
 * the table here unless the caller passes another one.
 */
#pragma once
// Every packaged resource the bakers write into res/: the path the game loads it by, its kind and, for a picture,
// its size. Bakers refuse to write anything not listed here, and the bake tests hold res/ to this table, so code
// that loads a resource can rely on what it lists.

#include <span>
#include <string_view>

namespace bake {

// The kind tells whether an entry's size means anything: in the table below, only Picture rows
// give one.
enum class ResourceKind { Picture, Table, Font, Text };

// The path is a view and owns no text. The rows below point at string literals, which last as long
// as the program; an entry built from a temporary string would be left dangling.
struct BakedResource {
    std::string_view path;
    ResourceKind kind;
    int width = 0;  // pictures only
    int height = 0;
};

// Being inline, the table is one object for the whole program, so pointers to its entries can be
// compared across source files. Sizes are in pixels, width first. Paths should stay unique,
// because a lookup never reaches a second row with the same path.
inline constexpr BakedResource MANIFEST[] = {
    {"Fonts/pixel_font.png", ResourceKind::Picture, 1024, 320},
    {"Fonts/pixel_font.json", ResourceKind::Table},
    {"Fonts/Inter-SemiBold.otf", ResourceKind::Font},
    {"Fonts/OFL.txt", ResourceKind::Text},
    // The champions' bare frames.
    {"Hero/Scamp/run_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Scamp/run_2.png", ResourceKind::Picture, 400, 400},
    {"Hero/Scamp/run_3.png", ResourceKind::Picture, 400, 400},
    {"Hero/Scamp/run_4.png", ResourceKind::Picture, 400, 400},
    {"Hero/Scamp/idle_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Scamp/idle_2.png", ResourceKind::Picture, 400, 400},
    {"Hero/Scamp/idle_3.png", ResourceKind::Picture, 400, 400},
    {"Hero/Scamp/idle_4.png", ResourceKind::Picture, 400, 400},
    {"Hero/Brog/processed/run_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Brog/processed/run_2.png", ResourceKind::Picture, 400, 400},
    {"Hero/Brog/processed/run_3.png", ResourceKind::Picture, 400, 400},
    {"Hero/Brog/processed/run_4.png", ResourceKind::Picture, 400, 400},
    {"Hero/Brog/processed/idle_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Brog/processed/idle_2.png", ResourceKind::Picture, 400, 400},
    {"Hero/Hedgey/processed/run_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Hedgey/processed/run_2.png", ResourceKind::Picture, 400, 400},
    {"Hero/Hedgey/processed/run_3.png", ResourceKind::Picture, 400, 400},
    {"Hero/Hedgey/processed/run_4.png", ResourceKind::Picture, 400, 400},
    {"Hero/Hedgey/processed/idle_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Hedgey/processed/idle_2.png", ResourceKind::Picture, 400, 400},
    {"Hero/Otto/processed/run_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Otto/processed/run_2.png", ResourceKind::Picture, 400, 400},
    {"Hero/Otto/processed/run_3.png", ResourceKind::Picture, 400, 400},
    {"Hero/Otto/processed/run_4.png", ResourceKind::Picture, 400, 400},
    {"Hero/Otto/processed/idle_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Otto/processed/idle_2.png", ResourceKind::Picture, 400, 400},
    {"Hero/Tuck/processed/run_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Tuck/processed/run_2.png", ResourceKind::Picture, 400, 400},
    {"Hero/Tuck/processed/run_3.png", ResourceKind::Picture, 400, 400},
    {"Hero/Tuck/processed/run_4.png", ResourceKind::Picture, 400, 400},
    {"Hero/Tuck/processed/idle_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Tuck/processed/idle_2.png", ResourceKind::Picture, 400, 400},
    {"Hero/Bruno/processed/run_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Bruno/processed/run_2.png", ResourceKind::Picture, 400, 400},
    {"Hero/Bruno/processed/run_3.png", ResourceKind::Picture, 400, 400},
    {"Hero/Bruno/processed/run_4.png", ResourceKind::Picture, 400, 400},
    {"Hero/Bruno/processed/idle_1.png", ResourceKind::Picture, 400, 400},
    {"Hero/Bruno/processed/idle_2.png", ResourceKind::Picture, 400, 400},
};

// As a constexpr function it can also check a path at compile time. A caller that passes its own
// table must keep it alive for as long as it uses the returned pointer.
constexpr const BakedResource* find_baked(std::string_view path,
                                         std::span<const BakedResource> manifest = MANIFEST) {
    for (const BakedResource& entry : manifest) {
        // The whole path must match, including case and folders: "Fonts/OFL.txt" finds the fourth
        // row, while "fonts/OFL.txt" or "OFL.txt" finds nothing.
        if (entry.path == path) return &entry;
    }
    // An empty table also ends here, so callers must test for null before they read a size.
    return nullptr;
}

}  // namespace bake
