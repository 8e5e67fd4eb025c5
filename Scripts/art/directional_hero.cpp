/*
 * Builds a hero figure from body, cape, weapon, badge, arm and hand pictures, placed by two JSON
 * tables. frame() returns a region over a canvas that holds the body alone and notes the whole
 * request in its metadata; draw() reads that metadata back and paints the layers from the
 * full-size art under one transform. Both stand the figure on a ground line measured from the
 * three poses of its view. Measurements and pictures made ahead by a worker share one locked
 * store, and whoever needs a picture still being made waits for it. The other caches have no lock,
 * so one thread alone may use them.
 */
#include "Scripts/art/directional_hero.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <set>
#include <span>
#include <system_error>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"
#include "engine/core/thread.h"

namespace directional_hero {

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Image;
using engine::Rect2;
using engine::Rect2i;
using engine::Texture;
using engine::Transform2D;
using engine::Variant;
using engine::Vector2;

constexpr double PRESENTATION_RATIO = 256.0 / 350.0;
constexpr double BROG_ENLARGEMENT = 1.12;
// Rows 110 to 499 of the art, after the ground shift, are what a presentation frame can show;
// anything above or below them is cut.
constexpr int PRESENTATION_STRIP_TOP = 110;
constexpr int PRESENTATION_STRIP_HEIGHT = 390;
// Fainter pixels do not count as body, so a faint fringe under the feet cannot move the ground
// line.
constexpr uint8_t BOUNDS_ALPHA = 128;
constexpr double BADGE_SIDE = 35.0;
constexpr double BRIAR_EFFECT_START = 0.72;

// The transparent comparison lets find() take a string_view without building a string first.
template <typename Value>
using Cache = std::map<std::string, Value, std::less<>>;

// The process-wide caches, one each.
Cache<std::shared_ptr<Texture>>& assets() {
    static Cache<std::shared_ptr<Texture>> cache;
    return cache;
}
Cache<std::shared_ptr<Texture>>& body_canvases() {
    static Cache<std::shared_ptr<Texture>> cache;
    return cache;
}
Cache<std::shared_ptr<engine::AtlasTexture>>& frames() {
    static Cache<std::shared_ptr<engine::AtlasTexture>> cache;
    return cache;
}
Cache<ProjectedWeapon>& projected_weapons() {
    static Cache<ProjectedWeapon> cache;
    return cache;
}
// Measured from images, which any thread may read, so this one is locked.
struct MeasuredBounds {
    // Guards the containers below and the check and start of the worker. It is not recursive, so
    // no helper that locks may be called while it is held.
    std::mutex mutex;
    std::condition_variable measured;
    Cache<Rect2i> bounds;
    Cache<Vector2> ground_offsets;  // of a hero's view, from its three poses' bounds
    // Pictures of body canvases the worker made, each until its canvas takes it.
    Cache<std::shared_ptr<Image>> pictures;
    // Keys of bounds and pictures the worker has still to make: a reader of one waits for it instead of decoding
    // the picture a second time.
    std::set<std::string, std::less<>> ahead;
    engine::Thread worker;  // last: joined before the rest goes
};
MeasuredBounds& measured_bounds() {
    static MeasuredBounds measured;
    return measured;
}

// Keyed by the art's view and not by the facing, so facings that share a view share one
// measurement. The bounds are those of the unmirrored art.
std::string bounds_key(std::string_view id, const std::string& view, int pose) {
    return engine::format("%.*s:%s:%d", static_cast<int>(id.size()), id.data(), view.c_str(), pose);
}

// Alpha / 255 above (BOUNDS_ALPHA − 0.5) / 255 is alpha ≥ BOUNDS_ALPHA; empty when the picture is unreadable. A
// kept decode is shared with the texture drawn from it in the same frame.
std::optional<Rect2i> measure_body(const std::string& path, bool keep) {
    const std::shared_ptr<const Image> image = keep ? engine::ResourceCache::load<Image>(path)
                                                    : engine::ResourceCache::load_unkept<Image>(path);
    if (!image) return std::nullopt;
    return image->get_used_rect((BOUNDS_ALPHA - 0.5F) / 255.0F);
}

// These lookups pass null along, so a chain such as heroes, then id, then "frames" ends in null at
// the first missing or mistyped level. The pointers reach into the parent and last no longer than
// it does.
const Dictionary* dict(const Variant* value) {
    return value != nullptr && value->is_dictionary() ? &value->as_dictionary() : nullptr;
}
const Dictionary* dict(const Dictionary* parent, const Variant& key) {
    return parent == nullptr ? nullptr : dict(parent->find(key));
}
const Array* list(const Dictionary* parent, const Variant& key) {
    const Variant* value = parent == nullptr ? nullptr : parent->find(key);
    return value != nullptr && value->is_array() ? &value->as_array() : nullptr;
}
// A missing key, a value of another type and a stored empty string all read as empty, which the
// callers take as "no such layer".
std::string text(const Dictionary* parent, const Variant& key) {
    const Variant* value = parent == nullptr ? nullptr : parent->find(key);
    return value != nullptr && value->is_string() ? value->as_string() : std::string();
}
// A missing value stays apart from a stored 0, which is a valid offset or angle.
std::optional<double> number(const Dictionary* parent, const Variant& key) {
    const Variant* value = parent == nullptr ? nullptr : parent->find(key);
    return value == nullptr ? std::nullopt : value->to_number();
}
// An [x, y] pair of numbers.
std::optional<Vector2> pair(const Variant& value) {
    if (!value.is_array() || value.as_array().size() != 2) return std::nullopt;
    const auto x = value.as_array()[0].to_number();
    const auto y = value.as_array()[1].to_number();
    if (!x || !y) return std::nullopt;
    return Vector2(*x, *y);
}
// Entry `pose` of an array of per-pose values.
const Variant* at_pose(const Array* poses, int pose) {
    // A table may list fewer poses than are asked for; null then makes the caller leave that layer
    // out.
    if (poses == nullptr || pose < 0 || static_cast<size_t>(pose) >= poses->size()) return nullptr;
    return &(*poses)[static_cast<size_t>(pose)];
}

// A failed read yields an empty table. The callers keep the result in a static, so it is logged
// once and not read again, and later lookups simply find nothing.
Dictionary read_table(const char* file) {
    const std::string path = std::string(ROOT) + file;
    const engine::ReadResult read = engine::read_resource(path, MAX_TABLE_BYTES);
    if (read.ok()) {
        engine::JsonResult parsed = engine::parse_json(read.data);
        if (parsed.error == engine::Error::Ok && parsed.value.is_dictionary()) return parsed.value.as_dictionary();
    }
    engine::log_error(std::string("Invalid directional artwork metadata: ") + file);
    return {};
}

const Dictionary* hero_entry(std::string_view id) { return dict(dict(&data(), "heroes"), Variant(id)); }

std::string view_of(const Dictionary& entry) { return text(&entry, "id"); }

std::string body_name(std::string_view id, const std::string& view, int pose) {
    return text(dict(hero_entry(id), "frames"), engine::format("%s:%d", view.c_str(), pose));
}

std::shared_ptr<Texture> body_texture(std::string_view id, const std::string& view, int pose) {
    const std::string name = body_name(id, view, pose);
    return name.empty() ? nullptr : asset(name);
}


int whole(double value) { return static_cast<int>(std::round(value)); }

// The art rectangle a frame shows and the frame's size.
struct Framing {
    Rect2 reference;
    engine::Vector2i size;
};

// The reference is in art space and is stretched over the whole frame, so a smaller reference
// means a larger figure.
Framing framing(std::string_view id, bool presentation) {
    if (presentation) {
        // The reference is placed so that FEET falls on frame pixel (256, 268), whatever the
        // ratio.
        const Vector2 feet_in_frame(256, 268);
        const Vector2 size = Vector2(PRESENTATION_SIZE.x, PRESENTATION_SIZE.y) / static_cast<float>(PRESENTATION_RATIO);
        return {{FEET - feet_in_frame / static_cast<float>(PRESENTATION_RATIO), size}, PRESENTATION_SIZE};
    }
    if (id == "brog") {
        // Shrinking the reference about FEET enlarges the figure by 1.12 and leaves the feet where
        // they are in a plain frame. A foot at 320 in a width of 640 gives a start of 34.3 and a
        // width of 571.4, and (320 - 34.3) / 571.4 is still one half.
        const auto shrink = static_cast<float>(BROG_ENLARGEMENT);
        return {{FEET - FEET / shrink, Vector2(ART_SIZE.x, ART_SIZE.y) / shrink}, RUN_SIZE};
    }
    return {{{0, 0}, Vector2(ART_SIZE.x, ART_SIZE.y)}, RUN_SIZE};
}

// The frame of `art` (the body's RGBA8 pixels) put on the ground line `shift` rows down.
std::shared_ptr<Image> framed_body(std::shared_ptr<const Image> art, const Dictionary& facing_entry, int shift,
                                   const Framing& framed, bool presentation) {
    const bool mirror = facing_entry.get("mirror", false).as_bool();
    std::shared_ptr<Image> changed;  // the art's own copy, made only where the art changes
    if (shift != 0) {
        // The shifted copy has the full art size, and art row 0 lands on row `shift`. The source
        // is left alone because other holders may share the decode.
        changed = Image::create(ART_SIZE.x, ART_SIZE.y, Image::Format::RGBA8);
        changed->blit_rect(*art, {0, 0, art->width(), art->height()}, {0, shift});
    }
    // A strip spanning the art's whole width is flipped alone: the same pixels for less.
    const bool flip_strip = mirror && presentation && art->width() == ART_SIZE.x;
    if (mirror && !flip_strip) {
        // A shift has already made a private copy; without one the art must be duplicated before
        // it is flipped in place.
        if (!changed) changed = art->duplicate();
        changed->flip_x();
    }
    if (changed) art = changed;
    std::shared_ptr<Image> canvas = Image::create(framed.size.x, framed.size.y, Image::Format::RGBA8);
    if (presentation) {
        std::shared_ptr<Image> strip =
            art->get_region({0, PRESENTATION_STRIP_TOP, ART_SIZE.x, PRESENTATION_STRIP_HEIGHT});
        if (flip_strip) strip->flip_x();
        // Cutting the strip before resizing spares the unseen rows. Its 390 rows become round(390
        // * 256 / 350) = 285.
        strip->resize(whole(ART_SIZE.x * PRESENTATION_RATIO), whole(PRESENTATION_STRIP_HEIGHT * PRESENTATION_RATIO),
                      Image::Interpolation::Nearest);
        // Art column 320 lands on frame column 256: 256 - 320 * 256 / 350 is 21.94, so the strip
        // starts at column 22. The row follows from the reference, which brings FEET to row 268.
        // draw() maps the same reference, so the two must change together.
        const engine::Vector2i at(whole(256 - 320 * PRESENTATION_RATIO),
                                  whole((PRESENTATION_STRIP_TOP - framed.reference.position.y) * PRESENTATION_RATIO));
        canvas->blit_rect(*strip, {0, 0, strip->width(), strip->height()}, at);
    } else {
        // Frame pixels per art pixel, taken from the widths and used for the heights too, so the
        // frame and the reference must keep the same proportions. With a shrunken reference the
        // scaled art is larger than the frame and starts at a negative offset, which centres the
        // enlargement on the feet.
        const double s = framed.size.x / static_cast<double>(framed.reference.size.x);
        const std::shared_ptr<const Image> scaled =
            art->resized(whole(ART_SIZE.x * s), whole(ART_SIZE.y * s), Image::Interpolation::Nearest);
        if (!scaled) return nullptr;
        const engine::Vector2i at(whole(-framed.reference.position.x * s), whole(-framed.reference.position.y * s));
        canvas->blit_rect(*scaled, {0, 0, scaled->width(), scaled->height()}, at);
    }
    return canvas;
}

// The body's RGBA8 pixels straight from their decode (shared while someone holds it, kept by nobody after), with its
// bounds noted so that the ground line does not decode it again; null when the tables or the file give none.
std::shared_ptr<const Image> body_art(std::string_view id, const std::string& view, int pose) {
    const std::string name = body_name(id, view, pose);
    if (name.empty()) return nullptr;
    std::shared_ptr<const Image> art = engine::ResourceCache::load_unkept<Image>(std::string(ROOT) + name);
    if (!art) return nullptr;
    // The canvases are RGBA8 and the art is blitted into them, so any other format is converted
    // first, in a copy because the decode may be shared.
    if (art->format() != Image::Format::RGBA8) {
        std::shared_ptr<Image> converted = art->duplicate();
        converted->convert(Image::Format::RGBA8);
        art = std::move(converted);
    }
    MeasuredBounds& measured = measured_bounds();
    // Taken only after the decode and conversion, so that other threads are not held up by them.
    const std::lock_guard lock(measured.mutex);
    measured.bounds.try_emplace(bounds_key(id, view, pose), art->get_used_rect((BOUNDS_ALPHA - 0.5F) / 255.0F));
    return art;
}

// As body_bounds; a decode made here is kept to the end of the frame when `keep`.
Rect2i measured_bounds_of(std::string_view id, const Dictionary& facing_entry, int pose, bool keep) {
    const std::string view = view_of(facing_entry);
    const std::string key = bounds_key(id, view, pose);
    MeasuredBounds& measured = measured_bounds();
    {
        std::unique_lock lock(measured.mutex);
        measured.measured.wait(lock, [&] { return !measured.ahead.contains(key); });
        if (const auto found = measured.bounds.find(key); found != measured.bounds.end()) return found->second;
    }
    if (facing_entry.empty()) return {};
    // The lock is released here, so two threads may measure one picture at once. Both read the
    // same file, and the emplace below keeps whichever result came first.
    const std::string name = body_name(id, view, pose);
    const std::optional<Rect2i> used = name.empty() ? std::nullopt : measure_body(std::string(ROOT) + name, keep);
    // A failure is not stored: the caller gets an empty rectangle and the next request tries
    // again.
    if (!used) return {};
    const std::lock_guard lock(measured.mutex);
    return measured.bounds.emplace(key, *used).first->second;
}

// As ground_offset; decodes made to measure are kept to the end of the frame when `keep`.
Vector2 ground_offset_of(std::string_view id, const Dictionary& facing_entry, bool keep) {
    if (facing_entry.empty()) return {};
    const std::string key = engine::format("%.*s:%s", static_cast<int>(id.size()), id.data(),
                                           view_of(facing_entry).c_str());
    MeasuredBounds& measured = measured_bounds();
    {
        const std::lock_guard lock(measured.mutex);
        if (const auto found = measured.ground_offsets.find(key); found != measured.ground_offsets.end()) {
            return found->second;
        }
    }
    int bottom = 0;
    // The lowest body row of all three poses sets a single offset, so the figure does not bob as
    // the poses change. Bottoms of 590, 600 and 596 against a FEET.y of 610 give a shift of 10 for
    // each pose. A pose without a picture has empty bounds and does not count. The lock must be
    // free here, since measured_bounds_of takes it.
    for (int pose = 0; pose < 3; ++pose) {
        const Rect2i bounds = measured_bounds_of(id, facing_entry, pose, keep);
        bottom = std::max(bottom, bounds.position.y + bounds.size.y);
    }
    const Vector2 offset(0, FEET.y - static_cast<float>(bottom));
    const std::lock_guard lock(measured.mutex);
    return measured.ground_offsets.emplace(key, offset).first->second;
}

std::shared_ptr<Image> body_picture(std::string_view id, const Dictionary& facing_entry, int pose,
                                    const Framing& framed, bool presentation) {
    // Decoding this pose first also notes its bounds, so finding the ground line needs at most the
    // other two poses decoded.
    std::shared_ptr<const Image> art = body_art(id, view_of(facing_entry), pose);
    if (!art) return nullptr;
    const int shift = static_cast<int>(ground_offset_of(id, facing_entry, true).y);
    return framed_body(std::move(art), facing_entry, shift, framed, presentation);
}

// Keyed by facing, unlike the bounds, because a mirrored facing has different pixels from its
// view's art. Presentation and run canvases differ in framing and so need keys of their own.
std::string canvas_key(std::string_view id, std::string_view direction, int pose, bool presentation) {
    return engine::format("%.*s:%.*s:%d:%s", static_cast<int>(id.size()), id.data(),
                          static_cast<int>(direction.size()), direction.data(), pose, presentation ? "true" : "false");
}

// The picture the worker made for a canvas, once made; null when none was asked of it.
std::shared_ptr<Image> take_picture_made_ahead(const std::string& key) {
    MeasuredBounds& measured = measured_bounds();
    std::unique_lock lock(measured.mutex);
    // The worker removes a key from `ahead` whether or not its picture succeeded, so this wait
    // ends either way. It must not be called on the worker itself, which would wait for its own
    // work.
    measured.measured.wait(lock, [&] { return !measured.ahead.contains(key); });
    const auto found = measured.pictures.find(key);
    if (found == measured.pictures.end()) return nullptr;
    // The picture passes to a single taker and leaves the store. A later caller gets null and has
    // to make its own.
    std::shared_ptr<Image> picture = std::move(found->second);
    measured.pictures.erase(found);
    return picture;
}

std::shared_ptr<Texture> body_canvas(std::string_view id, const Dictionary& facing_entry, int pose,
                                     const Framing& framed, bool presentation) {
    const std::string key = canvas_key(id, text(&facing_entry, "name"), pose, presentation);
    auto& canvases = body_canvases();
    if (const auto found = canvases.find(key); found != canvases.end()) return found->second;
    // A picture made ahead is preferred; null means that none was asked for, it failed or it was
    // already taken, and then it is made here. A failure is not cached, so the next call tries
    // again.
    std::shared_ptr<Image> canvas = take_picture_made_ahead(key);
    if (!canvas) canvas = body_picture(id, facing_entry, pose, framed, presentation);
    if (!canvas) return nullptr;
    std::shared_ptr<Texture> texture = engine::ImageTexture::create_from_shared(std::move(canvas));
    canvases.emplace(key, texture);
    return texture;
}

// The facing's entry of a valid frame request; empty (logged) otherwise.
Dictionary frame_facing(std::string_view id, std::string_view direction, int pose, const std::string& key) {
    // Later code indexes three-element arrays by pose, so a pose outside 0 to 2 is turned away
    // here.
    if (hero_entry(id) == nullptr || pose < 0 || pose > 2) {
        engine::log_error("Invalid directional hero frame: " + key);
        return {};
    }
    return facing(direction);
}

// Art space → canvas for one frame drawn into a rectangle.
Transform2D art_transform(const Rect2& reference, const Rect2& rect, Vector2 ground, bool mirror,
                          const Transform2D& parent) {
    // The transforms act from right to left: ground shift, scale, then the move that puts the
    // reference's corner on the rectangle's. A 640 by 640 reference at the origin drawn into a 320
    // by 320 rectangle at (-100, -200) has a scale of 0.5; with a ground shift of 10, art point
    // (320, 600) goes to (320, 610), then (160, 305), then (60, 105).
    const Vector2 c = rect.size / reference.size;
    Transform2D placed = parent * Transform2D::from_translation(rect.position - reference.position * c) *
                         Transform2D::from_scale(c) * Transform2D::from_translation(ground);
    // Being rightmost, the mirror acts first and sends art x to width - x. Hand, cape and badge
    // points can therefore stay in the coordinates of the unmirrored art and flip along with the
    // body.
    if (mirror) placed = placed * Transform2D({-1, 0}, {0, 1}, {static_cast<float>(ART_SIZE.x), 0});
    return placed;
}

// Bodies, arms and hands are drawn over the same whole art rectangle, so the overlays line up with
// the body without offsets of their own.
void full_art(art_canvas::ArtCanvas& canvas, const std::shared_ptr<Texture>& texture) {
    if (texture) canvas.texture_rect(texture, {{0, 0}, Vector2(ART_SIZE.x, ART_SIZE.y)}, {1, 1, 1, 1});
}

// The cape table numbers its frames as view index * 3 + pose, so index 2 with pose 1 is frame 7.
// The order of VIEWS is thus part of the table's keys and cannot change without them.
int view_base(std::string_view view) {
    for (size_t i = 0; i < VIEWS.size(); ++i) {
        if (VIEWS[i] == view) return static_cast<int>(i) * 3;
    }
    return -1;
}

// Everything one draw call needs about the frame.
struct Scene {
    // Points into the hero table, which lives as long as the process; draw() returns before any
    // layer if it is null.
    const Dictionary* hero;
    std::string id;
    std::string direction;
    std::string view;
    int pose;
    Dictionary gear;
    std::string cape;
    int cape_tier;
    // Includes the ground shift, the mirror and the caller's own transform.
    Transform2D art;
    double time;
    double swing;
    double opacity;
    // True when the hero's table lists this facing under "far": the weapon then goes behind the
    // body, its hand point is looked up by facing instead of view, and no hand is drawn over it.
    bool far;
};

void draw_cape(art_canvas::ArtCanvas& canvas, const Scene& s) {
    const int base = view_base(s.view);
    const std::string key = engine::format("%s:%d:%d", s.cape.c_str(), s.cape_tier, base + s.pose);
    const Dictionary* entry = dict(dict(&data(), "capes"), Variant(key));
    const Dictionary* fit = dict(at_pose(list(dict(s.hero, "fits"), Variant(s.view)), s.pose));
    const auto width = number(entry, "width");
    const auto height = number(entry, "height");
    const auto anchor_x = number(entry, "anchorX");
    const auto anchor_y = number(entry, "anchorY");
    const auto x = number(fit, "x");
    const auto y = number(fit, "y");
    const auto angle = number(fit, "angle");
    // Every number is needed to place the cape, so a gap in either table leaves the cape out.
    // Width and height must also be positive because they are divided by below.
    if (!width || !height || !anchor_x || !anchor_y || !x || !y || !angle || *width <= 0 || *height <= 0) return;
    const std::shared_ptr<Texture> texture = asset(text(entry, "name"));
    if (!texture) return;
    // By default the cape is scaled to 145 art units tall with its proportions kept, so a
    // 290-pixel picture gets 0.5. The views below override this: "front" forces 125 by 240 units
    // whatever the picture's shape, "rear" and "diagonal" widen it by 1.4 and 1.35, and "diagonal"
    // also ignores the fitted angle.
    double cs = 145.0 / *height;
    double xs = cs;
    Vector2 attach(*anchor_x, *anchor_y);
    Vector2 at(320 + *x, 130 + *y);
    double turn = *angle;
    if (s.view == "front") {
        cs = 125.0 / *height;
        xs = 240.0 / *width;
    } else if (s.view == "rear") {
        xs = 1.4 * cs;
    } else if (s.view == "diagonal") {
        xs = 1.35 * cs;
        at = Vector2(355 + *x, 130 + *y);
        turn = 0.0;
    } else if (s.view == "back-left") {
        // For this view the attachment column depends on the pose and replaces the table's anchor,
        // and the scale is fixed and independent of the picture's height. The index relies on
        // draw() clamping the pose to 0 to 2.
        static constexpr std::array<float, 3> ANCHORS_X = {288, 258, 236};
        cs = 150.0 / 505.0;
        xs = 1.5 * cs;
        attach = Vector2(ANCHORS_X[static_cast<size_t>(s.pose)], 25);
    }
    // Read from right to left, the anchor moves to the origin before scaling and turning, so the
    // cape pivots on its attachment point and that point lands exactly on `at`.
    const Transform2D placed = s.art * Transform2D::from_translation(at) *
                               Transform2D::from_rotation(static_cast<float>(turn * std::numbers::pi / 180.0)) *
                               Transform2D::from_scale(Vector2(xs, cs)) * Transform2D::from_translation(-attach);
    canvas.set_transform(placed);
    canvas.texture_rect(texture, {{0, 0}, Vector2(*width, *height)}, {1, 1, 1, 1});
}

void draw_weapon(art_canvas::ArtCanvas& canvas, const Scene& s) {
    const std::string set = text(&s.gear, "weapon_set");
    if (set.empty() || s.opacity <= 0.0) return;
    const Dictionary* gear = dict(s.hero, "gear");
    // Far points are listed by facing and near ones by view, so facings that share a view share
    // their near hand point.
    const Array* points = s.far ? list(dict(gear, "far"), Variant(s.direction)) : list(dict(gear, "hands"), Variant(s.view));
    const Variant* hand_value = at_pose(points, s.pose);
    const std::optional<Vector2> hand = hand_value ? pair(*hand_value) : std::nullopt;
    if (!hand) return;
    const std::optional<ProjectedWeapon> projected = weapon(set, s.direction);
    if (!projected) return;
    // The tier indexes SCALES, so values outside 0 to 4 are pulled to the nearest end.
    const int tier = static_cast<int>(std::clamp<int64_t>(s.gear.get("weapon_tier", 0).as_int(), 0, 4));
    const auto scale = static_cast<float>(WEAPON_FX::SCALES[static_cast<size_t>(tier)]);
    // The swing turns about the hand. As the art transform comes first, a mirrored facing swings
    // the opposite way on screen.
    const Transform2D grip = s.art * Transform2D::from_translation(*hand) *
                             Transform2D::from_rotation(static_cast<float>(s.swing));
    // For "briar" the effect starts 72% of the way from hand to tip, and its reach and size shrink
    // to the remaining 28%. At scale 1, a tip at (100, 0) with side 120 gives an origin of (72,
    // 0), a tip of (28, 0) and a size of 33.6, so the effect still ends at the blade's tip. Other
    // sets start at the hand.
    const double k = set == "briar" ? BRIAR_EFFECT_START : 0.0;
    // This transform carries no tier scale; the scale is already multiplied into the tip and size
    // passed to the effects.
    const Transform2D effect = grip * Transform2D::from_translation(projected->tip * scale * static_cast<float>(k));
    const Vector2 tip = projected->tip * scale * static_cast<float>(1.0 - k);
    const double size = projected->side * scale * (1.0 - k);
    const bool blade_first = WEAPON_FX::blade_first(set, tier);
    // With blade_first the effects lie under the blade and only the sparks go over it; otherwise
    // the effects go over the blade. Either way they are dropped as soon as the weapon starts to
    // fade, and only the blade fades.
    if (blade_first && s.opacity >= 1.0) {
        canvas.set_transform(effect);
        WEAPON_FX::effects(canvas, set, tier, tip, s.time, size);
    }
    // Puts the picture's grip pixel on the hand and scales the weapon about it, so a higher tier's
    // scale does not shift the hold.
    canvas.set_transform(grip * Transform2D::from_scale({scale, scale}) *
                         Transform2D::from_translation(-projected->grip));
    const engine::Vector2i image_size = projected->texture->get_size();
    canvas.texture_rect(projected->texture, {{0, 0}, Vector2(image_size.x, image_size.y)},
                        {1, 1, 1, static_cast<float>(std::min(1.0, s.opacity))});
    if (s.opacity < 1.0) return;
    canvas.set_transform(effect);
    if (blade_first) {
        WEAPON_FX::sparks(canvas, set, tier, tip, s.time, size);
    } else {
        WEAPON_FX::effects(canvas, set, tier, tip, s.time, size);
    }
}

void draw_badge(art_canvas::ArtCanvas& canvas, const Scene& s) {
    const std::string set = text(&s.gear, "trinket_set");
    if (set.empty()) return;
    const int tier = static_cast<int>(std::clamp<int64_t>(s.gear.get("trinket_tier", 0).as_int(), 0, 4));
    const double side = BADGE_SIDE * BADGE_FX::SCALES[static_cast<size_t>(tier)];
    const Variant* point = at_pose(list(dict(dict(s.hero, "gear"), "badge"), Variant(s.view)), s.pose);
    const std::optional<Vector2> anchor = point ? pair(*point) : std::nullopt;
    if (!anchor) return;
    const Array* views = list(dict(dict(&equipment(), "badges"), Variant(set)), "views");
    if (views == nullptr) return;
    canvas.set_transform(s.art);
    for (const Variant& view : *views) {
        const Dictionary* entry = dict(&view);
        // A badge entry's "direction" is compared with the view, whereas a weapon's is compared
        // with the facing's name.
        if (text(entry, "direction") != s.view) continue;
        const auto width = number(entry, "width");
        const auto height = number(entry, "height");
        const auto anchor_x = number(entry, "anchorX");
        const auto anchor_y = number(entry, "anchorY");
        if (!width || !height || !anchor_x || !anchor_y || *height <= 0) continue;
        const std::shared_ptr<Texture> texture = asset(text(entry, "name"));
        if (!texture) continue;
        // Drawn after the texture check, so there is no glow without a badge, and before the
        // badge, so the glow lies beneath it.
        BADGE_FX::draw_glow(canvas, set, tier, *anchor, side, s.time);
        // The badge's height is fitted to `side` and its width follows: side 35 with a 70-pixel
        // picture gives 0.5. Subtracting the scaled anchor puts the picture's anchor pixel on the
        // body's badge point.
        const auto k = static_cast<float>(side / *height);
        canvas.texture_rect(texture, {*anchor - Vector2(*anchor_x, *anchor_y) * k, Vector2(*width, *height) * k},
                            {1, 1, 1, 1});
    }
}

void draw_arm(art_canvas::ArtCanvas& canvas, const Scene& s) {
    const Dictionary* arms = dict(s.hero, "arms");
    // The arm overlay goes back on top of a cape that has just been drawn over the body. Without a
    // cape the body's own arm is already visible.
    if (s.cape.empty() || arms == nullptr || arms->empty()) return;
    const std::string name = text(arms, Variant(std::to_string(s.pose)));
    if (name.empty()) return;
    canvas.set_transform(s.art);
    full_art(canvas, asset(name));
}

void draw_hand(art_canvas::ArtCanvas& canvas, const Scene& s) {
    // The hand is laid over the weapon's grip, so it must be drawn after the weapon. A far weapon
    // is behind the body already and needs no such cover.
    if (s.far || text(&s.gear, "weapon_set").empty()) return;
    const std::string name = text(dict(s.hero, "hands"), Variant(engine::format("%s:%d", s.direction.c_str(), s.pose)));
    if (name.empty()) return;
    canvas.set_transform(s.art);
    full_art(canvas, asset(name));
}

}  // namespace

// Read by the first caller of any thread; the others wait for it.
const Dictionary& data() {
    static const Dictionary table = read_table("heroes.json");
    return table;
}

const Dictionary& equipment() {
    static const Dictionary table = read_table("equipment.json");
    return table;
}

// Only successes are cached, so a missing picture is looked up and logged again on each request.
// The map has no lock, which is why the worker reads its art through body_art and not through
// here.
std::shared_ptr<Texture> asset(std::string_view name) {
    if (const auto found = assets().find(name); found != assets().end()) return found->second;
    const std::string path = std::string(ROOT) + std::string(name);
    std::shared_ptr<Texture> texture =
        name.empty() || !engine::resource_exists(path) ? nullptr : engine::ResourceCache::load<Texture>(path);
    if (!texture) {
        engine::log_error("Missing directional artwork: " + std::string(name));
        return nullptr;
    }
    assets().emplace(std::string(name), texture);
    return texture;
}

// Returns a copy; an empty dictionary is the sign of failure that the callers test for.
Dictionary facing(std::string_view direction) {
    if (const Array* directions = list(&data(), "directions")) {
        for (const Variant& entry : *directions) {
            const Dictionary* named = dict(&entry);
            if (named != nullptr && text(named, "name") == direction) return *named;
        }
    }
    engine::log_error("Unknown hero facing: " + std::string(direction));
    return {};
}

// A tier that is missing or not an integer becomes -1, which keeps it apart from tier 0: a tier 2
// "briar" weapon without a trinket gives "briar:2|:-1". Other gear entries are not in the key, so
// a new one that changes the drawing must be added here, or frame() will return a cached region
// with other gear.
std::string gear_key(const Dictionary& gear) {
    const auto slot = [&](const char* set, const char* tier) {
        const Variant value = gear.get(tier);
        return engine::format("%s:%lld", text(&gear, set).c_str(),
                              static_cast<long long>(value.is_int() ? value.as_int() : -1));
    };
    return slot("weapon_set", "weapon_tier") + "|" + slot("trinket_set", "trinket_tier");
}

std::string body_path(std::string_view id, std::string_view direction, int pose) {
    const Dictionary entry = facing(direction);
    const std::string name = entry.empty() ? std::string() : body_name(id, view_of(entry), pose);
    return name.empty() ? name : std::string(ROOT) + name;
}

// The order matters at exit. Statics are destroyed in reverse order of construction, so the store,
// which joins its worker, goes before the table the worker reads.
void prepare_for_workers() {
    static_cast<void>(data());
    static_cast<void>(measured_bounds());
}

// In pixels of the art as stored, before the ground shift and the mirror.
Rect2i body_bounds(std::string_view id, std::string_view direction, int pose) {
    return measured_bounds_of(id, facing(direction), pose, true);
}

// Starts a worker that makes the body pictures of the views asked for, so that body_canvas or
// frame_picture can collect them later. Call it on the thread that uses the canvases, since it
// reads their unlocked cache.
void pictures_ahead(std::string_view id, std::span<const AheadView> views) {
    struct Job {
        std::string direction;
        Dictionary entry;
    };
    std::vector<Job> jobs;
    std::vector<std::string> keys;  // of the pictures they make
    prepare_for_workers();
    MeasuredBounds& measured = measured_bounds();
    // Held until the keys are in `ahead` at the end. The worker locks the same mutex before it
    // looks there, so it cannot find the set still empty and skip its pictures.
    const std::lock_guard lock(measured.mutex);
    // One batch runs at a time. A request made meanwhile is dropped, and its pictures are made
    // when they are needed.
    if (measured.worker.is_alive()) return;
    const auto wanted = [&](std::string key) {
        if (body_canvases().contains(key) || measured.pictures.contains(key)) return false;
        keys.push_back(std::move(key));
        return true;
    };
    for (const AheadView& asked : views) {
        Dictionary entry = facing(asked.direction);
        if (entry.empty()) continue;
        bool any = false;
        for (int pose = 0; pose < 3; ++pose) {
            if (body_name(id, view_of(entry), pose).empty()) continue;
            if (std::ranges::find(asked.plain, pose) != asked.plain.end()) {
                // wanted() has to come first in the expression: it records the key, and with `any`
                // on the left a true value would skip the call.
                any = wanted(canvas_key(id, asked.direction, pose, false)) || any;
            }
            if (asked.presentation) any = wanted(canvas_key(id, asked.direction, pose, true)) || any;
        }
        if (any) jobs.push_back({std::string(asked.direction), std::move(entry)});
    }
    if (jobs.empty()) return;
    // The worker outlives this call, so it takes its own copies of the id and the jobs. The store
    // is a static and can be held by reference.
    const auto work = [&measured, hero = std::string(id), jobs] {
        for (const Job& job : jobs) {
            // A view's three decodes are held together, as its ground line needs all three, then let go.
            const std::string view = view_of(job.entry);
            std::array<std::shared_ptr<const Image>, 3> arts;
            for (int pose = 0; pose < 3; ++pose) arts[static_cast<size_t>(pose)] = body_art(hero, view, pose);
            // body_art has just noted the bounds of each pose it could read, so this normally
            // decodes nothing more.
            const int shift = static_cast<int>(ground_offset_of(hero, job.entry, false).y);
            for (int pose = 0; pose < 3; ++pose) {
                for (const bool presentation : {false, true}) {
                    const std::string key = canvas_key(hero, job.direction, pose, presentation);
                    {
                        const std::lock_guard held(measured.mutex);
                        // Skips the framings that were not asked for or that already existed when
                        // the batch was put together.
                        if (!measured.ahead.contains(key)) continue;
                    }
                    const std::shared_ptr<const Image>& art = arts[static_cast<size_t>(pose)];
                    // Framing is the slow part and runs without the lock, so readers of other
                    // entries are not held up.
                    std::shared_ptr<Image> picture =
                        art ? framed_body(art, job.entry, shift, framing(hero, presentation), presentation) : nullptr;
                    const std::lock_guard held(measured.mutex);
                    if (picture) measured.pictures.try_emplace(key, std::move(picture));
                    // The key goes even when no picture was made, or a waiting reader would never
                    // wake. That reader then finds nothing stored and falls back to making the
                    // picture itself.
                    measured.ahead.erase(key);
                    measured.measured.notify_all();
                }
            }
        }
        return Variant();
    };
    // If the thread did not start, `ahead` stays empty and nobody waits for pictures that will not
    // come.
    if (measured.worker.start(work) != engine::Error::Ok) return;
    measured.ahead.insert(keys.begin(), keys.end());
}

Vector2 ground_offset(std::string_view id, std::string_view direction) {
    return ground_offset_of(id, facing(direction), true);
}

std::shared_ptr<Texture> frame(std::string_view id, std::string_view direction, int pose, std::string_view cape_set,
                               int cape_tier, const Dictionary& gear, bool presentation) {
    // Holds every input that the metadata below carries, so a cached region always matches its
    // request.
    const std::string key = engine::format(
        "%.*s:%.*s:%d:%.*s:%d:%s:%s", static_cast<int>(id.size()), id.data(), static_cast<int>(direction.size()),
        direction.data(), pose, static_cast<int>(cape_set.size()), cape_set.data(), cape_tier, gear_key(gear).c_str(),
        presentation ? "true" : "false");
    if (const auto found = frames().find(key); found != frames().end()) return found->second;
    const Dictionary entry = frame_facing(id, direction, pose, key);
    if (entry.empty()) return nullptr;
    const Framing framed = framing(id, presentation);
    const std::shared_ptr<Texture> canvas = body_canvas(id, entry, pose, framed, presentation);
    if (!canvas) return nullptr;
    // Regions that differ only in cape or gear share one body texture and carry their own
    // metadata. The cape and gear are not in these pixels; draw() adds them.
    std::shared_ptr<engine::AtlasTexture> region =
        engine::AtlasTexture::create(canvas, {{0, 0}, Vector2(framed.size.x, framed.size.y)});
    region->set_meta("ground_anchor_x", framed.size.x / 2.0);
    region->set_meta("directional_hero", Dictionary{{"id", std::string(id)},
                                                    {"direction", std::string(direction)},
                                                    {"pose", pose},
                                                    {"cape", std::string(cape_set)},
                                                    {"cape_tier", cape_tier},
                                                    {"gear", gear},
                                                    {"reference", framed.reference}});
    frames().emplace(key, region);
    return region;
}

// Gives the same body pixels as frame() but no texture and no cache entry. A picture taken from
// the worker leaves the store, so a later frame() for it builds its canvas anew.
std::shared_ptr<Image> frame_picture(std::string_view id, std::string_view direction, int pose, bool presentation) {
    const std::string key = engine::format("%.*s:%.*s:%d", static_cast<int>(id.size()), id.data(),
                                           static_cast<int>(direction.size()), direction.data(), pose);
    const Dictionary entry = frame_facing(id, direction, pose, key);
    if (entry.empty()) return nullptr;
    if (std::shared_ptr<Image> made = take_picture_made_ahead(canvas_key(id, direction, pose, presentation))) {
        return made;
    }
    std::shared_ptr<const Image> art = body_art(id, view_of(entry), pose);
    if (!art) return nullptr;
    const int shift = static_cast<int>(ground_offset_of(id, entry, false).y);
    return framed_body(std::move(art), entry, shift, framing(id, presentation), presentation);
}

std::optional<ProjectedWeapon> weapon(std::string_view set, std::string_view facing_name) {
    const std::string key = engine::format("%.*s:%.*s", static_cast<int>(set.size()), set.data(),
                                           static_cast<int>(facing_name.size()), facing_name.data());
    auto& weapons = projected_weapons();
    if (const auto found = weapons.find(key); found != weapons.end()) return found->second;
    const Array* views = list(dict(dict(&equipment(), "weapons"), Variant(set)), "views");
    const Dictionary* entry = nullptr;
    if (views != nullptr) {
        // The first entry for the facing wins.
        for (const Variant& view : *views) {
            if (text(dict(&view), "direction") == facing_name) {
                entry = dict(&view);
                break;
            }
        }
    }
    const auto grip_x = number(entry, "gripX");
    const auto grip_y = number(entry, "gripY");
    if (entry == nullptr || !grip_x || !grip_y) {
        engine::log_error("Missing projected weapon: " + key);
        return std::nullopt;
    }
    const std::shared_ptr<Texture> texture = asset(text(entry, "name"));
    if (!texture) return std::nullopt;
    const std::shared_ptr<const Image> image = texture->get_pixels();
    if (!image) return std::nullopt;
    ProjectedWeapon projected;
    projected.texture = texture;
    projected.grip = Vector2(*grip_x, *grip_y);
    // Measured from the grip and not from the picture's corner: draw_weapon scales it and adds it
    // to the hand.
    projected.tip = WEAPON_FX::blade_tip(*image, projected.grip);
    const Rect2i used = image->get_used_rect();
    // The longer side of the visible pixels, so that empty margins do not enlarge the effects: a
    // used area of 40 by 120 gives 120.
    projected.side = std::max(used.size.x, used.size.y);
    weapons.emplace(key, projected);
    return projected;
}

void draw(art_canvas::ArtCanvas& canvas, const Texture& texture, const Rect2& rect, double time, const Rect2& source,
          double swing, const Transform2D& parent_transform, double weapon_opacity) {
    const Variant meta = texture.get_meta("directional_hero");
    const Dictionary* info = dict(&meta);
    Scene s;
    s.id = text(info, "id");
    s.hero = info == nullptr ? nullptr : hero_entry(s.id);
    const Dictionary entry = s.hero == nullptr ? Dictionary() : facing(text(info, "direction"));
    // A texture without the metadata, an unknown hero or an unknown facing draws nothing.
    if (entry.empty()) return;
    s.direction = text(info, "direction");
    s.view = view_of(entry);
    // The clamp keeps stored poses within the three-element arrays that the layers index; a
    // missing pose reads as 1.
    s.pose = static_cast<int>(std::clamp<int64_t>(info->get("pose", 1).as_int(1), 0, 2));
    const Variant gear = info->get("gear");
    s.gear = gear.is_dictionary() ? gear.as_dictionary() : Dictionary();
    s.cape = text(info, "cape");
    s.cape_tier = static_cast<int>(info->get("cape_tier", 0).as_int());
    s.time = time;
    s.swing = swing;
    s.opacity = weapon_opacity;
    s.far = dict(dict(s.hero, "gear"), "far") != nullptr && dict(dict(s.hero, "gear"), "far")->has(s.direction);

    const Variant reference_value = info->get("reference");
    const Rect2* stored = reference_value.get_if<Rect2>();
    Rect2 reference = stored != nullptr ? *stored : Rect2({0, 0}, Vector2(ART_SIZE.x, ART_SIZE.y));
    // With only part of the frame wanted, the source rectangle is turned from texture pixels into
    // art units. A 640-wide reference on a 320-wide texture gives a factor of 2, so a source at x
    // 50 and 100 wide selects art from x 100, 200 wide.
    if (source.has_area()) {
        const Vector2 k = reference.size / Vector2(texture.get_size().x, texture.get_size().y);
        reference = {reference.position + source.position * k, source.size * k};
    }
    s.art = art_transform(reference, rect, ground_offset(s.id, s.direction), entry.get("mirror", false).as_bool(),
                          parent_transform);

    const auto body = [&] {
        canvas.set_transform(s.art);
        // Uses the full-size art and not the canvas behind `texture`, so the body and the other
        // layers go through the same transform.
        full_art(canvas, body_texture(s.id, s.view, s.pose));
    };
    const auto cape = [&] {
        if (!s.cape.empty()) draw_cape(canvas, s);
    };
    // The order of calls is the depth order, from back to front. A far weapon comes before
    // everything else, a near one after body and cape, and the hand last.
    if (s.far) draw_weapon(canvas, s);
    // Seen from these views the cape hangs behind the body and the badge shows. In the others the
    // cape covers the body, and in "side" the arm is then laid over it.
    if (s.view == "front" || s.view == "diagonal") {
        cape();
        body();
        draw_badge(canvas, s);
    } else {
        body();
        cape();
        if (s.view == "side") draw_arm(canvas, s);
    }
    if (!s.far) draw_weapon(canvas, s);
    draw_hand(canvas, s);
    // The layers leave their own transforms on the canvas, so the caller's is put back for
    // whatever it draws next.
    canvas.set_transform(parent_transform);
}

}  // namespace directional_hero
