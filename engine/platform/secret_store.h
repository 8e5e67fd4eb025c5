#pragma once
// Secrets (the account's refresh token) in the operating system's per-user secret store, by name.
//
// "Unavailable" means the store could not be reached (no secret service on a desktop or CI machine, no session
// bus, no answer in time); it is told apart from an absent entry. There is never a plain-file fallback: without a
// system store, FallbackSecretStore keeps secrets in memory for the process only. Secrets are never logged.

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class SecretStatus { Ok, Absent, Unavailable };

struct SecretLookup {
    SecretStatus status = SecretStatus::Absent;
    std::string secret;  // set only with Ok
};

class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual SecretLookup get(std::string_view name) = 0;
    // Ok or Unavailable; replaces an entry of the same name.
    virtual SecretStatus set(std::string_view name, std::string_view secret) = 0;
    // Ok (also when there was no entry) or Unavailable.
    virtual SecretStatus remove(std::string_view name) = 0;
};

// Secrets for the life of the object only.
class MemorySecretStore : public SecretStore {
public:
    SecretLookup get(std::string_view name) override;
    SecretStatus set(std::string_view name, std::string_view secret) override;
    SecretStatus remove(std::string_view name) override;

private:
    std::map<std::string, std::string, std::less<>> secrets_;
};

// For tests: a memory store that can be switched to Unavailable.
class FakeSecretStore final : public MemorySecretStore {
public:
    SecretLookup get(std::string_view name) override;
    SecretStatus set(std::string_view name, std::string_view secret) override;
    SecretStatus remove(std::string_view name) override;

    bool available = true;
};

// The system store while it answers. From its first Unavailable on it is not asked again (each attempt could
// cost a timeout), and secrets live in memory until the process ends. What the system store answered or was given
// is mirrored in memory, so a secret known before it went away is still found. Never answers Unavailable.
class FallbackSecretStore final : public SecretStore {
public:
    // A null system store means memory only from the start.
    explicit FallbackSecretStore(std::unique_ptr<SecretStore> system);

    SecretLookup get(std::string_view name) override;
    SecretStatus set(std::string_view name, std::string_view secret) override;
    SecretStatus remove(std::string_view name) override;

    // True while secrets still go to the system store (and so outlive the process).
    bool is_persistent() const { return system_answers_; }

private:
    // Stops asking the system store once it answered Unavailable.
    SecretStatus note(SecretStatus status);

    std::unique_ptr<SecretStore> system_;
    bool system_answers_;
    MemorySecretStore memory_;
};

}  // namespace engine
