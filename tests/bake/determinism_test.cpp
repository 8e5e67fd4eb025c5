// Every baker writes only files the game knows, and the same bytes on every run. One test per baker, so CTest runs
// them side by side.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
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

// The files one run of the baker writes into a fresh folder; fails the test when it exits with an error, writes
// nothing or writes a file the manifest does not name.
std::map<std::string, std::string> bake_once(const std::string& program) {
    const engine::testing::TempFolder folder;
    EXPECT_EQ(run_program(program, {folder.path()}), 0) << program;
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
