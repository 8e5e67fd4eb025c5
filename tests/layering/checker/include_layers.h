#pragma once
// The one direction of includes between the game's folders. Every folder of Scripts/ (its subfolders with it), and
// Scenes/ as one, stands in a layer, lowest first; a folder includes its own files and those of lower layers only.
// The sources are read as text: quoted includes, by root-relative path or relative to the including file.

#include <filesystem>
#include <string>
#include <vector>

namespace include_layers {

// The faults under root/Scripts and root/Scenes, one line each, in path and line order: "path:line: ..." for an
// include of a higher layer or of a folder in no layer, "path: ..." for a file in no layer, then one line per set
// of folders that include each other.
std::vector<std::string> check(const std::filesystem::path& root, const std::vector<std::string>& layers);

}  // namespace include_layers
