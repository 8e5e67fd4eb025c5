#include "engine/core/atomic_file.h"

#include <optional>

#include "engine/core/file_layer.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

struct StepFailure {
    const char* step;
    Error error;
};

// Writes, syncs and closes the companion; the first failing step, if any.
std::optional<StepFailure> write_companion(FileLayer& layer, const std::string& companion, std::string_view data,
                                           unsigned mode) {
    const OpenResult file = layer.open_for_write(companion, mode);
    if (file.error != Error::Ok) return StepFailure{"open", file.error};
    std::optional<StepFailure> failure;
    if (const Error error = layer.write(file.handle, data); error != Error::Ok) {
        failure = StepFailure{"write", error};
    } else if (const Error synced = layer.fsync(file.handle); synced != Error::Ok) {
        failure = StepFailure{"sync", synced};
    }
    const Error closed = layer.close(file.handle);
    if (!failure && closed != Error::Ok) failure = StepFailure{"close", closed};
    return failure;
}

Error report(const std::string& path, const StepFailure& failure) {
    log_warning(format("Could not save '%s' (%s failed): %s.", path.c_str(), failure.step, error_text(failure.error)));
    return failure.error;
}

}  // namespace

Error write_file_atomic(const std::string& path, std::string_view data, std::string_view companion_suffix,
                        unsigned mode, AtomicWriteStep* failed_step) {
    AtomicWriteStep ignored = AtomicWriteStep::None;
    AtomicWriteStep& step = failed_step != nullptr ? *failed_step : ignored;
    step = AtomicWriteStep::Companion;
    if (companion_suffix.empty()) {
        log_error(format("Atomic write of '%s' needs a companion suffix.", path.c_str()));
        return Error::InvalidParameter;
    }
    FileLayer& layer = file_layer();
    // Renaming over a link would cut off the file it leads to; a link to nothing may be a drive not mounted.
    const TargetResult target = layer.replacement_target(path);
    if (target.error != Error::Ok) {
        log_warning(format("Could not save '%s': %s; the link was left as it is.", path.c_str(),
                           error_text(target.error)));
        return target.error;
    }
    const std::string companion = target.path + std::string(companion_suffix);
    // A companion left by an interrupted write would keep its old permissions through the truncating open. One
    // that cannot be removed (a folder of that name) would fail every write, so the failure names it.
    if (const Error left = layer.remove(companion);
        left != Error::Ok && left != Error::FileNotFound && layer.path_kind(companion) != PathKind::Missing) {
        log_warning(format("Could not save '%s': '%s' is in the way and cannot be removed (%s).", path.c_str(),
                           companion.c_str(), error_text(left)));
        return left;
    }
    if (const std::optional<StepFailure> failure = write_companion(layer, companion, data, mode)) {
        layer.remove(companion);
        return report(path, *failure);
    }
    step = AtomicWriteStep::Rename;
    if (const Error error = layer.rename_replace(companion, target.path); error != Error::Ok) {
        layer.remove(companion);
        return report(path, {"rename", error});
    }
    // The rename has happened: the new data is what a reader sees, so answering a failure would make the caller
    // promise that nothing changed. Only the rename's durability across a power loss is in doubt.
    if (const Error error = layer.fsync_folder(folder_of(target.path)); error != Error::Ok) {
        log_warning(format("Saved '%s', but its folder could not be synced: %s.", path.c_str(), error_text(error)));
    }
    step = AtomicWriteStep::None;
    return Error::Ok;
}

}  // namespace engine
