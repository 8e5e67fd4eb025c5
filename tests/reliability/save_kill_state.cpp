/*
 * Builds one fixed save in which the kill counter is the sole value that varies, encodes it as
 * text, and reads the counter back. state_text encodes what state builds, so for one number both
 * describe the same save.
 */
#include "save_kill_state.h"

#include "Scripts/progress/equipment_catalog.h"
#include "engine/core/strings.h"
#include "engine/core/variant.h"

namespace save_kill {

engine::ConfigFile state(int64_t kills) {
    engine::ConfigFile save;
    save.set_value("progress", "version", 3);
    save.set_value("progress", "chapter", 4);
    save.set_value("progress", "stage", 2);
    save.set_value("progress", "mode", "regular");
    save.set_value("progress", "highest_cleared", 16);
    save.set_value("hero", "level", 14);
    save.set_value("hero", "exp", 120);
    save.set_value("hero", "exp_units", 37);
    save.set_value("currency", "crystals", 2480);
    engine::Dictionary inventory;
    int copies = 0;
    for (const std::string_view id : equipment_catalog::IDS) {
        // One running count covers all ids and tiers, so the stored amounts go 1, 2, 3, 0 and
        // round again, and every fourth entry is a zero.
        for (int tier = 0; tier < 5; ++tier)
            inventory.set(engine::format("%s:%d", std::string(id).c_str(), tier), ++copies % 4);
    }
    engine::Array seen;
    for (int i = 0; i < 60; ++i) seen.push_back(engine::format("enemy_%02d", i));
    save.set_value("equipment", "inventory", inventory);
    save.set_value("monsters", "seen", seen);
    save.set_value("daily", "period", 19675);
    save.set_value("daily", "kills", kills);
    save.set_value("rewards", "menu", engine::Array{engine::Dictionary{{"key", "crystals"}, {"amount", 50.0}}});
    save.set_value("notifications", "rewards", engine::Array{});
    return save;
}

std::string state_text(int64_t kills) { return state(kills).encode_to_text(); }

// A save without the counter answers -1, a number below state 0, where the kill test starts.
int64_t kills_of(const engine::ConfigFile& save) { return save.get_value("daily", "kills", -1).as_int(-1); }

}  // namespace save_kill
