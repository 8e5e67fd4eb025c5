// The loopback servers through real HTTP on 127.0.0.1, as the game's client meets them.
#include "tools/cloud_servers/loopback_cloud.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/uri.h"
#include "tools/cloud_servers/fault_table.h"

namespace cloud_servers {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

struct Reply {
    int status = 0;  // 0: no answer (the client gave up or the connection broke)
    std::string body;
    // Parses without exceptions: a body that is not JSON gives a discarded value, which the
    // malformed-body case asks for and which has no keys to find.
    Json json() const { return Json::parse(body, nullptr, false); }
};

// One request on a connection of its own.
Reply send(const std::string& url, const std::string& method, const std::string& body = {},
           const std::string& content_type = "application/json", const std::string& id_token = {},
           std::chrono::milliseconds timeout = 5000ms) {
    // Looks for the first slash behind the scheme; what comes before it names the server, the rest
    // is the path. An address with no path asks for "/".
    const size_t path_at = url.find('/', std::string_view("http://").size());
    httplib::Client client(url.substr(0, path_at));
    client.set_connection_timeout(2);
    client.set_read_timeout(timeout);
    const std::string path = path_at == std::string::npos ? "/" : url.substr(path_at);
    httplib::Headers headers;
    if (!id_token.empty()) headers.emplace("Authorization", "Bearer " + id_token);
    // Any method other than GET, PUT and POST is sent as DELETE, so a misspelt one would delete.
    httplib::Result result = method == "GET"    ? client.Get(path, headers)
                             : method == "PUT"  ? client.Put(path, headers, body, content_type)
                             : method == "POST" ? client.Post(path, headers, body, content_type)
                                                : client.Delete(path, headers);
    // httplib gives an empty result when no answer came; it becomes status 0, which the fault
    // table expects for the calls that time out.
    if (!result) return {};
    return {result->status, result->body};
}

// A ranking snapshot the boards accept. Only the scores vary between tests, and a hard score of 0
// means nothing cleared there.
Json snapshot(int64_t normal, int64_t hard = 0) {
    return {{"hero", "rat"},
            {"level", 4},
            {"gear", {{"weapon", ""}, {"armor", ""}, {"trinket", ""}}},
            {"scores", {{"normal", normal}, {"hard", hard}}}};
}

// The size is checked along with the characters, as an empty string has no wrong character either.
// Capital hex digits are refused.
bool is_hex64(const Json& value) {
    return value.is_string() && value.get<std::string>().size() == 64 &&
           value.get<std::string>().find_first_not_of("0123456789abcdef") == std::string::npos;
}

// GoogleTest makes a new fixture for each test, so accounts, planned faults and request counts
// never carry over from one test to the next. The helpers differ in how they identify the caller:
// identity and refresh put the key in the address, api sends a bearer token.
struct LoopbackCloudTest : ::testing::Test {
    Reply identity(const std::string& call, const Json& body, std::chrono::milliseconds timeout = 5000ms) {
        return send(cloud.auth_url() + call + "?key=" + std::string(LoopbackCloud::API_KEY), "POST", body.dump(),
                    "application/json", {}, timeout);
    }
    // The token address already ends in "key=", so the key is simply appended. The body is a form,
    // and the token is encoded because a "&" or "+" in it would change the form's meaning.
    Reply refresh(const std::string& refresh_token) {
        return send(cloud.token_url() + std::string(LoopbackCloud::API_KEY), "POST",
                    "grant_type=refresh_token&refresh_token=" + engine::uri_encode(refresh_token),
                    "application/x-www-form-urlencoded");
    }
    // A new guest: its sign-up answer.
    Json guest() {
        const Reply reply = identity("signUp", {{"returnSecureToken", true}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json();
    }
    // A null body is sent as no bytes at all, while Json::object() is sent as "{}"; calls that
    // need a JSON body must pass the latter.
    Reply api(const std::string& method, const std::string& path, const std::string& id_token,
              const Json& body = nullptr, std::chrono::milliseconds timeout = 5000ms) {
        return send(cloud.api_url() + path, method, body.is_null() ? "" : body.dump(), "application/json", id_token,
                    timeout);
    }
    Reply upload(const std::string& id_token, const std::string& data, int64_t base_revision, bool force = false,
                 const Json& ranking = nullptr) {
        Json body = {{"data", data}, {"base_revision", base_revision}, {"force", force}};
        // Without a snapshot the key is left out altogether and not sent as null.
        if (!ranking.is_null()) body["ranking"] = ranking;
        return api("PUT", "/save", id_token, body);
    }

    LoopbackCloud cloud;
};

// A missing token gives an empty string, with which send leaves out the Authorization header, so
// the call is made without a bearer.
std::string token_of(const Json& signed_in) { return signed_in.value("idToken", ""); }

TEST_F(LoopbackCloudTest, GuestTokensOpenTheApiAndRefreshUntilRevoked) {
    const Json account = guest();
    ASSERT_TRUE(account["idToken"].is_string() && account["refreshToken"].is_string());
    // The lifetime is a string of seconds, not a number, so comparing with 3600 would fail.
    EXPECT_EQ(account["expiresIn"], "3600");
    const std::string uid = account["localId"];
    EXPECT_TRUE(cloud.has_account(uid));

    const Reply empty = api("GET", "/save", token_of(account));
    EXPECT_EQ(empty.status, 200);
    // An account that never uploaded has an empty copy at revision 0, which is why first uploads
    // name 0 as their base.
    EXPECT_EQ(empty.json(), (Json{{"data", ""}, {"revision", 0}}));

    const Reply refreshed = refresh(account["refreshToken"]);
    ASSERT_EQ(refreshed.status, 200) << refreshed.body;
    EXPECT_EQ(refreshed.json()["user_id"], uid);
    // Refreshing gives a new id token but hands the same refresh token back, so it can be used
    // again until it is revoked.
    EXPECT_EQ(refreshed.json()["refresh_token"], account["refreshToken"]);
    EXPECT_EQ(api("GET", "/save", refreshed.json()["id_token"]).status, 200);

    cloud.revoke_refresh_tokens();
    const Reply revoked = refresh(account["refreshToken"]);
    EXPECT_EQ(revoked.status, 400);
    EXPECT_EQ(revoked.json()["error"]["message"], "INVALID_REFRESH_TOKEN");
    // A new sign-up after the revocation gets a refresh token that works.
    EXPECT_EQ(refresh(guest()["refreshToken"]).status, 200);
}

TEST_F(LoopbackCloudTest, KeyBearerAndBodyKindAreChecked) {
    // Set before the sign-up, so that the token's age is counted from a known time and moves only
    // through advance().
    engine::ScopedWallClock clock(1'800'000'000.0);
    cloud.set_token_lifetime(120);
    const Json account = guest();
    EXPECT_EQ(account["expiresIn"], "120");
    const std::string key = std::string(LoopbackCloud::API_KEY);

    struct Case {
        const char* what;
        Reply reply;
        int status;
    };
    // Every request is sent while this table is built, with the clock still at its start and the
    // token valid. The loop below only checks replies, so a 401 here cannot come from an expired
    // token.
    const Case cases[] = {
        {"wrong key", send(cloud.auth_url() + "signUp?key=other", "POST", "{}"), 400},
        {"no key", send(cloud.token_url(), "POST", "grant_type=refresh_token&refresh_token=x",
                        "application/x-www-form-urlencoded"), 400},
        {"account call as a form", send(cloud.auth_url() + "signUp?key=" + key, "POST", "returnSecureToken=true",
                                        "application/x-www-form-urlencoded"), 400},
        {"token call as JSON",
         send(cloud.token_url() + key, "POST",
              Json{{"grant_type", "refresh_token"}, {"refresh_token", account["refreshToken"]}}.dump()),
         400},
        {"no bearer", api("GET", "/save", ""), 401},
        {"unknown bearer", api("GET", "/save", "0123"), 401},
        {"refresh token as bearer", api("GET", "/save", account["refreshToken"]), 401},
        {"upload not as JSON", send(cloud.api_url() + "/save", "PUT", "data=x", "text/plain", token_of(account)), 400},
        {"unknown path", api("GET", "/saves", token_of(account)), 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.reply.status, c.status) << c.reply.body;
        EXPECT_TRUE(c.reply.json().contains("error")) << c.reply.body;
    }

    // The token is good for less than its lifetime: at 119 of 120 seconds it still works, and at
    // exactly 120 it is refused.
    clock.advance(119);
    EXPECT_EQ(api("GET", "/save", token_of(account)).status, 200);
    clock.advance(1);
    const Reply stale = api("GET", "/save", token_of(account));
    EXPECT_EQ(stale.status, 401);
    EXPECT_EQ(stale.json(), (Json{{"error", "Unauthorized."}}));
}

TEST_F(LoopbackCloudTest, EmailAccountsSignInLinkAndRefuseWithIdentityCodes) {
    // Added with capitals but signed in with small letters below: addresses are matched without
    // regard to case, and the reply gives the small-letter form.
    const std::string uid = cloud.add_account("Mira@Example.org", "secret-1");
    const Json linked_guest = guest();
    const std::string guest_token = token_of(linked_guest);

    const Reply signed_in = identity(
        "signInWithPassword", {{"email", "mira@example.org"}, {"password", "secret-1"}, {"returnSecureToken", true}});
    ASSERT_EQ(signed_in.status, 200) << signed_in.body;
    EXPECT_EQ(signed_in.json()["localId"], uid);
    EXPECT_EQ(signed_in.json()["email"], "mira@example.org");

    struct Case {
        const char* call;
        Json body;
        const char* code;
    };
    // A wrong password and an unknown address share one code. A leading space is refused, not
    // trimmed, and "new@example" fails for want of a dot in its domain. The address taken by
    // another account is found although it is written in capitals.
    const Case refusals[] = {
        {"signInWithPassword", {{"email", "mira@example.org"}, {"password", "secret-2"}}, "INVALID_LOGIN_CREDENTIALS"},
        {"signInWithPassword", {{"email", "nobody@example.org"}, {"password", "secret-1"}},
         "INVALID_LOGIN_CREDENTIALS"},
        {"signInWithPassword", {{"email", " mira@example.org"}, {"password", "secret-1"}}, "INVALID_EMAIL"},
        {"signInWithPassword", {{"email", "mira@example.org"}}, "MISSING_PASSWORD"},
        {"update", {{"idToken", guest_token}, {"email", "MIRA@example.org"}, {"password", "secret-9"}}, "EMAIL_EXISTS"},
        {"update", {{"idToken", guest_token}, {"email", "new@example"}, {"password", "secret-9"}}, "INVALID_EMAIL"},
        {"update", {{"idToken", "stale"}, {"email", "new@example.org"}, {"password", "secret-9"}}, "INVALID_ID_TOKEN"},
        {"sendOobCode", {{"requestType", "VERIFY_EMAIL"}, {"email", "mira@example.org"}}, "INVALID_REQ_TYPE"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(std::string(c.call) + " " + c.body.dump());
        const Reply reply = identity(c.call, c.body);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.json()["error"]["message"], c.code) << reply.body;
    }
    // Kept out of the table because the code is followed by an explanation, so only its start can
    // be compared, including the space. Five characters are too few; the six used next are enough.
    const Reply weak =
        identity("update", {{"idToken", guest_token}, {"email", "new@example.org"}, {"password", "12345"}});
    EXPECT_EQ(weak.status, 400);
    EXPECT_TRUE(weak.json()["error"]["message"].get<std::string>().starts_with("WEAK_PASSWORD ")) << weak.body;

    const Reply link = identity("update", {{"idToken", guest_token}, {"email", "new@example.org"},
                                           {"password", "123456"}, {"returnSecureToken", true}});
    ASSERT_EQ(link.status, 200) << link.body;
    // Linking keeps the guest's id, so the account goes on as the same one with an address added,
    // and the password sign-in below reaches it too.
    EXPECT_EQ(link.json()["localId"], linked_guest["localId"]);
    EXPECT_EQ(link.json()["email"], "new@example.org");
    EXPECT_EQ(api("GET", "/save", token_of(link.json())).status, 200);
    EXPECT_EQ(identity("signInWithPassword", {{"email", "new@example.org"}, {"password", "123456"}}).json()["localId"],
              linked_guest["localId"]);

    // No account has this address, yet the answer is 200, unlike the sign-in with an unknown
    // address.
    const Reply reset_mail = identity("sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "who@example.org"}});
    EXPECT_EQ(reset_mail.status, 200);
}

TEST_F(LoopbackCloudTest, UploadsOnAnOldRevisionMeet409UnlessForced) {
    const Json account = guest();
    const std::string token = token_of(account), uid = account["localId"];
    struct Step {
        std::string data;
        int64_t base_revision;
        bool force;
        int status;
        int64_t revision;  // of the cloud copy afterwards
    };
    // An unforced upload is taken only if its base equals the stored revision; a base ahead of it,
    // 7 against 3, is refused just like an old one. Each upload taken adds one, a forced one
    // included, so the copy goes 1, 1, 2, 2, 3, 3. The steps build on each other and must stay in
    // this order.
    const Step steps[] = {
        {"one", 0, false, 200, 1}, {"two", 0, false, 409, 1}, {"two", 1, false, 200, 2},
        {"old", 1, false, 409, 2}, {"forced", 0, true, 200, 3}, {"ahead", 7, false, 409, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.data + " on " + std::to_string(step.base_revision));
        const Reply reply = upload(token, step.data, step.base_revision, step.force);
        EXPECT_EQ(reply.status, step.status) << reply.body;
        if (step.status == 200) {
            EXPECT_EQ(reply.json()["revision"], step.revision);
        }
        // Must stop the test on failure, as the next line dereferences the optional.
        ASSERT_TRUE(cloud.cloud_save(uid));
        EXPECT_EQ(cloud.cloud_save(uid)->revision, step.revision);
    }
    EXPECT_EQ(cloud.cloud_save(uid)->data, "forced");

    // Raises the revision from 3 to 4 without this client knowing, so its base 3 is now old.
    // Reading the copy gives it the 4 that the next upload needs.
    cloud.upload_elsewhere(uid, "elsewhere");
    EXPECT_EQ(upload(token, "mine", 3).status, 409);
    EXPECT_EQ(api("GET", "/save", token).json(), (Json{{"data", "elsewhere"}, {"revision", 4}}));
    EXPECT_EQ(upload(token, "mine", 4).status, 200);

    // Base 5 is the current revision, so each of these bodies would be taken but for one bad or
    // missing field. The check after the loop shows that none of them changed the copy.
    const Json refusals[] = {
        {{"base_revision", 5}, {"force", false}},
        {{"data", ""}, {"base_revision", 5}, {"force", false}},
        {{"data", "x"}, {"base_revision", "5"}, {"force", false}},
        {{"data", "x"}, {"base_revision", -1}, {"force", false}},
        {{"data", "x"}, {"base_revision", 5}, {"force", "yes"}},
    };
    for (const Json& body : refusals) {
        SCOPED_TRACE(body.dump());
        EXPECT_EQ(api("PUT", "/save", token, body).status, 400);
    }
    EXPECT_EQ(cloud.cloud_save(uid)->revision, 5);
}

TEST_F(LoopbackCloudTest, ConflictAfterLetsAnotherPhoneUploadOnce) {
    // Uploads a and b make revisions 1 and 2. Before the third is judged the other phone makes
    // revision 3, so base 2 meets 409. Bases 3 and 4 are then taken, which shows that the conflict
    // comes once and not after every second upload.
    cloud.set_conflict_after(2);
    const Json account = guest();
    const std::string token = token_of(account);
    EXPECT_EQ(upload(token, "a", 0).json()["revision"], 1);
    EXPECT_EQ(upload(token, "b", 1).json()["revision"], 2);
    EXPECT_EQ(upload(token, "c", 2).status, 409);
    EXPECT_EQ(cloud.cloud_save(account["localId"].get<std::string>())->revision, 3);
    EXPECT_EQ(upload(token, "c", 3).status, 200);
    EXPECT_EQ(upload(token, "d", 4).status, 200);
}

TEST_F(LoopbackCloudTest, ResetEmptiesTheCopyAndLeavesBothBoards) {
    const Json account = guest();
    const std::string token = token_of(account);
    const Reply first = upload(token, "save", 0, false, snapshot(6, 2));
    EXPECT_EQ(first.json(), (Json{{"revision", 1}, {"ranking_synced", true}}));
    EXPECT_TRUE(api("GET", "/ranking/profile", token).json()["profile"].is_object());

    // The body is an empty object, not the null default, which would send nothing.
    const Reply reset = api("POST", "/save/reset", token, Json::object());
    ASSERT_EQ(reset.status, 200) << reset.body;
    // A reset counts as one more revision, 1 to 2, and does not go back to 0. The number only
    // grows, so a phone still holding base 1 is seen to be behind.
    EXPECT_EQ(reset.json(), (Json{{"revision", 2}}));
    EXPECT_EQ(api("GET", "/save", token).json(), (Json{{"data", ""}, {"revision", 2}}));
    EXPECT_TRUE(api("GET", "/ranking/profile", token).json()["profile"].is_null());
    for (const char* mode : {"normal", "hard"}) {
        const Json page = api("GET", std::string("/rankings?mode=") + mode, token).json();
        // The whole page is compared, so it also shows that the player is gone from `self` and
        // that no further page is offered.
        EXPECT_EQ(page, (Json{{"entries", Json::array()}, {"next_cursor", nullptr}, {"self", nullptr}})) << mode;
    }
    // Without a snapshot, and with one the boards cannot show, the upload is taken but not the ranking.
    EXPECT_EQ(upload(token, "fresh", 2).json(), (Json{{"revision", 3}, {"ranking_synced", false}}));
    // Level 0 is what makes the snapshot unreadable. The save is still stored as revision 4; only
    // the ranking part is turned down.
    Json unreadable = snapshot(3);
    unreadable["level"] = 0;
    EXPECT_EQ(upload(token, "fresh", 3, false, unreadable).json(), (Json{{"revision", 4}, {"ranking_synced", false}}));
    EXPECT_TRUE(api("GET", "/ranking/profile", token).json()["profile"].is_null());
}

TEST_F(LoopbackCloudTest, BoardsRankByScoreShareTiesAndPage) {
    // Two more players than a page, normal scores 1..20 then two more 20s; only every third clears Hard.
    std::vector<std::string> tokens;
    // With a page of 20 this makes 22 players. The normal scores are 1 to 20 for i = 0 to 19, and
    // the min holds the last two at 20. Hard scores are i itself for every third player, so i = 0
    // has 0 and is not listed there.
    for (int i = 0; i < LoopbackCloud::BOARD_PAGE_SIZE + 2; ++i) {
        tokens.push_back(token_of(guest()));
        const int64_t normal = std::min(i + 1, 20);
        ASSERT_EQ(upload(tokens.back(), "save", 0, false, snapshot(normal, i % 3 == 0 ? i : 0)).status, 200);
    }
    const std::string& mine = tokens[4];  // normal 5
    const Json first = api("GET", "/rankings?mode=normal", mine).json();
    ASSERT_EQ(first["entries"].size(), size_t(LoopbackCloud::BOARD_PAGE_SIZE));
    // The cursor is text, and here it equals the number of entries already given.
    EXPECT_EQ(first["next_cursor"], "20");
    std::vector<int64_t> ranks, scores;
    for (const Json& entry : first["entries"]) {
        EXPECT_TRUE(is_hex64(entry["player_id"])) << entry.dump();
        const size_t name = entry["display_name"].get<std::string>().size();
        EXPECT_TRUE(name >= 3 && name <= 20) << entry.dump();
        ranks.push_back(entry["rank"]);
        scores.push_back(entry["scores"]["normal"]);
    }
    // Three players share score 20 and rank 1. The next score, 19, has three players above it and
    // so gets rank 4, not 2.
    EXPECT_EQ(std::vector<int64_t>(ranks.begin(), ranks.begin() + 5), (std::vector<int64_t>{1, 1, 1, 4, 5}));
    EXPECT_EQ(std::vector<int64_t>(scores.begin(), scores.begin() + 5), (std::vector<int64_t>{20, 20, 20, 19, 18}));
    EXPECT_EQ(first["self"]["scores"]["normal"], 5);
    // Score 5 has 17 players above it: 15 with the scores 6 to 20, and the two extra 20s. That
    // makes rank 18.
    EXPECT_EQ(first["self"]["rank"], 18);

    const std::string cursor = first["next_cursor"];
    const Json second = api("GET", "/rankings?mode=normal&after=" + cursor, mine).json();
    ASSERT_EQ(second["entries"].size(), 2u);
    EXPECT_EQ(second["entries"][1]["scores"]["normal"], 1);
    // Ranks count on across pages: the lowest score stands behind 21 players, though it is only
    // the second entry here.
    EXPECT_EQ(second["entries"][1]["rank"], 22);
    EXPECT_TRUE(second["next_cursor"].is_null());

    const Json hard = api("GET", "/rankings?mode=hard", mine).json();
    EXPECT_EQ(hard["entries"].size(), 7u);  // i = 3, 6, ..., 21
    EXPECT_EQ(hard["entries"][0]["scores"]["hard"], 21);
    EXPECT_TRUE(hard["self"]["rank"].is_null());  // on the board's profile, but nothing cleared there

    // In order: no mode, a mode with a capital letter, a cursor past the 22 players, one that is
    // not a number, and an empty one. The empty cursor is refused and not read as the first page.
    for (const char* path : {"/rankings", "/rankings?mode=Hard", "/rankings?mode=normal&after=99",
                             "/rankings?mode=normal&after=x1", "/rankings?mode=normal&after="}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(api("GET", path, mine).status, 400);
    }
    // A guest who never uploaded has no `self` at all, whereas a player with a snapshot but no
    // hard clear has one with a null rank.
    EXPECT_TRUE(api("GET", "/rankings?mode=normal", token_of(guest())).json()["self"].is_null());
}

TEST_F(LoopbackCloudTest, RenameKeepsNamesOfThreeToTwentyCharacters) {
    const std::string token = token_of(guest());
    // There is no profile to rename until an upload with a snapshot has made one.
    EXPECT_EQ(api("PUT", "/ranking/username", token, {{"display_name", "Mira"}}).status, 404);
    ASSERT_EQ(upload(token, "save", 0, false, snapshot(3)).status, 200);
    const Json profile = api("GET", "/ranking/profile", token).json()["profile"];
    EXPECT_TRUE(is_hex64(profile["player_id"]));
    EXPECT_FALSE(profile.contains("rank"));

    struct Case {
        Json name;
        int status;
        const char* kept;  // the profile's name afterwards
    };
    // All cases rename the same profile in turn, so the order matters: the last accepted name must
    // still be there at the end. Outer spaces are cut before counting, and length is counted in
    // characters, not bytes. Where the name is refused, `kept` is not looked at.
    const Case cases[] = {
        {"ab", 400, ""},
        {"abc", 200, "abc"},
        {"  Mira  ", 200, "Mira"},
        {"twenty characters!!!", 200, "twenty characters!!!"},
        {"twenty-one characters", 400, ""},
        {"\xc3\x85sa", 200, "\xc3\x85sa"},  // three characters in four bytes
        {"a\tbc", 400, ""},
        {"ab\xc2\x85", 400, ""},  // a control character of the second set
        {12345, 400, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.dump());
        const Reply reply = api("PUT", "/ranking/username", token, {{"display_name", c.name}});
        EXPECT_EQ(reply.status, c.status) << reply.body;
        if (c.status == 200) {
            EXPECT_EQ(reply.json()["profile"]["display_name"], c.kept);
        } else {
            EXPECT_TRUE(reply.json()["error"].is_string()) << reply.body;
        }
    }
    // Written out by hand because dump() throws on text that is not UTF-8, so the api helper could
    // not send this body.
    const Reply not_utf8 = send(cloud.api_url() + "/ranking/username", "PUT", "{\"display_name\": \"ab\xff\"}",
                                "application/json", token);
    EXPECT_EQ(not_utf8.status, 400);
    // Neither the names refused after the last accepted one nor the broken body changed the
    // profile.
    EXPECT_EQ(api("GET", "/ranking/profile", token).json()["profile"]["display_name"], "\xc3\x85sa");
}

TEST_F(LoopbackCloudTest, PurchaseGrantsOncePerTokenUntilAcknowledged) {
    const Json account = guest();
    const std::string token = token_of(account), uid = account["localId"];
    const Json pack = {{"product_id", "crystals_1000"}, {"purchase_token", "play-token-1"}};
    EXPECT_EQ(api("POST", "/purchase", token, pack).json(), (Json{{"pending", false}}));
    // The same purchase sent again gets the same answer, as after a lost reply, but the list below
    // still holds one grant.
    EXPECT_EQ(api("POST", "/purchase", token, pack).json(), (Json{{"pending", false}}));
    const Json grants = api("GET", "/grants", token).json()["grants"];
    ASSERT_EQ(grants.size(), 1u) << grants.dump();
    EXPECT_TRUE(is_hex64(grants[0]["id"]));
    EXPECT_EQ(grants[0]["crystals"], 1000);
    EXPECT_EQ(cloud.open_grants(uid), (std::vector<std::string>{grants[0]["id"]}));

    // The same token bought a second pack: a grant of its own.
    const Json second_pack = {{"product_id", "crystals_100"}, {"purchase_token", "play-token-1"}};
    EXPECT_EQ(api("POST", "/purchase", token, second_pack).status, 200);
    EXPECT_EQ(cloud.open_grants(uid).size(), 2u);
    // The purchase token belongs to the first account, so another one presenting it meets a
    // conflict and not a second grant.
    EXPECT_EQ(api("POST", "/purchase", token_of(guest()), pack).status, 409);

    // While the purchase is pending the call succeeds but grants nothing, so the count stays at 2.
    // Once it is settled the client has to send the same purchase again, and only that call makes
    // the third grant.
    cloud.set_pending("play-token-2", true);
    const Json later = {{"product_id", "crystals_10000"}, {"purchase_token", "play-token-2"}};
    EXPECT_EQ(api("POST", "/purchase", token, later).json(), (Json{{"pending", true}}));
    EXPECT_EQ(cloud.open_grants(uid).size(), 2u);
    cloud.set_pending("play-token-2", false);
    EXPECT_EQ(api("POST", "/purchase", token, later).json(), (Json{{"pending", false}}));
    EXPECT_EQ(cloud.open_grants(uid).size(), 3u);

    // An unknown product, an empty purchase token and a missing product.
    for (const Json& body : {Json{{"product_id", "crystals_5"}, {"purchase_token", "t"}},
                             Json{{"product_id", "crystals_100"}, {"purchase_token", ""}},
                             Json{{"purchase_token", "t"}}}) {
        SCOPED_TRACE(body.dump());
        EXPECT_EQ(api("POST", "/purchase", token, body).status, 400);
    }

    // A copy taken before anything is acknowledged, so its indexes stay put while the server's
    // list shrinks.
    std::vector<std::string> open = cloud.open_grants(uid);
    // An id the server does not know is passed over, and the call still closes the two it does
    // know.
    EXPECT_EQ(api("POST", "/grants/ack", token, {{"ids", {open[0], open[2], "unknown"}}}).status, 200);
    EXPECT_EQ(cloud.open_grants(uid), (std::vector<std::string>{open[1]}));
    // `ids` is a bare string here and not a list, which is refused; the grant stays open for the
    // next line to close.
    EXPECT_EQ(api("POST", "/grants/ack", token, {{"ids", open[1]}}).status, 400);
    EXPECT_EQ(api("POST", "/grants/ack", token, {{"ids", {open[1]}}}).status, 200);
    EXPECT_EQ(api("GET", "/grants", token).json(), (Json{{"grants", Json::array()}}));
    // Acknowledged grants stay gone when the purchase comes again.
    EXPECT_EQ(api("POST", "/purchase", token, pack).status, 200);
    EXPECT_TRUE(cloud.open_grants(uid).empty());

    // Added directly, without a purchase: an id that is not 64 hex digits and an amount of 0 must
    // reach the client unchanged.
    cloud.add_grant(uid, "short-id", 0);
    EXPECT_EQ(api("GET", "/grants", token).json()["grants"], (Json{{{"id", "short-id"}, {"crystals", 0}}}));
}

TEST_F(LoopbackCloudTest, DeletedAccountsLoseTokensCopyAndGrants) {
    const Json account = guest();
    const std::string token = token_of(account), uid = account["localId"];
    ASSERT_EQ(upload(token, "save", 0, false, snapshot(2)).status, 200);
    cloud.add_grant(uid, std::string(64, 'a'), 100);
    // The second player is needed to read the board after the deletion, as the first one's token
    // no longer opens the API. It also shows that only the deleted player's entry went.
    const Json other = guest();
    ASSERT_EQ(upload(token_of(other), "theirs", 0, false, snapshot(1)).status, 200);

    EXPECT_EQ(api("DELETE", "/account", token).status, 200);
    EXPECT_FALSE(cloud.has_account(uid));
    EXPECT_FALSE(cloud.cloud_save(uid));
    EXPECT_TRUE(cloud.open_grants(uid).empty());
    // The id token has not run out; it is refused because its account is gone.
    EXPECT_EQ(api("GET", "/save", token).status, 401);
    EXPECT_EQ(refresh(account["refreshToken"]).status, 400);
    const Json board = api("GET", "/rankings?mode=normal", token_of(other)).json();
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["scores"]["normal"], 1);
}

TEST_F(LoopbackCloudTest, BodiesOverTheCapAre413) {
    const Json account = guest();
    const std::string token = token_of(account);
    // 1,048,576 bytes, counted over the whole body. The first upload leaves 100 bytes for the
    // other fields and fits; in the second the data alone fills the cap, so the JSON around it
    // goes over.
    const size_t cap = size_t{1} << 20;
    const Json fits = {{"data", std::string(cap - 100, 's')}, {"base_revision", 0}, {"force", false}};
    EXPECT_EQ(api("PUT", "/save", token, fits).status, 200);
    const Json over = {{"data", std::string(cap, 's')}, {"base_revision", 1}, {"force", false}};
    const Reply refused = api("PUT", "/save", token, over);
    EXPECT_EQ(refused.status, 413);
    EXPECT_TRUE(refused.json()["error"].is_string()) << refused.body;
    EXPECT_EQ(cloud.cloud_save(account["localId"].get<std::string>())->revision, 1);
    // The cap holds for the identity calls too, but there the text is in error.message, whereas
    // the API has it in `error` itself.
    const Reply identity_refused = identity("signUp", {{"returnSecureToken", true}, {"pad", std::string(cap, 'p')}});
    EXPECT_EQ(identity_refused.status, 413);
    EXPECT_TRUE(identity_refused.json()["error"]["message"].is_string()) << identity_refused.body;
}

TEST_F(LoopbackCloudTest, EachFaultAnswersInPlaceOfTheCall) {
    const Json account = guest();
    const std::string token = token_of(account);
    ASSERT_EQ(upload(token, "kept", 0).status, 200);
    struct Case {
        Fault fault;
        int status;                        // 0: no answer within the client's limit
        std::function<bool(const Reply&)> body;
    };
    // Both lambdas capture by value, since the returned check outlives the call that made it.
    const auto error_is = [](Json expected) { return [expected](const Reply& r) { return r.json() == expected; }; };
    // The body is checked along with the status because three faults answer 200 and can be told
    // apart only by what they send. WrongTypes swaps the kinds, a number for `data` and a string
    // for `revision`. The last two send nothing within the limit, which send reports as status 0.
    const Case cases[] = {
        {Fault::ServerError, 500, error_is({{"error", "Server is busy."}})},
        {Fault::Unauthorized, 401, error_is({{"error", "Unauthorized."}})},
        {Fault::BadRequest, 400, [](const Reply& r) { return r.json()["error"]["message"].is_string(); }},
        {Fault::Conflict, 409, [](const Reply& r) { return r.json()["error"].is_string(); }},
        {Fault::MalformedJson, 200, [](const Reply& r) { return !r.body.empty() && r.json().is_discarded(); }},
        {Fault::HugeBody, 200,
         [](const Reply& r) { return r.body.size() == FaultTable::HUGE_BODY_BYTES && r.json().is_object(); }},
        {Fault::WrongTypes, 200,
         [](const Reply& r) { return r.json()["data"].is_number() && r.json()["revision"].is_string(); }},
        {Fault::MarkupText, 500, error_is({{"error", "[b]x[/b] <i>y</i>"}})},
        {Fault::Timeout, 0, [](const Reply& r) { return r.body.empty(); }},
        {Fault::NeverAnswers, 0, [](const Reply& r) { return r.body.empty(); }},
    };
    int sent = cloud.requests("GET /save");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        cloud.inject("GET /save", c.fault);
        // The limit of 300 ms is what turns the two silent faults into status 0; the default would
        // make each of them cost five seconds.
        const Reply faulted = api("GET", "/save", token, nullptr, 300ms);
        // Only the first 200 characters are printed, as the huge body would flood the log.
        EXPECT_EQ(faulted.status, c.status) << faulted.body.substr(0, 200);
        EXPECT_TRUE(c.body(faulted)) << faulted.body.substr(0, 200);
        // One request only, and it was counted.
        EXPECT_EQ(api("GET", "/save", token).json(), (Json{{"data", "kept"}, {"revision", 1}}));
        // Two more requests per case, the faulted one and the normal one after it. `sent` is
        // raised inside the comparison, so it is ready for the next case.
        EXPECT_EQ(cloud.requests("GET /save"), sent += 2);
    }
}

TEST_F(LoopbackCloudTest, IdentityFaultsKeepTheIdentityShape) {
    cloud.inject("signUp", Fault::WrongTypes);
    const Json wrong = identity("signUp", {{"returnSecureToken", true}}).json();
    // Joined with "or" inside EXPECT_FALSE, so a single field of the right kind fails the test.
    // The lifetime may be neither a string nor a number, as a client could accept both.
    EXPECT_FALSE(wrong["idToken"].is_string() || wrong["refreshToken"].is_string() || wrong["localId"].is_string() ||
                 wrong["expiresIn"].is_string() || wrong["expiresIn"].is_number())
        << wrong.dump();
    cloud.inject("token", Fault::WrongTypes);
    // The sign-up inside guest() is another call and does not use up the fault planned for
    // "token".
    const Json wrong_refresh = refresh(guest()["refreshToken"]).json();
    EXPECT_FALSE(wrong_refresh["id_token"].is_string() || wrong_refresh["user_id"].is_string()) << wrong_refresh.dump();

    cloud.inject("signInWithPassword", Fault::MarkupText);
    // No such account exists, but the planned answer comes before any check of the address or
    // password.
    const Reply markup = identity("signInWithPassword", {{"email", "a@b.org"}, {"password", "x"}});
    EXPECT_EQ(markup.status, 500);
    EXPECT_EQ(markup.json()["error"]["message"], "[b]x[/b] <i>y</i>");
    cloud.inject("token", Fault::BadRequest);
    EXPECT_EQ(refresh(guest()["refreshToken"]).json()["error"]["message"], "INVALID_ARGUMENT");
}

TEST_F(LoopbackCloudTest, PlannedAnswersCoverTheirWindowOnly) {
    const std::string token = token_of(guest());
    // The numbers are times, then after: one upload passes and the next two fail. FaultPlan lists
    // them the other way round, after before times.
    cloud.inject("PUT /save", Fault::ServerError, 2, 1);
    // Planned for the same call, so it waits behind the first plan and answers the fourth upload.
    // The result is 200, 500, 500, 418, 200.
    cloud.inject_error("PUT /save", 418, R"({"error": "Teapot."})");
    std::vector<int> statuses;
    // Forced, so that the revision, which moves with each upload taken, cannot add a 409 to the
    // list.
    for (int i = 0; i < 5; ++i) statuses.push_back(upload(token, "x", 0, true).status);
    EXPECT_EQ(statuses, (std::vector<int>{200, 500, 500, 418, 200}));
    // Requests answered by a plan are counted like the others.
    EXPECT_EQ(cloud.requests("PUT /save"), 5);
    EXPECT_EQ(cloud.requests("GET /save"), 0);

    cloud.inject("GET /grants", Fault::ServerError, 3);
    cloud.clear_faults();
    EXPECT_EQ(api("GET", "/grants", token).status, 200);
    // A misspelt call is refused at once, where a plan that never matched would let a test pass
    // for the wrong reason. Capitals count: "signup" is not "signUp".
    EXPECT_THROW(cloud.inject("GET /saves", Fault::ServerError), std::invalid_argument);
    EXPECT_THROW(cloud.inject_error("signup", 500, "{}"), std::invalid_argument);
}

TEST(FaultPlanText, ReadsCallKindWindowAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<FaultPlan> plan;
    };
    const auto plan = [](const char* call, Fault fault, int after, int times) {
        return std::optional<FaultPlan>(FaultPlan{call, fault, after, times});
    };
    // The form is CALL=KIND, then @AFTER and xTIMES, which default to 0 and 1. "MarkupTextx2" has
    // an x within its kind, so the first x cannot simply be taken as the separator. An empty or
    // negative AFTER, zero TIMES and a space before the x are refused.
    const Case cases[] = {
        {"PUT /save=ServerError", plan("PUT /save", Fault::ServerError, 0, 1)},
        {"PUT /save=ServerError@2x3", plan("PUT /save", Fault::ServerError, 2, 3)},
        {"token=MarkupTextx2", plan("token", Fault::MarkupText, 0, 2)},
        {"GET /rankings=NeverAnswers@4", plan("GET /rankings", Fault::NeverAnswers, 4, 1)},
        {"PUT /save", std::nullopt},
        {"PUT /saves=ServerError", std::nullopt},
        {"PUT /save=Busy", std::nullopt},
        {"PUT /save=ServerError@", std::nullopt},
        {"PUT /save=ServerErrorx0", std::nullopt},
        {"PUT /save=ServerError@-1", std::nullopt},
        {"PUT /save=ServerError x2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<FaultPlan> got = parse_fault_plan(c.text);
        ASSERT_EQ(got.has_value(), c.plan.has_value());
        // Both are empty by now, as the line above stops the test if only one is, so there is
        // nothing to compare.
        if (!got) continue;
        EXPECT_EQ(got->call, c.plan->call);
        EXPECT_EQ(got->fault, c.plan->fault);
        EXPECT_EQ(got->after, c.plan->after);
        EXPECT_EQ(got->times, c.plan->times);
    }
}

TEST(LoopbackCloudStop, EndsHeldRequestsAtOnce) {
    // Held by pointer so that the test can destroy the server while requests are still waiting on
    // it.
    auto cloud = std::make_unique<LoopbackCloud>();
    const Reply signed_up = send(cloud->auth_url() + "signUp?key=" + std::string(LoopbackCloud::API_KEY), "POST", "{}");
    const std::string token = signed_up.json()["idToken"];
    cloud->inject("GET /save", Fault::NeverAnswers);
    cloud->inject("GET /grants", Fault::Timeout);
    const auto held = [&](const std::string& path) {
        // Address and token are captured by value, so the request does not touch the server object
        // once it runs. Its limit of 60 seconds lies well past the 10 allowed for stopping, so a
        // client giving up cannot pass for a prompt stop.
        return std::async(std::launch::async, [url = cloud->api_url() + path, token] {
            return send(url, "GET", {}, "application/json", token, 60000ms);
        });
    };
    // The loop that follows waits until both requests are counted, so the server is stopped with
    // both of them under way and not before they arrive.
    std::future<Reply> never = held("/save"), slow = held("/grants");
    while (cloud->requests("GET /save") + cloud->requests("GET /grants") < 2) std::this_thread::sleep_for(1ms);

    // A hang here would be the fault; the bound only keeps the test from waiting for ever.
    std::future<void> stopped = std::async(std::launch::async, [&cloud] { cloud.reset(); });
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
    // A broken connection, status 0, is as good as an error status here; a held request just must
    // not end as a success.
    EXPECT_NE(never.get().status, 200);
    EXPECT_NE(slow.get().status, 200);
}

}  // namespace
}  // namespace cloud_servers
