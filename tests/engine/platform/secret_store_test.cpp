/*
 * Checks that secrets stay usable for the session when the system's secret store cannot be
 * reached. A FallbackSecretStore passes calls on to the store it wraps until one fails, then
 * answers from memory, and the tests switch a fake store off between calls to watch this. Where
 * the log matters, a LogCapture is opened before the failing calls. The libsecret test reaches the
 * same state through a bus address that leads nowhere.
 */
#include "engine/platform/secret_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/libsecret_store.h"

namespace engine {
namespace {

constexpr const char* kToken = "AMf-vBx_refresh_token_1234";

struct FallbackFixture {
    FallbackFixture() {
        auto owned = std::make_unique<FakeSecretStore>();
        // The pointer is taken before the move, because afterwards the fallback store owns the
        // fake. It is usable only as long as `store` lives.
        system = owned.get();
        store = std::make_unique<FallbackSecretStore>(std::move(owned));
    }
    FakeSecretStore* system = nullptr;
    std::unique_ptr<FallbackSecretStore> store;
};

TEST(FallbackSecretStore, UsesTheSystemStoreWhileItAnswers) {
    FallbackFixture f;
    ASSERT_EQ(f.system->set("refresh_token", "from an earlier run"), SecretStatus::Ok);
    EXPECT_EQ(f.store->get("refresh_token").secret, "from an earlier run");
    EXPECT_EQ(f.store->set("refresh_token", kToken), SecretStatus::Ok);
    EXPECT_EQ(f.system->get("refresh_token").secret, kToken);
    EXPECT_EQ(f.store->remove("refresh_token"), SecretStatus::Ok);
    EXPECT_EQ(f.system->get("refresh_token").status, SecretStatus::Absent);
    EXPECT_EQ(f.store->get("refresh_token").status, SecretStatus::Absent);
    EXPECT_TRUE(f.store->is_persistent());
}

TEST(FallbackSecretStore, KeepsWhatItKnewInMemoryOnceTheSystemStoreIsGone) {
    FallbackFixture f;
    f.system->set("known", "read before the outage");
    // This read is what puts the secret in the fallback's memory. It was written to the system
    // store directly, so without the call the outage would lose it.
    f.store->get("known");
    f.store->set("set", kToken);

    const LogCapture log;
    f.system->available = false;
    EXPECT_EQ(f.store->get("known").secret, "read before the outage");
    EXPECT_FALSE(f.store->is_persistent());
    EXPECT_EQ(f.store->get("set").secret, kToken);
    EXPECT_EQ(f.store->set("new", "memory only"), SecretStatus::Ok);
    EXPECT_EQ(f.store->get("new").secret, "memory only");
    EXPECT_EQ(f.store->remove("set"), SecretStatus::Ok);
    EXPECT_EQ(f.store->get("set").status, SecretStatus::Absent);

    // Once gone it is not asked again, even when it comes back.
    f.system->available = true;
    EXPECT_EQ(f.store->set("later", "x"), SecretStatus::Ok);
    // Asked directly, the system store does not know the key, so the write went to memory alone.
    EXPECT_EQ(f.system->get("later").status, SecretStatus::Absent);
    // One warning for the whole outage, although seven get, set and remove calls were made after
    // it began.
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
    for (const LogLine& line : log.lines()) EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
}

TEST(FallbackSecretStore, FailedFirstSetStillKeepsTheSecretForTheSession) {
    FallbackFixture f;
    f.system->available = false;
    const LogCapture log;
    EXPECT_EQ(f.store->set("refresh_token", kToken), SecretStatus::Ok);
    EXPECT_EQ(f.store->get("refresh_token").secret, kToken);
    EXPECT_FALSE(f.store->is_persistent());
}

// Points libsecret at a session bus that is not there, whatever this machine has.
struct NoSessionBus {
    NoSessionBus() {
        const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // An unset variable and an empty one have to be restored differently, so the flag is kept
        // apart from the text.
        had_old = old != nullptr;
        // Copied, because the setenv below may invalidate what getenv returned.
        if (had_old) saved = old;
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/marrowkeep-test-bus", 1);
    }
    ~NoSessionBus() {
        if (had_old) {
            setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
        } else {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
    }
    bool had_old = false;
    std::string saved;
};

TEST(LibsecretStore, NoSessionBusIsUnavailableWithAWarning) {
    // Declared first, so the address is replaced before a store exists and restored after both
    // stores are gone.
    const NoSessionBus no_bus;
    const LogCapture log;
    LibsecretStore store("marrowkeep-test");
    EXPECT_EQ(store.get("refresh_token").status, SecretStatus::Unavailable);
    EXPECT_EQ(store.set("refresh_token", kToken), SecretStatus::Unavailable);
    EXPECT_EQ(store.remove("refresh_token"), SecretStatus::Unavailable);
    // One warning per call here, unlike the fallback store, which warns once when it switches.
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 3u);
    for (const LogLine& line : log.lines()) EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;

    FallbackSecretStore fallback(std::make_unique<LibsecretStore>("marrowkeep-test"));
    EXPECT_EQ(fallback.set("refresh_token", kToken), SecretStatus::Ok);
    EXPECT_EQ(fallback.get("refresh_token").secret, kToken);
    EXPECT_FALSE(fallback.is_persistent());
}

}  // namespace
}  // namespace engine
