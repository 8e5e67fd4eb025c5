/*
 * Holds the in-memory stores and the one that falls back on them. FallbackSecretStore asks the
 * system store while system_answers_ is true and mirrors what passes through in memory_; note()
 * clears that flag at the first Unavailable, after which memory_ alone answers. The flag is not
 * set again.
 */
#include "engine/platform/secret_store.h"

#include <utility>

#include "engine/core/log.h"

namespace engine {

SecretLookup MemorySecretStore::get(std::string_view name) {
    const auto found = secrets_.find(name);
    // A default SecretLookup has the status Absent and no secret.
    if (found == secrets_.end()) return {};
    return {SecretStatus::Ok, found->second};
}

SecretStatus MemorySecretStore::set(std::string_view name, std::string_view secret) {
    secrets_.insert_or_assign(std::string(name), std::string(secret));
    return SecretStatus::Ok;
}

SecretStatus MemorySecretStore::remove(std::string_view name) {
    if (const auto found = secrets_.find(name); found != secrets_.end()) secrets_.erase(found);
    return SecretStatus::Ok;
}

SecretLookup FakeSecretStore::get(std::string_view name) {
    if (!available) return {SecretStatus::Unavailable, {}};
    return MemorySecretStore::get(name);
}

SecretStatus FakeSecretStore::set(std::string_view name, std::string_view secret) {
    if (!available) return SecretStatus::Unavailable;
    return MemorySecretStore::set(name, secret);
}

SecretStatus FakeSecretStore::remove(std::string_view name) {
    if (!available) return SecretStatus::Unavailable;
    return MemorySecretStore::remove(name);
}

// The flag starts false for a null store, and system_ is used only while it is true, so the null
// is not dereferenced.
FallbackSecretStore::FallbackSecretStore(std::unique_ptr<SecretStore> system)
    : system_(std::move(system)), system_answers_(system_ != nullptr) {}

SecretStatus FallbackSecretStore::note(SecretStatus status) {
    // Testing the flag as well keeps the warning to one per store.
    if (status == SecretStatus::Unavailable && system_answers_) {
        system_answers_ = false;
        log_warning("No secret store answers; sign-in data is kept in memory until the game closes.");
    }
    return status;
}

SecretLookup FallbackSecretStore::get(std::string_view name) {
    if (system_answers_) {
        SecretLookup lookup = system_->get(name);
        if (lookup.status == SecretStatus::Ok) memory_.set(name, lookup.secret);
        // Drops the mirrored copy too; otherwise an entry gone from the system store would
        // reappear once that store stops answering.
        if (lookup.status == SecretStatus::Absent) memory_.remove(name);
        if (note(lookup.status) != SecretStatus::Unavailable) return lookup;
    }
    return memory_.get(name);
}

SecretStatus FallbackSecretStore::set(std::string_view name, std::string_view secret) {
    // Memory comes first, so the secret is kept even when this very call finds the system store
    // gone.
    memory_.set(name, secret);
    if (system_answers_) note(system_->set(name, secret));
    return SecretStatus::Ok;
}

SecretStatus FallbackSecretStore::remove(std::string_view name) {
    memory_.remove(name);
    if (system_answers_) note(system_->remove(name));
    return SecretStatus::Ok;
}

}  // namespace engine
