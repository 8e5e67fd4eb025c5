#pragma once
// The run items a hero holds, in three slots (weapons, armours, trinkets), and the stat sums over them.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/combat/item_rows.h"

// One held run item.
struct HeldItem {
    std::string id;
    int64_t level = 1;
    int64_t tier = 0;
    // A weapon's cooldown left, a level-5 trinket's time to its next ability; none before its first count.
    std::optional<double> timer;
};

class HeldItems {
public:
    using Slot = item_rows::Kind;

    // The slot of a run-item offer's kind word: "weapon", "trinket", anything else armour.
    static Slot slot_named(std::string_view kind);

    // Holds the item at this level and tier; one not yet held joins the end of its slot.
    void hold(Slot slot, std::string_view id, int64_t level, int64_t tier = 0);
    bool has(Slot slot, std::string_view id) const;
    // Level 1 and tier 0 for an item not held.
    int64_t level(Slot slot, std::string_view id) const;
    int64_t tier(Slot slot, std::string_view id) const;
    std::optional<double> timer(Slot slot, std::string_view id) const;
    // Nothing for an item not held.
    void set_timer(Slot slot, std::string_view id, double seconds);
    // The slot in pick order.
    std::span<const HeldItem> items(Slot slot) const { return slots_[index(slot)]; }
    size_t count(Slot slot) const { return slots_[index(slot)].size(); }
    // The slot's ids in pick order, for a loop whose work may change what is held.
    std::vector<std::string> ids(Slot slot) const;

    // ------------------------------------------------------------------ stat sums
    // The boost or key over the upgrade steps the held item's level has reached.
    double _wup(std::string_view weapon_id, item_rows::WeaponBoost boost) const;
    double _aup(std::string_view armor_id, item_rows::ArmorBoost boost) const;
    // `from` plus the key's value of every held trinket at its level, in pick order.
    double _trinket_sum(std::string_view key, double from) const;
    bool _has_trinket_flag(std::string_view key) const;
    // The armour's row value of the key and its reached upgrades.
    double _armor_value(std::string_view armor_id, std::string_view key) const;
    double _armor_stat(std::string_view key) const;
    bool _armor_has(std::string_view key) const;
    // The first held armour whose row or reached upgrades name the key; "" for none.
    std::string _armor_with(std::string_view key) const;

private:
    static size_t index(Slot slot) { return static_cast<size_t>(slot); }
    const HeldItem* find(Slot slot, std::string_view id) const;

    std::array<std::vector<HeldItem>, 3> slots_;
};
