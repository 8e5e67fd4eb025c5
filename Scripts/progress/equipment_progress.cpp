/*
 * Turns save bytes into a checked state at a usable version, commits conversions and restores, and
 * takes entries off the head of the reveal queue. Bytes from disk and from a restore pass the same
 * checks in load_bytes; the two paths differ in which old bytes they keep before committing. Queue
 * operations edit a private copy and commit it once at the end, so returning early simply drops
 * their edits. Loads share the last logged failure and the answer remembered by stored_save.
 */
#include "Scripts/progress/equipment_progress.h"

#include <memory>
#include <string>
#include <utility>

#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/progress/stored_save.h"
#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/core/file_caps.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace equipment_progress {

using result_record::Result;

namespace {

// A parse error line above 0 locates the fault in the text; without one only the general error
// text is available.
std::string load_failure_text(const engine::ConfigFile& copy, engine::Error error) {
    if (copy.parse_error_line() > 0) {
        return engine::format("line %d: %s", copy.parse_error_line(), copy.parse_error_message().c_str());
    }
    return engine::error_text(error);
}

constexpr int64_t MAX_BORDER_TIER = 4;

// Owned: earned by the Normal frontier, or bought and listed in `overlays/owned`.
bool border_owned(const engine::ConfigFile& copy, int64_t tier) {
    const int64_t frontier_run = save_values::read(copy, save_keys::NORMAL_RUN);
    // Earned tiers are cumulative: when the frontier gives tier 2, tiers 0, 1 and 2 count as owned
    // without being listed.
    return tier <= meta_progress::overlay_tier(frontier_run, 1) ||
           save_values::list(copy, save_keys::OWNED_BORDERS).has(tier);
}

// A fresh copy of the save with its reveal queue, when `entry` is still the head; else the refusal to answer.
struct QueueHead {
    // Empty exactly when the save could not be loaded. A refusal is set then too, so callers must
    // test `refusal` before they dereference this.
    std::optional<engine::ConfigFile> copy;
    engine::Array queue;
    std::optional<Result> refusal;
};

QueueHead load_queue_head(const engine::Variant& entry) {
    QueueHead head{read(), {}, {}};
    if (!head.copy) {
        head.refusal = Result::failure("Reward reveal could not be saved.");
        return head;
    }
    head.queue = save_values::list(*head.copy, save_keys::PENDING_REWARDS);
    // The whole value is compared, so a screen holding an outdated entry cannot remove a different
    // reward that has since become the head.
    if (head.queue.empty() || head.queue.front() != entry) {
        head.refusal = Result::failure("Reward queue changed. Please reopen the menu.");
    }
    return head;
}

// The last failure said, until the save reads again: every frame asks, and the player's log would fill with it.
std::string& said_failure() {
    static std::string line;
    return line;
}

// `source` tells apart what failed: the save file, or save text from elsewhere.
void say_unreadable(const std::string& source, const std::string& reason) {
    const std::string line = "Cannot load equipment/objectives: " + reason;
    // The source is part of the comparison, so the same reason is logged for the save and again
    // for a restored copy. Only an immediate repeat is dropped: failures A, A, B, A log three
    // lines.
    if (std::string said = source + '\n' + line; said_failure() != said) {
        engine::log_error(line);
        said_failure() = std::move(said);
    }
}

// What the loader makes of save bytes, in memory: the state at the current version (or newer), and whether that
// took a conversion; nothing, with the reason said, when the bytes are refused.
struct Loaded {
    std::shared_ptr<const engine::ConfigFile> state;
    bool converted = false;
};

std::optional<Loaded> load_bytes(const std::string& bytes, const std::string& source) {
    // Restored text has not gone through the capped file read, so the size is tested here for both
    // paths.
    if (bytes.size() > engine::kSaveFileCap) {
        say_unreadable(source, engine::error_text(engine::Error::FileTooLarge));
        return std::nullopt;
    }
    const stored_save::Parsed parsed = stored_save::parse(bytes);
    if (parsed.error != engine::Error::Ok) {
        say_unreadable(source, load_failure_text(*parsed.state, parsed.error));
        return std::nullopt;
    }
    const save_keys::Whole& key = save_keys::VERSION;
    const engine::Variant version = parsed.state->get_value(key.section, key.key, key.fallback);
    // Migrating on a guess could renumber a current campaign; leave the file for repair instead.
    if (!version.is_int()) {
        say_unreadable(source, "the save version is not a whole number: " + version.to_string());
        return std::nullopt;
    }
    if (version.as_int() < 1) {
        say_unreadable(source, "the save version is below 1: " + version.to_string());
        return std::nullopt;
    }
    if (version.as_int() >= campaign_rules::VERSION) return Loaded{parsed.state, false};
    // The parsed state is shared and const, so the migration works on its own copy.
    auto copy = std::make_shared<engine::ConfigFile>(*parsed.state);
    campaign_rules::migrate(*copy);
    return Loaded{std::move(copy), true};
}

// A wrong conversion can then be undone by hand.
bool keep_before_migration(std::string_view old_bytes) {
    // Both callers stop on false before they commit, so a conversion never replaces the save
    // unless its source bytes were kept.
    const engine::Error kept = engine::write_file_atomic(
        engine::user_path(SAVE_PATH) + std::string(BEFORE_MIGRATION_SUFFIX), old_bytes, ".pending");
    if (kept == engine::Error::Ok) return true;
    engine::log_error(std::string("Could not keep the save before its conversion: ") + engine::error_text(kept) +
                      ". Original save was kept.");
    return false;
}

std::shared_ptr<const engine::ConfigFile> load_state(const std::string& path) {
    engine::ReadResult stored = engine::read_file(path, engine::kSaveFileCap);
    // Only a missing file may go on as an empty save. Letting another read error through would
    // treat an existing save as empty and could commit that over it.
    if (!stored.ok() && stored.error != engine::Error::FileNotFound) {
        say_unreadable(path, engine::error_text(stored.error));
        return nullptr;
    }
    if (!stored.ok()) stored.data.clear();  // a missing file reads as empty
    std::optional<Loaded> loaded = load_bytes(stored.data, path);
    if (!loaded) return nullptr;
    if (!loaded->converted) return loaded->state;
    // Must come before the commit, which replaces these bytes on disk. With no file there is
    // nothing to keep.
    if (stored.ok() && !keep_before_migration(stored.data)) return nullptr;
    engine::ConfigFile copy = *loaded->state;
    if (!meta_progress::save_transaction(copy, false)) {
        engine::log_error("Could not save campaign conversion. Original save was kept.");
        return nullptr;
    }
    return std::make_shared<const engine::ConfigFile>(std::move(copy));
}

}  // namespace

std::shared_ptr<const engine::ConfigFile> read_shared() {
    const std::string path = engine::user_path(SAVE_PATH);
    // A non-null answer may still carry a null state: that is a remembered failure, returned
    // without trying the file again.
    if (const stored_save::Answer* answer = stored_save::read_once_answer(path)) return answer->state;
    std::shared_ptr<const engine::ConfigFile> state = load_state(path);
    if (state) {
        said_failure().clear();
        saved_settings::keep(*state);
    } else {
        saved_settings::forget();
    }
    // Runs after the load because a conversion inside it commits, and a commit ends what was
    // remembered. Failures are stored as well as successes.
    stored_save::remember_answer(path, state);
    return state;
}

ReadOnce::ReadOnce() { stored_save::open_read_once(); }

// Balances the constructor's open. Copying is deleted because a copy's destructor would close a
// scope that was never opened.
ReadOnce::~ReadOnce() { stored_save::close_read_once(); }

std::optional<engine::ConfigFile> read() {
    const std::shared_ptr<const engine::ConfigFile> state = read_shared();
    if (!state) return std::nullopt;
    // Callers get their own copy to change or abandon, while other readers may still hold the
    // shared state.
    return *state;
}

engine::ReadResult read_text() { return engine::read_file(engine::user_path(SAVE_PATH), engine::kSaveFileCap); }

Restore restore_text(const std::string& text) {
    std::optional<Loaded> loaded = load_bytes(text, "the restored copy");
    if (!loaded) return Restore::Unreadable;
    // Reads raw bytes instead of loading, so a local save that no longer parses can still be kept
    // and then replaced.
    const engine::ReadResult local = read_text();
    if (!local.ok() && local.error != engine::Error::FileNotFound) {
        engine::log_error(std::string("Could not read the save to keep it before a restore: ") +
                          engine::error_text(local.error));
        return Restore::NotWritten;
    }
    if (local.ok()) {
        const engine::Error kept = engine::write_file_atomic(
            engine::user_path(SAVE_PATH) + std::string(BEFORE_RESTORE_SUFFIX), local.data, ".pending");
        if (kept != engine::Error::Ok) {
            engine::log_error(std::string("Could not keep the save before a restore: ") + engine::error_text(kept));
            return Restore::NotWritten;
        }
    }
    // What is kept here is the incoming text, since that is what was converted; the local save
    // went to its own file above.
    if (loaded->converted && !keep_before_migration(text)) return Restore::NotWritten;
    engine::ConfigFile copy = *loaded->state;
    if (!meta_progress::save_transaction(copy, false)) return Restore::NotWritten;
    return Restore::Done;
}

Result save(engine::ConfigFile& copy, std::string_view message, double exp_percent) {
    if (!meta_progress::save_transaction(copy, true, exp_percent)) {
        return Result::failure("Could not save. Nothing changed. Please retry.");
    }
    return Result::success(message);
}

Result acknowledge(const engine::Dictionary& entry) {
    QueueHead head = load_queue_head(entry);
    if (head.refusal) return *head.refusal;
    engine::ConfigFile& copy = *head.copy;
    if (entry.get("kind") == engine::Variant("overlay") && entry.get("auto_equip").as_bool()) {
        // A missing tier becomes -1 and fails the range test. The type is tested first, so a
        // non-integer never reaches the number comparisons.
        const engine::Variant tier = entry.get("tier", -1);
        if (!tier.is_int() || tier.as_int() < 0 || tier.as_int() > MAX_BORDER_TIER ||
            !border_owned(copy, tier.as_int())) {
            engine::log_error("Earned border reveal contains an invalid or unowned tier.");
            return Result::failure("Border could not be equipped. Your reward has been kept.");
        }
        save_values::write(copy, save_keys::BORDER_IN_USE, tier);
    }
    // The border change and the removal go into one commit, so neither can reach the disk without
    // the other.
    head.queue.pop_front();
    save_values::write(copy, save_keys::PENDING_REWARDS, head.queue);
    return save(copy, "Reward revealed.");
}

Result set_aside_unshown(const engine::Variant& entry) {
    QueueHead head = load_queue_head(entry);
    if (head.refusal) return *head.refusal;
    // Read as a raw value so that an absent list (nil, which starts an empty one) can be told from
    // a value of the wrong type.
    const engine::Variant kept = save_values::value(*head.copy, save_keys::UNSHOWN_REWARDS);
    if (!kept.is_nil() && !kept.is_array()) {
        // Writing a list over it would lose what it holds.
        engine::log_error("Unshown reward list is not a list: " + kept.to_string());
        return Result::failure("Reward reveal could not be saved.");
    }
    engine::Array unshown = kept.is_array() ? kept.as_array() : engine::Array{};
    unshown.push_back(head.queue.front());
    head.queue.pop_front();
    // Both lists change in the same commit, so the entry is neither lost nor doubled: pending [A,
    // B] with unshown [X] becomes [B] and [X, A].
    save_values::write(*head.copy, save_keys::PENDING_REWARDS, head.queue);
    save_values::write(*head.copy, save_keys::UNSHOWN_REWARDS, unshown);
    return save(*head.copy, "Reward kept for a later version.");
}

}  // namespace equipment_progress
