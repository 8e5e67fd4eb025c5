// The store service over a scripted phone store and an account that answers redemptions as a test says: prices,
// every checkout outcome, purchases found again at a connection, and a token reported twice.

#include "Scripts/cloud/store_billing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/fake_billing.h"
#include "engine/scene/scene_tree.h"

namespace {

using engine::BillingPlugin;
using engine::FakeBillingPlugin;
using engine::Purchase;
using Lines = std::vector<std::string>;

// FakeAccount hands this out, and the tests look for it in the phone store's calls.
const std::string kAccountId(64, 'c');
// What line() makes of credited(100): "ok ", the message, then the amount.
const std::string kCredited100 = "ok +100 crystals. Thank you for your support! crystals=100";

// Zero crystals is still a success: it stands for a purchase the server had credited before, and
// its message names no amount.
PurchaseResult credited(int64_t crystals) {
    PurchaseResult result;
    result.ok = true;
    result.crystals = crystals;
    result.message = crystals > 0 ? "+" + std::to_string(crystals) + " crystals. Thank you for your support!"
                                  : "Purchase confirmed.";
    return result;
}

// Only the message is set; ok keeps its default, which line() shows as "failed".
PurchaseResult refused(std::string message) {
    PurchaseResult result;
    result.message = std::move(message);
    return result;
}

// Puts a result into one text so that a test can compare whole lists of outcomes. The amount and
// the pending mark appear only when set, so a pending payment ends in " pending" with no
// "crystals=".
std::string line(const PurchaseResult& result) {
    std::string text = (result.ok ? "ok " : "failed ") + result.message;
    if (result.crystals != 0) text += " crystals=" + std::to_string(result.crystals);
    if (result.pending) text += " pending";
    return text;
}

// The account side: signed in or not, and each redemption answered by `answer` (the pack's crystals by default),
// held until release() when `hold` is set.
class FakeAccount final : public PurchaseAccount {
public:
    engine::Task<bool> ensure_signed_in() override {
        // Counted so that a test can show a purchase was turned down before the account was asked.
        ++sign_in_checks;
        co_return signed_in;
    }
    std::string obfuscated_account_id() const override { return kAccountId; }
    // The texts are taken by value because the coroutine may wait at `released` and still reads
    // product_id afterwards; a reference could outlive the caller's string.
    engine::Task<PurchaseResult> redeem_purchase(std::string product_id, std::string purchase_token) override {
        // Recorded before the wait, so a held redemption already shows in the list.
        redeemed.push_back(product_id + " " + purchase_token);
        // Read once per redemption: clearing `hold` later does not free one that is already
        // waiting, only release() does.
        if (hold) co_await released;
        // `answer` is looked up after the wait, so the one set at release time counts. Without it,
        // ids other than crystals_100 are credited with 1000.
        co_return answer ? answer(product_id) : credited(product_id == "crystals_100" ? 100 : 1000);
    }
    // Resumes what is waiting now. A redemption that starts to wait afterwards needs a release of
    // its own.
    void release() { released.emit(); }
    // Puts the settings and records back to their initial values, so that a table row starts like
    // a new test.
    void reset() {
        signed_in = true;
        hold = false;
        answer = nullptr;
        sign_in_checks = 0;
        redeemed.clear();
    }

    bool signed_in = true;
    bool hold = false;
    std::function<PurchaseResult(const std::string&)> answer;
    int sign_in_checks = 0;
    Lines redeemed;

private:
    engine::Signal<> released;
};

// Holds a Store in a scene tree between a scripted phone store and a fake account. A test scripts
// `billing` and `account`, calls open(), then settle() to deliver the phone store's answers, and
// reads the outcomes with take_results().
struct StoreTest : ::testing::Test {
    // `billing` is taken before open() moves the plugin into the store, and stays the test's way
    // to reach it. It relies on `plugin` being declared first, since members are initialised in
    // that order.
    StoreTest() : plugin(std::make_unique<FakeBillingPlugin>()), billing(plugin.get()) {}

    // The service enters the tree, as at start-up.
    void open(bool configured = true) { open_with(std::move(plugin), configured); }
    void open_with(std::unique_ptr<BillingPlugin> client, bool configured) {
        // The signals are connected after the store has entered the tree, so anything it emitted
        // while entering would not be recorded.
        store = tree.get_root()->add_child(std::make_unique<Store>(std::move(client), account, configured));
        store->purchase_finished.connect(nullptr,
                                         [this](const PurchaseResult& result) { results.push_back(line(result)); });
        store->products_changed.connect(nullptr, [this] { ++price_updates; });
    }
    // Lets the phone store answer everything asked so far, and what those answers ask in turn.
    void settle() {
        // One flush may not be enough: the connection's answer makes the store ask for prices and
        // purchases, which need answers too.
        for (int round = 0; round < 4; ++round) billing->flush();
    }
    // A new phone store and account for the next case of a table; the store was closed.
    void start_over() {
        // The old plugin went into the store that close() removed, so `billing` has to be pointed
        // at the new one. price_updates is not reset and keeps counting across rows.
        plugin = std::make_unique<FakeBillingPlugin>();
        billing = plugin.get();
        account.reset();
        results.clear();
    }
    void close() {
        // remove_child() hands the node over, and it is destroyed when this method returns. The
        // client it owned goes with it, so `billing` must not be used again before start_over().
        const std::unique_ptr<engine::Node> removed = tree.get_root()->remove_child(store);
        store = nullptr;
    }
    // Empties the list as it reads it, so the next check sees only what was reported since.
    Lines take_results() { return std::exchange(results, {}); }
    // Matches the whole text of a call, arguments included: "purchase" alone would not find
    // "purchase crystals_100".
    bool asked(const std::string& call) const {
        return std::find(billing->calls.begin(), billing->calls.end(), call) != billing->calls.end();
    }

    // Declared before the tree so that it is destroyed after it: a store still in the tree at the
    // end of a test uses this account.
    FakeAccount account;
    // Empty once open() has run, so a test can open only one store from it unless start_over()
    // makes another.
    std::unique_ptr<FakeBillingPlugin> plugin;
    FakeBillingPlugin* billing;
    engine::SceneTree tree;
    // Owned by the tree; close() sets it back to null.
    Store* store = nullptr;
    Lines results;
    int price_updates = 0;
};

TEST_F(StoreTest, ConnectsAtStartUpAndLearnsThePricesOfThePacks) {
    open();
    EXPECT_TRUE(store->is_available());
    // Available means there is a phone store to talk to; ready also needs the connection and a
    // price, which come only with settle().
    EXPECT_FALSE(store->is_ready());
    EXPECT_EQ(store->price("crystals_100"), "");
    settle();
    // The order matters: nothing is asked before the connection, and then one query covers the
    // three packs.
    EXPECT_EQ(billing->calls, (Lines{"connect", "query_product_details crystals_100 crystals_1000 crystals_10000",
                                     "query_purchases"}));
    EXPECT_TRUE(store->is_ready());
    EXPECT_EQ(price_updates, 1);
    EXPECT_EQ(store->price("crystals_100"), "$0.99");
    EXPECT_EQ(store->price("crystals_10000"), "$59.99");
    // An id that is not a pack has an empty price, not an error.
    EXPECT_EQ(store->price("gold_bar"), "");
    EXPECT_TRUE(take_results().empty());
}

TEST_F(StoreTest, APackWithoutOffersHasNoPrice) {
    // Three cases in one catalog: a pack with no offers, one with two, where the first is the
    // price shown, and a product that is no pack. crystals_10000 is missing altogether.
    billing->catalog = {{"crystals_100", {}}, {"crystals_1000", {{"€8.49"}, {"€7.99"}}}, {"gold_bar", {{"€1.00"}}}};
    open();
    settle();
    EXPECT_EQ(store->price("crystals_100"), "");
    EXPECT_EQ(store->price("crystals_1000"), "€8.49");
    EXPECT_EQ(store->price("crystals_10000"), "");
    // One priced pack is enough to be ready.
    EXPECT_TRUE(store->is_ready());
}

TEST_F(StoreTest, WithNoPriceKnownTheStoreIsNotReadyToSell) {
    billing->catalog = {{"crystals_100", {}}, {"crystals_1000", {}}, {"crystals_10000", {}}};
    open();
    settle();
    // The answer arrived, so the change is announced even though it brought no price.
    EXPECT_EQ(price_updates, 1);
    EXPECT_FALSE(store->is_ready());
    EXPECT_EQ(store->price("crystals_1000"), "");
    billing->calls.clear();
    store->buy("crystals_1000");
    EXPECT_EQ(take_results(), (Lines{"failed Google Play is not ready yet. Please retry in a moment."}));
    // The store checks that it is ready before it asks the account anything.
    EXPECT_EQ(account.sign_in_checks, 0);
    EXPECT_TRUE(billing->calls.empty());  // connected already: no new connection
}

TEST_F(StoreTest, PricesUnavailableAreOnlyAWarning) {
    billing->script.details_code = BillingPlugin::kBillingUnavailable;
    // Has to exist before the store opens, or the warning would be missed.
    const engine::LogCapture log;
    open();
    settle();
    EXPECT_EQ(log.texts(engine::LogLevel::Warning),
              (Lines{"Crystal pack prices unavailable: Fake store: details unavailable."}));
    // Unlike an answer without prices, a failed query announces no change.
    EXPECT_EQ(price_updates, 0);
    EXPECT_FALSE(store->is_ready());
    EXPECT_TRUE(take_results().empty());
}

TEST_F(StoreTest, WithoutAPluginOrCloudSettingsTheStoreIsUnavailableAndCallsNothing) {
    struct Case {
        const char* name;
        bool use_fake;
        bool configured;
    };
    for (const Case& c : {Case{"no plugin on this platform", false, true}, Case{"cloud not configured", true, false},
                          Case{"neither", false, false}}) {
        SCOPED_TRACE(c.name);
        const engine::LogCapture log;
        std::unique_ptr<BillingPlugin> client;
        if (c.use_fake) {
            auto fake = std::make_unique<FakeBillingPlugin>();
            // A paid purchase waits in this phone store, so a store that asked for it in spite of
            // the missing settings would redeem it and fail the checks below.
            fake->owned = {{"held", BillingPlugin::kPurchased, {"crystals_100"}}};
            client = std::move(fake);
        } else {
            client = std::make_unique<engine::NoBillingPlugin>();
        }
        // Watches the client without owning it, and is made before the move because `client` is
        // empty afterwards.
        const engine::Weak<BillingPlugin> let_go(client.get());
        results.clear();
        open_with(std::move(client), c.configured);
        // Runs one frame, so that work put off to the next frame is done before the checks.
        tree.iterate(0.0);
        EXPECT_FALSE(let_go);  // no client is kept, so nothing can ask the phone store anything
        EXPECT_FALSE(store->is_available());
        EXPECT_FALSE(store->is_ready());
        store->buy("crystals_100");
        // The pack id is checked before readiness: an unknown pack gets its own text even when the
        // store is unavailable.
        store->buy("gold_bar");
        EXPECT_EQ(take_results(), (Lines{"failed Google Play is not ready yet. Please retry in a moment.",
                                         "failed Unknown crystal pack."}));
        EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
        EXPECT_TRUE(account.redeemed.empty());
        EXPECT_EQ(account.sign_in_checks, 0);
        close();
    }
}

TEST_F(StoreTest, ABoughtPackIsTiedToTheAccountAndCreditedThroughIt) {
    open();
    settle();
    store->buy("crystals_1000");
    EXPECT_EQ(account.sign_in_checks, 1);
    // The account id reaches the phone store with the purchase, which ties the payment to this
    // player.
    EXPECT_EQ(billing->obfuscated_account_id(), kAccountId);
    EXPECT_TRUE(asked("purchase crystals_1000"));
    EXPECT_TRUE(take_results().empty());  // the outcome comes with the store's report
    settle();
    // The token is the one the fake phone store gave the purchase, passed on together with the
    // pack's id.
    EXPECT_EQ(account.redeemed, (Lines{"crystals_1000 fake-purchase-1"}));
    EXPECT_EQ(take_results(), (Lines{"ok +1000 crystals. Thank you for your support! crystals=1000"}));
}

TEST_F(StoreTest, EveryFailedCheckoutIsReportedOnceWithItsText) {
    struct Case {
        const char* name;
        // Runs after the start-up has settled, so the fault meets the checkout and not the
        // connection.
        std::function<void(StoreTest&)> arrange;
        const char* product;
        std::string reported;
        // True when the store asked for a checkout, even if it then failed to open, as in the
        // third row.
        bool checkout_opened;
    };
    const std::vector<Case> cases = {
        {"unknown pack", [](StoreTest&) {}, "gold_bar", "failed Unknown crystal pack.", false},
        {"not signed in", [](StoreTest& t) { t.account.signed_in = false; }, "crystals_100",
         "failed Connect to the internet to buy crystals.", false},
        {"checkout does not open",
         [](StoreTest& t) { t.billing->script.launch_code = BillingPlugin::kBillingUnavailable; }, "crystals_100",
         "failed Could not open Google Play checkout. Please retry.", true},
        {"player cancels", [](StoreTest& t) { t.billing->script.outcome_code = BillingPlugin::kUserCanceled; },
         "crystals_100", "failed Purchase cancelled. You were not charged.", true},
        {"other store code", [](StoreTest& t) { t.billing->script.outcome_code = 7; }, "crystals_100",
         "failed Google Play could not complete the purchase (code 7).", true},
        {"redemption fails",
         [](StoreTest& t) { t.account.answer = [](const std::string&) { return refused("The server is busy."); }; },
         "crystals_100",
         "failed Payment received but not confirmed yet: The server is busy. Your crystals will be added "
         "automatically.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        open();
        settle();
        c.arrange(*this);
        store->buy(c.product);
        settle();
        EXPECT_EQ(take_results(), (Lines{c.reported}));
        EXPECT_EQ(asked("purchase " + std::string(c.product)), c.checkout_opened);
        // The account id is set only on the way to a checkout; a purchase refused earlier leaves
        // the phone store alone.
        EXPECT_EQ(asked("set_obfuscated_account_id " + kAccountId), c.checkout_opened);
        close();
    }
}

TEST_F(StoreTest, BuyingWhileDisconnectedConnectsAgain) {
    billing->script.connect_code = BillingPlugin::kBillingUnavailable;
    {
        // The capture ends with this block, so it covers only the refused connection.
        const engine::LogCapture log;
        open();
        settle();
        EXPECT_EQ(log.texts(engine::LogLevel::Warning),
                  (Lines{"Play Billing connection failed: Fake store: connection refused."}));
    }
    billing->script.connect_code = BillingPlugin::kOk;
    // A purchase made while disconnected is refused at once and not kept for later; what it does
    // start is a new connection, which settle() completes.
    store->buy("crystals_100");
    EXPECT_EQ(take_results(), (Lines{"failed Google Play is not ready yet. Please retry in a moment."}));
    EXPECT_FALSE(asked("purchase crystals_100"));
    settle();
    EXPECT_TRUE(store->is_ready());

    billing->drop_connection();
    settle();
    EXPECT_FALSE(store->is_ready());
    // Cleared so that the list below holds only what this purchase attempt asks for.
    billing->calls.clear();
    store->buy("crystals_100");
    EXPECT_EQ(take_results(), (Lines{"failed Google Play is not ready yet. Please retry in a moment."}));
    EXPECT_EQ(billing->calls, (Lines{"connect"}));
    settle();
    store->buy("crystals_100");
    settle();
    EXPECT_EQ(take_results(), (Lines{kCredited100}));
}

TEST_F(StoreTest, APurchaseOfTwoPacksRedeemsThemOneAfterTheOtherAndSkipsUnknownIds) {
    billing->owned = {{"two-packs", BillingPlugin::kPurchased, {"crystals_100", "gold_bar", "crystals_1000"}}};
    // Holding the redemptions makes their order visible: if both started together, both would be
    // in the list before the first release.
    account.hold = true;
    open();
    settle();
    EXPECT_EQ(account.redeemed, (Lines{"crystals_100 two-packs"}));
    // Ends the first redemption, and the second starts within this same call and then waits
    // itself. That is why a second release follows. "gold_bar" between them is passed over.
    account.release();
    EXPECT_EQ(account.redeemed, (Lines{"crystals_100 two-packs", "crystals_1000 two-packs"}));
    account.release();
    EXPECT_EQ(take_results(),
              (Lines{kCredited100, "ok +1000 crystals. Thank you for your support! crystals=1000"}));
}

TEST_F(StoreTest, APendingPaymentIsAnnouncedOnceAndCreditedWhenTheStoreConfirmsIt) {
    // The checkout itself succeeds, but the payment is reported as pending.
    billing->script.outcome_state = BillingPlugin::kPending;
    open();
    settle();
    store->buy("crystals_100");
    settle();
    EXPECT_EQ(take_results(), (Lines{"ok Payment pending. Crystals arrive when Google Play confirms it. pending"}));
    EXPECT_TRUE(account.redeemed.empty());

    // Still pending at the next connection: not announced again.
    billing->drop_connection();
    settle();
    // Connects the fake directly, so no purchase attempt adds a "not ready" line to the results.
    billing->connect();
    settle();
    // The second connection finds the same pending purchase; the store remembers that it has
    // announced this token.
    EXPECT_TRUE(take_results().empty());
    EXPECT_TRUE(account.redeemed.empty());

    ASSERT_TRUE(billing->confirm_pending("fake-purchase-1"));
    settle();
    EXPECT_EQ(account.redeemed, (Lines{"crystals_100 fake-purchase-1"}));
    EXPECT_EQ(take_results(), (Lines{kCredited100}));
}

TEST_F(StoreTest, APendingPaymentConfirmedWhileAwayIsCreditedAtTheNextConnection) {
    billing->script.outcome_state = BillingPlugin::kPending;
    open();
    settle();
    store->buy("crystals_100");
    settle();
    EXPECT_EQ(take_results().size(), 1u);

    billing->drop_connection();
    settle();
    // Changes the held purchase without reporting it, so only the query at the next connection can
    // reveal it.
    billing->owned.front().state = BillingPlugin::kPurchased;  // confirmed while the game was not connected
    store->buy("crystals_100");  // not ready: connects again
    // Drops the "not ready" line, so that only the credit is left to compare.
    take_results();
    settle();
    EXPECT_EQ(account.redeemed, (Lines{"crystals_100 fake-purchase-1"}));
    EXPECT_EQ(take_results(), (Lines{kCredited100}));
}

// Nobody is waiting for a purchase found at a connection, so failures, pending answers and credits
// of zero stay silent. The same answers after a checkout are reported.
TEST_F(StoreTest, PurchasesFoundAtConnectionAreToldOnlyWhenTheyCreditCrystals) {
    struct Case {
        const char* name;
        Purchase held;
        std::function<PurchaseResult(const std::string&)> answer;
        // Whether the account was asked at all. An empty token, an unknown state or a product that
        // is no pack stops the purchase before that.
        bool redeemed;
    };
    const std::vector<Case> cases = {
        {"already credited", {"old", BillingPlugin::kPurchased, {"crystals_100"}},
         [](const std::string&) { return credited(0); }, true},
        {"redemption fails", {"old", BillingPlugin::kPurchased, {"crystals_100"}},
         [](const std::string&) { return refused("Could not reach the server."); }, true},
        {"server says pending", {"old", BillingPlugin::kPurchased, {"crystals_100"}},
         [](const std::string&) {
             PurchaseResult pending;
             pending.ok = true;
             pending.pending = true;
             pending.message = "Payment pending. Crystals arrive when Google Play confirms it.";
             return pending;
         },
         true},
        {"no token", {"", BillingPlugin::kPurchased, {"crystals_100"}}, nullptr, false},
        {"state unknown", {"odd", 0, {"crystals_100"}}, nullptr, false},
        {"only unknown products", {"old", BillingPlugin::kPurchased, {"gold_bar"}}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        // Set before open(), because the start-up's own purchases query is what finds it.
        billing->owned = {c.held};
        account.answer = c.answer;
        open();
        settle();
        EXPECT_EQ(account.redeemed.size(), c.redeemed ? 1u : 0u);
        EXPECT_TRUE(take_results().empty());
        close();
    }
}

TEST_F(StoreTest, AFailedPurchasesAnswerHandlesNothing) {
    billing->owned = {{"old", BillingPlugin::kPurchased, {"crystals_100"}}};
    // The paid purchase is there, but the answer carries a failure code, so its contents are not
    // acted on.
    billing->script.purchases_code = BillingPlugin::kServiceDisconnected;
    open();
    settle();
    EXPECT_TRUE(account.redeemed.empty());
    EXPECT_TRUE(take_results().empty());
}

TEST_F(StoreTest, ATokenBeingRedeemedIsLeftAloneUntilItsRedemptionEnds) {
    const Purchase held{"twice", BillingPlugin::kPurchased, {"crystals_100"}};
    billing->owned = {held};
    account.hold = true;
    open();
    settle();
    ASSERT_EQ(account.redeemed, (Lines{"crystals_100 twice"}));

    // The same purchase, reported by the checkout as well and by a second purchases answer.
    billing->purchase_updated.emit(BillingPlugin::kOk, {held});
    billing->query_purchases();
    settle();
    // Two more reports of the same token add no second redemption while the first is held.
    EXPECT_EQ(account.redeemed, (Lines{"crystals_100 twice"}));
    EXPECT_TRUE(take_results().empty());

    account.release();
    // One result for three reports.
    EXPECT_EQ(take_results(), (Lines{kCredited100}));

    // Free again: a later report redeems it anew; the server finds it credited.
    account.hold = false;
    account.answer = [](const std::string&) { return credited(0); };
    // Reported through the checkout's signal, so even a credit of zero is told, unlike one found
    // at a connection.
    billing->purchase_updated.emit(BillingPlugin::kOk, {held});
    EXPECT_EQ(account.redeemed.size(), 2u);
    EXPECT_EQ(take_results(), (Lines{"ok Purchase confirmed."}));
}

TEST_F(StoreTest, AStoreFreedDuringARedemptionReportsNothingLater) {
    billing->owned = {{"late", BillingPlugin::kPurchased, {"crystals_100"}}};
    account.hold = true;
    open();
    settle();
    ASSERT_EQ(account.redeemed.size(), 1u);
    // The node is freed in the next frame, which iterate() runs; `store` must not be used after
    // that.
    store->queue_free();
    tree.iterate(0.0);
    // The account outlives the store, so the held redemption still ends, but its result must not
    // reach the freed store or its listeners.
    account.release();
    EXPECT_TRUE(results.empty());
}

}  // namespace
