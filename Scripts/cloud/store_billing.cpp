/*
 * Sells crystal packs through Google Play and has the cloud account redeem what was paid for. A
 * purchase starts in checkout(), but its outcome arrives later through the billing client's
 * signals and goes to handle(), which redeems the token and reports by purchase_finished. Each new
 * connection also asks for purchases still held, so one that was not redeemed earlier gets another
 * attempt. Prices are kept from the last successful product answer.
 */
#include "Scripts/cloud/store_billing.h"

#include <utility>

#include "Scripts/cloud/cloud_config.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace {

constexpr const char* kUnknownPack = "Unknown crystal pack.";
constexpr const char* kNotReady = "Google Play is not ready yet. Please retry in a moment.";
constexpr const char* kOffline = "Connect to the internet to buy crystals.";
constexpr const char* kNoCheckout = "Could not open Google Play checkout. Please retry.";
constexpr const char* kCancelled = "Purchase cancelled. You were not charged.";
// The %d takes the billing response code; the %s in kNotConfirmed takes the failure text of the
// redemption.
constexpr const char* kStoreCode = "Google Play could not complete the purchase (code %d).";
constexpr const char* kPending = "Payment pending. Crystals arrive when Google Play confirms it.";
constexpr const char* kNotConfirmed =
    "Payment received but not confirmed yet: %s Your crystals will be added automatically.";

bool is_pack(std::string_view product_id) { return cloud_config::crystals_of(product_id).has_value(); }

}  // namespace

// Without a present plugin or a configured cloud, client_ stays null and no signal is connected,
// which is why later code tests client_ before using it. The account is held by reference and has
// to outlive the store.
Store::Store(std::unique_ptr<engine::BillingPlugin> plugin, PurchaseAccount& account, bool configured)
    : engine::Node(std::string(SERVICE_NAME)), account_(account) {
    if (!plugin || !plugin->is_present() || !configured) return;
    client_ = std::move(plugin);
    client_->connected.connect(this, [this] { on_connected(); });
    client_->disconnected.connect(this, [this] { connected_ = false; });
    client_->connection_error.connect(this, [this](int, const std::string& message) {
        connected_ = false;
        engine::log_warning("Play Billing connection failed: " + message);
    });
    client_->product_details.connect(this, [this](int code, const std::string& message,
                                                  const std::vector<engine::ProductDetails>& products) {
        on_details(code, message, products);
    });
    client_->purchases.connect(
        this, [this](int code, const std::vector<engine::Purchase>& held) { on_purchases(code, held); });
    client_->purchase_updated.connect(
        this, [this](int code, const std::vector<engine::Purchase>& updated) { on_purchase_updated(code, updated); });
}

void Store::_ready() {
    // Connecting waits until the node is ready; the constructor has attached the handlers by then,
    // so no report of the connection is missed.
    if (client_) client_->connect();
}

// Empty text means that no price is known, either before the product answer or for a pack without
// an offer.
std::string Store::price(std::string_view product_id) const {
    const auto found = prices_.find(product_id);
    return found == prices_.end() ? std::string() : found->second;
}

void Store::buy(std::string product_id) { engine::start(checkout(std::move(product_id))); }

engine::Task<> Store::checkout(std::string product_id) {
    if (!is_pack(product_id)) {
        finish(kUnknownPack);
        co_return;
    }
    if (!is_ready()) {
        // A lost connection is asked for again here, yet this attempt still ends as not ready and
        // the player has to press buy once more.
        if (client_ && !connected_) client_->connect();
        finish(kNotReady);
        co_return;
    }
    const engine::TaskResult<bool> signed_in = co_await account_.ensure_signed_in();
    // A cancelled sign-in ends without a report, unlike a failed one, which is shown as being
    // offline.
    if (signed_in.cancelled()) co_return;
    if (!*signed_in) {
        finish(kOffline);
        co_return;
    }
    // The id is derived from the user id, so it is read only after the sign-in, and it has to be
    // set before purchase() opens the checkout.
    client_->set_obfuscated_account_id(account_.obfuscated_account_id());
    // On success the outcome comes later, as a purchase-updated report.
    if (client_->purchase(product_id) != OK_CODE) finish(kNoCheckout);
}

engine::Task<> Store::handle(engine::Purchase purchase, bool announce) {
    // One purchase can be reported both by the query at a connection and by an update; the token
    // set lets only one redemption of it run at a time.
    if (purchase.token.empty() || redeeming_.contains(purchase.token)) co_return;
    // A pending purchase leaves before its token is recorded, so the later report of the same
    // token as PURCHASED is not blocked.
    if (purchase.state == PENDING) {
        if (announce) {
            PurchaseResult pending;
            pending.ok = true;
            pending.pending = true;
            pending.message = kPending;
            purchase_finished.emit(pending);
        }
        co_return;
    }
    if (purchase.state != PURCHASED) co_return;
    // No wait lies between the lookup above and this insert, so two handlers cannot both get past
    // the check.
    redeeming_.insert(purchase.token);
    for (const std::string& product_id : purchase.product_ids) {
        if (!is_pack(product_id)) continue;
        engine::TaskResult<PurchaseResult> redeemed = co_await account_.redeem_purchase(product_id, purchase.token);
        // Leaves the loop rather than the coroutine, so that the token is still erased below.
        if (redeemed.cancelled()) break;
        PurchaseResult result = std::move(*redeemed);
        // A purchase found again at a connection is told only once it credits crystals: its first failure was
        // already reported, or the player was not there to see it.
        if (!announce && result.crystals <= 0) continue;
        if (!result.ok) result.message = engine::format(kNotConfirmed, result.message.c_str());
        purchase_finished.emit(result);
    }
    // Erased after a failure too, otherwise the query at the next connection would find the token
    // marked as busy and skip it.
    redeeming_.erase(purchase.token);
}

void Store::finish(std::string_view message) {
    PurchaseResult failed;
    failed.message = message;
    purchase_finished.emit(failed);
}

// Runs at every connection, not just the first, which refreshes the prices and picks up purchases
// left unredeemed.
void Store::on_connected() {
    connected_ = true;
    std::vector<std::string> ids;
    for (const cloud_config::Product& product : cloud_config::PRODUCTS) ids.emplace_back(product.id);
    client_->query_product_details(ids);
    client_->query_purchases();
}

void Store::on_details(int code, const std::string& message, const std::vector<engine::ProductDetails>& products) {
    if (code != OK_CODE) {
        engine::log_warning("Crystal pack prices unavailable: " + message);
        // Prices from an earlier answer stay in place, and products_changed is not emitted.
        return;
    }
    for (const engine::ProductDetails& product : products) {
        // Only the packs asked for: the price table stays as small as the shop.
        if (!product.one_time_offers.empty() && is_pack(product.product_id)) {
            // The first one-time offer supplies the price, and a newer answer replaces the older
            // text.
            prices_.insert_or_assign(product.product_id, product.one_time_offers.front().formatted_price);
        }
    }
    products_changed.emit();
}

void Store::on_purchases(int code, const std::vector<engine::Purchase>& purchases) {
    if (code != OK_CODE) return;
    // Passing false keeps failures and pending payments quiet, since the player did not just start
    // these purchases.
    for (const engine::Purchase& purchase : purchases) engine::start(handle(purchase, false));
}

void Store::on_purchase_updated(int code, const std::vector<engine::Purchase>& purchases) {
    // Tested ahead of the general error case, so backing out of the checkout reads as a
    // cancellation and not as a store failure with a code.
    if (code == USER_CANCELED) {
        finish(kCancelled);
        return;
    }
    if (code != OK_CODE) {
        finish(engine::format(kStoreCode, code));
        return;
    }
    for (const engine::Purchase& purchase : purchases) engine::start(handle(purchase, true));
}
