#pragma once
// Development builds: a scene that shows every element of the presentation kit in one border tier, page after page
// (one page every PAGE_FRAMES frames, round and round), so a person can look the whole kit over.

#include <memory>

namespace engine {
class Node;
}

namespace kit_gallery {

inline constexpr int PAGE_FRAMES = 90;
inline constexpr int PAGE_COUNT = 6;

// Null in builds without the development tools.
std::unique_ptr<engine::Node> make(int tier);

}  // namespace kit_gallery
