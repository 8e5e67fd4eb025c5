#include "engine/core/file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>

namespace engine {

namespace {

// Retries a system call that was interrupted by a signal before doing anything.
template <typename Call>
auto retry_on_eintr(Call call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

bool is_link(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

OpenResult PosixFileLayer::open_for_write(const std::string& path, unsigned mode) {
    const int fd = retry_on_eintr(
        [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode)); });
    if (fd < 0) return {Error::FileCantOpen, -1};
    return {Error::Ok, fd};
}

Error PosixFileLayer::write(FileHandle handle, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = retry_on_eintr([&] { return ::write(handle, data.data(), data.size()); });
        // Zero bytes written for a non-empty request means no room is left: stop rather than spin.
        if (written <= 0) return Error::FileCantWrite;
        data.remove_prefix(static_cast<size_t>(written));
    }
    return Error::Ok;
}

Error PosixFileLayer::fsync(FileHandle handle) {
    return retry_on_eintr([&] { return ::fsync(handle); }) == 0 ? Error::Ok : Error::FileCantWrite;
}

Error PosixFileLayer::close(FileHandle handle) {
    // Linux releases the descriptor even when close is interrupted, so EINTR must not be retried; the data was
    // already synced by then, so it is not a failure either.
    if (::close(handle) == 0 || errno == EINTR) return Error::Ok;
    return Error::FileCantWrite;
}

ReadResult PosixFileLayer::read_whole(const std::string& path, size_t max_bytes) {
    // Non-blocking: opening a FIFO must not wait for a writer; it is refused below like any other special file.
    const int fd = retry_on_eintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) return {Error::FileCantRead, {}};
        return {is_link(path) ? Error::FileLinkBroken : Error::FileNotFound, {}};
    }
    ReadResult result;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = Error::FileCantRead;
    } else if (!S_ISREG(info.st_mode)) {
        result.error = Error::FileNotRegular;
    } else if (static_cast<uintmax_t>(info.st_size) > max_bytes) {
        result.error = Error::FileTooLarge;
    } else {
        result.data.reserve(static_cast<size_t>(info.st_size));
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t got = retry_on_eintr([&] { return ::read(fd, chunk, sizeof chunk); });
            if (got == 0) break;
            if (got < 0) {
                result.error = Error::FileCantRead;
                break;
            }
            // A file that grows while it is read is held to the cap too.
            if (static_cast<size_t>(got) > max_bytes - result.data.size()) {
                result.error = Error::FileTooLarge;
                break;
            }
            result.data.append(chunk, static_cast<size_t>(got));
        }
        if (result.error != Error::Ok) result.data.clear();
    }
    ::close(fd);
    return result;
}

Error PosixFileLayer::rename_replace(const std::string& from, const std::string& to) {
    if (retry_on_eintr([&] { return ::rename(from.c_str(), to.c_str()); }) == 0) return Error::Ok;
    return errno == ENOENT ? Error::FileNotFound : Error::FileCantWrite;
}

TargetResult PosixFileLayer::replacement_target(const std::string& path) {
    if (!is_link(path)) return {Error::Ok, path};
    char target[PATH_MAX];
    if (::realpath(path.c_str(), target) == nullptr) return {Error::FileLinkBroken, {}};
    return {Error::Ok, target};
}

Error PosixFileLayer::remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return Error::Ok;
    return errno == ENOENT ? Error::FileNotFound : Error::FileCantWrite;
}

Error PosixFileLayer::fsync_folder(const std::string& path) {
    const int fd = retry_on_eintr([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return Error::FileCantOpen;
    const int synced = retry_on_eintr([&] { return ::fsync(fd); });
    // EINVAL: this file system cannot sync a folder; there is nothing more to be done for it.
    const bool ok = synced == 0 || errno == EINVAL;
    ::close(fd);
    return ok ? Error::Ok : Error::FileCantWrite;
}

PathKind PosixFileLayer::path_kind(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return PathKind::Missing;
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::File;
}

ListResult PosixFileLayer::list_folder(const std::string& path) {
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) return {errno == ENOENT ? Error::FileNotFound : Error::FileCantOpen, {}};
    ListResult result;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool is_folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            is_folder = ::fstatat(::dirfd(folder), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        result.entries.push_back({std::string(name), is_folder});
    }
    ::closedir(folder);
    return result;
}

Error PosixFileLayer::make_folder(const std::string& path, unsigned mode) {
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return Error::Ok;
    if (errno == EEXIST && path_kind(path) == PathKind::Folder) return Error::Ok;
    return Error::CantCreate;
}

namespace {

// Null means the POSIX layer; a pointer rather than a global object so that the layer works during static
// initialisation too.
std::atomic<FileLayer*> swapped_layer{nullptr};

FileLayer& posix_layer() {
    static PosixFileLayer layer;
    return layer;
}

}  // namespace

FileLayer& file_layer() {
    FileLayer* const layer = swapped_layer.load(std::memory_order_acquire);
    return layer != nullptr ? *layer : posix_layer();
}

ScopedFileLayer::ScopedFileLayer(FileLayer& layer)
    : previous_(swapped_layer.exchange(&layer, std::memory_order_acq_rel)) {}

ScopedFileLayer::~ScopedFileLayer() { swapped_layer.store(previous_, std::memory_order_release); }

}  // namespace engine
