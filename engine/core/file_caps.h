#pragma once
// Size caps of the files read whole, one per kind of file: a read of a file past its kind's cap is refused before
// anything is allocated (Error::FileTooLarge). Each sits far above what the game writes or ships and far below what
// would hurt a phone.

#include <cstddef>

namespace engine {

inline constexpr size_t kMebibyte = 1024 * 1024;

// The save is a few KB in play; a few MB is room for years of records.
inline constexpr size_t kSaveFileCap = 4 * kMebibyte;
inline constexpr size_t kSettingsFileCap = 64 * 1024;  // small per-user settings files (audio.cfg)
inline constexpr size_t kInputScriptFileCap = 1 * kMebibyte;
inline constexpr size_t kShaderFileCap = 1 * kMebibyte;
inline constexpr size_t kFontFileCap = 32 * kMebibyte;
inline constexpr size_t kImageFileCap = 64 * kMebibyte;
inline constexpr size_t kSoundFileCap = 64 * kMebibyte;
inline constexpr size_t kVideoFileCap = 256 * kMebibyte;

}  // namespace engine
