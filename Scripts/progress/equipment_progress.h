#pragma once
// The one loader of the save, the shared result builders and the reveal queue's acknowledgement and setting aside;
// and the set equipment (inventory, bonuses), the daily and weekly quests and the combat record built on them.
//
// Every operation that changes the save loads a fresh copy, checks, changes the copy and commits it once; one that
// takes a loaded copy changes it in memory only and leaves the commit to its caller. Clock-dependent rules take
// `now` in unix seconds; a negative value means the system clock.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/config_file.h"
#include "engine/core/files.h"
#include "engine/core/variant.h"

namespace equipment_progress {

namespace CATALOG = ::equipment_catalog;

// The save's file name inside the user folder (engine::user_path).
inline constexpr std::string_view SAVE_PATH = "stage_progress.cfg";

// Beside the save, the bytes it held before its last conversion to the current version.
inline constexpr std::string_view BEFORE_MIGRATION_SUFFIX = ".before-migration";

// A fresh copy of the save. A missing file reads as empty; a copy below the current version is migrated and
// committed (without reward capture) first, once the old bytes are kept beside it. Nothing when the file cannot
// be read or parsed, its version is not a whole number of at least 1, or the old bytes or the converted copy
// cannot be written; the file on disk is then left as it was.
std::optional<engine::ConfigFile> read();
// The same state, shared instead of copied, for readers that only look.
std::shared_ptr<const engine::ConfigFile> read_shared();

// The save file's bytes as the loader reads them (the newest handed to the writer), within its cap; FileNotFound
// when there is no save.
engine::ReadResult read_text();

// Beside the save, the bytes it held before a restore from elsewhere last replaced it.
inline constexpr std::string_view BEFORE_RESTORE_SUFFIX = ".before-restore";
enum class Restore { Done, Unreadable, NotWritten };
// Makes save text from elsewhere (a cloud copy) the save, through the same checks and conversion as the file
// (its original kept as for the file). Unreadable: the text is refused and nothing is written. Otherwise the save
// on disk is first kept beside it (one copy, replaced each time), then the text is committed without reward
// capture; NotWritten leaves the save as it was.
Restore restore_text(const std::string& text);

// While one lives (they nest), the save is read once: every load answers what the first found, a failure logged
// only then, until a commit or a lost write, after which the next load reads the file again. For what one frame
// builds, between whose parts nothing but a commit can change the file.
class ReadOnce {
public:
    ReadOnce();
    ~ReadOnce();
    ReadOnce(const ReadOnce&) = delete;
    ReadOnce& operator=(const ReadOnce&) = delete;
};

// Commits with reward capture; {ok: true, message} or the failure "Could not save. Nothing changed. Please retry.".
result_record::Result save(engine::ConfigFile& copy, std::string_view message, double exp_percent = 0);

// Removes the head of the reveal queue `rewards/pending` once it was shown; `entry` must equal the head. An earned
// border (`overlay` with `auto_equip`) is equipped on the way; if it cannot be, the entry stays at the head.
result_record::Result acknowledge(const engine::Dictionary& entry);
// Moves the head of the reveal queue, one the reveal cannot show, to the end of `rewards/unshown`, so that it no
// longer holds back the entries behind it and stays in the save; `entry` must equal the head, which need not be a
// dictionary.
result_record::Result set_aside_unshown(const engine::Variant& entry);

// ---------------------------------------------------------------- set equipment inventory

// The slots in the order bonuses are summed and slots are listed.
inline constexpr std::array<std::string_view, 3> SLOTS = {"weapon", "armor", "trinket"};
// Set id to shown name, in the set order of the bonus rules.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 5> SET_NAMES = {
    {{"storm", "Storm"}, {"ember", "Ember"}, {"frost", "Frost"}, {"briar", "Briar"}, {"dawn", "Dawn"}}};
inline constexpr int64_t ENHANCE_STONES_PER_TIER = 100;

// Adds one copy of `id` at `tier` to a loaded copy: the count, the collection, the "new" mark and an `equipment`
// reveal entry. False, with an error logged and nothing changed, when the copy's equipment values are damaged.
bool grant(engine::ConfigFile& copy, std::string_view id, int64_t tier);
struct EquipmentState : result_record::Result {
    engine::Dictionary inventory;  // key → copies
    engine::Dictionary equipped;   // slot → key
    engine::Array discovered;      // the stored list and every owned catalogue item not yet in it
    engine::Array unseen;
    bool operator==(const EquipmentState&) const = default;
};
// The stored equipment, or the failure "Equipment could not be loaded. Please retry.". The no-copy form loads the
// save.
EquipmentState state();
EquipmentState state(const engine::ConfigFile& copy);
// A catalogue item id and a whole tier 0..4 joined by one colon.
bool valid_key(std::string_view key);
// The valid keys of tier 0..3 with at least three copies (worn ones included), in text order; none for a failed
// state.
std::vector<std::string> mergeable_keys(const EquipmentState& equipment_state);
result_record::Result equip(std::string_view key);
result_record::Result unequip(std::string_view slot);
// Three copies into one of the next tier; a slot wearing the key moves on with it.
result_record::Result merge(std::string_view key);
// Forge Stones to take a piece of `tier` one tier up.
int64_t enhance_cost(int64_t tier);
// One copy and Forge Stones into one of the next tier; a slot wearing the key moves on with it.
result_record::Result enhance(std::string_view key);
// The key's copies less the worn one, never below 0.
int64_t available_copies(const EquipmentState& equipment_state, std::string_view key);
// Clears "new" marks; {ok: true} alone, writing nothing, when none of the keys was marked.
result_record::Result mark_seen(const std::vector<std::string>& keys);
// Test copies that queue no reveal (3, 9 or 27 of a tier 0..3). Development builds only.
result_record::Result admin_grant_copies(std::string_view id, int64_t tier, int64_t copies);

// ---------------------------------------------------------------- gear and collection bonuses
// Bonus maps: `hp`, `damage`, `defense`, `speed`, `lifesteal`, `crit`, `dodge`, `regen`, `ward`, `thorns` (reals,
// fractions of the base except `defense`, in points of 2% damage reduction) and, from `bonuses` only, `effect`.

// What one piece gives by slot, set and tier; all zero for an invalid key.
engine::Dictionary item_bonuses(std::string_view key);
// The worn and still owned pieces, the collection and the set bonuses.
engine::Dictionary bonuses(const EquipmentState& equipment_state);
// Sets whose three items are all discovered.
int64_t completed_collection_sets(const EquipmentState& equipment_state);
std::string collection_bonus_text(const EquipmentState& equipment_state);
// One line per active set bonus, or "".
std::string active_set_bonus_text(const EquipmentState& equipment_state);

// ---------------------------------------------------------------- daily and weekly quests

inline constexpr int64_t MAX_ACTIVE_QUESTS = 7;
inline constexpr int64_t DAILY_QUEST_COUNT = 4;

struct QuestDefinition {
    std::string_view id;
    std::string_view name;
    std::string_view event;
    int64_t target;
    bool weekly;
    double fraction;  // of a hero level, paid as EXP
};

// The base quests; the index is the reward slot.
inline constexpr std::array<QuestDefinition, 6> QUESTS = {{
    {"daily_kills", "Daily hunt", "kills", 100, false, 0.1},
    {"daily_bosses", "Daily boss challenge", "bosses", 3, false, 0.1},
    {"daily_trip", "Daily expedition", "trips", 1, false, 0.1},
    {"weekly_kills", "Weekly hunter", "kills", 1000, true, 0.2},
    {"weekly_stages", "Weekly victories", "stages", 10, true, 0.2},
    {"weekly_trips", "Weekly explorer", "trips", 7, true, 0.2},
}};

struct QuestWeapon {
    std::string_view id;
    std::string_view name;
    std::string_view icon;
};

// The run weapons a mastery quest can name.
inline constexpr std::array<QuestWeapon, 8> QUEST_WEAPONS = {{
    {"wep_01", "Whirlwind Greatsword", "Icons/InGame/weapons/whirlwind_greatsword.png"},
    {"wep_02", "Ironhide Cleaver", "Icons/InGame/weapons/ironhide_cleaver.png"},
    {"wep_03", "Shadow Daggers", "Icons/InGame/weapons/shadow_daggers.png"},
    {"wep_04", "Runespark Wand", "Icons/InGame/weapons/runespark_wand.png"},
    {"wep_05", "Hexbound Grimoire", "Icons/InGame/weapons/hexbound_skull.png"},
    {"wep_06", "Blightspill Staff", "Icons/InGame/weapons/blightspill_staff.png"},
    {"wep_08", "Glacial Spear", "Icons/InGame/weapons/glacial_spear.png"},
    {"wep_09", "Wildfire Staff", "Icons/InGame/weapons/wildfire_blade.png"},
}};

// The UTC day number, or the week number counted from Monday 00:00 UTC.
int64_t period(bool weekly, double now);
// Adds to the counter `kind` of the daily and the weekly section of a loaded copy; a section of an older period is
// erased first. The caller commits.
void event(engine::ConfigFile& copy, std::string_view kind, int64_t amount = 1, double now = -1);
struct Objectives : result_record::Result {
    engine::Array quests;  // seven quest records, the four daily ones first
    bool operator==(const Objectives&) const = default;
};
Objectives objectives(double now = -1);
result_record::Result claim_objective(std::string_view id, int64_t expected_period, double now = -1);
struct QuestsClaim : result_record::Result {
    int64_t count = 0;           // the quests claimed
    engine::Dictionary rewards;  // their rewards summed
};
// `expected_periods` maps `daily` and `weekly` to the periods the caller listed.
QuestsClaim claim_all_objectives(const engine::Dictionary& expected_periods, double now = -1);

// ---------------------------------------------------------------- combat record and gear drops

inline constexpr double BOSS_EQUIPMENT_CHANCE = 0.0025;
inline constexpr double CHEST_EQUIPMENT_CHANCE = 0.001;

struct GearDrop {
    std::string id;
    int64_t tier = 0;

    friend bool operator==(const GearDrop&, const GearDrop&) = default;
};

// What a run gathered since its last successful flush.
struct CombatRecord {
    int64_t kills = 0;
    int64_t bosses = 0;  // counted in kills too
    std::vector<GearDrop> drops{};
    double pickup_exp = 0;
    engine::Dictionary bonus_rewards{};  // a reward bundle
    std::vector<std::string> encounters{};
    std::map<std::string, int64_t> kills_by_enemy{};
    std::map<std::string, int64_t> weapon_damage{};
};

// Commits the record in one transaction: monsters met, in-run chest rewards, quest counters, hero EXP (none in
// Hard) and the picked-up gear. Nothing changes when any step fails, so the caller keeps its amounts and sends
// them again with the next call.
result_record::Result record_combat(const CombatRecord& record);
// Drop rolls: drop chapter ((stage index − 1) div 10 + 1), a roll in [0, 1] and any item index (taken mod 15).
std::optional<GearDrop> boss_drop(int64_t drop_chapter, double roll, int64_t item_index);
std::optional<GearDrop> chest_drop(int64_t drop_chapter, double roll, int64_t item_index);

}  // namespace equipment_progress
