// Store purchases and the crystal grants the server issues for them. A grant is credited once, through the save's
// delivery ledger, and acknowledged only after the save that holds its credit reached the cloud; one that cannot
// be acknowledged yet (offline, a conflict) comes back with a later run and is credited as nothing.

#include <string>
#include <utility>
#include <vector>

#include "Scripts/cloud/cloud_steps.h"
#include "Scripts/cloud/cloud_service.h"
#include "Scripts/cloud/cloud_state.h"
#include "Scripts/progress/commerce_progress.h"
#include "engine/core/hashes.h"

namespace {

// Each grant costs a save commit; a server that sends thousands must not hold the main thread. The rest waits
// for the next run.
constexpr size_t MAX_GRANTS_PER_RUN = 50;

}  // namespace

std::string Cloud::obfuscated_account_id() const {
    return engine::sha256_hex(state_->settings.account_salt + state_->uid);
}

engine::Task<PurchaseResult> Cloud::redeem_purchase(std::string product_id, std::string purchase_token) {
    const std::string path = "/purchase";
    const engine::Variant body = engine::Dictionary{{"product_id", product_id}, {"purchase_token", purchase_token}};
    const Answer answer = value_of(co_await api(engine::HttpMethod::Post, path, body));
    if (answer.status != 200) co_return fail(api_message(answer));
    PurchaseResult result;
    result.ok = true;
    if (answer.json.get("pending").as_bool()) {
        result.pending = true;
        result.message = "Payment pending. Crystals arrive when Google Play confirms it.";
        co_return result;
    }
    result.crystals = value_of(co_await process_grants());
    result.message = result.crystals > 0
                         ? "+" + std::to_string(result.crystals) + " crystals. Thank you for your support!"
                         : std::string("Purchase confirmed.");
    co_return result;
}

engine::Task<int64_t> Cloud::process_grants() {
    State& state = *state_;
    if (state.resetting || state.granting || !is_available() || state.switched_off) co_return 0;
    BusyFlag granting(*this, state.granting);
    const std::string path = "/grants";
    const Answer answer = value_of(co_await api(engine::HttpMethod::Get, path));
    const engine::Variant grants = answer.status == 200 ? answer.json.get("grants") : engine::Variant();
    std::vector<std::string> kept;
    int64_t total = 0;
    if (grants.is_array()) {
        size_t handled = 0;
        for (const engine::Variant& grant : grants.as_array()) {
            if (!grant.is_dictionary()) continue;
            if (++handled > MAX_GRANTS_PER_RUN) break;
            const engine::Variant id = grant.as_dictionary().get("id");
            const std::string grant_id = id.is_string() ? id.as_string() : std::string();
            const int64_t crystals = grant.as_dictionary().get("crystals").to_whole().value_or(0);
            const commerce_progress::Delivery delivery = commerce_progress::deliver_purchase(grant_id, crystals);
            if (!delivery.ok) continue;
            kept.push_back(grant_id);
            total += delivery.added;
        }
    }
    if (!kept.empty()) {
        // Named first: GCC 12 drops the body of a coroutine that awaits inside a condition.
        const bool uploaded = value_of(co_await sync_now());
        engine::Array ids;
        for (std::string& id : kept) ids.push_back(std::move(id));
        const std::string ack_path = "/grants/ack";
        const engine::Variant ack = engine::Dictionary{{"ids", std::move(ids)}};
        if (uploaded) co_await api(engine::HttpMethod::Post, ack_path, ack);
    }
    granting.release();
    if (total > 0) crystals_delivered.emit(total);
    co_return total;
}
