#pragma once
// A store with no network, for desktop runs and tests. It sells the catalog below; its answers are queued and
// emitted in order by flush() (each frame once attached to a tree), never inside the call that asked, as a real
// store's would come later. Every call is logged in `calls`, so tests can check what the game asked and when.
//
// What the store says is scripted through the public members; a new purchase goes into `owned`, where it stays
// (the game never consumes) until a test removes it.

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/billing.h"

namespace engine {

class SceneTree;

class FakeBillingPlugin final : public BillingPlugin {
public:
    struct Script {
        int connect_code = kOk;  // anything else: connection_error with connect_message
        std::string connect_message = "Fake store: connection refused.";
        int details_code = kOk;  // anything else: that code, details_message and no products
        std::string details_message = "Fake store: details unavailable.";
        int purchases_code = kOk;
        int launch_code = kOk;  // what purchase() answers; anything but kOk opens no checkout
        int outcome_code = kOk;  // the purchase_updated code after a checkout (kUserCanceled: no purchase)
        int outcome_state = kPurchased;  // the new purchase's state when outcome_code is kOk
    };

    // crystals_100, crystals_1000 and crystals_10000, one offer each.
    FakeBillingPlugin();

    bool is_present() const override { return true; }
    void connect() override;
    // Details of the ids found in the catalog, in the order asked; unknown ids are left out.
    void query_product_details(const std::vector<std::string>& product_ids) override;
    void query_purchases() override;
    void set_obfuscated_account_id(const std::string& hex64) override;
    // kServiceDisconnected before connect; kItemUnavailable for a product not in the catalog.
    int purchase(const std::string& product_id) override;

    // The service going away: disconnected.
    void drop_connection();
    // A pending purchase in `owned` becomes purchased, reported by purchase_updated. False when there is none.
    bool confirm_pending(const std::string& token);

    // Emits the queued answers in order; answers queued meanwhile wait for the next flush.
    void flush();
    // Flushes at each process_frame of the tree, until this plugin or the tree goes.
    void attach(SceneTree& tree);

    bool is_connected() const { return connected_; }
    const std::string& obfuscated_account_id() const { return account_id_; }

    Script script;
    std::vector<ProductDetails> catalog;
    std::vector<Purchase> owned;
    std::vector<std::string> calls;  // "connect", "purchase crystals_100", ...

private:
    void queue(std::function<void()> event) { events_.push_back(std::move(event)); }

    std::vector<std::function<void()>> events_;
    bool connected_ = false;
    std::string account_id_;
    int purchases_made_ = 0;
};

}  // namespace engine
