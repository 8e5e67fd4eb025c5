// Every baker, run twice into fresh folders, writes the same files with the same bytes.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/strings.h"
#include "tests/engine/core/temp_folder.h"
#include "tools/bake/manifest.h"

extern char** environ;

namespace bake {
namespace {

// The exit status of the program, or −1 when it could not run or did not exit by itself.
int run_program(const std::string& program, std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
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

TEST(Determinism, EveryBakerWritesTheSameBytesTwice) {
    const std::vector<std::string> programs = bakers();
    ASSERT_FALSE(programs.empty());
    for (const std::string& program : programs) {
        const engine::testing::TempFolder first;
        const engine::testing::TempFolder second;
        ASSERT_EQ(run_program(program, {first.path()}), 0) << program;
        ASSERT_EQ(run_program(program, {second.path()}), 0) << program;
        const auto first_files = tree(first.path());
        const auto second_files = tree(second.path());
        EXPECT_FALSE(first_files.empty()) << program;
        EXPECT_TRUE(first_files == second_files) << program << " wrote different files or bytes";
        for (const auto& [path, bytes] : first_files) {
            EXPECT_NE(find_baked(path), nullptr) << program << " wrote '" << path << "'";
        }
    }
}

TEST(Determinism, ABakerRefusesAMissingFolderArgument) {
    for (const std::string& program : bakers()) EXPECT_EQ(run_program(program, {}), 2) << program;
}

}  // namespace
}  // namespace bake
