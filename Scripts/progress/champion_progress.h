#pragma once
// Champion ownership and selection: milestone payouts, purchases and the test selection that lets a champion be
// tried without owning it. Ownership only grows; each milestone pays once (its champion, or 500 crystals when that
// champion is owned already). Every failure writes nothing; a stored section that breaks a rule fails every
// operation here with "... Your champion data was kept." until the save changes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/progress/result_record.h"
#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace champion_progress {

inline constexpr int64_t PRICE = 3000;
// For every champion not yet owned, however many that is.
inline constexpr int64_t ALL_PRICE = 12000;
inline constexpr int64_t DUPLICATE_GEMS = 500;

struct ChampionState : result_record::Result {
    engine::Array owned;
    std::string selected;
    std::string testing;  // the stored test selection; always "" in a player's build
    engine::Array milestones;
    int64_t purchase_week = -1;
    bool operator==(const ChampionState&) const = default;
};
// The stored champions, or the failure every operation answers while they break a rule.
ChampionState state();
// The same for a copy the caller holds (the stage win, the minigame prizes).
ChampionState _state(const engine::ConfigFile& copy);
// The champion of the next run: the test selection when one is set, else the selection; "rat" when the save
// cannot be read.
std::string active_id();
// The first unpaid milestone at or after the stage: {id, index, remaining, owned, stage_label}; empty when all
// are paid or the save cannot be read.
engine::Dictionary next_milestone(int64_t run, int64_t area);
// Selecting for real ends a test. Testing a champion (development builds only) needs no ownership.
result_record::Result select(std::string_view id, bool testing = false);
// Adds a champion not owned yet to a loaded copy with its `champion` reveal (the caller commits). False, with an
// error logged and nothing changed, for an unknown or an already owned id.
bool grant(engine::ConfigFile& copy, std::string_view id);
struct MilestoneClaim : result_record::Result {
    std::string id;          // the champion paid; empty when the stage is no milestone or was paid
    bool duplicate = false;  // already owned, so paid in crystals
};
// Pays the milestone of a won Normal stage into a loaded copy (the caller commits), or the validation failure.
MilestoneClaim claim_milestone(engine::ConfigFile& copy, int64_t run, int64_t area);
struct ChampionOffer {
    std::string id;
    int64_t price = 0;
    bool owned = false;
    bool operator==(const ChampionOffer&) const = default;
};
struct ChampionShop : result_record::Result {
    std::vector<ChampionOffer> offers;  // one per champion in shop order
    bool operator==(const ChampionShop&) const = default;
};
ChampionShop shop_offers();
result_record::Result buy(std::string_view id);
// Every champion not owned yet, for ALL_PRICE.
result_record::Result buy_all();

}  // namespace champion_progress
