/*
 * Plays a billing service in memory: a call logs itself, decides its answer from the script, the
 * catalog and the connection flag, and queues a closure that emits the signal. flush() runs those
 * closures in order. State such as connected_ and owned changes inside the call, ahead of the
 * signal that reports it, and answers carry copies of their data taken at the time of the call.
 */
#include "engine/platform/fake_billing.h"

#include <algorithm>
#include <utility>

#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"

namespace engine {

FakeBillingPlugin::FakeBillingPlugin()
    : catalog{{"crystals_100", {{"$0.99"}}}, {"crystals_1000", {{"$7.99"}}}, {"crystals_10000", {{"$59.99"}}}} {}

void FakeBillingPlugin::connect() {
    calls.push_back("connect");
    if (script.connect_code != kOk) {
        queue([this, code = script.connect_code, message = script.connect_message] {
            connection_error.emit(code, message);
        });
        return;
    }
    // Holds from here on, so a query made before the connected signal is flushed is already
    // answered as connected.
    connected_ = true;
    queue([this] { connected.emit(); });
}

void FakeBillingPlugin::query_product_details(const std::vector<std::string>& product_ids) {
    calls.push_back("query_product_details " + join(product_ids, " "));
    if (!connected_) {
        queue([this] { product_details.emit(kServiceDisconnected, "Fake store: not connected.", {}); });
        return;
    }
    if (script.details_code != kOk) {
        queue([this, code = script.details_code, message = script.details_message] {
            product_details.emit(code, message, {});
        });
        return;
    }
    // Follows the request, not the catalog: an id asked for twice is listed twice, and with no
    // match the answer is kOk with an empty list.
    std::vector<ProductDetails> found;
    for (const std::string& id : product_ids) {
        const auto entry = std::find_if(catalog.begin(), catalog.end(),
                                        [&](const ProductDetails& product) { return product.product_id == id; });
        if (entry != catalog.end()) found.push_back(*entry);
    }
    queue([this, found = std::move(found)] { product_details.emit(kOk, "", found); });
}

void FakeBillingPlugin::query_purchases() {
    calls.push_back("query_purchases");
    const int code = connected_ ? script.purchases_code : kServiceDisconnected;
    // The list is copied now; purchases added or removed before the flush do not change this
    // answer.
    queue([this, code, held = code == kOk ? owned : std::vector<Purchase>{}] { purchases.emit(code, held); });
}

void FakeBillingPlugin::set_obfuscated_account_id(const std::string& hex64) {
    calls.push_back("set_obfuscated_account_id " + hex64);
    account_id_ = hex64;
}

int FakeBillingPlugin::purchase(const std::string& product_id) {
    calls.push_back("purchase " + product_id);
    if (!connected_) return kServiceDisconnected;
    if (script.launch_code != kOk) return script.launch_code;
    const bool known = std::any_of(catalog.begin(), catalog.end(),
                                   [&](const ProductDetails& product) { return product.product_id == product_id; });
    if (!known) return kItemUnavailable;
    // The checkout opened but did not succeed: the caller still gets kOk, and the code arrives
    // later with no purchases. Nothing enters owned and no token number is used.
    if (script.outcome_code != kOk) {
        queue([this, code = script.outcome_code] { purchase_updated.emit(code, {}); });
        return kOk;
    }
    // The counter is raised first, so tokens run fake-purchase-1, fake-purchase-2 and so on.
    const Purchase made{"fake-purchase-" + std::to_string(++purchases_made_), script.outcome_state, {product_id}};
    owned.push_back(made);
    queue([this, made] { purchase_updated.emit(kOk, {made}); });
    return kOk;
}

void FakeBillingPlugin::drop_connection() {
    connected_ = false;
    queue([this] { disconnected.emit(); });
}

bool FakeBillingPlugin::confirm_pending(const std::string& token) {
    // The state must match too, so confirming the same token a second time finds nothing and
    // returns false.
    const auto held = std::find_if(owned.begin(), owned.end(), [&](const Purchase& purchase) {
        return purchase.token == token && purchase.state == kPending;
    });
    if (held == owned.end()) return false;
    held->state = kPurchased;
    queue([this, confirmed = *held] { purchase_updated.emit(kOk, {confirmed}); });
    return true;
}

void FakeBillingPlugin::flush() {
    const Weak<FakeBillingPlugin> self(this);
    // The queue is swapped for an empty one before the first handler runs. Handlers that make new
    // calls then append to events_ without disturbing the list being walked.
    for (const auto& event : std::exchange(events_, {})) {
        // A handler may free the plugin; the rest of its answers go with it.
        if (!self) return;
        event();
    }
}

void FakeBillingPlugin::attach(SceneTree& tree) {
    tree.process_frame.connect(this, [this](double) { flush(); });
}

}  // namespace engine
