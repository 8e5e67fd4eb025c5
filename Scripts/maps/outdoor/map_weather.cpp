/*
 * A single configure call chooses between two sets of particle settings, draws the small particle
 * picture for the chosen one and stores the centre that the creator reads afterwards. Call
 * configure before centre(), which holds no zone's value until then.
 */
#include "Scripts/maps/outdoor/map_weather.h"

#include <cmath>

#include "engine/render/gradient.h"
#include "engine/render/texture.h"

namespace maps {
namespace {

// White, with alpha fading from the centre to the tips of a w × h diamond.
std::shared_ptr<engine::Texture> diamond(int w, int h) {
    auto image = engine::Image::create(w, h, engine::Image::Format::RGBA8);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Dividing by half the width keeps the tips inside: at 5 × 5 the middle of the left
            // edge gives 2 / 2.5 = 0.8 and alpha 0.6, while a corner gives 1.6 and is left
            // unpainted.
            const float e = std::abs(static_cast<float>(x) - static_cast<float>(w - 1) / 2.0F) / (static_cast<float>(w) / 2.0F) +
                            std::abs(static_cast<float>(y) - static_cast<float>(h - 1) / 2.0F) / (static_cast<float>(h) / 2.0F);
            if (e < 1.0F) image->set_pixel(x, y, {1.0F, 1.0F, 1.0F, 1.0F - e / 2.0F});
        }
    }
    return engine::ImageTexture::create_from_image(*image);
}

}  // namespace

MapWeather::MapWeather() { set_name("MapWeather"); }

void MapWeather::configure(int zone) {
    const bool snow = zone == 4;
    set_amount(snow ? 360 : 240);
    set_lifetime(snow ? 12.0 : 5.0);
    // Running one whole lifetime ahead fills the air from the first frame; without it the weather
    // would build up in view.
    set_preprocess(snow ? 12.0 : 5.0);
    centre_ = snow ? engine::Vector2(1024.0F, 650.0F) : engine::Vector2(800.0F, 900.0F);
    set_emission_shape(EmissionShape::Rectangle);
    set_emission_rect_extents({1100.0F, 1000.0F});
    set_gravity({0.0F, 0.0F});
    // y grows downward, so snow falls with a slight drift to the right and sand blows right,
    // rising a little.
    set_direction(snow ? engine::Vector2(0.25F, 1.0F) : engine::Vector2(1.0F, -0.12F));
    set_spread(snow ? 14.0F : 7.0F);
    set_initial_velocity_min(snow ? 20.0F : 90.0F);
    set_initial_velocity_max(snow ? 42.0F : 145.0F);
    set_scale_amount_min(0.6F);
    set_scale_amount_max(1.2F);
    const engine::Color colour = snow ? engine::Color(0.95F, 0.98F, 1.0F, 0.65F) : engine::Color(0.95F, 0.79F, 0.46F, 0.45F);
    set_color(colour);
    const engine::Color clear{1.0F, 1.0F, 1.0F, 0.0F};
    const engine::Color full{1.0F, 1.0F, 1.0F, 1.0F};
    // The ramp is white throughout, so it changes the alpha and leaves the colour set above alone.
    // Snow, living 12 seconds, fades in over 1.8 and out over the last 2.4.
    set_color_ramp(engine::Gradient{{0.0F, clear}, {0.15F, full}, {0.8F, full}, {1.0F, clear}});
    set_texture(snow ? diamond(5, 5) : diamond(9, 3));
    set_texture_filter(engine::TextureFilter::Nearest);
}

}  // namespace maps
