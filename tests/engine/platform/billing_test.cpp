/*
 * Drives the fake store and checks its reports as plain text. A request to the fake only queues
 * its answer; flush(), called by take() or by the frames of a tree the store is attached to,
 * delivers the answers in the order they were asked for. BillingFixture turns each report into one
 * line of events, so a test compares whole sequences, including that nothing else came. The script
 * members choose the failures and outcomes, and purchase() alone also answers directly, with its
 * launch code.
 */
#include "engine/platform/fake_billing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

using Events = std::vector<std::string>;

// Each purchase adds a space, then token/state/ids, for example "
// fake-purchase-1/1/crystals_1000". No purchases give an empty text, so such a report ends with
// its code.
std::string describe(const std::vector<Purchase>& purchases) {
    std::string text;
    for (const Purchase& purchase : purchases) {
        text += " " + purchase.token + "/" + std::to_string(purchase.state);
        for (const std::string& id : purchase.product_ids) text += "/" + id;
    }
    return text;
}

// Every report of the plugin, as one line each.
struct BillingFixture {
    // The handlers capture this, so a fixture has to stay where it was built; a copy's store would
    // still write to the first one's events.
    BillingFixture() {
        store.connected.connect(nullptr, [this] { events.push_back("connected"); });
        store.disconnected.connect(nullptr, [this] { events.push_back("disconnected"); });
        store.connection_error.connect(nullptr, [this](int code, const std::string& message) {
            events.push_back("connection_error " + std::to_string(code) + " " + message);
        });
        store.product_details.connect(
            nullptr, [this](int code, const std::string& message, const std::vector<ProductDetails>& products) {
                // The message is quoted so that an empty one remains visible, and each offer adds
                // its price: "details 0 '' crystals_100=$0.99".
                std::string line = "details " + std::to_string(code) + " '" + message + "'";
                for (const ProductDetails& product : products) {
                    line += " " + product.product_id;
                    for (const OneTimeOffer& offer : product.one_time_offers) line += "=" + offer.formatted_price;
                }
                events.push_back(line);
            });
        store.purchases.connect(nullptr, [this](int code, const std::vector<Purchase>& held) {
            events.push_back("purchases " + std::to_string(code) + describe(held));
        });
        store.purchase_updated.connect(nullptr, [this](int code, const std::vector<Purchase>& updated) {
            events.push_back("updated " + std::to_string(code) + describe(updated));
        });
    }

    Events take() {
        store.flush();
        // Leaves events empty, so the next take() returns only what was reported since this one.
        return std::exchange(events, {});
    }

    FakeBillingPlugin store;
    Events events;
};

TEST(FakeBilling, ConnectQueryAndBuyAnswerLaterInOrder) {
    BillingFixture f;
    EXPECT_TRUE(f.store.is_present());
    f.store.connect();
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.take(), (Events{"connected"}));

    // Three answers wait for one flush. The id the store does not know is left out of the details
    // without an error, and the query made before the purchase reports nothing held, although both
    // are delivered together.
    f.store.query_product_details({"crystals_10000", "gold_bar", "crystals_100"});
    f.store.query_purchases();
    f.store.set_obfuscated_account_id(std::string(64, 'a'));
    EXPECT_EQ(f.store.purchase("crystals_1000"), BillingPlugin::kOk);
    EXPECT_EQ(f.take(), (Events{"details 0 '' crystals_10000=$59.99 crystals_100=$0.99", "purchases 0",
                                "updated 0 fake-purchase-1/1/crystals_1000"}));
    EXPECT_EQ(f.store.obfuscated_account_id(), std::string(64, 'a'));

    // Never consumed by the game, so the store holds it at the next query.
    f.store.query_purchases();
    EXPECT_EQ(f.take(), (Events{"purchases 0 fake-purchase-1/1/crystals_1000"}));
    EXPECT_EQ(f.store.calls.front(), "connect");
    EXPECT_EQ(f.store.calls.back(), "query_purchases");
}

TEST(FakeBilling, PurchaseLaunchAndOutcome) {
    struct Case {
        const char* name;
        bool connect;
        FakeBillingPlugin::Script script;
        const char* product;
        // What purchase() returns at once. Where this is not kOk, no report follows and nothing
        // becomes owned; a cancelled checkout still launches with kOk and is told apart only by
        // its later report.
        int launch;
        Events events;
        size_t owned;
    };
    const Case cases[] = {
        {"before connect", false, {}, "crystals_100", BillingPlugin::kServiceDisconnected, {}, 0},
        {"unknown product", true, {}, "gold_bar", BillingPlugin::kItemUnavailable, {}, 0},
        {"checkout cannot open", true, {.launch_code = 6}, "crystals_100", 6, {}, 0},
        {"player cancels", true, {.outcome_code = BillingPlugin::kUserCanceled}, "crystals_100", BillingPlugin::kOk,
         {"updated 1"}, 0},
        {"payment pending", true, {.outcome_state = BillingPlugin::kPending}, "crystals_100", BillingPlugin::kOk,
         {"updated 0 fake-purchase-1/2/crystals_100"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillingFixture f;
        f.store.script = c.script;
        if (c.connect) {
            f.store.connect();
            // Drops the "connected" line, so that the comparison below sees the purchase's reports
            // alone.
            f.take();
        }
        EXPECT_EQ(f.store.purchase(c.product), c.launch);
        EXPECT_EQ(f.take(), c.events);
        EXPECT_EQ(f.store.owned.size(), c.owned);
    }
}

// A pending purchase is already owned, in state 2. Confirming moves it to state 1 and reports it
// once; an unknown token, or one already confirmed, returns false and adds no report.
TEST(FakeBilling, PendingPurchaseIsConfirmedOnce) {
    BillingFixture f;
    f.store.script.outcome_state = BillingPlugin::kPending;
    f.store.connect();
    f.store.purchase("crystals_100");
    f.take();
    EXPECT_FALSE(f.store.confirm_pending("no-such-token"));
    EXPECT_TRUE(f.store.confirm_pending("fake-purchase-1"));
    EXPECT_FALSE(f.store.confirm_pending("fake-purchase-1"));
    EXPECT_EQ(f.take(), (Events{"updated 0 fake-purchase-1/1/crystals_100"}));
}

TEST(FakeBilling, ScriptedFailuresAndLostConnection) {
    BillingFixture f;
    f.store.script.connect_code = 2;
    f.store.connect();
    EXPECT_EQ(f.take(), (Events{"connection_error 2 Fake store: connection refused."}));
    EXPECT_FALSE(f.store.is_connected());

    // Clears the refusal scripted above; without this the second connect would fail too, and the
    // two failing queries would never be reached.
    f.store.script = {};
    f.store.script.details_code = 6;
    f.store.script.purchases_code = 6;
    f.store.connect();
    f.store.query_product_details({"crystals_100"});
    f.store.query_purchases();
    EXPECT_EQ(f.take(), (Events{"connected", "details 6 'Fake store: details unavailable.'", "purchases 6"}));

    // Queries without a connection are still answered, with code -1, so a caller waiting for a
    // report is not left hanging. The purchase is refused through its return value and adds no
    // line.
    f.store.drop_connection();
    f.store.query_product_details({"crystals_100"});
    f.store.query_purchases();
    EXPECT_EQ(f.store.purchase("crystals_100"), BillingPlugin::kServiceDisconnected);
    EXPECT_EQ(f.take(), (Events{"disconnected", "details -1 'Fake store: not connected.'", "purchases -1"}));
}

TEST(FakeBilling, AnswersAskedForByAHandlerComeWithTheNextFrame) {
    SceneTree tree;
    BillingFixture f;
    f.store.attach(tree);
    // This handler asks while the answers are being delivered. Its request has to wait for the
    // next iterate, or a handler that asks again each time could keep one frame going forever. The
    // test reads events directly because take() would flush by itself.
    f.store.connected.connect(nullptr, [&] { f.store.query_product_details({"crystals_100"}); });
    f.store.connect();
    tree.iterate(1.0 / 60.0);
    EXPECT_EQ(f.events, (Events{"connected"}));
    tree.iterate(1.0 / 60.0);
    EXPECT_EQ(f.events, (Events{"connected", "details 0 '' crystals_100=$0.99"}));
}

TEST(FakeBilling, HandlerMayFreeThePluginDuringFlush) {
    auto store = std::make_unique<FakeBillingPlugin>();
    int reports = 0;
    // Destroys the store while its own flush is running, with the "disconnected" report still
    // queued. That report must be dropped, so the count stays at 1, and flush must not touch the
    // store afterwards.
    store->connected.connect(nullptr, [&] {
        ++reports;
        store.reset();
    });
    store->disconnected.connect(nullptr, [&] { ++reports; });
    store->connect();
    store->drop_connection();
    store->flush();
    EXPECT_EQ(reports, 1);
}

TEST(NoBilling, IsAbsentAndRefusesCallsLoudly) {
    NoBillingPlugin store;
    bool reported = false;
    store.connected.connect(nullptr, [&] { reported = true; });
    store.connection_error.connect(nullptr, [&](int, const std::string&) { reported = true; });
    const LogCapture log;
    EXPECT_FALSE(store.is_present());
    store.connect();
    EXPECT_EQ(store.purchase("crystals_100"), BillingPlugin::kBillingUnavailable);
    EXPECT_FALSE(reported);
    // One error each for connect and purchase; asking is_present() logs nothing.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "purchase"));
}

}  // namespace
}  // namespace engine
