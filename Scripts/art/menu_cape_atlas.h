#pragma once
// Rebuilds a hero's five-pose menu cape atlas for one cape colour and tier from the packed cell files: one full
// atlas per hero (ember, tier 0) and a patch of the rectangles that differ for every other colour and tier.
//
// Both are little-endian files of rectangles with their raw RGBA8 pixels, the cell list compressed with zstd (see
// the README). Every size and count is checked against the image it builds before anything is allocated, so a
// damaged file gives a logged line and no image. Nothing is cached: each call reads the files afresh.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/render/image.h"

namespace menu_cape_atlas {

inline constexpr std::string_view DIRECTORY = "Capes/runtime_menu/";
inline constexpr std::array<std::string_view, 6> HEROES = {"scamp", "brog", "hedgey", "otto", "tuck", "bruno"};
inline constexpr std::array<std::string_view, 5> COLOURS = {"ember", "storm", "frost", "briar", "dawn"};
inline constexpr int TIERS = 5;
inline constexpr uint32_t VERSION = 2;
inline constexpr uint32_t MAX_SIDE = 8192;
inline constexpr uint32_t MAX_RECTANGLES = 65536;
inline constexpr uint32_t MAX_CELLS = 65536;

// The atlas of hero (a cape art name), colour and tier 0..4; null, logged, on any fault.
std::shared_ptr<engine::Image> reconstruct(std::string_view hero, std::string_view colour, int tier);

// The byte-level steps, for the reader above and its fuzz target; path only names the file in log lines.
// A base file's image, or null.
std::shared_ptr<engine::Image> read_base(std::span<const uint8_t> file, const std::string& path);
// A patch file laid over base in place; false, base unchanged, on a fault.
bool apply_patch(engine::Image& base, std::span<const uint8_t> file, const std::string& path);
// The image of a cell block (the length, then the zstd data to the end), or null.
std::shared_ptr<engine::Image> read_cells(std::span<const uint8_t> block, int width, int height,
                                          const std::string& path);

}  // namespace menu_cape_atlas
