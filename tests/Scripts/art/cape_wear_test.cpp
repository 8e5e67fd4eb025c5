/*
 * Writes small save files into a temporary user folder and checks what the cape lookups make of
 * them: set, tier, signature, art paths and the grant of every cape. The fixture points the user
 * directory at its own folder, and a save has to be in place before a lookup is made. One test
 * writes several saves in turn, so the lookups must follow the current save instead of keeping
 * their first answer.
 */
#include "Scripts/art/cape_wear.h"

#include <gtest/gtest.h>

#include <string>

#include "../../engine/core/temp_folder.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

namespace CAPES = cape_wear;

class CapeWear : public ::testing::Test {
protected:
    CapeWear() { engine::set_user_dir(folder.path()); }

    // A current save whose armour slot holds the key (none for the empty text).
    void wear(const std::string& key) const {
        save_testing::SaveBuilder save;
        if (!key.empty()) save.set(save_keys::EQUIPPED, engine::Dictionary{{"armor", key}});
        save.put(folder / "stage_progress.cfg");
    }

    engine::testing::TempFolder folder;
};

TEST_F(CapeWear, WornCapeSetTierAndSignature) {
    // A key is an item, a colon and a tier: dawn_mail:3 gives set dawn, tier 3 and signature
    // dawn:3. A missing, non-numeric or out-of-range tier logs an error and falls to 0 but keeps
    // the set. An item without the _mail ending gives no set, yet its tier is still read, hence :2
    // for storm_blade:2.
    const struct {
        const char* key;
        const char* set;
        int tier;
        const char* signature;
        const char* logged;
    } cases[] = {
        {"", "", 0, ":0", nullptr},
        {"dawn_mail:3", "dawn", 3, "dawn:3", nullptr},
        {"ember_mail", "ember", 0, "ember:0", "Invalid equipped cape key: ember_mail"},
        {"frost_mail:7", "frost", 0, "frost:0", "Invalid equipped cape tier: frost_mail:7"},
        {"frost_mail:-1", "frost", 0, "frost:0", "Invalid equipped cape tier: frost_mail:-1"},
        {"storm_mail:x", "storm", 0, "storm:0", "Invalid equipped cape key: storm_mail:x"},
        {"storm_blade:2", "", 2, ":2", nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.key);
        wear(test.key);
        engine::LogCapture log;
        EXPECT_EQ(CAPES::variant(), test.set);
        EXPECT_EQ(CAPES::menu_tier(), test.tier);
        EXPECT_EQ(CAPES::signature(), test.signature);
        EXPECT_EQ(CAPES::menu_signature(), test.signature);
        EXPECT_EQ(CAPES::worn("rat"), std::string(test.set) != "");
        EXPECT_FALSE(CAPES::worn("dragon"));
        if (test.logged != nullptr) {
            EXPECT_TRUE(log.contains(engine::LogLevel::Error, test.logged));
        } else {
            EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
        }
    }
}

TEST_F(CapeWear, UnreadableEquipmentMeansNoCape) {
    // The equipped entry is a number here instead of a dictionary, so each lookup must fall back
    // to its no-cape answer.
    save_testing::SaveBuilder().set(save_keys::EQUIPPED, 7).put(folder / "stage_progress.cfg");
    engine::LogCapture log;
    EXPECT_EQ(CAPES::variant(), "");
    EXPECT_FALSE(CAPES::worn("bruno"));
    EXPECT_EQ(CAPES::menu_tier(), 0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Could not read equipped cape tier."));
}

TEST_F(CapeWear, ArtPaths) {
    wear("");
    // Without a cape the paths fall back to ember at tier 0. Pose indexes start at 0 and file
    // numbers at 1, and the id rat is spelled scamp in file names.
    EXPECT_EQ(CAPES::run_path("rat", 0), "Capes/baked/ember/tiers/0/scamp_run_1.png");
    EXPECT_EQ(CAPES::menu_atlas("rat"), "Capes/menu_sway/ember/0/scamp.png");
    wear("dawn_mail:3");
    EXPECT_EQ(CAPES::idle_path("bruno", 1), "Capes/baked/dawn/tiers/3/bruno_idle_2.png");
    EXPECT_EQ(CAPES::run_path("hedgey", 3), "Capes/baked/dawn/tiers/3/hedgey_run_4.png");
    EXPECT_EQ(CAPES::menu_atlas("bruno"), "Capes/menu_sway/dawn/3/bruno.png");
    EXPECT_EQ(CAPES::icon_path("briar_mail"), "Hero/directional/cape-briar-icon.png");
    EXPECT_EQ(CAPES::icon_path("briar_blade"), "");
    for (const char* id : {"rat", "brog", "hedgey", "otto", "tuck", "bruno"}) EXPECT_TRUE(CAPES::supported(id)) << id;
    EXPECT_FALSE(CAPES::supported("scamp"));
}

TEST_F(CapeWear, AdminGrantGivesEveryCapeOnce) {
    wear("");
    const result_record::Result result = CAPES::admin_grant();
    EXPECT_EQ(result, result_record::Result::success("All 5 capes added to your inventory."));
    // The raw text is searched for each key with a count of exactly 1, so a cape granted twice
    // would fail too.
    const std::string saved = engine::testing::file_text(folder / "stage_progress.cfg");
    for (const char* item : {"ember_mail:0", "storm_mail:0", "frost_mail:0", "briar_mail:0", "dawn_mail:0"}) {
        EXPECT_NE(saved.find(std::string("\"") + item + "\": 1"), std::string::npos) << item << "\n" << saved;
    }
}

}  // namespace
