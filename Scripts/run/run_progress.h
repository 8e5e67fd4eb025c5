#pragma once
// What the save has not yet learnt of a stage attempt, and its commits. Everything waits in one record and goes
// out in one `record_combat` transaction; a failed commit keeps it whole, so the next commit point sends it again.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Scripts/progress/equipment_progress.h"
#include "engine/scene/object.h"

class RunProgress {
public:
    // What a commit needs of its run.
    class Run {
    public:
        // Survival commits nothing.
        virtual bool records_progress() const = 0;
        virtual void progress_not_saved(const std::string& text, int size) = 0;
        // The save took everything that was pending.
        virtual void progress_saved() = 0;

    protected:
        ~Run() = default;
    };

    // `owner` holds this part: a write that settles after it is gone is dropped.
    RunProgress(const engine::Object& owner, Run& run);
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    const equipment_progress::CombatRecord& unsaved() const { return pending_; }
    bool _combat_progress_pending() const;

    void add_kill(std::string_view enemy_kind, bool boss);
    void add_gear(const equipment_progress::GearDrop& drop);
    void add_pickup_exp(double amount);
    void add_rewards(const engine::Dictionary& bundle);
    void add_weapon_damage(std::string_view weapon_id, int64_t dealt);
    // False for a monster met before in this attempt.
    bool add_encounter(const std::string& id);
    // A record the save did not take goes back ahead of anything gathered since.
    void give_back(const equipment_progress::CombatRecord& record);

    // The in-run commit points hand the save to the background writer; false, with the buffers kept, when nothing
    // could be handed over. A write that fails later gives its record back. Either failure reports `failure_text`;
    // writes failing together report each of their texts once.
    bool _hand_over_combat_rewards(std::string_view failure_text, int failure_size = 16);
    // The end of the attempt and leaving: waits for the writer, then commits on the spot.
    bool _flush_combat_rewards();
    // The pending buffers in words ("3 kills (1 boss), 1 equipment item"), for a leave that cannot save them.
    std::string _unsaved_progress_text() const;
    void _discard_combat_progress();

private:
    bool _commit_combat_progress(bool off_frame, std::string_view failure_text = {}, int failure_size = 16);
    void _settle_combat_write(const equipment_progress::CombatRecord& record, bool saved,
                              const std::string& failure_text, int failure_size);

    engine::Weak<const engine::Object> owner_;
    Run& run_;
    equipment_progress::CombatRecord pending_;
    std::vector<std::string> observed_monsters_;
    int combat_writes_in_flight_ = 0;
    std::vector<std::pair<std::string, int>> combat_write_failures_;  // (text, size) of failed writes
};
