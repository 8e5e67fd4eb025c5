#pragma once
// Saves for a test's set-up, built from the named values of save_keys instead of raw save text, and the one way a
// test puts a save file under the game: a file replaced outside the game's commits is news to the settings the
// game keeps in memory, so they are forgotten with it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "../../engine/core/temp_folder.h"
#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/save_keys.h"
#include "Scripts/progress/saved_settings.h"
#include "engine/core/config_file.h"
#include "engine/core/files.h"
#include "engine/core/variant.h"

namespace save_testing {

// `text` as the save at `path`, byte for byte: for the tests of the file format and of damaged files, and under the
// builder.
inline void put_save_text(const std::string& path, std::string_view text) {
    engine::testing::put_file(path, text);
    saved_settings::forget();
}

inline void remove_save(const std::string& path) {
    std::filesystem::remove(path);
    saved_settings::forget();
}

// A current-version save; every value not set reads as absent.
class SaveBuilder {
public:
    SaveBuilder() { set(save_keys::VERSION, campaign_rules::VERSION); }

    SaveBuilder& set(const save_keys::Whole& value, int64_t amount) { return set(value.section, value.key, amount); }
    SaveBuilder& set(const save_keys::Flag& value, bool on) { return set(value.section, value.key, on); }
    SaveBuilder& set(const save_keys::Place& place, engine::Variant value) {
        return set(place.section, place.key, std::move(value));
    }
    // A value only the rules under test name.
    SaveBuilder& set(std::string_view section, std::string_view key, engine::Variant value) {
        file_.set_value(section, key, std::move(value));
        return *this;
    }

    // The Normal frontier at `run`-`area`.
    SaveBuilder& frontier(int64_t run, int64_t area = 1) {
        return set(save_keys::NORMAL_RUN, run).set(save_keys::NORMAL_AREA, area);
    }
    // Past the hub's welcome card.
    SaveBuilder& welcomed() { return set(save_keys::WELCOME_SEEN, true); }

    std::string text() const { return file_.encode_to_text(); }
    const engine::ConfigFile& file() const { return file_; }

    // As the save of the current user folder.
    void put() const { put(engine::user_path("stage_progress.cfg")); }
    void put(const std::string& path) const { put_save_text(path, text()); }

private:
    engine::ConfigFile file_;
};

}  // namespace save_testing
