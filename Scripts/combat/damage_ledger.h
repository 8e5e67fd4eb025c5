#pragma once
// The damage ledger of one attempt: enemy HP removed by each source and hero HP taken by each attacker, summed by
// the source's key, and a sorted snapshot for the damage chart.

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/strings.h"
#include "engine/core/variant.h"

class DamageLedger {
public:
    // Splits a composite source (`parts`) by weight; a plain source takes the whole amount.
    void record_dealt(const engine::Dictionary& source, double amount);
    void record_taken(const engine::Dictionary& source, double amount);
    // {dealt, taken: row copies sorted by amount descending, then key; dealt_total, taken_total}.
    engine::Dictionary snapshot() const;

    // "%dk" of the thousands for 1000 and more, else the whole number; halves away from zero.
    static std::string format_amount(double amount);

private:
    // Every hit lands here, so a row keeps its amount as a number and is found by hash; the shown row is built
    // only by a snapshot.
    struct Row {
        engine::Dictionary fields;  // the source's key, name, icon and item as first recorded
        double amount = 0.0;
    };
    using Table = std::unordered_map<std::string, Row, engine::TextHash, std::equal_to<>>;
    static engine::Array sorted_rows(const Table& table, double& total);
    static void record(Table& table, const engine::Dictionary& source, double amount);

    Table _dealt;
    Table _taken;
};
