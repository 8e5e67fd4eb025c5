// The three ranking calls. Every profile and page the server sends is checked before anyone sees it; an unreadable
// answer is never shown, the player is asked to retry.

#include <string>

#include "Scripts/cloud/cloud_service.h"
#include "Scripts/cloud/cloud_state.h"
#include "Scripts/cloud/cloud_steps.h"
#include "Scripts/cloud/leaderboard_data.h"
#include "engine/core/uri.h"

namespace {

// Shared by the two profile calls, so a read and a rename report a bad profile alike.
constexpr const char* UNREADABLE_PROFILE = "The server returned an unreadable ranking profile. Please retry.";

}  // namespace

engine::Task<RankingProfileResult> Cloud::ranking_profile() {
    const std::string path = "/ranking/profile";
    const Answer answer = value_of(co_await api(engine::HttpMethod::Get, path));
    if (answer.status != 200) co_return fail(api_message(answer));
    const engine::Variant profile = answer.json.get("profile");
    // A nil profile is an accepted answer here: the result is then ok with a nil profile, which
    // the caller has to expect. A profile that is present must pass valid_profile.
    if (!profile.is_nil() && !leaderboard_data::valid_profile(profile)) co_return fail(UNREADABLE_PROFILE);
    RankingProfileResult result;
    result.ok = true;
    result.profile = profile;
    co_return result;
}

engine::Task<RankingProfileResult> Cloud::rename_ranking(std::string display_name) {
    const std::string path = "/ranking/username";
    const engine::Variant body = engine::Dictionary{{"display_name", display_name}};
    const Answer answer = value_of(co_await api(engine::HttpMethod::Put, path, body));
    if (answer.status != 200) co_return fail(api_message(answer));
    const engine::Variant profile = answer.json.get("profile");
    // Unlike the read above, a nil profile gets no exemption after a rename.
    if (!leaderboard_data::valid_profile(profile)) co_return fail(UNREADABLE_PROFILE);
    RankingProfileResult result;
    result.ok = true;
    result.profile = profile;
    co_return result;
}

engine::Task<RankingsResult> Cloud::rankings(std::string mode, std::string after) {
    // The mode goes into the query unescaped, so nothing but the two known values may pass. The
    // refusal comes before a request is made.
    if (mode != leaderboard_data::NORMAL && mode != leaderboard_data::HARD) co_return fail("Choose Normal or Hard.");
    std::string path = "/rankings?mode=" + mode;
    // The cursor is free text: a "&" inside it would otherwise start another parameter.
    if (!after.empty()) path += "&after=" + engine::uri_encode(after);
    const Answer answer = value_of(co_await api(engine::HttpMethod::Get, path));
    if (answer.status != 200) co_return fail(api_message(answer));
    // The whole page is checked against the mode that was asked for before a part of it is taken.
    // The as_array() below makes no type check of its own and leans on this one.
    const result_record::Result page = leaderboard_data::check_page(answer.json, mode);
    if (!page.ok) co_return fail(page.message);
    RankingsResult result;
    result.ok = true;
    result.entries = answer.json.get("entries").as_array();
    result.next_cursor = answer.json.get("next_cursor");
    result.self = answer.json.get("self");
    co_return result;
}
