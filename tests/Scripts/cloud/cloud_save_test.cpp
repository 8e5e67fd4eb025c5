// The cloud copy of the save against the loopback servers: when an upload goes out, the conflict hold, the
// restore and its refusals, keeping this phone's copy and the hero reset.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_keys.h"
#include "save_loopback_fixture.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_caps.h"
#include "engine/core/file_layer.h"
#include "engine/core/hashes.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"
#include "engine/scene/task.h"

namespace {

using cloud_testing::LoopbackTest;
using cloud_testing::Fault;
using result_record::Result;

constexpr const char* kConflict = "Your cloud save changed on another phone.";
// Expected twice for each refused copy: as the returned message and as last_error().
constexpr const char* kUnreadableCloud = "The cloud save could not be read. Nothing changed.";

// Adds to the loopback fixture the three views these tests compare: the uploads the server saw,
// the text it holds, and the copy a restore puts aside on the phone.
class CloudSaveTest : public cloud_testing::LoopbackTest {
protected:
    // Counts requests that reached the server whatever became of them, so uploads given a canned
    // answer or no answer count as well. Tests compare it before and after a call to see whether
    // anything was sent.
    int uploads() const { return servers.requests("PUT /save"); }
    std::string kept_path() const { return save_path() + ".before-restore"; }
    // What the server holds for the account now signed in, or an empty text if it holds nothing.
    std::string cloud_text() const {
        const auto copy = servers.cloud_save(cloud().uid());
        return copy ? copy->data : std::string();
    }
    // This phone's upload went; then another phone uploads `text`, and this phone plays on.
    void diverge(const std::string& text) {
        // The first upload has to succeed, so that this phone knows a revision which the other
        // phone's upload then leaves behind.
        put_played_save(50);
        ASSERT_TRUE(run(cloud().sync_now()));
        servers.upload_elsewhere(cloud().uid(), text);
        // Going from 50 to 75 crystals makes the local file differ from the last upload as well.
        // With both sides changed, neither copy can simply replace the other.
        put_played_save(75);
    }
};

TEST_F(CloudSaveTest, AnUnchangedSyncedSaveSendsNothing) {
    EXPECT_TRUE(run(cloud().sync_now())) << "no save file: nothing to back up";
    EXPECT_EQ(uploads(), 0);

    put_played_save();
    EXPECT_TRUE(run(cloud().sync_now()));
    EXPECT_EQ(uploads(), 1);
    EXPECT_EQ(cloud_text(), save_bytes());
    // Same file, same account: the sync reports success without a request, so the count stays at 1
    // until the forced call below.
    EXPECT_TRUE(run(cloud().sync_now()));
    EXPECT_EQ(uploads(), 1);
    EXPECT_TRUE(run(cloud().sync_now(true))) << "a forced upload always goes";
    EXPECT_EQ(uploads(), 2);
    EXPECT_EQ(cloud().revision(), servers.cloud_save(cloud().uid())->revision);
}

TEST_F(CloudSaveTest, ASnapshotTheServerDidNotTakeIsSentAgain) {
    put_played_save();
    // With status 200 this is a canned good answer, not an error. It moves the revision to 41 but
    // says the ranking did not take the snapshot, so the upload is not yet complete.
    servers.inject_error("PUT /save", 200, R"({"revision": 41, "ranking_synced": false})");
    EXPECT_TRUE(run(cloud().sync_now()));
    EXPECT_EQ(cloud().revision(), 41);
    servers.inject_error("PUT /save", 200, R"({"ranking_synced": true})");
    EXPECT_TRUE(run(cloud().sync_now())) << "the same text goes out again";
    EXPECT_EQ(uploads(), 2);
    EXPECT_EQ(cloud().revision(), 41) << "an answer without a revision keeps the one before";
    // The second answer had ranking_synced true, so now the text counts as sent and the total
    // stays at 2.
    EXPECT_TRUE(run(cloud().sync_now()));
    EXPECT_EQ(uploads(), 2);
}

TEST_F(CloudSaveTest, ADamagedRankingPartStillBacksTheSaveUp) {
    save_testing::SaveBuilder save;
    // The crystals are fine, but the equipped weapon entry is one the ranking snapshot cannot be
    // built from. The save text itself must still go up byte for byte.
    save.set(save_keys::CRYSTALS, 5).set(save_keys::EQUIPPED, engine::Dictionary{{"weapon", "storm_mail:1"}});
    put_save(save);
    EXPECT_TRUE(run(cloud().sync_now()));
    EXPECT_EQ(cloud_text(), save_bytes());
    // The sync returned true and still left a text here: a successful backup and a message about
    // the ranking part can stand side by side.
    EXPECT_EQ(cloud().last_error(), "Ranking equipment could not be read. Your save was kept.");
    const RankingProfileResult profile = run(cloud().ranking_profile());
    ASSERT_TRUE(profile.ok) << profile.message;
    EXPECT_TRUE(profile.profile.is_nil()) << "the server got no snapshot to make a profile of";
    EXPECT_TRUE(run(cloud().sync_now())) << "no snapshot was taken, so the next upload tries again";
    EXPECT_EQ(uploads(), 2);
}

TEST_F(CloudSaveTest, AConflictHoldsUploadsUntilThisPhonesCopyIsKept) {
    diverge("[progress]\nversion=3\n[currency]\ncrystals=9\n");
    EXPECT_FALSE(run(cloud().sync_now()));
    EXPECT_TRUE(cloud().conflict());
    EXPECT_EQ(cloud().last_error(), kConflict);
    // Taken after the first refusal, so whatever that attempt sent is already counted and the two
    // syncs below must add nothing.
    const int refused = uploads();
    EXPECT_FALSE(run(cloud().sync_now()));
    EXPECT_FALSE(run(cloud().sync_now()));
    EXPECT_EQ(uploads(), refused) << "held uploads send nothing";

    // The way out of the hold in favour of this phone: the local text replaces the cloud's, the
    // conflict ends, and ordinary syncs succeed again.
    EXPECT_EQ(run(cloud().keep_local_save()), Result::success("This phone's progress is now your cloud save."));
    EXPECT_FALSE(cloud().conflict());
    EXPECT_EQ(cloud_text(), save_bytes());
    EXPECT_TRUE(run(cloud().sync_now()));
}

TEST_F(CloudSaveTest, KeepingWithNoSaveOnThisPhoneChangesNothing) {
    // The fixture starts without a save file, so there is nothing to put over the cloud copy and
    // no request may go out.
    EXPECT_EQ(run(cloud().keep_local_save()),
              Result::failure("There is no save on this phone to back up. Nothing changed."));
    EXPECT_EQ(uploads(), 0);
}

TEST_F(CloudSaveTest, RestoreReplacesTheSaveAndKeepsThePhonesCopy) {
    // Laid out unlike the save writer would, so that only a digest of the file as written matches it.
    const std::string cloud_copy = "[progress]\nversion=3\nchapter=4\n\n\n[currency]\ncrystals=321\n";
    diverge(cloud_copy);
    // Read before the restore, which overwrites the file; the copy put aside is compared with
    // these bytes.
    const std::string local = save_bytes();
    int replaced = 0;
    // Whoever shows progress learns of the swap through this signal, so one restore has to raise
    // it exactly once.
    cloud().save_replaced.connect(nullptr, [&] { ++replaced; });

    EXPECT_EQ(run(cloud().use_cloud_save()), Result::success("Cloud progress restored."));
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(meta_progress::get_crystals(), 321);
    EXPECT_EQ(engine::testing::file_text(kept_path()), local);
    EXPECT_FALSE(cloud().conflict());
    EXPECT_EQ(cloud().revision(), servers.cloud_save(cloud().uid())->revision);
    // The restore has to record the cloud's text and revision as already synced. Otherwise the
    // next sync would send the file straight back and this count would grow.
    const int before = uploads();
    EXPECT_TRUE(run(cloud().sync_now()));
    EXPECT_EQ(uploads(), before) << "the restored file is what the cloud holds";
}

TEST_F(CloudSaveTest, AHostileCloudCopyIsRefusedAndTheSaveStays) {
    // Each row fails a different check. The first is 21 bytes of valid header followed by
    // kSaveFileCap semicolons, so it is the cap plus 21 bytes long.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"past the save's size cap", "[progress]\nversion=3\n" + std::string(engine::kSaveFileCap, ';')},
        {"not a settings text", "[progress\nversion=3\n"},
        {"a version below 1", "[progress]\nversion=-4\n"},
        {"a version that is no whole number", "[progress]\nversion=2.5\n"},
    };
    // A synced local save comes first, so there is a file and a known revision that a refused
    // restore could wrongly change.
    put_played_save();
    ASSERT_TRUE(run(cloud().sync_now()));
    const std::string local = save_bytes();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        servers.upload_elsewhere(cloud().uid(), test.text);
        // This is the revision the phone knows, not the server's newer one. It must not move on to
        // that of a copy the phone refused.
        const int64_t revision = cloud().revision();
        const engine::LogCapture quiet;
        EXPECT_EQ(run(cloud().use_cloud_save()), Result::failure(kUnreadableCloud));
        EXPECT_EQ(cloud().last_error(), kUnreadableCloud);
        EXPECT_EQ(save_bytes(), local);
        EXPECT_EQ(cloud().revision(), revision);
        // The local save is put aside just for a restore that goes through, so a refusal must come
        // before that step and leave no extra file.
        EXPECT_FALSE(engine::testing::exists(kept_path()));
    }
}

TEST_F(CloudSaveTest, AnEmptyCloudIsFilledFromThisPhoneOrLeftAlone) {
    // Nothing on either side counts as success, since there was nothing to lose or to fetch.
    EXPECT_EQ(run(cloud().use_cloud_save()),
              Result::success("No cloud save yet, and none on this phone. Nothing changed."));
    EXPECT_EQ(uploads(), 0);
    EXPECT_FALSE(servers.cloud_save(cloud().uid()));

    put_played_save();
    // With an empty cloud the restore turns into an upload of the local save, and the message says
    // so.
    EXPECT_EQ(run(cloud().use_cloud_save()),
              Result::success("No cloud save yet. This phone's progress was backed up."));
    EXPECT_EQ(cloud_text(), save_bytes());
}

TEST_F(CloudSaveTest, QueuedUploadsEndWithTheLimitOfTheOneUnderWay) {
    put_played_save();
    // The fault takes the first upload alone; the queued one gets an ordinary answer.
    servers.inject("PUT /save", Fault::NeverAnswers);
    std::optional<bool> first;
    std::optional<bool> queued;
    begin(cloud().sync_now(), first);
    // Waits until the first upload is at the server, so that the second call surely finds it under
    // way and queues behind it.
    pump_until([&] { return uploads() == 1; });
    begin(cloud().sync_now(), queued);
    ASSERT_TRUE(pump_until([&] { return first && queued; }));
    EXPECT_FALSE(*first);
    EXPECT_TRUE(*queued) << "once the one under way gave up, the queued upload sent its own";
    EXPECT_EQ(uploads(), 2);
}

TEST_F(CloudSaveTest, AnUploadWhoseCallerWentHoldsNothingBack) {
    put_played_save();
    servers.inject("PUT /save", Fault::NeverAnswers);
    auto caller = std::make_unique<engine::Object>();
    // The object owns the running task, so destroying it below drops the upload in the middle of
    // its wait for an answer.
    engine::start(caller.get(), cloud().sync_now());
    pump_until([&] { return uploads() == 1; });
    // The dropped task can no longer finish and hand over the turn itself. Its place has to be
    // freed as it is destroyed, or the next sync would stay stuck behind it.
    caller.reset();
    EXPECT_TRUE(run(cloud().sync_now())) << "the next upload neither waits for nor gives up on the dropped one";
    EXPECT_EQ(uploads(), 2);
}

// The same helpers under a suite name of their own, for the reset that clears the server's copy
// first and the phone's after it.
class HeroResetTest : public CloudSaveTest {};

TEST_F(HeroResetTest, ResetsBothCopiesAndTheNextUploadCarriesTheFreshSave) {
    put_played_save(400);
    ASSERT_TRUE(run(cloud().sync_now()));
    int replaced = 0;
    cloud().save_replaced.connect(nullptr, [&] { ++replaced; });

    EXPECT_EQ(run(cloud().reset_hero()),
              Result::success("Hero progress and cloud save reset. Removed from both ranking boards."));
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(meta_progress::get_crystals(), 0);
    EXPECT_EQ(meta_progress::get_hero().level, 1);
    EXPECT_FALSE(cloud().conflict());
    EXPECT_TRUE(cloud().last_error().empty());
    EXPECT_EQ(cloud().revision(), servers.cloud_save(cloud().uid())->revision);
    // Counted after the reset, because the fresh save has not been uploaded yet: the next sync
    // must send exactly one request, without meeting a conflict.
    const int before = uploads();
    EXPECT_TRUE(run(cloud().sync_now()));
    EXPECT_EQ(uploads(), before + 1) << "the fresh save and its snapshot go up on the new revision";
    EXPECT_EQ(cloud_text(), save_bytes());
}

TEST_F(HeroResetTest, RefusedWhileTheCloudIsOff) {
    put_played_save(400);
    const std::string local = save_bytes();
    // Restarts the service with empty settings, which leaves the cloud off. The reset needs the
    // server's part, so it must refuse before it touches the local file.
    start_cloud(cloud_config::Settings{});
    EXPECT_EQ(run(cloud().reset_hero()),
              Result::failure("Connect to cloud save before resetting your hero. Nothing changed."));
    EXPECT_EQ(save_bytes(), local);
}

TEST_F(HeroResetTest, ASecondResetAndARestoreAreRefusedWhileOneRuns) {
    put_played_save(400);
    servers.inject("POST /save/reset", Fault::NeverAnswers);
    std::optional<Result> first;
    begin(cloud().reset_hero(), first);
    // The calls below mean something only while the first reset is under way, so wait until its
    // request has arrived.
    pump_until([&] { return servers.requests("POST /save/reset") == 1; });
    EXPECT_EQ(run(cloud().reset_hero()), Result::failure("Hero reset is already in progress."));
    EXPECT_EQ(run(cloud().use_cloud_save()), Result::failure("Wait for the hero reset to finish."));
    // An upload during a reset could put the old progress back in the cloud, so it is refused
    // along with the second reset and the restore.
    EXPECT_FALSE(run(cloud().sync_now()));
    ASSERT_TRUE(pump_until([&] { return first.has_value(); }));
    EXPECT_FALSE(first->ok);
    EXPECT_TRUE(first->message.starts_with("Hero was not reset. ")) << first->message;
    EXPECT_EQ(meta_progress::get_crystals(), 400);
    // The fault was used up by the first request. This success shows that the mark of a running
    // reset is cleared on failure too.
    EXPECT_EQ(run(cloud().reset_hero()).ok, true) << "a failed reset leaves nothing that refuses the next";
}

TEST_F(HeroResetTest, AServerRefusalChangesNothing) {
    put_played_save(400);
    const std::string local = save_bytes();
    servers.inject("POST /save/reset", Fault::ServerError);
    // The message joins a fixed opening, which says that nothing was reset, with the reason for
    // the refusal.
    EXPECT_EQ(run(cloud().reset_hero()), Result::failure("Hero was not reset. Server is busy."));
    EXPECT_EQ(save_bytes(), local);
    EXPECT_FALSE(cloud().conflict());
}

TEST_F(HeroResetTest, AFailedLocalStepKeepsTheSaveAndHoldsUploadsUntilARetry) {
    put_played_save(400);
    ASSERT_TRUE(run(cloud().sync_now()));
    const std::string local = save_bytes();
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        // Declared after the faulty layer and so destroyed before it: the former layer is back in
        // place before the faulty one is gone. The retry below then writes normally.
        engine::ScopedFileLayer scope(faulty);
        // Failing the rename of the pending file stops the save at its last step, after the server
        // has already cleared its side.
        faulty.fail_always(engine::FileStep::Rename, "stage_progress.cfg.pending");
        const engine::LogCapture quiet;
        EXPECT_EQ(run(cloud().reset_hero()),
                  Result::failure("Online hero data was cleared, but this phone could not save the reset. Retry "
                                  "Reset Hero before playing."));
        // Shows that the failure really came from the injected rename and not from something
        // earlier.
        EXPECT_GE(faulty.injected(), 1);
    }
    EXPECT_EQ(save_bytes(), local);
    // The server is already reset while the phone still has 400 crystals. The conflict hold keeps
    // those from being uploaded until a retry finishes the local step.
    EXPECT_TRUE(cloud().conflict());
    const int before = uploads();
    EXPECT_FALSE(run(cloud().sync_now())) << "the old progress must not go back up";
    EXPECT_EQ(uploads(), before);

    EXPECT_TRUE(run(cloud().reset_hero()).ok);
    EXPECT_EQ(meta_progress::get_crystals(), 0);
    EXPECT_FALSE(cloud().conflict());
}

}  // namespace
