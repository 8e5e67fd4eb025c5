/*
 * Puts the hero's weapon on its back in menu frames. back_frames() works out where the icon hangs
 * on each distinct frame, builds a mask of the body pixels that belong in front of it, and returns
 * new textures carrying these layers as metadata. back_composite() reads that metadata back and
 * flattens it into one image. For some heroes the back_accessory functions copy the scarf or pack
 * from the bare body over the weapon. Pixels, measurements and results pass through one
 * process-wide cache without a lock, so calls belong on one thread.
 */
#include "Scripts/art/back_gear.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "Scripts/art/frame_measure.h"
#include "Scripts/art/held_gear.h"
#include "Scripts/art/weapon_visuals.h"
#include "engine/core/hashes.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace back_gear {

namespace {

using engine::Color;
using engine::Dictionary;
using engine::Image;
using engine::Rect2i;
using engine::Texture;
using engine::Vector2;
using engine::Vector2i;

// `back` and `overlays` belong to the one `owner` and are emptied when it changes; `atlases` and
// `used` outlive it. `back` mixes two kinds of entries: a whole call's array of textures, and
// single textures under keys starting with "frame|".
struct Caches {
    std::string owner;
    std::unordered_map<std::string, engine::Variant> back;
    std::unordered_map<std::string, std::shared_ptr<Image>> overlays;
    std::map<const Texture*, std::pair<std::weak_ptr<const Texture>, std::shared_ptr<Image>>> atlases;
    std::unordered_map<std::string, Rect2i> used;
};
Caches& caches() {
    static Caches all;
    return all;
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int whole(double value) { return static_cast<int>(std::lround(value)); }

// A texture without a resource path is told apart by its id instead.
std::string object_identity(const Texture& texture) {
    return texture.resource_path().empty() ? "texture:" + std::to_string(texture.get_id()) : texture.resource_path();
}

// The part of an identity naming the atlas (before the at sign).
std::string atlas_part(const std::string& identity) { return identity.substr(0, identity.find('@')); }

// The neck line as a share of body height, with BACK_NECK for a hero that has no row of its own.
double shoulders(std::string_view id) {
    for (const auto& [hero, row] : BACK_SHOULDERS) {
        if (hero == id) return row;
    }
    return BACK_NECK;
}

// Which bare body a frame belongs to. Callers pass -1 when building keys and the frame's position
// when picking the body.
int64_t body_index(const Texture& frame, int64_t fallback) {
    return frame.get_meta("menu_body_index", fallback).as_int(fallback);
}

// The side is rounded and kept at 4 pixels or more, so a tiny body still gets an icon. The icon is
// turned upside down, which is why back_frames() mirrors the grip as well.
std::shared_ptr<Image> flipped_icon(const Texture& weapon, double side) {
    std::shared_ptr<Image> icon = held_gear::_icon_image(weapon, std::max(4.0, std::round(side)));
    icon->convert(Image::Format::RGBA8);
    icon->flip_y();
    return icon;
}

// An integer point value; (0, 0) when absent or of another kind.
Vector2i point_of(const engine::Variant& value) {
    const Vector2i* point = value.get_if<Vector2i>();
    return point != nullptr ? *point : Vector2i{};
}

}  // namespace

// Two AtlasTexture objects that cut the same region from one atlas get the same identity and so
// share cached results. The at sign separates atlas from region; atlas_part() depends on it.
std::string _frame_identity(const Texture& texture) {
    if (const auto* region = dynamic_cast<const engine::AtlasTexture*>(&texture)) {
        const std::string atlas = region->get_atlas() ? object_identity(*region->get_atlas()) : "none";
        const engine::Rect2 r = region->get_region();
        return engine::format("%s@[P: (%g, %g), S: (%g, %g)]", atlas.c_str(), r.position.x, r.position.y, r.size.x,
                              r.size.y);
    }
    return object_identity(texture);
}

// The frame's pixels as RGBA8, or null when the texture or its atlas yields no image. Regions are
// cut from a cached copy of the whole atlas, so a cycle of many frames fetches the atlas pixels
// once.
std::shared_ptr<Image> _frame_image(const Texture& texture) {
    const auto* region = dynamic_cast<const engine::AtlasTexture*>(&texture);
    // Only a region without a margin can be cut straight from the atlas; a margin adds space
    // around it, so such a frame is asked for its own image.
    if (region == nullptr || !region->get_atlas() || region->get_margin().has_area() ||
        region->get_margin().position != Vector2{}) {
        std::shared_ptr<Image> image = texture.get_image();
        if (image) image->convert(Image::Format::RGBA8);
        return image;
    }
    auto& atlases = caches().atlases;
    const Texture* key = region->get_atlas().get();
    auto found = atlases.find(key);
    // The key is a bare address, which a new atlas may take over after the old one is freed. The
    // expired weak pointer shows that the entry is stale, and insert_or_assign() then replaces it.
    if (found == atlases.end() || found->second.first.expired()) {
        // Whole atlases are large, so the map is emptied at the cap. This invalidates `found`,
        // which is set again before it is read.
        if (atlases.size() >= ATLAS_IMAGES_CAP) atlases.clear();
        std::shared_ptr<Image> whole_image = region->get_atlas()->get_image();
        if (!whole_image) return nullptr;
        whole_image->convert(Image::Format::RGBA8);
        found = atlases.insert_or_assign(key, std::pair{std::weak_ptr<const Texture>(region->get_atlas()), whole_image})
                    .first;
    }
    const engine::Rect2 r = region->get_region();
    return found->second.second->get_region(
        {whole(r.position.x), whole(r.position.y), whole(r.size.x), whole(r.size.y)});
}

// The bounds of the visible pixels, measured once per identity. A texture without an image gives
// an empty rect, which is remembered too.
Rect2i used_rect(const Texture& texture) {
    auto& used = caches().used;
    const std::string identity = _frame_identity(texture);
    if (const auto found = used.find(identity); found != used.end()) return found->second;
    if (used.size() > USED_RECTS_CAP) used.clear();
    const std::shared_ptr<Image> image = _frame_image(texture);
    const Rect2i rect = image ? image->get_used_rect() : Rect2i{};
    used.emplace(identity, rect);
    return rect;
}

// The union of the frames' used rects; null and repeated frames are passed over, and no frames
// give an empty rect.
Rect2i used_bounds(const Frames& frames) {
    Rect2i bounds;
    std::set<const Texture*> seen;
    for (const auto& frame : frames) {
        if (!frame || !seen.insert(frame.get()).second) continue;
        const Rect2i rect = used_rect(*frame);
        // The first rect is taken as it is: merging it with the empty rect at (0, 0) would stretch
        // the bounds to the origin.
        bounds = bounds.has_area() ? bounds.merge(rect) : rect;
    }
    return bounds;
}

// Frees only the decoded atlases. Dressed frames and used rects stay, and an atlas is fetched
// again when next needed.
void release_back_sources() { caches().atlases.clear(); }

size_t _used_rect_count() { return caches().used.size(); }
size_t _atlas_image_count() { return caches().atlases.size(); }

// Returns one texture per frame, in the same order; without a weapon the frames come back
// unchanged. Entries of `frames` must not be null, while `bare_frames` may be empty, hold one body
// for all frames, or hold several picked by body index. A positive `cycle_height` sets the body
// height that sizes and places the weapon.
Frames back_frames(const Frames& frames, const Dictionary& gear, std::string_view hero_id, const Frames& bare_frames,
                   double cycle_height) {
    const auto weapon = std::dynamic_pointer_cast<Texture>(gear.get("weapon").as_resource());
    if (!weapon || frames.empty()) return frames;
    const std::string hero(hero_id);
    const int64_t tier = gear.get("weapon_tier", int64_t{-1}).as_int(-1);
    const std::string set = gear.get("weapon_set", std::string()).as_string();

    // The owner joins what makes the whole cache stale when it changes: hero, weapon, tier, set
    // and the atlases of the first frame and first bare body.
    const std::string weapon_text = object_identity(*weapon) + ":" + std::to_string(tier) + ":" + set;
    const std::string owner = hero + "|" + weapon_text + "|" + atlas_part(_frame_identity(*frames[0])) + "|" +
                              (bare_frames.empty() || !bare_frames[0] ? "" : atlas_part(_frame_identity(*bare_frames[0])));
    // The body index is part of the key because two frames with equal pixels may belong to
    // different bare bodies.
    std::vector<std::string> identities;
    for (const auto& frame : frames) {
        identities.push_back(_frame_identity(*frame) + "/" + std::to_string(body_index(*frame, -1)));
    }
    for (const auto& frame : bare_frames) identities.push_back(frame ? _frame_identity(*frame) : "");
    // The identities are hashed to keep the key short however long the cycle is.
    const std::string call_key = owner + "|" + engine::format("%g", cycle_height) + "|" +
                                 std::to_string(frames.size()) + "|" + engine::md5_hex(engine::join(identities, "#"));

    Caches& cache = caches();
    // Only one combination of hero and weapon is kept, so trying on many weapons does not pile up
    // textures.
    if (cache.owner != owner) {
        cache.back.clear();
        cache.overlays.clear();
        cache.owner = owner;
    }
    if (const auto found = cache.back.find(call_key); found != cache.back.end()) {
        // The caller gets its own list, but the textures in it are shared with the cache.
        Frames copy;
        for (const auto& item : found->second.as_array()) copy.push_back(std::dynamic_pointer_cast<Texture>(item.as_resource()));
        return copy;
    }

    std::map<const Texture*, std::shared_ptr<Image>> images;
    std::vector<int> heights;
    // Pixels are fetched once per distinct frame, but heights are gathered per position, so a
    // frame shown three times counts three times in the median.
    for (const auto& frame : frames) {
        if (!images.contains(frame.get())) images[frame.get()] = _frame_image(*frame);
        heights.push_back(used_rect(*frame).size.y);
    }
    // One height for the whole cycle keeps the weapon the same size while the body stretches and
    // crouches.
    const double height = cycle_height > 0.0 ? cycle_height : frame_measure::upper_median(heights);

    // The icon without the tier's scale serves only to find the place on the back; `tier_icon` is
    // the one drawn.
    const std::shared_ptr<Image> base_icon = flipped_icon(*weapon, BACK_SIZE * height);
    const auto [held_image, held_grip] = held_gear::weapon_image(*weapon, height);
    const Vector2 relative = {held_grip.x / static_cast<float>(held_image->width()),
                              held_grip.y / static_cast<float>(held_image->height())};
    // The grip is a share of the image, so it fits both icon sizes, and it is mirrored through the
    // centre: (0.25, 0.75) becomes (0.75, 0.25).
    const Vector2 back_grip = Vector2{1.0F, 1.0F} - relative;
    const std::shared_ptr<Image> tier_icon = flipped_icon(*weapon, BACK_SIZE * height * held_gear::weapon_scale(gear));
    const Vector2 grip = back_grip * tier_icon->size().to_vector2();
    const Vector2 tip = weapon_visuals::blade_tip(*tier_icon, grip);
    const std::shared_ptr<Texture> weapon_texture = engine::ImageTexture::create_from_image(*tier_icon);

    std::map<const Texture*, std::shared_ptr<Texture>> dressed_of;
    Frames result;
    for (size_t position = 0; position < frames.size(); ++position) {
        const std::shared_ptr<Texture>& frame = frames[position];
        // A frame that returns later in the cycle reuses the texture made for it in this call.
        if (const auto seen = dressed_of.find(frame.get()); seen != dressed_of.end()) {
            result.push_back(seen->second);
            continue;
        }
        const int64_t index = body_index(*frame, static_cast<int64_t>(position));
        std::shared_ptr<Texture> bare;
        // A single bare body serves each frame whatever its index.
        if (bare_frames.size() == 1) {
            bare = bare_frames[0];
        } else if (!bare_frames.empty()) {
            // One missing body gives up the whole call with an empty list. Nothing is stored under
            // the call key, so the next call tries again.
            if (index < 0 || index >= static_cast<int64_t>(bare_frames.size()) || !bare_frames[static_cast<size_t>(index)]) {
                engine::log_warning("Missing original body for menu weapon frame.");
                return {};
            }
            bare = bare_frames[static_cast<size_t>(index)];
        }
        const std::string bare_identity = bare ? _frame_identity(*bare) : "";
        // The weapon is left out of this key because a change of weapon empties the cache. Height
        // and bare body are in it, since they can differ between calls of one owner.
        const std::string frame_key = "frame|" + _frame_identity(*frame) + "|" +
                                      std::to_string(body_index(*frame, -1)) + "|" + engine::format("%g", height) +
                                      "|" + bare_identity;
        if (const auto found = cache.back.find(frame_key); found != cache.back.end()) {
            const auto reused = std::dynamic_pointer_cast<Texture>(found->second.as_resource());
            dressed_of[frame.get()] = reused;
            result.push_back(reused);
            continue;
        }

        const std::shared_ptr<Image>& image = images[frame.get()];
        const Rect2i used = used_rect(*frame);
        const int neck_y = used.position.y + whole(height * shoulders(hero_id));
        // A slice from 12% to 38% of the height, used to find the middle of the upper body. With
        // height 200 and the used rect starting at y 10, it begins at y 34 and is 52 high.
        const Rect2i band = {used.position.x, used.position.y + whole(0.12 * height), used.size.x, whole(0.26 * height)};
        const std::shared_ptr<Image> band_image = band.has_area() ? image->get_region(band) : nullptr;
        const Rect2i head = band_image && !band_image->is_empty() ? band_image->get_used_rect() : Rect2i{};
        // `head` is measured inside the slice, so the slice's own x is added back. With an empty
        // slice this is the left edge of the used rect.
        double body_x = band.position.x + head.position.x + head.size.x / 2;
        const Vector2 pack_neck =
            frame->has_meta("menu_neck_anchor")
                ? frame->get_meta("menu_neck_anchor").as_vector2()
                : Vector2{static_cast<float>(body_x),
                          static_cast<float>(used.position.y + whole(height * (hero_id == "tuck" ? 0.34 : 0.3)))};
        // The search for the pack starts 10 pixels below the neck. It is set before the ground
        // anchor may replace `body_x`, so that change moves the weapon but not the seed.
        const Vector2i pack_seed = {whole(pack_neck.x), static_cast<int>(std::floor(pack_neck.y)) + 10};
        if (hero_id == "otto" && frame->has_meta("ground_anchor_x")) {
            body_x = static_cast<double>(frame->get_meta("ground_anchor_x").as_int());
        }
        const Vector2 centre = Vector2{static_cast<float>(body_x + 0.12 * height),
                                       static_cast<float>(neck_y + 0.16 * height)} +
                               BACK_OFFSET * static_cast<float>(height);
        const Vector2 base_origin = (centre - base_icon->size().to_vector2() / 2.0F).round();
        // `anchor` is where the unscaled icon's grip lands, and the tier icon hangs from the same
        // point, so a larger weapon grows around its grip. With back_grip (0.75, 0.25), a 40 × 40
        // icon has its grip at (30, 10); scaled by 1.5 it is at (45, 15), which puts the origin 15
        // further left and 5 higher.
        const Vector2 anchor = base_origin + back_grip * base_icon->size().to_vector2();
        const Vector2 origin = (anchor - grip).round();

        std::shared_ptr<Image> mask = Image::create(image->width(), image->height(), Image::Format::RGBA8);
        // What lies above the neck line goes into the mask, so the head stays in front of the
        // weapon. The clamp covers a neck line outside the image.
        mask->blit_rect(*image, {0, 0, image->width(), std::clamp(neck_y, 0, image->height())}, {0, 0});
        const int scarf_y = used.position.y + whole(0.34 * height);
        const bool accessory = hero_id == "otto" || hero_id == "tuck" || hero_id == "bruno";
        if (accessory && bare) {
            const Vector2i padding = point_of(frame->get_meta("menu_padding"));
            // The key holds what decides the overlay's pixels: body, padding, size, seed, scarf
            // line and hero. Frames that agree on these share one overlay.
            const std::string overlay_key = engine::format(
                "%s|(%d, %d)|(%d, %d)|(%d, %d)|%d|%s", bare_identity.c_str(), padding.x, padding.y, image->width(),
                image->height(), pack_seed.x, pack_seed.y, scarf_y, hero.c_str());
            std::shared_ptr<Image>& overlay = cache.overlays[overlay_key];
            if (!overlay) {
                std::shared_ptr<Image> bare_image = _frame_image(*bare);
                // A padded frame has its body shifted inside a larger image. The bare body gets
                // the same shift, so that one coordinate means the same spot in both.
                if (frame->has_meta("menu_padding") && bare_image) {
                    std::shared_ptr<Image> padded = Image::create(image->width(), image->height(), Image::Format::RGBA8);
                    padded->blit_rect(*bare_image, {{0, 0}, bare_image->size()}, padding);
                    bare_image = padded;
                }
                overlay = Image::create(image->width(), image->height(), Image::Format::RGBA8);
                if (bare_image) {
                    if (hero_id == "otto") {
                        back_accessory::restore_scarf(*overlay, *bare_image, scarf_y);
                    } else {
                        back_accessory::restore_pack(*overlay, *bare_image, hero_id, pack_seed);
                    }
                }
            }
            const auto from = overlay->pixel_rows();
            auto to = mask->pixel_rows();
            for (int y = 0; y < std::min(overlay->height(), mask->height()); ++y) {
                for (int x = 0; x < std::min(overlay->width(), mask->width()); ++x) {
                    // Pixels are replaced, not blended, so the mask keeps the exact colours and
                    // alpha of the bare body.
                    if (from[y][static_cast<size_t>(x)].a != 0) to[y][static_cast<size_t>(x)] = from[y][static_cast<size_t>(x)];
                }
            }
        }

        std::shared_ptr<Texture> dressed;
        // A new texture object is needed because the metadata below must not land on the caller's
        // frame. An atlas frame goes on pointing at the shared atlas, without a copy of its
        // pixels.
        if (const auto* region = dynamic_cast<const engine::AtlasTexture*>(frame.get())) {
            dressed = engine::AtlasTexture::create(region->get_atlas(), region->get_region(), region->get_margin());
        } else {
            dressed = engine::ImageTexture::create_from_image(*image);
        }
        // The frame's own metadata comes along; back_composite() later reads "menu_padding" from
        // the dressed texture.
        for (const auto& [name, value] : frame->get_meta_list().entries()) dressed->set_meta(name.as_string(), value);
        dressed->set_meta("back_weapon_origin", Vector2i{static_cast<int>(origin.x), static_cast<int>(origin.y)});
        // `body` lies behind the weapon and `mask` in front of it. `anchor` is in frame pixels,
        // whereas `grip` is in pixels of the weapon texture.
        dressed->set_meta("back_layers", Dictionary{{"body", frame},
                                                   {"mask", engine::ImageTexture::create_from_image(*mask)},
                                                   {"weapon", weapon_texture},
                                                   {"anchor", anchor},
                                                   {"grip", grip},
                                                   {"tip", tip},
                                                   {"side", static_cast<double>(tier_icon->width())},
                                                   {"tier", tier},
                                                   {"set", set}});
        // The inputs back_composite() needs to repeat the layering without the gear or the frame
        // list.
        dressed->set_meta("back_composite", Dictionary{{"icon", weapon_texture},
                                                      {"neck_y", neck_y},
                                                      {"bare", bare ? engine::Variant(bare) : engine::Variant()},
                                                      {"hero", hero},
                                                      {"scarf_y", scarf_y},
                                                      {"pack_seed", pack_seed}});
        dressed_of[frame.get()] = dressed;
        cache.back[frame_key] = dressed;
        result.push_back(dressed);
    }
    // The list is stored only once each frame is dressed, so a cached call is a complete one.
    engine::Array stored;
    for (const auto& frame : result) stored.push_back(frame);
    cache.back[call_key] = stored;
    return result;
}

// Flattens a texture made by back_frames(): body, then weapon, then scarf or pack. Without an icon
// it returns the body's image, and without a body it returns null.
std::shared_ptr<Image> back_composite(const Texture& texture) {
    const Dictionary layers = texture.get_meta("back_layers").as_dictionary();
    const Dictionary composite = texture.get_meta("back_composite").as_dictionary();
    const auto body = std::dynamic_pointer_cast<Texture>(layers.get("body").as_resource());
    const auto icon_texture = std::dynamic_pointer_cast<Texture>(composite.get("icon").as_resource());
    std::shared_ptr<Image> image = body ? _frame_image(*body) : nullptr;
    if (!image || !icon_texture) return image;
    const std::shared_ptr<Image> original = image->duplicate();
    const std::shared_ptr<Image> icon = icon_texture->get_image();
    icon->convert(Image::Format::RGBA8);
    const Vector2i origin = point_of(texture.get_meta("back_weapon_origin"));
    const int neck_y = static_cast<int>(composite.get("neck_y").as_int());
    for (int y = 0; y < icon->height(); ++y) {
        for (int x = 0; x < icon->width(); ++x) {
            const Color pixel = icon->get_pixel(x, y);
            const Vector2i at = origin + Vector2i{x, y};
            if (pixel.a <= 0.0F || at.x < 0 || at.y < 0 || at.x >= image->width() || at.y >= image->height()) continue;
            // Above the neck line, body pixels more than half opaque cover the weapon; it still
            // shows through the gaps beside the head.
            if (at.y < neck_y && original->get_pixel(at.x, at.y).a > 0.5F) continue;
            image->blend_rect(*icon, {x, y, 1, 1}, at);
        }
    }
    const auto bare = std::dynamic_pointer_cast<Texture>(composite.get("bare").as_resource());
    std::shared_ptr<Image> bare_image = bare ? _frame_image(*bare) : nullptr;
    if (!bare_image) return image;
    // The same shift as in back_frames(), so the stored scarf line and pack seed fit the bare
    // body.
    if (texture.has_meta("menu_padding")) {
        std::shared_ptr<Image> padded = Image::create(image->width(), image->height(), Image::Format::RGBA8);
        const Vector2i padding = point_of(texture.get_meta("menu_padding"));
        padded->blit_rect(*bare_image, {{0, 0}, bare_image->size()}, padding);
        bare_image = padded;
    }
    const std::string hero = composite.get("hero").as_string();
    // The accessory is restored last because it has to lie over the weapon pixels just blended in.
    if (hero == "otto") {
        back_accessory::restore_scarf(*image, *bare_image, static_cast<int>(composite.get("scarf_y").as_int()));
    } else if (hero == "tuck" || hero == "bruno") {
        const Vector2i seed = point_of(composite.get("pack_seed"));
        back_accessory::restore_pack(*image, *bare_image, hero, seed);
    }
    return image;
}

}  // namespace back_gear

namespace back_accessory {

namespace {

using engine::Color;
using engine::Image;
using engine::Rect2i;
using engine::Vector2i;

float value_of(const Color& c) { return std::max({c.r, c.g, c.b}); }
// Spread of the channels relative to the brightest one: (0.8, 0.6, 0.4) gives 0.5. Black returns
// 0, which avoids dividing by zero.
float saturation_of(const Color& c) {
    const float top = value_of(c);
    return top > 0.0F ? (top - std::min({c.r, c.g, c.b})) / top : 0.0F;
}
bool dark(const Color& c, float alpha_above) { return c.a > alpha_above && value_of(c) < 0.2F; }
bool inside(const Image& image, int x, int y) { return x >= 0 && y >= 0 && x < image.width() && y < image.height(); }
// The check covers only `out`; x and y must already lie inside `hero`.
void copy(Image& out, const Image& hero, int x, int y) {
    if (inside(out, x, y)) out.set_pixel(x, y, hero.get_pixel(x, y));
}
int whole(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

bool is_tuck_coat(const Color& c) { return c.a > 0.5F && c.r > 0.55F && c.g > 0.35F && c.b < 0.4F; }

// Tells pack pixels by colour, with a rule for each hero and false for other names. For "tuck" a
// bright, strong colour is refused, which keeps the coat out: (0.8, 0.5, 0.2) fails, while the
// duller (0.4, 0.3, 0.2) passes.
bool is_pack(const Color& c, std::string_view pack) {
    if (c.a < 0.5F) return false;
    const float v = value_of(c);
    if (pack == "bruno") return c.r >= c.g && v > 0.15F;
    if (pack == "tuck") return v > 0.15F && saturation_of(c) > 0.12F && !(v > 0.55F && saturation_of(c) > 0.3F);
    return false;
}

// Copies the red and white pixels around `neck_y`, plus the dark outline touching them. `out` and
// `hero` share coordinates.
void restore_scarf(Image& out, const Image& hero, int neck_y) {
    const auto scarf = [&](int x, int y) {
        const Color c = hero.get_pixel(x, y);
        if (c.a < 0.5F) return false;
        const bool red = c.r > 0.55F && c.g < 0.4F && c.b < 0.4F;
        const bool white = value_of(c) > 0.78F && saturation_of(c) < 0.22F;
        return red || white;
    };
    // The row limits keep red or white elsewhere on the body out: a line at 100 covers rows 86 to
    // 139, cut to the image.
    for (int y = std::max(0, neck_y - 14); y < std::min(hero.height(), neck_y + 40); ++y) {
        for (int x = 0; x < hero.width(); ++x) {
            if (!scarf(x, y)) continue;
            copy(out, hero, x, y);
            for (const Vector2i step : {Vector2i{1, 0}, Vector2i{-1, 0}, Vector2i{0, 1}, Vector2i{0, -1}}) {
                const int nx = x + step.x;
                const int ny = y + step.y;
                if (!inside(hero, nx, ny) || scarf(nx, ny)) continue;
                const Color n = hero.get_pixel(nx, ny);
                // Dark pixels count only next to a scarf pixel, so the outline comes along but
                // other dark parts do not.
                if (n.a > 0.5F && value_of(n) < 0.22F) copy(out, hero, nx, ny);
            }
        }
    }
}

// Copies the pack by flood fill: finds a pack pixel below the seed, spreads over connected pack
// colours inside `clip`, then copies the area with its outline. "tuck" goes by row spans instead.
void restore_pack(Image& out, const Image& hero, std::string_view pack, Vector2i seed) {
    if (pack == "tuck") {
        _restore_tuck_pack(out, hero, seed.x);
        return;
    }
    // Limits the fill to the middle three quarters of the width and the top 78% of the height, so
    // similar colours further out are not reached. A used rect of 80 × 100 at (10, 0) gives a clip
    // of 60 × 78 at (20, 0).
    const Rect2i used = hero.get_used_rect();
    const Rect2i clip = {used.position.x + used.size.x / 8, used.position.y, used.size.x * 3 / 4,
                         static_cast<int>(std::floor(used.size.y * 0.78))};
    Vector2i start = seed + Vector2i{0, 12};
    // The seed may sit on an outline or collar, so offsets 0 to 11 below it are tried. Leaving the
    // clip ends the function with nothing copied; if none match, offset 12 gets a last test before
    // the fill.
    for (int look = 0; look < 12; ++look) {
        const Vector2i at = seed + Vector2i{0, look};
        if (!clip.has_point(at) || !inside(hero, at.x, at.y)) return;
        if (is_pack(hero.get_pixel(at.x, at.y), pack)) {
            start = at;
            break;
        }
    }
    if (!clip.has_point(start) || !inside(hero, start.x, start.y)) return;
    std::vector<uint8_t> filled(static_cast<size_t>(hero.width()) * static_cast<size_t>(hero.height()), 0);
    const auto at = [&](int x, int y) -> uint8_t& { return filled[static_cast<size_t>(y) * static_cast<size_t>(hero.width()) + static_cast<size_t>(x)]; };
    std::vector<Vector2i> stack;
    if (is_pack(hero.get_pixel(start.x, start.y), pack)) {
        at(start.x, start.y) = 1;
        stack.push_back(start);
    }
    while (!stack.empty()) {
        const Vector2i p = stack.back();
        stack.pop_back();
        for (const Vector2i step : {Vector2i{1, 0}, Vector2i{-1, 0}, Vector2i{0, 1}, Vector2i{0, -1}}) {
            const Vector2i n = p + step;
            if (!clip.has_point(n) || !inside(hero, n.x, n.y) || at(n.x, n.y) != 0) continue;
            if (!is_pack(hero.get_pixel(n.x, n.y), pack)) continue;
            // Marked when pushed, not when popped, so a pixel reached from several sides enters
            // the stack once.
            at(n.x, n.y) = 1;
            stack.push_back(n);
        }
    }
    for (int y = 0; y < hero.height(); ++y) {
        for (int x = 0; x < hero.width(); ++x) {
            const Color c = hero.get_pixel(x, y);
            if (c.a < 0.5F) continue;
            bool take = at(x, y) != 0;
            // Dark pixels fail the pack test, so the outline is taken here when a filled pixel
            // lies one or two steps away in a straight line.
            if (!take && value_of(c) < 0.2F) {
                for (int d = 1; d <= 2 && !take; ++d) {
                    for (const Vector2i step : {Vector2i{d, 0}, Vector2i{-d, 0}, Vector2i{0, d}, Vector2i{0, -d}}) {
                        const int nx = x + step.x;
                        const int ny = y + step.y;
                        if (inside(hero, nx, ny) && at(nx, ny) != 0) take = true;
                    }
                }
            }
            if (take) copy(out, hero, x, y);
        }
    }
}

// Copies the pack as one horizontal span per row: settles the lower edge, measures each row,
// bridges rows without a usable span, then copies. Proportions come from the used height; at 100
// the search reaches 19 pixels to each side of `centre_x`.
void _restore_tuck_pack(Image& out, const Image& hero, int centre_x) {
    const Rect2i used = hero.get_used_rect();
    const int half = whole(0.19 * used.size.y);
    const int low = std::max(0, centre_x - half);
    const int high = std::min(hero.width() - 1, centre_x + half);
    const int top = used.position.y + whole(0.31 * used.size.y);
    int bottom = std::min(hero.height(), used.position.y + whole(0.72 * used.size.y));
    // Tests nine columns around the centre, so the threshold of 5 used below means a majority.
    const auto count_in_columns = [&](int y, auto&& test) {
        int count = 0;
        for (int x = centre_x - 4; x <= centre_x + 4; ++x) {
            if (inside(hero, x, y) && test(hero.get_pixel(x, y))) ++count;
        }
        return count;
    };
    // Where the coat fills the middle again, the pack has ended, so the lower edge moves up to
    // that row.
    for (int y = used.position.y + whole(0.55 * used.size.y); y < bottom; ++y) {
        if (count_in_columns(y, is_tuck_coat) >= 5) {
            bottom = y;
            break;
        }
    }
    // A mostly dark row among the last five is taken as the pack's lower outline and becomes the
    // last row kept: with the edge at 70 and a dark row at 67, it moves to 68.
    for (int y = bottom - 1; y >= std::max(top, bottom - 5); --y) {
        if (count_in_columns(y, [](const Color& c) { return dark(c, 0.5F); }) >= 5) {
            bottom = y + 1;
            break;
        }
    }
    const int min_span = whole(0.1 * used.size.y);
    std::vector<std::optional<std::pair<int, int>>> counted;
    for (int y = top; y < bottom; ++y) {
        int left = -1;
        int right = -1;
        for (int x = low; x <= high; ++x) {
            if (!inside(hero, x, y) || !is_pack(hero.get_pixel(x, y), "tuck")) continue;
            if (left < 0) left = x;
            right = x;
        }
        // A span narrower than a tenth of the height is treated as stray pixels, and the row
        // counts as unmeasured.
        if (left >= 0 && right - left >= min_span) {
            counted.emplace_back(std::pair{left, right});
        } else {
            counted.emplace_back(std::nullopt);
        }
    }
    std::vector<std::optional<std::pair<int, int>>> spans(counted.size());
    bool started = false;
    for (size_t i = 0; i < counted.size(); ++i) {
        if (counted[i]) {
            started = true;
            spans[i] = counted[i];
            continue;
        }
        // Rows above the first measured one stay empty. After it each row gets a span, so `spans[i
        // - 1]` below holds a value.
        if (!started) continue;
        const std::pair<int, int> above = *spans[i - 1];
        std::optional<std::pair<int, int>> below;
        for (size_t j = i + 1; j < counted.size() && !below; ++j) below = counted[j];
        // A gap takes the overlap of the row above and the next measured row: (20, 60) and (25,
        // 70) give (25, 60). With nothing measured below, the row above is repeated.
        spans[i] = below ? std::pair{std::max(above.first, below->first), std::min(above.second, below->second)} : above;
    }
    for (size_t i = 0; i < spans.size(); ++i) {
        if (!spans[i]) continue;
        const int y = top + static_cast<int>(i);
        const auto [left, right] = *spans[i];
        // Looks two pixels beyond the span for the outline. Inside the span, solid pixels other
        // than coat are copied; outside it, only dark ones.
        for (int x = std::max(low, left - 2); x <= std::min(high, right + 2); ++x) {
            const Color c = hero.get_pixel(x, y);
            if (c.a <= 0.5F || is_tuck_coat(c)) continue;
            if ((x >= left && x <= right) || value_of(c) < 0.2F) copy(out, hero, x, y);
        }
    }
}

}  // namespace back_accessory
