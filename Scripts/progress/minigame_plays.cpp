/*
 * Turns the saved data of one minigame kind into a checked status, and starts or resumes plays
 * from it. state() reads the tickets, the ready time and the saved play, which it passes through
 * check_ticket; for fishing it adds what fishing_state reports. begin() works on a single loaded
 * copy: it calls state(), lets set_aside move what is marked unreadable, takes the payment, writes
 * the new ticket and saves all of it in one transaction. hero_offer and dart_daily_pool work from
 * the clock, and begin() freezes their answers in a new Darts ticket.
 */
#include "Scripts/progress/minigame_plays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/minigame_fishing.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"

namespace minigame_progress {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using result_record::Result;

namespace {

constexpr double WEEK_SECONDS = 604800;
// Three days in seconds. Unix time starts on a Thursday, so the Monday that opens week 0 lies this
// far before zero.
constexpr double WEEK_START_OFFSET = 259200;
// Room for a multiplier that lost precision in storage: 1.250001 still counts as 1.25, while
// 1.2501 does not.
constexpr double MULTIPLIER_TOLERANCE = 1e-5;
// Equals the number of Darts prizes besides "exp", so each day of a cycle starts its window at a
// different prize.
constexpr int64_t DART_POOL_CYCLE_DAYS = 8;
constexpr int64_t HIGHEST_TIER = static_cast<int64_t>(MULTIPLIERS.size()) - 1;
constexpr int64_t HIGHEST_SLOT_SYMBOL = 5;
constexpr size_t SLOT_REELS = 3;

struct AllowedVersions {
    std::string_view kind;
    std::array<int64_t, 5> versions;  // 0 pads
};
// Rows are found by position through game_index, so they must follow the order of GAMES. A version
// put into NEW_PLAY_VERSIONS must also be listed here, or begin() would write plays that
// check_ticket refuses.
constexpr std::array<AllowedVersions, GAMES.size()> ALLOWED = {{
    {"darts", {1, 2, 4, 10, 0}},
    {"fishing", {1, 2, 0, 0, 0}},
    {"dig", {1, 2, 3, 6, 7}},
    {"stack", {1, 2, 4, 8, 0}},
    {"catch", {1, 2, 3, 5, 9}},
    {"tower", {1, 2, 8, 0, 0}},
}};

// These suffixes are save keys. Changing one would leave existing plays, ready times or set-aside
// values under a name that is no longer read.
std::string active_key(std::string_view kind) { return std::string(kind) + "_active"; }
std::string ready_key(std::string_view kind) { return std::string(kind) + "_ready"; }
std::string set_aside_key(std::string_view kind) { return std::string(kind) + "_unreadable_plays"; }

// A value that is not a string counts as not held, so callers can pass raw save data.
template <typename List>
bool holds(const List& list, const Variant& value) {
    return std::any_of(list.begin(), list.end(), [&value](const auto& item) {
        return value.is_string() ? value.as_string() == item : false;
    });
}

// The SavedPlay mark permits begin() to move the stored play aside, so use this only when the play
// itself is at fault.
MinigameState unreadable_play(std::string_view log_line, std::string_view message) {
    engine::log_error(std::string(log_line));
    MinigameState failed = Result::failure(message);
    failed.unreadable = Unreadable::SavedPlay;
    return failed;
}

// Plays of these versions must carry a hero id and week: Darts 2, 4 and 10, and dig 3.
bool is_hero_version(std::string_view kind, int64_t version) {
    return (kind == "darts" && (version == 2 || version == 4 || version == DART_DAILY_RULES_VERSION)) ||
           (kind == "dig" && version == SKILL_RULES_VERSION);
}

// The first rule of a stored play it breaks, as the failure to answer with.
std::optional<MinigameState> check_ticket(std::string_view kind, const Dictionary& ticket) {
    const Variant tier = ticket.get("tier");
    using save_values::int_within;
    // The tier has to pass here first, because the multiplier check below uses it as an index into
    // MULTIPLIERS.
    if (!int_within(ticket.get("seed"), 0, save_values::MAX_WHOLE) || !int_within(tier, 0, HIGHEST_TIER)) {
        return unreadable_play("Invalid saved minigame ticket", "Saved play could not be read. Your play was kept.");
    }
    const std::optional<double> multiplier =
        ticket.get("multiplier").is_number() ? ticket.get("multiplier").to_number() : std::nullopt;
    // The finite test is needed beside the tolerance: a NaN difference compares false with any
    // limit and would slip through.
    if (!multiplier || !std::isfinite(*multiplier) ||
        std::abs(*multiplier - MULTIPLIERS[static_cast<size_t>(tier.as_int())]) > MULTIPLIER_TOLERANCE) {
        return unreadable_play("Invalid saved minigame multiplier",
                               "Saved reward multiplier could not be read. Your play was kept.");
    }
    // A play saved without a count is a single play.
    const Variant plays = ticket.get("plays", 1);
    if (!plays.is_int() || std::find(PLAY_COUNTS.begin(), PLAY_COUNTS.end(), plays.as_int()) == PLAY_COUNTS.end()) {
        return unreadable_play("Invalid saved batch play count",
                               "Saved batch play could not be read. Your play was kept.");
    }
    // A missing version means 1, which each row of ALLOWED accepts.
    const Variant version = ticket.get("rules_version", 1);
    if (!version.is_int() || !version_allowed(kind, version.as_int())) {
        return unreadable_play("Invalid saved minigame rules version",
                               "Saved prize rules could not be read. Your play was kept.");
    }
    // The week is checked for range but not against the current week, so a play begun before the
    // rotation moved on is still honoured with its own hero.
    if (is_hero_version(kind, version.as_int()) &&
        (!holds(HERO_ROTATION, ticket.get("hero_id")) ||
         !int_within(ticket.get("hero_week"), 0, save_values::MAX_WHOLE))) {
        return unreadable_play("Invalid saved minigame hero offer",
                               "Saved hero prize could not be read. Your play was kept.");
    }
    if (kind == "darts" && version.as_int() == DART_DAILY_RULES_VERSION) {
        const Variant pool = ticket.get("dart_pool");
        constexpr std::string_view pool_text = "Saved daily Dart prizes could not be read. Your play was kept.";
        // The size is tested before the first entry is read. The pool is checked for form only and
        // not recomputed from the day, so a play can be finished on a later date.
        if (!pool.is_array() || pool.as_array().size() != DART_POOL_SIZE || pool.as_array()[0] != Variant("exp")) {
            return unreadable_play("Invalid saved daily Dart prize pool", pool_text);
        }
        for (size_t index = 0; index < DART_POOL_SIZE; ++index) {
            const Variant& entry = pool.as_array()[index];
            // Compares each entry with those before it. A repeated prize is refused even when its
            // id is known, since dart_daily_pool deals distinct ones.
            for (size_t before = 0; before < index; ++before) {
                if (entry == pool.as_array()[before]) {
                    return unreadable_play("Invalid saved daily Dart prize", pool_text);
                }
            }
            if (!holds(DART_PRIZE_IDS, entry)) return unreadable_play("Invalid saved daily Dart prize", pool_text);
        }
    }
    if (kind == "dig" && version.as_int() == SKILL_RULES_VERSION) {
        // Fewer stops than reels are valid: none, or two such as 4 and 0, pass. A fourth stop or a
        // symbol of 6 fails.
        const Variant stops = ticket.get("slot_stops", Array{});
        if (!stops.is_array() || stops.as_array().size() > SLOT_REELS) {
            return unreadable_play("Invalid saved Slots stops",
                                   "Saved reel stops could not be read. Your play was kept.");
        }
        for (const Variant& stop : stops.as_array()) {
            if (!int_within(stop, 0, HIGHEST_SLOT_SYMBOL)) {
                return unreadable_play("Invalid saved Slots symbol",
                                       "Saved reel symbols could not be read. Your play was kept.");
            }
        }
    }
    return std::nullopt;
}

// Keeps what cannot be read where no rule looks, so the kind can be played again and the value is not lost.
void set_aside(ConfigFile& copy, std::string_view kind, Unreadable what) {
    // Edits only the given copy; the caller must save it. What is not SavedPlay is handled as a
    // catch, so None must not be passed in.
    if (what == Unreadable::SavedPlay) {
        Array kept = save_values::list(copy, {save_keys::MINIGAMES, set_aside_key(kind)});
        // The value is appended before the active slot is cleared; the other way round, the empty
        // dictionary would be kept and the play lost.
        kept.push_back(copy.get_value(save_keys::MINIGAMES, active_key(kind)));
        copy.set_value(save_keys::MINIGAMES, set_aside_key(kind), kept);
        copy.set_value(save_keys::MINIGAMES, active_key(kind), Dictionary{});
        engine::log_warning("Set aside an unreadable saved play of " + std::string(kind) + " under minigames/" +
                            set_aside_key(kind));
        return;
    }
    Array kept = save_values::list(copy, save_keys::UNREADABLE_CATCHES);
    kept.push_back(save_values::value(copy, save_keys::FISH_CATCH));
    save_values::write(copy, save_keys::UNREADABLE_CATCHES, kept);
    save_values::write(copy, save_keys::FISH_CATCH, Dictionary{});
    engine::log_warning("Set aside an unreadable fish catch under fishing/unreadable_catches");
}

}  // namespace

std::optional<size_t> game_index(std::string_view kind) {
    const auto found = std::find(GAMES.begin(), GAMES.end(), kind);
    if (found == GAMES.end()) return std::nullopt;
    return static_cast<size_t>(found - GAMES.begin());
}

bool version_allowed(std::string_view kind, int64_t version) {
    const std::optional<size_t> index = game_index(kind);
    // Versions below 1 are turned away here so that the 0 padding in ALLOWED can never match.
    if (!index || version < 1) return false;
    const auto& versions = ALLOWED[*index].versions;
    return std::find(versions.begin(), versions.end(), version) != versions.end();
}

int64_t overlay(const ConfigFile& copy) {
    const int64_t frontier = meta_progress::overlay_tier(save_values::stored(copy, save_keys::NORMAL_RUN), 1);
    const int64_t selected = save_values::whole(copy, save_keys::BORDER_IN_USE, -1);
    // An owned border wins even when its tier is below the earned one. With no border chosen the
    // value is -1 and the earned tier applies. Callers index MULTIPLIERS with the result, so it
    // must stay within 0 to 4.
    if (selected >= 0 && selected <= HIGHEST_TIER && commerce_progress::_owned(copy, selected)) return selected;
    return frontier;
}

HeroOffer hero_offer(double now) {
    const std::optional<ConfigFile> copy = meta_progress::_load();
    // Without a save there is no offer to work out, so the result of champion_progress::state() is
    // passed on instead.
    if (!copy) return static_cast<const Result&>(champion_progress::state());
    return hero_offer(*copy, now);
}

HeroOffer hero_offer(const ConfigFile& copy, double now) {
    const champion_progress::ChampionState champions = champion_progress::_state(copy);
    if (!champions.ok) return static_cast<const Result&>(champions);
    const double time = engine::resolve_now(now);
    // Tests the resolved time and not the argument, whose default is -1.
    if (!std::isfinite(time) || time < 0) {
        engine::log_error("Invalid hero rotation time");
        return Result::failure("Hero rotation could not be read. Please retry.");
    }
    HeroOffer offer = Result::success();
    offer.week = engine::utc_week(time);
    const auto rotation = static_cast<int64_t>(HERO_ROTATION.size());
    // The double remainder keeps the index in range for a negative week as well. Week 7 gives 2,
    // "otto"; week -1 would give 4, "bruno".
    offer.id = HERO_ROTATION[static_cast<size_t>(((offer.week % rotation) + rotation) % rotation)];
    offer.owned = std::any_of(champions.owned.begin(), champions.owned.end(),
                              [&offer](const Variant& id) { return id.as_string() == offer.id; });
    // The end of the current week minus the time. In week 0 at time 0 this is 604800 - 259200 =
    // 345600 seconds, the four days from Thursday to Monday.
    offer.reset_in = static_cast<double>(offer.week + 1) * WEEK_SECONDS - WEEK_START_OFFSET - time;
    return offer;
}

// Days in the same cycle share one shuffle and differ in where their window starts. The result
// depends on the day alone, so prize order, cycle length and salt must not change if a day is to
// keep its pool.
std::array<std::string_view, DART_POOL_SIZE> dart_daily_pool(int64_t day) {
    std::array<std::string_view, DART_PRIZE_IDS.size() - 1> others{};
    std::copy(DART_PRIZE_IDS.begin() + 1, DART_PRIZE_IDS.end(), others.begin());
    // Division rounded down, also below zero: days 0 to 7 are cycle 0, days -8 to -1 are cycle -1,
    // and day -9 is cycle -2.
    const int64_t cycle =
        day >= 0 ? day / DART_POOL_CYCLE_DAYS : -((-day + DART_POOL_CYCLE_DAYS - 1) / DART_POOL_CYCLE_DAYS);
    // The cycle is cut to 32 bits before the salt is mixed in, so a negative one wraps to a large
    // positive value and the seed is never negative.
    engine::Rng rng(static_cast<int64_t>(static_cast<uint32_t>(cycle) ^ DART_ROTATION_SEED_SALT));
    rng.shuffle(others);
    const int64_t first = ((day % DART_POOL_CYCLE_DAYS) + DART_POOL_CYCLE_DAYS) % DART_POOL_CYCLE_DAYS;
    std::array<std::string_view, DART_POOL_SIZE> pool{DART_PRIZE_IDS[0]};
    for (size_t place = 1; place < DART_POOL_SIZE; ++place) {
        // Takes five neighbours and wraps at the end. Day 21 starts at 5 and takes positions 5, 6,
        // 7, 0 and 1; five out of eight cannot repeat.
        pool[place] = others[static_cast<size_t>(first + static_cast<int64_t>(place) - 1) % others.size()];
    }
    return pool;
}

MinigameState state(std::string_view kind, double now) {
    // An unknown kind goes to the other overload with an empty config, which logs and answers the
    // error without loading the save.
    if (!game_index(kind)) return state(kind, now, ConfigFile{});
    const std::optional<ConfigFile> copy = meta_progress::_load();
    if (!copy) return Result::failure("Minigames could not load. Please retry.");
    return state(kind, now, *copy);
}

MinigameState state(std::string_view kind, double now, const ConfigFile& copy) {
    const std::optional<size_t> index = game_index(kind);
    if (!index) {
        engine::log_error("Invalid minigame");
        return Result::failure("Unknown minigame.");
    }
    const play_tickets::TicketState tickets = play_tickets::state(copy);
    if (!tickets.ok) return static_cast<const Result&>(tickets);
    const Variant active = copy.get_value(save_keys::MINIGAMES, active_key(kind), Dictionary{});
    const Variant ready = copy.get_value(save_keys::MINIGAMES, ready_key(kind), 0);
    const std::optional<double> ready_at = ready.to_number();
    if (!active.is_dictionary() || !ready_at || !std::isfinite(*ready_at) || *ready_at < 0) {
        MinigameState failed = unreadable_play("Invalid saved minigame data",
                                               "Saved minigame could not be read. Your play was kept.");
        // With a readable play the fault is the ready time. Moving the play aside would not cure
        // that, so the mark is withdrawn and begin() refuses.
        if (active.is_dictionary()) failed.unreadable = Unreadable::None;
        return failed;
    }
    const Dictionary& ticket = active.as_dictionary();
    if (!ticket.empty()) {
        if (std::optional<MinigameState> failed = check_ticket(kind, ticket)) return *failed;
    }
    MinigameState status = Result::success();
    if (kind == "fishing") {
        const FishingState fishing = fishing_state(copy);
        if (!fishing.ok) {
            MinigameState failed = static_cast<const Result&>(fishing);
            // Only a bad catch may be moved aside; bad coins or a bad collection block fishing
            // until they can be read.
            failed.unreadable = fishing.catch_unreadable ? Unreadable::Catch : Unreadable::None;
            return failed;
        }
        // begin() never starts a cast while a catch waits, so the two cannot both be valid. The
        // mark stays None, and neither is moved.
        if (!ticket.empty() && !fishing.unsold_catch.empty()) {
            engine::log_error("Fishing save has both a play and an unsold catch");
            return Result::failure("Fishing save could not be read. Your catch and play were kept.");
        }
        status.unsold_catch = fishing.unsold_catch;
        status.coins = fishing.coins;
        status.collection = fishing.collection;
    }
    status.passes = tickets.counts.get(kind, 0).as_int();
    status.remaining = std::max(0.0, *ready_at - engine::resolve_now(now));
    status.active = ticket;
    // A saved play keeps the tier and multiplier it began with, so changing the border midway does
    // not alter its reward. The current border counts only when no play is stored.
    if (ticket.empty()) {
        status.tier = overlay(copy);
        status.multiplier = MULTIPLIERS[static_cast<size_t>(status.tier)];
    } else {
        status.tier = ticket.get("tier").as_int();
        status.multiplier = ticket.get("multiplier").as_real();
    }
    return status;
}

PlayStart begin(std::string_view kind, int64_t plays, double now) {
    if (std::find(PLAY_COUNTS.begin(), PLAY_COUNTS.end(), plays) == PLAY_COUNTS.end()) {
        engine::log_error("Invalid minigame play request");
        return Result::failure("Use saved tickets to play. Buy tickets in the Shop.");
    }
    if (!game_index(kind)) return static_cast<const Result&>(state(kind, now, ConfigFile{}));
    std::optional<ConfigFile> copy = meta_progress::_load();
    if (!copy) return Result::failure("Minigames could not load. Please retry.");
    // Resolved once, so that cooldown, daily pool and hero week of one play come from the same
    // moment.
    const double time = engine::resolve_now(now);
    MinigameState status = state(kind, time, *copy);
    bool moved_aside = false;
    // A fishing save can hold both an unreadable play and an unreadable catch; each is set aside once.
    for (int pass = 0; pass < 2 && !status.ok && status.unreadable != Unreadable::None; ++pass) {
        set_aside(*copy, kind, status.unreadable);
        moved_aside = true;
        status = state(kind, time, *copy);
    }
    if (!status.ok) return static_cast<const Result&>(status);
    if (!status.unsold_catch.empty()) return Result::failure("Sell your caught fish before starting another cast.");
    constexpr std::string_view unsaved = "Could not save. No tickets or crystals spent. Please retry.";
    // The stored play is returned whatever count was asked for, so a 10x request can resume a
    // single play. Something was moved here only if it was the catch, and that move still has to
    // be saved.
    if (!status.active.empty()) {
        if (moved_aside && !meta_progress::save_transaction(*copy)) return Result::failure(unsaved);
        PlayStart resumed = Result::success("Unfinished play resumed. No extra charge.");
        resumed.ticket = status.active;
        resumed.passes = status.passes;
        return resumed;
    }
    // Batches are paid in tickets alone, even when the free play is ready.
    if (plays > 1 && status.passes < plays) {
        return Result::failure("Need " + std::to_string(plays) + " tickets for a " + std::to_string(plays) +
                               "x play.");
    }
    if (status.remaining > 0 && status.passes == 0) return Result::failure("Free play is still cooling down.");

    const size_t index = *game_index(kind);
    // A single play uses the free one first. With 7 tickets, a 5x play leaves 2; a single play
    // leaves 6 during the cooldown, or 7 and a new ready time when the free play was due. The
    // checks above keep the count from going below zero.
    if (plays > 1 || status.remaining > 0) {
        copy->set_value("play_tickets", kind, status.passes - plays);
    } else {
        copy->set_value(save_keys::MINIGAMES, ready_key(kind), time + COOLDOWNS[index]);
    }
    const int64_t tier = overlay(*copy);
    // These fields must satisfy check_ticket, which reads them back on the next state() call.
    Dictionary ticket{{"seed", static_cast<int64_t>(engine::random_seed32())},
                      {"tier", tier},
                      {"multiplier", MULTIPLIERS[static_cast<size_t>(tier)]},
                      {"plays", plays},
                      {"rules_version", NEW_PLAY_VERSIONS[index]}};
    if (kind == "darts") {
        Array pool;
        for (const std::string_view prize : dart_daily_pool(engine::utc_day(time))) pool.push_back(prize);
        ticket.set("dart_pool", pool);
        const HeroOffer hero = hero_offer(*copy, time);
        // Returns before anything is saved, so the payment taken from the copy is not kept.
        if (!hero.ok) return static_cast<const Result&>(hero);
        ticket.set("hero_id", hero.id);
        ticket.set("hero_week", hero.week);
    }
    copy->set_value(save_keys::MINIGAMES, active_key(kind), ticket);
    // Payment and play are stored together, before the caller gets the ticket, so a round cut
    // short can be resumed without paying again.
    if (!meta_progress::save_transaction(*copy)) return Result::failure(unsaved);
    PlayStart started = Result::success("Play started");
    started.ticket = ticket;
    started.passes = copy->get_value("play_tickets", kind, 0).as_int();
    return started;
}

}  // namespace minigame_progress
