#pragma once
// Whole-file replacement that a crash or a full disk cannot half-do: the data goes to a companion file next to the
// target, is synced and renamed over the target, and the folder is synced so the rename itself lasts.

#include <string>
#include <string_view>

#include "engine/core/error.h"

namespace engine {

inline constexpr unsigned kDefaultFileMode = 0644;
inline constexpr unsigned kOwnerOnlyFileMode = 0600;

// Where a failed atomic write stopped: before the rename (finding the file behind a link, writing the companion:
// open, write, sync, close) or renaming it over.
enum class AtomicWriteStep { None, Companion, Rename };

// Writes `data` to `path + companion_suffix` (".pending", ".tmp"), syncs and closes it, renames it over `path` and
// syncs the folder. A failure before the rename leaves the old file at `path` untouched, removes the companion and
// is logged and returned. A failed folder sync comes after the rename, when `path` already holds the new data whole:
// it is logged as a warning and the write answers Ok, since readers now see the new data.
// When `path` is a symbolic link, the companion goes beside the file at its end and replaces that file, so the
// link stays; a link whose file cannot be reached is refused (FileLinkBroken), logged and left as it is.
// A companion left by an earlier write (a file, a link) is removed first; one that cannot be (a folder) fails the
// write before anything is written, and the warning names it.
// `failed_step`, when given, tells which step failed (None on success).
Error write_file_atomic(const std::string& path, std::string_view data, std::string_view companion_suffix,
                        unsigned mode = kDefaultFileMode, AtomicWriteStep* failed_step = nullptr);

}  // namespace engine
