/*
 * Builds a large save in memory from fixed values and the equipment catalog, and offers a scoped
 * folder and a plain file write to compare commits with. The save uses no clock or random source,
 * so repeated calls give the same content and a caller can rebuild it instead of passing it
 * around. A caller creates the folder first, keeps it alive while files are written into it, and
 * hands its path and the encoded save text to the write. Failures come back as an empty path or as
 * false.
 */
#pragma once
// What the save benchmarks share: a temporary user folder, the save of a long-played game (~20 KB) and the floor
// any durable commit pays, the same bytes written through a bare write + fsync + rename + folder fsync.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Scripts/progress/equipment_catalog.h"
#include "engine/core/config_file.h"
#include "engine/core/strings.h"

namespace save_bench {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;

// Owns one directory for its lifetime. Copying is off because two owners would both delete the
// same directory, the first while the other still uses it.
class BenchFolder {
public:
    BenchFolder() {
        // mkdtemp overwrites the six X characters in place, so the string must be writable and its
        // length stays the same.
        path_ = (std::filesystem::temp_directory_path() / "marrowkeep-bench-XXXXXX").string();
        // An empty path marks failure, and keeps the destructor from removing a directory this
        // object never made.
        if (::mkdtemp(path_.data()) == nullptr) path_.clear();
    }
    ~BenchFolder() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The format must take two integers, run first and then area. With 29 runs and "%d-%d" it gives 29
// * 5 = 145 keys, "1-1" to "29-5"; zero runs give an empty array.
inline Array stage_keys(int runs, const char* format) {
    Array keys;
    for (int run = 1; run <= runs; ++run) {
        for (int area = 1; area <= 5; ++area) keys.push_back(engine::format(format, run, area));
    }
    return keys;
}

inline ConfigFile long_played_save() {
    ConfigFile save;
    save.set_value("progress", "version", 3);
    save.set_value("progress", "chapter", 30);
    save.set_value("progress", "stage", 3);
    save.set_value("progress", "mode", "regular");
    // Agrees with chapter 30, stage 3 at five stages a chapter: 29 * 5 + 2 = 147. The hard figures
    // below follow the same sum, 3 * 5 + 0 = 15.
    save.set_value("progress", "highest_cleared", 147);
    save.set_value("hard_progress", "chapter", 4);
    save.set_value("hard_progress", "stage", 1);
    save.set_value("hard_progress", "highest_cleared", 15);
    save.set_value("hero", "level", 46);
    save.set_value("hero", "exp", 812);
    save.set_value("hero", "exp_units", 55);
    save.set_value("currency", "crystals", 18250);
    save.set_value("currency", "fish_coins", 340);
    save.set_value("dice", "rolls", 12);
    save.set_value("consumables", "screen_kills", 3);
    save.set_value("champions", "owned", Array{"rat", "brog", "hedgey", "otto"});
    save.set_value("champions", "selected", "otto");
    save.set_value("champions", "milestones", Array{10, 25, 50});

    Dictionary inventory;
    Array discovered;
    int copies = 0;
    for (const std::string_view id : equipment_catalog::IDS) {
        discovered.push_back(id);
        for (int tier = 0; tier < 5; ++tier) {
            // The id is a string_view with no promised terminator, so its length is passed as the
            // precision. The counter runs on across ids: the first id's tiers get 1, 2, 3, 0, 1
            // and the next id starts at 2.
            inventory.set(engine::format("%.*s:%d", static_cast<int>(id.size()), id.data(), tier), ++copies % 4);
        }
    }
    save.set_value("equipment", "inventory", inventory);
    save.set_value("equipment", "equipped",
                   Dictionary{{"weapon", "ember_blade:3"}, {"armor", "frost_mail:2"}, {"trinket", "dawn_charm:2"}});
    save.set_value("equipment", "discovered", discovered);
    save.set_value("equipment", "unseen", Array{"briar_mail:1", "storm_charm:0"});

    save.set_value("chests", "wayfarer_keys", 2);
    save.set_value("chests", "warden_keys", 1);
    save.set_value("chests", "enhancement_stones", 27);
    save.set_value("chests", "warden_pity", 6);
    save.set_value("chests", "wayfarer_free_ready", 1718003600.5);
    save.set_value("chests", "warden_free_ready", 1718200000.25);
    save.set_value("chests", "campaign_key_stages", stage_keys(29, "%d-%d"));
    save.set_value("chests", "hard_key_stages", stage_keys(3, "%d-%d"));
    save.set_value("overlays", "owned", Array{0, 1, 2, 3});
    save.set_value("overlays", "equipped", 3);

    for (const char* period : {"daily", "weekly"}) {
        save.set_value(period, "period", 19876);
        save.set_value(period, "claimed", Array{"kills_small", "stages_two"});
        // The save benchmarks read the daily value back as an integer and add 1, so their first
        // operation turns 412 into 413.
        save.set_value(period, "kills", 412);
        save.set_value(period, "bosses", 9);
        for (int enemy = 0; enemy < 87; ++enemy) {
            save.set_value(period, engine::format("kill_mob_%02d", enemy), enemy * 7);
        }
        for (int item = 1; item <= 20; ++item) {
            save.set_value(period, engine::format("damage_wep_%02d", item), item * 1234.5);
        }
    }
    save.set_value("training", "starts", Array{1718000100.0, 1718000900.5});
    save.set_value("expedition", "ready_at", 1718007200.0);
    save.set_value("expedition", "tier", 2);
    save.set_value("shop", "day", 19876);
    save.set_value("shop", "rotation_version", 2);
    Array grants;
    // Twenty distinct strings, 'a' to 't', each 64 characters long. The parentheses matter: braces
    // would build a two-character string instead.
    for (char grant = 'a'; grant < 'a' + 20; ++grant) grants.push_back(std::string(64, grant));
    save.set_value("iap", "delivered", grants);

    Array skills;
    for (int node = 0; node < 205; ++node) skills.push_back(engine::format("node_%03d", node));
    save.set_value("skills", "unlocked", skills);
    Array monsters;
    for (int kind = 0; kind < 154; ++kind) {
        // Kinds 0 to 86 give mob_00 to mob_86; 87 to 153 wrap round to mob_00_boss to mob_66_boss,
        // so no name repeats.
        monsters.push_back(engine::format("mob_%02d%s", kind % 87, kind < 87 ? "" : "_boss"));
    }
    save.set_value("monsters", "seen", monsters);

    Dictionary collection;
    for (int fish = 0; fish < 30; ++fish) {
        collection.set(engine::format("fish_%02d", fish), Dictionary{{"count", fish}, {"best", fish * 1.5}});
    }
    save.set_value("fishing", "collection", collection);
    Dictionary catch_by_slot;
    // More slots than fish, so ids repeat: slot_30 holds fish_00 again. Keying by slot keeps both
    // catches.
    for (int fish = 0; fish < 45; ++fish) {
        catch_by_slot.set(
            engine::format("slot_%02d", fish),
            Dictionary{{"id", engine::format("fish_%02d", fish % 30)}, {"weight", 0.25 * fish}, {"coins", fish + 3}});
    }
    save.set_value("fishing", "catch", catch_by_slot);
    for (const char* kind : {"darts", "fishing", "dig", "stack", "catch", "tower"}) {
        save.set_value("minigames", std::string(kind) + "_ready", 1718001000.0);
        save.set_value(
            "minigames", std::string(kind) + "_active",
            Dictionary{
                {"seed", 1234567890123LL}, {"tier", 2}, {"multiplier", 1.5}, {"plays", 5}, {"rules_version", 6}});
        save.set_value("play_tickets", kind, 2);
    }
    save.set_value("story", "stage_one_objective", true);
    save.set_value("story", "transition_stages", stage_keys(29, "%d_%d"));
    save.set_value("tutorial", "welcome", true);
    save.set_value("tutorial", "menu_intro", "done");
    save.set_value("settings", "combat_zoom", 0.8);
    save.set_value("rewards", "pending", Array{Dictionary{{"kind", "equipment"}, {"id", "storm_blade"}, {"tier", 2}}});
    save.set_value("rewards", "run_summary", Dictionary{{"crystals", 50.0}, {"rolls", 1.0}});
    Array menu;
    for (int gain = 0; gain < 24; ++gain) {
        menu.push_back(Dictionary{{"key", gain % 2 == 0 ? "crystals" : "exp"}, {"amount", 25.0 + gain}});
    }
    save.set_value("rewards", "menu", menu);
    save.set_value("notifications", "rewards", Array{});
    return save;
}

// The same bytes made durable with nothing else: companion written and fsynced, renamed over, folder fsynced.
inline bool bare_durable_write(const std::string& folder, const std::string& text) {
    // Has a file name of its own, so a save in the same folder is left alone. The companion sits
    // beside it because a rename cannot cross file systems.
    const std::string target = folder + "/bare_progress.cfg";
    const std::string companion = target + ".pending";
    const int file = ::open(companion.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return false;
    // A short write counts as failure and is not retried. The sync comes before the rename, or a
    // crash could leave the final name on a file whose bytes never reached the disk.
    const bool written = ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         ::fsync(file) == 0;
    // Closing comes first in the condition, so the descriptor is released even after a failed
    // write. A failure before the rename leaves the old target in place, and the next call
    // truncates the leftover companion.
    if (::close(file) != 0 || !written || std::rename(companion.c_str(), target.c_str()) != 0) return false;
    // The rename changes the directory, not the file, so only syncing the directory makes the new
    // name last through a power loss.
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return false;
    const bool synced = ::fsync(directory) == 0;
    // Close runs first here too, so a failed sync does not leak the descriptor.
    return ::close(directory) == 0 && synced;
}

}  // namespace save_bench
