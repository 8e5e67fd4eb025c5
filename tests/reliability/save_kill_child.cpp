// Commits the save in a loop until it is killed: each round loads it, counts one more kill and commits it with
// reward capture, announcing the state it is about to commit on stdout first.

#include <unistd.h>

#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "engine/core/files.h"
#include "save_kill_state.h"

int main(int argc, char** argv) {
    if (argc != 2) return 64;
    engine::set_user_dir(argv[1]);
    for (;;) {
        std::optional<engine::ConfigFile> save = equipment_progress::read();
        if (!save) return 2;
        const int64_t next = save_kill::kills_of(*save) + 1;
        const std::string announcement = std::to_string(next) + "\n";
        if (::write(STDOUT_FILENO, announcement.data(), announcement.size()) !=
            static_cast<ssize_t>(announcement.size())) {
            return 3;
        }
        save->set_value("daily", "kills", next);
        if (!meta_progress::save_transaction(*save)) return 4;
    }
}
