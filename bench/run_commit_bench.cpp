// The combat-progress commits of a scripted two-minute campaign stage: 100 mob kills spread over the clock, a boss
// after every 30th, one floor wipe of 12 mobs, six floor EXP gems and eight first sightings, on the save of a
// long-played game. Each commit point hands the save to the background writer as it happens, and every frame
// settles the writer as the run does, so the figures are the number of commits, their total time on the frame
// and the longest frame that held one (against the 16.7 ms frame budget). The disk drifts on a shared machine,
// so after every frame that committed the same save bytes are also written through the bare durable write, and
// the frame times are also reported against that write measured in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/combat/combat_target.h"
#include "Scripts/field/world_pickup.h"
#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "bench/save_fixture.h"
#include "engine/core/files.h"
#include "engine/scene/scene_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int FRAMES = 120 * 60;
constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr int MOBS = 100;
constexpr int WIPE_FRAME = 80 * 60;
constexpr int WIPE_KILLS = 12;
constexpr int BOSS_DELAY_FRAMES = 4 * 60;
const std::vector<int> kGemFrames = {30, 12 * 60, 28 * 60, 44 * 60, 60 * 60, 76 * 60};
const std::vector<std::string> kKinds = {"croc", "bat", "eyeclops", "croc", "bat", "eyeclops", "croc", "bat"};

class Mob : public engine::Node2D, public CombatTarget {
public:
    explicit Mob(bool boss) : engine::Node2D("Mob") { is_boss = boss; }
    double take_damage(double, bool, const engine::Dictionary&, bool) override { return 0.0; }
    void apply_weapon_effect(std::string_view, double, const engine::Dictionary&) override {}
    void push(engine::Vector2) override {}
};

class ScriptedHero : public HeroNode {
public:
    std::vector<int> boss_frames;
    int frame = 0;

    void _announce(const std::string&, int, engine::Color, double) override {}
    Enemy* _spawn_boss() override {
        ++levels()._bosses_spawned;
        boss_frames.push_back(frame + BOSS_DELAY_FRAMES);
        return nullptr;
    }
};

struct StageFigures {
    int commits = 0;
    Clock::duration commit_total{};
    Clock::duration longest_frame{};
    Clock::duration bare_total{};
};

bool kill(engine::Node& scene, ScriptedHero& hero, bool boss, const std::string& kind) {
    Mob* mob = scene.add_child(std::make_unique<Mob>(boss));
    hero._on_enemy_died(EnemyRef::of(*mob), kind);
    mob->queue_free();
    return !hero.progress()._combat_progress_pending();
}

// One stage; false when a commit failed.
bool play_stage(const save_bench::BenchFolder& folder, StageFigures& figures) {
    engine::SceneTree tree;
    auto root = std::make_unique<engine::Node2D>("Node2D");
    auto* hero = root->add_child(std::make_unique<ScriptedHero>());
    engine::Node* scene = tree.get_root()->add_child(std::move(root));
    tree.set_current_scene(scene);
    hero->_held.hold(HeldItems::Slot::Weapon, "wep_01", 1);
    hero->levels()._batch_killing = false;

    std::vector<int> mob_frames;
    for (int i = 0; i < MOBS - WIPE_KILLS; ++i) mob_frames.push_back(5 * 60 + i * (105 * 60) / (MOBS - WIPE_KILLS));
    size_t next_mob = 0;
    size_t next_kind = 0;
    for (int frame = 0; frame < FRAMES; ++frame) {
        hero->frame = frame;
        int commits = 0;
        bool saved = true;
        const Clock::time_point start = Clock::now();
        meta_progress::settle_commits();
        if (next_kind < kKinds.size() && frame % 600 == 10) {
            hero->levels()._on_monster_encountered(kKinds[next_kind] + (next_kind < 3 ? "" : "_boss"));
            ++next_kind;
            ++commits;
        }
        if (next_mob < mob_frames.size() && mob_frames[next_mob] == frame) {
            saved = saved && kill(*scene, *hero, false, "croc");
            ++next_mob;
            ++commits;
        }
        if (std::find(hero->boss_frames.begin(), hero->boss_frames.end(), frame) != hero->boss_frames.end()) {
            saved = saved && kill(*scene, *hero, true, "bat");
            ++commits;
        }
        if (frame == WIPE_FRAME) {
            hero->levels()._batch_killing = true;
            for (int i = 0; i < WIPE_KILLS; ++i) kill(*scene, *hero, false, "eyeclops");
            hero->levels()._batch_killing = false;
            saved = saved && hero->progress()._hand_over_combat_rewards("Rewards save failed - retry Menu");
            hero->_gain_experience(0);
            ++commits;
        }
        if (std::find(kGemFrames.begin(), kGemFrames.end(), frame) != kGemFrames.end()) {
            auto* gem = dynamic_cast<WorldPickup*>(hero->_spawn_pickup("exp", hero->get_global_position()));
            if (gem != nullptr) hero->loot()._collect_pickup(*gem);
            saved = saved && !hero->progress()._combat_progress_pending();
            ++commits;
        }
        const Clock::duration spent = Clock::now() - start;
        if (!saved) return false;
        if (commits == 0) continue;
        figures.commits += commits;
        figures.commit_total += spent;
        figures.longest_frame = std::max(figures.longest_frame, spent);
        const engine::ReadResult text = engine::read_file(engine::user_path("stage_progress.cfg"), 1U << 22);
        if (!text.ok()) return false;
        const Clock::time_point bare = Clock::now();
        for (int i = 0; i < commits; ++i) {
            if (!save_bench::bare_durable_write(folder.path(), text.data)) return false;
        }
        figures.bare_total += Clock::now() - bare;
        tree.iterate(0.0);
    }
    // Off the clock: the stage ends with every write landed and nothing handed back.
    meta_progress::wait_for_commits();
    return !hero->progress()._combat_progress_pending();
}

// Every catalogue enemy but the ones the stage meets first.
engine::Array seen_before_the_stage() {
    engine::Array seen;
    for (const enemy_catalog::EnemyEntry& entry : enemy_catalog::entries()) {
        const std::string id(entry.id);
        if (std::find(kKinds.begin(), kKinds.end(), id) == kKinds.end()) seen.push_back(id);
    }
    return seen;
}

double milliseconds(Clock::duration total) { return std::chrono::duration<double, std::milli>(total).count(); }

void BM_ScriptedStageCommits(benchmark::State& state) {
    const save_bench::BenchFolder folder;
    StageFigures figures;
    int stages = 0;
    for (auto _ : state) {
        engine::set_user_dir(folder.path());
        save_bench::ConfigFile seed = save_bench::long_played_save();
        seed.set_value("progress", "chapter", 1);
        seed.set_value("progress", "stage", 1);
        seed.set_value("monsters", "seen", seen_before_the_stage());
        if (!meta_progress::save_transaction(seed, false) || !play_stage(folder, figures)) {
            state.SkipWithError("a commit failed");
            return;
        }
        ++stages;
    }
    const double per_stage = stages > 0 ? 1.0 / stages : 0.0;
    state.counters["commits"] = figures.commits * per_stage;
    state.counters["commit_total_ms"] = milliseconds(figures.commit_total) * per_stage;
    state.counters["longest_frame_ms"] = milliseconds(figures.longest_frame);
    state.counters["longest_frame_of_budget"] = milliseconds(figures.longest_frame) / FRAME_BUDGET_MS;
    state.counters["bare_write_total_ms"] = milliseconds(figures.bare_total) * per_stage;
    state.counters["commit_to_bare_ratio"] = milliseconds(figures.commit_total) / milliseconds(figures.bare_total);
    const double bare_write_ms = figures.commits > 0 ? milliseconds(figures.bare_total) / figures.commits : 0.0;
    state.counters["longest_frame_to_bare_write"] = milliseconds(figures.longest_frame) / bare_write_ms;
}
BENCHMARK(BM_ScriptedStageCommits)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
