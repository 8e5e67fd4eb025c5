// The account's tokens against the loopback identity and cloud servers: the guest made on the first token, one
// request for every caller at once, the expiry margin, what a refresh answer may leave out, a refused refresh,
// the cloud API's retry after a 401, and what the log may say.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Scripts/cloud/cloud_account.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "tests/Scripts/cloud/loopback_fixture.h"

namespace {

using cloud_servers::Fault;
using cloud_testing::keep_result;
using cloud_testing::Loopback;

// A fixed wall clock time in seconds, so that tests can place the clock exactly on either side of
// a token's expiry.
constexpr double kStart = 1.8e9;

TEST(CloudTokens, TheFirstTokenSignsOneGuestUpForEveryCallerAtOnce) {
    engine::ScopedWallClock clock(kStart);
    Loopback l;
    Cloud& cloud = l.add();
    std::optional<bool> first;
    std::optional<bool> second;
    // Both calls start before any frame has run, so neither can have an answer yet when the other
    // asks.
    engine::start(keep_result(cloud.ensure_signed_in(), first));
    engine::start(keep_result(cloud.ensure_signed_in(), second));
    // The start-up's own sign-in comes in the first frame and joins the same request.
    ASSERT_TRUE(l.f.frames_until([&] { return first && second; }));

    EXPECT_EQ(first, true);
    EXPECT_EQ(second, true);
    // Two callers and the start-up share one sign-up. A second request would have made a second
    // guest account.
    EXPECT_EQ(l.server.requests("signUp"), 1);
    EXPECT_EQ(l.server.requests("token"), 0);
    EXPECT_TRUE(l.server.has_account(cloud.uid()));
    EXPECT_TRUE(cloud.is_guest());
    EXPECT_FALSE(cloud.is_signed_out());
    EXPECT_EQ(cloud.last_error(), "");

    const std::string refresh_token = l.f.stored_refresh_token();
    EXPECT_FALSE(refresh_token.empty());
    EXPECT_EQ(cloud_account::load(l.f.account_path()).values.uid, cloud.uid());
    // The file must give the token back through the account code, as read above, yet not hold it
    // as plain text.
    EXPECT_EQ(engine::testing::file_text(l.f.account_path()).find(refresh_token), std::string::npos);
}

TEST(CloudTokens, ATokenIsRefreshedWithinSixtySecondsOfItsExpiryAndUsedAsItIsBefore) {
    engine::ScopedWallClock clock(kStart);
    Loopback l;
    l.started();
    ASSERT_TRUE(l.signed_in());
    const std::string uid = l.f.cloud->uid();

    // The token lasts 3600 seconds. At 3539 there are 61 left and it is used as it is; at 3540
    // there are 60 left, which already counts as too close, so the refresh comes.
    clock.set(kStart + 3600 - 61);
    EXPECT_TRUE(l.signed_in());
    EXPECT_EQ(l.server.requests("token"), 0);

    clock.set(kStart + 3600 - 60);
    EXPECT_TRUE(l.signed_in());
    EXPECT_EQ(l.server.requests("token"), 1);
    EXPECT_EQ(l.server.requests("signUp"), 1);
    EXPECT_EQ(l.f.cloud->uid(), uid);
}

TEST(CloudTokens, ARefreshAnswerMayLeaveOutTheRefreshTokenAndItsLifetimeIsKeptWithinBounds) {
    engine::ScopedWallClock clock(kStart);
    Loopback l;
    l.started();
    ASSERT_TRUE(l.signed_in());
    const std::string refresh_token = l.f.stored_refresh_token();

    // Each row's answer is given to one refresh; its lifetime shows in when the next refresh is due.
    const struct {
        const char* name;
        const char* expires_in;  // the JSON value; null: absent
        // The seconds the service should count on. An absent value means 3600; others are held
        // between 60 and 86400, so -5 becomes 60 and 1e12 becomes 86400. A value that cannot be
        // read as a number gets the lower bound, not the default.
        double lifetime;
    } rows[] = {
        {"absent", nullptr, 3600},   {"a numeric text", "\"7200\"", 7200}, {"a number", "120", 120},
        {"negative", "-5", 60},      {"past a day", "1e12", 86400},       {"not a number", "\"soon\"", 60},
        {"of another kind", "true", 60},
    };
    // The first moment at which the sign-up's token is due: 3600 seconds of life less the margin
    // of 60.
    double due = kStart + 3600 - 60;
    int refreshes = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string body = R"({"id_token":"id-)" + std::string(row.name) + "\"";
        // The row's JSON goes in unquoted, so the text "120" arrives as a number while the row
        // with inner quotes arrives as a string. No row includes a refresh token.
        if (row.expires_in != nullptr) body += std::string(R"(,"expires_in":)") + row.expires_in;
        l.server.inject_error("token", 200, body + "}");
        clock.set(due);
        EXPECT_TRUE(l.signed_in());
        EXPECT_EQ(l.server.requests("token"), ++refreshes);
        EXPECT_EQ(l.f.stored_refresh_token(), refresh_token);
        // For 7200, the token must still be used 7139 seconds after the refresh and be due at
        // 7140. A lifetime of 60 is due at once, and this step would set the clock back by a
        // second, so such rows skip it.
        if (row.lifetime > 61) {
            clock.set(due + row.lifetime - 61);
            EXPECT_TRUE(l.signed_in());
            EXPECT_EQ(l.server.requests("token"), refreshes);
        }
        // Carries the due time over to the next row, whose refresh shows that this row's lifetime
        // was the one kept. After a lifetime of 60 it does not move.
        due += row.lifetime - 60;
    }
    // The refresh token that no answer replaced is still the account's.
    clock.set(due);
    EXPECT_TRUE(l.signed_in());
    EXPECT_EQ(l.server.requests("token"), refreshes + 1);
    EXPECT_EQ(l.server.requests("signUp"), 1);
}

TEST(CloudTokens, ARefusedRefreshSignsAnEmailAccountOutAndAGuestToNoAccount) {
    // Each pass builds its own clock, servers and account, so the refusal of one kind cannot
    // colour the other.
    for (const bool email_account : {true, false}) {
        SCOPED_TRACE(email_account ? "e-mail account" : "guest");
        engine::ScopedWallClock clock(kStart);
        Loopback l;
        Cloud& cloud = l.started();
        ASSERT_TRUE(l.signed_in());
        if (email_account) {
            l.server.add_account("keeper@example.org", "secret12");
            ASSERT_TRUE(l.f.finish(cloud.sign_in("keeper@example.org", "secret12")).ok);
        }
        const std::string uid = cloud.uid();
        // Counted after the guest's own sign-up, so later checks see just the sign-ups that follow
        // the refusal.
        const int sign_ups = l.server.requests("signUp");

        // Revoking alone would go unnoticed while the ID token is still valid; moving the clock to
        // its expiry forces the refresh that gets refused.
        l.server.revoke_refresh_tokens();
        clock.set(kStart + 3600);
        EXPECT_FALSE(l.signed_in());
        EXPECT_EQ(cloud.last_error(), "Your session ended. Sign in again to keep backing up.");
        EXPECT_EQ(cloud.uid(), "");
        EXPECT_EQ(l.f.stored_refresh_token(), "");
        // Both kinds lose their uid and token, but an e-mail account stays marked as signed out
        // and keeps its address, while a guest is left with no account at all.
        EXPECT_EQ(cloud.is_signed_out(), email_account);
        EXPECT_EQ(cloud.email(), email_account ? "keeper@example.org" : "");
        const cloud_account::Values stored = cloud_account::load(l.f.account_path()).values;
        EXPECT_EQ(stored.uid, "");
        EXPECT_EQ(stored.email, cloud.email());

        // The next token: a signed-out account asks for nothing; a guest that had its account gets a new one.
        const int refreshes = l.server.requests("token");
        EXPECT_EQ(l.signed_in(), !email_account);
        // With the refresh token gone there is nothing to refresh, so neither kind may ask the
        // token server again.
        EXPECT_EQ(l.server.requests("token"), refreshes);
        if (email_account) {
            EXPECT_EQ(cloud.last_error(), "Signed out. Sign in again to keep backing up.");
            EXPECT_EQ(l.server.requests("signUp"), sign_ups);
            // A cloud API call without a token sends nothing and says why.
            const result_record::Result deleted = l.f.finish(cloud.delete_account());
            EXPECT_EQ(deleted.message, "Signed out. Sign in again to keep backing up.");
            EXPECT_EQ(l.server.requests("DELETE /account"), 0);
        } else {
            EXPECT_EQ(l.server.requests("signUp"), sign_ups + 1);
            // The former guest cannot be reached any more, so the new sign-up has to bring a
            // different uid.
            EXPECT_NE(cloud.uid(), uid);
            EXPECT_TRUE(l.server.has_account(cloud.uid()));
        }
    }
}

TEST(CloudTokens, AFailedRefreshLeavesItsTextUntilALaterSuccessOfAnotherKindClearsIt) {
    engine::ScopedWallClock clock(kStart);
    Loopback l;
    Cloud& cloud = l.started();
    ASSERT_TRUE(l.signed_in());
    l.server.inject("token", Fault::ServerError);
    clock.set(kStart + 3600);
    EXPECT_FALSE(l.signed_in());
    EXPECT_EQ(cloud.last_error(), "Sign-in failed. Please retry.");
    // A server error is not a refusal: the account and its refresh token stay, so the next try can
    // succeed.
    EXPECT_TRUE(cloud.is_guest());
    EXPECT_FALSE(cloud.uid().empty());

    EXPECT_TRUE(l.signed_in());
    // The refresh worked this time, yet the old text stays. A successful token call does not clear
    // it; linking the e-mail below does.
    EXPECT_EQ(cloud.last_error(), "Sign-in failed. Please retry.");
    ASSERT_TRUE(l.f.finish(cloud.link_email("late@example.org", "secret12")).ok);
    EXPECT_EQ(cloud.last_error(), "");
}

TEST(CloudTokens, ANeverAnsweringTokenCallEndsEveryCallerAtItsTimeLimit) {
    engine::ScopedWallClock clock(kStart);
    Loopback l;
    l.server.inject("signUp", Fault::NeverAnswers);
    Cloud& cloud = l.add(0.5);
    std::optional<bool> first;
    std::optional<bool> second;
    engine::start(keep_result(cloud.ensure_signed_in(), first));
    engine::start(keep_result(cloud.ensure_signed_in(), second));
    // The calls have a limit of 0.5 seconds; the 10 here just bounds how long the test waits for
    // them.
    ASSERT_TRUE(l.f.frames_until([&] { return first && second; }, 10.0));
    EXPECT_EQ(first, false);
    EXPECT_EQ(second, false);
    EXPECT_EQ(cloud.last_error(), "No internet connection.");
    EXPECT_EQ(l.server.requests("signUp"), 1);
    // A sign-up without an answer must leave no half-made account on disk, so the next token
    // starts again with a sign-up.
    EXPECT_FALSE(engine::testing::exists(l.f.account_path()));

    // The server answers again: the next token signs the guest up.
    EXPECT_TRUE(l.signed_in());
    EXPECT_EQ(l.server.requests("signUp"), 2);
}

TEST(CloudApi, AnUnauthorizedAnswerFetchesAFreshTokenAndTriesOnceMore) {
    const struct {
        const char* name;
        // How many 401 answers are given in a row. After one, the repeat gets through; after two,
        // the second 401 is final and no third request follows.
        int unauthorized;
        bool ok;
    } rows[] = {{"once", 1, true}, {"twice: the second answer stands", 2, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        engine::ScopedWallClock clock(kStart);
        Loopback l;
        Cloud& cloud = l.started();
        ASSERT_TRUE(l.signed_in());
        // Read before the call, because the check on the server needs the uid that was to be
        // deleted.
        const std::string uid = cloud.uid();
        l.server.inject("DELETE /account", Fault::Unauthorized, row.unauthorized);

        const result_record::Result deleted = l.f.finish(cloud.delete_account());
        EXPECT_EQ(deleted.ok, row.ok);
        EXPECT_EQ(l.server.requests("DELETE /account"), 2);
        // One refresh in both rows: the first 401 fetches a new token although the old one has not
        // expired, and the second 401 fetches none.
        EXPECT_EQ(l.server.requests("token"), 1);
        EXPECT_EQ(l.server.has_account(uid), !row.ok);
        if (!row.ok) {
            EXPECT_EQ(deleted.message, "Unauthorized.");
        }
    }
}

TEST(CloudLog, LinesNameTheCallButNeverTheKeyATokenOrAPassword) {
    engine::ScopedWallClock clock(kStart);
    Loopback l;
    // Set up before the service starts, so the lines of the start-up and the first sign-in are
    // searched as well.
    engine::LogCapture log;
    Cloud& cloud = l.started(2.0);
    ASSERT_TRUE(l.signed_in());
    // Kept now because later steps may change the stored token, and the log must hold neither the
    // old one nor the current one.
    const std::string guest_token = l.f.stored_refresh_token();
    l.server.inject("token", Fault::ServerError);
    clock.set(kStart + 3600);
    EXPECT_FALSE(l.signed_in());
    l.server.inject("update", Fault::BadRequest);
    EXPECT_FALSE(l.f.finish(cloud.link_email("who@example.org", "pass-word-1")).ok);
    EXPECT_FALSE(l.f.finish(cloud.sign_in("nobody@example.org", "pass-word-2")).ok);
    l.server.inject("DELETE /account", Fault::NeverAnswers);
    l.f.finish(cloud.delete_account());  // answered by the limit of the call

    // These lines must be there first; with an empty log the search below would pass without
    // checking anything.
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Cloud: token answered 500."));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Cloud: update answered 400."));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Cloud: signInWithPassword answered"));
    for (const engine::LogLine& line : log.lines()) {
        SCOPED_TRACE(line.text);
        // The shared start "pass-word" covers both passwords used above, and "?key=" would give
        // away a logged request address even if the key itself were cut off.
        for (const std::string& secret : {std::string(cloud_servers::LoopbackCloud::API_KEY), std::string("?key="),
                                          guest_token, l.f.stored_refresh_token(), std::string("pass-word"),
                                          std::string("Bearer"), l.server.api_url(), l.server.auth_url()}) {
            // An empty text is found in every line, so a token that is not stored at this point
            // would fail the check for no reason.
            if (!secret.empty()) {
                EXPECT_EQ(line.text.find(secret), std::string::npos) << secret;
            }
        }
    }
}

}  // namespace
