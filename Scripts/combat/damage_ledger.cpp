/*
 * Adds up damage per source key in two hash tables, one for damage dealt and one for damage taken,
 * and turns them into sorted rows on request. Both recording paths end in one checked add that
 * logs and drops malformed input; a dealt source made of parts is first split by weight. The
 * tables hold plain running sums, so copying and sorting cost nothing until a snapshot is taken.
 */
#include "Scripts/combat/damage_ledger.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"

engine::Array DamageLedger::sorted_rows(const Table& table, double& total) {
    std::vector<const Table::value_type*> by_key;
    by_key.reserve(table.size());
    for (const Table::value_type& entry : table) by_key.push_back(&entry);
    std::sort(by_key.begin(), by_key.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::vector<engine::Dictionary> rows;
    rows.reserve(by_key.size());
    // An output of the call: it is reset here and summed in key order, so the floating-point
    // result does not depend on the hash table's iteration order.
    total = 0.0;
    for (const Table::value_type* entry : by_key) {
        engine::Dictionary row = entry->second.fields;
        row.set("amount", entry->second.amount);
        rows.push_back(std::move(row));
        total += entry->second.amount;
    }
    // Sorted by key first, so a stable sort by amount leaves equal amounts in key order.
    std::stable_sort(rows.begin(), rows.end(), [](const engine::Dictionary& a, const engine::Dictionary& b) {
        return a.get("amount").as_real() > b.get("amount").as_real();
    });
    engine::Array out;
    for (engine::Dictionary& row : rows) out.push_back(std::move(row));
    return out;
}

void DamageLedger::record(Table& table, const engine::Dictionary& source, double amount) {
    // A source without an icon still counts: the chart draws an empty cell for it.
    const engine::Variant* key = source.find("key");
    // Zero passes this check and is dropped silently below, so a hit without effect makes neither
    // a log line nor an empty row.
    if (!std::isfinite(amount) || amount < 0.0 || !key || !key->is_string()) {
        engine::log_error("Damage chart received invalid attribution");
        return;
    }
    if (amount == 0.0) return;
    auto row = table.find(key->as_string());
    if (row == table.end()) {
        Row fresh;
        // Fields are copied only for a new key; later hits with that key add to the amount alone.
        // A field the source lacks stays unset.
        for (const char* field : {"key", "name", "icon", "item"}) {
            if (const engine::Variant* value = source.find(field)) fresh.fields.set(field, *value);
        }
        row = table.emplace(key->as_string(), std::move(fresh)).first;
    }
    row->second.amount += amount;
}

void DamageLedger::record_dealt(const engine::Dictionary& source, double amount) {
    const engine::Variant* parts = source.find("parts");
    if (!parts) {
        record(_dealt, source, amount);
        return;
    }
    double total = 0.0;
    for (const engine::Variant& part : parts->as_array()) total += part.as_dictionary().get("weight").as_real();
    // Weights are relative and need not sum to 1, but the sum is a divisor and must be positive.
    // Weights 1 and 3 split a hit of 20 into 20 * 1 / 4 = 5 and 20 * 3 / 4 = 15.
    if (!std::isfinite(total) || total <= 0.0) {
        engine::log_error("Damage attribution has invalid contribution weights");
        return;
    }
    for (const engine::Variant& part : parts->as_array()) {
        const engine::Dictionary& entry = part.as_dictionary();
        record(_dealt, entry.get("source").as_dictionary(), amount * entry.get("weight").as_real() / total);
    }
}

void DamageLedger::record_taken(const engine::Dictionary& source, double amount) { record(_taken, source, amount); }

engine::Dictionary DamageLedger::snapshot() const {
    double dealt_total = 0.0;
    double taken_total = 0.0;
    engine::Array dealt = sorted_rows(_dealt, dealt_total);
    engine::Array taken = sorted_rows(_taken, taken_total);
    return engine::Dictionary{{"dealt", std::move(dealt)},
                              {"taken", std::move(taken)},
                              {"dealt_total", dealt_total},
                              {"taken_total", taken_total}};
}

std::string DamageLedger::format_amount(double amount) {
    // 1499 gives "1k" and 1500 gives "2k".
    if (amount >= 1000.0) return std::to_string(static_cast<int64_t>(std::round(amount / 1000.0))) + "k";
    return std::to_string(static_cast<int64_t>(std::round(amount)));
}
