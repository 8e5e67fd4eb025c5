/*
 * Covers how a minigame play is read from the save, validated, started and paid for, along with
 * the border tier, weekly hero and daily Dart prizes that feed a new play. The state tests pass in
 * a ConfigFile and check what is read or which fault is reported; the begin tests put a save in
 * place, start a play and read it back. The two halves depend on each other: what begin saves must
 * pass state, and a play that state cannot read is what begin sets aside. Times are fixed through
 * kNow, so cooldowns, weeks and days come out the same on each run.
 */
#include "Scripts/progress/minigame_plays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Scripts/progress/fish_catalog.h"
#include "engine/core/clock.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "fish_fixture.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using fish_testing::seed_of;
using minigame_progress::MinigameState;
using minigame_progress::PlayStart;
using progress_testing::kNow;
using progress_testing::SaveTest;
using result_record::Result;
using save_testing::SaveBuilder;

using MinigameBegin = SaveTest;

// A Darts play under rules version 10, with the prize pool and hero offer that go with it. The
// pool has six different prizes and starts with "exp"; the refusal rows below break these rules
// one at a time.
Dictionary darts_play() {
    return {{"seed", 5},
            {"tier", 0},
            {"multiplier", 1.0},
            {"plays", 1},
            {"rules_version", 10},
            {"dart_pool", Array{"exp", "crystals", "hero", "cubes", "wipe", "wayfarer_keys"}},
            {"hero_id", "brog"},
            {"hero_week", 3}};
}

// A play for the kind "dig". It has no plays field, which reads as a single play. Its hero is otto
// for week 1 although the rotation gives hedgey that week, and the play still resumes, so the
// reader does not match the hero to the week.
Dictionary slots_play() {
    return {{"seed", 5},      {"tier", 2},        {"multiplier", 1.5},       {"rules_version", 3},
            {"hero_id", "otto"}, {"hero_week", 1}, {"slot_stops", Array{1, 2}}};
}

// Changes one field of a copy, so the shared base play stays as it was, and calls can be nested to
// change several. A nil value, written {} by the callers, removes the field. That is how a missing
// field is told apart from one with a wrong value.
Dictionary with(Dictionary play, std::string_view field, Variant value) {
    if (value.is_nil()) {
        play.erase(Variant(field));
    } else {
        play.set(field, std::move(value));
    }
    return play;
}

// 137 is the price of one dock_perch at tier 0 under sell version 2. Any change to id, seed,
// overlay or coins alone makes the sum wrong and the catch unreadable.
Dictionary dock_perch_catch() {
    return {{"id", "dock_perch"}, {"seed", seed_of("dock_perch")}, {"overlay", 0}, {"coins", 137}, {"sell_version", 2}};
}

// Reading stops at a fault with a message saying what was kept, plus an error line for the log.
// Rows are meant to differ from a sound save in as little as possible, so that the message belongs
// to the fault named in the first column.
TEST(MinigameState, EveryUnreadableSaveIsRefused) {
    struct Row {
        const char* what;
        const char* kind;
        const char* key;  // under [minigames], or a "section/key"
        Variant value;
        const char* log_line;
        const char* message;
    };
    const char* play = "Saved play could not be read. Your play was kept.";
    const char* pool = "Saved daily Dart prizes could not be read. Your play was kept.";
    const char* versions = "Saved prize rules could not be read. Your play was kept.";
    const char* data = "Saved minigame could not be read. Your play was kept.";
    // The multiplier row pairs tier 1 with 1.5, which belongs to tier 2, so a number that is valid
    // elsewhere is still refused. The version 4 Darts row drops the pool as well as the hero, and
    // the hero is what gets reported. The repeated and unknown prize rows keep six entries with
    // "exp" first, which gets them past the pool's shape to the check of the single prizes.
    const Row rows[] = {
        {"unknown kind", "snake", "snake_active", Dictionary{}, "Invalid minigame", "Unknown minigame."},
        {"ticket count", "dig", "play_tickets/dig", -1, "Invalid saved play ticket count: dig",
         "Play tickets could not be read. Your tickets were kept."},
        {"play not a map", "darts", "darts_active", "yes", "Invalid saved minigame data", data},
        {"ready a text", "darts", "darts_ready", "soon", "Invalid saved minigame data", data},
        {"ready below 0", "darts", "darts_ready", -1, "Invalid saved minigame data", data},
        {"ready not finite", "darts", "darts_ready", std::numeric_limits<double>::infinity(),
         "Invalid saved minigame data", data},
        {"negative seed", "darts", "darts_active", with(darts_play(), "seed", -1), "Invalid saved minigame ticket",
         play},
        {"real seed", "darts", "darts_active", with(darts_play(), "seed", 5.0), "Invalid saved minigame ticket", play},
        {"tier 5", "darts", "darts_active", with(darts_play(), "tier", 5), "Invalid saved minigame ticket", play},
        {"no tier", "darts", "darts_active", with(darts_play(), "tier", {}), "Invalid saved minigame ticket", play},
        {"multiplier of another tier", "darts", "darts_active",
         with(with(darts_play(), "tier", 1), "multiplier", 1.5), "Invalid saved minigame multiplier",
         "Saved reward multiplier could not be read. Your play was kept."},
        {"multiplier a text", "darts", "darts_active", with(darts_play(), "multiplier", "1.0"),
         "Invalid saved minigame multiplier", "Saved reward multiplier could not be read. Your play was kept."},
        {"3 plays", "darts", "darts_active", with(darts_play(), "plays", 3), "Invalid saved batch play count",
         "Saved batch play could not be read. Your play was kept."},
        {"Tower Swing version 3", "tower", "tower_active",
         Dictionary{{"seed", 1}, {"tier", 0}, {"multiplier", 1.0}, {"rules_version", 3}},
         "Invalid saved minigame rules version", versions},
        {"Darts version 11", "darts", "darts_active", with(darts_play(), "rules_version", 11),
         "Invalid saved minigame rules version", versions},
        {"Fishing version 0", "fishing", "fishing_active",
         Dictionary{{"seed", 1}, {"tier", 0}, {"multiplier", 1.0}, {"rules_version", 0}},
         "Invalid saved minigame rules version", versions},
        {"hero not in the rotation", "darts", "darts_active", with(darts_play(), "hero_id", "rat"),
         "Invalid saved minigame hero offer", "Saved hero prize could not be read. Your play was kept."},
        {"no hero week", "dig", "dig_active", with(slots_play(), "hero_week", {}), "Invalid saved minigame hero offer",
         "Saved hero prize could not be read. Your play was kept."},
        {"version 4 Darts without a hero", "darts", "darts_active",
         with(with(with(darts_play(), "rules_version", 4), "dart_pool", {}), "hero_id", {}),
         "Invalid saved minigame hero offer", "Saved hero prize could not be read. Your play was kept."},
        {"pool of 5", "darts", "darts_active",
         with(darts_play(), "dart_pool", Array{"exp", "crystals", "hero", "cubes", "wipe"}),
         "Invalid saved daily Dart prize pool", pool},
        {"pool without exp first", "darts", "darts_active",
         with(darts_play(), "dart_pool", Array{"crystals", "exp", "hero", "cubes", "wipe", "wayfarer_keys"}),
         "Invalid saved daily Dart prize pool", pool},
        {"repeated prize", "darts", "darts_active",
         with(darts_play(), "dart_pool", Array{"exp", "crystals", "crystals", "cubes", "wipe", "hero"}),
         "Invalid saved daily Dart prize", pool},
        {"unknown prize", "darts", "darts_active",
         with(darts_play(), "dart_pool", Array{"exp", "crystals", "gold", "cubes", "wipe", "hero"}),
         "Invalid saved daily Dart prize", pool},
        {"four stops", "dig", "dig_active", with(slots_play(), "slot_stops", Array{1, 1, 1, 1}),
         "Invalid saved Slots stops", "Saved reel stops could not be read. Your play was kept."},
        {"stops a map", "dig", "dig_active", with(slots_play(), "slot_stops", Dictionary{}),
         "Invalid saved Slots stops", "Saved reel stops could not be read. Your play was kept."},
        {"stop 6", "dig", "dig_active", with(slots_play(), "slot_stops", Array{0, 6}), "Invalid saved Slots symbol",
         "Saved reel symbols could not be read. Your play was kept."},
        {"catch of another seed", "fishing", "fishing/catch",
         with(dock_perch_catch(), "seed", seed_of("moss_minnow")),
         "Invalid saved fish sell value", "Fish sell price could not be read. Your catch was kept."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ConfigFile copy;
        const std::string key = row.key;
        // A key with a slash names its own section, as "play_tickets/dig" does; one without goes
        // under minigames. The catch row needs this, since a bad catch in the fishing section also
        // makes the fishing minigame unreadable.
        if (const size_t slash = key.find('/'); slash != std::string::npos) {
            copy.set_value(key.substr(0, slash), key.substr(slash + 1), row.value);
        } else {
            copy.set_value("minigames", key, row.value);
        }
        engine::LogCapture log;
        const MinigameState status = minigame_progress::state(row.kind, kNow, copy);
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.message, row.message);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, row.log_line));
    }
}

// A cast and an unsold fish exclude each other, so a save with both is refused even though each
// record passes on its own. unreadable stays None because there is no single damaged record to
// point at.
TEST(MinigameState, AFishingPlayAndACatchAtOnce) {
    ConfigFile copy;
    copy.set_value("minigames", "fishing_active", Dictionary{{"seed", 1}, {"tier", 0}, {"multiplier", 1.0}});
    copy.set_value("fishing", "catch", dock_perch_catch());
    engine::LogCapture log;
    const MinigameState status = minigame_progress::state("fishing", kNow, copy);
    EXPECT_EQ(status.message, "Fishing save could not be read. Your catch and play were kept.");
    EXPECT_EQ(status.unreadable, minigame_progress::Unreadable::None) << "neither is unreadable alone";
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Fishing save has both a play and an unsold catch"));
}

// With no saved play, the tier and multiplier come from the border in use now: chapter 3 gives
// tier 2 and 1.5. Once a play is saved, its own tier and multiplier count instead, so later
// progress does not change what that play pays.
TEST(MinigameState, ReadsTheSavedPlayOrTheBorderNow) {
    ConfigFile copy;
    copy.set_value("progress", "chapter", 3);
    copy.set_value("play_tickets", "stack", 4);
    // remaining is the ready time minus now, here 90.5 seconds.
    copy.set_value("minigames", "stack_ready", kNow + 90.5);
    const MinigameState idle = minigame_progress::state("stack", kNow, copy);
    ASSERT_TRUE(idle.ok) << idle.message;
    EXPECT_EQ(idle.passes, 4);
    EXPECT_DOUBLE_EQ(idle.remaining, 90.5);
    EXPECT_EQ(idle.tier, 2);
    EXPECT_DOUBLE_EQ(idle.multiplier, 1.5);
    EXPECT_TRUE(idle.active.empty());

    // The multiplier is stored as the integer 2 and still accepted as 2.0, unlike seeds, which
    // must not change number type. Tier 4 is reported although the chapter still gives tier 2.
    const Dictionary oldest{{"seed", 9}, {"tier", 4}, {"multiplier", 2}};
    copy.set_value("minigames", "stack_active", oldest);
    // Ready five seconds ago gives a remaining time of 0, not -5.
    copy.set_value("minigames", "stack_ready", kNow - 5);
    const MinigameState saved = minigame_progress::state("stack", kNow, copy);
    ASSERT_TRUE(saved.ok) << "no plays and no version read as a 1x play of the first rules";
    EXPECT_EQ(saved.active, oldest);
    EXPECT_EQ(saved.tier, 4);
    EXPECT_DOUBLE_EQ(saved.multiplier, 2.0);
    EXPECT_DOUBLE_EQ(saved.remaining, 0.0);

    // The stack play stays in the copy and does not disturb the fishing state, because each kind
    // reads its own active play.
    copy.set_value("fishing", "catch", dock_perch_catch());
    copy.set_value("currency", "fish_coins", 12);
    const MinigameState fishing = minigame_progress::state("fishing", kNow, copy);
    ASSERT_TRUE(fishing.ok) << fishing.message;
    EXPECT_EQ(fishing.unsold_catch, dock_perch_catch());
    EXPECT_EQ(fishing.coins, 12);
}

// Versions 0 to 11 are tried for each kind, so the test covers both the versions still honoured
// and the gaps between them. A plain upper limit would not do: "dig" honours 3 and 6 but neither 4
// nor 5. Dropping a version from a list would make saved plays under it unreadable.
TEST(MinigameState, EveryHonouredVersionOfEveryKind) {
    struct Row {
        const char* kind;
        std::vector<int64_t> honoured;
    };
    // The last number of each list is the version begin writes for that kind, so a new rules
    // version has to be added here and in the table of newest rules below.
    const Row rows[] = {{"darts", {1, 2, 4, 10}},       {"fishing", {1, 2}},   {"dig", {1, 2, 3, 6, 7}},
                        {"stack", {1, 2, 4, 8}},        {"catch", {1, 2, 3, 5, 9}}, {"tower", {1, 2, 8}}};
    for (const Row& row : rows) {
        for (int64_t version = 0; version <= 11; ++version) {
            const bool honoured = std::find(row.honoured.begin(), row.honoured.end(), version) != row.honoured.end();
            EXPECT_EQ(minigame_progress::version_allowed(row.kind, version), honoured) << row.kind << " " << version;
        }
    }
}

// An equipped border counts if it is owned; otherwise the tier earned by the chapter applies, held
// between 0 and 4.
TEST(MinigameBorder, TheBorderInUseWhenOwnedElseTheEarnedOne) {
    struct Row {
        int64_t chapter;
        Variant equipped;
        Array owned;
        int64_t tier;
    };
    // Chapter 2 earns tier 1, so an equipped 3 falls back to 1 until 3 is in the owned list. An
    // equipped 0 is used without being listed. Chapter 9 is capped at 4, and -1 or 5 are no
    // borders at all, so both fall back to that cap. Chapter -4 ends at 0.
    const Row rows[] = {
        {2, 3, {}, 1},  {2, 3, {3}, 3},         {2, 0, {}, 0},  {9, -1, {}, 4},
        {9, 5, {}, 4},  {1, Variant(), {}, 0},  {-4, 2, {}, 0},
    };
    for (const Row& row : rows) {
        ConfigFile copy;
        copy.set_value("progress", "chapter", row.chapter);
        if (!row.equipped.is_nil()) copy.set_value("overlays", "equipped", row.equipped);
        copy.set_value("overlays", "owned", row.owned);
        EXPECT_EQ(minigame_progress::overlay(copy), row.tier) << row.chapter << " " << row.equipped.to_string();
    }
}

// Time 0 is Thursday, 1 January 1970, so the first Monday comes four days later, at 4 * 86400 =
// 345600 seconds. Week 0 is therefore short, and full weeks of 604800 seconds follow.
TEST(MinigameRotation, WeeksBeginOnMonday) {
    struct Row {
        double now;
        int64_t week;
        const char* id;
        double reset_in;
    };
    // The second before the boundary still belongs to week 0 with 1 second left; the boundary
    // itself opens week 1 with a full week to go. Five weeks after the start brog is on offer
    // again. Ten seconds into week 4 leaves 604800 - 10 = 604790.
    const Row rows[] = {
        {0, 0, "brog", 345600},         {345599, 0, "brog", 1},         {345600, 1, "hedgey", 604800},
        {345600 + 4 * 604800.0, 5, "brog", 604800}, {345600 + 3 * 604800.0 + 10, 4, "bruno", 604790},
    };
    ConfigFile copy;
    // Owning hedgey makes exactly the week 1 row report an owned hero. Ownership is reported but
    // does not change which hero is offered.
    copy.set_value("champions", "owned", Array{"rat", "hedgey"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.now);
        const minigame_progress::HeroOffer offer = minigame_progress::hero_offer(copy, row.now);
        ASSERT_TRUE(offer.ok) << offer.message;
        EXPECT_EQ(offer.week, row.week);
        EXPECT_EQ(offer.id, row.id);
        EXPECT_EQ(offer.owned, offer.id == "hedgey");
        EXPECT_DOUBLE_EQ(offer.reset_in, row.reset_in);
    }
    // An infinite time has no week, so it must be refused before it is turned into an integer week
    // number.
    engine::LogCapture log;
    EXPECT_EQ(minigame_progress::hero_offer(copy, std::numeric_limits<double>::infinity()),
              minigame_progress::HeroOffer(Result::failure("Hero rotation could not be read. Please retry.")));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid hero rotation time"));
    // A text where the owned list belongs fails the offer, since whether the hero is owned cannot
    // be answered.
    copy.set_value("champions", "owned", "rat");
    EXPECT_FALSE(minigame_progress::hero_offer(copy, 0).ok) << "unreadable champions";
}

// The pool is "exp" followed by a window of five prizes over a shuffled round of eight, and the
// window moves on by one each day. A new shuffle begins every eighth day.
TEST(MinigameRotation, EightDaysShareOneDartsShuffle) {
    using minigame_progress::dart_daily_pool;
    for (int64_t day = 0; day < 24; ++day) {
        const auto pool = dart_daily_pool(day);
        EXPECT_EQ(pool[0], "exp");
        // Compares each pair once, "exp" included, over three full rounds of eight days.
        for (size_t a = 1; a < pool.size(); ++a) {
            for (size_t b = 0; b < a; ++b) EXPECT_NE(pool[a], pool[b]) << day;
        }
    }
    // Stops at day 6 because its neighbour, day 7, is the last of the round. Places 1 to 4 must
    // hold what places 2 to 5 held the day before; place 5 is the newcomer and is not compared.
    for (int64_t day = 0; day < 7; ++day) {
        const auto today = dart_daily_pool(day);
        const auto next = dart_daily_pool(day + 1);
        for (size_t place = 1; place + 1 < today.size(); ++place) {
            EXPECT_EQ(next[place], today[place + 1]) << "the window moves on by one on day " << day + 1;
        }
    }
    // On day 7 the window starts at the last of the eight prizes, so its second place is back at
    // the first, which day 0 showed in place 1.
    EXPECT_EQ(dart_daily_pool(7)[2], dart_daily_pool(0)[1]) << "day 7 wraps round to the start";
    EXPECT_NE(dart_daily_pool(8), dart_daily_pool(0)) << "day 8 begins a new shuffle";
    // Days -8 to -1 form one round. Division that rounds towards zero would put day -1 in the same
    // round as day 0, so the day needs rounding down.
    EXPECT_EQ(dart_daily_pool(-1)[2], dart_daily_pool(-8)[1]) << "days before 1970 share their cycle's shuffle too";
}

// One way of paying for a play, with the save before and the expected outcome. The failed-commit
// test also uses it but reads just the name, plays, tickets and ready time, so its rows leave the
// outcome fields at 0.
struct Payment {
    const char* what;
    int64_t plays;
    int64_t tickets;
    double ready;  // 0: ready
    const char* failure;  // nullptr: starts
    int64_t tickets_after;
    double ready_after;
};

// A single play takes the free play when it is ready, even with tickets in hand, and starts a
// cooldown of 7200 seconds. While that runs it costs one ticket and leaves the ready time alone. A
// batch costs one ticket per play and never touches the free play: 12 tickets less a batch of 10
// leaves 2.
TEST_F(MinigameBegin, PaysWithTheFreePlayOrTickets) {
    const double cooling = kNow + 600;
    const Payment rows[] = {
        {"free with tickets held", 1, 7, 0, nullptr, 7, kNow + 7200},
        {"ticket while cooling", 1, 1, cooling, nullptr, 0, cooling},
        {"batch of 5 while ready", 5, 5, 0, nullptr, 0, 0},
        {"batch of 10 while cooling", 10, 12, cooling, nullptr, 2, cooling},
        {"batch short of tickets", 10, 9, 0, "Need 10 tickets for a 10x play.", 9, 0},
        {"cooling without tickets", 1, 0, cooling, "Free play is still cooling down.", 0, cooling},
        {"no batch of 3", 3, 9, 0, "Use saved tickets to play. Buy tickets in the Shop.", 9, 0},
    };
    for (const Payment& row : rows) {
        SCOPED_TRACE(row.what);
        put_save(SaveBuilder().set("play_tickets", "tower", row.tickets).set("minigames", "tower_ready", row.ready));
        const std::string before = save_bytes();
        engine::LogCapture log;
        const PlayStart start = minigame_progress::begin("tower", row.plays, kNow);
        EXPECT_EQ(start.ok, row.failure == nullptr) << start.message;
        EXPECT_EQ(start.message, row.failure ? row.failure : "Play started");
        // A refused start must not write anything, so there is no saved play to look at and the
        // remaining checks are skipped.
        if (row.failure) {
            EXPECT_EQ(save_bytes(), before);
            continue;
        }
        // The returned ticket count and play have to match what was saved, because the play
        // resumes from the save.
        EXPECT_EQ(start.passes, row.tickets_after);
        EXPECT_EQ(stored().get_value("play_tickets", "tower"), Variant(row.tickets_after));
        EXPECT_DOUBLE_EQ(stored().get_value("minigames", "tower_ready").as_real(), row.ready_after);
        EXPECT_EQ(stored().get_value("minigames", "tower_active"), Variant(start.ticket));
        EXPECT_EQ(start.ticket.get("plays"), Variant(row.plays));
    }
}

// The call asks for a batch of 10 with no tickets while the free play is cooling down, which would
// fail for a new play. The unfinished play comes first: it comes back unchanged, the requested
// batch size is ignored and nothing is written.
TEST_F(MinigameBegin, ASavedPlayResumesFreeWhateverIsAsked) {
    const Dictionary saved = with(slots_play(), "slot_stops", Array{4});
    put_save(SaveBuilder().set("minigames", "dig_active", saved).set("minigames", "dig_ready", kNow + 50));
    const std::string before = save_bytes();
    const PlayStart start = minigame_progress::begin("dig", 10, kNow);
    EXPECT_TRUE(start.ok);
    EXPECT_EQ(start.message, "Unfinished play resumed. No extra charge.");
    EXPECT_EQ(start.ticket, saved);
    EXPECT_EQ(start.passes, 0);
    EXPECT_EQ(save_bytes(), before);
}

// A new play fixes its rules version, tier, multiplier and seed at the start. Tier 4 comes from
// the border that is both owned and equipped, and brings the multiplier 2.0.
TEST_F(MinigameBegin, ANewPlayOfEachKindUnderItsNewestRules) {
    struct Row {
        const char* kind;
        int64_t version;
    };
    const Row rows[] = {{"darts", 10}, {"fishing", 2}, {"dig", 7}, {"stack", 8}, {"catch", 9}, {"tower", 8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        put_save(SaveBuilder().frontier(3).set("overlays", "owned", Array{4}).set("overlays", "equipped", 4));
        const PlayStart start = minigame_progress::begin(row.kind, 1, kNow);
        ASSERT_TRUE(start.ok) << start.message;
        const Dictionary& ticket = start.ticket;
        EXPECT_EQ(ticket.get("rules_version"), Variant(row.version));
        EXPECT_EQ(ticket.get("tier"), Variant(4));
        EXPECT_EQ(ticket.get("multiplier"), Variant(2.0));
        // The seed must be an integer that fits in 32 unsigned bits; a real or negative seed would
        // be refused when the play is read again.
        EXPECT_TRUE(ticket.get("seed").is_int());
        EXPECT_GE(ticket.get("seed").as_int(), 0);
        EXPECT_LE(ticket.get("seed").as_int(), 4294967295LL);
        // row.kind is a plain char pointer, so comparing it with a string_view compares the text
        // and not the addresses.
        EXPECT_EQ(ticket.has("dart_pool"), row.kind == std::string_view("darts"));
        EXPECT_TRUE(minigame_progress::state(row.kind, kNow).ok) << "what begin saves validates";
        if (row.kind != std::string_view("darts")) continue;
        Array pool;
        // The Darts play stores the pool of the UTC day and the hero of the week it began in, so
        // resuming it after midnight or after Monday offers the same prizes.
        for (const std::string_view prize : minigame_progress::dart_daily_pool(engine::utc_day(kNow))) {
            pool.push_back(prize);
        }
        EXPECT_EQ(ticket.get("dart_pool"), Variant(pool));
        const minigame_progress::HeroOffer hero = minigame_progress::hero_offer(kNow);
        EXPECT_EQ(ticket.get("hero_id"), Variant(hero.id));
        EXPECT_EQ(ticket.get("hero_week"), Variant(hero.week));
    }
}

// Three tickets are there and no cooldown is set, so the unsold fish is the only reason to refuse.
// This keeps begin from creating the save with both a play and a catch that state cannot accept.
TEST_F(MinigameBegin, AnUnsoldFishBlocksTheNextCast) {
    put_save(SaveBuilder().set("fishing", "catch", dock_perch_catch()).set("play_tickets", "fishing", 3));
    const std::string before = save_bytes();
    EXPECT_EQ(minigame_progress::begin("fishing", 1, kNow),
              PlayStart(Result::failure("Sell your caught fish before starting another cast.")));
    EXPECT_EQ(save_bytes(), before);
}

// state only reports the damage. begin moves the damaged value, exactly as it was, into a list
// beside its old place and then starts a new play, so one bad record does not lock the kind for
// good.
TEST_F(MinigameBegin, UnreadablePlaysAndCatchesAreSetAsideNotLost) {
    struct Row {
        const char* what;
        const char* kind;
        const char* section;
        const char* key;
        Variant damaged;
        const char* kept_section;
        const char* kept_key;
    };
    // The catch is off by one coin, 138 instead of 137. Selling it would be refused and leave it
    // where it is; starting a cast is what sets it aside. Plays are kept per kind, catches in one
    // list of the fishing section.
    const Row rows[] = {
        {"play of an unknown version", "tower", "minigames", "tower_active",
         Dictionary{{"seed", 1}, {"tier", 0}, {"multiplier", 1.0}, {"rules_version", 3}}, "minigames",
         "tower_unreadable_plays"},
        {"play that is no map", "darts", "minigames", "darts_active", "broken", "minigames", "darts_unreadable_plays"},
        {"catch of a wrong price", "fishing", "fishing", "catch", with(dock_perch_catch(), "coins", 138), "fishing",
         "unreadable_catches"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        put_save(SaveBuilder().set(row.section, row.key, row.damaged));
        engine::LogCapture log;
        EXPECT_FALSE(minigame_progress::state(row.kind, kNow).ok);
        const PlayStart start = minigame_progress::begin(row.kind, 1, kNow);
        ASSERT_TRUE(start.ok) << start.message;
        EXPECT_EQ(start.message, "Play started");
        // Expects a list holding just the damaged value, whether that was a map or a mere text.
        EXPECT_EQ(stored().get_value(row.kept_section, row.kept_key), Variant(Array{row.damaged}));
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, std::string("Set aside an unreadable")));
        EXPECT_TRUE(minigame_progress::state(row.kind, kNow).ok) << "the kind opens again";
    }
}

// Every way of paying meets every failing commit step, 3 * 5 = 15 runs. Tickets, cooldown and new
// play belong to one commit, so a failure at any step must leave all three as they were.
TEST_F(MinigameBegin, AFailedCommitAtAnyStepSpendsNothing) {
    struct Row {
        engine::FileStep step;
        const char* fragment;
    };
    const Row steps[] = {{engine::FileStep::Open, ".pending"},   {engine::FileStep::Write, ".pending"},
                         {engine::FileStep::Fsync, ".pending"},  {engine::FileStep::Close, ".pending"},
                         {engine::FileStep::Rename, ".pending"}};
    const Payment payments[] = {
        {"free", 1, 2, 0, nullptr, 0, 0},
        {"ticket", 1, 2, kNow + 60, nullptr, 0, 0},
        {"batch", 5, 5, 0, nullptr, 0, 0},
    };
    for (const Payment& payment : payments) {
        for (const Row& step : steps) {
            SCOPED_TRACE(std::string(payment.what) + " " + std::to_string(static_cast<int>(step.step)));
            // The save is put back for each run. It also holds a broken Darts play, so the second
            // begin has something to set aside before it can start.
            put_save(SaveBuilder()
                         .set("play_tickets", "catch", payment.tickets)
                         .set("minigames", "catch_ready", payment.ready)
                         .set("minigames", "darts_active", "broken"));
            const std::string before = save_bytes();
            {
                // The block takes the faulty layer away before the bytes are compared, and a
                // failure cannot carry over into the next run's put_save.
                engine::FaultyFileLayer faulty(engine::file_layer());
                engine::ScopedFileLayer scope(faulty);
                faulty.fail_always(step.step, step.fragment);
                engine::LogCapture log;
                EXPECT_EQ(minigame_progress::begin("catch", payment.plays, kNow),
                          PlayStart(Result::failure("Could not save. No tickets or crystals spent. Please retry.")));
                // If the damaged play were moved in a commit of its own that ignored errors, the
                // player could lose it; here the failure refuses the start and the old save stays.
                EXPECT_EQ(minigame_progress::begin("darts", 1, kNow),
                          PlayStart(Result::failure("Could not save. No tickets or crystals spent. Please retry.")))
                    << "setting a play aside commits too";
            }
            EXPECT_EQ(save_bytes(), before);
        }
    }
}

}  // namespace
