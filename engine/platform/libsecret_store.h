#pragma once
// The desktop's system secret store, through libsecret (the Secret Service on the session bus). Entries are keyed
// by application and name and go to the default collection.
//
// Each call waits for its answer on a private main context, at most `timeout_seconds`, and is cancelled after
// that. No session bus, no secret service, an error or no answer in time all give Unavailable, with a warning
// naming the reason (never the secret).

#include <string>

#include "engine/platform/secret_store.h"

namespace engine {

class LibsecretStore final : public SecretStore {
public:
    static constexpr double kDefaultTimeoutSeconds = 3.0;

    explicit LibsecretStore(std::string application, double timeout_seconds = kDefaultTimeoutSeconds);

    SecretLookup get(std::string_view name) override;
    SecretStatus set(std::string_view name, std::string_view secret) override;
    SecretStatus remove(std::string_view name) override;

private:
    std::string application_;
    double timeout_seconds_;
};

}  // namespace engine
