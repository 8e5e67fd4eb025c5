#pragma once
// The kit's tests share one resource folder for the whole program: the baked resources, except that every tier's
// frame pictures are small fixtures whose corners, edges and centre have colours of their own (red, green, and a
// centre that differs per tier), so a probe can tell the nine cells apart. A fresh user folder holds no save.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/ui/ui_theme.h"
#include "engine/core/files.h"
#include "engine/core/resources.h"
#include "engine/render/canvas_commands.h"
#include "engine/render/image.h"
#include "engine/render/null_backend.h"
#include "engine/render/resource_loaders.h"
#include "engine/renderer/renderer.h"
#include "engine/text/resource_loaders.h"
#include "tests/engine/core/temp_folder.h"
#include "tests/engine/ui/ui_fixture.h"

namespace kit_testing {

inline constexpr int kFrameSide = 30;
inline constexpr int kFrameCorner = 9;  // the button's share, 0.3 of 30
inline const engine::Color kCorner{1, 0, 0, 1};
inline const engine::Color kEdge{0, 1, 0, 1};
inline engine::Color tier_centre(int tier) { return {0.2F * static_cast<float>(tier), 0.0F, 1.0F, 1.0F}; }

inline std::shared_ptr<engine::Image> frame_picture(int tier) {
    auto image = engine::Image::create(kFrameSide, kFrameSide, engine::Image::Format::RGBA8);
    image->fill(kEdge);
    const int far = kFrameSide - kFrameCorner;
    for (const int x : {0, far}) {
        for (const int y : {0, far}) image->fill_rect({x, y, kFrameCorner, kFrameCorner}, kCorner);
    }
    image->fill_rect({kFrameCorner, kFrameCorner, far - kFrameCorner, far - kFrameCorner}, tier_centre(tier));
    return image;
}

class KitResources : public ::testing::Environment {
public:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path baked(MK_RES_DIR);
        const fs::path root(res_.path());
        for (const auto& entry : fs::directory_iterator(baked)) {
            if (entry.path().filename() != "UI") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        }
        fs::create_directories(root / "UI");
        for (const auto& entry : fs::directory_iterator(baked / "UI")) {
            if (entry.path().filename() != "overlays") {
                fs::create_directory_symlink(entry.path(), root / "UI" / entry.path().filename());
            }
        }
        for (int tier = 0; tier < ui_theme::TIER_COUNT; ++tier) {
            const fs::path folder = root / "UI" / "overlays" / std::string(ui_theme::TIERS[static_cast<size_t>(tier)]);
            fs::create_directories(folder);
            for (const char* kind : {"button", "slot", "tab", "hud"}) {
                ASSERT_EQ(frame_picture(tier)->save_png((folder / (std::string(kind) + ".png")).string()),
                          engine::Error::Ok);
            }
        }
        engine::set_resource_dir(root.string());
        engine::set_user_dir(user_.path());
        engine::register_render_loaders();
        engine::register_text_loaders();
    }

private:
    engine::testing::TempFolder res_;
    engine::testing::TempFolder user_;
};

// The rects a draw step filled, as (x, y, w, h) of each quad.
inline std::vector<engine::Rect2> rects_of(const engine::CanvasCommands& commands) {
    std::vector<engine::Rect2> rects;
    const auto& v = commands.vertices();
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        engine::Vector2 lo = v[i].position;
        engine::Vector2 hi = v[i].position;
        for (size_t k = i; k < i + 4; ++k) {
            lo = {std::fmin(lo.x, v[k].position.x), std::fmin(lo.y, v[k].position.y)};
            hi = {std::fmax(hi.x, v[k].position.x), std::fmax(hi.y, v[k].position.y)};
        }
        rects.push_back({lo, hi - lo});
    }
    return rects;
}

// A screen under a null renderer, so draw steps record their commands.
struct KitFixture : engine::testing::UiFixture {
    engine::NullBackend backend;
    engine::Renderer renderer{tree, backend};

    KitFixture() { ui_theme::set_override(-1); }
    ~KitFixture() { ui_theme::set_override(-1); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // Runs frames for `seconds` of tree time.
    void run_for(double seconds) { frames(static_cast<int>(seconds / engine::SceneTree::kPhysicsStep + 0.5)); }
};

}  // namespace kit_testing
