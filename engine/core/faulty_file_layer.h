#pragma once
// A file layer for tests that passes everything to another layer but fails the steps it is told to, the way a
// full disk, a read-only folder or a failing device would. Install it with ScopedFileLayer.
//
//     FaultyFileLayer faulty(file_layer());
//     ScopedFileLayer scope(faulty);
//     faulty.fail_on(FileStep::Rename, "save.cfg");          // the first rename of a path holding "save.cfg"
//     faulty.short_write_on("save.cfg.pending", 10);         // keeps 10 bytes, then reports the disk full

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/file_layer.h"

namespace engine {

enum class FileStep { Open, Write, Fsync, Close, Rename, FsyncFolder, Read };

class FaultyFileLayer final : public FileLayer {
public:
    explicit FaultyFileLayer(FileLayer& inner) : inner_(inner) {}

    // Fails the nth (from 1) call of `step` whose path contains `path_fragment` (empty matches every path).
    // A rename matches on either of its paths, a folder sync on the folder's path. A failed close still releases
    // the file.
    void fail_on(FileStep step, std::string path_fragment, int nth = 1);
    // Fails every matching call of `step` until clear().
    void fail_always(FileStep step, std::string path_fragment);
    // The nth matching write stores only its first `kept_bytes` bytes, then fails.
    void short_write_on(std::string path_fragment, std::size_t kept_bytes, int nth = 1);
    void clear();
    // How many failures were injected so far, so a test can tell that its fault really happened.
    int injected() const;

    OpenResult open_for_write(const std::string& path, unsigned mode) override;
    Error write(FileHandle handle, std::string_view data) override;
    Error fsync(FileHandle handle) override;
    Error close(FileHandle handle) override;
    ReadResult read_whole(const std::string& path, size_t max_bytes) override;
    Error rename_replace(const std::string& from, const std::string& to) override;
    TargetResult replacement_target(const std::string& path) override { return inner_.replacement_target(path); }
    Error remove(const std::string& path) override { return inner_.remove(path); }
    Error fsync_folder(const std::string& path) override;
    PathKind path_kind(const std::string& path) override { return inner_.path_kind(path); }
    ListResult list_folder(const std::string& path) override { return inner_.list_folder(path); }
    Error make_folder(const std::string& path, unsigned mode) override { return inner_.make_folder(path, mode); }

private:
    struct Rule {
        FileStep step;
        std::string path_fragment;
        int nth;  // 0: every call
        std::optional<std::size_t> kept_bytes;
        int seen = 0;
    };

    // The rule that fails this call, if any; counts the call against every matching rule.
    std::optional<Rule> take_failure(FileStep step, const std::string& path, const std::string& other_path = {});
    std::string path_of(FileHandle handle) const;

    FileLayer& inner_;
    mutable std::mutex mutex_;
    std::vector<Rule> rules_;
    std::map<FileHandle, std::string> open_paths_;
    int injected_ = 0;
};

}  // namespace engine
