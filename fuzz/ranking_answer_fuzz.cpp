// The ranking answers of the cloud API: any bytes as a server's answer body either fail to parse or go through
// the profile check and the board page check of both modes. Nothing may crash or hang, a checked page holds only
// ranked profiles with a clear in its mode, and every label of a checked profile is a text the overlay can show.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Scripts/cloud/leaderboard_data.h"
#include "engine/core/json.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::JsonResult parsed = engine::parse_json(text);
    if (parsed.error != engine::Error::Ok) return 0;
    constexpr std::array<std::string_view, 2> modes = {leaderboard_data::NORMAL, leaderboard_data::HARD};
    for (const bool ranked : {false, true}) {
        if (!leaderboard_data::valid_profile(parsed.value, ranked)) continue;
        for (const std::string_view mode : modes) {
            require(!leaderboard_data::profile_stage_label(parsed.value.as_dictionary(), mode).empty());
        }
    }
    if (!parsed.value.is_dictionary()) return 0;
    const engine::Dictionary& answer = parsed.value.as_dictionary();
    for (const std::string_view mode : modes) {
        const result_record::Result page = leaderboard_data::check_page(answer, mode);
        require(page.ok || !page.message.empty());
        if (!page.ok) continue;
        const engine::Variant entries = answer.get("entries");
        for (const engine::Variant& entry : entries.as_array()) {
            require(leaderboard_data::valid_profile(entry, true));
            require(leaderboard_data::profile_stage_label(entry.as_dictionary(), mode) != "None cleared");
        }
    }
    return 0;
}
