#pragma once
// The player's settings as the save holds them, kept in memory so that a screen reads a field rather than loading
// the save for one value. Kept from every load and commit of the save and forgotten when a write is lost or the
// save cannot be read, so a reader sees what a load at the same moment would.

#include <optional>

#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace saved_settings {

struct Settings {
    bool reduced_motion = false;
    bool minimap = true;
    bool pinch_zoom = true;
    // As stored, nil when absent: the run's navigation judges it.
    engine::Variant combat_zoom;
};

// Read as the screens always have: a value of another type reads as its default.
Settings of(const engine::ConfigFile& save);

// The settings of the save last loaded or committed in the current user folder, loading the save when none is
// kept; none when it cannot be read.
std::optional<Settings> current();

// The loader and the writer of the save tell it what the save now holds, or that it is not known.
void keep(const engine::ConfigFile& save);
void forget();

}  // namespace saved_settings
