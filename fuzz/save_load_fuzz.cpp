// The save loading path: any bytes stored as the save go through the loader (and its migration when the version
// asks for one), then a few read-only rules run on what it answers. Nothing may crash, hang or leak, a save past the
// read cap must be refused, and a save the loader refuses must be left byte for byte as it was.
//
// The user folder lives on /dev/shm when there is one: a migration commits with fsync, which costs nothing there.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/monster_progress.h"
#include "Scripts/progress/skill_progress.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "fuzz/require.h"

namespace {

const std::string& save_path() {
    static const std::string path = [] {
        const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        engine::set_user_dir(base + "/marrowkeep_save_fuzz_" + std::to_string(getpid()));
        std::atexit([] { std::filesystem::remove_all(engine::user_dir()); });
        return engine::user_path(equipment_progress::SAVE_PATH);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::LogCapture quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    require(engine::write_file(save_path(), bytes) == engine::Error::Ok);

    const std::optional<engine::ConfigFile> copy = equipment_progress::read();
    require(!copy || bytes.size() <= engine::kSaveFileCap);
    if (!copy) {
        // The cap would refuse this read too for a save past it.
        const engine::ReadResult after =
            engine::read_file(save_path(), std::max(bytes.size(), engine::kSaveFileCap));
        require(after.ok() && after.data == bytes);
        return 0;
    }
    const equipment_progress::EquipmentState equipment = equipment_progress::state(*copy);
    equipment_progress::bonuses(equipment);
    equipment_progress::completed_collection_sets(equipment);
    monster_progress::state(*copy);
    meta_progress::get_stage(*copy);
    meta_progress::hard_unlocked(*copy);
    skill_progress::bonuses(skill_progress::state());
    return 0;
}
