/*
 * Builds the ranking data of a save for upload and decides whether ranking answers from the server
 * are fit to show. snapshot() works on the save, while check_page() runs valid_profile() on the
 * listed players and on the player's own record. Both directions share the champion and gear
 * checks, so save and server are held to the same catalogues. The label functions turn a score, or
 * a profile's positions, into text without validating them, so a profile has to pass
 * valid_profile() first. Nothing is kept between calls.
 */
#include "Scripts/cloud/leaderboard_data.h"

#include <array>
#include <optional>
#include <string>

#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/text_escape.h"

namespace leaderboard_data {

using result_record::Result;

namespace {

// Upper limits for numbers in server profiles; snapshot() checks only the lower bounds of a save's
// values.
constexpr int64_t MAX_NUMBER = 1'000'000'000;
constexpr int64_t MAX_CHAPTER = 200'000'000;
constexpr int64_t MAX_STAGE = 100;
constexpr size_t PLAYER_ID_DIGITS = 64;
constexpr size_t MIN_NAME = 3;
constexpr size_t MAX_NAME = 20;
constexpr std::array<std::string_view, 2> MODES = {NORMAL, HARD};

// Both ends are included. A value that to_whole() cannot turn into a whole number fails, so
// callers need no type check of their own.
bool whole_in(const engine::Variant& value, int64_t low, int64_t high) {
    const std::optional<int64_t> whole = value.to_whole();
    return whole && *whole >= low && *whole <= high;
}

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool valid_player_id(std::string_view id) {
    if (id.size() != PLAYER_ID_DIGITS) return false;
    for (const char c : id) {
        if (!hex_digit(c)) return false;
    }
    return true;
}

// Characters, not bytes; text that is not UTF-8 counts as no name at all.
bool valid_display_name(std::string_view name) {
    size_t characters = 0;
    // `at` steps over whole UTF-8 sequences while `characters` counts them: three two-byte letters
    // take 6 bytes but count as 3 and just reach MIN_NAME.
    for (size_t at = 0; at < name.size(); ++characters) {
        const size_t length = engine::utf8_sequence_length(name, at);
        // Leaving on a zero length also keeps the loop finite, since `at` would no longer advance.
        if (length == 0) return false;
        at += length;
    }
    return characters >= MIN_NAME && characters <= MAX_NAME;
}

bool is_champion(const engine::Variant& value) {
    return value.is_string() && champion_catalog::find(value.as_string()) != nullptr;
}

// "" or the key of a catalogue item worn in `slot`.
bool valid_gear(const engine::Variant& value, std::string_view slot) {
    if (!value.is_string()) return false;
    const std::string& key = value.as_string();
    if (key.empty()) return true;
    const std::optional<equipment_catalog::KeyParts> parts = equipment_catalog::parse_key(key);
    // A catalogue item is still refused in the wrong place: the key of an armor item fails under
    // the weapon slot.
    return parts && parts->item->slot == slot;
}

// A null pointer means the key is absent, which valid_profile() must tell apart from a key that
// holds nil.
const engine::Variant* field(const engine::Dictionary& map, std::string_view key) { return map.find(key); }

bool valid_position(const engine::Variant& positions, std::string_view mode, int64_t score) {
    if (!positions.is_dictionary()) return false;
    const engine::Variant* place = field(positions.as_dictionary(), mode);
    if (!place || !place->is_dictionary()) return false;
    const engine::Variant chapter = place->as_dictionary().get("chapter");
    const engine::Variant stage = place->as_dictionary().get("stage");
    // Position and score have to agree. A score of 12 with chapter 0 fails, and so does a score of
    // 0 with chapter 1, because an uncleared mode must carry 0 for both numbers.
    if (score > 0) return whole_in(chapter, 1, MAX_CHAPTER) && whole_in(stage, 1, MAX_STAGE);
    return whole_in(chapter, 0, 0) && whole_in(stage, 0, 0);
}

std::string position_label(int64_t run, int64_t area) { return std::to_string(run) + "-" + std::to_string(area); }

// Falls back to 0, the value for nothing cleared, when the scores or the mode's number cannot be
// read.
int64_t score_of(const engine::Dictionary& profile, std::string_view mode) {
    const engine::Variant scores = profile.get("scores");
    if (!scores.is_dictionary()) return 0;
    return scores.as_dictionary().get(mode).to_whole().value_or(0);
}

}  // namespace

Snapshot snapshot(const engine::ConfigFile& save) {
    const engine::Variant equipped = save_values::value(save, save_keys::EQUIPPED);
    engine::Variant hero = save_values::value(save, save_keys::SELECTED_CHAMPION);
    // A save with no chosen champion counts as using the first of the catalogue, whereas an
    // unknown champion id fails the check below.
    if (hero.is_nil()) hero = champion_catalog::CHAMPIONS.front().id;
    const engine::Variant level = save_values::value(save, save_keys::HERO_LEVEL);
    const engine::Variant normal = save_values::value(save, save_keys::HIGHEST_CLEARED);
    const engine::Variant hard = save_values::value(save, save_keys::HARD_HIGHEST_CLEARED);
    const bool equipped_map = equipped.is_nil() || equipped.is_dictionary();
    // Each type test stands before its as_int(), so a value of another type ends in the failure
    // instead of being read as a number. A missing equipment map is accepted and means that
    // nothing is worn.
    if (!equipped_map || !is_champion(hero) || !level.is_int() || level.as_int() < 1 || !normal.is_int() ||
        normal.as_int() < 0 || !hard.is_int() || hard.as_int() < 0) {
        return Result::failure("Ranking data could not be read. Your save was kept.");
    }
    const engine::Dictionary worn = equipped.is_dictionary() ? equipped.as_dictionary() : engine::Dictionary{};
    engine::Dictionary gear;
    for (const std::string_view slot : equipment_progress::SLOTS) {
        // The result names every slot, with "" for one the save leaves out; valid_profile()
        // demands the same full set from the server.
        const engine::Variant key = worn.get(slot, "");
        if (!valid_gear(key, slot)) return Result::failure("Ranking equipment could not be read. Your save was kept.");
        gear.set(slot, key);
    }
    Snapshot made;
    made.ok = true;
    made.snapshot = engine::Dictionary{{"hero", hero},
                                       {"level", level},
                                       {"gear", gear},
                                       {"scores", engine::Dictionary{{NORMAL, normal}, {HARD, hard}}}};
    return made;
}

std::string stage_label(int64_t score) {
    if (score <= 0) return "None cleared";
    const campaign_rules::StagePosition at = campaign_rules::position(score);
    return position_label(at.run, at.area);
}

std::string profile_stage_label(const engine::Dictionary& profile, std::string_view mode) {
    const int64_t score = score_of(profile, mode);
    // Tested before the positions, so a mode without a clear never shows a label such as "0-0".
    if (score <= 0) return "None cleared";
    const engine::Variant positions = profile.get("positions");
    if (positions.is_dictionary()) {
        const engine::Variant place = positions.as_dictionary().get(mode);
        if (place.is_dictionary()) {
            // With a score of 12 and a position of chapter 2, stage 3, the label is "2-3",
            // whatever campaign_rules would make of 12. The score is converted only when the
            // profile has no position for the mode.
            const int64_t chapter = place.as_dictionary().get("chapter").to_whole().value_or(0);
            const int64_t stage = place.as_dictionary().get("stage").to_whole().value_or(0);
            return position_label(chapter, stage);
        }
    }
    return stage_label(score);
}

bool valid_profile(const engine::Variant& value, bool ranked) {
    if (!value.is_dictionary()) return false;
    const engine::Dictionary& profile = value.as_dictionary();
    const engine::Variant player_id = profile.get("player_id");
    const engine::Variant display_name = profile.get("display_name");
    if (!player_id.is_string() || !display_name.is_string() || !is_champion(profile.get("hero"))) return false;
    if (!valid_player_id(player_id.as_string()) || !valid_display_name(display_name.as_string())) return false;
    const engine::Variant gear = profile.get("gear");
    const engine::Variant scores = profile.get("scores");
    if (!gear.is_dictionary() || !scores.is_dictionary()) return false;
    if (!whole_in(profile.get("level"), 1, MAX_NUMBER)) return false;
    // Positions are optional, but once the key is present both modes need a valid one.
    const engine::Variant* positions = field(profile, "positions");
    for (const std::string_view mode : MODES) {
        const engine::Variant score = scores.as_dictionary().get(mode);
        if (!whole_in(score, 0, MAX_NUMBER)) return false;
        // The dereference relies on the range check just above, which has already proved that the
        // score is a whole number.
        if (positions && !valid_position(*positions, mode, *score.to_whole())) return false;
    }
    for (const std::string_view slot : equipment_progress::SLOTS) {
        const engine::Variant* worn = field(gear.as_dictionary(), slot);
        if (!worn || !valid_gear(*worn, slot)) return false;
    }
    if (!ranked) return true;
    const engine::Variant* rank = field(profile, "rank");
    // A nil rank passes here because the player's own record may be unranked; check_page() refuses
    // it for the listed entries.
    return rank && (rank->is_nil() || whole_in(*rank, 1, MAX_NUMBER));
}

// One bad entry fails the whole page, so the caller never gets a partly checked list.
Result check_page(const engine::Dictionary& answer, std::string_view mode) {
    const engine::Variant entries = answer.get("entries");
    const engine::Variant next_cursor = answer.get("next_cursor");
    if (!entries.is_array() || !(next_cursor.is_nil() || next_cursor.is_string())) {
        return Result::failure("The server returned unreadable rankings. Please retry.");
    }
    for (const engine::Variant& entry : entries.as_array()) {
        // valid_profile() must come first, as the two tests after it read the entry as a
        // dictionary. A listed player also needs a rank and a score above 0 in the requested mode,
        // so someone who cleared only normal stages fails on a hard page.
        if (!valid_profile(entry, true) || entry.as_dictionary().get("rank").is_nil() ||
            score_of(entry.as_dictionary(), mode) <= 0) {
            return Result::failure("The server returned an unreadable player. Please retry.");
        }
    }
    const engine::Variant self = answer.get("self");
    if (!self.is_nil() && !valid_profile(self, true)) {
        return Result::failure("The server returned an unreadable personal rank. Please retry.");
    }
    return Result::success();
}

}  // namespace leaderboard_data
