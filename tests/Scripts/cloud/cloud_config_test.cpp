// The build settings: what the shipped file holds, what the environment overrides, and what a damaged file gives.
#include "Scripts/cloud/cloud_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "../../engine/core/temp_folder.h"
#include "engine/core/file_caps.h"
#include "engine/core/log.h"

namespace {

// Null means the variable is not set, as with getenv, so parse sees the file's values alone.
const char* no_environment(const char*) { return nullptr; }

// Every setting the tests look at has a value here, so an override, a kept value and a dropped one
// can all be told apart.
const std::string kFile =
    "[cloud]\napi_key=\"file-key\"\napi_url=\"https://api.example.org\"\n"
    "auth_url=\"https://id.example.org/v1/accounts:\"\ntoken_url=\"https://id.example.org/v1/token?key=\"\n"
    "account_salt=\"salt-salt-1\"\nprivacy_url=\"https://example.org/privacy\"\n";

TEST(CloudConfig, TheShippedSettingsLeaveTheCloudOffAndNameTheIdentityAddresses) {
    const std::string text = engine::testing::file_text(std::string(MK_RES_DIR) + "/config/build.cfg");
    // Stops the test at once, since an empty text would also give the empty key and address
    // expected below.
    ASSERT_FALSE(text.empty());
    engine::LogCapture log;
    const cloud_config::Settings settings = cloud_config::parse(text, no_environment);
    // The shipped file has to parse without a single log line, so empty settings in it are normal
    // and not worth a warning.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(settings.api_key, "");
    EXPECT_EQ(settings.api_url, "");
    EXPECT_FALSE(settings.is_configured());
    EXPECT_EQ(settings.auth_url, "https://identitytoolkit.googleapis.com/v1/accounts:");
    EXPECT_EQ(settings.token_url, "https://securetoken.googleapis.com/v1/token?key=");
    EXPECT_EQ(settings.account_salt.size(), 11u);
    EXPECT_TRUE(settings.privacy_url.starts_with("https://"));
}

TEST(CloudConfig, TheEnvironmentOverridesTheFourAddressesOnly) {
    // The last entry is there to be ignored. The salt goes into the digest that names the user to
    // the store, so another salt would give the same user a different id.
    const std::map<std::string, std::string> environment = {
        {"MARROWKEEP_API_KEY", "env-key"},
        {"MARROWKEEP_API_URL", "http://127.0.0.1:5000"},
        {"MARROWKEEP_AUTH_URL", "http://127.0.0.1:5001/v1/accounts:"},
        {"MARROWKEEP_TOKEN_URL", "http://127.0.0.1:5001/v1/token?key="},
        {"MARROWKEEP_ACCOUNT_SALT", "not-a-setting"},
    };
    const auto env = [&environment](const char* name) -> const char* {
        const auto found = environment.find(name);
        // The pointer leads into the map's own string, which stays valid because the map outlives
        // the parse call.
        return found != environment.end() ? found->second.c_str() : nullptr;
    };
    const cloud_config::Settings settings = cloud_config::parse(kFile, env);
    EXPECT_EQ(settings.api_key, "env-key");
    EXPECT_EQ(settings.api_url, "http://127.0.0.1:5000");
    EXPECT_EQ(settings.auth_url, "http://127.0.0.1:5001/v1/accounts:");
    EXPECT_EQ(settings.token_url, "http://127.0.0.1:5001/v1/token?key=");
    EXPECT_EQ(settings.account_salt, "salt-salt-1");
    EXPECT_EQ(settings.privacy_url, "https://example.org/privacy");

    // An empty variable is a value too: it turns the cloud off.
    const cloud_config::Settings off = cloud_config::parse(
        kFile,
        [](const char* name) -> const char* { return std::strcmp(name, "MARROWKEEP_API_KEY") == 0 ? "" : nullptr; });
    EXPECT_EQ(off.api_key, "");
    // The api_url from the file still stands here, so a missing key is enough by itself to make
    // the settings count as not configured.
    EXPECT_FALSE(off.is_configured());
}

TEST(CloudConfig, DamagedFilesGiveTheDefaultsWithAWarningAndTheEnvironmentStillCounts) {
    struct Case {
        const char* name;
        std::string text;
        const char* warning;
    };
    // The second row begins with the complete, valid kFile. The empty api_key and auth_url
    // expected below therefore show that an oversized text is refused whole, not read up to the
    // cap.
    const Case cases[] = {
        {"not a settings text", "[cloud\napi_key=\"k\"\n", "Cloud settings: line 1"},
        {"past the cap", kFile + ";" + std::string(engine::kSettingsFileCap, 'x') + "\n", "over its size cap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        // Only one variable is set, so api_url can come from nowhere but the environment. This
        // shows that overrides are applied even when the file gave nothing.
        const cloud_config::Settings settings = cloud_config::parse(c.text, [](const char* name) -> const char* {
            return std::strcmp(name, "MARROWKEEP_API_URL") == 0 ? "http://127.0.0.1:9" : nullptr;
        });
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning));
        EXPECT_EQ(settings.api_key, "");
        EXPECT_EQ(settings.auth_url, "");
        EXPECT_EQ(settings.api_url, "http://127.0.0.1:9");
    }
}

TEST(CloudConfig, AValueOfAnotherKindOrPastItsLengthStaysEmpty) {
    const std::string text = "[cloud]\napi_key=12\napi_url=[\"https://api.example.org\"]\nprivacy_url=\"https://" +
                             std::string(3000, 'p') + "\"\naccount_salt=\"salt-salt-1\"\n";
    engine::LogCapture log;
    const cloud_config::Settings settings = cloud_config::parse(text, no_environment);
    // The number is not turned into the text "12". The account file is more lenient, where uid=42
    // reads as "42".
    EXPECT_EQ(settings.api_key, "");
    EXPECT_EQ(settings.api_url, "");
    EXPECT_EQ(settings.privacy_url, "");
    EXPECT_EQ(settings.account_salt, "salt-salt-1");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"api_key\" is not a text"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"privacy_url\" is too long"));
}

TEST(CloudConfig, ProductsInShopOrderAndTheirCrystals) {
    // An assert and not an expect, because the indexes below would be out of range in a shorter
    // list.
    ASSERT_EQ(cloud_config::PRODUCTS.size(), 3u);
    EXPECT_EQ(cloud_config::PRODUCTS[0].id, "crystals_100");
    EXPECT_EQ(cloud_config::PRODUCTS[2].id, "crystals_10000");
    EXPECT_EQ(cloud_config::crystals_of("crystals_1000"), 1000);
    EXPECT_EQ(cloud_config::crystals_of("crystals_10000"), 10000);
    // Ids are compared exactly, without trimming, so a trailing space makes an unknown product.
    // Unknown gives nullopt and not 0, which keeps it distinct from an amount.
    EXPECT_EQ(cloud_config::crystals_of("crystals_100 "), std::nullopt);
    EXPECT_EQ(cloud_config::crystals_of(""), std::nullopt);
}

}  // namespace
