/*
 * Pins down, without a network, which leaderboard data is accepted and how it is put into words.
 * The validity tables start from one valid profile and change one part per row, so a failing row
 * points at one rule. Page checks build on the same profiles, placed in a list of entries or as
 * the player's own rank. The snapshot tests go the other way: they build a save, take the ranking
 * data from it and compare the JSON text, or the failure and the unchanged save.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Scripts/cloud/leaderboard_data.h"
#include "Scripts/progress/save_keys.h"
#include "engine/core/json.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using result_record::Result;
using save_testing::SaveBuilder;

// 64 digits is the accepted length: the field table refuses the same id with 63.
const std::string kPlayerId(64, 'a');

// A profile that passes every check, ranked 4th, with Normal cleared to 2-3 and Hard untouched.
Dictionary good_profile() {
    // Score 8 and stage 2-3 are the same place: with five stages to a chapter, (8 - 1) / 5 + 1 = 2
    // and (8 - 1) % 5 + 1 = 3. There is no "positions" key, so labels for this profile come from
    // the scores. The empty armor text is a slot with nothing worn.
    return Dictionary{{"player_id", kPlayerId},
                      {"display_name", "Scamp Fan"},
                      {"hero", "otto"},
                      {"level", 12},
                      {"gear", Dictionary{{"weapon", "storm_blade:2"}, {"armor", ""}, {"trinket", "dawn_charm:0"}}},
                      {"scores", Dictionary{{"normal", 8}, {"hard", 0}}},
                      {"rank", 4}};
}

// Callers pass a newly built good_profile(), so one row's change cannot reach another row.
Dictionary with(Dictionary profile, const std::function<void(Dictionary&)>& change) {
    change(profile);
    return profile;
}

// Chapter comes before stage and Normal before Hard: positions(3, 2, 0, 0) is Normal at 3-2 with
// Hard uncleared.
Dictionary positions(Variant normal_chapter, Variant normal_stage, Variant hard_chapter, Variant hard_stage) {
    return Dictionary{{"normal", Dictionary{{"chapter", normal_chapter}, {"stage", normal_stage}}},
                      {"hard", Dictionary{{"chapter", hard_chapter}, {"stage", hard_stage}}}};
}

// Indexes count from 1 with five stages to a chapter. 5 and 6 sit on either side of a chapter's
// end (1-5, then 2-1), and 23 gives 22 / 5 + 1 = 5 and 22 % 5 + 1 = 3. Zero and negative scores
// share one label.
TEST(StageLabel, NamesTheRunAndAreaOfAStageIndex) {
    const struct {
        int64_t score;
        const char* label;
    } cases[] = {{-3, "None cleared"}, {0, "None cleared"}, {1, "1-1"}, {5, "1-5"}, {6, "2-1"}, {23, "5-3"}};
    for (const auto& test : cases) {
        EXPECT_EQ(leaderboard_data::stage_label(test.score), test.label) << test.score;
    }
}

TEST(ProfileStageLabel, PositionsWinOverTheScoreOfAClearedMode) {
    // The positions disagree with the score here, so the label shows which of the two was read.
    const Dictionary placed =
        with(good_profile(), [](Dictionary& p) { p.set("positions", positions(3, 2, 0, 0)); });
    EXPECT_EQ(leaderboard_data::profile_stage_label(placed, "normal"), "3-2") << "score 8 alone would say 2-3";
    // Hard has score 0 and positions 0-0, which reads as no clear, not as a stage called 0-0.
    EXPECT_EQ(leaderboard_data::profile_stage_label(placed, "hard"), "None cleared");
    // Without positions the label falls back to the score.
    EXPECT_EQ(leaderboard_data::profile_stage_label(good_profile(), "normal"), "2-3");
}

TEST(ValidProfile, FieldRules) {
    // Positions are optional, but once present they must agree with the scores. A mode with score
    // 0 needs 0-0 and a cleared mode needs a real stage, so with scores 8 and 0 the positions 3-2
    // and 0-0 pass, while 3-2 and 1-1 fail on Hard.
    const struct {
        const char* name;
        std::function<void(Dictionary&)> change;
        bool valid;
    } cases[] = {
        {"as sent", [](Dictionary&) {}, true},
        {"name of 2 characters", [](Dictionary& p) { p.set("display_name", "ab"); }, false},
        {"name of 3 characters", [](Dictionary& p) { p.set("display_name", "abc"); }, true},
        {"name of 20 characters", [](Dictionary& p) { p.set("display_name", std::string(20, 'n')); }, true},
        {"name of 21 characters", [](Dictionary& p) { p.set("display_name", std::string(21, 'n')); }, false},
        {"20 characters in 40 bytes", [](Dictionary& p) {
             std::string name;
             // Each round adds one two-byte UTF-8 character, so the name is 40 bytes long but 20
             // characters. It passes because the limit counts characters; 21 one-byte letters are
             // refused.
             for (int i = 0; i < 20; ++i) name += "\xc3\xa9";
             p.set("display_name", name);
         }, true},
        {"name that is not UTF-8", [](Dictionary& p) { p.set("display_name", "ab\xff"); }, false},
        {"name not a text", [](Dictionary& p) { p.set("display_name", 123); }, false},
        {"player id of 63 digits", [](Dictionary& p) { p.set("player_id", std::string(63, 'a')); }, false},
        {"player id with a non-hex digit", [](Dictionary& p) { p.set("player_id", std::string(63, 'a') + "g"); },
         false},
        {"player id in capitals", [](Dictionary& p) { p.set("player_id", std::string(64, 'F')); }, true},
        {"unknown hero", [](Dictionary& p) { p.set("hero", "dragon"); }, false},
        {"level 7.0", [](Dictionary& p) { p.set("level", 7.0); }, true},
        {"level 7.5", [](Dictionary& p) { p.set("level", 7.5); }, false},
        {"level 0", [](Dictionary& p) { p.set("level", 0); }, false},
        {"level 1000000001", [](Dictionary& p) { p.set("level", 1'000'000'001); }, false},
        {"level as text", [](Dictionary& p) { p.set("level", "7"); }, false},
        {"score below 0", [](Dictionary& p) { p.set("scores", Dictionary{{"normal", -1}, {"hard", 0}}); }, false},
        {"hard score missing", [](Dictionary& p) { p.set("scores", Dictionary{{"normal", 1}}); }, false},
        {"scores not a map", [](Dictionary& p) { p.set("scores", Array{1, 2}); }, false},
        {"gear slot missing", [](Dictionary& p) { p.set("gear", Dictionary{{"weapon", ""}, {"armor", ""}}); },
         false},
        {"armour key in the weapon slot",
         [](Dictionary& p) { p.set("gear", Dictionary{{"weapon", "storm_mail:1"}, {"armor", ""}, {"trinket", ""}}); },
         false},
        {"tier 5", [](Dictionary& p) {
             // The valid profile carries this same weapon at tier 2, so it is the number after the
             // colon that is refused.
             p.set("gear", Dictionary{{"weapon", "storm_blade:5"}, {"armor", ""}, {"trinket", ""}});
         }, false},
        {"positions of a cleared mode", [](Dictionary& p) { p.set("positions", positions(3, 2, 0, 0)); }, true},
        {"positions 1-1 for a mode with score 0", [](Dictionary& p) { p.set("positions", positions(3, 2, 1, 1)); },
         false},
        {"positions 0-0 for a cleared mode", [](Dictionary& p) { p.set("positions", positions(0, 0, 0, 0)); }, false},
        {"stage 101", [](Dictionary& p) { p.set("positions", positions(3, 101, 0, 0)); }, false},
        {"chapter 200000001", [](Dictionary& p) { p.set("positions", positions(200'000'001, 1, 0, 0)); }, false},
        {"positions not a map", [](Dictionary& p) { p.set("positions", "3-2"); }, false},
        {"positions without hard", [](Dictionary& p) {
             // The Normal half is the one accepted in the row above with both modes; leaving Hard
             // out refuses the whole profile.
             p.set("positions", Dictionary{{"normal", Dictionary{{"chapter", 3}, {"stage", 2}}}});
         }, false},
    };
    for (const auto& test : cases) {
        // The ranked argument is left at its default here; the next test covers what it changes.
        EXPECT_EQ(leaderboard_data::valid_profile(with(good_profile(), test.change)), test.valid) << test.name;
    }
    // Values that are no map at all, a text or null, are answered with false.
    EXPECT_FALSE(leaderboard_data::valid_profile(Variant("profile")));
    EXPECT_FALSE(leaderboard_data::valid_profile(Variant()));
}

// A missing rank and a null rank are different things: a ranked list refuses the first and accepts
// the second. A rank that is given must be a whole number from 1 up, as a number and not a text.
TEST(ValidProfile, RankMattersOnlyInRankedLists) {
    const Dictionary unranked = with(good_profile(), [](Dictionary& p) { p.erase("rank"); });
    // The key stays in the map with a null value, unlike the erased one above.
    const Dictionary null_rank = with(good_profile(), [](Dictionary& p) { p.set("rank", Variant()); });
    const struct {
        const char* name;
        Dictionary profile;
        bool ranked;
        bool valid;
    } cases[] = {
        {"no rank, own profile", unranked, false, true},
        {"no rank, ranked list", unranked, true, false},
        {"rank null, ranked list", null_rank, true, true},
        {"rank 1", with(good_profile(), [](Dictionary& p) { p.set("rank", 1); }), true, true},
        {"rank 0", with(good_profile(), [](Dictionary& p) { p.set("rank", 0); }), true, false},
        {"rank 2.0", with(good_profile(), [](Dictionary& p) { p.set("rank", 2.0); }), true, true},
        {"rank as text", with(good_profile(), [](Dictionary& p) { p.set("rank", "1"); }), true, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(leaderboard_data::valid_profile(test.profile, test.ranked), test.valid) << test.name;
    }
}

// The page's own shape, its entries and the player's own rank fail with different texts, so a
// mixed-up check shows in the message. The cursor may be absent, null or a text, and "self" may be
// absent or null.
TEST(CheckPage, EachPartOfAPageHasItsOwnFailure) {
    // The same profile is refused among the entries but accepted as "self": a listed player must
    // have a rank, while the player asking may have none yet.
    const Variant null_rank_entry = with(good_profile(), [](Dictionary& p) { p.set("rank", Variant()); });
    // Its Normal score is 8 and its Hard score 0, so it belongs on the Normal board and not on the
    // Hard one.
    const Variant no_hard_clear = good_profile();
    const Variant unranked = with(good_profile(), [](Dictionary& p) { p.erase("rank"); });
    const char* unreadable = "The server returned unreadable rankings. Please retry.";
    const char* player = "The server returned an unreadable player. Please retry.";
    const char* personal = "The server returned an unreadable personal rank. Please retry.";
    const struct {
        const char* name;
        // One bad entry fails the page even after a good one, as in the row that lists a ranked
        // player before the one with a null rank.
        Dictionary page;
        const char* mode;
        Result expected;
    } cases[] = {
        {"empty last page", {{"entries", Array{}}, {"next_cursor", Variant()}, {"self", Variant()}}, "normal",
         Result::success()},
        {"no self key", {{"entries", Array{good_profile()}}, {"next_cursor", "c2"}}, "normal", Result::success()},
        {"own rank null", {{"entries", Array{}}, {"self", null_rank_entry}}, "normal", Result::success()},
        {"entries missing", {{"next_cursor", Variant()}}, "normal", Result::failure(unreadable)},
        {"entries a map", {{"entries", Dictionary{}}}, "normal", Result::failure(unreadable)},
        {"cursor a number", {{"entries", Array{}}, {"next_cursor", 2}}, "normal", Result::failure(unreadable)},
        {"entry with rank null", {{"entries", Array{good_profile(), null_rank_entry}}}, "normal",
         Result::failure(player)},
        {"entry without a clear in the board's mode", {{"entries", Array{no_hard_clear}}}, "hard",
         Result::failure(player)},
        {"entry without rank", {{"entries", Array{unranked}}}, "normal", Result::failure(player)},
        {"entry not a map", {{"entries", Array{"player"}}}, "normal", Result::failure(player)},
        {"self without rank", {{"entries", Array{}}, {"self", unranked}}, "normal", Result::failure(personal)},
        {"self a text", {{"entries", Array{}}, {"self", "me"}}, "normal", Result::failure(personal)},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(leaderboard_data::check_page(test.page, test.mode), test.expected) << test.name;
    }
}

TEST(Snapshot, ReadsTheSaveWithItsDefaults) {
    const leaderboard_data::Snapshot empty = leaderboard_data::snapshot(SaveBuilder().file());
    ASSERT_TRUE(empty.ok) << empty.message;
    // Comparing the JSON text fixes key names and order along with the values. An empty save still
    // gives a full record, with empty texts for the gear slots.
    EXPECT_EQ(engine::to_json(empty.snapshot),
              R"({"hero":"rat","level":1,"gear":{"weapon":"","armor":"","trinket":""},"scores":{"normal":0,"hard":0}})");

    // Only armor is stored as worn, so the snapshot has to fill in the weapon and trinket slots
    // itself.
    const SaveBuilder played = SaveBuilder()
                                   .set(save_keys::SELECTED_CHAMPION, "bruno")
                                   .set(save_keys::HERO_LEVEL, 31)
                                   .set(save_keys::HIGHEST_CLEARED, 23)
                                   .set(save_keys::HARD_HIGHEST_CLEARED, 6)
                                   .set(save_keys::EQUIPPED, Dictionary{{"armor", "frost_mail:3"}});
    const leaderboard_data::Snapshot taken = leaderboard_data::snapshot(played.file());
    ASSERT_TRUE(taken.ok) << taken.message;
    EXPECT_EQ(engine::to_json(taken.snapshot),
              R"({"hero":"bruno","level":31,"gear":{"weapon":"","armor":"frost_mail:3","trinket":""},)"
              R"("scores":{"normal":23,"hard":6}})");
}

// A bad item inside the worn map gives the equipment text. Other damage gives the general one,
// including a worn value that is no map at all.
TEST(Snapshot, DamagedValuesFailWithoutTouchingTheSave) {
    const char* data = "Ranking data could not be read. Your save was kept.";
    const char* gear = "Ranking equipment could not be read. Your save was kept.";
    const struct {
        const char* name;
        // Types are stricter here than in a received profile: a stored level of 3.0 fails, while
        // valid_profile accepts 7.0.
        SaveBuilder save;
        const char* message;
    } cases[] = {
        {"armour key in the weapon slot", SaveBuilder().set(save_keys::EQUIPPED, Dictionary{{"weapon", "ember_mail:0"}}),
         gear},
        {"worn value not a text", SaveBuilder().set(save_keys::EQUIPPED, Dictionary{{"trinket", 3}}), gear},
        {"unknown item", SaveBuilder().set(save_keys::EQUIPPED, Dictionary{{"weapon", "laser:1"}}), gear},
        {"unknown selected champion", SaveBuilder().set(save_keys::SELECTED_CHAMPION, "dragon"), data},
        {"champion not a text", SaveBuilder().set(save_keys::SELECTED_CHAMPION, 2), data},
        {"equipped not a map", SaveBuilder().set(save_keys::EQUIPPED, Array{"storm_blade:0"}), data},
        {"level 0", SaveBuilder().set(save_keys::HERO_LEVEL, 0), data},
        {"level a real", SaveBuilder().set(save_keys::HERO_LEVEL.section, save_keys::HERO_LEVEL.key, 3.0), data},
        {"negative Hard score", SaveBuilder().set(save_keys::HARD_HIGHEST_CLEARED, -1), data},
    };
    for (const auto& test : cases) {
        // Taken before the call, so that a repair or rewrite of the save by snapshot() would show
        // in the last check.
        const std::string before = test.save.text();
        const leaderboard_data::Snapshot taken = leaderboard_data::snapshot(test.save.file());
        // The cast compares only the Result part; the data is checked next and must be empty, so
        // no half-read snapshot comes with a failure.
        EXPECT_EQ(static_cast<const Result&>(taken), Result::failure(test.message)) << test.name;
        EXPECT_TRUE(taken.snapshot.empty()) << test.name;
        EXPECT_EQ(test.save.text(), before) << test.name;
    }
}

}  // namespace
