// Combat progress written off the frame: the disk gets it in order, reads see it at once, a failed write gives it
// back to the buffers, and whatever must know the outcome waits for the writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#include "../../engine/core/gated_file_layer.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_layer.h"
#include "engine/core/log.h"
#include "progression_fixture.h"

namespace {

constexpr std::string_view kRetrying = "PROGRESS SAVE FAILED - RETRYING";

std::string test_name(std::string_view words) {
    std::string name;
    for (const char c : words) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class OffFrameCommitTest : public progression_testing::ProgressionTest {
protected:
    // The layers go with this fixture, so no write may still be using them.
    ~OffFrameCommitTest() override { meta_progress::wait_for_commits(); }

    // What the disk holds right now, without waiting for the writer.
    int64_t on_disk(const char* section, const char* key) const {
        engine::ConfigFile file;
        EXPECT_EQ(file.parse(engine::testing::file_text(save_path())), engine::Error::Ok);
        return file.get_value(section, key, 0).as_int();
    }
    // What the game reads.
    int64_t loaded(const char* section, const char* key) const {
        const std::optional<engine::ConfigFile> save = equipment_progress::read();
        return save ? save->get_value(section, key, 0).as_int() : -1;
    }
    // A kill whose write is held at the gate, so that what follows waits behind it.
    void kill_held() {
        gated.close_gate();
        kill();
        gated.wait_until_held();
    }
    size_t save_writes() const {
        const std::vector<std::string> written = gated.written();
        return static_cast<size_t>(std::count_if(written.begin(), written.end(), [](const std::string& bytes) {
            return bytes.find("[daily]") != std::string::npos;
        }));
    }
    long notices(std::string_view text) const {
        return std::count(hero->announcements.begin(), hero->announcements.end(), text);
    }

    engine::FaultyFileLayer faulty{engine::file_layer()};
    engine::testing::GatedFileLayer gated{faulty};
    engine::ScopedFileLayer scope{gated};
    engine::LogCapture log;
};

TEST_F(OffFrameCommitTest, KillsReachTheDiskInOrderAndReadsSeeThemWhileTheyAreOnTheirWay) {
    kill_held();
    kill();
    kill(true, "orc");

    EXPECT_FALSE(hero->progress()._combat_progress_pending());
    EXPECT_EQ(on_disk("daily", "kills"), 0);
    EXPECT_EQ(loaded("daily", "kills"), 3);
    EXPECT_EQ(loaded("daily", "bosses"), 1);

    gated.open_gate();
    meta_progress::wait_for_commits();
    // The second kill's write waited behind the first and was replaced by the third, which carries it.
    EXPECT_EQ(save_writes(), 2U);
    EXPECT_EQ(on_disk("daily", "kills"), 3);
    EXPECT_EQ(on_disk("daily", "kill_slime"), 2);
    EXPECT_EQ(on_disk("daily", "kill_orc"), 1);
    EXPECT_EQ(notices(kRetrying), 0);
}

struct FailedWriteCase {
    const char* name;
    int failing_writes;  // of the two kills' writes, the first ones fail
    int64_t kills_back;
    int64_t kills_on_disk;
    long notices;
};

class FailedOffFrameWriteTest : public OffFrameCommitTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedOffFrameWriteTest, AFailedWriteHandsItsKillsBackUnlessANewerWriteCarriesThem) {
    const FailedWriteCase& c = GetParam();
    for (int nth = 1; nth <= c.failing_writes; ++nth) faulty.fail_on(engine::FileStep::Write, ".pending", nth);
    kill_held();
    kill(false, "bat");
    gated.open_gate();
    meta_progress::wait_for_commits();

    EXPECT_EQ(hero->progress().unsaved().kills, c.kills_back);
    EXPECT_EQ(on_disk("daily", "kills"), c.kills_on_disk);
    EXPECT_EQ(loaded("daily", "kills"), c.kills_on_disk);
    EXPECT_EQ(notices(kRetrying), c.notices);

    // The next commit point sends what came back with its own kill.
    kill();
    meta_progress::wait_for_commits();
    EXPECT_FALSE(hero->progress()._combat_progress_pending());
    EXPECT_EQ(on_disk("daily", "kills"), 3);
    EXPECT_EQ(on_disk("daily", "kill_slime"), 2);
    EXPECT_EQ(on_disk("daily", "kill_bat"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedOffFrameWriteTest,
    ::testing::Values(FailedWriteCase{"the newer write carries the failed one", 1, 0, 2, 0},
                      FailedWriteCase{"both fail and both kills come back, announced once", 2, 2, 0, 1}),
    [](const auto& info) { return test_name(info.param.name); });

TEST_F(OffFrameCommitTest, TheFramesSettlingReportsAFailedWriteWithoutWaitingForIt) {
    faulty.fail_on(engine::FileStep::Rename, "stage_progress.cfg");
    gated.close_gate();
    hero->levels()._on_monster_encountered("croc");
    gated.wait_until_held();
    meta_progress::settle_commits();  // the write is held: nothing to report yet, and no wait for it
    EXPECT_TRUE(hero->announcements.empty());
    EXPECT_TRUE(hero->progress().unsaved().encounters.empty());

    gated.open_gate();
    // A guard, not a timing: the worker ends the write on its own.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (hero->announcements.empty() && std::chrono::steady_clock::now() < give_up) {
        meta_progress::settle_commits();
        std::this_thread::yield();
    }
    EXPECT_EQ(hero->announcements, std::vector<std::string>{"Collection save failed - retry Menu"});
    EXPECT_EQ(hero->progress().unsaved().encounters, std::vector<std::string>{"croc"});
    EXPECT_EQ(loaded("daily", "kills"), 0);
}

struct WaitingCommitCase {
    const char* name;
    bool held_write_fails;
    bool (*commit)(progression_testing::ProgressionHero&);
};

class WaitingCommitTest : public OffFrameCommitTest, public ::testing::WithParamInterface<WaitingCommitCase> {};

// Commits whose callers act on the outcome: leaving the run, and a commit of the hub's rules.
TEST_P(WaitingCommitTest, WaitsForTheWriteOnItsWayAndKeepsItsKill) {
    const WaitingCommitCase& c = GetParam();
    if (c.held_write_fails) faulty.fail_on(engine::FileStep::Write, ".pending");
    kill_held();
    std::thread opener([this] { gated.open_gate(); });
    const bool saved = c.commit(*hero);
    opener.join();

    EXPECT_TRUE(saved);
    EXPECT_FALSE(hero->progress()._combat_progress_pending());
    EXPECT_EQ(on_disk("daily", "kills"), 1);
    EXPECT_EQ(on_disk("daily", "kill_slime"), 1);
}

bool leave(progression_testing::ProgressionHero& hero) { return hero.progress()._flush_combat_rewards(); }
bool choose_mode(progression_testing::ProgressionHero&) {
    return meta_progress::select_mode("regular").ok;
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitingCommitTest,
                         ::testing::Values(WaitingCommitCase{"leaving", false, leave},
                                           WaitingCommitCase{"leaving after the held write failed", true, leave},
                                           WaitingCommitCase{"choosing a mode", false, choose_mode},
                                           WaitingCommitCase{"choosing a mode after the held write failed", true,
                                                             choose_mode}),
                         [](const auto& info) { return test_name(info.param.name); });

}  // namespace
