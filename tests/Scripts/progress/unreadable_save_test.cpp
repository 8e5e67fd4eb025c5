// A save the format cannot parse: every operation answers its own failure or the reader's default, logs why, and
// never writes over the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/monster_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/run_gear_unlocks.h"
#include "Scripts/progress/skill_progress.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::Variant;

// Packs run and area in that order into one Variant, so a whole position can be compared in a
// single table cell. The expected side goes through the same helper with a default position.
Variant stage(meta_progress::StagePosition position) { return Array{position.run, position.area}; }
// A typed reader's failure: its message when every field of its own is at its default.
template <typename Answer>
Variant bare_failure(const Answer& answer) {
    // The rebuilt failure carries the message and nothing else. A reader that kept a half-filled
    // field next to its error therefore answers the marker text and fails its row.
    const Answer failure = result_record::Result::failure(answer.message);
    return answer == failure ? Variant(answer.message) : Variant("(not a bare failure)");
}
// A typed answer's refusal: its message, or a text no refusal has when it went through.
Variant refusal(const result_record::Result& answer) {
    // The marker matches none of the expected messages, so an operation that wrongly succeeds
    // shows up as a readable mismatch.
    return answer.ok ? Variant("(went through)") : Variant(answer.message);
}

// The answer is stored as a function, not a value, because the table is built before any test has
// put a save in place. It also lets the same row run again for the second broken text.
struct Case {
    const char* name;
    std::function<Variant()> answer;
    Variant expected;
};

// Plain readers must still give a usable default, such as champion rat, 0 crystals or border -1.
// Typed states go through bare_failure and changes through refusal, each with its own message. The
// gear pool keeps 18 entries with trinket_13 among them even though the save is unreadable.
const Case kCases[] = {
    {"campaign frontier", [] { return stage(meta_progress::get_stage()); }, stage({})},
    {"campaign mode", [] { return Variant(meta_progress::selected_mode()); }, ""},
    {"hard unlocked", [] { return Variant(meta_progress::hard_unlocked()); }, false},
    {"hard selected", [] { return Variant(meta_progress::is_hard()); }, false},
    {"champion state", [] { return bare_failure(champion_progress::state()); },
     "Champions could not be loaded. Please retry."},
    {"champion purchase", [] { return refusal(champion_progress::buy("brog")); },
     "Champion purchase could not be loaded."},
    {"every champion", [] { return refusal(champion_progress::buy_all()); },
     "Champion purchase could not be loaded."},
    {"next run's champion", [] { return Variant(champion_progress::active_id()); }, "rat"},
    {"next milestone", [] { return Variant(champion_progress::next_milestone(1, 1)); }, engine::Dictionary{}},
    {"crystals", [] { return Variant(commerce_progress::crystals()); }, 0},
    {"border in use", [] { return Variant(commerce_progress::equipped_border()); }, -1},
    {"daily shop", [] { return bare_failure(commerce_progress::daily_shop(10)); },
     "Shop data could not be loaded. Please retry."},
    {"cube purchase", [] { return refusal(commerce_progress::buy_cube()); }, "Save could not be loaded."},
    {"objectives", [] { return bare_failure(equipment_progress::objectives(progress_testing::kNow)); },
     "Objectives could not be loaded. Please retry."},
    {"objective claim",
     [] { return refusal(equipment_progress::claim_objective("daily_kills", 19670, progress_testing::kNow)); },
     "Objectives could not be loaded."},
    {"reveal entry set aside", [] { return refusal(equipment_progress::set_aside_unshown(Variant(7))); },
     "Reward reveal could not be saved."},
    {"run gear pool size", [] { return Variant(static_cast<int64_t>(run_gear_unlocks::drop_pool().size())); }, 18},
    {"run gear pool starter", [] { return run_gear_unlocks::drop_pool().get("trinket_13"); }, true},
    {"run gear switch", [] { return refusal(run_gear_unlocks::set_enabled("wep_01", true)); },
     "Could not load your gear settings. Please retry."},
    {"skill state", [] { return bare_failure(skill_progress::state()); }, "Skills could not be loaded. Please retry."},
    {"skill unlock", [] { return refusal(skill_progress::unlock("vitality")); }, "Skills could not be loaded."},
    {"skill reset", [] { return refusal(skill_progress::reset(0)); }, "Skills could not be loaded."},
    {"monsters", [] { return bare_failure(monster_progress::state()); }, "Monsters could not be loaded. Please retry."},
};

// Only the start of the line is matched, so the reason that follows it is left free.
constexpr std::string_view kLoaderLine = "Cannot load equipment/objectives: ";

using UnreadableSaveTest = progress_testing::SaveTest;

// The two texts break in different places: the first never closes its section header, the second
// has a good header followed by a line that is neither header nor key.
TEST_F(UnreadableSaveTest, EveryOperationAnswersItsFailureAndKeepsTheFile) {
    for (const char* text : {"[progress\n", "[champions]\nbroken"}) {
        put_save(text);
        // The capture lives for one text. Its count covers all the rows run on that text and
        // nothing logged for the one before.
        const engine::LogCapture loads;
        for (const Case& test : kCases) {
            SCOPED_TRACE(std::string(test.name) + " of " + text);
            EXPECT_EQ(test.answer(), test.expected);
            // Checked after each row rather than once at the end, so that the trace names the
            // operation that wrote.
            EXPECT_EQ(save_bytes(), text);
        }
        const std::vector<std::string> errors = loads.texts(engine::LogLevel::Error);
        // Many rows read the same broken save, yet exactly one loader line is allowed. None would
        // leave the reason unlogged, and two would mean that a later reader reported it again. The
        // second text has to be reported in its turn.
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [](const std::string& line) { return line.starts_with(kLoaderLine); }),
                  1)
            << "the loader says why once, not once a reader " << text;
    }
}

}  // namespace
