/*
 * Takes exit art from file to screen in steps: a sheet is loaded, a region is cut from it, the
 * region becomes a texture and the texture goes into a sprite. A null from a failed load passes
 * through the cut and the texture step, so callers can chain them and test only the result. The
 * two show functions then switch the finished nodes between states and keep no state of their own.
 */
#include "Scripts/maps/castle/exit_art.h"

#include <utility>

#include "Scripts/maps/outdoor/exit_foreground.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"

namespace exit_art {

std::shared_ptr<engine::Image> load_sheet(const std::string& file) {
    // Takes a bare file name or a path that already begins with DIR, as SPARKLE_SHEET does, so the
    // folder is not added twice.
    const std::string path = file.starts_with(DIR) ? file : std::string(DIR) + file;
    // The loader hands over a decode of its own, so it is changed in place.
    std::shared_ptr<engine::Image> image = map_image_loader::load_image(path);
    if (!image) {
        engine::log_error("Exit art could not load: " + path);
        return nullptr;
    }
    image->convert(engine::Image::Format::RGBA8);
    return image;
}

std::shared_ptr<engine::Image> region(const std::shared_ptr<engine::Image>& sheet, engine::Rect2i rect) {
    if (!sheet) return nullptr;
    return sheet->get_region(rect);
}

std::shared_ptr<engine::Texture> texture(const std::shared_ptr<engine::Image>& image) {
    if (!image || image->is_empty()) return nullptr;
    // Only ever drawn, so once uploaded the backend alone holds the art.
    return engine::ImageTexture::create_upload_only(image);
}

std::unique_ptr<engine::Sprite2D> sprite(const char* name, std::shared_ptr<engine::Texture> texture,
                                         engine::Vector2 at, float scale) {
    auto picture = std::make_unique<engine::Sprite2D>(name);
    picture->set_centered(false);
    picture->set_texture(std::move(texture));
    picture->set_position(at.round());
    picture->set_scale({scale, scale});
    return picture;
}

std::unique_ptr<engine::AnimatedSprite2D> sparkle(float scale) {
    auto frames = engine::SpriteFrames::create();
    frames->add_animation("burst");
    frames->set_animation_speed("burst", 10.0);
    frames->set_animation_loop("burst", false);
    const std::shared_ptr<engine::Image> sheet = load_sheet(SPARKLE_SHEET);
    for (const int centre : SPARKLE_CENTERS) {
        // A cut is 350 wide about its centre, so 193 gives x 18 to 368. A frame without a texture
        // is skipped, so a missing sheet leaves the burst empty.
        if (auto frame = texture(region(sheet, {centre - 175, 340, 350, 320}))) frames->add_frame("burst", frame);
    }
    auto sprite = std::make_unique<engine::AnimatedSprite2D>("Sparkle");
    sprite->set_sprite_frames(frames);
    sprite->set_scale({scale, scale});
    sprite->hide();
    engine::AnimatedSprite2D* raw = sprite.get();
    // The raw pointer stays valid after the return because moving the unique_ptr does not move the
    // node.
    raw->animation_finished.connect(raw, [raw] { raw->hide(); });
    return sprite;
}

void show_sparkle(engine::AnimatedSprite2D* sparkle, bool play) {
    if (sparkle == nullptr) return;
    if (!play) {
        sparkle->hide();
        return;
    }
    sparkle->show();
    sparkle->set_frame(0);
    sparkle->play("burst");
}

void show_state(engine::Sprite2D* picture, engine::Sprite2D* arch, const std::shared_ptr<engine::Texture>& texture,
                int arch_height, bool open) {
    if (picture == nullptr) return;
    picture->set_texture(texture);
    if (arch == nullptr) return;
    // Synced after the texture change, so the arch follows the new state's picture.
    exit_foreground::sync(*arch, *picture, arch_height);
    arch->set_visible(open);
}

}  // namespace exit_art
