/*
 * Builds the animation sets heroes use in combat and keeps finished ones in one map, keyed by
 * hero, cape and gear. A classic set is made in one go: run frames as loaded, idle frames scaled
 * to match them. HeldBuild takes classic sets and adds brooch, hand points and weapon data one
 * frame per step; DirectionalBuild makes one facing per step. CombatBuild wraps whichever of the
 * three fits the request. The stepped builds share one protocol: build_next only while done is
 * false, then result, which stores the set.
 */
#include "Scripts/art/champion_animations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Scripts/art/cape_wear.h"
#include "Scripts/art/directional_hero.h"
#include "Scripts/art/frame_measure.h"
#include "Scripts/art/held_gear.h"
#include "Scripts/art/stepped_build.h"
#include "Scripts/progress/champion_catalog.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace champion_animations {

namespace {

using engine::Dictionary;
using engine::Image;
using engine::Rect2i;
using engine::Texture;
using engine::Vector2;
using engine::Vector2i;
using TextureList = std::vector<std::shared_ptr<Texture>>;
using Images = std::vector<std::shared_ptr<Image>>;

constexpr double RUN_FPS = 8.0;
constexpr double IDLE_FPS = 2.0;

// Sets are handed out as shared handles, so a change to a returned set shows for every later
// caller with the same key. The transparent comparator lets a string_view be looked up without
// making a string.
std::map<std::string, AnimationSet, std::less<>>& cache() {
    static std::map<std::string, AnimationSet, std::less<>> sets;
    return sets;
}

std::shared_ptr<Image> rgba(const Texture& texture) {
    std::shared_ptr<Image> image = texture.get_image();
    if (image && image->format() != Image::Format::RGBA8) image->convert(Image::Format::RGBA8);
    return image;
}

// Every texture's image; nullopt when a texture or its pixels are missing.
std::optional<Images> images_of(const TextureList& textures) {
    Images images;
    for (const auto& texture : textures) {
        std::shared_ptr<Image> image = texture ? rgba(*texture) : nullptr;
        if (!image || image->is_empty()) return std::nullopt;
        images.push_back(std::move(image));
    }
    // An empty list counts as missing too, so callers may read element 0 without a check.
    if (images.empty()) return std::nullopt;
    return images;
}

// The count comes from the bare frames, which keeps worn and bare lists matched index for index.
TextureList worn_frames(std::string_view id, size_t count, bool running) {
    TextureList list;
    for (size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        list.push_back(champion_catalog::_texture(running ? cape_wear::run_path(id, index)
                                                          : cape_wear::idle_path(id, index)));
    }
    return list;
}

Rect2i union_of(const Images& images) {
    Rect2i bounds;
    for (const auto& image : images) {
        const Rect2i used = image->get_used_rect();
        // The first rectangle is taken as it is, since merging with the empty starting one could
        // stretch the union to (0, 0).
        bounds = bounds.has_area() ? bounds.merge(used) : used;
    }
    return bounds;
}

const held_gear::BroochPoses* brooch_poses(std::string_view id) {
    for (const auto& poses : held_gear::BROOCH_POSES) {
        if (poses.id == id) return &poses;
    }
    return nullptr;
}

// For these heroes the idle scale comes from the width of the face instead of the height of the
// body.
bool measured_by_face(std::string_view id) { return id == "brog" || id == "hedgey" || id == "bruno"; }

std::shared_ptr<Texture> texture_of(const Image& image) { return engine::ImageTexture::create_from_image(image); }

// Gives null when a picture is missing or the body cannot be measured. Such a failure is not
// cached, so the next call tries again.
AnimationSet classic_set(std::string_view id, bool caped) {
    const std::string key = caped ? std::string(id) + ":cape:" + cape_wear::signature() : std::string(id);
    if (const auto found = cache().find(key); found != cache().end()) return found->second;

    // The bare frames are loaded even for a caped hero, because all sizes are measured on them; a
    // cape would widen and lengthen the outline.
    const TextureList running = champion_catalog::frames(id, true);
    const TextureList idle = champion_catalog::frames(id, false);
    const TextureList worn_run = caped ? worn_frames(id, running.size(), true) : running;
    const TextureList worn_idle = caped ? worn_frames(id, idle.size(), false) : idle;
    const std::optional<Images> run_images = images_of(running);
    const std::optional<Images> idle_images = images_of(idle);
    const std::optional<Images> worn_run_images = images_of(worn_run);
    const std::optional<Images> worn_idle_images = images_of(worn_idle);
    if (!run_images || !idle_images || !worn_run_images || !worn_idle_images) {
        engine::log_warning("Missing combat animation: " + std::string(id));
        return nullptr;
    }
    // Caped canvases are wider by the same margin on both sides: 120 against 96 pixels gives a pad
    // of 12. The first run frame decides it for the idle frames as well.
    const int pad = ((*worn_run_images)[0]->width() - (*run_images)[0]->width()) / 2;
    std::vector<int> heights;
    for (const auto& image : *run_images) heights.push_back(image->get_used_rect().size.y);
    const int target_height = frame_measure::upper_median(heights);
    const Rect2i run_bounds = union_of(*run_images);
    const Rect2i idle_bounds = union_of(*idle_images);
    const held_gear::BroochPoses* poses = brooch_poses(id);

    AnimationSet set = engine::SpriteFrames::create();
    set->add_animation("run");
    set->set_animation_speed("run", RUN_FPS);
    for (size_t i = 0; i < worn_run.size(); ++i) {
        // The pose is in bare-frame coordinates even on a caped frame. HeldBuild reads it from the
        // bare set and adds the cape margin itself. Frames beyond the pose table get no metadata.
        if (poses != nullptr && i < poses->run.size()) worn_run[i]->set_meta("brooch_pose", poses->run[i]);
        set->add_frame("run", worn_run[i]);
    }
    set->add_animation("idle");
    set->set_animation_speed("idle", IDLE_FPS);
    // This hero's idle frames are used at their own size, so they skip the scaling below and carry
    // no brooch pose.
    if (id == "rat") {
        for (const auto& frame : worn_idle) set->add_frame("idle", frame);
        cache().emplace(key, set);
        return set;
    }

    // One ratio serves all idle frames, so movement between them survives. A median run height of
    // 60 over idle bounds 80 high gives 0.75.
    double ratio = static_cast<double>(target_height) / idle_bounds.size.y;
    if (measured_by_face(id)) {
        std::vector<int> run_widths;
        std::vector<int> idle_widths;
        for (const auto& image : *run_images) run_widths.push_back(combat_body_width(id, *image));
        for (const auto& image : *idle_images) idle_widths.push_back(combat_body_width(id, *image));
        // A width of 0 means a frame showed no face pixel; going on would scale by zero or divide
        // by it.
        if (*std::min_element(run_widths.begin(), run_widths.end()) <= 0 ||
            *std::min_element(idle_widths.begin(), idle_widths.end()) <= 0) {
            engine::log_warning("Cannot measure champion body scale: " + std::string(id));
            return nullptr;
        }
        ratio = static_cast<double>(frame_measure::upper_median(run_widths)) /
                frame_measure::upper_median(idle_widths);
    }
    // Idle bounds of 50 by 80 at ratio 0.75 become 38 by 60, as 37.5 rounds up. The minimum of 1
    // keeps the resize valid.
    const Vector2i scaled = {std::max(1, static_cast<int>(std::lround(idle_bounds.size.x * ratio))),
                             std::max(1, static_cast<int>(std::lround(idle_bounds.size.y * ratio)))};
    const Vector2i canvas_size = (*run_images)[0]->size();
    // Centres the body and puts its lowest row on the lowest row of the run, so the feet stay
    // level when the animation changes. On a canvas 96 wide with the run ending at row 90, a 38 by
    // 60 body starts at (29, 30).
    const Vector2i origin = {(canvas_size.x - scaled.x) / 2, run_bounds.end().y - scaled.y};
    for (size_t i = 0; i < idle_images->size(); ++i) {
        // Each frame is cut with the shared bounds, not its own used rectangle, or the body would
        // jump between frames.
        const std::shared_ptr<Image> body = (*idle_images)[i]->get_region(idle_bounds);
        body->resize(scaled.x, scaled.y, Image::Interpolation::Nearest);
        std::shared_ptr<Image> canvas = Image::create(canvas_size.x, canvas_size.y, Image::Format::RGBA8);
        canvas->blit_rect(*body, {{0, 0}, scaled}, origin);
        if (caped) {
            canvas = _caped_idle(*canvas, *(*worn_idle_images)[i], *(*idle_images)[i], idle_bounds, ratio, pad, origin.y);
        }
        const std::shared_ptr<Texture> frame = texture_of(*canvas);
        if (poses != nullptr && i < poses->idle.size()) {
            // The pose follows the body through crop, scale and placement. With bounds at (20,
            // 10), ratio 0.75 and origin (29, 30), pose (40, 50) becomes (20, 40), then (15, 30),
            // then (44, 60). The cape margin is left out here too.
            const Vector2 pose = poses->idle[i];
            frame->set_meta("brooch_pose",
                            origin.to_vector2() + (pose - idle_bounds.position.to_vector2()) * static_cast<float>(ratio));
        }
        set->add_frame("idle", frame);
    }
    cache().emplace(key, set);
    return set;
}

// Two heroes are recognised by green that clearly outweighs red and blue: with green at 100, red
// must stay below about 91 and blue below 80. The other test accepts warm skin tones such as (200,
// 150, 120).
bool face_pixel(std::string_view id, const engine::Rgba8& p) {
    const double r = p.r / 255.0;
    const double g = p.g / 255.0;
    const double b = p.b / 255.0;
    if (id == "brog" || id == "bruno") return g > 1.1 * r && g > 1.25 * b;
    return r > 0.6 && g > 0.4 && g < 0.82 && b < 0.7 && r > 1.1 * g;
}

engine::Array points(const std::vector<Vector2>& list) {
    engine::Array array;
    for (const Vector2& point : list) array.push_back(point);
    return array;
}

}  // namespace

// Gives the widest span of face pixels in any row of the band from 15 to 55 percent of the used
// height, or 0 when none match. A body 80 high starting at row 10 is searched from row 22 to row
// 53.
int combat_body_width(std::string_view id, const Image& source) {
    std::shared_ptr<Image> copy;
    const Image* image = &source;
    if (source.format() != Image::Format::RGBA8) {
        // Converts a copy, because the caller's image must stay as it is.
        copy = source.duplicate();
        copy->convert(Image::Format::RGBA8);
        image = copy.get();
    }
    const Rect2i bounds = image->get_used_rect();
    const auto rows = image->pixel_rows();
    int widest = 0;
    const int first = bounds.position.y + static_cast<int>(std::lround(0.15 * bounds.size.y));
    const int last = bounds.position.y + static_cast<int>(std::lround(0.55 * bounds.size.y));
    for (int y = first; y < last; ++y) {
        int left = -1;
        int right = -1;
        for (int x = bounds.position.x; x < bounds.end().x; ++x) {
            const engine::Rgba8& p = rows[y][static_cast<size_t>(x)];
            // Alpha must be at least 230, which keeps soft outline pixels from widening the span.
            if (p.a <= 0.9 * 255 || !face_pixel(id, p)) continue;
            if (left < 0) left = x;
            right = x;
        }
        // Gaps inside the row count: matches at columns 30 and 49 give 20, even if eyes or a mouth
        // lie between them.
        if (left >= 0) widest = std::max(widest, right - left + 1);
    }
    return widest;
}

// Separates the cape from the worn picture by erasing whatever the bare body covers, scales it by
// the body's ratio, and lays the already scaled body over it.
std::shared_ptr<Image> _caped_idle(const Image& bare_frame, const Image& worn, const Image& bare, const Rect2i& bounds,
                                   double ratio, int pad, int top) {
    std::shared_ptr<Image> cape = Image::create(bounds.size.x + 2 * pad, bounds.size.y, Image::Format::RGBA8);
    // The worn canvas has pad extra columns on the left, so copying from the bare bounds' position
    // starts pad columns before the body. Column x of the cape therefore matches bare column
    // bounds.position.x + x - pad.
    cape->blit_rect(worn, {bounds.position, cape->size()}, {0, 0});
    for (int y = 0; y < cape->height(); ++y) {
        // Only the body's columns need erasing; the margins lie outside the bounds of all bare
        // idle frames.
        for (int x = pad; x < pad + bounds.size.x; ++x) {
            const int bx = bounds.position.x + x - pad;
            const int by = bounds.position.y + y;
            if (bx < 0 || by < 0 || bx >= bare.width() || by >= bare.height()) continue;
            if (bare.get_pixel(bx, by).a > 0.0F) cape->set_pixel(x, y, {0, 0, 0, 0});
        }
    }
    cape->resize(std::max(1, static_cast<int>(std::lround(cape->width() * ratio))),
                 std::max(1, static_cast<int>(std::lround(cape->height() * ratio))), Image::Interpolation::Nearest);
    std::shared_ptr<Image> frame =
        Image::create(bare_frame.width() + 2 * pad, bare_frame.height(), Image::Format::RGBA8);
    // Cape and body are both centred on their canvases, so they line up although the pad itself is
    // not scaled. Both use the same bounds height and ratio, hence the shared top.
    frame->blit_rect(*cape, {{0, 0}, cape->size()}, {(frame->width() - cape->width()) / 2, top});
    // Blending keeps the cape visible through the body's transparent pixels, where a plain copy
    // would wipe it out.
    frame->blend_rect(bare_frame, {{0, 0}, bare_frame.size()}, {pad, 0});
    return frame;
}

AnimationSet combat_animations(std::string_view id, bool caped, bool held, bool directional) {
    CombatBuild build(id, caped, held, directional);
    return stepped_build::run_now(build);
}

AnimationSet directional_animations(std::string_view id, bool caped, const Dictionary& gear) {
    DirectionalBuild build(id, caped, gear);
    return stepped_build::run_now(build);
}

DirectionalBuild::DirectionalBuild(std::string_view id, bool caped, Dictionary gear)
    : id_(id), gear_(std::move(gear)) {
    // A cape named in the gear wins over the caped flag, even when it is empty. Without a set the
    // tier falls back to 0, so capeless builds share one key.
    cape_set_ = gear_.has("cape_set") ? gear_.get("cape_set").as_string() : (caped ? cape_wear::variant() : std::string());
    cape_tier_ = gear_.has("cape_tier") ? static_cast<int>(gear_.get("cape_tier").as_int())
                                        : (cape_set_.empty() ? 0 : cape_wear::menu_tier());
    key_ = id_ + ":directional:" + cape_set_ + ":" + std::to_string(cape_tier_) + ":" + directional_hero::gear_key(gear_);
    if (const auto found = cache().find(key_); found != cache().end()) {
        result_ = found->second;
        return;
    }
    set_ = engine::SpriteFrames::create();
}

bool DirectionalBuild::done() const { return result_ != nullptr || facing_ >= directional_hero::FACINGS.size(); }

// Adds the single idle pose and the whole run cycle of one facing. It must not be called once done
// is true, as facing_ would then index past the list.
void DirectionalBuild::build_next() {
    const std::string_view facing = directional_hero::FACINGS[facing_++];
    const std::string idle = "idle_" + std::string(facing);
    const std::string run = "run_" + std::string(facing);
    set_->add_animation(idle);
    set_->set_animation_speed(idle, IDLE_FPS);
    set_->add_frame(idle, directional_hero::frame(id_, facing, 1, cape_set_, cape_tier_, gear_));
    set_->add_animation(run);
    set_->set_animation_speed(run, RUN_FPS);
    for (const int pose : directional_hero::CYCLE) {
        set_->add_frame(run, directional_hero::frame(id_, facing, pose, cape_set_, cape_tier_, gear_));
    }
}

AnimationSet DirectionalBuild::result() {
    // Returns early for a cached set and for a second call, so the plain animations are added
    // once.
    if (result_) return result_;
    // The names "run" and "idle" reuse the textures of the SW facing, for callers that ask for no
    // direction. Those animations must exist by now, so all facings have to be built first.
    for (const auto& [name, fps] : {std::pair{"run", RUN_FPS}, std::pair{"idle", IDLE_FPS}}) {
        const std::string source = std::string(name) + "_SW";
        set_->add_animation(name);
        set_->set_animation_speed(name, fps);
        for (int i = 0; i < set_->get_frame_count(source); ++i) set_->add_frame(name, set_->get_frame_texture(source, i));
    }
    set_->set_meta("directional_hero", true);
    // If another build with this key finished meanwhile, emplace keeps that entry and this build
    // still returns its own set.
    cache().emplace(key_, set_);
    result_ = set_;
    return result_;
}

namespace {

std::variant<AnimationSet, DirectionalBuild, HeldBuild> combat_build(std::string_view id, bool caped, bool held,
                                                                      bool directional) {
    // Heroes without directional data fall through to the held or classic set, even when
    // directional was asked for.
    if (directional && directional_hero::data().get("heroes").as_dictionary().has(std::string(id))) {
        return DirectionalBuild(id, caped, held ? held_gear::equipped() : Dictionary{});
    }
    // An unsupported hero loses the cape here, rather than failing later over cape frames that
    // have no art name.
    caped = caped && cape_wear::supported(id);
    if (held) return HeldBuild(id, caped, held_gear::equipped());
    return classic_set(id, caped);
}

}  // namespace

CombatBuild::CombatBuild(std::string_view id, bool caped, bool held, bool directional)
    : build_(combat_build(id, caped, held, directional)) {}

bool CombatBuild::done() const {
    return std::visit([](const auto& build) {
        // A classic set was finished in the constructor, so there is nothing to step; a null one
        // also counts as done and comes out of result as null.
        if constexpr (std::is_same_v<std::decay_t<decltype(build)>, AnimationSet>) {
            return true;
        } else {
            return build.done();
        }
    }, build_);
}

void CombatBuild::build_next() {
    std::visit([](auto& build) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(build)>, AnimationSet>) build.build_next();
    }, build_);
}

AnimationSet CombatBuild::result() {
    return std::visit([](auto& build) -> AnimationSet {
        if constexpr (std::is_same_v<std::decay_t<decltype(build)>, AnimationSet>) {
            return build;
        } else {
            return build.result();
        }
    }, build_);
}

AnimationSet _held_animations(std::string_view id, bool caped, const Dictionary* gear_override) {
    HeldBuild build(id, caped, gear_override != nullptr ? *gear_override : held_gear::equipped());
    return stepped_build::run_now(build);
}

// The id and gear are taken by value, because the coroutine can outlive the caller's strings while
// it is suspended. A run that ends without a value gives null.
engine::Task<AnimationSet> _held_animations_progressive(engine::SceneTree& tree, std::string id, bool caped,
                                                        std::optional<Dictionary> gear_override) {
    // Kept out of the awaited expression: GCC 12 destroys temporaries there twice.
    Dictionary gear = gear_override ? std::move(*gear_override) : held_gear::equipped();
    HeldBuild build(id, caped, std::move(gear));
    const engine::TaskResult<AnimationSet> built = co_await stepped_build::run_progressively(tree, std::move(build));
    co_return built ? *built : nullptr;
}

namespace {
constexpr std::array<const char*, 2> HELD_ANIMATIONS = {"run", "idle"};
}  // namespace

HeldBuild::HeldBuild(std::string_view id, bool caped, Dictionary gear) : id_(id), gear_(std::move(gear)) {
    key_ = id_ + ":held:" + (caped ? cape_wear::signature() : std::string()) + ":" + held_gear::signature(gear_);
    if (const auto found = cache().find(key_); found != cache().end()) {
        result_ = found->second;
        finished_ = true;
        return;
    }
    base_ = combat_animations(id, caped, false, false);
    // Anchors are measured on the uncaped body, so the bare set is needed beside the caped one.
    // Without a cape both calls ask for the same cached set.
    bare_ = combat_animations(id, false, false, false);
    if (!base_ || !bare_) {
        // Null when the base set failed; if only the bare one did, the base set is returned
        // without gear.
        result_ = base_;
        finished_ = true;
        return;
    }
    // Only the trinket's keys reach compose. The weapon is passed on as metadata in result instead
    // of going into the frames.
    for (const char* slot : {"trinket", "trinket_tier"}) {
        if (gear_.has(slot)) brooch_gear_.set(slot, gear_.get(slot));
    }
    set_ = engine::SpriteFrames::create();
    for (const char* name : HELD_ANIMATIONS) {
        set_->add_animation(name);
        set_->set_animation_speed(name, base_->get_animation_speed(name));
    }
    // Called before the first step as well, so that build_next finds a frame waiting even if the
    // first animation is empty.
    skip_finished_animations();
}

bool HeldBuild::done() const { return finished_ || animation_ >= HELD_ANIMATIONS.size(); }

// Files the hand points and overlays of each completed animation under its name and clears the
// lists for the next. It is a loop so that an animation without frames is passed over too.
void HeldBuild::skip_finished_animations() {
    while (animation_ < HELD_ANIMATIONS.size() && frame_ >= base_->get_frame_count(HELD_ANIMATIONS[animation_])) {
        const char* name = HELD_ANIMATIONS[animation_];
        hands_.set(name, points(hand_points_));
        overlays_.set(name, overlay_list_);
        hand_points_.clear();
        overlay_list_ = engine::Array();
        ++animation_;
        frame_ = 0;
    }
}

void HeldBuild::build_next() {
    const char* name = HELD_ANIMATIONS[animation_];
    const bool scamp = id_ == "rat";
    const std::shared_ptr<Image> image = rgba(*base_->get_frame_texture(name, frame_));
    const std::shared_ptr<Texture> bare_frame = bare_->get_frame_texture(name, frame_);
    const std::shared_ptr<Image> bare_image = rgba(*bare_frame);
    std::optional<Vector2> pose;
    if (bare_frame->has_meta("brooch_pose")) pose = bare_frame->get_meta("brooch_pose").as_vector2();
    held_gear::HeroAnchors anchors = held_gear::anchors(id_, *bare_image, pose);
    // Moves anchors from the bare canvas to the caped one: widths of 120 and 96 shift them 12 to
    // the right. Without a cape the shift is 0.
    const Vector2 pad(static_cast<float>((image->width() - bare_image->width()) / 2), 0.0F);
    anchors.hand += pad;
    anchors.brooch += pad;
    // The tallest frame sets the height for the whole set, while each brooch is sized by its own
    // frame.
    height_ = std::max(height_, anchors.height);
    hand_points_.push_back(anchors.hand);
    if (scamp) {
        std::shared_ptr<Image> overlay = Image::create(image->width(), image->height(), Image::Format::RGBA8);
        held_gear::restore_hand(*overlay, *image, anchors.hand, anchors.height);
        overlay_list_.push_back(texture_of(*overlay));
    }
    // The frame is a new texture, so the metadata below does not touch the cached base set.
    const std::shared_ptr<Texture> frame = texture_of(*held_gear::compose(*image, anchors, brooch_gear_));
    const auto trinket = std::dynamic_pointer_cast<Texture>(gear_.get("trinket").as_resource());
    if (gear_.has("trinket") && gear_.has("trinket_tier") && trinket) {
        const double trinket_scale = held_gear::trinket_scale(gear_);
        const std::shared_ptr<Image> icon = held_gear::brooch_image(*trinket, anchors.height, trinket_scale);
        const Vector2 size = icon->size().to_vector2();
        // The corner is rounded to a whole pixel and the anchor is taken back from it: a brooch at
        // x 44.3 with an icon 9 wide starts at 40, giving anchor 44.5. The side has a floor of 8
        // before scaling, so a scale of 1.5 gives at least 12.
        const Vector2 corner = (anchors.brooch - size / 2.0F).round();
        frame->set_meta("trinket_layers",
                        Dictionary{{"icon", texture_of(*icon)},
                                   {"anchor", corner + size / 2.0F},
                                   {"side", std::round(std::max(8.0, anchors.height * held_gear::BROOCH_SIZE) *
                                                       trinket_scale)},
                                   {"tier", gear_.get("trinket_tier").as_int()},
                                   {"set", gear_.get("trinket_set", std::string()).as_string()}});
    }
    set_->add_frame(name, frame);
    ++frame_;
    skip_finished_animations();
}

AnimationSet HeldBuild::result() {
    // Covers a cached set, a failed build and a repeated call alike.
    if (finished_) return result_;
    const bool scamp = id_ == "rat";
    set_->set_meta("hands", hands_);
    set_->set_meta("hero_height", height_);
    if (gear_.has("weapon")) set_->set_meta("weapon", gear_.get("weapon"));
    // A tier of -1 marks gear that names none, since 0 is a real tier.
    set_->set_meta("weapon_tier", gear_.get("weapon_tier", int64_t{-1}).as_int(-1));
    set_->set_meta("weapon_set", gear_.get("weapon_set", std::string()).as_string());
    set_->set_meta("weapon_angle", scamp ? scamp_visuals::WEAPON_ANGLE : 0.0);
    set_->set_meta("grip_fraction", scamp ? scamp_visuals::GRIP_FRACTION : held_gear::DEFAULT_GRIP_FRACTION);
    if (scamp) set_->set_meta("hand_overlays", overlays_);
    // Unlike emplace, this replaces an entry that another build stored under the same key in the
    // meantime.
    cache()[key_] = set_;
    result_ = set_;
    finished_ = true;
    return result_;
}

}  // namespace champion_animations
