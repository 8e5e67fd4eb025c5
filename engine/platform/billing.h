#pragma once
// The phone store's billing service as the game sees it: one-time products, purchases and their reports.
//
// Calls answer through signals, later and on the main thread, except purchase(), whose launch code comes back at
// once (the outcome follows as purchase_updated). The game never acknowledges or consumes: its server does.
// Desktop builds have no store: NoBillingPlugin, whose is_present() is false; then nothing else is called.

#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/signal.h"

namespace engine {

struct OneTimeOffer {
    std::string formatted_price;  // as the store shows it: "€0.99"
};

struct ProductDetails {
    std::string product_id;
    std::vector<OneTimeOffer> one_time_offers;
};

struct Purchase {
    std::string token;
    int state = 0;  // BillingPlugin::kPurchased, kPending, or 0 when the store does not say
    std::vector<std::string> product_ids;
};

class BillingPlugin : public Object {
public:
    // Response codes, as the billing service publishes them.
    static constexpr int kOk = 0;
    static constexpr int kUserCanceled = 1;
    static constexpr int kServiceDisconnected = -1;
    static constexpr int kBillingUnavailable = 3;
    static constexpr int kItemUnavailable = 4;
    // Purchase states.
    static constexpr int kPurchased = 1;
    static constexpr int kPending = 2;

    virtual bool is_present() const = 0;
    // Answers with connected or connection_error.
    virtual void connect() = 0;
    // Answers with product_details, for one-time products.
    virtual void query_product_details(const std::vector<std::string>& product_ids) = 0;
    // Answers with purchases: the one-time purchases the store still holds for the user.
    virtual void query_purchases() = 0;
    // 64 hex digits tying the next purchases to the game's account.
    virtual void set_obfuscated_account_id(const std::string& hex64) = 0;
    // Opens the checkout; the launch code comes back now, the outcome later as purchase_updated.
    virtual int purchase(const std::string& product_id) = 0;

    Signal<> connected;
    Signal<> disconnected;
    Signal<int, const std::string&> connection_error;  // code, message
    Signal<int, const std::string&, const std::vector<ProductDetails>&> product_details;  // code, debug message
    Signal<int, const std::vector<Purchase>&> purchases;
    Signal<int, const std::vector<Purchase>&> purchase_updated;
};

// The desktop's answer: no store. A call to it is a developer fault: logged, and nothing is emitted.
class NoBillingPlugin final : public BillingPlugin {
public:
    bool is_present() const override { return false; }
    void connect() override;
    void query_product_details(const std::vector<std::string>& product_ids) override;
    void query_purchases() override;
    void set_obfuscated_account_id(const std::string& hex64) override;
    // kBillingUnavailable.
    int purchase(const std::string& product_id) override;
};

}  // namespace engine
