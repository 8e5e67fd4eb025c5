// Kills a committing child process (save_kill_child) with SIGKILL at random moments, many times over, and checks
// after each kill that the save loads and is exactly the state before or after the commit that was interrupted.
// Usage: save_kill_test CHILD_PROGRAM [KILLS]

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "engine/core/files.h"
#include "engine/core/rng.h"
#include "save_kill_state.h"

namespace {

constexpr int kDefaultKills = 300;
// Long enough for the child to start and run a few commits, short enough to land inside most of them.
constexpr int64_t kMaxLifetimeUsec = 15'000;

struct ChildRun {
    bool killed = false;             // false: it ended on its own, which it never should
    std::vector<int64_t> announced;  // the states it began to commit, in order
};

std::vector<int64_t> parse_lines(const std::string& output) {
    std::vector<int64_t> states;
    size_t start = 0;
    for (size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start)) {
        states.push_back(std::stoll(output.substr(start, end - start)));
        start = end + 1;
    }
    return states;
}

std::optional<ChildRun> run_and_kill(const std::string& child, const std::string& folder, int64_t lifetime_usec) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        ::execl(child.c_str(), child.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    ::usleep(static_cast<useconds_t>(lifetime_usec));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);

    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(got));
    ::close(pipe_ends[0]);
    return ChildRun{WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, parse_lines(output)};
}

// The state on disk if it is one of `allowed`, read the way the game reads it.
std::optional<int64_t> stored_state(const std::vector<int64_t>& allowed) {
    const engine::ReadResult bytes = engine::read_file(engine::user_path(meta_progress::SAVE_PATH), engine::kSaveFileCap);
    const std::optional<engine::ConfigFile> loaded = equipment_progress::read();
    if (!bytes.ok() || !loaded) return std::nullopt;
    for (const int64_t state : allowed) {
        if (bytes.data == save_kill::state_text(state) && save_kill::kills_of(*loaded) == state) return state;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CHILD_PROGRAM [KILLS]\n", argv[0]);
        return 64;
    }
    const std::string child = argv[1];
    const int kills = argc > 2 ? std::atoi(argv[2]) : kDefaultKills;

    std::string folder = (std::filesystem::temp_directory_path() / "marrowkeep-kill-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 70;
    engine::set_user_dir(folder);
    engine::ConfigFile seed = save_kill::state(0);
    if (!meta_progress::save_transaction(seed, false)) return 70;

    const uint32_t seed_value = engine::random_seed32();
    engine::Rng rng(seed_value);
    int64_t committed = 0;
    int corruptions = 0;
    int failures = 0;
    for (int round = 0; round < kills; ++round) {
        const std::optional<ChildRun> run = run_and_kill(child, folder, rng.randi_range(0, kMaxLifetimeUsec));
        if (!run || !run->killed) {
            std::fprintf(stderr, "round %d: the child could not run or ended on its own\n", round);
            ++failures;
            break;
        }
        // Before the commit it announced last, or after it; with no announcement, unchanged.
        const std::vector<int64_t> allowed =
            run->announced.empty() ? std::vector<int64_t>{committed}
                                   : std::vector<int64_t>{run->announced.back() - 1, run->announced.back()};
        if (const std::optional<int64_t> state = stored_state(allowed)) {
            committed = *state;
            continue;
        }
        ++corruptions;
        std::fprintf(stderr, "round %d: the save is neither state %lld nor %lld\n", round,
                     static_cast<long long>(allowed.front()), static_cast<long long>(allowed.back()));
        engine::ConfigFile repaired = save_kill::state(committed);
        if (!meta_progress::save_transaction(repaired, false)) break;
    }
    std::printf("save kill test: %d kills, %d corruptions, %lld commits survived (seed %u)\n", kills, corruptions,
                static_cast<long long>(committed), seed_value);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return corruptions == 0 && failures == 0 ? 0 : 1;
}
