#pragma once
// Packaged resources: read-only files under the resource folder, named by relative paths such as
// "Fonts/pixel_font.png" or "Icons/new chest, enhance and key icons.png" (spaces, commas and case as authored).
// A leading "res://" is accepted and stripped. A path that is absolute or holds a ".." component is refused with
// a logged error and treated as missing. Reads go through file_layer().

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/file_caps.h"
#include "engine/core/file_layer.h"

namespace engine {

// From --res; set it at start-up, before other threads use resources. Defaults to "res" in the working folder.
void set_resource_dir(std::string dir);
const std::string& resource_dir();

// The absolute path of the resource, or empty for a refused path. The empty path is the resource folder itself.
std::string resolve_resource_path(std::string_view path);
// True only for a file. Safe to call from any thread.
bool resource_exists(std::string_view path);
// At most max_bytes: the cap of engine/core/file_caps.h for the resource's kind.
ReadResult read_resource(std::string_view path, size_t max_bytes);
// The file names in the resource folder, sorted by byte order; empty when it cannot be opened.
std::vector<std::string> list_resource_folder(std::string_view path);

}  // namespace engine
