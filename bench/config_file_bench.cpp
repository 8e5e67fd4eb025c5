// Settings text: parse and encode of a save-sized document (~64 KB: many sections, lists of stage keys,
// nested dictionaries), the work of every save load and commit.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/config_file.h"
#include "engine/core/strings.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;

// Builds the same document on each call, since no value is random, so the parse and encode
// benchmarks work on identical text.
ConfigFile make_save_like_document() {
    ConfigFile file;
    file.set_value("progress", "version", 3);
    file.set_value("progress", "chapter", 12);
    file.set_value("progress", "mode", "regular");
    file.set_value("settings", "combat_zoom", 0.8);
    file.set_value("settings", "reduced_motion", false);

    Array stage_keys;
    // 40 runs of 5 areas give 200 keys, from "1-1" to "40-5".
    for (int run = 1; run <= 40; ++run) {
        for (int area = 1; area <= 5; ++area) stage_keys.push_back(engine::format("%d-%d", run, area));
    }
    file.set_value("chests", "campaign_key_stages", stage_keys);
    file.set_value("chests", "wayfarer_free_ready", 1718000000.25);

    Dictionary inventory;
    // The item number keeps each key unique while suffix and count cycle: item 8 becomes
    // "set_item_8:3" with the value 1, and every seventh item is stored with 0.
    for (int item = 0; item < 120; ++item) inventory.set(engine::format("set_item_%d:%d", item, item % 5), item % 7);
    file.set_value("equipment", "inventory", inventory);

    Array pending;
    for (int i = 0; i < 60; ++i) {
        // Five entries share a first stage number: i = 7 gives stage "2-3", exp_percent 5.25 and
        // hard false.
        pending.push_back(Dictionary{{"key", "crystals"}, {"amount", 25 + i}, {"exp_percent", i * 0.75},
                                     {"source", Dictionary{{"stage", engine::format("%d-%d", i / 5 + 1, i % 5 + 1)},
                                                           {"hard", i % 2 == 0}}}});
    }
    file.set_value("rewards", "pending", pending);

    // Per-zone records fill the rest, as the minigames and counters do in a long-played save.
    for (int zone = 0; file.encode_to_text().size() < 64 * 1024; ++zone) {
        // The loop condition encodes the whole document again before each zone, so the text ends
        // at or a little past 64 KB, after a complete zone. That repeated cost stays outside the
        // timed loops.
        const std::string section = engine::format("zone_%d", zone);
        for (int enemy = 0; enemy < 12; ++enemy) {
            file.set_value(section, engine::format("kill_enemy_%d", enemy), enemy * 31);
        }
        // The seed is beyond 2^53, where a double no longer holds every integer, so it is kept as
        // int64_t.
        Dictionary play{{"seed", int64_t{7046029254386353131} - zone}, {"tier", zone % 5}, {"multiplier", 1.5},
                        {"cells", Array{engine::Vector2i(zone, 1), engine::Vector2i(2, zone)}},
                        {"rules", Dictionary{{"version", 6}, {"extra", Array{0.1, 0.2, Array{1, 2, 3}}}}}};
        file.set_value(section, "active", play);
        file.set_value(section, "ready", 1718000000.0 + zone);
    }
    return file;
}

void BM_ConfigFileParse(benchmark::State& state) {
    const std::string text = make_save_like_document().encode_to_text();
    for (auto _ : state) {
        // A new object per iteration makes each parse start empty; building and destroying the
        // parsed values is therefore part of the measured time.
        ConfigFile file;
        benchmark::DoNotOptimize(file.parse(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ConfigFileParse);

void BM_ConfigFileEncode(benchmark::State& state) {
    const ConfigFile file = make_save_like_document();
    size_t size = 0;
    for (auto _ : state) {
        // Encoding does not change the document, so the size kept from the last pass holds for all
        // of them.
        const std::string text = file.encode_to_text();
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_ConfigFileEncode);

}  // namespace
