// The ranking calls against the loopback servers: the board built from uploads, the rename, and answers the
// checks refuse.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Scripts/progress/save_keys.h"
#include "save_loopback_fixture.h"

namespace {

using cloud_testing::LoopbackTest;
using cloud_testing::Fault;
using result_record::Result;

// Shared ground for the ranking tests: the boards hold what the server took from an uploaded save,
// so a test that needs a player on them uploads one first through this helper.
class CloudRankingsTest : public cloud_testing::LoopbackTest {
protected:
    // Writes a save with the given highest cleared stage and the hero "tuck", then syncs it. The
    // fatal assert ends just this helper, not the calling test, so a failed upload is followed by
    // failures in the caller too.
    void upload_cleared(int64_t normal) {
        save_testing::SaveBuilder save;
        save.set(save_keys::HIGHEST_CLEARED, normal).set(save_keys::SELECTED_CHAMPION, "tuck");
        put_save(save);
        ASSERT_TRUE(run(cloud().sync_now()));
    }
};

TEST_F(CloudRankingsTest, TheBoardShowsThePlayerFromTheUploadedSnapshot) {
    upload_cleared(7);
    const RankingsResult normal = run(cloud().rankings("normal"));
    ASSERT_TRUE(normal.ok) << normal.message;
    ASSERT_EQ(normal.entries.size(), 1u);
    ASSERT_TRUE(normal.self.is_dictionary());
    EXPECT_EQ(normal.self.as_dictionary().get("hero"), engine::Variant("tuck"));
    EXPECT_EQ(normal.self.as_dictionary().get("rank").to_whole(), 1);

    // The save set a cleared stage for Normal alone, so asking for Hard must succeed with an empty
    // list rather than fail.
    const RankingsResult hard = run(cloud().rankings("hard"));
    ASSERT_TRUE(hard.ok) << hard.message;
    EXPECT_TRUE(hard.entries.empty()) << "nothing cleared in Hard";
}

TEST_F(CloudRankingsTest, OnlyTheTwoBoardsCanBeAskedFor) {
    EXPECT_EQ(run(cloud().rankings("easy")), Result::failure("Choose Normal or Hard."));
    // The zero count shows that the refusal is made on the phone, before a request goes out.
    EXPECT_EQ(servers.requests("GET /rankings"), 0);
}

TEST_F(CloudRankingsTest, RenameTakesTheServersRulesAndAnswer) {
    upload_cleared(3);
    const RankingProfileResult renamed = run(cloud().rename_ranking("Brave Tuck"));
    ASSERT_TRUE(renamed.ok) << renamed.message;
    EXPECT_EQ(renamed.profile.as_dictionary().get("display_name"), engine::Variant("Brave Tuck"));
    // Reads the profile back with a call of its own, so the new name must be held by the server
    // and not just echoed in the rename's answer.
    const RankingProfileResult own = run(cloud().ranking_profile());
    ASSERT_TRUE(own.ok) << own.message;
    EXPECT_EQ(own.profile.as_dictionary().get("display_name"), engine::Variant("Brave Tuck"));

    // A two-letter name is refused. The wording is left open here; what counts is that there is a
    // text and that last_error() repeats it.
    const RankingProfileResult short_name = run(cloud().rename_ranking("ab"));
    EXPECT_FALSE(short_name.ok);
    EXPECT_FALSE(short_name.message.empty());
    EXPECT_EQ(cloud().last_error(), short_name.message);
}

TEST_F(CloudRankingsTest, UnreadableAnswersAreNeverShown) {
    upload_cleared(3);
    const struct {
        const char* call;
        std::vector<Fault> faults;
        // The three calls return different result types, so each lambda converts its own to a
        // plain Result and one table can hold them all.
        std::function<Result(CloudRankingsTest&)> ask;
        const char* message;
    } cases[] = {
        // A body that is no JSON reads as an answer without a profile, which is a player with none.
        {"GET /ranking/profile", {Fault::WrongTypes},
         [](CloudRankingsTest& t) { return Result(t.run(t.cloud().ranking_profile())); },
         "The server returned an unreadable ranking profile. Please retry."},
        {"PUT /ranking/username", {Fault::WrongTypes, Fault::MalformedJson},
         [](CloudRankingsTest& t) { return Result(t.run(t.cloud().rename_ranking("Brave Tuck"))); },
         "The server returned an unreadable ranking profile. Please retry."},
        {"GET /rankings", {Fault::WrongTypes, Fault::MalformedJson},
         [](CloudRankingsTest& t) { return Result(t.run(t.cloud().rankings("normal"))); },
         "The server returned unreadable rankings. Please retry."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.call);
        for (const Fault fault : test.faults) {
            // One fault is set per ask, five in all: one for the profile and two each for the
            // rename and the board. Each must end in the row's message, both returned and in
            // last_error().
            servers.inject(test.call, fault);
            EXPECT_EQ(test.ask(*this), Result::failure(test.message));
            EXPECT_EQ(cloud().last_error(), test.message);
        }
    }
}

}  // namespace
