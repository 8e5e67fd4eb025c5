#pragma once
// The online layer's build settings: read once at start-up from res/config/build.cfg, each overridable by an
// environment variable. Nothing is built in: an empty web API key or cloud API address leaves the layer off.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cloud_config {

struct Settings {
    std::string api_key;       // the identity service's web API key          build.cfg api_key      MARROWKEEP_API_KEY
    std::string api_url;       // base address of the game's cloud API        api_url                MARROWKEEP_API_URL
    std::string auth_url;      // identity account calls; the call name and "?key=" follow   auth_url   MARROWKEEP_AUTH_URL
    std::string token_url;     // identity token call, ending in "?key="      token_url              MARROWKEEP_TOKEN_URL
    std::string account_salt;  // the 11 characters before the user id in the store's account id   account_salt
    std::string privacy_url;   // the privacy policy, opened by the account screen                  privacy_url

    bool is_configured() const { return !api_key.empty() && !api_url.empty(); }
};

struct Product {
    std::string_view id;
    int64_t crystals;
};
// In shop order.
inline constexpr std::array<Product, 3> PRODUCTS = {
    {{"crystals_100", 100}, {"crystals_1000", 1000}, {"crystals_10000", 10000}}};
// The crystals of a product id; none when the id is not a pack.
std::optional<int64_t> crystals_of(std::string_view product_id);

inline constexpr std::string_view FILE_PATH = "res://config/build.cfg";

// Reads the settings text (a sectioned settings file, section "cloud"), then lets `env` override each value it
// answers non-null for. A text that does not parse, or is over its size cap, gives the defaults with a log line.
Settings parse(std::string_view text, const std::function<const char*(const char*)>& env);
// The process's settings: FILE_PATH and the real environment, read on first use.
const Settings& settings();
// settings().is_configured().
bool is_configured();

}  // namespace cloud_config
