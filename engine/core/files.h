#pragma once
// Plain files and the user-data folder. Everything goes through file_layer(), so tests can fail any step.
// Failures other than a missing file are logged as warnings with the path and returned.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/file_caps.h"
#include "engine/core/file_layer.h"

namespace engine {

// From --user-dir; set it at start-up, before other threads use files. The default is
// $XDG_DATA_HOME/marrowkeep, else $HOME/.local/share/marrowkeep.
void set_user_dir(std::string dir);
const std::string& user_dir();
// The path of `name` inside the user folder, creating the folder (with its parents) when it is missing; when that
// fails it is logged and the path still returned, so the file operation on it fails cleanly. A name that is empty,
// absolute or holds a ".." component is refused: logged as an error, and the result is empty.
std::string user_path(std::string_view name);

// True for a relative path that cannot leave the folder it is joined to: not absolute, no ".." component, no NUL.
// The empty path (the folder itself) passes.
bool is_confined_path(std::string_view path);
// `path` made absolute against the working folder, without trailing slashes.
std::string absolute_path(std::string_view path);

// True only for a file (not a folder).
bool file_exists(const std::string& path);
// At most max_bytes (a cap of engine/core/file_caps.h, chosen for the file's kind); see FileLayer::read_whole.
ReadResult read_file(const std::string& path, size_t max_bytes);
// error_text, naming the cap when the file was past it.
std::string read_error_text(Error error, size_t max_bytes);
// Not atomic: a failure can leave a partly written file. Owned files use write_file_atomic.
Error write_file(const std::string& path, std::string_view data);
Error rename_replace(const std::string& from, const std::string& to);
Error remove_file(const std::string& path);
// The names in the folder sorted by byte order: files only, unless `include_folders`. Empty when it cannot be opened.
std::vector<std::string> list_folder(const std::string& path, bool include_folders = false);

}  // namespace engine
