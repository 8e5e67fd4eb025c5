// The cloud copy of the save: uploads with their conflict hold, the restore, keeping this phone's copy and the
// hero reset. The save is read and written only through the progress modules; a cloud copy is outside input and
// goes through the save loader's checks before it replaces anything.

#include <string>
#include <utility>

#include "Scripts/cloud/cloud_steps.h"
#include "Scripts/cloud/cloud_service.h"
#include "Scripts/cloud/cloud_state.h"
#include "Scripts/cloud/leaderboard_data.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "engine/core/clock.h"
#include "engine/core/config_file.h"
#include "engine/core/hashes.h"

using result_record::Result;

namespace {

constexpr const char* CONFLICT_TEXT = "Your cloud save changed on another phone.";
constexpr const char* UNREADABLE_SAVE = "Save could not be read for backup. Nothing was uploaded.";

// The save file as it lies on disk: its text, or none when there is no save; `readable` false when it could not
// be read at all.
struct SaveText {
    bool readable = true;
    bool exists = false;
    std::string text;
};

SaveText save_text() {
    engine::ReadResult stored = equipment_progress::read_text();
    if (stored.ok()) return {true, true, std::move(stored.data)};
    // A missing file counts as readable with nothing there, another error as unreadable.
    // sync_now() takes the first as nothing to do and reports the second.
    return {stored.error == engine::Error::FileNotFound, false, {}};
}

// The hash the next upload compares with: the save as it now lies on disk.
std::string disk_digest() {
    // Without a readable save the digest is empty. That equals no MD5 text, so the next sync_now()
    // cannot mistake a save for one already uploaded.
    const SaveText stored = save_text();
    return stored.exists ? engine::md5_hex(stored.text) : std::string();
}

}  // namespace

// True means that nothing is left to upload: after a 200, but also with no save on disk or an
// unchanged one. `force` passes the conflict hold and the unchanged test and is sent on to the
// server; it does not pass a running reset.
engine::Task<bool> Cloud::sync_now(bool force) {
    State& state = *state_;
    // A loop, since several waiters can wake together and the first to go on sets `syncing` again.
    // A waiter gives up once the deadline of the upload in flight has passed.
    while (state.syncing) {
        engine::SceneTree* tree = get_tree();
        if (!tree || engine::monotonic_msec() >= state.sync_deadline_msec) co_return false;
        co_await engine::poll_until(*tree, [&state] {
            return !state.syncing || engine::monotonic_msec() >= state.sync_deadline_msec;
        });
    }
    // Tested after the wait, because these states can change during it. reset_hero() sets
    // `resetting` and then waits for `syncing` to fall; a waiter let through here would send the
    // old progress into the reset.
    if (state.resetting || !is_available() || state.switched_off || (state.conflict && !force)) co_return false;
    const SaveText stored = save_text();
    if (!stored.readable) {
        state.last_error = UNREADABLE_SAVE;
        status_changed.emit();
        co_return false;
    }
    if (!stored.exists) co_return true;
    if (stored.text.empty()) co_return false;
    const std::string digest = engine::md5_hex(stored.text);
    // An unchanged save is still sent again while the server has not confirmed its ranking part.
    if (!force && digest == state.synced_hash && state.ranking_synced) co_return true;
    // A text that does not parse must not replace a good cloud copy.
    engine::ConfigFile parsed;
    if (parsed.parse(stored.text) != engine::Error::Ok) {
        state.last_error = UNREADABLE_SAVE;
        status_changed.emit();
        co_return false;
    }
    // A damaged ranking part must not cost the backup: the save goes without it and the server keeps the old
    // profile.
    const leaderboard_data::Snapshot ranking = leaderboard_data::snapshot(parsed);
    // The base revision names the cloud state this save builds on, so the server can answer 409
    // when that state has moved on.
    engine::Dictionary fields{{"data", stored.text}, {"base_revision", state.revision}, {"force", force}};
    if (ranking.ok) fields.set("ranking", ranking.snapshot);
    const engine::Variant body = std::move(fields);
    const std::string path = "/save";

    // No await lies between the end of the waiting loop and this flag, so two callers cannot both
    // get here.
    BusyFlag syncing(*this, state.syncing);
    // The timeout is in seconds, the deadline in milliseconds: a timeout of 10 gives waiters 20000
    // ms from now.
    state.sync_deadline_msec =
        engine::monotonic_msec() + static_cast<int64_t>(2 * state.request_timeout * 1000.0);
    const Answer answer = value_of(co_await api(engine::HttpMethod::Put, path, body));
    // Cleared before status_changed goes out, so a listener that starts another sync is not held
    // up by this one.
    syncing.release();

    if (answer.status == 200) {
        state.ranking_synced = ranking.ok && answer.json.get("ranking_synced").as_bool();
        if (const std::optional<int64_t> revision = answer.json.get("revision").to_whole()) {
            state.revision = *revision;
        }
        // The digest of the text that was sent, not of the file as it is now: a save written
        // during the upload differs from it and goes up with the next sync.
        state.synced_hash = digest;
        state.conflict = false;
        state.last_sync = engine::unix_time();
        state.last_error = ranking.ok ? std::string() : ranking.message;
        save_account();
    } else if (answer.status == 409) {
        // Unforced uploads now stop at the check above until the conflict is settled.
        state.conflict = true;
        state.last_error = CONFLICT_TEXT;
    } else {
        state.last_error = api_message(answer);
    }
    status_changed.emit();
    co_return answer.status == 200;
}

engine::Task<Result> Cloud::use_cloud_save() {
    State& state = *state_;
    if (state.resetting) co_return fail("Wait for the hero reset to finish.");
    const std::string path = "/save";
    const Answer answer = value_of(co_await api(engine::HttpMethod::Get, path));
    if (answer.status != 200) co_return fail(api_message(answer));
    const int64_t revision = answer.json.get("revision").to_whole().value_or(0);
    const engine::Variant data = answer.json.get("data");
    if (data.is_nil() || (data.is_string() && data.as_string().empty())) {
        // With no cloud copy there is nothing to restore. The answered revision is taken first, so
        // that the forced upload below names it as its base.
        state.revision = revision;
        state.conflict = false;
        if (!save_text().exists) {
            save_account();
            status_changed.emit();
            co_return Result::success("No cloud save yet, and none on this phone. Nothing changed.");
        }
        const bool backed_up = value_of(co_await sync_now(true));
        if (!backed_up) co_return fail(state.last_error);
        co_return Result::success("No cloud save yet. This phone's progress was backed up.");
    }
    if (!data.is_string()) co_return fail("The cloud save could not be read. Nothing changed.");
    // Revision, hash and conflict flag change after Done alone; in the failing cases they still
    // describe the progress that stayed on the phone.
    switch (equipment_progress::restore_text(data.as_string())) {
        case equipment_progress::Restore::Unreadable:
            co_return fail("The cloud save could not be read. Nothing changed.");
        case equipment_progress::Restore::NotWritten:
            co_return fail("Could not write the cloud save to this phone. Nothing changed.");
        case equipment_progress::Restore::Done:
            break;
    }
    state.revision = revision;
    // The writer may lay the text out differently from the cloud copy.
    state.synced_hash = disk_digest();
    state.conflict = false;
    state.last_sync = engine::unix_time();
    save_account();
    // Sent when file, revision and hash agree, so a listener that reloads or syncs finds a settled
    // state.
    save_replaced.emit();
    status_changed.emit();
    co_return Result::success("Cloud progress restored.");
}

engine::Task<Result> Cloud::keep_local_save() {
    State& state = *state_;
    if (!save_text().exists) co_return fail("There is no save on this phone to back up. Nothing changed.");
    state.conflict = false;
    const bool uploaded = value_of(co_await sync_now(true));
    if (!uploaded) co_return fail(state.last_error);
    co_return Result::success("This phone's progress is now your cloud save.");
}

engine::Task<Result> Cloud::reset_hero() {
    State& state = *state_;
    if (state.resetting) co_return fail("Hero reset is already in progress.");
    if (!is_available()) co_return fail("Connect to cloud save before resetting your hero. Nothing changed.");
    // Raised before the wait: sync_now() and process_grants() both refuse to start while it is
    // set, so the loop below has just the running ones to outlast.
    BusyFlag resetting(*this, state.resetting);
    while (state.syncing || state.granting) {
        engine::SceneTree* tree = get_tree();
        if (!tree) co_return fail("Hero was not reset. Please retry.");
        co_await engine::next_frame(*tree);
    }
    const std::string path = "/save/reset";
    const engine::Variant empty = engine::Dictionary{};
    const Answer answer = value_of(co_await api(engine::HttpMethod::Post, path, empty));
    const std::optional<int64_t> revision = answer.json.get("revision").to_whole();
    // A 200 without a whole-number revision fails too, since later uploads would have no base to
    // name.
    if (answer.status != 200 || !revision) {
        resetting.release();
        co_return fail("Hero was not reset. " + api_message(answer));
    }
    state.revision = *revision;
    state.synced_hash.clear();
    state.ranking_synced = false;
    // Until the local step is done, also across a restart, no upload may put the old progress back.
    state.conflict = true;
    save_account();
    // On failure the conflict flag stays set, in the account file as well. It does not block
    // another reset_hero(), which can finish the local step.
    if (!meta_progress::reset_all()) {
        resetting.release();
        co_return fail(
            "Online hero data was cleared, but this phone could not save the reset. Retry Reset Hero before playing.");
    }
    state.conflict = false;
    // Although this digest matches the file, ranking_synced is still false, so the next sync_now()
    // uploads the fresh save.
    state.synced_hash = disk_digest();
    state.last_sync = engine::unix_time();
    state.last_error.clear();
    save_account();
    resetting.release();
    save_replaced.emit();
    status_changed.emit();
    co_return Result::success("Hero progress and cloud save reset. Removed from both ranking boards.");
}
