#pragma once
// Store: the crystal packs of the phone store, as one global service node. It never credits a purchase itself: each
// purchase token goes to the account, whose server checks it and issues the crystals. Every outcome of a checkout,
// and every later redemption that credits crystals, is reported through purchase_finished.
//
// Without a billing plugin on this platform, or without cloud settings, the store stays unavailable and calls
// nothing. Everything runs on the main thread between awaits.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/cloud/purchase_account.h"
#include "engine/platform/billing.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"
#include "engine/scene/task.h"

class Store final : public engine::Node {
public:
    static constexpr std::string_view SERVICE_NAME = "Store";
    static constexpr int OK_CODE = engine::BillingPlugin::kOk;
    static constexpr int USER_CANCELED = engine::BillingPlugin::kUserCanceled;
    static constexpr int PURCHASED = engine::BillingPlugin::kPurchased;
    static constexpr int PENDING = engine::BillingPlugin::kPending;

    // `account` must outlive the store. `configured`: whether the cloud settings are complete; the game passes
    // cloud_config::is_configured(). Without both a present plugin and the settings there is no client; the client
    // connects when the store first enters the tree.
    Store(std::unique_ptr<engine::BillingPlugin> plugin, PurchaseAccount& account, bool configured);

    // A billing client exists.
    bool is_available() const { return client_ != nullptr; }
    // Connected, and at least one price is known.
    bool is_ready() const { return connected_ && !prices_.empty(); }
    // The store's formatted price, or "" while it is unknown.
    std::string price(std::string_view product_id) const;
    // Starts a checkout; its outcome comes through purchase_finished.
    void buy(std::string product_id);

    // Price information arrived.
    engine::Signal<> products_changed;
    engine::Signal<const PurchaseResult&> purchase_finished;

protected:
    void _ready() override;

private:
    engine::Task<> checkout(std::string product_id);
    // One purchase the store reports; `announce` for the player's own checkout, where every outcome is told.
    engine::Task<> handle(engine::Purchase purchase, bool announce);
    void finish(std::string_view message);

    void on_connected();
    void on_details(int code, const std::string& message, const std::vector<engine::ProductDetails>& products);
    void on_purchases(int code, const std::vector<engine::Purchase>& purchases);
    void on_purchase_updated(int code, const std::vector<engine::Purchase>& purchases);

    std::unique_ptr<engine::BillingPlugin> client_;
    PurchaseAccount& account_;
    bool connected_ = false;
    std::map<std::string, std::string, std::less<>> prices_;
    // Tokens whose redemption is under way, so a purchase reported twice is redeemed once at a time.
    std::set<std::string, std::less<>> redeeming_;
};
