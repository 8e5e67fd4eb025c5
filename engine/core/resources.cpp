#include "engine/core/resources.h"

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

constexpr std::string_view kResourceScheme = "res://";

std::string& resource_root() {
    static std::string root = absolute_path("res");
    return root;
}

}  // namespace

void set_resource_dir(std::string dir) { resource_root() = absolute_path(dir); }

const std::string& resource_dir() { return resource_root(); }

std::string resolve_resource_path(std::string_view path) {
    std::string_view relative = path;
    if (starts_with(relative, kResourceScheme)) relative.remove_prefix(kResourceScheme.size());
    if (!is_confined_path(relative)) {
        log_error(format("Resource path '%.*s' is refused: it must be relative and stay inside the resources.",
                         static_cast<int>(path.size()), path.data()));
        return {};
    }
    if (relative.empty()) return resource_root();
    return resource_root() + "/" + std::string(relative);
}

bool resource_exists(std::string_view path) {
    const std::string resolved = resolve_resource_path(path);
    return !resolved.empty() && file_layer().path_kind(resolved) == PathKind::File;
}

ReadResult read_resource(std::string_view path, size_t max_bytes) {
    const std::string resolved = resolve_resource_path(path);
    if (resolved.empty()) return {Error::FileNotFound, {}};
    return read_file(resolved, max_bytes);
}

std::vector<std::string> list_resource_folder(std::string_view path) {
    const std::string resolved = resolve_resource_path(path);
    if (resolved.empty()) return {};
    return list_folder(resolved);
}

}  // namespace engine
