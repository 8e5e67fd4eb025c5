#pragma once
// Shared pieces of the map tests: the resource folder in use, a temporary folder seeded with chosen baked files,
// and a deep comparison of records that compares pictures by their pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "../../engine/core/temp_folder.h"
#include "engine/core/resources.h"
#include "engine/core/variant.h"
#include "engine/render/gl/window.h"
#include "engine/render/image.h"
#include "engine/render/shader.h"

namespace maps_testing {

class ScopedResourceDir {
public:
    explicit ScopedResourceDir(std::string dir) : previous_(engine::resource_dir()) {
        engine::set_resource_dir(std::move(dir));
    }
    ~ScopedResourceDir() { engine::set_resource_dir(previous_); }
    ScopedResourceDir(const ScopedResourceDir&) = delete;
    ScopedResourceDir& operator=(const ScopedResourceDir&) = delete;

private:
    std::string previous_;
};

// A resource folder of the test's own, filled from the baked one on request.
class TempResources {
public:
    void copy_baked(const std::string& path) const {
        const std::filesystem::path target = std::filesystem::path(folder_.path()) / path;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy(std::filesystem::path(MK_RES_DIR) / path, target,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    void put_picture(const std::string& path, int width, int height) const {
        const auto image = engine::Image::create(width, height, engine::Image::Format::RGBA8);
        image->fill({0.5F, 0.4F, 0.3F, 1.0F});
        std::filesystem::create_directories((std::filesystem::path(folder_.path()) / path).parent_path());
        ASSERT_EQ(image->save_png(folder_ / path), engine::Error::Ok);
    }
    void put_text(const std::string& path, std::string_view text) const { engine::testing::put_file(folder_ / path, text); }
    const std::string& path() const { return folder_.path(); }

private:
    engine::testing::TempFolder folder_;
};

inline std::shared_ptr<engine::Image> image_of(const engine::Variant& value) {
    return std::dynamic_pointer_cast<engine::Image>(value.as_resource());
}

// Equal values, with pictures equal when their size, format and pixels are.
inline bool same_value(const engine::Variant& a, const engine::Variant& b) {
    if (a.type() != b.type()) return false;
    if (a.type() == engine::VariantType::Resource) {
        const auto x = image_of(a);
        const auto y = image_of(b);
        return x && y && x->size() == y->size() && x->format() == y->format() && x->get_data() == y->get_data();
    }
    if (a.is_array()) {
        const engine::Array& x = a.as_array();
        const engine::Array& y = b.as_array();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i) {
            if (!same_value(x[i], y[i])) return false;
        }
        return true;
    }
    if (a.is_dictionary()) {
        const engine::Dictionary& x = a.as_dictionary();
        const engine::Dictionary& y = b.as_dictionary();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i) {
            const auto& [kx, vx] = x.entries()[i];
            const auto& [ky, vy] = y.entries()[i];
            if (!(kx == ky) || !same_value(vx, vy)) return false;
        }
        return true;
    }
    return a == b;
}

inline const engine::Array& array_of(const engine::Dictionary& record, const char* key) {
    static const engine::Array NONE;
    const engine::Variant* value = record.find(key);
    return value != nullptr && value->is_array() ? value->as_array() : NONE;
}

inline const engine::Dictionary& dictionary_of(const engine::Dictionary& record, const char* key) {
    static const engine::Dictionary NONE;
    const engine::Variant* value = record.find(key);
    return value != nullptr && value->is_dictionary() ? value->as_dictionary() : NONE;
}

// Each baked program parses and compiles on headless GL.
inline void expect_programs_compile(std::initializer_list<const char*> paths) {
    ScopedResourceDir use(MK_RES_DIR);
    const auto window = engine::Window::open({"map shaders", {16, 16}, true});
    ASSERT_TRUE(window) << "needs Mesa's software GL through SDL's offscreen driver";
    for (const char* path : paths) {
        const auto shader = engine::Shader::load(path);
        ASSERT_NE(shader, nullptr) << path;
        EXPECT_TRUE(shader->get_parse_errors().empty()) << path;
        const engine::ShaderCompileResult compiled = window->backend().shader_compile(shader->get_id(), *shader);
        EXPECT_TRUE(compiled.ok) << path << ": " << compiled.message;
    }
}

}  // namespace maps_testing
