// The hero reset behind "Yes, reset": the controls held while the cloud service works, its failure shown in the
// warning, its success reloading the hub from the fresh save.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "Scripts/cloud/cloud_service.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/ui/scene_paths.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/net/fake_transport.h"
#include "engine/platform/secret_store.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/services.h"
#include "engine/ui/base_button.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using hub_testing::HubFixture;
using save_testing::SaveBuilder;

// The reset must lock and release these four as a group. The gear and the close button are among
// them, so the modal can't be left or reopened by hand while the answer is pending.
constexpr const char* kControls[] = {"YesResetHeroData", "CancelResetHeroData", "CloseSettingsButton",
                                     "SettingsButton"};

struct ResetFixture : HubFixture {
    engine::FakeTransport* transport = nullptr;

    ResetFixture() {
        engine::SceneRegistry& registry = engine::scene_registry();
        // The registry outlives a single fixture, so another test in the same run may have
        // registered the hub already. The reload after a reset needs this path to produce a
        // MenuHub.
        if (!registry.exists(scene_paths::HUB)) {
            registry.register_scene(scene_paths::HUB, [] { return std::make_unique<MenuHub>(); });
        }
        // Both values differ from the fresh ones checked later, 0 crystals and level 1, so a reset
        // that did nothing can't pass as a success.
        put_save(SaveBuilder().welcomed().set(save_keys::CRYSTALS, 900).set(save_keys::HERO_LEVEL, 12));
    }

    // A cloud service whose server answers the reset with `reset`.
    void add_cloud(engine::FakeAnswer reset) {
        auto fake = std::make_unique<engine::FakeTransport>();
        // Taken before the move below gives the transport to the cloud service. It doesn't own the
        // object and is valid only as long as the service keeps it.
        transport = fake.get();
        fake->script(engine::HttpMethod::Post, "/v1/accounts:signUp",
                     {200, R"({"idToken": "id-1", "refreshToken": "refresh-1", "localId": "u1", "expiresIn": "3600"})"});
        fake->script(engine::HttpMethod::Get, "/grants", {200, R"({"grants": []})"});
        fake->script(engine::HttpMethod::Put, "/save", {200, R"({"revision": 1, "ranking_synced": true})"});
        fake->script(engine::HttpMethod::Post, "/save/reset", std::move(reset));
        cloud_config::Settings settings{.api_key = "key",
                                        .api_url = "http://127.0.0.1:9",
                                        .auth_url = "http://127.0.0.1:9/v1/accounts:",
                                        .token_url = "http://127.0.0.1:9/v1/token?key=",
                                        .account_salt = "salt-salt-1",
                                        .privacy_url = {}};
        engine::services::add(tree, std::string(Cloud::SERVICE_NAME),
                              std::make_unique<Cloud>(std::move(settings), std::move(fake),
                                                      std::make_unique<engine::MemorySecretStore>()));
        // Lets the service act on the scripted sign-up, grants and save answers before a test
        // opens the hub.
        frames(4);
    }

    void confirm_reset() {
        press("SettingsButton");
        press("ResetHeroData");
        auto* yes = dynamic_cast<engine::BaseButton*>(node("YesResetHeroData"));
        // A failed ASSERT returns from this helper only, not from the calling test.
        ASSERT_NE(yes, nullptr);
        // Emitted directly with no frame run afterwards, so the caller can still see the waiting
        // state.
        yes->pressed.emit();
    }
    // A missing node, or one that is not a button, counts as not disabled. Only a true result also
    // proves that the control is there.
    bool disabled(const char* name) const {
        const auto* button = dynamic_cast<const engine::BaseButton*>(node(name));
        return button && button->is_disabled();
    }
};

TEST(SettingsReset, WithoutTheCloudTheWarningSaysSoAndNothingChanges) {
    ResetFixture ui;
    ui.open();
    ui.confirm_reset();
    ui.frames(2);
    EXPECT_EQ(ui.label("ResetWarning"), "Connect to cloud save before resetting your hero. Nothing changed.");
    for (const char* name : kControls) EXPECT_FALSE(ui.disabled(name)) << name;
    EXPECT_EQ(meta_progress::get_crystals(), 900);
}

TEST(SettingsReset, AFailureIsShownAndTheControlsComeBackForARetry) {
    ResetFixture ui;
    ui.add_cloud({500, R"({"error": "Server is busy."})"});
    ui.open();
    ui.confirm_reset();
    // Checked before any frame passes. The answer is already scripted, yet the waiting text and
    // the locked controls have to show first.
    EXPECT_EQ(ui.label("ResetWarning"), "Resetting hero and online data...\nPlease wait.");
    for (const char* name : kControls) EXPECT_TRUE(ui.disabled(name)) << name;
    ui.frames(4);
    // The sentence after "Hero was not reset." is the error field of the server's answer.
    EXPECT_EQ(ui.label("ResetWarning"), "Hero was not reset. Server is busy.");
    for (const char* name : kControls) EXPECT_FALSE(ui.disabled(name)) << name;
    // The confirmation stays open, so the player can press yes again without going back through
    // the settings.
    EXPECT_TRUE(dynamic_cast<engine::Control*>(ui.node("ResetConfirmation"))->is_visible());
    EXPECT_EQ(meta_progress::get_crystals(), 900);
}

TEST(SettingsReset, SuccessReloadsTheHubFromTheFreshSave) {
    ResetFixture ui;
    ui.add_cloud({200, R"({"revision": 4})"});
    ui.open();
    ui.confirm_reset();
    ui.frames(6);
    EXPECT_EQ(meta_progress::get_crystals(), 0);
    EXPECT_EQ(meta_progress::get_hero().level, 1);
    EXPECT_EQ(ui_theme::get_override(), 0);
    const auto* reloaded = dynamic_cast<const MenuHub*>(ui.tree.get_current_scene());
    ASSERT_NE(reloaded, nullptr);
    // ui.hub still holds the address of the hub opened first, so a different address proves a new
    // scene. It is only compared here, since the old hub may be gone.
    EXPECT_NE(reloaded, ui.hub);
}

}  // namespace
