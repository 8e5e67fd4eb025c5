#pragma once
// Pictures the catalogues read from the packaged resources.

#include <memory>
#include <string_view>

#include "engine/render/image.h"

namespace packaged_image {

// The decoded picture at a resource path, or null when there is none there (a picture that cannot be decoded is
// also null; the decoder logs why). Callers log what the missing picture means to them.
std::shared_ptr<engine::Image> load(std::string_view path);

}  // namespace packaged_image
