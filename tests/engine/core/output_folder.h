#pragma once
// Where a test leaves pictures for a person to look at: under the build folder (MK_BINARY_DIR, which mk_test sets),
// never in the folder the test was started in.

#include <filesystem>
#include <string_view>

namespace engine::testing {

// <build>/NAME, made if missing.
inline std::filesystem::path output_folder(std::string_view name) {
    const std::filesystem::path folder = std::filesystem::path(MK_BINARY_DIR) / name;
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace engine::testing
