#include "Scripts/menu/menu_play_background.h"

#include <algorithm>
#include <cmath>

#include "Scripts/art/cape_wear.h"
#include "Scripts/menu/menu_wind.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/core/resource_cache.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/text_layout.h"

namespace {

constexpr float RUN_TARGET_CENTERS[] = {211.0F / 432.0F, 0.5F, 211.0F / 432.0F, 211.0F / 432.0F, 211.0F / 432.0F};
constexpr engine::Color TITLE_SHADOW{0.05F, 0.03F, 0.06F, 1.0F};
constexpr engine::Color SHADOW{0.03F, 0.03F, 0.04F, 1.0F};
constexpr float TITLE_TOP = 158.0F;
constexpr float TITLE_HEIGHT = 54.0F;

size_t zone_slot(int zone) { return static_cast<size_t>(((zone % 5) + 5) % 5); }

}  // namespace

MenuPlayBackground::MenuPlayBackground() : Control("MenuPlayBackground") {}

std::string MenuPlayBackground::poster_path(int zone) {
    std::string path(VIDEO_PATHS[zone_slot(zone)]);
    return path.substr(0, path.rfind('.')) + ".png";
}

std::shared_ptr<engine::Texture> MenuPlayBackground::poster(int zone) {
    // No zone video is packaged yet, so the castle shows its first still through the art region, as the hub's
    // backdrop does: one picture decoded for both.
    if (zone_slot(zone) == 0) {
        const auto castle = engine::ResourceCache::load<engine::Texture>(std::string(BACKGROUNDS[0]));
        return castle ? engine::AtlasTexture::create(castle, ART_REGION) : nullptr;
    }
    return engine::ResourceCache::load<engine::Texture>(poster_path(zone));
}

int MenuPlayBackground::saved_zone() {
    const meta_progress::StagePosition stage = meta_progress::get_stage();
    return static_cast<int>(zone_catalog::index(stage.run, stage.area));
}

engine::Vector2 MenuPlayBackground::art_area() const {
    const engine::Vector2 size = get_size();
    return scenery_only ? size : engine::Vector2{size.x, size.y + TAB_BAR_HEIGHT};
}

engine::Vector2 MenuPlayBackground::art_point(engine::Vector2 point) const {
    const engine::Vector2 area = art_area();
    return {std::round((point.x - ART_REGION.position.x) * area.x / ART_REGION.size.x),
            std::round((point.y - ART_REGION.position.y) * area.y / ART_REGION.size.y)};
}

engine::Rect2 MenuPlayBackground::hero_rect() const {
    const float width = get_size().x;
    const float height = std::min(width * 0.25F, 108.0F);
    engine::Vector2 source = hero_source_.size;
    float anchor = hero_anchor_x_;
    if (hero_frames_.empty()) {
        const auto proportions = engine::ResourceCache::load<engine::Texture>(std::string(HERO));
        if (proportions) {
            source = {static_cast<float>(proportions->get_width()), static_cast<float>(proportions->get_size().y)};
        }
        anchor = source.x / 2.0F;
    }
    if (source.y <= 0) source.y = 1;
    const engine::Vector2 feet{std::round(width * RUN_TARGET_CENTERS[zone_slot(zone_)]), art_point(HERO_FEET_ART).y};
    return {feet.x - anchor * height / source.y, feet.y - height, height * source.x / source.y, height};
}

void MenuPlayBackground::_ready() {
    set_mouse_filter(MouseFilter::Ignore);
    set_texture_filter(engine::TextureFilter::Nearest);
    set_clip_contents(true);
    const std::optional<engine::ConfigFile> save = equipment_progress::read();
    reduced_motion = save && save->get_value("settings", "reduced_motion", false).as_bool();
    if (!scenery_only) load_hero();
    zone_ = saved_zone();
    hard_ = meta_progress::is_hard();
    poster_ = poster(zone_);
}

void MenuPlayBackground::load_hero() {
    const std::string id = champion_progress::active_id();
    hero_fps_ = champion_catalog::menu_animation_fps(id);
    hero_frames_ = menu_frames::_menu_frames(id, cape_wear::worn(id));
    if (hero_frames_.empty()) return;
    const engine::Texture& first = *hero_frames_.front();
    const engine::Variant source = first.get_meta("menu_source_rect");
    if (const auto* rect = source.get_if<engine::Rect2i>()) {
        hero_source_ = {static_cast<float>(rect->position.x), static_cast<float>(rect->position.y),
                        static_cast<float>(rect->size.x), static_cast<float>(rect->size.y)};
    } else {
        // The union keeps the hero still in its rectangle. Frames cut from one atlas are measured in its image,
        // read once, rather than each copied out of it.
        bool any = false;
        std::shared_ptr<engine::Texture> atlas;
        std::shared_ptr<engine::Image> sheet;
        for (const auto& frame : hero_frames_) {
            const auto* cut = dynamic_cast<const engine::AtlasTexture*>(frame.get());
            if (cut && cut->get_atlas() != atlas) {
                atlas = cut->get_atlas();
                sheet = atlas ? atlas->get_image() : nullptr;
            }
            std::shared_ptr<engine::Image> image;
            if (cut && sheet) {
                const engine::Rect2 region = cut->get_region();
                image = sheet->get_region({static_cast<int>(region.position.x), static_cast<int>(region.position.y),
                                           static_cast<int>(region.size.x), static_cast<int>(region.size.y)});
            } else if (frame) {
                image = frame->get_image();
            }
            if (!image) continue;
            const engine::Rect2i used = image->get_used_rect();
            const engine::Rect2 rect{static_cast<float>(used.position.x), static_cast<float>(used.position.y),
                                     static_cast<float>(used.size.x), static_cast<float>(used.size.y)};
            hero_source_ = any ? hero_source_.merge(rect) : rect;
            any = true;
        }
    }
    hero_anchor_x_ = static_cast<float>(first.get_meta("ground_anchor_x", 0.0).as_real()) - hero_source_.position.x;
}

void MenuPlayBackground::_process(double delta) {
    elapsed_ += delta;
    queue_redraw();
}

void MenuPlayBackground::_draw() {
    const engine::Color tint = hard_ ? HARD_SCENERY_TINT : engine::Color{1, 1, 1, 1};
    if (poster_) draw_texture_rect(poster_, {{0, 0}, art_area()}, false, tint);
    if (!scenery_only) {
        draw_title();
        const engine::Rect2 hero = hero_rect();
        draw_shadow(hero);
        if (!hero_frames_.empty()) {
            const auto count = static_cast<long>(hero_frames_.size());
            const long index = static_cast<long>(elapsed_ * hero_fps_) % std::max(1L, count);
            if (const auto& frame = hero_frames_[static_cast<size_t>(index)]) {
                draw_texture_rect_region(frame, hero, hero_source_);
            }
        }
    }
    if (reduced_motion) return;
    for (const menu_wind::Mote& mote : menu_wind::samples(zone_, art_area(), elapsed_)) draw_rect(mote.rect, mote.color);
}

void MenuPlayBackground::draw_title() {
    const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_font();
    if (!font) return;
    const float width = get_size().x;
    const float room = 0.8F * width - 12.0F;
    float size = 38.0F;
    float text_width = engine::get_string_size(*font, TITLE, size).x;
    while (text_width > room && size > 20.0F) {
        size -= 1.0F;
        text_width = engine::get_string_size(*font, TITLE, size).x;
    }
    const engine::Vector2 baseline{std::round((width - text_width) / 2.0F), std::round(TITLE_TOP + size)};
    const engine::Color accent = menu_page_ui::palette().accent;
    draw_string(*font, baseline + engine::Vector2{2, 3}, TITLE, engine::HorizontalAlignment::Left, -1, size,
                TITLE_SHADOW);
    draw_string(*font, baseline, TITLE, engine::HorizontalAlignment::Left, -1, size, accent);
    const engine::Vector2 centre{std::round(width / 2.0F), std::round(TITLE_TOP + TITLE_HEIGHT - 5.0F)};
    const float bar = 0.3F * text_width;
    draw_rect({centre.x - 0.4F * text_width, centre.y - 1, bar, 2}, accent);
    draw_rect({centre.x + 0.1F * text_width, centre.y - 1, bar, 2}, accent);
    const engine::Vector2 diamond[] = {centre + engine::Vector2{0, -4}, centre + engine::Vector2{4, 0},
                                       centre + engine::Vector2{0, 4}, centre + engine::Vector2{-4, 0}};
    draw_colored_polygon(diamond, accent);
}

// Two layers of one-pixel rows, so the shadow stays as crisp as the art.
void MenuPlayBackground::draw_shadow(engine::Rect2 hero) {
    const engine::Vector2 centre{hero.position.x + hero_anchor_x_ * hero.size.y / std::max(1.0F, hero_source_.size.y),
                                 hero.end().y - 2.0F};
    const float h = hero.size.y;
    struct Layer {
        float scale;
        float alpha;
    };
    for (const Layer layer : {Layer{1.0F, 0.22F}, Layer{0.7F, 0.24F}}) {
        const float rx = 0.26F * h * layer.scale;
        const float ry = 0.042F * h * layer.scale;
        const int rows = std::max(2, static_cast<int>(std::lround(2.0F * ry)));
        for (int k = 0; k < rows; ++k) {
            const float y = (static_cast<float>(k) + 0.5F) / static_cast<float>(rows) * 2.0F - 1.0F;
            const float half = std::round(rx * std::sqrt(1.0F - y * y));
            draw_rect({centre.x - half, std::round(centre.y - static_cast<float>(rows) / 2.0F) + static_cast<float>(k),
                       2.0F * half, 1.0F},
                      {SHADOW.r, SHADOW.g, SHADOW.b, layer.alpha});
        }
    }
}
