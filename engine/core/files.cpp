#include "engine/core/files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/core/atomic_file_writer.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

constexpr unsigned kFolderMode = 0755;
constexpr unsigned kFileMode = 0644;

void warn_failure(const char* what, const std::string& path, Error error) {
    log_warning(format("Could not %s '%s': %s.", what, path.c_str(), error_text(error)));
}

std::string default_user_dir() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home != nullptr && data_home[0] == '/') return absolute_path(data_home) + "/marrowkeep";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return absolute_path(home) + "/.local/share/marrowkeep";
    log_warning("Neither XDG_DATA_HOME nor HOME is set; user data goes to 'marrowkeep' in the working folder.");
    return absolute_path("marrowkeep");
}

struct UserFolder {
    std::mutex mutex;
    std::string dir = default_user_dir();
    bool created = false;
};

UserFolder& user_folder() {
    static UserFolder folder;
    return folder;
}

Error make_folders(const std::string& path) {
    FileLayer& layer = file_layer();
    if (layer.path_kind(path) == PathKind::Folder) return Error::Ok;
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const Error error = layer.make_folder(path.substr(0, slash), kFolderMode);
        if (error != Error::Ok) return error;
    }
    return layer.make_folder(path, kFolderMode);
}

}  // namespace

void set_user_dir(std::string dir) {
    UserFolder& folder = user_folder();
    const std::lock_guard lock(folder.mutex);
    folder.dir = absolute_path(dir);
    folder.created = false;
}

const std::string& user_dir() { return user_folder().dir; }

std::string user_path(std::string_view name) {
    if (name.empty() || !is_confined_path(name)) {
        log_error(format("User file name '%.*s' is refused: it must be relative and stay inside the user folder.",
                         static_cast<int>(name.size()), name.data()));
        return {};
    }
    UserFolder& folder = user_folder();
    const std::lock_guard lock(folder.mutex);
    if (!folder.created) {
        const Error error = make_folders(folder.dir);
        if (error == Error::Ok) {
            folder.created = true;
        } else {
            warn_failure("create the user folder", folder.dir, error);
        }
    }
    return folder.dir + "/" + std::string(name);
}

bool is_confined_path(std::string_view path) {
    if (!path.empty() && path.front() == '/') return false;
    if (path.find('\0') != std::string_view::npos) return false;
    const std::vector<std::string> parts = split(path, "/");
    return std::none_of(parts.begin(), parts.end(), [](const std::string& part) { return part == ".."; });
}

std::string absolute_path(std::string_view path) {
    std::string result;
    if (path.empty() || path.front() != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) != nullptr) result = cwd;
        result += '/';
    }
    result += path;
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

bool file_exists(const std::string& path) {
    return unsettled_write(path).has_value() || file_layer().path_kind(path) == PathKind::File;
}

ReadResult read_file(const std::string& path, size_t max_bytes) {
    // Bytes still on their way to disk are already what the file holds for everyone in this process.
    std::optional<std::string> handed = unsettled_write(path);
    ReadResult result;
    if (!handed) {
        result = file_layer().read_whole(path, max_bytes);
    } else if (handed->size() > max_bytes) {
        result.error = Error::FileTooLarge;
    } else {
        result.data = std::move(*handed);
    }
    if (result.error != Error::Ok && result.error != Error::FileNotFound) {
        log_warning(format("Could not read '%s': %s.", path.c_str(), read_error_text(result.error, max_bytes).c_str()));
    }
    return result;
}

std::string read_error_text(Error error, size_t max_bytes) {
    if (error == Error::FileTooLarge) return format("file is larger than the %zu bytes allowed for its kind", max_bytes);
    return error_text(error);
}

Error write_file(const std::string& path, std::string_view data) {
    FileLayer& layer = file_layer();
    const OpenResult file = layer.open_for_write(path, kFileMode);
    Error error = file.error;
    if (error == Error::Ok) {
        error = layer.write(file.handle, data);
        const Error closed = layer.close(file.handle);
        if (error == Error::Ok) error = closed;
    }
    if (error != Error::Ok) warn_failure("write", path, error);
    return error;
}

Error rename_replace(const std::string& from, const std::string& to) {
    const Error error = file_layer().rename_replace(from, to);
    if (error != Error::Ok) warn_failure("rename over", to, error);
    return error;
}

Error remove_file(const std::string& path) {
    const Error error = file_layer().remove(path);
    if (error != Error::Ok && error != Error::FileNotFound) warn_failure("remove", path, error);
    return error;
}

std::vector<std::string> list_folder(const std::string& path, bool include_folders) {
    const ListResult listing = file_layer().list_folder(path);
    if (listing.error != Error::Ok && listing.error != Error::FileNotFound) warn_failure("list", path, listing.error);
    std::vector<std::string> names;
    for (const FolderEntry& entry : listing.entries) {
        if (include_folders || !entry.is_folder) names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
