/*
 * Answers a game's cloud calls for saves, rankings, purchases and account deletion from state held
 * in the object's own members. The handler that mount registers for a route turns the bearer token
 * into a uid, parses a JSON body where the route needs one, and then runs one step method. Steps
 * check their input first and only then take mutex_, which guards the player records, redeemed and
 * pending purchases and the test settings. Uploads carry the revision they were based on, so a
 * stale one is refused. The methods after the steps let the owning program inspect or alter the
 * same state directly, under the same lock.
 */
#include "tools/cloud_servers/api_server.h"

#include <algorithm>
#include <cctype>

#include "engine/core/hashes.h"
#include "engine/core/text_escape.h"
#include "tools/cloud_servers/fault_table.h"

namespace cloud_servers {
namespace {

// Upper limit for the level and both scores of a ranking snapshot; the value itself is still
// accepted.
constexpr int64_t MAX_NUMBER = 1'000'000'000;
// Counted in bytes, not characters: a text of exactly 64 bytes passes.
constexpr size_t MAX_KEY_TEXT = 64;
constexpr size_t MAX_PURCHASE_TOKEN = 4096;
constexpr size_t MIN_NAME = 3, MAX_NAME = 20;

void api_error(httplib::Response& response, int status, std::string_view text) {
    answer_json(response, status, {{"error", text}});
}

// The same uid gives the same id each time, so ids can be computed on demand and need no storage.
// Profiles sent to other players carry this hash and not the uid. Changing the prefix would change
// player ids, default names and the order of tied scores.
std::string player_id_of(const std::string& uid) { return engine::sha256_hex("player:" + uid); }

// Gives no value both for a missing number and for one outside low to MAX_NUMBER, so callers need
// a single check.
std::optional<int64_t> bounded(const Json& object, const char* key, int64_t low) {
    const std::optional<int64_t> value = integer_member(object, key);
    if (!value || *value < low || *value > MAX_NUMBER) return std::nullopt;
    return value;
}

// Too long a text counts as missing. An empty text is passed on, and the caller decides whether
// that is acceptable.
std::optional<std::string> key_text(const Json& object, const char* key) {
    std::optional<std::string> text = text_member(object, key);
    if (text && text->size() > MAX_KEY_TEXT) return std::nullopt;
    return text;
}

}  // namespace

// All or nothing: one bad field drops the whole snapshot, so the boards never hold a half-filled
// one. Level starts at 1, scores at 0.
std::optional<ApiServer::Snapshot> ApiServer::read_snapshot(const Json& ranking) {
    if (!ranking.is_object()) return std::nullopt;
    const auto gear = ranking.find("gear");
    const auto scores = ranking.find("scores");
    if (gear == ranking.end() || !gear->is_object() || scores == ranking.end() || !scores->is_object())
        return std::nullopt;
    const std::optional<std::string> hero = key_text(ranking, "hero");
    const std::optional<int64_t> level = bounded(ranking, "level", 1);
    const std::optional<std::string> weapon = key_text(*gear, "weapon"), armor = key_text(*gear, "armor"),
                                     trinket = key_text(*gear, "trinket");
    const std::optional<int64_t> normal = bounded(*scores, "normal", 0), hard = bounded(*scores, "hard", 0);
    // The hero must be named, while a gear slot may be an empty text.
    if (!hero || hero->empty() || !level || !weapon || !armor || !trinket || !normal || !hard) return std::nullopt;
    return Snapshot{*hero, *level, *weapon, *armor, *trinket, *normal, *hard};
}

namespace {

// The number of characters of a UTF-8 text; none when it is not UTF-8 or holds a control character.
std::optional<size_t> printable_length(std::string_view text) {
    size_t count = 0;
    // count rises once per sequence while i moves on by its bytes, so "Zoë" is 4 bytes long but
    // counts as 3. An empty text gives 0, which is a value and not a refusal.
    for (size_t i = 0; i < text.size(); ++count) {
        const size_t size = engine::utf8_sequence_length(text, i);
        const auto lead = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F, the second set of control characters, are 0xC2 0x80 to 0xC2 0x9F.
        const bool control = size == 1 ? lead < 0x20 || lead == 0x7f
                                       : size == 2 && lead == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
        // A size of 0 must end the loop here, because i would otherwise never advance.
        if (size == 0 || control) return std::nullopt;
        i += size;
    }
    return count;
}

// Removes plain spaces only. The result points into the argument's characters, so that text must
// outlive it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

void ApiServer::mount(httplib::Server& server, FaultTable& faults) {
    configure(server, [](int status) {
        return Json{{"error", status == 413 ? "The request is too large." : status == 404 ? "Not found."
                                                                                           : "Bad request."}};
    });
    struct Route {
        std::string_view method, path, call;
        bool json_body;
        Handler step;
    };
    // The table is local to mount, so the handler below captures its route by value. The text
    // views point at string literals and stay valid.
    const Route routes[] = {
        {"PUT", "/save", "PUT /save", true, &ApiServer::put_save},
        {"GET", "/save", "GET /save", false, &ApiServer::get_save},
        {"POST", "/save/reset", "POST /save/reset", true, &ApiServer::reset_save},
        {"GET", "/ranking/profile", "GET /ranking/profile", false, &ApiServer::get_profile},
        {"PUT", "/ranking/username", "PUT /ranking/username", true, &ApiServer::rename},
        {"GET", "/rankings", "GET /rankings", false, &ApiServer::board},
        {"POST", "/purchase", "POST /purchase", true, &ApiServer::purchase},
        {"GET", "/grants", "GET /grants", false, &ApiServer::get_grants},
        {"POST", "/grants/ack", "POST /grants/ack", true, &ApiServer::ack_grants},
        {"DELETE", "/account", "DELETE /account", false, &ApiServer::delete_account},
    };
    for (const Route& route : routes) {
        // The handler also captures this, so the object must outlive the server's use of its
        // routes.
        serve(server, route.method, std::string(route.path), route.call, faults,
              [this, route](const httplib::Request& request, httplib::Response& response) {
                  const std::string bearer = request.get_header_value("Authorization");
                  // 7 is the length of "Bearer " with its space. A missing header reads as an
                  // empty text and ends in the same 401 as a token without a uid.
                  const std::optional<std::string> uid =
                      bearer.starts_with("Bearer ") ? identity_.uid_of(bearer.substr(7)) : std::nullopt;
                  // Identity is settled before the body is looked at, so a caller without a valid
                  // token gets 401 even when the body is malformed.
                  if (!uid) return api_error(response, 401, "Unauthorized.");
                  // Steps of routes without a JSON body receive this empty object.
                  Json body = Json::object();
                  if (route.json_body) {
                      std::optional<Json> object = json_object(request.body);
                      if (media_type(request) != "application/json" || !object)
                          return api_error(response, 400, "The request body must be a JSON object.");
                      body = std::move(*object);
                  }
                  (this->*route.step)(*uid, body, request, response);
              });
    }
}

void ApiServer::put_save(const std::string& uid, const Json& body, const httplib::Request&,
                         httplib::Response& response) {
    const std::optional<std::string> data = text_member(body, "data");
    const std::optional<int64_t> base_revision = integer_member(body, "base_revision");
    // Three outcomes: a missing force means false, a boolean is taken as given, and anything else
    // leaves the optional empty.
    const std::optional<bool> force = body.contains("force") ? bool_member(body, "force") : false;
    if (!data || data->empty()) return api_error(response, 400, "The upload holds no save.");
    if (!base_revision || *base_revision < 0) return api_error(response, 400, "The upload names no base revision.");
    // This tests whether force could be read, not whether it is true; the value is read with
    // *force further down.
    if (!force) return api_error(response, 400, "force must be true or false.");
    // An unreadable snapshot leaves the boards as they were; the answer says it was not taken.
    const std::optional<Snapshot> snapshot =
        body.contains("ranking") ? read_snapshot(body["ranking"]) : std::nullopt;

    const std::lock_guard lock(mutex_);
    // Creates the record on a player's first upload. It may also come into being through a
    // purchase or a grant, so a record alone does not prove that a save exists.
    Player& player = players_[uid];
    // With revision 4 stored, an upload based on 4 is taken and becomes 5; a second phone still
    // based on 4 then gets 409. force skips the comparison, but the revision still goes up.
    if (!*force && *base_revision != player.copy.revision)
        return api_error(response, 409, "The cloud save changed on another phone.");
    player.copy = {*data, player.copy.revision + 1};
    // Kept before the simulated conflict below, so the answer names the revision of this upload
    // and not the one stored after it.
    const int64_t revision = player.copy.revision;
    if (snapshot) player.snapshot = snapshot;
    // Only accepted uploads are counted. On the chosen one the stored revision moves one past the
    // answered one: the client hears 5, the record holds 6, and its next unforced upload based on
    // 5 is refused.
    if (++player.uploads == conflict_after_) player.copy = {*data, revision + 1};
    answer_json(response, 200, {{"revision", revision}, {"ranking_synced", snapshot.has_value()}});
}

void ApiServer::get_save(const std::string& uid, const Json&, const httplib::Request&, httplib::Response& response) {
    const std::lock_guard lock(mutex_);
    const auto player = players_.find(uid);
    // A player without a record gets a default copy, not an error.
    const LoopbackCloud::CloudCopy copy = player == players_.end() ? LoopbackCloud::CloudCopy{} : player->second.copy;
    answer_json(response, 200, {{"data", copy.data}, {"revision", copy.revision}});
}

void ApiServer::reset_save(const std::string& uid, const Json&, const httplib::Request&,
                           httplib::Response& response) {
    const std::lock_guard lock(mutex_);
    Player& player = players_[uid];
    // The revision goes up instead of restarting, so a phone that still holds the earlier revision
    // cannot upload over the reset without force.
    player.copy = {"", player.copy.revision + 1};
    // Without a snapshot the player leaves both boards. The display name and open grants stay.
    player.snapshot.reset();
    answer_json(response, 200, {{"revision", player.copy.revision}});
}

// The caller must hold mutex_ and have checked that player.snapshot is set, since it is
// dereferenced unchecked.
Json ApiServer::profile(const std::string& uid, const Player& player) const {
    const Snapshot& snapshot = *player.snapshot;
    const std::string player_id = player_id_of(uid);
    std::string name = player.display_name;
    // Until a name is chosen, the first six hex digits of the player id stand in: an id beginning
    // 3fa9c1 shows as "Player 3FA9C1".
    if (name.empty()) {
        name = "Player ";
        for (const char c : player_id.substr(0, 6))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return {{"player_id", player_id},
            {"display_name", name},
            {"hero", snapshot.hero},
            {"level", snapshot.level},
            {"gear", {{"weapon", snapshot.weapon}, {"armor", snapshot.armor}, {"trinket", snapshot.trinket}}},
            {"scores", {{"normal", snapshot.normal}, {"hard", snapshot.hard}}}};
}

void ApiServer::get_profile(const std::string& uid, const Json&, const httplib::Request&,
                            httplib::Response& response) {
    const std::lock_guard lock(mutex_);
    const auto player = players_.find(uid);
    const bool ranked = player != players_.end() && player->second.snapshot;
    // A player without a snapshot gets a null profile with status 200.
    answer_json(response, 200, {{"profile", ranked ? profile(uid, player->second) : Json()}});
}

void ApiServer::rename(const std::string& uid, const Json& body, const httplib::Request&,
                       httplib::Response& response) {
    // The name is copied into its own string within this statement, while the temporary text that
    // trimmed points into still exists. Keeping the view instead would leave it dangling.
    const std::string name(trimmed(text_member(body, "display_name").value_or("")));
    const std::optional<size_t> length = printable_length(name);
    if (!length) return api_error(response, 400, "Names can hold only printable characters.");
    // A missing name, or one of spaces only, has length 0 and is refused here.
    if (*length < MIN_NAME || *length > MAX_NAME) return api_error(response, 400, "Names are 3 to 20 characters long.");
    const std::lock_guard lock(mutex_);
    const auto player = players_.find(uid);
    if (player == players_.end() || !player->second.snapshot)
        return api_error(response, 404, "Back up your progress once to join the rankings.");
    player->second.display_name = name;
    answer_json(response, 200, {{"profile", profile(uid, player->second)}});
}

// Builds the board afresh from the player records, best score first. The caller must hold mutex_.
// Players without a snapshot or with a score of 0 are left out.
std::vector<ApiServer::Standing> ApiServer::standings(std::string_view mode) const {
    std::vector<Standing> out;
    for (const auto& [uid, player] : players_) {
        if (!player.snapshot) continue;
        const int64_t score = mode == "hard" ? player.snapshot->hard : player.snapshot->normal;
        if (score > 0) out.push_back({score, player_id_of(uid), uid});
    }
    // Equal scores are ordered by player id, which keeps the order the same from one request to
    // the next, as offset cursors need.
    std::sort(out.begin(), out.end(), [](const Standing& a, const Standing& b) {
        return a.score != b.score ? a.score > b.score : a.player_id < b.player_id;
    });
    return out;
}

void ApiServer::board(const std::string& uid, const Json&, const httplib::Request& request,
                      httplib::Response& response) {
    const std::optional<std::string> mode = form_value(query_of(request), "mode");
    // An absent mode compares unequal to both names and is refused too, so *mode is safe to read
    // from here on.
    if (mode != "normal" && mode != "hard") return api_error(response, 400, "Choose Normal or Hard.");
    const std::string after = form_value(query_of(request), "after").value_or("0");
    const std::lock_guard lock(mutex_);
    const std::vector<Standing> order = standings(*mode);
    // The cursor is the offset of the page; one that does not lead into the board is refused.
    const bool offset_ok = !after.empty() && after.size() <= 9 &&
                           std::all_of(after.begin(), after.end(), [](char c) { return c >= '0' && c <= '9'; });
    // At most nine digits reach std::stoul, so the largest value is 999999999 and the call cannot
    // throw.
    const size_t offset = offset_ok ? std::stoul(after) : 0;
    // Offset 0 is let through even on an empty board, which gives an empty first page.
    if (!offset_ok || (offset > 0 && offset >= order.size()))
        return api_error(response, 400, "That page of the rankings is gone. Please reload.");
    // Rank is one more than the number of strictly better scores, so ties share a rank: 90, 70,
    // 70, 50 rank 1, 2, 2, 4. It counts over the whole board, not just the page.
    const auto rank_of = [&](int64_t score) {
        return 1 + std::count_if(order.begin(), order.end(), [&](const Standing& s) { return s.score > score; });
    };
    Json entries = Json::array();
    const size_t end = std::min(order.size(), offset + LoopbackCloud::BOARD_PAGE_SIZE);
    for (size_t i = offset; i < end; ++i) {
        // at cannot miss: order was built from players_ under the lock that is still held.
        Json entry = profile(order[i].uid, players_.at(order[i].uid));
        entry["rank"] = rank_of(order[i].score);
        entries.push_back(std::move(entry));
    }
    // Stays null for a caller without a snapshot. One whose score in this mode is 0 gets a profile
    // with a null rank.
    Json self;
    if (const auto player = players_.find(uid); player != players_.end() && player->second.snapshot) {
        const int64_t score = *mode == "hard" ? player->second.snapshot->hard : player->second.snapshot->normal;
        self = profile(uid, player->second);
        self["rank"] = score > 0 ? Json(rank_of(score)) : Json();
    }
    answer_json(response, 200,
                {{"entries", std::move(entries)},
                 {"next_cursor", end < order.size() ? Json(std::to_string(end)) : Json()},
                 {"self", std::move(self)}});
}

void ApiServer::purchase(const std::string& uid, const Json& body, const httplib::Request&,
                         httplib::Response& response) {
    const std::string product = text_member(body, "product_id").value_or("");
    const std::string token = text_member(body, "purchase_token").value_or("");
    const auto pack = std::find_if(cloud_config::PRODUCTS.begin(), cloud_config::PRODUCTS.end(),
                                   [&](const cloud_config::Product& p) { return p.id == product; });
    if (pack == cloud_config::PRODUCTS.end()) return api_error(response, 400, "Unknown crystal pack.");
    if (token.empty() || token.size() > MAX_PURCHASE_TOKEN)
        return api_error(response, 400, "The purchase could not be checked.");
    const std::lock_guard lock(mutex_);
    // Checked before the purchase is recorded, so a pending token leaves no trace in redeemed_ and
    // can still earn its grant later.
    if (pending_.contains(token)) return answer_json(response, 200, {{"pending", true}});
    // try_emplace leaves an existing entry alone, so the first account to redeem a purchase
    // remains its owner.
    const auto [owner, fresh] = redeemed_.try_emplace({token, product}, uid);
    if (owner->second != uid) return api_error(response, 409, "This purchase belongs to another account.");
    // Crystals are granted on the first redemption only. A client that lost the answer can send
    // the purchase again and gets the same reply without a second grant.
    if (fresh) players_[uid].grants.push_back({mint_.next(), pack->crystals});
    answer_json(response, 200, {{"pending", false}});
}

void ApiServer::get_grants(const std::string& uid, const Json&, const httplib::Request&,
                           httplib::Response& response) {
    // Reading does not use grants up: they are listed again until ack_grants names them.
    const std::lock_guard lock(mutex_);
    Json grants = Json::array();
    if (const auto player = players_.find(uid); player != players_.end())
        for (const Grant& grant : player->second.grants)
            grants.push_back({{"id", grant.id}, {"crystals", grant.crystals}});
    answer_json(response, 200, {{"grants", std::move(grants)}});
}

void ApiServer::ack_grants(const std::string& uid, const Json& body, const httplib::Request&,
                           httplib::Response& response) {
    const auto ids = body.find("ids");
    // The array test must come before the walk over the elements. An empty list passes and removes
    // nothing.
    if (ids == body.end() || !ids->is_array() ||
        !std::all_of(ids->begin(), ids->end(), [](const Json& id) { return id.is_string(); }))
        return api_error(response, 400, "ids must be a list of grant ids.");
    const std::lock_guard lock(mutex_);
    if (const auto player = players_.find(uid); player != players_.end())
        std::erase_if(player->second.grants, [&](const Grant& grant) {
            // Ids that match no open grant are ignored, so repeating an acknowledgement does no
            // harm.
            return std::find(ids->begin(), ids->end(), Json(grant.id)) != ids->end();
        });
    answer_json(response, 200, Json::object());
}

void ApiServer::delete_account(const std::string& uid, const Json&, const httplib::Request&,
                               httplib::Response& response) {
    {
        const std::lock_guard lock(mutex_);
        // An account that never stored anything has no record, and the deletion still succeeds.
        if (const auto player = players_.find(uid); player != players_.end()) players_.erase(player);
    }
    // Runs after the inner block has released mutex_, so the lock is not held during the call into
    // identity_.
    identity_.remove(uid);
    answer_json(response, 200, Json::object());
}

std::optional<LoopbackCloud::CloudCopy> ApiServer::cloud_save(std::string_view uid) const {
    const std::lock_guard lock(mutex_);
    const auto player = players_.find(uid);
    // Revision 0 means nothing was ever uploaded, even if grants created the record. After a reset
    // the revision is above 0, so a copy with empty data is returned.
    if (player == players_.end() || player->second.copy.revision == 0) return std::nullopt;
    return player->second.copy;
}

// Stores a save with no base check, as if another phone had uploaded it. The revision goes up, so
// the client's next unforced upload from its old base gets 409. The upload count and the snapshot
// are untouched.
void ApiServer::upload_elsewhere(std::string_view uid, std::string data) {
    const std::lock_guard lock(mutex_);
    Player& player = players_[std::string(uid)];
    player.copy = {std::move(data), player.copy.revision + 1};
}

// The caller picks the id here instead of mint_. Acknowledging an id removes every open grant of
// that player that carries it.
void ApiServer::add_grant(std::string_view uid, std::string id, int64_t crystals) {
    const std::lock_guard lock(mutex_);
    players_[std::string(uid)].grants.push_back({std::move(id), crystals});
}

std::vector<std::string> ApiServer::open_grants(std::string_view uid) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    if (const auto player = players_.find(uid); player != players_.end())
        for (const Grant& grant : player->second.grants) ids.push_back(grant.id);
    return ids;
}

// While a token is pending, purchase answers so and grants nothing. Once it is cleared, the next
// purchase call with that token goes through the normal redemption.
void ApiServer::set_pending(std::string purchase_token, bool pending) {
    const std::lock_guard lock(mutex_);
    if (pending) pending_.insert(std::move(purchase_token));
    else pending_.erase(purchase_token);
}

// The number is compared with each player's own running count of accepted uploads, not counted
// from this call. After two uploads, 3 strikes on the next one, while 2 no longer matches for that
// player.
void ApiServer::set_conflict_after(int uploads) {
    const std::lock_guard lock(mutex_);
    conflict_after_ = uploads;
}

}  // namespace cloud_servers
