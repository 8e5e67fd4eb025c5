#include "Scripts/progress/meta_progress.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "Scripts/progress/reward_notices.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/progress/stored_save.h"
#include "engine/core/atomic_file.h"
#include "engine/core/atomic_file_writer.h"
#include "engine/core/error.h"
#include "engine/core/file_layer.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace meta_progress {

namespace {

constexpr std::string_view COMPANION_SUFFIX = ".pending";
static_assert(REWARD_WRITE_PATH.starts_with(SAVE_PATH) &&
              REWARD_WRITE_PATH.substr(SAVE_PATH.size()) == COMPANION_SUFFIX);

// The atomic write removes its companion on failure; this only matters when that removal failed too.
void remove_left_companion(std::string_view failure_line) {
    const std::string companion = engine::user_path(REWARD_WRITE_PATH);
    if (!engine::file_exists(companion)) return;
    if (const engine::Error error = engine::remove_file(companion); error != engine::Error::Ok) {
        engine::log_error(std::string(failure_line) + engine::error_text(error));
    }
}

void report_failure(const engine::WriteOutcome& outcome) {
    // Loads read the file again, which still holds the last good write.
    saved_settings::forget();
    stored_save::drop_answer();
    if (outcome.failed_step == engine::AtomicWriteStep::Rename) {
        engine::log_error(std::string("Cannot replace stage reward save: ") + engine::error_text(outcome.error));
        remove_left_companion("Cannot remove uncommitted reward save: ");
    } else if (const std::string companion = engine::user_path(REWARD_WRITE_PATH);
               engine::file_layer().path_kind(companion) == engine::PathKind::Folder) {
        // Only the player can move it, so the line says what it is.
        engine::log_error("Cannot save stage rewards: '" + companion +
                          "' is a folder in the way of every save and cannot be removed. The save was kept as it was.");
    } else {
        engine::log_error(std::string("Cannot save stage rewards: ") + engine::error_text(outcome.error));
        remove_left_companion("Cannot remove partial reward save: ");
    }
}

// Main thread only, like every commit.
std::unique_ptr<engine::AtomicFileWriter>& live_writer() {
    static std::unique_ptr<engine::AtomicFileWriter> writer;
    return writer;
}

// The writer of the save in the current user folder (tests move the folder between cases).
engine::AtomicFileWriter& save_writer() {
    std::unique_ptr<engine::AtomicFileWriter>& writer = live_writer();
    const std::string path = engine::user_path(SAVE_PATH);
    if (!writer || writer->path() != path) {
        if (writer) writer->wait();
        writer.reset();
        writer = std::make_unique<engine::AtomicFileWriter>(path, std::string(COMPANION_SUFFIX), report_failure);
    }
    return *writer;
}

OffFrameCommits*& open_off_frame_commits() {
    static OffFrameCommits* innermost = nullptr;
    return innermost;
}

}  // namespace

OffFrameCommits::OffFrameCommits(std::function<void(bool saved)> settled)
    : settled_(std::move(settled)), outer_(open_off_frame_commits()) {
    open_off_frame_commits() = this;
}

OffFrameCommits::~OffFrameCommits() { open_off_frame_commits() = outer_; }

void settle_commits() {
    if (const std::unique_ptr<engine::AtomicFileWriter>& writer = live_writer()) writer->settle();
}

void wait_for_commits() {
    if (const std::unique_ptr<engine::AtomicFileWriter>& writer = live_writer()) writer->wait();
}

std::optional<engine::ConfigFile> _load() { return equipment_progress::read(); }

bool save_transaction(engine::ConfigFile& copy, bool capture_rewards, double exp_percent,
                      std::string_view reward_result) {
    if (capture_rewards) {
        reward_notices::capture(equipment_progress::read_shared().get(), copy, exp_percent, reward_result);
    }
    std::string text = copy.encode_to_text();
    // Kept before the write ends: the kept state answers only while the file holds exactly these bytes.
    stored_save::keep(text, copy);
    saved_settings::keep(copy);
    engine::AtomicFileWriter& writer = save_writer();
    if (const OffFrameCommits* off_frame = open_off_frame_commits()) {
        writer.hand_over(std::move(text), [settled = off_frame->settled_](const engine::WriteOutcome& outcome) {
            if (settled) settled(outcome.ok());
        });
        return true;
    }
    engine::WriteOutcome outcome;
    writer.hand_over(std::move(text), [&outcome](const engine::WriteOutcome& ended) { outcome = ended; });
    // Settles this commit and, before it, every one still on its way.
    writer.wait();
    return outcome.ok();
}

void summary_add(engine::ConfigFile& copy, std::string_view key, double amount) {
    if (!(amount > 0)) return;
    if (!std::isfinite(amount)) {
        engine::log_error("Invalid run summary amount for " + std::string(key));
        return;
    }
    engine::Dictionary summary = save_values::map(copy, save_keys::RUN_SUMMARY);
    summary.set(key, save_values::number_value(summary.get(key), 0.0) + amount);
    save_values::write(copy, save_keys::RUN_SUMMARY, summary);
}

}  // namespace meta_progress
