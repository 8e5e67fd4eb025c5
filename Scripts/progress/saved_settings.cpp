#include "Scripts/progress/saved_settings.h"

#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/save_keys.h"
#include "engine/core/files.h"

namespace saved_settings {

namespace {

struct Kept {
    // The save these were read from: tests move the user folder between cases.
    std::string path;
    std::optional<Settings> settings;
};

// Loads and commits run on the main thread only, so one slot needs no lock.
Kept& kept() {
    static Kept slot;
    return slot;
}

std::string save_path() { return engine::user_path(equipment_progress::SAVE_PATH); }

bool flag(const engine::ConfigFile& save, const save_keys::Flag& value) {
    return save.get_value(value.section, value.key).as_bool(value.fallback);
}

}  // namespace

Settings of(const engine::ConfigFile& save) {
    return {flag(save, save_keys::REDUCED_MOTION), flag(save, save_keys::MINIMAP), flag(save, save_keys::PINCH_ZOOM),
            save.get_value(save_keys::COMBAT_ZOOM.section, save_keys::COMBAT_ZOOM.key)};
}

std::optional<Settings> current() {
    const Kept& slot = kept();
    if (!slot.settings || slot.path != save_path()) {
        // The loader keeps what it reads.
        if (!equipment_progress::read_shared()) return std::nullopt;
    }
    return slot.path == save_path() ? slot.settings : std::nullopt;
}

void keep(const engine::ConfigFile& save) { kept() = {save_path(), of(save)}; }

void forget() { kept() = {}; }

}  // namespace saved_settings
