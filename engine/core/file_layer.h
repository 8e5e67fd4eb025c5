#pragma once
// The primitive file operations everything else goes through, behind one swappable interface so that tests can
// fail any step on purpose. `file_layer()` is the current layer: the real POSIX one unless a test swapped another
// in with `ScopedFileLayer`.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.h"

namespace engine {

using FileHandle = int;

// A missing file is FileNotFound, but a symbolic link to one is FileLinkBroken: its file may come back (a drive
// mounted again). Anything but a regular file at the path (a folder, a FIFO, a device) is FileNotRegular; a file
// past the caller's cap is FileTooLarge; anything else that stops the read (no permission, an I/O error) is
// FileCantRead.
struct ReadResult {
    Error error = Error::Ok;
    std::string data;

    bool ok() const { return error == Error::Ok; }
};

struct TargetResult {
    Error error = Error::Ok;
    std::string path;
};

struct OpenResult {
    Error error = Error::Ok;
    FileHandle handle = -1;
};

enum class PathKind { Missing, File, Folder };

struct FolderEntry {
    std::string name;
    bool is_folder = false;
};

struct ListResult {
    Error error = Error::Ok;
    std::vector<FolderEntry> entries;  // in the order the system gives, without "." and ".."
};

class FileLayer {
public:
    FileLayer() = default;
    FileLayer(const FileLayer&) = delete;
    FileLayer& operator=(const FileLayer&) = delete;
    virtual ~FileLayer() = default;

    // Creates or truncates the file for writing; `mode` applies when it is created.
    virtual OpenResult open_for_write(const std::string& path, unsigned mode) = 0;
    // Writes all of `data` or fails.
    virtual Error write(FileHandle handle, std::string_view data) = 0;
    virtual Error fsync(FileHandle handle) = 0;
    // Releases the handle even when it reports an error.
    virtual Error close(FileHandle handle) = 0;

    // Only a regular file, judged on the opened descriptor (so a swap after a check cannot fool it), of at most
    // max_bytes.
    virtual ReadResult read_whole(const std::string& path, size_t max_bytes) = 0;
    // Replaces an existing `to` in one step.
    virtual Error rename_replace(const std::string& from, const std::string& to) = 0;
    // What replacing `path` must rename over to keep a symbolic link there: `path` itself unless it is a link, else
    // the file at the end of its chain of links; FileLinkBroken when that file cannot be reached.
    virtual TargetResult replacement_target(const std::string& path) = 0;
    virtual Error remove(const std::string& path) = 0;
    virtual Error fsync_folder(const std::string& path) = 0;
    virtual PathKind path_kind(const std::string& path) = 0;
    virtual ListResult list_folder(const std::string& path) = 0;
    // One level; Ok when the folder is already there.
    virtual Error make_folder(const std::string& path, unsigned mode) = 0;
};

// The real one. Stateless, so safe to use from any thread.
class PosixFileLayer final : public FileLayer {
public:
    OpenResult open_for_write(const std::string& path, unsigned mode) override;
    Error write(FileHandle handle, std::string_view data) override;
    Error fsync(FileHandle handle) override;
    Error close(FileHandle handle) override;
    ReadResult read_whole(const std::string& path, size_t max_bytes) override;
    Error rename_replace(const std::string& from, const std::string& to) override;
    TargetResult replacement_target(const std::string& path) override;
    Error remove(const std::string& path) override;
    Error fsync_folder(const std::string& path) override;
    PathKind path_kind(const std::string& path) override;
    ListResult list_folder(const std::string& path) override;
    Error make_folder(const std::string& path, unsigned mode) override;
};

FileLayer& file_layer();

// Makes `layer` the current one for its lifetime, then restores the one before. Swap layers only while no other
// thread is using files.
class ScopedFileLayer {
public:
    explicit ScopedFileLayer(FileLayer& layer);
    ~ScopedFileLayer();
    ScopedFileLayer(const ScopedFileLayer&) = delete;
    ScopedFileLayer& operator=(const ScopedFileLayer&) = delete;

private:
    FileLayer* previous_;
};

}  // namespace engine
