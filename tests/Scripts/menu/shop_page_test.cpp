// The shop page over a save of each test's own and the fixture's wall clock: what it builds, what a press reaches
// (the hub's two signals, in order, and the save), the one-second refresh and the day change at UTC midnight.

#include "Scripts/menu/shop_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/cloud/cloud_service.h"
#include "Scripts/cloud/store_billing.h"
#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/files.h"
#include "engine/core/strings.h"
#include "engine/net/curl_transport.h"
#include "engine/platform/fake_billing.h"
#include "engine/platform/secret_store.h"
#include "engine/scene/services.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/menu/recording_host.h"
#include "tests/Scripts/support/save_builder.h"

#if MK_DEV_TOOLS
#include "tools/cloud_servers/loopback_cloud.h"
#endif

namespace {

using Calls = std::vector<std::string>;

// Seconds in a day. The midnight cases take floor(now / kDay + 1) * kDay as the next midnight,
// which lies after now even when now is itself a midnight.
constexpr double kDay = 86400.0;
// "changed " is the prefix the recording host puts before a commerce_changed message; the rest is
// the page's own text.
const std::string kNewDay = "changed New daily gear offers are available.";

using menu_testing::RecordingHost;

// The account side of the store: each redemption answered by `answer`.
class FakeAccount final : public PurchaseAccount {
public:
    engine::Task<bool> ensure_signed_in() override { co_return true; }
    std::string obfuscated_account_id() const override { return std::string(64, 'c'); }
    engine::Task<PurchaseResult> redeem_purchase(std::string product_id, std::string /*token*/) override {
        co_return answer(product_id);
    }
    // Looked up when a redemption runs, so a case can swap the function between two purchases
    // without building the store again.
    std::function<PurchaseResult(const std::string&)> answer = [](const std::string&) { return PurchaseResult{}; };
};

// A redemption that succeeded. Its message is the text the hub is expected to receive unchanged,
// so the cases compare against this wording.
PurchaseResult credited(int64_t crystals) {
    PurchaseResult result;
    result.ok = true;
    result.crystals = crystals;
    result.message = "+" + std::to_string(crystals) + " crystals. Thank you for your support!";
    return result;
}

// Most cases put a save, build a ShopPage straight under the fixture's screen with the recording
// host in the hub's place, tap buttons by name, and then compare the host's calls, the notice and
// the stored values. The last two cases open the real hub instead and leave `page` and `host`
// unused. The node tree owns the page; `page` only points to it and has to be cleared or replaced
// when the page goes.
struct ShopFixture : ::testing::Test, hub_testing::HubFixture {
    RecordingHost host;
    ShopPage* page = nullptr;

    // The offset has to be set before the page enters the tree. Three frames cover the build and
    // the restoring of the scroll offset, which comes two frames later.
    ShopPage& open_shop(int scroll = 0) {
        auto made = std::make_unique<ShopPage>(host);
        made->scroll_position = scroll;
        page = screen->add_child(std::move(made));
        frames(3);
        return *page;
    }
    // The page built again from the save, as the hub does after a success.
    ShopPage& reopen() {
        // The old page is freed first, so names are looked up in the new one alone. With no page
        // yet this is just a first opening, which lets table cases call it from their first round.
        // The host is kept, so calls that were not taken stay recorded.
        if (page) page->detach_and_free();
        frames(1);
        return open_shop();
    }
    // 2000 crystals, two Wayfarer's Keys, one Warden's Key, 7 Forge Stones, 4 Dungeon Run tickets, Scamp and Otto.
    void put_stocked() const {
        engine::testing::put_file(save_path(), engine::testing::file_text(MK_FIXTURES "/menu/shop_stocked.cfg"));
    }
    // Marks the tutorial's welcome and menu intro as done, then appends the case's text. That text
    // must be empty or begin with a section header of its own, or its keys would land in
    // [tutorial].
    void put(const std::string& text) const { put_save("[tutorial]\nwelcome=true\nmenu_intro=\"done\"\n" + text); }
    engine::Node* find(const std::string& name) const { return page->find_child(name, true); }
    engine::Button* button(const std::string& name) const { return dynamic_cast<engine::Button*>(find(name)); }
    // A missing button gives a text that no caption uses, so a comparison fails readably instead
    // of following a null pointer.
    std::string caption(const std::string& name) const {
        const engine::Button* found = button(name);
        return found ? found->get_text() : "<none>";
    }
    // Emits the button's signal directly instead of sending pointer input, so the handlers run
    // before this returns, and a tap says nothing about whether the button could be reached on
    // screen.
    void tap(const std::string& name) const {
        engine::Button* found = button(name);
        ASSERT_NE(found, nullptr) << name;
        found->pressed.emit();
    }
    // A hidden notice reads as empty, whatever text its label may still hold.
    std::string notice() const { return page->notice()->is_visible() ? page->notice()->get_text() : ""; }
    bool notice_failed() const {
        return page->notice()->get_theme_color("font_color") == ShopPage::FAILURE;
    }
    int64_t stored_whole(const char* section, const char* key) const {
        return stored_value(section, key).as_int(-1);
    }
    // The names of a container's children that `wanted` holds, in order.
    static std::vector<std::string> names(const engine::Node& parent, const std::vector<std::string>& wanted) {
        std::vector<std::string> found;
        for (const engine::Node* child : parent.get_children()) {
            // Other children, such as spacers, are skipped. A wanted name that is absent, doubled
            // or out of place still makes the result differ from the wanted list.
            if (std::find(wanted.begin(), wanted.end(), child->get_name()) != wanted.end()) {
                found.push_back(child->get_name());
            }
        }
        return found;
    }
};

// ---------------------------------------------------------------- texts

TEST(ShopTexts, CooldownTextKeepsTheLargestWholeUnitOfTheSecondsRoundedUp) {
    // The seconds are rounded up first and then cut down to whole units. 86399.5 becomes 86400 and
    // reads 1d, while three days less an hour is 2 days 23 hours and reads 2d. 59.2 becomes 60 and
    // so changes unit to 1m. Negative time counts as zero.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{129600, "1d"}, {86399.5, "1d"},       {86400, "1d"}, {3 * kDay - 3600, "2d"}, {3600, "1h"},
                 {3599.2, "1h"}, {59.2, "1m"},          {60, "1m"},    {59, "59s"},             {0.2, "1s"},
                 {0, "0s"},      {-5, "0s"}};
    for (const auto& test : cases) {
        EXPECT_EQ(ShopPage::_cooldown_text(test.seconds), test.text) << test.seconds;
    }
}

TEST(ShopTexts, ResetHeaderCountsDownTheSecondsRoundedUp) {
    // A full day reads 24:00:00, so the hours do not wrap to zero. 3661 is one hour, one minute
    // and one second, and 59.01 rounds up to 60, which carries into the minutes.
    const struct {
        double reset_in;
        const char* text;
    } cases[] = {{3599.5, "Daily gear resets in 01:00:00 UTC"},
                 {kDay, "Daily gear resets in 24:00:00 UTC"},
                 {3661, "Daily gear resets in 01:01:01 UTC"},
                 {59.01, "Daily gear resets in 00:01:00 UTC"},
                 {0.2, "Daily gear resets in 00:00:01 UTC"}};
    for (const auto& test : cases) {
        EXPECT_EQ(ShopPage::_reset_text(test.reset_in), test.text) << test.reset_in;
    }
}

TEST(ShopTexts, VideoAdBadgeIsAFramedScreenWithAPlayTriangle) {
    const std::shared_ptr<engine::Image> badge = ShopPage::_video_ad_icon();
    ASSERT_EQ(badge->width(), 24);
    ASSERT_EQ(badge->height(), 18);
    const engine::Color frame = engine::Color::from_rgba8(0xd8, 0xb5, 0x76);
    const engine::Color screen = engine::Color::from_rgba8(0x21, 0x1b, 0x2a);
    const engine::Color play = engine::Color::from_rgba8(0xf2, 0xd8, 0x9b);
    EXPECT_EQ(badge->get_pixel(0, 0).a, 0.0F);
    // Two pixels of the frame, then the one just right of the second, which is clear: the screen
    // does not fill the 24 px width.
    EXPECT_EQ(badge->get_pixel(2, 3), frame);
    EXPECT_EQ(badge->get_pixel(17, 14), frame);
    EXPECT_EQ(badge->get_pixel(18, 14).a, 0.0F);
    EXPECT_EQ(badge->get_pixel(4, 5), screen);
    // Rows 6 to 11 from x 9, 2, 4, 6, 6, 4, 2 px wide.
    EXPECT_EQ(badge->get_pixel(9, 6), play);
    EXPECT_EQ(badge->get_pixel(10, 6), play);
    EXPECT_EQ(badge->get_pixel(11, 6), screen);
    // The third row is 6 px wide and covers x 9 to 14, so 15 is screen again. The last row is back
    // to 2 px, x 9 and 10.
    EXPECT_EQ(badge->get_pixel(14, 8), play);
    EXPECT_EQ(badge->get_pixel(15, 8), screen);
    EXPECT_EQ(badge->get_pixel(10, 11), play);
    EXPECT_EQ(badge->get_pixel(11, 11), screen);
}

// ---------------------------------------------------------------- build

TEST_F(ShopFixture, BuildsEveryOfferInOrderWithItsPriceAndHighlight) {
    put_stocked();
    open_shop();
    const engine::Node* column = find("ShopColumn");
    ASSERT_NE(column, nullptr);
    const std::vector<std::string> sections = {
        "ShopTitle",      "CrystalPacks",     "ChestShopRow",   "DailyGearHeader", "DailyGearOffers",
        "RerollCubeShop", "FloorWipeShop",    "TicketShop",     "AllChampions",    "Champion_rat",
        "Champion_brog",  "Champion_hedgey",  "Champion_otto",  "Champion_tuck",   "Champion_bruno",
        "FollowProgress", "BorderBundle"};
    EXPECT_EQ(names(*column, sections), sections);
    EXPECT_EQ(notice(), "");

    // The day's offers follow the clock, so the item's name is read from the same daily shop the
    // page uses instead of being written here.
    const commerce_progress::DailyShop shop = commerce_progress::daily_shop();
    const std::string rare = equipment_catalog::item(shop.offers[0].id)->name.data();
    // An empty tooltip means that it is not compared. Enabled and highlighted are separate: with
    // 2000 crystals the 3750 offer can be pressed but is not highlighted. Being affordable is not
    // enough either, since the 300 crystal tickets and the free pull stay plain.
    const struct {
        const char* button;
        std::string caption;
        std::string tooltip;
        bool enabled;
        bool highlighted;
    } rows[] = {
        {"WayfarerCacheFree", "Free pull", "", true, false},
        {"WayfarerCacheKey", "Use (2)", "Use one Wayfarer's Key", true, false},
        {"WayfarerCacheUseAll", "Use All (2)", "Use all keys together. Tap one chest to see all the loot.", true,
         false},
        {"WayfarerCacheCrystals", "80", "One Wayfarer's Cache pull for 80 crystals", true, true},
        {"WardenVaultKey", "Use (1)", "Use one Warden's Key", true, false},
        {"WardenVaultAd", "Watch ad", "Rewarded ads are not configured in this build yet.", false, false},
        {"BuyOffer0", "1500", rare + " for 1500 crystals", true, true},
        {"BuyOffer1", "3750", "", true, false},
        {"BuyCube", "100", "1 reroll cube for 100 crystals", true, true},
        {"BuyFloorWipe", "250", "1 floor wipe for 250 crystals", true, true},
        {"BuyTickets_dig", "300", "10 Dungeon Run tickets for 300 crystals", true, false},
        {"BuyAllChampions", "12000", "Every champion for 12000 crystals", true, false},
        {"BuyChampion_rat", "Owned", "", false, false},
        {"BuyChampion_brog", "3000", "Brog for 3000 crystals", true, false},
        {"BuyChampion_otto", "Owned", "", false, false},
        {"FollowProgress", "Equip latest stage border", "", true, false},
        {"BuyAllBorders", "20000", "Every border for 20000 crystals", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        const engine::Button* found = button(row.button);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->get_text(), row.caption);
        if (!row.tooltip.empty()) {
            EXPECT_EQ(found->get_tooltip_text(), row.tooltip);
        }
        EXPECT_EQ(!found->is_disabled(), row.enabled);
        EXPECT_EQ(menu_page_ui::looks_actionable(*found), row.highlighted);
    }
    EXPECT_NE(find("WardenVaultActionSpacer"), nullptr);
    EXPECT_EQ(find("WardenVaultCrystals"), nullptr) << "the Vault takes no crystals";
    // One key is not the reason: the Wayfarer's Cache offers its use-all row with a single key
    // too, as the refused presses further down rely on.
    EXPECT_EQ(find("WardenVaultUseAll"), nullptr);

    // Three centred rows of two tickets, in the games' order.
    const engine::Node* tickets = find("TicketRows");
    ASSERT_NE(tickets, nullptr);
    std::vector<std::vector<std::string>> cells;
    for (const engine::Node* row : tickets->get_children()) {
        cells.emplace_back();
        for (const engine::Node* cell : row->get_children()) cells.back().push_back(cell->get_name());
    }
    EXPECT_EQ(cells, (std::vector<std::vector<std::string>>{{"Ticket_darts", "Ticket_fishing"},
                                                            {"Ticket_dig", "Ticket_stack"},
                                                            {"Ticket_catch", "Ticket_tower"}}));
    // Just the labels of the cell, in order; its other children fall out at the cast. The count of
    // 4 comes from the stocked save.
    std::vector<std::string> dig;
    for (const engine::Node* child : find("Ticket_dig")->get_children()) {
        if (const auto* line = dynamic_cast<const engine::Label*>(child)) dig.push_back(line->get_text());
    }
    EXPECT_EQ(dig, (std::vector<std::string>{"Dungeon Run", "Owned: 4"}));
}

TEST_F(ShopFixture, TestGrantsExistOnlyInTheDevelopmentBuild) {
    put("[currency]\ncrystals=5\n");
    open_shop();
#if MK_DEV_TOOLS
    for (const char* name : {"BuyCrystals", "TestGems1000", "TestGems10000"}) EXPECT_NE(button(name), nullptr) << name;
    EXPECT_EQ(caption("TestGems10000"), "10000");
    // No frame is run between the tap and the checks, so the grant is saved and announced within
    // the press itself: 5 + 1000 = 1005.
    tap("TestGems1000");
    EXPECT_EQ(host.take(), (Calls{"changed +1000 crystals. Test grant only; no real payment."}));
    EXPECT_EQ(stored_whole("currency", "crystals"), 1005);
#else
    for (const char* name : {"BuyCrystals", "TestGems1000", "TestGems10000", "TestGrants"}) {
        EXPECT_EQ(find(name), nullptr) << name;
    }
#endif
}

TEST_F(ShopFixture, WithoutTheStoreThePacksCardHoldsOneLineAndIgnoresStoreSignals) {
    FakeAccount account;
    // The last argument is false here and true in the next case. With false the page offers no
    // pack buttons, even though a billing plugin is handed over.
    auto* store = dynamic_cast<Store*>(engine::services::add(
        tree, "Store", std::make_unique<Store>(std::make_unique<engine::FakeBillingPlugin>(), account, false)));
    ASSERT_NE(store, nullptr);
    put("");
    open_shop();
    EXPECT_EQ(find("Buy_crystals_100"), nullptr);
    bool told = false;
    for (const engine::Node* child : find("CrystalPacks")->find_child("Column", false)->get_children()) {
        const auto* line = dynamic_cast<const engine::Label*>(child);
        told = told || (line && line->get_text() == "Crystal packs are sold in the Google Play version of Marrowkeep.");
    }
    EXPECT_TRUE(told);
    // Even a credited result must pass unheard: the page announces nothing and shows no notice
    // when it sells no packs.
    store->purchase_finished.emit(credited(100));
    EXPECT_TRUE(host.take().empty());
    EXPECT_EQ(notice(), "");
}

TEST_F(ShopFixture, PacksGoThroughTheStoreAndOnlyCreditedCrystalsReachTheHub) {
    FakeAccount account;
    auto plugin = std::make_unique<engine::FakeBillingPlugin>();
    // Kept before the move, since the store owns the plugin from then on and the cases below still
    // have to script it.
    engine::FakeBillingPlugin* billing = plugin.get();
    billing->attach(tree);
    auto* store = dynamic_cast<Store*>(
        engine::services::add(tree, "Store", std::make_unique<Store>(std::move(plugin), account, true)));
    ASSERT_NE(store, nullptr);
    put("");
    open_shop();
    // The prices come from the billing plugin over a few frames, and the captions are complete
    // only after that.
    frames(4);
    EXPECT_EQ(caption("Buy_crystals_100"), "100 crystals - $0.99");
    EXPECT_EQ(caption("Buy_crystals_10000"), "10000 crystals - $59.99");
    EXPECT_EQ(button("Buy_crystals_1000")->get_tooltip_text(), "1000 crystals");

    // A null answer leaves the account's last one in place. In the pending case that is still the
    // one crediting 1000 crystals, so a redemption made too early would show up as a call to the
    // hub.
    const struct {
        const char* name;
        int outcome_state;
        std::function<PurchaseResult(const std::string&)> answer;
        Calls calls;
        std::string notice;
        bool failed;
    } cases[] = {
        {"credited", engine::BillingPlugin::kPurchased, [](const std::string&) { return credited(1000); },
         {"changed +1000 crystals. Thank you for your support!"}, std::string(ShopPage::OPENING_STORE), false},
        {"pending", engine::BillingPlugin::kPending, nullptr, {},
         "Payment pending. Crystals arrive when Google Play confirms it.", false},
        {"refused", engine::BillingPlugin::kPurchased,
         [](const std::string&) {
             PurchaseResult refused;
             refused.message = "The store did not confirm this purchase.";
             return refused;
         },
         {}, "Payment received but not confirmed yet: The store did not confirm this purchase. Your crystals will be "
             "added automatically.", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        billing->script.outcome_state = test.outcome_state;
        // Drops the purchase left by the former case, so that each case starts with nothing owned.
        billing->owned.clear();
        if (test.answer) account.answer = test.answer;
        tap("Buy_crystals_1000");
        // The notice is set within the press, before a frame has run and so before the store has
        // answered.
        EXPECT_EQ(notice(), ShopPage::OPENING_STORE);
        EXPECT_FALSE(notice_failed()) << "a plain notice is never in the failure colour";
        frames(6);
        EXPECT_EQ(host.take(), test.calls);
        // After a credit the notice still reads OPENING_STORE. The result went to the hub, which
        // would build the page anew, and the recording host does not do that.
        EXPECT_EQ(notice(), test.notice);
        EXPECT_EQ(notice_failed(), test.failed);
    }
}

#if MK_DEV_TOOLS
// The whole way of a pack: the page, the store, the cloud service redeeming the purchase at the loopback servers,
// the grant credited into the save, uploaded and only then acknowledged.
TEST_F(ShopFixture, ABoughtPackIsCreditedIntoTheSaveOnceAndThenReachesTheHub) {
    put("[currency]\ncrystals=40\n");
    cloud_servers::LoopbackCloud servers;
    // Short enough that a silent server ends the test soon; long enough for a loaded machine.
    constexpr double kRequestTimeout = 3.0;
    // The cloud service takes the account's place here: the store below gets the same object that
    // FakeAccount stands in for elsewhere. It talks to the loopback servers through the real
    // transport, so the steps are waited for with until() instead of a fixed number of frames.
    auto* cloud = dynamic_cast<Cloud*>(engine::services::add(
        tree, std::string(Cloud::SERVICE_NAME),
        std::make_unique<Cloud>(servers.settings(), std::make_unique<engine::CurlTransport>(),
                                std::make_unique<engine::MemorySecretStore>(), nullptr, kRequestTimeout)));
    ASSERT_NE(cloud, nullptr);
    auto plugin = std::make_unique<engine::FakeBillingPlugin>();
    plugin->attach(tree);
    ASSERT_NE(engine::services::add(tree, "Store", std::make_unique<Store>(std::move(plugin), *cloud, true)), nullptr);
    // The purchase waits for the first backup, so the upload that follows the credit is not mixed
    // up with it.
    ASSERT_TRUE(until([cloud] { return cloud->last_sync() > 0.0; })) << "the guest's first backup";
    open_shop();
    ASSERT_TRUE(until([this] { return caption("Buy_crystals_100") == "100 crystals - $0.99"; }));

    tap("Buy_crystals_100");
    ASSERT_TRUE(until([this] { return !host.calls.empty(); }));
    EXPECT_EQ(host.take(), (Calls{"changed +100 crystals. Thank you for your support!"}));
    // 40 crystals from the save and 100 from the pack. The single entry under "delivered" shows
    // that one grant was recorded.
    EXPECT_EQ(stored_whole("currency", "crystals"), 140);
    EXPECT_EQ(stored_value("iap", "delivered").as_array().size(), 1U);
    EXPECT_TRUE(servers.open_grants(cloud->uid()).empty()) << "acknowledged after the upload that holds it";
}
#endif

TEST_F(ShopFixture, ChestRowsShowTheirCooldownsAndTheRefreshOpensThemWhenDue) {
    const double now = pages_testing::kNow;
    // Three days less an hour shows as 2d, 59.2 seconds round up to 1m, and 3600 seconds are
    // exactly 1h.
    put(engine::format("[chests]\nwayfarer_free_ready=%.1f\nwarden_free_ready=%.1f\nwarden_ad_free_ready=%.1f\n",
                       now + 3 * kDay - 3600, now + 59.2, now + 3600.0));
    open_shop();
    EXPECT_EQ(caption("WayfarerCacheFree"), "Free: 2d");
    EXPECT_EQ(caption("WardenVaultFree"), "Free: 1m");
    EXPECT_EQ(caption("WardenVaultAd"), "Ad in 1h");
    // The key rows are disabled for another reason than the cooldowns: this save holds no keys.
    for (const char* row : {"WayfarerCacheFree", "WardenVaultFree", "WayfarerCacheKey", "WayfarerCacheUseAll",
                            "WardenVaultKey", "WardenVaultAd"}) {
        EXPECT_TRUE(button(row)->is_disabled()) << row;
    }

    // 60 seconds pass the Vault's 59.2 but leave the Cache well above two days. The clock is moved
    // by hand, and running for 1.1 seconds then gives the one-second refresh time to notice.
    clock.advance(60);
    run_for(1.1);
    EXPECT_EQ(caption("WardenVaultFree"), "Free pull");
    EXPECT_FALSE(button("WardenVaultFree")->is_disabled());
    EXPECT_EQ(caption("WayfarerCacheFree"), "Free: 2d");
    const commerce_progress::DailyShop shop = commerce_progress::daily_shop();
    EXPECT_EQ(page->find_child("DailyGearHeader", true) != nullptr, true);
    // The countdown is worked out again from the same clock and has to match the header, so the
    // refresh must have rewritten it.
    EXPECT_EQ(dynamic_cast<engine::Label*>(find("DailyGearHeader"))->get_text(), ShopPage::_reset_text(shop.reset_in));
    clock.advance(3600);
    run_for(1.1);
    EXPECT_EQ(caption("WardenVaultAd"), "Watch ad");
    EXPECT_TRUE(button("WardenVaultAd")->is_disabled()) << "no advert is ever played";
    // A cooldown that ends is shown in place; it does not ask the hub for a rebuild.
    EXPECT_TRUE(host.take().empty());
}

TEST_F(ShopFixture, ASectionThatDoesNotLoadIsLeftOutAndTheRestIsBuilt) {
    // Damage stays within its section where it can. Bad chest data removes the chest row, bad
    // ticket data leaves both checked sections standing, and a save that cannot be parsed at all
    // removes chests, daily offers and borders while the packs card and the daily header remain.
    const struct {
        const char* name;
        std::string save;  // written as it stands
        std::string notice;
        bool chests;
        bool daily;
    } cases[] = {
        {"damaged chests", "[progress]\nversion=3\n[chests]\nwarden_pity=0\n",
         "Warden's Vault pity could not be read. Nothing was changed.", false, true},
        {"damaged tickets", "[progress]\nversion=3\n[play_tickets]\ndarts=-3\n",
         "Play tickets could not be read. Your tickets were kept.", true, true},
        {"unreadable save", "[progress\n", "Shop data could not be loaded. Please retry.", false, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Written raw instead of through put(), whose tutorial section would change the text that
        // is compared at the end.
        save_testing::put_save_text(save_path(), test.save);
        reopen();
        EXPECT_EQ(notice(), test.notice);
        EXPECT_TRUE(notice_failed());
        EXPECT_NE(find("CrystalPacks"), nullptr);
        EXPECT_NE(find("DailyGearHeader"), nullptr);
        EXPECT_EQ(find("ChestShopRow") != nullptr, test.chests);
        EXPECT_EQ(find("DailyGearOffers") != nullptr, test.daily);
        EXPECT_EQ(find("BorderBundle") != nullptr, test.daily);
        // The day stays negative until a daily shop has been loaded, so zero or more means that
        // the offers are there.
        EXPECT_EQ(page->day() >= 0, test.daily);
        EXPECT_EQ(engine::testing::file_text(save_path()), test.save) << "a damaged save is never rewritten";
    }
}

// ---------------------------------------------------------------- the day change and the refresh

TEST_F(ShopFixture, UtcMidnightAsksForARebuildWithinASecondWhileShown) {
    const double midnight = std::floor(pages_testing::kNow / kDay + 1) * kDay;
    // The margin of 1.5 seconds is longer than the 1.1 second run below, so that first refresh
    // still falls on the old day and has to stay silent.
    clock.set(midnight - 1.5);
    put("");
    open_shop();
    const int64_t today = page->day();
    run_for(1.1);
    EXPECT_TRUE(host.take().empty());
    clock.set(midnight + 0.2);
    run_for(1.1);
    // Exactly one request. The recording host does not rebuild the page, so the case does it by
    // hand before it reads the new day.
    EXPECT_EQ(host.take(), (Calls{kNewDay}));
    EXPECT_EQ(reopen().day(), today + 1);
    // The offers at the present time and those one second after midnight agree, so they hang on
    // the day and not on the moment of asking.
    EXPECT_EQ(commerce_progress::daily_shop().offers[0].id, commerce_progress::daily_shop(midnight + 1).offers[0].id);
}

TEST_F(ShopFixture, UtcMidnightWhileHiddenAsksOnTheFirstFrameShownAgain) {
    const double midnight = std::floor(pages_testing::kNow / kDay + 1) * kDay;
    clock.set(midnight - 1.5);
    put("");
    open_shop();
    page->hide();
    clock.set(midnight + 30);
    // Three seconds would be enough for several refreshes, but a hidden page makes no request.
    run_for(3);
    EXPECT_TRUE(host.take().empty());
    page->show();
    // A single frame, far less than the refresh interval: showing the page again must check the
    // day at once.
    frame();
    EXPECT_EQ(host.take(), (Calls{kNewDay}));
}

TEST_F(ShopFixture, ARefreshFailureThatLastsUpdatesInPlaceWithoutScrollingEverySecond) {
    put("[currency]\ncrystals=5000\n");
    open_shop();
    page->scroll()->set_v_scroll(400);
    frames(2);
    // Makes sure that the content is tall enough to scroll this far. Otherwise the later
    // comparisons with 0 and 400 would prove nothing.
    ASSERT_EQ(page->scroll()->get_v_scroll(), 400);

    // Breaks the save under a page that was built from a good one, so the failure comes from the
    // refresh and not from the build.
    save_testing::put_save_text(save_path(), "[progress\n");
    run_for(1.1);
    EXPECT_EQ(notice(), "Shop data could not be loaded. Please retry.");
    EXPECT_TRUE(notice_failed());
    EXPECT_EQ(page->scroll()->get_v_scroll(), 0) << "the failure is scrolled into view when it first shows";

    page->scroll()->set_v_scroll(400);
    // Time for about three more refreshes, each meeting the same failure. Scrolling up every time
    // would pull the player away from what they are reading.
    run_for(3.1);
    EXPECT_EQ(notice(), "Shop data could not be loaded. Please retry.");
    EXPECT_EQ(page->scroll()->get_v_scroll(), 400) << "the same failure again is rewritten where it stands";
}

TEST_F(ShopFixture, TheKeptScrollOffsetComesBackTwoFramesAfterTheBuild) {
    put("[currency]\ncrystals=5000\n");
    auto made = std::make_unique<ShopPage>(host);
    // Given before the page is in the tree, when there is nothing to scroll yet, so the page has
    // to hold the offset until its content is laid out.
    made->restore_view(int64_t{300});
    EXPECT_EQ(made->kept_view(), engine::Variant(int64_t{300})) << "a rebuild before the restore keeps the offset";
    page = screen->add_child(std::move(made));
    frame();
    EXPECT_EQ(page->scroll()->get_v_scroll(), 0);
    frames(2);
    EXPECT_EQ(page->scroll()->get_v_scroll(), 300);
    // Once the offset is restored, the kept view follows the live scroll position and no longer
    // the value handed in.
    page->scroll()->set_v_scroll(120);
    EXPECT_EQ(page->kept_view(), engine::Variant(int64_t{120}));
}

// ---------------------------------------------------------------- pulls

TEST_F(ShopFixture, ChestPressesThatAreRefusedShowTheirTextAndChangeNothing) {
    // The save at the press may differ from the one the page was built from (a key spent on another screen).
    const struct {
        const char* built;
        const char* pressed;
        const char* button;
        const char* notice;
    } cases[] = {
        {"[currency]\ncrystals=50\n", "[currency]\ncrystals=50\n", "WayfarerCacheCrystals",
         "Need 80 crystals for a Wayfarer's Cache."},
        {"[chests]\nwayfarer_keys=1\n", "[chests]\nwayfarer_keys=0\n", "WayfarerCacheUseAll",
         "You need a Wayfarer's Key."},
        {"[chests]\nwarden_keys=1\n", "[chests]\nwarden_keys=0\n", "WardenVaultKey", "You need a Warden's Key."},
        {"[chests]\nwayfarer_keys=1\n", "[chests]\nwayfarer_keys=1\nwarden_pity=11\n", "WayfarerCacheKey",
         "Warden's Vault pity could not be read. Nothing was changed."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.button);
        put(test.built);
        reopen();
        // The press has to be one the page offers. A disabled button here would mean that the case
        // no longer tests an outdated page.
        ASSERT_FALSE(button(test.button)->is_disabled());
        // Changes the save without building the page again. The text read back next is the
        // reference for "nothing was written".
        put(test.pressed);
        const std::string before = engine::testing::file_text(save_path());
        tap(test.button);
        frames(2);
        EXPECT_FALSE(page->animating());
        EXPECT_EQ(notice(), test.notice);
        EXPECT_TRUE(notice_failed());
        EXPECT_TRUE(host.take().empty());
        EXPECT_EQ(engine::testing::file_text(save_path()), before);
    }
    // Too few crystals still leave the crystal row pressable, only not highlighted.
    put("[currency]\ncrystals=50\n");
    reopen();
    EXPECT_FALSE(button("WayfarerCacheCrystals")->is_disabled());
    // The save has 50 crystals and the pull costs 80: the press stays possible so that its refusal
    // can name the price.
    EXPECT_FALSE(menu_page_ui::looks_actionable(*button("WayfarerCacheCrystals")));
}

TEST_F(ShopFixture, EachPullCommitsPlaysTheOpeningAndRevealsOnlyEquipment) {
    put("[chests]\nwayfarer_keys=40\n");
    open_shop();
    bool stones = false;
    bool equipment = false;
    // What a pull gives is not known beforehand, so keys are spent until both kinds have been
    // seen. The 40 keys are the limit: if they run out first, the last check fails.
    for (int64_t keys = 40; keys > 0 && !(stones && equipment); --keys) {
        tap("WayfarerCacheKey");
        EXPECT_TRUE(page->animating());
        EXPECT_EQ(stored_whole("chests", "wayfarer_keys"), keys - 1) << "the pull is saved before the opening plays";
        // Nothing answers while the chest opens, not even another key or the use-all row.
        tap("WayfarerCacheKey");
        tap("WayfarerCacheUseAll");
        EXPECT_EQ(stored_whole("chests", "wayfarer_keys"), keys - 1);
        // Longer than the opening, after which the page must be free for the next key.
        run_for(3);
        ASSERT_FALSE(page->animating());
        const Calls calls = host.take();
        ASSERT_FALSE(calls.empty());
        // The change is announced before the reveal. Forge Stones end with that one call, while
        // equipment is followed by a request to show it.
        ASSERT_EQ(calls.front().rfind("changed Wayfarer's Cache: ", 0), 0U) << calls.front();
        if (calls.front().find("Forge Stones!") != std::string::npos) {
            stones = true;
            EXPECT_EQ(calls.size(), 1U);
        } else {
            equipment = true;
            EXPECT_EQ(calls, (Calls{calls.front(), "reveal"}));
        }
    }
    EXPECT_TRUE(stones && equipment);
}

TEST_F(ShopFixture, APageThatLeavesDuringTheOpeningSignalsNothingAndKeepsThePull) {
    put("[chests]\nwarden_keys=1\n");
    open_shop();
    tap("WardenVaultKey");
    ASSERT_TRUE(page->animating());
    // remove_child hands the page over, so it is still alive but outside the tree when its opening
    // would have ended. Its pending work must not call a hub that it has left.
    std::unique_ptr<engine::Node> gone = screen->remove_child(page);
    run_for(3);
    EXPECT_TRUE(host.calls.empty());
    // The key was spent and saved at the press, so leaving early costs the player the animation
    // but not the pull.
    EXPECT_EQ(stored_whole("chests", "warden_keys"), 0);
    // `gone` owns the page and frees it when the test ends, so the fixture's pointer must not
    // outlive it.
    page = nullptr;
}

TEST_F(ShopFixture, UsingAllKeysOpensThemInOneSaveAndAsksForTheBatchReveal) {
    put("[chests]\nwayfarer_keys=3\n");
    open_shop();
    tap("WayfarerCacheUseAll");
    // The batch skips the chest opening, and three keys give one message and one reveal instead of
    // three of each.
    EXPECT_FALSE(page->animating());
    EXPECT_EQ(host.take(), (Calls{"changed Opened all 3 Wayfarer's Cache keys.", "reveal"}));
    EXPECT_EQ(stored_whole("chests", "wayfarer_keys"), 0);
}

// ---------------------------------------------------------------- the other offers

TEST_F(ShopFixture, EveryOfferReachesItsOperationAndOnlySuccessReachesTheHub) {
    const commerce_progress::DailyShop shop = commerce_progress::daily_shop();
    const std::string rare(equipment_catalog::item(shop.offers[0].id)->name);
    // `left` is the balance afterwards: a success takes the price (2000 - 1500 = 500), a refusal
    // leaves it as it was. Several rows sit on the limit, with exactly 250, 300, 3000 or 12000
    // crystals accepted and 99, 299 or 11999, one too few, refused. FollowProgress is free and
    // works with none.
    const struct {
        int64_t crystals;
        const char* button;
        Calls calls;
        const char* notice;
        int64_t left;
    } cases[] = {
        {2000, "BuyOffer0", {"changed Rare " + rare + " acquired. Equip in Stats.", "reveal"}, "", 500},
        {100, "BuyOffer1", {}, "Not enough crystals. Need 3750.", 100},
        {150, "BuyCube", {"changed One reroll cube purchased for 100 crystals."}, "", 50},
        {99, "BuyCube", {}, "Not enough crystals. Need 100 for one reroll cube.", 99},
        {250, "BuyFloorWipe", {"changed One floor wipe purchased for 250 crystals. One use per stage attempt."}, "",
         0},
        {300, "BuyTickets_dig", {"changed 10 Dungeon Run tickets purchased for 300 crystals."}, "", 0},
        {299, "BuyTickets_tower", {}, "Need 300 crystals for 10 play tickets.", 299},
        {3000, "BuyChampion_brog", {"changed Brog unlocked! Choose your champion in Stats."}, "", 0},
        {11999, "BuyAllChampions", {}, "Not enough crystals. Need 12000.", 11999},
        {12000, "BuyAllChampions", {"changed All champions unlocked! Choose your champion in Stats."}, "", 0},
        {0, "FollowProgress", {"changed Border selection saved."}, "", 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.button);
        // The save is written afresh for each case, so nothing bought in an earlier row is still
        // owned. The cast is there because %lld wants a long long, which int64_t need not be.
        put(engine::format("[currency]\ncrystals=%lld\n", static_cast<long long>(test.crystals)));
        reopen();
        tap(test.button);
        frames(1);
        EXPECT_EQ(host.take(), test.calls);
        EXPECT_EQ(notice(), test.notice);
        EXPECT_EQ(stored_whole("currency", "crystals"), test.left);
    }
}

TEST_F(ShopFixture, ABoughtDailyOfferIsSoldForTheRestOfTheDayAndTheOtherStaysOnSale) {
    // 9000 - 3750 leaves 5250, still more than 1500. The other offer is therefore highlighted
    // after the first purchase, and "Sold" cannot be mistaken for a lack of crystals.
    put("[currency]\ncrystals=9000\n");
    open_shop();
    tap("BuyOffer1");
    // The sold mark has to come from the save, since the new page knows nothing of the old one.
    reopen();
    EXPECT_EQ(caption("BuyOffer1"), "Sold");
    EXPECT_TRUE(button("BuyOffer1")->is_disabled());
    EXPECT_EQ(caption("BuyOffer0"), "1500");
    EXPECT_TRUE(menu_page_ui::looks_actionable(*button("BuyOffer0")));
    tap("BuyOffer0");
    reopen();
    EXPECT_EQ(caption("BuyOffer0"), "Sold");
}

TEST_F(ShopFixture, OwningEveryChampionAndBorderLeavesOnlyOwnedButtons) {
    // 90000 crystals are more than any price here, so the buttons are disabled because everything
    // is owned and not because the player cannot pay.
    put("[currency]\ncrystals=90000\n[champions]\nowned=[\"rat\", \"brog\", \"hedgey\", \"otto\", \"tuck\", "
        "\"bruno\"]\n[overlays]\nowned=[1, 2, 3, 4]\n");
    open_shop();
    for (const char* name : {"BuyAllChampions", "BuyChampion_rat", "BuyChampion_brog", "BuyChampion_hedgey",
                             "BuyChampion_otto", "BuyChampion_tuck", "BuyChampion_bruno", "BuyAllBorders"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(caption(name), "Owned");
        EXPECT_TRUE(button(name)->is_disabled());
        EXPECT_FALSE(menu_page_ui::looks_actionable(*button(name)));
    }
}

TEST_F(ShopFixture, TheBorderPreviewOpensOnceAndClosesBeforeItsPurchase) {
    // One crystal below the price and exactly the price. In both cases confirming closes the
    // preview first, so a refusal is shown on the page itself.
    const struct {
        int64_t crystals;
        Calls calls;
        const char* notice;
    } cases[] = {
        {19999, {}, "Not enough crystals. Need 20000."},
        {20000, {"changed All borders unlocked. Choose one in Hero > Borders."}, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.crystals);
        put(engine::format("[currency]\ncrystals=%lld\n", static_cast<long long>(test.crystals)));
        reopen();
        tap("BuyAllBorders");
        // The second press comes while the preview is open and must not put another one on top.
        tap("BuyAllBorders");
        int previews = 0;
        // Looks at the page's direct children alone; the comparison adds 1 for each preview found.
        for (const engine::Node* child : page->get_children()) previews += child->get_name() == "BorderPurchase";
        EXPECT_EQ(previews, 1);
        frames(2);
        EXPECT_EQ(caption("CancelBuyAllBorders"), "Cancel");
        tap("ConfirmBuyAllBorders");
        EXPECT_EQ(page->find_child("BorderPurchase", false), nullptr);
        EXPECT_EQ(host.take(), test.calls);
        EXPECT_EQ(notice(), test.notice);
    }
    // The recording host has not rebuilt the page after the purchase, so the button can still open
    // the preview. Cancelling must close it without a call to the hub.
    tap("BuyAllBorders");
    tap("CancelBuyAllBorders");
    EXPECT_EQ(page->find_child("BorderPurchase", false), nullptr);
    EXPECT_TRUE(host.take().empty());
}

TEST_F(ShopFixture, TheLatestStageBorderFlashesOnlyWhenTheBorderChangesAndMotionIsOn) {
    // The theme service runs the border flash, so it has to be in the tree before a page asks for
    // one.
    auto* theme = dynamic_cast<UITheme*>(engine::services::add(tree, "UITheme", std::make_unique<UITheme>()));
    ASSERT_NE(theme, nullptr);
    // Run 2 earns the Iron border (tier 1); the save may have Wood (tier 0) in use.
    const struct {
        const char* name;
        const char* save;
        bool flash;
    } cases[] = {
        {"already in use", "", false},
        {"another in use, reduced motion", "[overlays]\nequipped=0\n[settings]\nreduced_motion=true\n", false},
        {"another in use", "[overlays]\nequipped=0\n", true},
    };
    const Calls saved = {"changed Border selection saved."};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Written raw, because the progress section decides which border was earned last. Without
        // an [overlays] section the earned border counts as the one in use, so there is no change
        // to flash for.
        save_testing::put_save_text(save_path(), std::string("[progress]\nversion=3\nchapter=2\n") + test.save);
        reopen();
        tap("FollowProgress");
        EXPECT_EQ(theme->border_transition_busy(), test.flash);
        // The choice is saved at the press in all three cases, with a flash or without; the flash
        // holds back the announcement only.
        EXPECT_EQ(stored_value("overlays", "equipped"), engine::Variant(int64_t{1}));
        if (test.flash) {
            EXPECT_TRUE(host.take().empty()) << "the result waits for the flash's peak";
            tap("FollowProgress");
            // Just past the peak, where the single result is due. The extra 0.05 seconds keep the
            // check off the exact moment.
            run_for(UITheme::BRIGHTEN_SECONDS + 0.05);
            EXPECT_EQ(host.take(), saved) << "a press during the flash is not a second result";
            run_for(UITheme::SETTLE_SECONDS + 0.05);
            EXPECT_FALSE(theme->border_transition_busy());
        }
        // In the flash case the result was taken at the peak, so an empty list here means that
        // nothing more came while the flash settled.
        EXPECT_EQ(host.take(), test.flash ? Calls{} : saved);
    }
}

// ---------------------------------------------------------------- in the hub

TEST_F(ShopFixture, TheHubsShopTabIsThePageAndAPurchaseComesBackWithItsTextWhereThePlayerWas) {
    put_stocked();
    open(0);
    auto* shop = dynamic_cast<ShopPage*>(node("ShopOffers"));
    ASSERT_NE(shop, nullptr);
    // An offset away from the top, so that its return after the purchase can be told from a page
    // that simply starts at 0.
    shop->scroll()->set_v_scroll(500);
    press("BuyCube");
    frames(3);
    // The hub builds a new page after a purchase, so the node is looked up again; the old pointer
    // must not be used past this point.
    shop = dynamic_cast<ShopPage*>(node("ShopOffers"));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->notice()->get_text(), "One reroll cube purchased for 100 crystals.");
    // The new page shows the message of the purchase made on the old one, in the plain text colour
    // and not in the failure colour.
    EXPECT_EQ(shop->notice()->get_theme_color("font_color"), menu_page_ui::TEXT_COLOR);
    EXPECT_EQ(shop->scroll()->get_v_scroll(), 500);
    // The stocked save's 2000 crystals less the cube's 100.
    EXPECT_EQ(stored_whole("currency", "crystals"), 1900);
}

TEST_F(ShopFixture, TheHubRebuildsTheShopWithTheNewDaysOffersAtMidnight) {
    const double midnight = std::floor(pages_testing::kNow / kDay + 1) * kDay;
    // Half a second before midnight, so the hub builds its first page with the old day's offers.
    clock.set(midnight - 0.5);
    put("");
    open(0);
    const int64_t today = dynamic_cast<ShopPage*>(node("ShopOffers"))->day();
    clock.set(midnight + 0.5);
    // Long enough for the page's one-second refresh to notice the new day and for the hub to
    // answer with a new page.
    run_for(1.2);
    auto* shop = dynamic_cast<ShopPage*>(node("ShopOffers"));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->day(), today + 1);
    // The text has gone from the old page through the hub to the new one, so the player is told
    // why the offers changed.
    EXPECT_EQ(shop->notice()->get_text(), ShopPage::NEW_DAY);
}

}  // namespace
