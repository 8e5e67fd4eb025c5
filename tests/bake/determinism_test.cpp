// Every baker writes only files the game knows, logs no error, and writes the same bytes on every run. One test per
// baker, so CTest runs them side by side.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/strings.h"
#include "tests/engine/core/temp_folder.h"
#include "tools/bake/manifest.h"

extern char** environ;

namespace bake {
namespace {

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

// The exit status of the program, or −1 when it could not run or did not exit by itself. Its standard error goes
// to the file `errors` when one is named.
int run_program(const std::string& program, std::vector<std::string> args, const std::string& errors = {}) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    SpawnActions actions;
    if (!errors.empty() &&
        posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600) != 0) {
        return -1;
    }
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Relative path → bytes of every file under the folder.
std::map<std::string, std::string> tree(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), root).generic_string()] = {
            std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return files;
}

std::vector<std::string> bakers() {
    std::ifstream in(std::filesystem::path(MK_BAKE_LISTS) / "bakers.txt");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return engine::split(text, "\n", false);
}

// The files one run of the baker writes into a fresh folder; fails the test when it exits with an error, logs an
// error, writes nothing or writes a file the manifest does not name.
std::map<std::string, std::string> bake_once(const std::string& program) {
    const engine::testing::TempFolder folder;
    const engine::testing::TempFolder logs;
    const std::string errors = logs / "stderr.txt";
    EXPECT_EQ(run_program(program, {folder.path()}, errors), 0) << program;
    const std::string logged = engine::testing::file_text(errors);
    std::cerr << logged;
    // The build goes on past a logged error, so nothing else would stop a baker drawing off its picture.
    for (const std::string& line : engine::split(logged, "\n", false)) {
        EXPECT_FALSE(line.starts_with("ERROR: ")) << program << " logged: " << line;
    }
    auto files = tree(folder.path());
    EXPECT_FALSE(files.empty()) << program;
    for (const auto& [path, bytes] : files) {
        EXPECT_NE(find_baked(path), nullptr) << program << " wrote '" << path << "'";
    }
    return files;
}

class EachBaker : public ::testing::TestWithParam<std::string> {};

TEST_P(EachBaker, WritesOnlyDeclaredFiles) {
    bake_once(GetParam());
}

// Covers the one above too; mk_bake_test runs this one in plain builds and the one above under the sanitizers.
TEST_P(EachBaker, WritesTheSameBytesTwice) {
    const auto first = bake_once(GetParam());
    if (HasFailure()) return;
    EXPECT_TRUE(first == bake_once(GetParam())) << GetParam() << " wrote different files or bytes";
}

// bake_NAME → NAME, the name each baker's tests carry.
std::string baker_name(const ::testing::TestParamInfo<std::string>& info) {
    return std::filesystem::path(info.param).filename().string().substr(std::string_view("bake_").size());
}

INSTANTIATE_TEST_SUITE_P(Bakers, EachBaker, ::testing::ValuesIn(bakers()), baker_name);

TEST(Determinism, ABakerRefusesAMissingFolderArgument) {
    for (const std::string& program : bakers()) EXPECT_EQ(run_program(program, {}), 2) << program;
}

}  // namespace
}  // namespace bake
