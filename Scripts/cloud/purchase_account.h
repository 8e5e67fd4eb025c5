#pragma once
// What the store service needs of the cloud account to sell a pack: a signed-in account, its store account id, and
// the redemption of a purchase token at the game's server. Cloud is the one real implementation.

#include <cstdint>
#include <string>

#include "Scripts/progress/result_record.h"
#include "engine/scene/task.h"

struct PurchaseResult : result_record::Result {
    int64_t crystals = 0;  // credited by this redemption
    bool pending = false;  // the store has not confirmed the payment yet
};

class PurchaseAccount {
public:
    virtual ~PurchaseAccount() = default;

    virtual engine::Task<bool> ensure_signed_in() = 0;
    // SHA-256 hex of the account salt followed by the user id, computed afresh.
    virtual std::string obfuscated_account_id() const = 0;
    virtual engine::Task<PurchaseResult> redeem_purchase(std::string product_id, std::string purchase_token) = 0;
};
