#pragma once
// What the development tools that draw pictures share before they draw: their call, `TOOL ARG... [--res DIR]`,
// with the resource folder taken from it; a fresh user folder under the output folder holding the tool's save, so
// that every run starts from the same progress; and the loaders of pictures and text.

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/resources.h"
#include "engine/render/resource_loaders.h"
#include "engine/text/resource_loaders.h"

namespace picture_tool {

// The arguments named by `names`, in order, after setting the resource folder from a trailing `--res DIR`; none,
// after printing the usage, when the call has other words.
inline std::optional<std::vector<std::string>> arguments(int argc, char** argv, std::string_view tool,
                                                         std::initializer_list<const char*> names) {
    const int count = static_cast<int>(names.size());
    if (argc != count + 1 && !(argc == count + 3 && std::string_view(argv[count + 1]) == "--res")) {
        std::string usage = "usage: " + std::string(tool);
        for (const char* name : names) usage += std::string(" ") + name;
        std::fprintf(stderr, "%s [--res DIR]\n", usage.c_str());
        return std::nullopt;
    }
    if (argc == count + 3) engine::set_resource_dir(argv[count + 2]);
    return std::vector<std::string>(argv + 1, argv + 1 + count);
}

// OUT_DIR/`folder`, emptied and made the user folder; none, after saying so, when it cannot be made.
inline std::optional<std::filesystem::path> fresh_user_folder(const std::filesystem::path& out, std::string_view tool,
                                                              std::string_view folder = "user") {
    const std::filesystem::path user = out / folder;
    std::error_code error;
    std::filesystem::remove_all(user, error);
    std::filesystem::create_directories(user, error);
    if (error) {
        std::fprintf(stderr, "%.*s: cannot make %s\n", static_cast<int>(tool.size()), tool.data(),
                     user.string().c_str());
        return std::nullopt;
    }
    engine::set_user_dir(user.string());
    return user;
}

// A fresh user folder whose save is `save`; false, after saying so, when it cannot be written.
inline bool start_from_save(const std::filesystem::path& out, std::string_view save, std::string_view tool,
                            std::string_view folder = "user") {
    const std::optional<std::filesystem::path> user = fresh_user_folder(out, tool, folder);
    if (!user) return false;
    if (engine::write_file((*user / "stage_progress.cfg").string(), save) != engine::Error::Ok) {
        std::fprintf(stderr, "%.*s: cannot write the save\n", static_cast<int>(tool.size()), tool.data());
        return false;
    }
    return true;
}

inline void register_loaders() {
    engine::register_render_loaders();
    engine::register_text_loaders();
}

}  // namespace picture_tool
