/*
 * Gives the art tests real resources to load and two canvases to draw on without a window. The
 * resource tree is built on the first call of use_art_resources and put in force on every call, so
 * it must come before anything asks for hero art. ArtTest does this in its constructor; other
 * fixtures call it themselves. Progressive builds go through frames_until_done, which wraps the
 * task in keep_answer and steps the scene tree until the flag is set. RecordingCanvas keeps calls
 * for exact checks, while ImageCanvas turns the same calls into pixels by mapping each target
 * pixel back into the drawn shape.
 */
#pragma once
// What the hero-art tests share: a resource folder holding the baked hero art plus one fixture hero, frames drawn
// until a progressive build answers, a canvas that records what is drawn, and one that paints it into a picture
// for the contact sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../engine/core/temp_folder.h"
#include "../progress/save_fixture.h"
#include "Scripts/art/art_canvas.h"
#include "engine/core/json.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"
#include "engine/render/resource_loaders.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"

namespace art_testing {

// The fixture hero's body: opaque from row 200 to 469, then ten rows at alpha 100 that must not count.
inline constexpr engine::Rect2i FIXTURE_BODY = {260, 200, 40, 270};
inline constexpr int FIXTURE_FAINT_ROWS = 10;

// Points the game's resource folder at a copy of the baked folder (by links) whose heroes table also lists the
// hero "fixture". Once per process: the art caches are process-wide.
inline void use_art_resources() {
    // A static initialised by a lambda runs once, on the first call; later calls reuse the path.
    static const std::string root = [] {
        namespace fs = std::filesystem;
        // Static too, because the path returned here is used for the rest of the process, long
        // after the lambda has ended.
        static engine::testing::TempFolder folder;
        const fs::path baked = fs::path(MK_RES_DIR);
        const fs::path copy = folder.path();
        for (const auto& entry : fs::directory_iterator(baked)) {
            // Everything but Hero is linked whole. Hero and Hero/directional must be real folders
            // in the copy, since new entries written through a linked folder would land in the
            // baked one.
            if (entry.path().filename() != "Hero") fs::create_directory_symlink(entry.path(), copy / entry.path().filename());
        }
        // Creates all three levels at once, and has to come before the loops below put links into
        // them.
        fs::create_directories(copy / "Hero/directional/fixture");
        for (const auto& entry : fs::directory_iterator(baked / "Hero")) {
            if (entry.path().filename() != "directional") {
                fs::create_directory_symlink(entry.path(), copy / "Hero" / entry.path().filename());
            }
        }
        for (const auto& entry : fs::directory_iterator(baked / "Hero/directional")) {
            // Left out because a changed table is written under this name at the end. Through a
            // link, that write would overwrite the baked table.
            if (entry.path().filename() == "heroes.json") continue;
            fs::create_symlink(entry.path(), copy / "Hero/directional" / entry.path().filename());
        }
        std::shared_ptr<engine::Image> body = engine::Image::create(640, 680, engine::Image::Format::RGBA8);
        body->fill_rect(FIXTURE_BODY, {0.4F, 0.3F, 0.2F, 1.0F});
        // The faint strip starts right under the body, at y = 200 + 270 = 470, and covers rows 470
        // to 479. Code that took any visible pixel as body would find the feet ten rows too low.
        body->fill_rect({FIXTURE_BODY.position.x, FIXTURE_BODY.position.y + FIXTURE_BODY.size.y, FIXTURE_BODY.size.x,
                         FIXTURE_FAINT_ROWS},
                        engine::Color::from_rgba8(200, 200, 200, 100));
        EXPECT_EQ(body->save_png((copy / "Hero/directional/fixture/body.png").string()), engine::Error::Ok);

        engine::Variant table =
            engine::parse_json(engine::testing::file_text((baked / "Hero/directional/heroes.json").string())).value;
        engine::Dictionary tables = table.as_dictionary();
        engine::Dictionary frames;
        // Five views by three poses give 15 keys, "front:0" to "back-left:2", all naming the one
        // picture, so every frame of the fixture has the same known body.
        for (const char* view : {"front", "side", "rear", "diagonal", "back-left"}) {
            for (int pose = 0; pose < 3; ++pose) frames.set(std::string(view) + ":" + std::to_string(pose), "fixture/body.png");
        }
        engine::Dictionary heroes = tables.get("heroes").as_dictionary();
        // The new hero joins the baked ones, and the dictionary is then put back into the table
        // that gets encoded.
        heroes.set("fixture", engine::Dictionary{{"frames", frames}});
        tables.set("heroes", heroes);
        engine::testing::put_file((copy / "Hero/directional/heroes.json").string(), engine::to_json(tables));
        return copy.string();
    }();
    // Outside the static on purpose: each call selects the folder again, even if a test in between
    // pointed the resources elsewhere.
    engine::set_resource_dir(root);
    engine::register_render_loaders();
}

// The art resources above in a user folder of the test's own: worn capes and gear come from the save, and asking
// for them on no save writes a fresh one.
class ArtTest : public progress_testing::SaveTest {
protected:
    ArtTest() { use_art_resources(); }
};

// Stores what the task answers and notes that it has.
template <typename T>
engine::Task<> keep_answer(engine::Task<T> task, T& answer, bool& answered) {
    engine::TaskResult<T> result = co_await std::move(task);
    // An empty result leaves the answer as the caller set it, but the flag below is still raised,
    // so the wait ends either way.
    if (result) answer = *std::move(result);
    answered = true;
}

// Draws frames until the task has answered (at most 100); the number of frames it took.
template <typename T>
int frames_until_done(engine::SceneTree& tree, engine::Task<T> task, T& answer) {
    bool answered = false;
    EXPECT_TRUE(engine::start(keep_answer(std::move(task), answer, answered)));
    int frames = 0;
    // A task that finishes while being started gives 0 frames. A return of 100 can mean that the
    // limit was reached without an answer, so callers should check the answer as well.
    while (!answered && frames < 100) {
        tree.iterate(1.0 / 60.0);
        ++frames;
    }
    return frames;
}

// Every call, in order; texture draws keep the texture and the transform they were drawn under.
class RecordingCanvas final : public art_canvas::ArtCanvas {
public:
    enum class Kind { Polyline, Rect, Texture };
    // Which fields are filled depends on the kind: a polyline sets points and width, a rect sets
    // rect, a texture sets texture and rect. For a texture, color holds the modulate.
    struct Call {
        Kind kind;
        engine::Transform2D transform;
        std::shared_ptr<engine::Texture> texture;
        engine::Rect2 rect;
        engine::Color color;
        std::vector<engine::Vector2> points;
        float width = 0.0F;
    };

    // The transform is stamped on every later call and also logged by itself, so a change that no
    // drawing follows can still be checked.
    void set_transform(const engine::Transform2D& transform) override {
        current = transform;
        transforms.push_back(transform);
    }
    void polyline(std::span<const engine::Vector2> points, engine::Color color, float width) override {
        // The points are copied, since a span only views memory of the caller that may be gone
        // when the test looks.
        calls.push_back({Kind::Polyline, current, nullptr, {}, color, {points.begin(), points.end()}, width});
    }
    void rect(const engine::Rect2& rect, engine::Color color) override {
        calls.push_back({Kind::Rect, current, nullptr, rect, color, {}, 0.0F});
    }
    void texture_rect(const std::shared_ptr<engine::Texture>& texture, const engine::Rect2& rect,
                      engine::Color modulate) override {
        calls.push_back({Kind::Texture, current, texture, rect, modulate, {}, 0.0F});
    }

    size_t count(Kind kind) const {
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.kind == kind; }));
    }

    engine::Transform2D current;
    std::vector<engine::Transform2D> transforms;
    std::vector<Call> calls;
};

// Paints into a picture: textures sampled nearest under the full transform, strokes as square pens.
class ImageCanvas final : public art_canvas::ArtCanvas {
public:
    // The picture is shared, not copied: the caller keeps its own pointer and finds the painting
    // there.
    explicit ImageCanvas(std::shared_ptr<engine::Image> target) : target_(std::move(target)) {}

    void set_transform(const engine::Transform2D& transform) override { transform_ = transform; }
    void polyline(std::span<const engine::Vector2> points, engine::Color color, float width) override {
        // The root of the determinant is the mean scale of both axes. A scale of 2 by 2 gives
        // sqrt(4) = 2, so a width of 3 becomes a pen of 6 pixels. The absolute value keeps
        // mirrored transforms valid, and the pen is at least one pixel.
        const float scale = std::sqrt(std::abs(transform_.x.x * transform_.y.y - transform_.x.y * transform_.y.x));
        const int pen = std::max(1, static_cast<int>(std::lround(width * scale)));
        // Written as i + 1 < size because size - 1 would wrap around for an empty list. A single
        // point draws nothing.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const engine::Vector2 a = transform_.xform(points[i]);
            const engine::Vector2 b = transform_.xform(points[i + 1]);
            // About one stamp per pixel of length. The minimum of 1 avoids dividing by zero when
            // both ends coincide.
            const int steps = std::max(1, static_cast<int>(a.distance_to(b)));
            for (int s = 0; s <= steps; ++s) {
                const engine::Vector2 p = a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps));
                blend_square(p, pen, color);
            }
        }
    }
    void rect(const engine::Rect2& rect, engine::Color color) override {
        fill_mapped(rect, [&](engine::Vector2) { return color; });
    }
    void texture_rect(const std::shared_ptr<engine::Texture>& texture, const engine::Rect2& rect,
                      engine::Color modulate) override {
        const std::shared_ptr<engine::Image> pixels = texture->get_image();
        if (!pixels) return;
        fill_mapped(rect, [&](engine::Vector2 local) {
            // Stretches the whole picture over the rect: 12.5 across a rect 50 wide, with a
            // picture 100 wide, reads column 25. The clamp catches rounding at the far edge. An
            // empty rect never gets to this division, as fill_mapped rejects all its pixels.
            const int x = std::clamp(static_cast<int>(local.x / rect.size.x * static_cast<float>(pixels->width())), 0,
                                     pixels->width() - 1);
            const int y = std::clamp(static_cast<int>(local.y / rect.size.y * static_cast<float>(pixels->height())),
                                     0, pixels->height() - 1);
            const engine::Color c = pixels->get_pixel(x, y);
            return engine::Color(c.r * modulate.r, c.g * modulate.g, c.b * modulate.b, c.a * modulate.a);
        });
    }

private:
    template <typename Shade>
    void fill_mapped(const engine::Rect2& rect, Shade shade) {
        // Under a rotation this box is larger than the shape itself, so it only limits the search,
        // clipped to the picture. Each pixel is then mapped back and tested, which leaves no holes
        // when the shape is enlarged.
        const engine::Rect2 box = transform_.xform(rect);
        const engine::Transform2D back = transform_.inverse();
        const int left = std::max(0, static_cast<int>(std::floor(box.position.x)));
        const int top = std::max(0, static_cast<int>(std::floor(box.position.y)));
        const int right = std::min(target_->width(), static_cast<int>(std::ceil(box.end().x)));
        const int bottom = std::min(target_->height(), static_cast<int>(std::ceil(box.end().y)));
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                // Samples at the pixel's centre. The near edges count as inside and the far ones
                // as outside, so two rects side by side do not both paint their common edge.
                const engine::Vector2 local = back.xform({x + 0.5F, y + 0.5F}) - rect.position;
                if (local.x < 0 || local.y < 0 || local.x >= rect.size.x || local.y >= rect.size.y) continue;
                blend(x, y, shade(local));
            }
        }
    }
    void blend_square(engine::Vector2 centre, int pen, engine::Color color) {
        // Centres the pen: a pen of 3 at x = 10.5 starts at floor(9.0) = 9 and covers columns 9 to
        // 11.
        const int left = static_cast<int>(std::floor(centre.x - pen / 2.0F));
        const int top = static_cast<int>(std::floor(centre.y - pen / 2.0F));
        for (int y = top; y < top + pen; ++y) {
            for (int x = left; x < left + pen; ++x) blend(x, y, color);
        }
    }
    void blend(int x, int y, engine::Color c) {
        // The bounds are checked here because strokes, unlike filled rects, arrive unclipped.
        if (x < 0 || y < 0 || x >= target_->width() || y >= target_->height() || c.a <= 0.0F) return;
        const engine::Color d = target_->get_pixel(x, y);
        // Source over target with straight alpha. White at alpha 0.5 over black at 0.5 gives a =
        // 0.5 + 0.5 * 0.5 = 0.75 and a colour of 0.5 / 0.75, about 0.67. Dividing by a keeps the
        // stored colour unmultiplied.
        const float a = c.a + d.a * (1 - c.a);
        const auto mix = [&](float s, float t) { return a > 0 ? (s * c.a + t * d.a * (1 - c.a)) / a : 0.0F; };
        target_->set_pixel(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), a});
    }

    std::shared_ptr<engine::Image> target_;
    engine::Transform2D transform_;
};

}  // namespace art_testing
