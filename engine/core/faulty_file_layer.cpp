#include "engine/core/faulty_file_layer.h"

namespace engine {

namespace {

bool matches(const std::string& path, const std::string& fragment) {
    return !path.empty() && path.find(fragment) != std::string::npos;
}

}  // namespace

void FaultyFileLayer::fail_on(FileStep step, std::string path_fragment, int nth) {
    const std::lock_guard lock(mutex_);
    rules_.push_back({step, std::move(path_fragment), nth < 1 ? 1 : nth, std::nullopt});
}

void FaultyFileLayer::fail_always(FileStep step, std::string path_fragment) {
    const std::lock_guard lock(mutex_);
    rules_.push_back({step, std::move(path_fragment), 0, std::nullopt});
}

void FaultyFileLayer::short_write_on(std::string path_fragment, std::size_t kept_bytes, int nth) {
    const std::lock_guard lock(mutex_);
    rules_.push_back({FileStep::Write, std::move(path_fragment), nth < 1 ? 1 : nth, kept_bytes});
}

void FaultyFileLayer::clear() {
    const std::lock_guard lock(mutex_);
    rules_.clear();
}

int FaultyFileLayer::injected() const {
    const std::lock_guard lock(mutex_);
    return injected_;
}

std::optional<FaultyFileLayer::Rule> FaultyFileLayer::take_failure(FileStep step, const std::string& path,
                                                                   const std::string& other_path) {
    const std::lock_guard lock(mutex_);
    std::optional<Rule> failure;
    for (Rule& rule : rules_) {
        if (rule.step != step) continue;
        if (!matches(path, rule.path_fragment) && !matches(other_path, rule.path_fragment)) continue;
        ++rule.seen;
        if (!failure && (rule.nth == 0 || rule.seen == rule.nth)) failure = rule;
    }
    if (failure) ++injected_;
    return failure;
}

std::string FaultyFileLayer::path_of(FileHandle handle) const {
    const std::lock_guard lock(mutex_);
    const auto found = open_paths_.find(handle);
    return found != open_paths_.end() ? found->second : std::string();
}

OpenResult FaultyFileLayer::open_for_write(const std::string& path, unsigned mode) {
    if (take_failure(FileStep::Open, path)) return {Error::FileCantOpen, -1};
    const OpenResult result = inner_.open_for_write(path, mode);
    if (result.error == Error::Ok) {
        const std::lock_guard lock(mutex_);
        open_paths_[result.handle] = path;
    }
    return result;
}

Error FaultyFileLayer::write(FileHandle handle, std::string_view data) {
    const std::optional<Rule> failure = take_failure(FileStep::Write, path_of(handle));
    if (!failure) return inner_.write(handle, data);
    if (failure->kept_bytes) inner_.write(handle, data.substr(0, *failure->kept_bytes));
    return Error::FileCantWrite;
}

Error FaultyFileLayer::fsync(FileHandle handle) {
    if (take_failure(FileStep::Fsync, path_of(handle))) return Error::FileCantWrite;
    return inner_.fsync(handle);
}

Error FaultyFileLayer::close(FileHandle handle) {
    const bool fail = take_failure(FileStep::Close, path_of(handle)).has_value();
    {
        const std::lock_guard lock(mutex_);
        open_paths_.erase(handle);
    }
    const Error closed = inner_.close(handle);
    return fail ? Error::FileCantWrite : closed;
}

ReadResult FaultyFileLayer::read_whole(const std::string& path, size_t max_bytes) {
    if (take_failure(FileStep::Read, path)) return {Error::FileCantRead, {}};
    return inner_.read_whole(path, max_bytes);
}

Error FaultyFileLayer::rename_replace(const std::string& from, const std::string& to) {
    if (take_failure(FileStep::Rename, from, to)) return Error::FileCantWrite;
    return inner_.rename_replace(from, to);
}

Error FaultyFileLayer::fsync_folder(const std::string& path) {
    if (take_failure(FileStep::FsyncFolder, path)) return Error::FileCantWrite;
    return inner_.fsync_folder(path);
}

}  // namespace engine
