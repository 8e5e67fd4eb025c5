#pragma once
// The save's one writer and the campaign, hero and allowance rules built on it.
//
// Every operation that changes the save loads a fresh copy (_load), validates what it relies on, changes the copy
// in memory and commits it once with save_transaction; process-wide choices change only after that commit.
// Readers that answer a plain value never fail: when the save cannot load they answer the key's default, or the
// position (0, 0). Clock-dependent rules take `now` in unix seconds; a negative value means the system clock.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace meta_progress {

namespace CAMPAIGN = ::campaign_rules;
using StagePosition = campaign_rules::StagePosition;

inline constexpr std::string_view SAVE_PATH = equipment_progress::SAVE_PATH;
// The companion each commit writes in full and then renames over the save; never read.
inline constexpr std::string_view REWARD_WRITE_PATH = "stage_progress.cfg.pending";

// ---------------------------------------------------------------- loading and committing

// The save loader, under the name the rules here use (equipment_progress::read).
std::optional<engine::ConfigFile> _load();

// Makes `copy` the save: with capture_rewards, reward_notices::capture first records in `copy` what it gained over
// the stored save (exp_percent: the operation's hero-EXP prize in percent of a level; reward_result: a result line
// shown with the gains). Then the text goes to the companion, which is synced and renamed over the save. False,
// with the old save byte for byte and no companion left, when any step fails. Under OffFrameCommits it answers
// once the text is handed to the writer.
bool save_transaction(engine::ConfigFile& copy, bool capture_rewards = true, double exp_percent = 0,
                      std::string_view reward_result = {});

// While one lives, save_transaction hands the save to a background writer and answers true at once, for commit
// points whose rules allow learning the outcome later (the run's combat progress). `settled` learns it on this
// thread, at a later settle_commits or wait_for_commits; a failure there left the save as the last good write.
// Every load sees the newest bytes handed over, and every other commit waits for the writer first.
class OffFrameCommits {
public:
    explicit OffFrameCommits(std::function<void(bool saved)> settled);
    ~OffFrameCommits();
    OffFrameCommits(const OffFrameCommits&) = delete;
    OffFrameCommits& operator=(const OffFrameCommits&) = delete;

private:
    friend bool save_transaction(engine::ConfigFile&, bool, double, std::string_view);
    std::function<void(bool saved)> settled_;
    OffFrameCommits* outer_;
};

// Tells off-frame commits whose write has ended; never waits for the disk.
void settle_commits();
// Waits until every commit handed over was written or failed, then tells them (leaving a scene, quitting).
void wait_for_commits();

// Adds a run's gain to `rewards/run_summary` of a loaded copy (the caller commits); amounts not above 0 are ignored.
void summary_add(engine::ConfigFile& copy, std::string_view key, double amount);

// ---------------------------------------------------------------- campaign positions and modes

inline constexpr int64_t STAGES_PER_CHAPTER = CAMPAIGN::STAGES_PER_RUN;
inline constexpr std::string_view REGULAR = "regular";
inline constexpr std::string_view HARD = "hard";

// (run − 1) × 5 + area.
int64_t stage_index(int64_t run, int64_t area);
// `progress/mode` as stored (default "regular"); the no-copy form answers "" when the save cannot load.
std::string selected_mode();
std::string selected_mode(const engine::ConfigFile& copy);
// Hard is selected and no training stage or survival range is chosen.
bool is_hard();
bool is_hard(const engine::ConfigFile& copy);
// Normal 1-5 was won.
bool hard_unlocked();
bool hard_unlocked(const engine::ConfigFile& copy);
// Commits without reward capture, then clears the training and survival choices.
result_record::Result select_mode(std::string_view mode);
// "hard_progress" for "hard", "progress" for anything else.
std::string_view progress_section(std::string_view mode);
// The frontier of a mode (empty: the selected mode); (0, 0) when the save cannot load.
StagePosition get_stage(std::string_view mode = {});
StagePosition get_stage(const engine::ConfigFile& copy, std::string_view mode = {});
// The border tier earned by reaching a run: clamp(run − 1, 0, 4). Callers pass the Normal frontier.
int64_t overlay_tier(int64_t run, int64_t area);
// The campaign has no last stage.
bool is_final(int64_t run, int64_t area);
// Moves the selected mode's frontier on by one stage, with no rewards. Development builds only.
result_record::Result admin_skip_stages();

// ---------------------------------------------------------------- stage goals and difficulty

inline constexpr double HARD_HP_BASE = 5.0;
inline constexpr double HARD_DAMAGE_BASE = 6.0;
inline constexpr int64_t STAGE_WIN_ROLLS = 1;

int64_t kill_goal(int64_t area);
int64_t boss_goal(int64_t area);
double hp_multiplier(int64_t run, int64_t area, bool hard = false);
double damage_multiplier(int64_t run, int64_t area, bool hard = false);
double enemy_defense(int64_t run, int64_t area, bool hard = false, bool boss = false);
double enemy_speed_multiplier(int64_t run, int64_t area, bool hard = false);
// The enemy catalogue's roster of a stage and the kind its boss number `boss_index` (0 first) is spawned as.
std::vector<std::string> enemy_roster(int64_t run, int64_t area, int64_t bosses_spawned);
std::string boss_kind(int64_t run, int64_t area, int64_t boss_index);
// Hero EXP of a Normal win.
int64_t win_reward(int64_t run, int64_t area);
int64_t crystal_win_reward(double elapsed_seconds);

// ---------------------------------------------------------------- hero EXP, levels and consumables

inline constexpr int64_t EXPEDITION_LEVEL = 5;
inline constexpr int64_t ENDLESS_LEVEL = 10;

struct HeroLevel {
    int64_t level = 1;
    int64_t exp = 0;
};

// EXP from a level to the next: 70 + 30 × (level − 1).
int64_t exp_to_next(int64_t level);
// The EXP of a share of the current level, rounded up.
int64_t percentage_exp(int64_t level, double fraction);
// Rounded up; from 1000 on in thousands with "k" and one decimal unless it is 0 ("1k", "1.1k", "12.4k").
std::string format_exp(double amount);
// The `hero_level` reveal entry of reaching `level`, with its crystals, cubes and unlocks.
engine::Dictionary level_rewards(int64_t level);
// Adds hero EXP (in hundredths) to a loaded copy and pays every level reached; from_run also adds to the run
// summary, and pays nothing at all in a Hard run. The caller commits.
void apply_hero_exp(engine::ConfigFile& copy, double amount, bool from_run = false);
HeroLevel get_hero();
// Whole EXP plus hundredths within the current level.
double get_hero_exp_total();
// `hp`, `damage` (fractions of the base) and `defense` (points) from the hero level.
engine::Dictionary hero_bonuses();
void reward_cubes(engine::ConfigFile& copy, int64_t amount);
int64_t get_rolls();
int64_t get_crystals();
int64_t get_screen_kills();
// Spend one reroll cube / one Soul Burst in a capturing commit; false when none is left or the save fails.
bool use_roll();
bool use_screen_kill();
// 100 crystals for 10 more seconds of run time.
result_record::Result buy_extra_time();
// One level with no reward. Development builds only.
result_record::Result admin_level_up();
// Replaces the whole save with a level-1 hero and clears the training and survival choices.
bool reset_all();

// ---------------------------------------------------------------- stage wins and training claims

inline constexpr int64_t STAGE_WIN_CRYSTALS = 50;
inline constexpr int64_t TRAINING_MAX_REWARD = 30;

// What a won stage paid.
struct StageClaim : result_record::Result {
    int64_t exp = 0;
    int64_t crystals = 0;
    int64_t rolls = 0;
    int64_t wayfarer_keys = 0;
    int64_t warden_keys = 0;
    std::optional<int64_t> level;  // the hero's level after a stage win
    int64_t overlay = -1;          // the newest border a stage win earned, or −1
    bool operator==(const StageClaim&) const = default;
};
// Pays a won Normal or Hard stage, moves the frontier on and records first clears, in one capturing commit. A
// failure without a message, with nothing saved, when the request is invalid or any step fails; the caller may
// claim again.
StageClaim claim_stage_win(int64_t run, int64_t area, double elapsed_seconds);
// Crystals alone for a won training stage at or below the Normal frontier, or a failure.
StageClaim claim_training(int64_t run, int64_t area);
// clamp(round(30 × stage index ÷ frontier index), 1, 30), halves rounded up.
int64_t training_reward(int64_t run, int64_t area, StagePosition frontier);

// ---------------------------------------------------------------- training and survival allowances

inline constexpr int64_t TRAINING_LIMIT = 5;
inline constexpr double TRAINING_WINDOW = 3600.0;

// The choices handed to the next run; process-wide, not saved, (0, 0) for none.
StagePosition training_stage();
StagePosition endless_range();
StagePosition endless_stage();
// Forgets all three (the hub's start button, the run's return to the hub).
void clear_run_choices();

// Normal 1-5 was won.
bool training_unlocked();
// Stage indices 1, max(1, last − 5) and last (the frontier), without repeats; none up to the frontier 1-5.
std::vector<StagePosition> training_choices(StagePosition normal_frontier);
// An hourly allowance of starts: what is left of it and when the oldest recent start stops counting.
struct AllowanceState : result_record::Result {
    engine::Array starts;  // the recent start times, ascending
    int64_t remaining = 0;
    double retry_in = 0.0;  // seconds
    bool operator==(const AllowanceState&) const = default;
};
AllowanceState training_state(double now = -1);
struct TrainingStart : result_record::Result {
    double started_at = 0.0;  // the start used, to give back when the run cannot begin
};
// Uses one start of the hourly allowance.
TrainingStart start_training(int64_t run, int64_t area, double now = -1);
// Gives back a start whose run could not begin.
result_record::Result cancel_training_start(double started_at);
// For areas 1 to 5: the frontier's run where the area is reached, else the run before.
std::vector<StagePosition> survival_choices(StagePosition normal_frontier);
// Chooses a survival area (hero level 10 needed); saves nothing.
result_record::Result start_endless(StagePosition choice);

inline constexpr int64_t BONUS_HUNT_LIMIT = 3;

// The free bonus hunts: three starts per rolling hour, kept in `bonus_hunt/starts`; or a failure.
AllowanceState bonus_hunt_state(double now = -1);

}  // namespace meta_progress
