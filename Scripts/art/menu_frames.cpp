/*
 * Produces the frame lists and portraits that menu screens show for a champion. In menu_frames,
 * _menu_frames validates a baked animation table and cuts the plain sheet into regions, or passes
 * its frame count to _menu_cape_frames, which pairs body frames with cape poses from a rebuilt
 * atlas. In presentation_frames, PresentationBuild draws new canvases in small steps, driven to
 * the end at once or spread out through the scene tree. Selection portraits are cut per hero, on
 * workers if requested early enough, and scaled together on first use. Function-local statics keep
 * finished results between calls, and failures come back as an empty list or null.
 */
#include "Scripts/art/menu_frames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "Scripts/art/cape_wear.h"
#include "Scripts/art/champion_animations.h"
#include "Scripts/art/directional_hero.h"
#include "Scripts/art/held_gear.h"
#include "Scripts/art/menu_cape_atlas.h"
#include "Scripts/art/stepped_build.h"
#include "Scripts/art/weapon_visuals.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/ui/transparent_image.h"
#include "engine/core/config_file.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"
#include "engine/core/thread.h"

namespace menu_frames {

namespace {

using engine::ConfigFile;
using engine::Rect2;
using engine::Rect2i;
using engine::Variant;
using engine::Vector2i;

// Loads a packaged settings table within its cap; the error's text when it cannot.
std::optional<std::string> load_table(ConfigFile& file, const std::string& path) {
    // An empty result means success, so the branch of if (load_table(...)) is the failure path.
    const engine::ReadResult read = engine::read_resource(path, MAX_TABLE_BYTES);
    if (!read.ok()) return std::string(engine::error_text(read.error));
    if (file.parse(read.data) != engine::Error::Ok) return file.parse_error_message();
    return std::nullopt;
}

// This reader and the two below turn a value of the wrong kind into nullopt, which lets callers
// fetch many keys first and test them in one condition.
std::optional<int64_t> integer(const Variant& value) {
    if (!value.is_int()) return std::nullopt;
    return value.as_int();
}

std::optional<Vector2i> pair(const Variant& value) {
    if (const Vector2i* got = value.get_if<Vector2i>()) return *got;
    return std::nullopt;
}

std::optional<double> number(const Variant& value) {
    if (!value.is_number()) return std::nullopt;
    return value.as_real();
}

// The frame refers to a rectangle of the shared atlas instead of holding pixels of its own, so
// cutting many frames costs little and the atlas stays alive with them.
std::shared_ptr<engine::AtlasTexture> region(const std::shared_ptr<engine::Texture>& atlas, Vector2i at,
                                             Vector2i size) {
    return engine::AtlasTexture::create(atlas, Rect2(at.x, at.y, size.x, size.y));
}

// Empty for an id without cape art; _menu_cape_frames then reports invalid metadata.
std::string_view art_name(std::string_view id) {
    for (const auto& [hero, name] : cape_wear::HEROES) {
        if (hero == id) return name;
    }
    return {};
}

// What the hero's section and the animation section of the sway table give; nullopt when a key is missing or
// of the wrong kind, or the sway has no period.
struct Sway {
    Vector2i frame_size;
    // Body frames per row within the band of one cape pose.
    int columns = 0;
    // Height of one pose's band, not of the whole image, which stacks CAPE_POSES such bands.
    int atlas_height = 0;
    int anchor_x = 0;
    Rect2i source_rect;
    double body_height = 0.0;
    // One Vector3 per body frame; x and y give the neck point before padding is added.
    engine::Array anchors;
    // The cape pose for each beat of the sway, in playing order; a pose may appear more than once.
    std::vector<int> pose_order;
    Vector2i padding;
    double pose_fps = 0.0;
};

// The section of a baked animation table that describes the strip as a whole.
constexpr std::string_view ANIMATION = "animation";

std::optional<Sway> read_sway(const ConfigFile& table, std::string_view name) {
    const std::string hero(name);
    Sway sway;
    const auto size = pair(table.get_value(hero, "frame_size"));
    const auto columns = integer(table.get_value(hero, "columns"));
    const auto band = integer(table.get_value(hero, "atlas_height"));
    const auto anchor = integer(table.get_value(hero, "anchor_x"));
    const Variant source = table.get_value(hero, "source_rect");
    const auto height = number(table.get_value(hero, "body_height"));
    const Variant anchors = table.get_value(hero, "anchors");
    const Variant order = table.get_value(ANIMATION, "pose_order");
    const auto padding = pair(table.get_value(ANIMATION, "padding"));
    const auto fps = number(table.get_value(ANIMATION, "pose_fps"));
    if (!size || !columns || !band || !anchor || !source.get_if<Rect2i>() || !height ||
        !anchors.is_array() || !order.is_array() || !padding || !fps) {
        return std::nullopt;
    }
    // Range checks come before the casts to int below. A pose_fps of zero would become a divisor
    // in _menu_cape_frames, and an empty order would make the modulo there divide by zero.
    if (size->x < 1 || size->y < 1 || *columns < 1 || *columns > menu_cape_atlas::MAX_SIDE || *band < 1 ||
        *band > menu_cape_atlas::MAX_SIDE || *fps <= 0.0 || order.as_array().empty()) {
        return std::nullopt;
    }
    // Each value later selects a band of the atlas, so one outside 0 to CAPE_POSES - 1 would cut
    // outside the image.
    for (const Variant& pose : order.as_array()) {
        if (!pose.is_int() || pose.as_int() < 0 || pose.as_int() >= CAPE_POSES) return std::nullopt;
        sway.pose_order.push_back(static_cast<int>(pose.as_int()));
    }
    // Checking the type of every point here is what allows _menu_cape_frames to dereference get_if
    // without a test.
    for (const Variant& point : anchors.as_array()) {
        if (!point.get_if<engine::Vector3>()) return std::nullopt;
    }
    sway.frame_size = *size;
    sway.columns = static_cast<int>(*columns);
    sway.atlas_height = static_cast<int>(*band);
    sway.anchor_x = static_cast<int>(*anchor);
    sway.source_rect = *source.get_if<Rect2i>();
    sway.body_height = *height;
    sway.anchors = anchors.as_array();
    sway.padding = *padding;
    sway.pose_fps = *fps;
    return sway;
}

// One entry only: the latest cape choice.
std::pair<std::string, Frames>& cape_cache() {
    // Frames of an older choice live on only where a caller still holds them, so the cache itself
    // never keeps more than one atlas.
    static std::pair<std::string, Frames> cache;
    return cache;
}

}  // namespace

namespace {

// Null gives an empty string, so _menu_frames can call this before it has looked at the champion.
std::string menu_folder(const champion_catalog::ChampionRow* champion) {
    return champion != nullptr ? "Hero/" + std::string(champion->folder) + "/menu_video/" : "";
}

}  // namespace

std::string atlas_path(std::string_view id) {
    const champion_catalog::ChampionRow* champion = champion_catalog::find(id);
    return champion != nullptr ? menu_folder(champion) + "run.png" : "";
}

Frames _menu_frames(std::string_view id, bool caped) {
    const std::string name(id);
    const champion_catalog::ChampionRow* champion = champion_catalog::find(id);
    const std::string folder = menu_folder(champion);
    ConfigFile table;
    // An unknown champion takes the same error path as an unreadable table, and no file is opened
    // for it.
    const std::optional<std::string> error =
        champion != nullptr ? load_table(table, folder + "run.cfg") : std::optional<std::string>("unknown champion");
    if (error) {
        engine::log_warning(
            engine::format("Could not load menu animation metadata: %s (%s)", name.c_str(), error->c_str()));
        return {};
    }
    // The defaults lie outside the accepted ranges, so a missing key fails the test below just as
    // a bad value does. fps has no default and ends as nullopt.
    const auto count = integer(table.get_value(ANIMATION, "count", int64_t{0}));
    const auto columns = integer(table.get_value(ANIMATION, "columns", int64_t{0}));
    const auto size = pair(table.get_value(ANIMATION, "frame_size", Vector2i{0, 0}));
    const auto anchor_x = integer(table.get_value(ANIMATION, "anchor_x", int64_t{-1}));
    const auto fps = number(table.get_value(ANIMATION, "fps"));
    // The optionals are tested first because the comparisons after them dereference. fps must
    // equal the catalogue's constant exactly; it is not adapted to.
    const bool valid = count && columns && size && anchor_x && fps && *count >= 24 && *count <= MAX_FRAMES &&
                       *columns >= 1 && size->x >= 1 && size->y >= 1 && *anchor_x >= 0 && *anchor_x < size->x &&
                       *fps == champion_catalog::MENU_ANIMATION_FPS;
    if (!valid) {
        engine::log_warning("Invalid menu animation metadata: " + name);
        return {};
    }
    const int frames = static_cast<int>(*count);
    // The caped strip has its own atlas but the same body cycle, so the count is passed on and
    // run.png is not loaded.
    if (caped) return _menu_cape_frames(id, frames);

    const std::shared_ptr<engine::Texture> atlas = champion_catalog::_texture(atlas_path(id));
    // Rounds up so that a partly filled last row counts: 50 frames in 8 columns need (50 + 7) / 8
    // = 7 rows. A sheet larger than needed is accepted.
    const int64_t rows = (*count + *columns - 1) / *columns;
    if (!atlas || atlas->get_width() < *columns * size->x || atlas->get_height() < rows * size->y) {
        engine::log_warning("Missing or truncated menu animation atlas: " + name);
        return {};
    }
    const int across = static_cast<int>(*columns);
    Frames list;
    for (int i = 0; i < frames; ++i) {
        // Frames run left to right, then down: with 8 columns, frame 10 is column 2 of row 1.
        auto frame = region(atlas, {(i % across) * size->x, (i / across) * size->y}, *size);
        frame->set_meta("ground_anchor_x", *anchor_x);
        list.push_back(std::move(frame));
    }
    return list;
}

Frames _menu_cape_frames(std::string_view id, int body_count) {
    const std::string path = cape_wear::menu_atlas(id);
    auto& [cached_path, cached] = cape_cache();
    // Failures are never stored, so a failed choice is tried again on the next call.
    if (!cached.empty() && cached_path == path) return cached;

    ConfigFile table;
    if (load_table(table, std::string(MENU_SWAY_TABLE))) {
        engine::log_warning("Missing menu cape animation metadata.");
        return {};
    }
    const std::string_view name = art_name(id);
    const std::optional<Sway> sway = name.empty() ? std::nullopt : read_sway(table, name);
    // How many animation frames one cape pose is held. At 24 frames and 6 poses per second that is
    // 4; the ratio is rounded, so 24 over 10 gives 2. A pose rate more than twice the animation
    // rate rounds to 0 and is refused.
    const int ticks = sway ? static_cast<int>(std::lround(champion_catalog::menu_animation_fps(id) / sway->pose_fps))
                           : 0;
    if (!sway || ticks < 1 || body_count < 1 || sway->anchors.size() < static_cast<size_t>(body_count)) {
        engine::log_warning("Invalid menu cape animation metadata: " + std::string(id));
        return {};
    }
    // The strip can loop without a jump only where body cycle and sway end together. With 48 body
    // frames, 4 ticks and 8 poses the sway takes 32 frames, and the least common multiple is 96:
    // two body cycles, three sways.
    const int period = ticks * static_cast<int>(sway->pose_order.size());
    const int64_t total = std::lcm(int64_t{body_count}, int64_t{period});
    // Cycle lengths with few common factors multiply quickly, so the total is bounded before the
    // list is reserved and filled.
    if (total > int64_t{MAX_FRAMES} * CAPE_POSES) {
        engine::log_warning("Invalid menu cape animation metadata: " + std::string(id));
        return {};
    }

    // reconstruct refuses an empty colour, so no chosen variant means ember.
    std::string colour = cape_wear::variant();
    if (colour.empty()) colour = "ember";
    const std::shared_ptr<engine::Image> image = menu_cape_atlas::reconstruct(name, colour, cape_wear::menu_tier());
    // reconstruct has already logged the reason.
    if (!image) return {};
    // The size must match exactly, unlike the plain sheet, because the band offsets below are
    // computed from these same table values.
    if (image->width() != sway->columns * sway->frame_size.x || image->height() != CAPE_POSES * sway->atlas_height) {
        engine::log_warning("Missing or truncated five-pose menu cape atlas: " + path);
        return {};
    }
    const std::shared_ptr<engine::Texture> atlas = engine::ImageTexture::create_from_image(*image);
    if (!atlas) return {};

    // One texture per pair of body frame and pose. The list repeats pointers to it wherever the
    // pair comes round again, so its metadata is shared too.
    std::map<std::pair<int, int>, std::shared_ptr<engine::Texture>> made;
    Frames list;
    list.reserve(static_cast<size_t>(total));
    for (int64_t i = 0; i < total; ++i) {
        const int body = static_cast<int>(i % body_count);
        // With 4 ticks and 8 poses, frame 37 is beat 9, which wraps to entry 1 of the order.
        const int pose = sway->pose_order[static_cast<size_t>((i / ticks) % static_cast<int64_t>(sway->pose_order.size()))];
        // The lookup inserts a null entry on first sight, and the reference lets the code below
        // fill it in place.
        std::shared_ptr<engine::Texture>& frame = made[{body, pose}];
        if (!frame) {
            // Position within the band first, then down by whole bands: with 8 columns, body 9 in
            // pose 2 is column 1, row 1, two atlas_height further down.
            auto cut = region(atlas,
                              {(body % sway->columns) * sway->frame_size.x,
                               (body / sway->columns) * sway->frame_size.y + pose * sway->atlas_height},
                              sway->frame_size);
            const engine::Vector3 neck = *sway->anchors[static_cast<size_t>(body)].get_if<engine::Vector3>();
            cut->set_meta("ground_anchor_x", sway->anchor_x);
            cut->set_meta("menu_body_index", body);
            cut->set_meta("menu_cape_pose", pose);
            cut->set_meta("menu_padding", sway->padding);
            cut->set_meta("menu_source_rect", sway->source_rect);
            cut->set_meta("menu_body_height", sway->body_height);
            // The table's point does not include the padding round the cut frame, so it is shifted
            // by it to stay on the neck.
            cut->set_meta("menu_neck_anchor",
                          engine::Vector2{neck.x + static_cast<float>(sway->padding.x),
                                          neck.y + static_cast<float>(sway->padding.y)});
            frame = std::move(cut);
        }
        list.push_back(frame);
    }
    // Written last, so the cache never holds a list that was broken off halfway. Key and frames
    // must change together.
    cached_path = path;
    cached = list;
    return list;
}

}  // namespace menu_frames

namespace presentation_frames {

namespace {

using engine::Image;
using engine::Rect2i;
using engine::Texture;
using engine::Vector2;
using engine::Vector2i;

constexpr Vector2i DIALOGUE_SLOT = {56, 56};

std::shared_ptr<Image> rgba(const Texture& texture) {
    std::shared_ptr<Image> image = texture.get_image();
    if (image) image->convert(Image::Format::RGBA8);
    return image;
}

// A fully transparent image gives null, so callers get either a picture with an area or nothing.
std::shared_ptr<Image> cropped(const Image& image) {
    const Rect2i used = image.get_used_rect();
    return used.has_area() ? image.get_region(used) : nullptr;
}

// A hero's selection picture before the heroes are brought to one height: pose 1 of the S facing, its faint edge
// cleared, cut to the body.
std::shared_ptr<Image> portrait_cut(std::string_view id) {
    // Runs on a worker when portraits are requested ahead, so it touches no shared state of its
    // own here and leaves the result to the caller.
    std::shared_ptr<Image> image = directional_hero::frame_picture(id, "S", 1);
    if (!image) return nullptr;
    auto rows = image->pixel_rows();
    for (int y = 0; y < rows.height(); ++y) {
        for (engine::Rgba8& pixel : rows[y]) {
            // Alpha 127 is wiped, 128 stays. Without this the faint pixels would count as used and
            // make the crop larger than the solid body.
            if (pixel.a < 128) pixel = {};
        }
    }
    return cropped(*image);
}

// The cuts, each made on a worker of its own from the start, so that a hero's decodes go as soon as its cut is
// made and the first frame does not wait for them one after another.
struct PortraitCuts {
    // The worker writes picture, so it may be read only after worker has been joined.
    struct Cut {
        std::shared_ptr<Image> picture;
        engine::Thread worker;
    };
    std::array<Cut, champion_catalog::IDS.size()> cuts;
    // Tells build_selection_portraits whether to join workers or to make the cuts itself.
    bool requested = false;
};

PortraitCuts& portrait_cuts() {
    // A static never moves, which the workers rely on: each holds a reference to its slot.
    static PortraitCuts made;
    return made;
}

std::map<std::string, std::shared_ptr<Texture>, std::less<>> build_selection_portraits() {
    PortraitCuts& made = portrait_cuts();
    std::vector<std::pair<std::string_view, std::shared_ptr<Image>>> sources;
    // Starting at 1.0 caps the common height at 112 even when every hero is narrower than tall.
    double widest = 1.0;
    for (size_t index = 0; index < champion_catalog::IDS.size(); ++index) {
        const std::string_view id = champion_catalog::IDS[index];
        PortraitCuts::Cut& cut = made.cuts[index];
        if (made.requested) {
            // Joining has to come before the move below, or the picture could be taken while it is
            // still being written.
            cut.worker.join();
        } else {
            cut.picture = portrait_cut(id);
        }
        std::shared_ptr<Image> image = std::move(cut.picture);
        if (!image) continue;
        widest = std::max(widest, static_cast<double>(image->width()) / image->height());
        sources.emplace_back(id, std::move(image));
    }
    // All heroes share one height, chosen so that the widest comes out at most 112 wide. At a
    // widest ratio of 1.4 the height is 80, and a 60 × 50 cut becomes 96 × 80.
    const int height = static_cast<int>(std::floor(112.0 / widest));
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> portraits;
    for (auto& [id, image] : sources) {
        image->resize(std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * image->width() / image->height()))),
                      height, Image::Interpolation::Nearest);
        // Nearest scaling can drop thin edge pixels, so the body is cropped again; otherwise
        // centring and foot line would follow empty borders.
        const std::shared_ptr<Image> body = cropped(*image);
        if (!body) continue;
        std::shared_ptr<Image> canvas = Image::create(SELECTION_SIDE, SELECTION_SIDE, Image::Format::RGBA8);
        // The lowest body row lands on row 119 for every hero: a body 80 high starts at row 40.
        canvas->blit_rect(*body, {{0, 0}, body->size()}, {(SELECTION_SIDE - body->width()) / 2, 120 - body->height()});
        portraits.emplace(std::string(id), engine::ImageTexture::create_from_shared(std::move(canvas)));
    }
    return portraits;
}

std::map<std::string, menu_frames::Frames, std::less<>>& presentation_cache() {
    // Entries are never dropped, so each distinct key keeps its frames for the rest of the run.
    static std::map<std::string, menu_frames::Frames, std::less<>> cache;
    return cache;
}

std::shared_ptr<Texture> texture_of(const Image& image) { return engine::ImageTexture::create_from_image(image); }

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int whole(double value) { return static_cast<int>(std::lround(value)); }

// An image scaled by ratio, each side rounded and at least 1, nearest.
void scale(Image& image, double ratio) {
    image.resize(std::max(1, whole(image.width() * ratio)), std::max(1, whole(image.height() * ratio)),
                 Image::Interpolation::Nearest);
}

// The presentation frames as a stepped build (stepped_build.h): one frame, or one held frame, per step.
class PresentationBuild {
public:
    PresentationBuild(std::string_view id, bool running, bool caped, engine::Dictionary gear,
                      std::string_view surface)
        : id_(id), running_(running), gear_(std::move(gear)) {
        // A cape_set in the gear record wins over the worn cape, even when it is empty. The code
        // reads gear_ because the parameter has been moved from.
        const std::string cape_set = gear_.has("cape_set") ? gear_.get("cape_set").as_string()
                                                           : (caped ? cape_wear::variant() : std::string());
        // These surfaces draw directional frames directly. Returning here leaves key_ and
        // held_build_ unset, so every later method tests directional_ before it uses them.
        if (surface == "stats" || surface == "expedition") {
            directional_ = true;
            cape_set_ = cape_set;
            cape_tier_ = gear_.has("cape_tier") ? static_cast<int>(gear_.get("cape_tier").as_int())
                                                : (cape_set.empty() ? 0 : cape_wear::menu_tier());
            // The stats surface gets the four-beat cycle even when standing; expedition gets it
            // only while running and one frame otherwise.
            beats_ = (running || surface == "stats") ? 4 : 1;
            return;
        }
        key_ = id_ + ":" + (running ? "true" : "false") + ":" + (caped ? cape_wear::signature() : std::string()) +
               ":" + held_gear::signature(gear_);
        // A cached list makes the build finished from the start, so held_build_ stays empty and
        // must not be dereferenced.
        if (const auto found = presentation_cache().find(key_); found != presentation_cache().end()) {
            frames_ = found->second;
            finished_ = true;
            return;
        }
        held_build_.emplace(id, caped, gear_);
    }

    // More than a query: it also moves the build from one phase to the next, through start_bodies
    // once the held frames exist and start_composing once all bodies are cut. It must therefore be
    // called before each build_next, which relies on the state set up here.
    bool done() {
        if (finished_) return true;
        if (directional_) return frames_.size() >= static_cast<size_t>(beats_);
        if (!held_build_->done()) return false;
        if (!held_) start_bodies();
        // start_bodies can end the build itself when there is nothing to draw.
        if (finished_) return true;
        if (bodies_.size() < static_cast<size_t>(count_)) return false;
        // Zero marks the phase as not begun. start_composing always sets at least 2 × 4 = 8, so it
        // runs once.
        if (canvas_width_ == 0) start_composing();
        return frames_.size() >= static_cast<size_t>(count_);
    }

    void build_next() {
        if (directional_) {
            const bool animated = beats_ == 4;
            // The number of frames made so far is the index into the cycle, so no separate counter
            // is kept. A single frame uses pose 1.
            const int pose = animated ? directional_hero::CYCLE[frames_.size()] : 1;
            frames_.push_back(
                directional_hero::frame(id_, running_ ? "SW" : "S", pose, cape_set_, cape_tier_, gear_, true));
        } else if (!held_build_->done()) {
            held_build_->build_next();
        } else if (bodies_.size() < static_cast<size_t>(count_)) {
            cut_body();
        } else {
            compose();
        }
    }

    menu_frames::Frames result() {
        // Call it once done() is true, since whatever frames exist are stored as the complete
        // list. Directional lists, failed builds and lists that came from the cache are not
        // stored; setting finished_ afterwards keeps a second call from storing again.
        if (!directional_ && !finished_ && !frames_.empty()) presentation_cache()[key_] = frames_;
        finished_ = true;
        return frames_;
    }

private:
    void start_bodies() {
        held_ = held_build_->result();
        if (!held_) {
            finished_ = true;  // the held builder has logged why
            return;
        }
        animation_ = running_ ? "run" : "idle";
        count_ = held_->get_frame_count(animation_);
        // Both animations are measured whichever one is wanted, so a hero keeps the same scale
        // when switching between idle and run.
        for (const char* name : {"run", "idle"}) {
            for (int i = 0; i < held_->get_frame_count(name); ++i) {
                const std::shared_ptr<Image> image = rgba(*held_->get_frame_texture(name, i));
                if (image) max_height_ = std::max(max_height_, image->get_used_rect().size.y);
            }
        }
        // Nothing to show, or only transparent frames. This also keeps the division below from
        // dividing by zero.
        if (count_ == 0 || max_height_ == 0) {
            finished_ = true;
            return;
        }
        ratio_ = BODY_SCALE / max_height_;
    }

    void cut_body() {
        const int i = static_cast<int>(bodies_.size());
        const std::shared_ptr<Image> image = rgba(*held_->get_frame_texture(animation_, i));
        const Rect2i used = image->get_used_rect();
        // Hand and trinket points are given in the uncropped frame, so compose needs the crop's
        // corner to convert them.
        corners_.push_back(used.position);
        // An empty frame becomes one transparent pixel instead of being skipped, which keeps
        // bodies_, corners_ and anchors_ in step with the frame index.
        std::shared_ptr<Image> body =
            used.has_area() ? image->get_region(used) : Image::create(1, 1, Image::Format::RGBA8);
        scale(*body, ratio_);
        // Outlined after scaling so that the line is not scaled with the body. The anchor is
        // measured on the finished picture for the same reason.
        transparent_image::dark_outline(*body, 1);
        const int anchor = champion_catalog::body_anchor(*body);
        // The widest reach to either side of the anchor over all frames. A body 60 wide with its
        // anchor at 25 reaches 25 and 35, so it asks for 35.
        half_width_ = std::max({half_width_, anchor, body->width() - anchor});
        anchors_.push_back(anchor);
        bodies_.push_back(std::move(body));
    }

    void start_composing() {
        held_height_ = held_->get_meta("hero_height", static_cast<double>(max_height_)).as_real() * ratio_;
        const auto weapon = std::dynamic_pointer_cast<Texture>(held_->get_meta("weapon").as_resource());
        if (held_->has_meta("hands")) hands_ = held_->get_meta("hands").as_dictionary().get(animation_).as_array();
        // The weapon is drawn only if there is a hand point for every frame; otherwise the whole
        // strip goes without, and weapon_ stays null.
        if (weapon && hands_.size() == static_cast<size_t>(count_)) {
            const auto [image, grip] = held_gear::weapon_image(
                *weapon, held_height_, held_->get_meta("grip_fraction", held_gear::DEFAULT_GRIP_FRACTION).as_real(),
                held_gear::weapon_scale(gear_));
            // The upright image, its grip and its tip are kept for the weapon_layers metadata,
            // while weapon_ and grip_ may be replaced by the turned version that is drawn into the
            // frame.
            untilted_ = texture_of(*image);
            untilted_grip_ = grip;
            side_ = image->width();
            tip_ = weapon_visuals::blade_tip(*image, grip);
            angle_ = held_->get_meta("weapon_angle", 0.0).as_real();
            weapon_ = image;
            grip_ = grip;
            // Turning puts the image on a larger square with the grip at its centre, so image and
            // grip have to be replaced together.
            if (angle_ != 0.0) std::tie(weapon_, grip_) = held_gear::_rotated(*image, angle_, grip);
            // Uses the width after turning. The room is added on both sides, since the body anchor
            // must stay in the middle of the canvas.
            half_width_ += weapon_->width();
        }
        // Always even, so the centre is a whole column: a half width of 35 gives 78 with the
        // centre at 39. One width serves all frames and keeps the hero from shifting between them.
        canvas_width_ = 2 * (half_width_ + 4);
    }

    void compose() {
        const size_t i = frames_.size();
        const Image& body = *bodies_[i];
        const Vector2 corner = corners_[i].to_vector2();
        const auto ratio = static_cast<float>(ratio_);
        std::shared_ptr<Image> canvas = Image::create(canvas_width_, CANVAS_HEIGHT, Image::Format::RGBA8);
        // Puts the body's anchor on the centre column and its lower edge on GROUND_ROW, the two
        // facts grounded_rect depends on. On a canvas 78 wide, an anchor at 25 gives x = 14.
        const Vector2i origin = {whole(canvas_width_ / 2.0 - anchors_[i]), GROUND_ROW - body.height()};
        canvas->blend_rect(body, {{0, 0}, body.size()}, origin);
        engine::Dictionary weapon_layers;
        if (weapon_) {
            // From frame pixels to canvas pixels: with hand x 120, corner 100, ratio 0.5 and
            // origin 14, the result is 14 + 20 × 0.5 = 24.
            const Vector2 hand = origin.to_vector2() + (hands_[i].as_vector2() - corner) * ratio;
            // Must be taken before the weapon is blended, as restore_hand needs the paw without
            // the handle over it.
            const std::shared_ptr<Image> before = canvas->duplicate();
            // Rounded once, after the subtraction, so the fractions of hand and grip do not add up
            // to two separate rounding errors.
            const Vector2 at = (hand - grip_).round();
            canvas->blend_rect(*weapon_, {{0, 0}, weapon_->size()}, {static_cast<int>(at.x), static_cast<int>(at.y)});
            // Describes the weapon apart from the pixels already in the frame: upright image, tip
            // and grip in its own pixels, anchor in canvas pixels, and the angle to apply. A
            // missing tier is given as -1.
            weapon_layers = engine::Dictionary{{"weapon", untilted_},
                                               {"anchor", hand},
                                               {"grip", untilted_grip_},
                                               {"tip", tip_},
                                               {"side", side_},
                                               {"angle", angle_},
                                               {"tier", gear_.get("weapon_tier", int64_t{-1}).as_int(-1)},
                                               {"set", gear_.get("weapon_set", std::string()).as_string()}};
            if (id_ == "rat") {
                held_gear::restore_hand(*canvas, *before, hand, held_height_);
                // The same restore on an empty canvas leaves just the paw pixels, in canvas
                // coordinates, as a mask to go with the separate weapon.
                const std::shared_ptr<Image> mask = Image::create(canvas_width_, CANVAS_HEIGHT, Image::Format::RGBA8);
                held_gear::restore_hand(*mask, *before, hand, held_height_);
                weapon_layers.set("mask", texture_of(*mask));
            }
        }
        const std::shared_ptr<Texture> frame = texture_of(*canvas);
        if (weapon_) frame->set_meta("weapon_layers", weapon_layers);
        const std::shared_ptr<Texture> held_frame = held_->get_frame_texture(animation_, static_cast<int>(i));
        // The trinket's layer data was made for the uncropped, unscaled frame. Icon, anchor and
        // side must all go through the same ratio, and the anchor also through the crop corner, or
        // the brooch would drift off the body.
        if (held_frame->has_meta("trinket_layers")) {
            engine::Dictionary badge = held_frame->get_meta("trinket_layers").as_dictionary();
            const auto icon = std::dynamic_pointer_cast<Texture>(badge.get("icon").as_resource());
            if (const std::shared_ptr<Image> pixels = icon ? rgba(*icon) : nullptr) {
                scale(*pixels, ratio_);
                badge.set("icon", texture_of(*pixels));
            }
            badge.set("anchor", origin.to_vector2() + (badge.get("anchor").as_vector2() - corner) * ratio);
            badge.set("side", badge.get("side").as_real() * ratio_);
            frame->set_meta("trinket_layers", badge);
        }
        frames_.push_back(frame);
    }

    std::string id_;
    bool running_;
    engine::Dictionary gear_;
    menu_frames::Frames frames_;
    // No more steps to take: the frames came from the cache, the build failed or result() has been
    // called.
    bool finished_ = false;

    bool directional_ = false;
    std::string cape_set_;
    int cape_tier_ = 0;
    int beats_ = 0;

    std::string key_;
    std::optional<champion_animations::HeldBuild> held_build_;
    champion_animations::AnimationSet held_;
    std::string animation_;
    int count_ = 0;
    int max_height_ = 0;
    double ratio_ = 1.0;
    // This and the next two lists are parallel, with one entry per frame of animation_.
    std::vector<Vector2i> corners_;
    std::vector<std::shared_ptr<Image>> bodies_;
    std::vector<int> anchors_;
    int half_width_ = 0;
    // Zero until start_composing has run; done() uses that as its phase mark.
    int canvas_width_ = 0;
    double held_height_ = 0.0;
    engine::Array hands_;
    std::shared_ptr<Image> weapon_;
    Vector2 grip_;
    std::shared_ptr<Texture> untilted_;
    Vector2 untilted_grip_;
    Vector2 tip_;
    double side_ = 0.0;
    double angle_ = 0.0;
};

}  // namespace

menu_frames::Frames _presentation_frames(std::string_view id, bool running, bool caped,
                                         const engine::Dictionary* gear_override, std::string_view surface) {
    // A null override means the gear equipped now. run_now drives the build to its end before
    // returning, so the caller pays for all steps at once.
    PresentationBuild build(id, running, caped, gear_override != nullptr ? *gear_override : held_gear::equipped(),
                            surface);
    return stepped_build::run_now(build);
}

engine::Task<menu_frames::Frames> _presentation_frames_progressive(engine::SceneTree& tree, std::string id,
                                                                   bool running, bool caped,
                                                                   std::optional<engine::Dictionary> gear_override,
                                                                   std::string surface) {
    // Kept out of the awaited expression: GCC 12 destroys temporaries there twice.
    engine::Dictionary gear = gear_override ? std::move(*gear_override) : held_gear::equipped();
    // The id, gear and surface are parameters by value, so they live in the coroutine and do not
    // depend on the caller's variables after a suspension. The tree is a reference and has to
    // outlive the task.
    PresentationBuild build(id, running, caped, std::move(gear), surface);
    const engine::TaskResult<menu_frames::Frames> built =
        co_await stepped_build::run_progressively(tree, std::move(build));
    // A build that ends without a result gives an empty list, the same answer as a failed one.
    co_return built ? *built : menu_frames::Frames{};
}

engine::Rect2 grounded_rect(const Texture& texture, Vector2 feet, double visible_height) {
    // Scales so that a body BODY_SCALE high appears visible_height high, then puts the canvas
    // centre on feet.x and GROUND_ROW on feet.y. At ratio 2 a canvas 78 wide becomes 156 wide and
    // starts 78 left of the feet. The position is rounded but the size is not.
    const float ratio = static_cast<float>(visible_height / BODY_SCALE);
    const Vector2 size = texture.get_size().to_vector2() * ratio;
    const Vector2 position = Vector2{feet.x - size.x / 2.0F, feet.y - GROUND_ROW * ratio}.round();
    return {position, size};
}

std::shared_ptr<Texture> portrait(std::string_view id) {
    // This hero has a picture of its own; the others show the first frame of their catalogue list.
    if (id == "rat") return champion_catalog::_texture("UI/menu/hero_front.png");
    const menu_frames::Frames idle = champion_catalog::frames(id);
    return idle.empty() ? nullptr : idle[0];
}

std::shared_ptr<Texture> selection_portrait(std::string_view id) {
    // Tested before the static below, so an unknown id does not set off the building of all
    // portraits.
    if (champion_catalog::find(id) == nullptr) {
        engine::log_warning("Unknown champion portrait: " + std::string(id));
        return nullptr;
    }
    // Built once, on the first valid request, for all heroes together because they share one
    // scale. That call waits for any workers still cutting. A hero whose cut failed is left out
    // for good and gives null here.
    static const auto portraits = build_selection_portraits();
    const auto found = portraits.find(id);
    return found != portraits.end() ? found->second : nullptr;
}

void request_selection_portrait_art() {
    // Runs on the calling thread before any worker starts, and again on repeated calls, as it
    // stands ahead of the early return. Requesting helps only before the first selection_portrait
    // call; after that the portraits are built and new cuts would not be used.
    directional_hero::prepare_for_workers();
    PortraitCuts& made = portrait_cuts();
    if (made.requested) return;
    made.requested = true;
    for (size_t index = 0; index < champion_catalog::IDS.size(); ++index) {
        PortraitCuts::Cut& cut = made.cuts[index];
        const std::string_view id = champion_catalog::IDS[index];
        // Where the system refuses a worker, the cut is made here and now.
        if (cut.worker.start([&cut, id] {
                cut.picture = portrait_cut(id);
                return engine::Variant();
            }) != engine::Error::Ok) {
            cut.picture = portrait_cut(id);
        }
    }
}

void request_presentation_art(std::string_view id) {
    // Idle presentations face S, running ones SW; the S view's decodes serve the hero's selection portrait too.
    constexpr std::array PORTRAIT_POSE = {1};
    // The pose listed for S has to match the one portrait_cut asks for, or the portrait would gain
    // nothing from these decodes.
    const std::array<directional_hero::AheadView, 2> views = {{{"S", PORTRAIT_POSE, true}, {"SW", {}, true}}};
    directional_hero::pictures_ahead(id, views);
}

std::shared_ptr<Texture> status_portrait(std::string_view id) { return selection_portrait(id); }

// Every hero has the same status size, so the id is not used.
Vector2i status_size(std::string_view /*id*/) { return STATUS_SIZE; }

std::shared_ptr<Texture> dialogue_portrait(std::string_view id) {
    // Returned as it is and never cached here; its size also sets the scale for the others below.
    if (id == "rat") return portrait(id);
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
    if (const auto found = cache.find(id); found != cache.end()) return found->second;
    const std::shared_ptr<Texture> source = portrait(id);
    const std::shared_ptr<Image> image = source ? rgba(*source) : nullptr;
    if (!image) {
        engine::log_warning("Missing hero portrait: " + std::string(id));
        return nullptr;
    }
    const Rect2i bounds = image->get_used_rect();
    // A fully transparent portrait would give a canvas of height 0, so it ends here. Neither
    // failure is cached, and the next call tries again.
    if (!bounds.has_area()) {
        engine::log_warning("Empty hero portrait: " + std::string(id));
        return nullptr;
    }
    const std::shared_ptr<Texture> scamp = portrait("rat");
    const Vector2 reference = scamp ? scamp->get_size().to_vector2() : DIALOGUE_SLOT.to_vector2();
    // The height the reference picture gets when fitted into the slot. At 80 × 40 the factor is
    // min(0.7, 1.4) = 0.7, which gives 28.
    const double fitted = reference.y * std::min(DIALOGUE_SLOT.x / reference.x, DIALOGUE_SLOT.y / reference.y);
    // Pads the canvas so that, fitted into the same slot, the body appears at the reference
    // height: with fitted 28, a body 50 high gets a canvas of 50 × 56 / 28 = 100 and shows at 28.
    const int canvas_height = static_cast<int>(std::ceil(bounds.size.y * DIALOGUE_SLOT.y / fitted));
    // Follows the slot's proportions, but never narrower than the body. A body wider than that
    // keeps its full width, and the canvas is then fitted by width and appears smaller.
    const int canvas_width = std::max(bounds.size.x, canvas_height * DIALOGUE_SLOT.x / DIALOGUE_SLOT.y);
    std::shared_ptr<Image> canvas = Image::create(canvas_width, canvas_height, Image::Format::RGBA8);
    canvas->blit_rect(*image, bounds, {(canvas_width - bounds.size.x) / 2, (canvas_height - bounds.size.y) / 2});
    const std::shared_ptr<Texture> result = engine::ImageTexture::create_from_image(*canvas);
    cache.emplace(std::string(id), result);
    return result;
}

}  // namespace presentation_frames
