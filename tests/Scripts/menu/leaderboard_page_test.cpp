// The rankings overlay over a real cloud service: with the cloud off, and in development builds against the
// loopback servers, whose board answers the tests replace to meet short pages and other players' names.

#include "Scripts/menu/leaderboard_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scripts/cloud/cloud_service.h"
#include "engine/core/json.h"
#include "Scripts/progress/save_keys.h"
#include "engine/net/curl_transport.h"
#include "engine/platform/secret_store.h"
#include "engine/scene/services.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/support/save_builder.h"

#if MK_DEV_TOOLS
#include "tools/cloud_servers/loopback_cloud.h"
#endif

namespace {

using save_testing::SaveBuilder;

struct RankingsFixture : hub_testing::HubFixture {
    Cloud* cloud = nullptr;
    LeaderboardPage* rankings = nullptr;

    RankingsFixture() { put_save(SaveBuilder().welcomed().set(save_keys::MENU_INTRO, "done").frontier(2, 3)); }

    void install(cloud_config::Settings settings) {
        // Short enough that a test meeting a silent server ends soon; long enough for a loaded machine.
        constexpr double kRequestTimeout = 3.0;
        cloud = dynamic_cast<Cloud*>(engine::services::add(
            tree, std::string(Cloud::SERVICE_NAME),
            std::make_unique<Cloud>(std::move(settings), std::make_unique<engine::CurlTransport>(),
                                    std::make_unique<engine::MemorySecretStore>(), nullptr, kRequestTimeout)));
        ASSERT_NE(cloud, nullptr);
    }
    LeaderboardPage& open_rankings() {
        rankings = screen->add_child<LeaderboardPage>();
        EXPECT_TRUE(until([this] { return !rankings->busy(); }));
        frames(2);
        return *rankings;
    }
    engine::Node* find(const char* name) const { return rankings->find_child(name, true); }
    std::string text(const char* name) const {
        const auto* label = dynamic_cast<engine::Label*>(find(name));
        return label ? label->get_text() : "<none>";
    }
    bool disabled(const char* name) const {
        const auto* button = dynamic_cast<engine::BaseButton*>(find(name));
        return button == nullptr || button->is_disabled();
    }
};

TEST(LeaderboardPage, CardTitlesMarkThePodiumAndTheOwnEntry) {
    struct Case {
        engine::Variant rank;
        bool own;
        const char* title;
    };
    const Case cases[] = {
        {int64_t{1}, false, "Rank 1 / Podium"}, {int64_t{3}, false, "Rank 3 / Podium"},
        {int64_t{4}, false, "Rank 4"},          {int64_t{2}, true, "Rank 2 / You"},
        {int64_t{40}, true, "Rank 40 / You"},   {engine::Variant(), true, "Not ranked / You"},
        {engine::Variant(), false, "Not ranked"},
    };
    for (const Case& c : cases) EXPECT_EQ(LeaderboardPage::card_title(c.rank, c.own), c.title);
}

TEST(LeaderboardPage, WithTheCloudOffItSaysSoAndLoadsNothing) {
    RankingsFixture ui;
    ui.install({});
    ui.open_rankings();
    constexpr const char* kOffline = "Rankings are not configured. Your offline progress is safe.";
    EXPECT_EQ(ui.text("RankingStatus"), kOffline);
    EXPECT_TRUE(ui.disabled("SaveRankingUsername"));
    EXPECT_TRUE(ui.disabled("RefreshRankings"));
    ui.rankings->select_mode("hard");
    ui.frames(2);
    EXPECT_EQ(ui.text("RankingStatus"), kOffline);
    EXPECT_EQ(ui.find("RankingEntries")->get_child_count(), 0);
    EXPECT_FALSE(dynamic_cast<engine::CanvasItem*>(ui.find("RankingPodium"))->is_visible());
}

#if MK_DEV_TOOLS

using cloud_servers::LoopbackCloud;

// A ranked player as the server sends one: a 64-digit id, Scamp, bare, clear of Normal `score`.
engine::Dictionary player(char digit, const std::string& name, int64_t rank, int64_t score) {
    return {{"player_id", std::string(64, digit)},
            {"display_name", name},
            {"hero", "rat"},
            {"level", 7},
            {"gear", engine::Dictionary{{"weapon", "storm_blade:2"}, {"armor", ""}, {"trinket", ""}}},
            {"scores", engine::Dictionary{{"normal", score}, {"hard", 0}}},
            {"rank", rank}};
}

struct LoopbackFixture : RankingsFixture {
    LoopbackCloud servers;

    LoopbackFixture() { install(servers.settings()); }
    // The next board page answered with these entries.
    void board(const engine::Array& entries) {
        const engine::Dictionary page{{"entries", entries}, {"next_cursor", engine::Variant()},
                                      {"self", engine::Variant()}};
        servers.inject_error("GET /rankings", 200, engine::to_json(page));
    }
};

TEST(LeaderboardPage, AShortPageLeavesTheEmptyPodiumPlacesVacant) {
    LoopbackFixture ui;
    ui.board({player('a', "Ashwing", 1, 12), player('b', "Bramble", 2, 9)});
    ui.open_rankings();
    EXPECT_TRUE(dynamic_cast<engine::CanvasItem*>(ui.find("RankingPodium"))->is_visible());
    EXPECT_EQ(ui.text("PodiumUsername0"), "Ashwing");
    EXPECT_EQ(ui.text("PodiumUsername1"), "Bramble");
    EXPECT_EQ(ui.text("PodiumUsername2"), "Vacant");
    EXPECT_EQ(ui.text("PodiumStage0"), "Stage\n3-2");
    EXPECT_EQ(ui.text("PodiumStage2"), "No\nclears");
    EXPECT_EQ(ui.find("PodiumPlayer2"), nullptr);
    EXPECT_NE(ui.find("PodiumPlayer1"), nullptr);
    EXPECT_EQ(ui.find("RankingEntries")->get_child_count(), 2);
    EXPECT_EQ(ui.text("RankingStatus"), "Tap View to inspect a player's hero and equipment.");
}

TEST(LeaderboardPage, OtherPlayersNamesWithMarkupShowAsTyped) {
    LoopbackFixture ui;
    const std::string marked = "[b]x[/b] <i>y</i>";
    const std::string coloured = "[color=red]Z[/color]";
    ui.board({player('c', marked, 1, 5), player('d', coloured, 2, 4)});
    ui.open_rankings();
    EXPECT_EQ(ui.text("PodiumUsername0"), marked);
    EXPECT_EQ(ui.text("PodiumUsername1"), coloured);
    engine::Node* entries = ui.find("RankingEntries");
    ASSERT_EQ(entries->get_child_count(), 2);
    const auto* first = dynamic_cast<engine::Label*>(entries->get_child(0)->find_child("RankingUsername", true));
    ASSERT_NE(first, nullptr) << "a plain label, which reads no markup";
    EXPECT_EQ(first->get_text(), marked);
    // The detail view too.
    dynamic_cast<engine::BaseButton*>(entries->get_child(0)->find_child("InspectPlayer", true))->pressed.emit();
    ui.frames(1);
    EXPECT_EQ(ui.text("PlayerName"), marked);
}

TEST(LeaderboardPage, APageOfTwentyFiveListsTwentyAndAnEmptyPageShowsNoPodium) {
    LoopbackFixture ui;
    engine::Array many;
    for (int64_t rank = 1; rank <= 25; ++rank) {
        many.push_back(player(static_cast<char>('a' + (rank % 6)), "Player" + std::to_string(rank), rank, 30 - rank));
    }
    ui.board(many);
    ui.open_rankings();
    EXPECT_EQ(ui.find("RankingEntries")->get_child_count(), 20);

    ui.board({});
    ui.rankings->load();
    ASSERT_TRUE(ui.until([&ui] { return !ui.rankings->busy(); }));
    EXPECT_FALSE(dynamic_cast<engine::CanvasItem*>(ui.find("RankingPodium"))->is_visible());
    EXPECT_EQ(ui.text("RankingStatus").rfind("No clears posted in this mode yet.", 0), 0U);
}

TEST(LeaderboardPage, AnUploadMeetingAChangedCloudSaveStopsBeforeTheBoard) {
    LoopbackFixture ui;
    ui.servers.set_conflict_after(1);
    ASSERT_TRUE(ui.until([&ui] { return ui.cloud->last_sync() > 0.0; }));
    ui.put_save(SaveBuilder().welcomed().set(save_keys::MENU_INTRO, "done").frontier(4, 1));
    ui.open_rankings();
    EXPECT_EQ(ui.text("RankingStatus"), "Your cloud save changed on another phone.");
    EXPECT_EQ(ui.servers.requests("GET /rankings"), 0);
    EXPECT_FALSE(ui.disabled("RefreshRankings")) << "a retry stays open";
}

TEST(LeaderboardPage, TheHubsRankButtonOpensOneOverlay) {
    RankingsFixture ui;
    ui.install({});
    ui.open();
    ui.press("RankButton");
    ui.press("RankButton");
    int open = 0;
    for (engine::Node* node : ui.hub->get_children()) open += node->get_name() == LeaderboardPage::NODE_NAME ? 1 : 0;
    EXPECT_EQ(open, 1);
    ui.press("CloseRankings");
    EXPECT_EQ(ui.child(LeaderboardPage::NODE_NAME), nullptr);
}

TEST(LeaderboardPage, ClosingDuringALoadLeavesEverythingAlone) {
    LoopbackFixture ui;
    auto* open = ui.screen->add_child<LeaderboardPage>();
    ui.frames(1);
    ASSERT_TRUE(open->busy());
    const engine::Weak<LeaderboardPage> weak = open;
    open->detach_and_free();
    // Frames with the transfers' threads given time, while the upload it started runs to its end.
    ui.until([] { return false; }, 2.0);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(ui.servers.requests("GET /ranking/profile"), 0) << "nothing more is asked for a closed overlay";
    EXPECT_EQ(ui.servers.requests("GET /rankings"), 0);
}

#endif

}  // namespace
