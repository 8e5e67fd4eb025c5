// The four account calls against the loopback servers: the identity service's error texts, linking, signing in,
// the reset mail and deleting (which switches the cloud off), and the account file as the service keeps it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scripts/cloud/cloud_account.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "engine/net/curl_transport.h"
#include "tests/Scripts/cloud/loopback_fixture.h"

namespace {

using cloud_servers::Fault;
using cloud_testing::CloudFixture;
using cloud_testing::Loopback;

// Builds an error body in the identity service's shape. The code is pasted in unescaped, so it
// must not hold quotes or backslashes.
std::string identity_error(const std::string& code) { return R"({"error":{"message":")" + code + R"("}})"; }

TEST(CloudIdentityErrors, EachAnswerGivesItsTextAndChangesNothing) {
    // A code is recognised by its first word. Detail after a space is ignored, as in the long
    // WEAK_PASSWORD answer, but TOO_MANY_ATTEMPTS_TRY_LATERX is a different word and gets the
    // general text. Wrong password and unknown email share one text, so the player is not told
    // which of the two it was.
    const struct {
        const char* code;
        const char* text;
    } codes[] = {
        {"EMAIL_EXISTS", "That email already has an account. Use Sign in instead."},
        {"INVALID_EMAIL", "Please enter a valid email address."},
        {"MISSING_PASSWORD", "Please enter a password."},
        {"INVALID_PASSWORD", "Email or password is incorrect."},
        {"EMAIL_NOT_FOUND", "Email or password is incorrect."},
        {"INVALID_LOGIN_CREDENTIALS", "Email or password is incorrect."},
        {"USER_DISABLED", "This account has been disabled."},
        {"TOO_MANY_ATTEMPTS_TRY_LATER", "Too many attempts. Please wait a few minutes."},
        {"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", "Please sign in again first."},
        {"WEAK_PASSWORD : Password should be at least 6 characters", "Password must be at least 6 characters."},
        {"WEAK_PASSWORD", "Password must be at least 6 characters."},
        {"TOO_MANY_ATTEMPTS_TRY_LATER more", "Too many attempts. Please wait a few minutes."},
        {"TOO_MANY_ATTEMPTS_TRY_LATERX", "Sign-in failed. Please retry."},
        {"SOMETHING_NEW", "Sign-in failed. Please retry."},
        {"", "Sign-in failed. Please retry."},
    };
    Loopback l;
    Cloud& cloud = l.started(1.0);
    ASSERT_TRUE(l.signed_in());
    // The guest's id and the account file are kept from before the failures. Each check compares
    // against them, so a failed sign-in that touched the account would show at once.
    const std::string uid = cloud.uid();
    const std::string file = l.account_text();
    int announced = 0;
    cloud.status_changed.connect(nullptr, [&announced] { ++announced; });

    // Runs one sign-in that has to fail. The text must be the same in the result and in
    // last_error, and the status must be announced exactly once, so a screen that listens neither
    // misses the failure nor refreshes twice.
    const auto check = [&](const char* name, const char* text) {
        SCOPED_TRACE(name);
        // Set back before each call, because the counter is shared by all the checks and also
        // counts earlier announcements.
        announced = 0;
        const result_record::Result result = l.f.finish(cloud.sign_in("someone@example.org", "secret12"));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, text);
        EXPECT_EQ(cloud.last_error(), text);
        EXPECT_EQ(announced, 1);
        EXPECT_EQ(cloud.uid(), uid);
        EXPECT_TRUE(cloud.is_guest());
        EXPECT_EQ(l.account_text(), file);
    };
    for (const auto& c : codes) {
        // The error has to be in place before the request is sent, and each round injects its own.
        l.server.inject_error("signInWithPassword", 400, identity_error(c.code));
        check(c.code, c.text);
    }
    // Two kinds of failure are told apart. An answer that arrives but cannot be used gives the
    // sign-in text, while one that never arrives or is cut off for its size counts as no
    // connection.
    const struct {
        const char* name;
        Fault fault;
        const char* text;
    } faults[] = {
        {"an error that is no object", Fault::ServerError, "Sign-in failed. Please retry."},
        {"markup in the error", Fault::MarkupText, "Sign-in failed. Please retry."},
        {"a 200 that is not JSON", Fault::MalformedJson, "Sign-in failed. Please retry."},
        {"a 200 whose tokens are of another kind", Fault::WrongTypes, "Sign-in failed. Please retry."},
        {"no answer in time", Fault::NeverAnswers, "No internet connection."},
        {"an answer past the transport's cap", Fault::HugeBody, "No internet connection."},
    };
    for (const auto& c : faults) {
        l.server.inject("signInWithPassword", c.fault);
        check(c.name, c.text);
    }
    // One byte over the limit is enough. The answer has status 200 and the other fields are well
    // formed, so only the length of the token can make it fail.
    const std::string overlong(cloud_account::MAX_TEXT_BYTES + 1, 'r');
    l.server.inject_error("signInWithPassword", 200,
                          R"({"idToken":"id","refreshToken":")" + overlong + R"(","localId":"u","email":"e@x.org"})");
    check("a refresh token past any real length", "Sign-in failed. Please retry.");
}

TEST(CloudAccountCalls, LinkingAGuestKeepsItsAccountAndGivesItTheTrimmedEmail) {
    Loopback l;
    Cloud& cloud = l.started();
    ASSERT_TRUE(l.signed_in());
    const std::string uid = cloud.uid();
    // The address is taken on the server beforehand, so the first attempt to link it must be
    // refused and leave the player a guest.
    l.server.add_account("taken@example.org", "secret12");

    const result_record::Result refused = l.f.finish(cloud.link_email("taken@example.org", "secret12"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "That email already has an account. Use Sign in instead.");
    EXPECT_TRUE(cloud.is_guest());

    // The spaces and the tab around the address must be gone in the message, in email() and in the
    // stored file.
    const result_record::Result linked = l.f.finish(cloud.link_email("  new@example.org \t", "secret12"));
    EXPECT_TRUE(linked.ok);
    EXPECT_EQ(linked.message, "Progress saved to new@example.org. Use it to sign in on a new phone.");
    EXPECT_EQ(cloud.email(), "new@example.org");
    // Linking adds an address to the guest's account and does not make a new one. A changed id
    // would cut the player off from the progress saved under the old one.
    EXPECT_EQ(cloud.uid(), uid);
    EXPECT_FALSE(cloud.is_guest());
    EXPECT_FALSE(cloud.is_signed_out());
    EXPECT_EQ(cloud.last_error(), "");
    EXPECT_EQ(cloud_account::load(l.f.account_path()).values.email, "new@example.org");

    // The linked address and password now sign in to the same account.
    const result_record::Result again = l.f.finish(cloud.sign_in("new@example.org", "secret12"));
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(cloud.uid(), uid);
}

TEST(CloudAccountCalls, SigningInTakesTheAccountAndStartsItsRevisionOver) {
    Loopback l;
    Cloud& cloud = l.started();
    ASSERT_TRUE(l.signed_in());
    const std::string guest = cloud.uid();
    const std::string uid = l.server.add_account("player@example.org", "secret12");

    // A wrong password is tried first, to show that the guest stays signed in until another
    // account has really been accepted.
    const result_record::Result wrong = l.f.finish(cloud.sign_in("player@example.org", "secret13"));
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, "Email or password is incorrect.");
    EXPECT_EQ(cloud.uid(), guest);

    const result_record::Result signed_in = l.f.finish(cloud.sign_in(" player@example.org ", "secret12"));
    EXPECT_TRUE(signed_in.ok) << signed_in.message;
    EXPECT_EQ(signed_in.message, "Signed in as player@example.org.");
    // Unlike linking, signing in replaces the guest's id with that of the account.
    EXPECT_EQ(cloud.uid(), uid);
    EXPECT_EQ(cloud.email(), "player@example.org");
    EXPECT_FALSE(cloud.conflict());
    EXPECT_EQ(cloud.last_error(), "");
    // The file is read back separately, since a change held only in memory would be lost at the
    // next start.
    const cloud_account::Values stored = cloud_account::load(l.f.account_path()).values;
    EXPECT_EQ(stored.uid, uid);
    EXPECT_EQ(stored.email, "player@example.org");
    EXPECT_FALSE(stored.conflict);
}

TEST(CloudAccountCalls, APasswordResetMailIsAskedForAndChangesNothing) {
    Loopback l;
    Cloud& cloud = l.started();
    ASSERT_TRUE(l.signed_in());
    l.server.add_account("player@example.org", "secret12");
    const std::string file = l.account_text();

    // The text is worded so that it does not say whether the address has an account.
    const result_record::Result sent = l.f.finish(cloud.send_password_reset(" player@example.org "));
    EXPECT_TRUE(sent.ok);
    EXPECT_EQ(sent.message, "If that email has an account, a reset link is on its way.");
    EXPECT_EQ(l.server.requests("sendOobCode"), 1);
    EXPECT_TRUE(cloud.is_guest());
    // Asking for the mail is no sign-in, so the stored account must stay the same to the last
    // byte.
    EXPECT_EQ(l.account_text(), file);

    // The reset call turns error codes into the same texts as signing in does.
    l.server.inject_error("sendOobCode", 400, identity_error("INVALID_EMAIL"));
    const result_record::Result refused = l.f.finish(cloud.send_password_reset("player"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Please enter a valid email address.");
    EXPECT_EQ(cloud.last_error(), "Please enter a valid email address.");
}

TEST(CloudAccountCalls, ADeletedAccountSwitchesTheCloudOffUntilItIsTurnedOnAgain) {
    Loopback l;
    Cloud& cloud = l.started();
    ASSERT_TRUE(l.signed_in());
    const std::string uid = cloud.uid();

    // The server refuses the first attempt. The account must then still exist and the cloud stay
    // on, because switching off early would leave a save on the server that the player believes
    // deleted.
    l.server.inject("DELETE /account", Fault::ServerError);
    const result_record::Result refused = l.f.finish(cloud.delete_account());
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Server is busy.");
    EXPECT_TRUE(l.server.has_account(uid));
    EXPECT_FALSE(cloud.is_switched_off());

    // The injected fault was used up by the call before, so this one reaches the server's real
    // answer.
    const result_record::Result deleted = l.f.finish(cloud.delete_account());
    EXPECT_TRUE(deleted.ok);
    EXPECT_EQ(deleted.message, "Account and cloud save deleted. Progress on this phone was kept.");
    EXPECT_FALSE(l.server.has_account(uid));
    EXPECT_EQ(cloud.uid(), "");
    EXPECT_EQ(l.f.stored_refresh_token(), "");
    EXPECT_TRUE(cloud.is_switched_off());
    // The state is also written to the file, which is what keeps it through a restart.
    EXPECT_TRUE(cloud_account::load(l.f.account_path()).values.switched_off);

    // No guest is made behind the player's back: not by a token, nor by the uploads' timer or the background.
    EXPECT_FALSE(l.signed_in());
    // Runs past a whole upload interval. The cast drops a fraction of a frame, so two more frames
    // make sure the timer has come due.
    l.f.frames(static_cast<int>(Cloud::SYNC_INTERVAL / CloudFixture::FRAME) + 2);
    // Going to the background is the other moment at which the service might start work by itself.
    l.f.tree->notify_app_event(engine::SceneTree::AppEvent::Background);
    l.f.frames(5);
    // The one sign-up is that of the first guest. A count of 2 would mean a new account was made
    // without the player asking.
    EXPECT_EQ(l.server.requests("signUp"), 1);
    EXPECT_EQ(l.f.guard.pending(), 0u);

    // Turning the cloud on clears the flag in memory and in the file. The sign-in that follows
    // makes a new guest, so sign-ups rise to 2 and the id differs from the deleted one.
    cloud.switch_on();
    EXPECT_FALSE(cloud.is_switched_off());
    EXPECT_FALSE(cloud_account::load(l.f.account_path()).values.switched_off);
    EXPECT_TRUE(l.signed_in());
    EXPECT_EQ(l.server.requests("signUp"), 2);
    EXPECT_NE(cloud.uid(), uid);
}

TEST(CloudApiErrors, AFailedDeleteShowsTheServersTextAsItIsOrSaysWhatWentWrong) {
    Loopback l;
    Cloud& cloud = l.started(1.0);
    const std::string uid = cloud.uid();
    const std::string file = l.account_text();
    // Longer than the 400 characters that are kept, so the cut can be seen in the result.
    const std::string long_text(1000, 'w');
    // Runs one delete that has to fail and checks that nothing was given up: the account is still
    // on the server, the cloud is still on and the file is unchanged.
    const auto check = [&](const char* name, const std::string& text) {
        SCOPED_TRACE(name);
        const result_record::Result result = l.f.finish(cloud.delete_account());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, text);
        EXPECT_EQ(cloud.last_error(), text);
        EXPECT_TRUE(l.server.has_account(uid));
        EXPECT_FALSE(cloud.is_switched_off());
        EXPECT_EQ(l.account_text(), file);
    };
    const struct {
        const char* name;
        Fault fault;
        const char* text;
    } faults[] = {
        {"the server's text", Fault::ServerError, "Server is busy."},
        {"markup stays text", Fault::MarkupText, "[b]x[/b] <i>y</i>"},
        {"no answer in time", Fault::NeverAnswers, "No internet connection."},
        {"the identity service's error shape", Fault::BadRequest, "Server error, please retry."},
    };
    for (const auto& c : faults) {
        l.server.inject("DELETE /account", c.fault);
        check(c.name, c.text);
    }
    // The server's text is used only when the body is an object whose "error" is a string with
    // something in it. A number, a missing key or an array at the top gives the general message.
    const struct {
        const char* name;
        int status;
        std::string body;
        std::string text;
    } answers[] = {
        {"no error text", 503, "{}", "Server error, please retry."},
        {"an error of another kind", 500, R"({"error": 5})", "Server error, please retry."},
        {"an empty error", 500, R"({"error": ""})", "Server error, please retry."},
        {"a body that is no object", 500, "[\"error\"]", "Server error, please retry."},
        {"an error past what a screen shows", 500, R"({"error": ")" + long_text + "\"}", long_text.substr(0, 400)},
    };
    for (const auto& c : answers) {
        l.server.inject_error("DELETE /account", c.status, c.body);
        check(c.name, c.text);
    }
}

TEST(CloudAccountCalls, SigningInToAnAccountEndsTheSwitchedOffState) {
    Loopback l;
    Cloud& cloud = l.started();
    ASSERT_TRUE(l.f.finish(cloud.delete_account()).ok);
    ASSERT_TRUE(cloud.is_switched_off());
    // The account is made on the server directly, so the service knows nothing of it until the
    // sign-in.
    const std::string uid = l.server.add_account("back@example.org", "secret12");

    EXPECT_TRUE(l.f.finish(cloud.sign_in("back@example.org", "secret12")).ok);
    // Signing in by hand is a clear wish to use the cloud, so it ends the switched-off state
    // without a call to switch_on.
    EXPECT_FALSE(cloud.is_switched_off());
    EXPECT_EQ(cloud.uid(), uid);
    EXPECT_FALSE(cloud_account::load(l.f.account_path()).values.switched_off);
}

TEST(CloudAccountCalls, ASwitchedOffCloudStaysOffAfterARestart) {
    // The server and the user folder are declared outside both fixtures, so they outlive the first
    // one as they would outlive a closed app.
    cloud_servers::LoopbackCloud server;
    engine::testing::TempFolder user;
    {
        CloudFixture f;
        // The folder is set before the service is added, so that both runs read and write the same
        // account file.
        engine::set_user_dir(user.path());
        Cloud& cloud = f.add(server.settings(), std::make_unique<engine::CurlTransport>());
        ASSERT_TRUE(f.finish(cloud.ensure_signed_in()));
        ASSERT_TRUE(f.finish(cloud.delete_account()).ok);
    }
    CloudFixture f;
    engine::set_user_dir(user.path());
    Cloud& cloud = f.add(server.settings(), std::make_unique<engine::CurlTransport>());
    // Nothing asks for a sign-in here. The frames only give the service time to start one by
    // itself, which the count of sign-ups would show.
    f.frames(5);
    EXPECT_TRUE(cloud.is_switched_off());
    EXPECT_EQ(server.requests("signUp"), 1);
}

TEST(CloudAccountFile, AnOldFileWithTheRefreshTokenLoadsTheSameAccountAndLosesTheKey) {
    cloud_servers::LoopbackCloud server;
    std::string uid;
    std::string refresh_token;
    {
        // A first run gets a real id and refresh token, so that the old file written below names
        // an account the server knows.
        CloudFixture first;
        Cloud& cloud = first.add(server.settings(), std::make_unique<engine::CurlTransport>());
        ASSERT_TRUE(first.finish(cloud.ensure_signed_in()));
        uid = cloud.uid();
        refresh_token = first.stored_refresh_token();
    }
    CloudFixture f;
    // The old layout holds the refresh token in plain text beside the id. It has to be on disk
    // before the service is added, because the checks right after that call expect it to be loaded
    // already.
    engine::testing::put_file(f.account_path(), "[account]\nuid=\"" + uid + "\"\nemail=\"\"\nrefresh_token=\"" +
                                                    refresh_token + "\"\n\n[sync]\nrevision=4\n");
    Cloud& cloud = f.add(server.settings(), std::make_unique<engine::CurlTransport>());
    EXPECT_EQ(f.stored_refresh_token(), refresh_token);
    const std::string rewritten = engine::testing::file_text(f.account_path());
    // Both the key and the token's value must be gone from the file, since the token is now kept
    // in its own store. The revision has to survive the rewrite.
    EXPECT_EQ(rewritten.find("refresh_token"), std::string::npos);
    EXPECT_EQ(rewritten.find(refresh_token), std::string::npos);
    EXPECT_EQ(cloud_account::load(f.account_path()).values.revision, 4);

    EXPECT_TRUE(f.finish(cloud.ensure_signed_in()));
    // The sign-up is the one from the first run. The single token request shows that the old
    // refresh token was exchanged and no new guest was made.
    EXPECT_EQ(server.requests("signUp"), 1);
    EXPECT_EQ(server.requests("token"), 1);
    EXPECT_EQ(cloud.uid(), uid);
}

TEST(CloudAccountFile, AFileThatCannotBeWrittenIsLoggedAndTheServiceCarriesOn) {
    Loopback l;
    engine::FaultyFileLayer faulty(engine::file_layer());
    // Puts the faulty layer in place for this scope. It is declared after the layer it points to,
    // so it ends first.
    const engine::ScopedFileLayer scope(faulty);
    // Only the rename of the account file fails, so the finished file never appears under its
    // name.
    faulty.fail_always(engine::FileStep::Rename, "cloud_account.cfg");
    engine::LogCapture log;
    Cloud& cloud = l.started();

    EXPECT_TRUE(l.signed_in());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Cannot save cloud account: "));
    // The account works from memory and its token is stored, although the account file is missing.
    EXPECT_FALSE(cloud.uid().empty());
    EXPECT_FALSE(l.f.stored_refresh_token().empty());
    EXPECT_FALSE(engine::testing::exists(l.f.account_path()));

    // With the fault gone, the next change writes the whole account, including the id that could
    // not be saved before.
    faulty.clear();
    ASSERT_TRUE(l.f.finish(cloud.link_email("kept@example.org", "secret12")).ok);
    EXPECT_EQ(cloud_account::load(l.f.account_path()).values.uid, cloud.uid());
}

}  // namespace
