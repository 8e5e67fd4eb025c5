#pragma once
// The one loader of the save, the shared result builders and the reveal queue's acknowledgement.
// (Set equipment itself comes with the inventory work.)

#include <optional>
#include <string_view>

#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace equipment_progress {

// The save's file name inside the user folder (engine::user_path).
inline constexpr std::string_view SAVE_PATH = "stage_progress.cfg";

// A fresh copy of the save. A missing file reads as empty; a copy below the current version is migrated and
// committed (without reward capture) first. Nothing when the file cannot be read or parsed, or the converted copy
// cannot be committed; the file on disk is then left as it was.
std::optional<engine::ConfigFile> read();

// {ok: false, message}.
engine::Dictionary fail(std::string_view message);
// Commits with reward capture; {ok: true, message} or the failure "Could not save. Nothing changed. Please retry.".
engine::Dictionary save(engine::ConfigFile& copy, std::string_view message, double exp_percent = 0);

// Removes the head of the reveal queue `rewards/pending` once it was shown; `entry` must equal the head. An earned
// border (`overlay` with `auto_equip`) is equipped on the way; if it cannot be, the entry stays at the head.
engine::Dictionary acknowledge(const engine::Dictionary& entry);

}  // namespace equipment_progress
