// The account screen over a real cloud service: in development builds against the loopback servers, so every
// view comes from the account and save states the service reaches through its own calls.

#include "Scripts/menu/account_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/cloud/cloud_service.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/ui/scene_paths.h"
#include "engine/core/clock.h"
#include "engine/net/curl_transport.h"
#include "engine/platform/secret_store.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/services.h"
#include "engine/ui/base_button.h"
#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/support/save_builder.h"

#if MK_DEV_TOOLS
#include "tools/cloud_servers/loopback_cloud.h"
#endif

namespace {

using save_testing::SaveBuilder;

// Each fixture's constructor calls this, and a second registration is skipped when the scene is
// already there, so any number of tests can run in one process. Returning to the menu needs the
// entry, because the hub is then built from the registry by its path.
void register_hub() {
    engine::SceneRegistry& registry = engine::scene_registry();
    if (!registry.exists(scene_paths::HUB)) {
        registry.register_scene(scene_paths::HUB, [] { return std::make_unique<MenuHub>(); });
    }
}

// Requests go through the real curl transport, while secrets sit in a memory store built anew for
// each call. An account signed up in one test is therefore not found by the next.
std::unique_ptr<Cloud> make_cloud(cloud_config::Settings settings) {
    // Short enough that a test meeting a silent server ends soon; long enough for a loaded machine.
    constexpr double kRequestTimeout = 3.0;
    return std::make_unique<Cloud>(std::move(settings), std::make_unique<engine::CurlTransport>(),
                                   std::make_unique<engine::MemorySecretStore>(), nullptr, kRequestTimeout);
}

// Tests call install() first, then open_account(), then the helpers that look into the screen.
// Both pointers are non-owning: the service and the screen belong to the tree, and account is not
// to be used once the screen has given way to the hub.
struct AccountFixture : hub_testing::HubFixture {
    Cloud* cloud = nullptr;
    AccountScreen* account = nullptr;

    // The save is written before install() brings the service up, so that the first backup finds
    // it in place.
    AccountFixture() {
        register_hub();
        put_save(SaveBuilder().welcomed());
    }

    // The service is added under the name the screen's code knows it by, and the cast recovers the
    // concrete type so that tests can call it directly. Empty settings stand for a build without a
    // configured cloud.
    Cloud& install(cloud_config::Settings settings) {
        cloud = dynamic_cast<Cloud*>(engine::services::add(tree, std::string(Cloud::SERVICE_NAME),
                                                           make_cloud(std::move(settings))));
        EXPECT_NE(cloud, nullptr);
        return *cloud;
    }
    // The screen is added below the fixture's own screen and not through a scene change, so
    // on_hub() stays false until an action really changes the scene. The two frames let the view
    // be built before a test looks for its nodes.
    AccountScreen& open_account() {
        account = screen->add_child<AccountScreen>();
        frames(2);
        return *account;
    }
    // Runs frames until the action ends, then two more so that a rebuild held back during the
    // action is done. If the wait fails, && skips those frames and the result is false. It reads
    // account on every check, so an action that ends on the hub has to be awaited with on_hub()
    // instead.
    bool settled() {
        return until([this] { return !account->busy(); }) && (frames(2), true);
    }

    // Searches all levels by name. A rebuild replaces the nodes of the content, so tests look a
    // node up again after one and do not keep the pointer.
    engine::Node* find(const char* name) const { return account->find_child(name, true); }
    // Gives null both for a missing node and for one of another type, which lets tests use it to
    // show that a button is absent.
    engine::BaseButton* button(const char* name) const { return dynamic_cast<engine::BaseButton*>(find(name)); }
    engine::LineEdit* field(const char* name) const { return dynamic_cast<engine::LineEdit*>(find(name)); }
    engine::Label* notice() const { return dynamic_cast<engine::Label*>(find("AccountNotice")); }
    // Presses without running a frame, so that the action is still under way afterwards.
    void tap(const char* name) const {
        // The signal is emitted directly, without asking is_disabled(). A press on a button that
        // is switched off therefore still reaches the screen, and the busy test relies on this to
        // check the screen's own guard.
        engine::BaseButton* found = button(name);
        ASSERT_NE(found, nullptr) << name;
        found->pressed.emit();
    }
    // The dialog is looked up among the direct children of the screen, and its "Confirm" only
    // within it, since that name is the same for each dialog. Callers run a frame after the tap
    // that opens the dialog.
    void accept(const char* confirmation) {
        engine::Node* modal = account->find_child(confirmation, false);
        ASSERT_NE(modal, nullptr) << confirmation;
        auto* yes = dynamic_cast<engine::BaseButton*>(modal->find_child("Confirm", true));
        ASSERT_NE(yes, nullptr);
        yes->pressed.emit();
    }
    void type(const char* name, const std::string& text) const {
        engine::LineEdit* found = field(name);
        ASSERT_NE(found, nullptr) << name;
        found->set_text(text);
    }

    // The visible texts of the content but the notice, in order; the names of every button of the screen.
    std::vector<std::string> texts() const {
        // Hidden labels are left out, including those whose parent is hidden. The notice is
        // skipped because its text depends on the last action, and tests check it separately
        // through notice().
        std::vector<std::string> shown;
        walk(*account->content(), [&shown](engine::Node& node) {
            const auto* label = dynamic_cast<engine::Label*>(&node);
            if (label && label->is_visible_in_tree() && label->get_name() != "AccountNotice") {
                shown.push_back(label->get_text());
            }
        });
        return shown;
    }
    // Covers the whole screen and not only the content, so Back and the buttons of an open dialog
    // are in the list. Visibility is not considered.
    std::vector<std::string> buttons() const {
        std::vector<std::string> shown;
        walk(*account, [&shown](engine::Node& node) {
            if (dynamic_cast<engine::BaseButton*>(&node)) shown.push_back(node.get_name());
        });
        return shown;
    }
    // Uses the same walk as buttons(), so with nothing disabled the two lists are equal element by
    // element, order included.
    std::vector<std::string> enabled_buttons() const {
        std::vector<std::string> shown;
        walk(*account, [&shown](engine::Node& node) {
            const auto* found = dynamic_cast<engine::BaseButton*>(&node);
            if (found && !found->is_disabled()) shown.push_back(node.get_name());
        });
        return shown;
    }
    // Visits a parent before its children and siblings in tree order, but not the starting node
    // itself. The order of texts() and buttons() comes from here, and so do the checks that one
    // card stands above another.
    static void walk(engine::Node& node, const std::function<void(engine::Node&)>& visit) {
        for (engine::Node* child : node.get_children()) {
            visit(*child);
            walk(*child, visit);
        }
    }
    // Asks for the type of the current scene, so it holds only after a scene change to the hub has
    // gone through, not when one has merely been requested.
    bool on_hub() const { return dynamic_cast<MenuHub*>(tree.get_current_scene()) != nullptr; }
};

bool holds(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Returns -1 for a missing item. In a check such as "card < other" with card at 0 or more, a
// missing second text therefore fails the test and does not pass unnoticed.
int index_of(const std::vector<std::string>& list, const std::string& item) {
    const auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

constexpr const char* kUnavailable =
    "Cloud save is not switched on in this build yet. Your progress is saved on this phone.";
constexpr const char* kGuest =
    "Playing as a guest. Progress is backed up automatically, but you need an email and password to restore it "
    "after reinstalling or on a new phone.";

TEST(AccountScreen, TheLastBackupTextCountsWholeMinutesForAnHourThenGivesTheDate) {
    constexpr double kNow = 1'700'000'000.0;  // 2023-11-14 22:13:20 UTC
    struct Case {
        double last_sync;
        const char* text;
    };
    // The rows sit on both sides of each limit. 59.9 s is no whole minute yet, so "just now"; 60 s
    // gives 1; 59 * 60 + 59 = 3599 s still rounds down to 59; 3600 s switches to the date,
    // 22:13:20 less an hour. Zero and negative times mean no backup, and a time 30 s ahead of the
    // clock counts as "just now".
    const Case cases[] = {
        {0.0, "Not backed up yet."},
        {-5.0, "Not backed up yet."},
        {kNow, "Last backup: just now"},
        {kNow - 59.9, "Last backup: just now"},
        {kNow + 30.0, "Last backup: just now"},
        {kNow - 60.0, "Last backup: 1 min ago"},
        {kNow - (59 * 60 + 59), "Last backup: 59 min ago"},
        {kNow - 60 * 60, "Last backup: 2023-11-14 21:13:20"},
        {kNow - 3 * 86400, "Last backup: 2023-11-11 22:13:20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AccountScreen::last_backup_text(c.last_sync, kNow), c.text);
    }
}

TEST(AccountScreen, WithoutAConfiguredCloudOnlyTheNoticeAndBackRemain) {
    AccountFixture ui;
    // Default settings carry no cloud configuration, and that alone selects the reduced view. No
    // server is needed, so this test also runs without the development tools.
    ui.install({});
    ui.open_account();
    EXPECT_EQ(ui.texts(), std::vector<std::string>{kUnavailable});
    EXPECT_EQ(ui.buttons(), std::vector<std::string>{"BackButton"});
    ui.tap("BackButton");
    ui.frames(2);
    EXPECT_TRUE(ui.on_hub());
}

TEST(AccountScreen, TheHubsAccountEntryChangesToTheScreenAndBackOnTheTabLeft) {
    AccountFixture ui;
    ui.install({});
    ui.open(hub_tabs::SHOP);
    ui.hub->open_overlay_page(HubPageId::Account);
    ui.frames(2);
    // The screen comes from a scene change here, not from open_account(), so the fixture's account
    // pointer is still null and the node is taken from the tree.
    auto* shown = dynamic_cast<AccountScreen*>(ui.tree.get_current_scene());
    ASSERT_NE(shown, nullptr) << "the hub scene ends";
    EXPECT_EQ(shown->return_tab, hub_tabs::SHOP);
    // Called directly because tap() works on the fixture's account pointer, which this test never
    // sets. After the following frames the hub is the current scene and shown is no longer used.
    shown->_return_to_menu();
    ui.frames(2);
    const auto* hub = dynamic_cast<const MenuHub*>(ui.tree.get_current_scene());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->selected_tab(), hub_tabs::SHOP);
}

#if MK_DEV_TOOLS

using cloud_servers::Fault;
using cloud_servers::LoopbackCloud;

constexpr const char* kEmail = "keeper@example.com";
constexpr const char* kPassword = "hunter22";

// The helpers build on one another: start_guest() is the base of open_guest_form(), which
// start_linked() submits, and sign_out() needs the linked state. A test calls the one that reaches
// the state it wants.
struct CloudFixture : AccountFixture {
    LoopbackCloud servers;

    // The service's start-up signs up a guest and backs the save up.
    Cloud& start_guest() {
        Cloud& started = install(servers.settings());
        // last_sync() stays at zero until a backup has succeeded, so a positive value shows that
        // both the sign-up and the first upload are finished.
        EXPECT_TRUE(until([&started] { return started.last_sync() > 0.0; }));
        return started;
    }
    // The guest view with its form filled in.
    Cloud& open_guest_form(const std::string& email, const std::string& password) {
        // The order matters: the guest exists before the screen opens, so the first view built
        // already holds the form, and the fields can be filled only once that view stands.
        Cloud& started = start_guest();
        open_account();
        type("EmailField", email);
        type("PasswordField", password);
        return started;
    }
    // Goes through the screen's own form, so the screen is open afterwards and shows the signed-in
    // view. Tests can tap "BackUpNow" or "DeleteAccount" straight away.
    Cloud& start_linked() {
        Cloud& started = open_guest_form(kEmail, kPassword);
        tap("LinkEmail");
        EXPECT_TRUE(settled());
        EXPECT_EQ(started.email(), kEmail);
        return started;
    }
    // The refresh tokens revoked and the ID token's hour past, so that the next upload's refresh signs out.
    void sign_out() {
        // Each step is needed. An ID token that is still valid would not be refreshed, so the
        // clock moves two hours, past its one; an unchanged save would send nothing. "BackUpNow"
        // exists only in the signed-in view, so start_linked() has to come first.
        servers.revoke_refresh_tokens();
        clock.advance(2 * 3600);
        change_save(2);
        tap("BackUpNow");
        EXPECT_TRUE(settled());
        EXPECT_TRUE(cloud->is_signed_out());
    }
    // A different save text, so that the next upload sends a request.
    void change_save(int64_t run) const { put_save(SaveBuilder().welcomed().set(save_keys::NORMAL_RUN, run)); }
    void upload_now() {
        engine::start(cloud->sync_now());
        until([this] { return !cloud->last_error().empty() || cloud->conflict(); });
        frames(2);
    }
};

TEST(AccountScreen, EachAccountStateShowsItsOwnView) {
    struct Case {
        const char* name;
        std::function<void(CloudFixture&)> reach;
        std::vector<std::string> texts;
        std::vector<std::string> buttons;
    };
    const std::string signed_out = std::string("Signed out of ") + kEmail +
                                   ".\nSign in to keep backing up your progress.";
    const std::string signed_in = std::string("Signed in as\n") + kEmail;
    // Each case brings a fresh fixture into one state and lists the texts and buttons expected
    // there. Both lists are compared whole and in order, so a new, missing or moved label or
    // button fails the case.
    const Case cases[] = {
        {"guest",
         [](CloudFixture& ui) {
             ui.start_guest();
             ui.open_account();
         },
         {kGuest, "Save progress", "Already have an account from another phone?", "Delete account",
          "Deletes your cloud save and account. Progress on this phone stays."},
         {"LinkEmail", "SignIn", "ForgotPassword", "DeleteAccount", "PrivacyPolicy", "BackButton"}},
        {"e-mail account", [](CloudFixture& ui) { ui.start_linked(); },
         {signed_in, "Last backup: just now", "Delete account",
          "Deletes your cloud save and account. Progress on this phone stays."},
         {"BackUpNow", "DeleteAccount", "PrivacyPolicy", "BackButton"}},
        {"signed out",
         [](CloudFixture& ui) {
             ui.start_linked();
             ui.sign_out();
         },
         {signed_out, "Sign in"},
         {"SignIn", "ForgotPassword", "PrivacyPolicy", "BackButton"}},
        {"switched off after a deletion",
         [](CloudFixture& ui) {
             ui.start_linked();
             ui.tap("DeleteAccount");
             ui.frames(1);
             // Deleting asks first. The tap only opens the dialog, and the request starts with
             // this confirmation.
             ui.accept("DeleteConfirm");
             ui.settled();
         },
         {"Cloud backup is off because the account was deleted. Progress is saved on this phone."},
         {"TurnOnCloud", "PrivacyPolicy", "BackButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture of its own gives each case new servers, a new save and a new account, so the
        // deletion in one case cannot affect another.
        CloudFixture ui;
        c.reach(ui);
        EXPECT_EQ(ui.texts(), c.texts) << "card titles stand among the texts, button captions do not";
        std::vector<std::string> names;
        for (const std::string& name : ui.buttons()) {
            // buttons() also walks dialogs, so their two buttons are dropped here and only those
            // of the view are compared.
            if (name != "Confirm" && name != "Cancel") names.push_back(name);
        }
        EXPECT_EQ(names, c.buttons);
        if (std::string(c.name) == "signed out") {
            EXPECT_EQ(ui.field("EmailField")->get_text(), kEmail) << "the form offers the account's e-mail";
        }
    }
}

TEST(AccountScreen, WithNoAccountYetTheGuestViewHasNoDeleteCardUntilTheSignUpSucceeds) {
    CloudFixture ui;
    // The fault has to be set before install(), because the service signs up on its own once it
    // starts. Nothing clears it later, yet the sync_now() further down succeeds, so it does not
    // last beyond the failure.
    ui.servers.inject("signUp", Fault::ServerError);
    Cloud& cloud = ui.install(ui.servers.settings());
    // A counted request only shows that the server was reached. Waiting for last_error() as well
    // makes sure that the service has dealt with the answer before the screen opens.
    ASSERT_TRUE(ui.until([&] { return ui.servers.requests("signUp") >= 1 && !cloud.last_error().empty(); }));
    ui.open_account();
    EXPECT_TRUE(cloud.uid().empty());
    EXPECT_TRUE(holds(ui.texts(), kGuest));
    EXPECT_EQ(ui.find("DeleteCard"), nullptr);
    ASSERT_TRUE(ui.notice()->is_visible());
    EXPECT_EQ(ui.notice()->get_text(), cloud.last_error());
    EXPECT_EQ(ui.notice()->get_theme_color("font_color"), AccountScreen::FAILURE);

    // Starts the work without waiting for it; the frames run by until() carry it forward. A uid
    // appears once the sign-up succeeds, and the delete card depends on it.
    engine::start(cloud.sync_now());
    ASSERT_TRUE(ui.until([&] { return !cloud.uid().empty(); }));
    ui.frames(2);
    EXPECT_NE(ui.find("DeleteCard"), nullptr) << "status_changed rebuilt the view";
}

TEST(AccountScreen, AConflictStandsAboveSignedInAndKeepingThisPhonesSaveResolvesIt) {
    CloudFixture ui;
    Cloud& cloud = ui.start_linked();
    // Replaces the cloud copy behind the service's back. The changed save below then makes the
    // next upload send a request, which meets a copy that the service did not write.
    ui.servers.upload_elsewhere(cloud.uid(), "[progress]\nversion=3\n");
    ui.change_save(3);
    ui.tap("BackUpNow");
    ASSERT_TRUE(ui.settled());
    ASSERT_TRUE(cloud.conflict());
    const std::vector<std::string> shown = ui.texts();
    const int card = index_of(shown, "Save changed on another phone");
    // Stops the test when the card is missing, since the next check uses the index to read the
    // text right after the title.
    ASSERT_GE(card, 0);
    EXPECT_EQ(shown[static_cast<size_t>(card) + 1],
              "Your cloud save was updated somewhere else. Choose which progress to keep. The other copy is "
              "replaced. This phone's save is kept as a copy first.");
    EXPECT_LT(card, index_of(shown, std::string("Signed in as\n") + kEmail));
    EXPECT_EQ(ui.notice()->get_theme_color("font_color"), AccountScreen::FAILURE);

    ui.tap("KeepLocalSave");
    ASSERT_TRUE(ui.settled());
    EXPECT_FALSE(cloud.conflict());
    EXPECT_EQ(ui.find("ConflictCard"), nullptr);
    EXPECT_TRUE(ui.notice()->is_visible());
    EXPECT_EQ(ui.notice()->get_theme_color("font_color"), AccountScreen::SUCCESS);
    EXPECT_FALSE(ui.on_hub()) << "keeping this phone's save stays on the screen";
    const std::optional<LoopbackCloud::CloudCopy> copy = ui.servers.cloud_save(cloud.uid());
    ASSERT_TRUE(copy.has_value());
    // Comparing the cloud copy with the local file shows that the other copy was really replaced;
    // a cleared conflict flag alone would not prove it.
    EXPECT_EQ(copy->data, engine::testing::file_text(ui.save_path()));
}

TEST(AccountScreen, UsingTheCloudSaveReturnsToTheHub) {
    CloudFixture ui;
    Cloud& cloud = ui.start_linked();
    // Built as a complete save because this test takes it over onto the phone. The conflict test
    // above only needs some other text, which is then overwritten.
    const std::string elsewhere = SaveBuilder().welcomed().set(save_keys::NORMAL_RUN, 7).text();
    ui.servers.upload_elsewhere(cloud.uid(), elsewhere);
    ui.change_save(3);
    ui.tap("BackUpNow");
    ASSERT_TRUE(ui.settled());
    ASSERT_NE(ui.button("UseCloudSave"), nullptr);
    ui.tap("UseCloudSave");
    // Waits for the hub and not with settled(), which would go on reading the account screen while
    // the scene changes.
    ASSERT_TRUE(ui.until([&] { return ui.on_hub(); }));
    EXPECT_FALSE(cloud.conflict());
}

TEST(AccountScreen, WhileAnActionRunsEveryButtonIsOffAndTheContentStandsStill) {
    CloudFixture ui;
    Cloud& cloud = ui.open_guest_form(kEmail, kPassword);
    // Taken as a baseline, so that the later check measures only what the tap during the action
    // adds.
    const int resets_before = ui.servers.requests("sendOobCode");
    ui.tap("LinkEmail");
    ASSERT_TRUE(ui.account->busy()) << "the answer arrives only at a later frame";
    EXPECT_TRUE(ui.enabled_buttons().empty()) << "Back included";
    // A rebuild creates new nodes, so the same first child later means that the content was left
    // alone.
    engine::Node* first = ui.account->content()->get_child(0);

    ui.tap("ForgotPassword");
    ui.tap("BackButton");
    // Asks for a rebuild in the middle of the action. It must wait, or the form would be replaced
    // while its request is still running.
    cloud.status_changed.emit();
    ui.frames(1);
    EXPECT_EQ(ui.account->content()->get_child(0), first) << "no rebuild while busy";

    ASSERT_TRUE(ui.settled());
    EXPECT_EQ(ui.servers.requests("sendOobCode"), resets_before) << "the second press did nothing";
    EXPECT_FALSE(ui.on_hub()) << "Back while busy did nothing";
    // Equal lists mean that each button came back on, not just Back.
    EXPECT_EQ(ui.enabled_buttons(), ui.buttons());
    EXPECT_TRUE(holds(ui.enabled_buttons(), "BackButton"));
    EXPECT_EQ(ui.notice()->get_theme_color("font_color"), AccountScreen::SUCCESS);
    EXPECT_EQ(cloud.email(), kEmail);
}

TEST(AccountScreen, TheTypedEmailSurvivesARebuildAndThePasswordDoesNot) {
    CloudFixture ui;
    Cloud& cloud = ui.open_guest_form("typed@example.com", "secret99");
    EXPECT_EQ(ui.field("PasswordField")->get_displayed_text().find("secret99"), std::string::npos) << "masked";
    // Kept only to compare addresses after the rebuild; it is not dereferenced again.
    const engine::LineEdit* before = ui.field("EmailField");
    cloud.status_changed.emit();
    ui.frames(1);
    ASSERT_NE(ui.field("EmailField"), before) << "the form was built anew";
    EXPECT_EQ(ui.field("EmailField")->get_text(), "typed@example.com");
    EXPECT_EQ(ui.field("PasswordField")->get_text(), "");
    EXPECT_EQ(ui.field("PasswordField")->get_displayed_text(), "");
}

TEST(AccountScreen, AFailedSignInStaysInRedAndASuccessfulOneGoesToTheHub) {
    CloudFixture ui;
    ui.servers.add_account("other@example.com", "right-one");
    ui.open_guest_form("other@example.com", "wrong-one");
    ui.tap("SignIn");
    ui.frames(1);
    engine::Node* asked = ui.account->find_child("SignInConfirm", false);
    ASSERT_NE(asked, nullptr) << "a guest is asked first";
    dynamic_cast<engine::BaseButton*>(asked->find_child("Cancel", true))->pressed.emit();
    ui.frames(2);
    EXPECT_EQ(ui.account->find_child("SignInConfirm", false), nullptr);
    // A count of zero shows that neither the tap nor Cancel sent the sign-in, so the password is
    // checked by the server only after the confirmation.
    EXPECT_EQ(ui.servers.requests("signInWithPassword"), 0) << "the other button only closes it";

    ui.tap("SignIn");
    ui.frames(1);
    ui.accept("SignInConfirm");
    ASSERT_TRUE(ui.settled());
    EXPECT_FALSE(ui.on_hub());
    ASSERT_TRUE(ui.notice()->is_visible());
    EXPECT_FALSE(ui.notice()->get_text().empty());
    EXPECT_EQ(ui.notice()->get_theme_color("font_color"), AccountScreen::FAILURE);
    EXPECT_EQ(ui.field("EmailField")->get_text(), "other@example.com");

    // Only the password is typed again, since the address is still in the form after the failed
    // attempt. As the account is still a guest, the confirmation comes up a second time.
    ui.type("PasswordField", "right-one");
    ui.tap("SignIn");
    ui.frames(1);
    ui.accept("SignInConfirm");
    ASSERT_TRUE(ui.until([&] { return ui.on_hub(); }));
    EXPECT_EQ(ui.cloud->email(), "other@example.com");
}

TEST(AccountScreen, FromTheSignedOutViewTheSignInRunsAtOnceAndReturnsToTheHub) {
    CloudFixture ui;
    ui.start_linked();
    ui.sign_out();
    // The address is not typed: the signed-out form already offers the account's e-mail, so the
    // password alone completes it.
    ui.type("PasswordField", kPassword);
    ui.tap("SignIn");
    EXPECT_EQ(ui.account->find_child("SignInConfirm", false), nullptr) << "no confirmation when signed out";
    ASSERT_TRUE(ui.until([&] { return ui.on_hub(); }));
    EXPECT_FALSE(ui.cloud->is_signed_out());
}

TEST(AccountScreen, ForgotPasswordAsksForTheMailOfTheTypedAddress) {
    CloudFixture ui;
    ui.servers.add_account("other@example.com", "right-one");
    ui.open_guest_form("other@example.com", "not-needed");
    ui.tap("ForgotPassword");
    ASSERT_TRUE(ui.settled());
    EXPECT_EQ(ui.servers.requests("sendOobCode"), 1);
    ASSERT_TRUE(ui.notice()->is_visible());
    EXPECT_EQ(ui.notice()->get_theme_color("font_color"), AccountScreen::SUCCESS) << ui.notice()->get_text();
    EXPECT_FALSE(ui.on_hub());
}

TEST(AccountScreen, BackUpNowReportsItsOutcome) {
    CloudFixture ui;
    Cloud& cloud = ui.start_linked();
    ui.change_save(4);
    ui.tap("BackUpNow");
    ASSERT_TRUE(ui.settled());
    EXPECT_EQ(ui.notice()->get_text(), "Progress backed up.");
    EXPECT_EQ(ui.notice()->get_theme_color("font_color"), AccountScreen::SUCCESS);

    ui.servers.inject("PUT /save", Fault::ServerError);
    // A new run number makes the save differ from the one just backed up. Without it no request
    // would be sent and the injected fault would not be met.
    ui.change_save(5);
    ui.tap("BackUpNow");
    ASSERT_TRUE(ui.settled());
    // Checked before the comparison below, which two empty strings would also satisfy.
    EXPECT_FALSE(ui.notice()->get_text().empty());
    EXPECT_EQ(ui.notice()->get_text(), cloud.last_error());
    EXPECT_EQ(ui.notice()->get_theme_color("font_color"), AccountScreen::FAILURE);
}

TEST(AccountScreen, AServerTextWithMarkupIsShownAsItStands) {
    CloudFixture ui;
    ui.start_linked();
    ui.servers.inject("PUT /save", Fault::MarkupText);
    ui.change_save(6);
    ui.tap("BackUpNow");
    ASSERT_TRUE(ui.settled());
    // Looks for the server's text as a part of the notice, so words around it are allowed, but
    // both kinds of markup have to appear character for character.
    EXPECT_NE(ui.notice()->get_text().find("[b]x[/b] <i>y</i>"), std::string::npos) << ui.notice()->get_text();
}

TEST(AccountScreen, TurningTheCloudOnAgainLeavesTheSwitchedOffView) {
    CloudFixture ui;
    Cloud& cloud = ui.start_linked();
    ui.tap("DeleteAccount");
    ui.frames(1);
    ui.accept("DeleteConfirm");
    ASSERT_TRUE(ui.settled());
    ASSERT_TRUE(cloud.is_switched_off());
    EXPECT_FALSE(ui.servers.has_account(cloud.uid()));
    ui.tap("TurnOnCloud");
    ui.frames(1);
    // One frame is enough because the switch takes effect at once. The guest view appears without
    // waiting for a new sign-up.
    EXPECT_FALSE(cloud.is_switched_off());
    EXPECT_EQ(ui.button("TurnOnCloud"), nullptr);
    EXPECT_TRUE(holds(ui.texts(), kGuest));
}

TEST(AccountScreen, TheLastBackupIsWorkedOutAtEachRebuild) {
    CloudFixture ui;
    Cloud& cloud = ui.start_linked();
    // Finds the label on each call, because a rebuild replaces it and a kept pointer would be
    // stale.
    const auto backup = [&ui] { return dynamic_cast<engine::Label*>(ui.find("LastBackup"))->get_text(); };
    EXPECT_EQ(backup(), "Last backup: just now");
    ui.clock.advance(59 * 60);
    EXPECT_EQ(backup(), "Last backup: just now") << "not refreshed between rebuilds";
    cloud.status_changed.emit();
    ui.frames(1);
    EXPECT_EQ(backup(), "Last backup: 59 min ago");
    // 59 * 60 + 60 = 3600 s since the backup, the first value that shows the date instead of
    // minutes. The expected text is worked out from last_sync(), so it does not depend on where
    // the test clock starts.
    ui.clock.advance(60);
    cloud.status_changed.emit();
    ui.frames(1);
    EXPECT_EQ(backup(), "Last backup: " + engine::utc_datetime_text(cloud.last_sync()));
}

#endif

}  // namespace
