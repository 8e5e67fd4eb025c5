#pragma once
// How every map builder reads packaged pictures. Safe on the journey's worker thread: it reads files and decodes
// CPU images, never textures.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace map_image_loader {

// The most names a folder listing answers, so that a stray folder cannot make a build walk without end.
inline constexpr size_t MAX_FOLDER_NAMES = 4096;

// A plain file at the path when it decodes to a non-empty picture, else the packaged resource; null when neither.
std::shared_ptr<engine::Image> load_image(const std::string& path);
// Decodes the pictures now, for the loads that follow (on any thread): the next load_image of each path takes its
// picture instead of decoding. A path whose picture still waits is not decoded again.
void prefetch(const std::vector<std::string>& paths);
// Lets go of the prefetched pictures no load took.
void drop_prefetched();
// The size of the picture load_image would give, from its header alone; none when it has no picture header.
std::optional<engine::Vector2i> image_size(const std::string& path);
// The PNG names of the folder (trailing ".remap", then ".import" dropped), each once, in the order first met;
// empty when the folder does not open.
std::vector<std::string> png_files(const std::string& folder);

}  // namespace map_image_loader
