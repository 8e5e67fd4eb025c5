/*
 * Draws the Play page's scenery: a looping zone video with a still poster until it has a frame,
 * then the title, the running hero with the gear he wears, and drifting motes. _ready loads the
 * hero and the zone and starts the video; _process advances the clock and asks for a redraw each
 * frame, and _draw paints from the state they left. A change of gear goes through
 * refresh_equipment to the coroutine refresh_hero, which composes new frames over several engine
 * frames and swaps them in together at the end. A revision counter stops a run that a newer one or
 * leaving the tree has overtaken. The hero's frames, source rectangle and ground anchor must
 * always belong together, since the hero, his shadow and his weapon are placed from them.
 */
#include "Scripts/menu/menu_play_background.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "Scripts/art/art_canvas.h"
#include "Scripts/art/back_gear.h"
#include "Scripts/art/cape_wear.h"
#include "Scripts/art/frame_measure.h"
#include "Scripts/art/held_gear.h"
#include "Scripts/art/weapon_visuals.h"
#include "Scripts/menu/menu_wind.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "engine/core/clock.h"
#include "engine/core/resource_cache.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/text_layout.h"
#include "engine/video/video_loader.h"
#include "engine/video/video_stream_player.h"

namespace {

// Where the hero's feet stand as a share of the width, one entry per zone slot. At a width of 432
// slot 1 puts them at 216, the others at 211.
constexpr float RUN_TARGET_CENTERS[] = {211.0F / 432.0F, 0.5F, 211.0F / 432.0F, 211.0F / 432.0F, 211.0F / 432.0F};
constexpr engine::Color TITLE_SHADOW{0.05F, 0.03F, 0.06F, 1.0F};
constexpr engine::Color SHADOW{0.03F, 0.03F, 0.04F, 1.0F};
constexpr float TITLE_TOP = 158.0F;
constexpr float TITLE_HEIGHT = 54.0F;

// Wraps any zone number into 0 to 4, the valid indexes of the five-entry tables. C++ keeps the
// sign of a remainder, hence the added 5: -1 gives 4, and 7 gives 2.
size_t zone_slot(int zone) { return static_cast<size_t>(((zone % 5) + 5) % 5); }

}  // namespace

MenuPlayBackground::MenuPlayBackground() : Control("MenuPlayBackground") {}

// The still lies beside the zone's video under the same name: what follows the last dot is swapped
// for png.
std::string MenuPlayBackground::poster_path(int zone) {
    std::string path(VIDEO_PATHS[zone_slot(zone)]);
    return path.substr(0, path.rfind('.')) + ".png";
}

std::string MenuPlayBackground::poster_source(int zone) {
    return zone_slot(zone) == 0 ? std::string(BACKGROUNDS[0]) : poster_path(zone);
}

std::shared_ptr<engine::Texture> MenuPlayBackground::poster(int zone) {
    // The castle's poster is its first still through the art region, the picture the hub's backdrop shows too:
    // one picture decoded for both.
    const auto source = engine::ResourceCache::load<engine::Texture>(poster_source(zone));
    // A picture that fails to load gives null in either branch, and _draw then paints no poster.
    if (zone_slot(zone) == 0) return source ? engine::AtlasTexture::create(source, ART_REGION) : nullptr;
    return source;
}

int MenuPlayBackground::saved_zone() {
    const meta_progress::StagePosition stage = meta_progress::get_stage();
    return static_cast<int>(zone_catalog::index(stage.run, stage.area));
}

// Under the hub the scenery is stretched over an area TAB_BAR_HEIGHT taller than this control,
// which clips it at its own edge. Poster, video, motes and the hero's feet all use this area, so
// they stay aligned.
engine::Vector2 MenuPlayBackground::art_area() const {
    const engine::Vector2 size = get_size();
    return scenery_only ? size : engine::Vector2{size.x, size.y + TAB_BAR_HEIGHT};
}

// Turns a point of the source picture into one on this control. The two axes scale separately, as
// the stretched picture does: the corner of ART_REGION lands on 0,0 and its far corner on the
// area's size. Rounding keeps the result on whole pixels.
engine::Vector2 MenuPlayBackground::art_point(engine::Vector2 point) const {
    const engine::Vector2 area = art_area();
    return {std::round((point.x - ART_REGION.position.x) * area.x / ART_REGION.size.x),
            std::round((point.y - ART_REGION.position.y) * area.y / ART_REGION.size.y)};
}

engine::Rect2 MenuPlayBackground::hero_rect() const {
    const float width = get_size().x;
    // A quarter of the width, at most 108: a width of 400 gives 100, and from 432 upwards the
    // height stays 108.
    const float height = std::min(width * 0.25F, 108.0F);
    engine::Vector2 source = hero_source_.size;
    float anchor = hero_anchor_x_;
    // Without frames there is no measured source, so the shape comes from the HERO picture, with
    // the feet under its middle. The shadow is still drawn from this rectangle.
    if (hero_frames_.empty()) {
        const auto proportions = engine::ResourceCache::load<engine::Texture>(std::string(HERO));
        if (proportions) {
            source = {static_cast<float>(proportions->get_width()), static_cast<float>(proportions->get_size().y)};
        }
        anchor = source.x / 2.0F;
    }
    // The height is divided by this below, so an empty measure must not leave it at zero.
    if (source.y <= 0) source.y = 1;
    const engine::Vector2 feet{std::round(width * RUN_TARGET_CENTERS[zone_slot(zone_)]), art_point(HERO_FEET_ART).y};
    // The rectangle is placed so that the ground anchor, not its middle, falls on the feet. With a
    // source of 50 by 60, an anchor of 20 and a height of 108 the scale is 1.8: the left edge lies
    // 36 left of the feet and the width is 90.
    return {feet.x - anchor * height / source.y, feet.y - height, height * source.x / source.y, height};
}

void MenuPlayBackground::_ready() {
    set_mouse_filter(MouseFilter::Ignore);
    set_texture_filter(engine::TextureFilter::Nearest);
    set_clip_contents(true);
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    reduced_motion = settings && settings->reduced_motion;
    if (!scenery_only) load_hero();
    // Comes after load_hero, which composes the weapon into the frames.
    back_gear::release_back_sources();
    zone_ = saved_zone();
    hard_ = meta_progress::is_hard();
    // The border's colour reads the save: taken once here (a border change rebuilds the hub), not every frame.
    title_accent_ = menu_page_ui::palette().accent;
    poster_ = poster(zone_);
    // Reads zone_ and hard_, so both must be set by now.
    start_video();
}

void MenuPlayBackground::start_video() {
    constexpr float SILENT_DB = -80.0F;
    auto* video = add_child<engine::VideoStreamPlayer>("AnimatedScenery");
    video->set_volume_db(SILENT_DB);
    video->set_loop(true);
    video->set_stretch(engine::VideoStretch::Stretch);
    video->set_size(art_area());
    // A child normally draws over its parent; behind it, the video leaves the title, hero and
    // motes visible on top.
    video->set_show_behind_parent(true);
    video->set_texture_filter(engine::TextureFilter::Nearest);
    // The same tint as the poster's in _draw, so the change from one to the other doesn't shift
    // the colours.
    video->set_modulate(hard_ ? HARD_SCENERY_TINT : engine::Color{1, 1, 1, 1});
    // Hidden until _process sees its position move past zero; the poster is drawn as long as it is
    // hidden.
    video->hide();
    video_ = video;
    std::shared_ptr<engine::VideoStream> stream = engine::load_video(VIDEO_PATHS[zone_slot(zone_)]);
    // Without a stream the player stays hidden, and the poster remains the scenery.
    if (!stream) return;
    video->set_stream(std::move(stream));
    play_video_when_sized();
}

// Called at start-up and again on each resize, because the control may have no size until it is
// laid out. video_started_ lets playback begin only once.
void MenuPlayBackground::play_video_when_sized() {
    engine::VideoStreamPlayer* player = video_.get();
    const engine::Vector2 area = art_area();
    if (video_started_ || !player || !player->get_stream() || !(area.x > 0.0F && area.y > 0.0F)) return;
    video_started_ = true;
    player->play();
    // On a page that isn't shown the video is started and paused at once; the visibility
    // notification resumes it when the page appears.
    if (!is_visible_in_tree()) player->pause();
}

engine::VideoStreamPlayer* MenuPlayBackground::video() const { return video_.get(); }

void MenuPlayBackground::_notification(int what) {
    engine::VideoStreamPlayer* player = video_.get();
    // Notifications can arrive before start_video has made the player.
    if (!player) return;
    if (what == NotificationResized) {
        player->set_size(art_area());
        play_video_when_sized();
    }
    if (what == NotificationVisibilityChanged && player->is_playing()) {
        if (is_visible_in_tree()) {
            player->resume();
        } else {
            player->pause();
        }
    }
}

namespace {

// What the hero is placed by: the rectangle that holds his pixels across the frames, in frame
// pixels, and one body height for the whole run.
struct HeroMeasure {
    engine::Rect2 bounds;
    double body_height = 0.0;
};

engine::Rect2 to_rect(const engine::Rect2i& rect) {
    return {static_cast<float>(rect.position.x), static_cast<float>(rect.position.y), static_cast<float>(rect.size.x),
            static_cast<float>(rect.size.y)};
}

// The frames' own measure when they carry one.
std::optional<HeroMeasure> given_measure(const engine::Texture& first) {
    // The tag counts only when it holds an integer rectangle; a missing or differently typed one
    // means the frames must be measured.
    const engine::Variant source = first.get_meta("menu_source_rect");
    const auto* rect = source.get_if<engine::Rect2i>();
    if (!rect) return std::nullopt;
    return HeroMeasure{to_rect(*rect), first.get_meta("menu_body_height", 0.0).as_real()};
}

HeroMeasure measured(const engine::Rect2& bounds, std::vector<int> heights) {
    return {bounds, static_cast<double>(frame_measure::upper_median(std::move(heights)))};
}

// The union keeps the hero still in its rectangle. Frames cut from one atlas are measured in its image, read
// once, rather than each copied out of it.
HeroMeasure measure_at_once(const menu_frames::Frames& frames) {
    bool any = false;
    engine::Rect2 bounds;
    std::vector<int> heights;
    std::shared_ptr<engine::Texture> atlas;
    std::shared_ptr<engine::Image> sheet;
    for (const auto& frame : frames) {
        const auto* cut = dynamic_cast<const engine::AtlasTexture*>(frame.get());
        // The sheet is read again only when the atlas differs from the previous frame's, so a run
        // of frames from one atlas costs one read.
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
        // A frame without an image adds neither bounds nor a height.
        if (!image) continue;
        const engine::Rect2 rect = to_rect(image->get_used_rect());
        // The first rectangle replaces the empty default. Merging with that would stretch the
        // bounds to 0,0: pixels starting at 10,8 would gain an empty margin of 10 and 8.
        bounds = any ? bounds.merge(rect) : rect;
        heights.push_back(static_cast<int>(std::lround(rect.size.y)));
        any = true;
    }
    return measured(bounds, std::move(heights));
}

// The bare frames the back-worn weapon is composed against: the caped ones need the uncaped hero under them.
menu_frames::Frames bare_frames(const std::string& id, bool caped, const menu_frames::Frames& frames) {
    return caped ? menu_frames::_menu_frames(id, false) : frames;
}

}  // namespace

// Identifies the look being drawn: hero, cape and held gear, with an empty middle part when no
// cape is worn. load_hero and refresh_equipment both build it here, so equal strings mean there is
// nothing to compose.
std::string MenuPlayBackground::_equipment_signature(const std::string& hero_id, const engine::Dictionary& gear) {
    const std::string cape = cape_wear::worn(hero_id) ? cape_wear::menu_signature() : std::string();
    return hero_id + ":" + cape + ":" + held_gear::signature(gear);
}

void MenuPlayBackground::load_hero() {
    const std::string id = champion_progress::active_id();
    const bool caped = cape_wear::worn(id);
    hero_fps_ = champion_catalog::menu_animation_fps(id);
    hero_frames_ = menu_frames::_menu_frames(id, caped);
    if (hero_frames_.empty()) return;
    const engine::Texture& first = *hero_frames_.front();
    const HeroMeasure measure = given_measure(first).value_or(measure_at_once(hero_frames_));
    hero_source_ = measure.bounds;
    hero_body_height_ = measure.body_height;
    // The tag counts from the frame's left edge, while the drawn source starts at the bounds, so
    // their left is taken off: an anchor of 40 with bounds starting at 12 gives 28.
    hero_anchor_x_ = static_cast<float>(first.get_meta("ground_anchor_x", 0.0).as_real()) - hero_source_.position.x;
    const engine::Dictionary gear = held_gear::equipped();
    if (gear.get("weapon").as_resource()) {
        // `first` refers into the old frames, which this assignment may free, so the measure and
        // the anchor are taken before it.
        hero_frames_ = back_gear::back_frames(hero_frames_, gear, id, bare_frames(id, caped, hero_frames_),
                                              hero_body_height_);
    }
    equipment_signature_ = _equipment_signature(id, gear);
}

void MenuPlayBackground::_exit_tree() {
    // Overtakes a refresh that is still waiting, so it stops even if this node is back in the tree
    // when it resumes.
    ++refresh_revision_;
    back_gear::release_back_sources();
}

void MenuPlayBackground::refresh_equipment() {
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    reduced_motion = settings && settings->reduced_motion;
    const std::string signature = _equipment_signature(champion_progress::active_id(), held_gear::equipped());
    if (signature == equipment_signature_ || !is_inside_tree()) return;
    // Stored before the work starts, so a second call with the same gear doesn't begin another
    // run.
    equipment_signature_ = signature;
    // Raising the counter both stops the earlier run and gives the new one its number.
    engine::start(refresh_hero(++refresh_revision_));
}

// Asked after each wait in refresh_hero. If run 3 is waiting when a new refresh raises the counter
// to 4, run 3 finds the difference and leaves without touching the hero.
bool MenuPlayBackground::refresh_abandoned(int revision) const {
    return revision != refresh_revision_ || is_queued_for_deletion() || !is_inside_tree();
}

// Works on local copies, so _draw goes on showing the old frames until the new set is complete.
engine::Task<> MenuPlayBackground::refresh_hero(int revision) {
    constexpr int64_t SLICE_USEC = 8000;  // composing stays under half a frame at a time
    engine::SceneTree& tree = *get_tree();
    // Of several changes made within one frame, only the last gets past this wait; hero and gear
    // are read after it, so they are current.
    co_await engine::next_frame(tree);
    if (refresh_abandoned(revision)) co_return;
    const std::string id = champion_progress::active_id();
    const bool caped = cape_wear::worn(id);
    const menu_frames::Frames frames = menu_frames::_menu_frames(id, caped);
    if (frames.empty()) co_return;
    const menu_frames::Frames bare = bare_frames(id, caped, frames);
    const engine::Dictionary gear = held_gear::equipped();

    HeroMeasure measure;
    if (const std::optional<HeroMeasure> given = given_measure(*frames.front())) {
        measure = *given;
    } else {
        std::vector<const engine::Texture*> seen;
        std::vector<int> heights;
        bool any = false;
        for (const auto& frame : frames) {
            // A texture that appears several times in the run is measured once, which also saves
            // its wait.
            if (!frame || std::find(seen.begin(), seen.end(), frame.get()) != seen.end()) continue;
            seen.push_back(frame.get());
            // Reading pixels is spread out, one texture per engine frame: twelve different
            // textures take twelve frames.
            co_await engine::next_frame(tree);
            if (refresh_abandoned(revision)) co_return;
            const engine::Rect2 rect = to_rect(back_gear::used_rect(*frame));
            measure.bounds = any ? measure.bounds.merge(rect) : rect;
            heights.push_back(static_cast<int>(std::lround(rect.size.y)));
            any = true;
        }
        measure = measured(measure.bounds, std::move(heights));
    }

    menu_frames::Frames composed;
    // Textures already dressed, so repeats share one result. The plain pointers stay valid because
    // `frames` holds the textures throughout.
    std::vector<std::pair<const engine::Texture*, std::shared_ptr<engine::Texture>>> done;
    const bool armed = static_cast<bool>(gear.get("weapon").as_resource());
    int64_t slice_start = engine::monotonic_usec();
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::shared_ptr<engine::Texture>& frame = frames[i];
        // Passed through unchanged, null frames too, so the composed list keeps the length and
        // order of the run.
        if (!armed || !frame) {
            composed.push_back(frame);
            continue;
        }
        const auto reused = std::find_if(done.begin(), done.end(), [&](const auto& pair) { return pair.first == frame.get(); });
        if (reused != done.end()) {
            composed.push_back(reused->second);
            continue;
        }
        // The time is checked between frames, not within one, so a single slow composition can
        // still run past the slice.
        if (engine::monotonic_usec() - slice_start > SLICE_USEC) {
            co_await engine::next_frame(tree);
            if (refresh_abandoned(revision)) co_return;
            slice_start = engine::monotonic_usec();
        }
        // The tag names the bare pose that belongs under this frame; without it the frame's own
        // position serves. Frame 5 tagged 2 uses bare frame 2. An index out of range, or a
        // negative one, which turns huge as size_t, gives an empty list.
        const auto body = static_cast<size_t>(frame->get_meta("menu_body_index", static_cast<int64_t>(i)).as_int());
        const menu_frames::Frames one_bare = body < bare.size() ? menu_frames::Frames{bare[body]} : menu_frames::Frames{};
        const menu_frames::Frames dressed = back_gear::back_frames({frame}, gear, id, one_bare, measure.body_height);
        // When nothing could be composed, the plain frame fills its place.
        composed.push_back(dressed.empty() ? frame : dressed.front());
        done.emplace_back(frame.get(), composed.back());
    }
    // There is no wait from here to the end, so _draw never meets new frames with the old
    // rectangle or anchor.
    hero_frames_ = std::move(composed);
    hero_source_ = measure.bounds;
    hero_body_height_ = measure.body_height;
    hero_fps_ = champion_catalog::menu_animation_fps(id);
    hero_anchor_x_ =
        static_cast<float>(frames.front()->get_meta("ground_anchor_x", 0.0).as_real()) - hero_source_.position.x;
    back_gear::release_back_sources();
    queue_redraw();
    // Last, so that listeners find the new hero already in place.
    equipment_refreshed.emit();
}

void MenuPlayBackground::_process(double delta) {
    elapsed_ += delta;
    // The poster covers the start until the video has a frame to show.
    if (engine::VideoStreamPlayer* player = video_.get(); player && !player->is_visible() &&
                                                          player->get_stream_position() > 0.0) {
        player->show();
    }
    // The hero's frame and the motes depend on the time, so each frame needs a new drawing.
    queue_redraw();
}

// Later calls paint over earlier ones: poster, title, shadow, hero, then the motes in front.
void MenuPlayBackground::_draw() {
    const engine::Color tint = hard_ ? HARD_SCENERY_TINT : engine::Color{1, 1, 1, 1};
    const engine::VideoStreamPlayer* player = video_.get();
    const bool video_shows = player && player->is_visible();
    if (poster_ && !video_shows) draw_texture_rect(poster_, {{0, 0}, art_area()}, false, tint);
    if (!scenery_only) {
        draw_title();
        const engine::Rect2 hero = hero_rect();
        draw_shadow(hero);
        if (!hero_frames_.empty()) {
            const auto count = static_cast<long>(hero_frames_.size());
            // The run loops by the clock: 1.3 seconds at 10 frames a second is step 13, which in a
            // run of 8 frames shows frame 5.
            const long index = static_cast<long>(elapsed_ * hero_fps_) % std::max(1L, count);
            if (const auto& frame = hero_frames_[static_cast<size_t>(index)]) {
                // A composed frame carries its parts separately, so that the weapon and its moving
                // effects can be drawn between body and mask.
                if (frame->has_meta("back_layers")) {
                    draw_equipped_hero(*frame, hero);
                } else {
                    draw_texture_rect_region(frame, hero, hero_source_);
                }
            }
        }
    }
    if (reduced_motion) return;
    // On the video's clock the motes loop with it.
    const double time = player && player->is_playing() ? player->get_stream_position() : elapsed_;
    for (const menu_wind::Mote& mote : menu_wind::samples(zone_, art_area(), time)) draw_rect(mote.rect, mote.color);
}

void MenuPlayBackground::draw_equipped_hero(const engine::Texture& frame, engine::Rect2 hero) {
    const engine::Dictionary layers = frame.get_meta("back_layers").as_dictionary();
    const auto layer = [&](const char* key) { return std::dynamic_pointer_cast<engine::Texture>(layers.get(key).as_resource()); };
    if (const auto body = layer("body")) draw_texture_rect_region(body, hero, hero_source_);
    const float ratio = hero.size.y / std::max(1.0F, hero_source_.size.y);
    // The anchor is in frame pixels. With the source starting at 10,5, an anchor of 30,20 and a
    // ratio of 1.8, the weapon is held 36 right of and 27 below the hero's corner.
    const engine::Vector2 anchor = hero.position + (layers.get("anchor").as_vector2() - hero_source_.position) * ratio;
    const auto tier = static_cast<int>(layers.get("tier", int64_t{-1}).as_int(-1));
    const std::string set = layers.get("set", std::string()).as_string();
    const engine::Vector2 tip = layers.get("tip").as_vector2();
    const double side = layers.get("side", 0.0).as_real();
    // Without a tier or a set name the weapon is drawn plain.
    const bool animated = tier >= 0 && !set.empty();
    const bool behind = animated && weapon_visuals::blade_first(set, tier);
    // With reduced motion the effects stay at their state for time zero.
    const double time = reduced_motion ? 0.0 : elapsed_;
    art_canvas::ItemCanvas canvas(*this);
    // From here the canvas counts in frame pixels from the held point, so the weapon and its
    // effects scale with the hero.
    canvas.set_transform(engine::Transform2D(0.0F, {ratio, ratio}, anchor));
    // For these weapons the effects go under the blade and the sparks over it; for the others the
    // effects follow the weapon.
    if (behind) weapon_visuals::effects(canvas, set, tier, tip, time, side);
    if (const auto weapon = layer("weapon")) {
        // Shifting by the grip puts that pixel on the held point: a grip at 6,40 places the
        // picture's corner at -6,-40.
        canvas.texture_rect(weapon, {-layers.get("grip").as_vector2(), weapon->get_size().to_vector2()}, {1, 1, 1, 1});
    }
    if (behind) {
        weapon_visuals::sparks(canvas, set, tier, tip, time, side);
    } else if (animated) {
        weapon_visuals::effects(canvas, set, tier, tip, time, side);
    }
    // Back to the control's own coordinates, which the mask's rectangle is already in. Drawn last
    // with the body's source and target, it lines up with the body and covers the weapon where it
    // has pixels.
    canvas.set_transform({});
    if (const auto mask = layer("mask")) draw_texture_rect_region(mask, hero, hero_source_);
}

void MenuPlayBackground::draw_title() {
    const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_font();
    if (!font) return;
    const float width = get_size().x;
    const float room = 0.8F * width - 12.0F;
    float size = 38.0F;
    float text_width = engine::get_string_size(*font, TITLE, size).x;
    // Steps down from 38 until the title fits, which at a width of 432 means 333.6. It stops at 20
    // even if the text is still wider.
    while (text_width > room && size > 20.0F) {
        size -= 1.0F;
        text_width = engine::get_string_size(*font, TITLE, size).x;
    }
    // Text is placed by its baseline, so the size is added to the top: at size 38 it lies at 196.
    const engine::Vector2 baseline{std::round((width - text_width) / 2.0F), std::round(TITLE_TOP + size)};
    const engine::Color accent = title_accent_;
    draw_string(*font, baseline + engine::Vector2{2, 3}, TITLE, engine::HorizontalAlignment::Left, -1, size,
                TITLE_SHADOW);
    draw_string(*font, baseline, TITLE, engine::HorizontalAlignment::Left, -1, size, accent);
    // Measured from the title's fixed box, so the ornament stays at height 207 whatever size the
    // text shrank to.
    const engine::Vector2 centre{std::round(width / 2.0F), std::round(TITLE_TOP + TITLE_HEIGHT - 5.0F)};
    // Two bars with the diamond in the gap: for a text 300 wide each is 90 long, running from 120
    // to 30 on either side of the middle.
    const float bar = 0.3F * text_width;
    draw_rect({centre.x - 0.4F * text_width, centre.y - 1, bar, 2}, accent);
    draw_rect({centre.x + 0.1F * text_width, centre.y - 1, bar, 2}, accent);
    const engine::Vector2 diamond[] = {centre + engine::Vector2{0, -4}, centre + engine::Vector2{4, 0},
                                       centre + engine::Vector2{0, 4}, centre + engine::Vector2{-4, 0}};
    draw_colored_polygon(diamond, accent);
}

// Two layers of one-pixel rows, so the shadow stays as crisp as the art.
void MenuPlayBackground::draw_shadow(engine::Rect2 hero) {
    // Centred under the ground anchor rather than the rectangle's middle, so the shadow stays at
    // the feet when a weapon or cape widens one side.
    const engine::Vector2 centre{hero.position.x + hero_anchor_x_ * hero.size.y / std::max(1.0F, hero_source_.size.y),
                                 hero.end().y - 2.0F};
    const float h = hero.size.y;
    struct Layer {
        float scale;
        float alpha;
    };
    // The smaller layer lies over the larger, so the middle is darker: together they cover about
    // 41%, against 22% at the rim.
    for (const Layer layer : {Layer{1.0F, 0.22F}, Layer{0.7F, 0.24F}}) {
        const float rx = 0.26F * h * layer.scale;
        const float ry = 0.042F * h * layer.scale;
        // At a hero height of 108 the outer layer gets 9 rows and the inner 6; a tiny hero still
        // gets 2.
        const int rows = std::max(2, static_cast<int>(std::lround(2.0F * ry)));
        for (int k = 0; k < rows; ++k) {
            // The middle of row k on a scale from -1 to 1, never quite reaching the ends, so the
            // root below stays above zero. Of 9 rows the first is at about -0.89 and 13 pixels to
            // each side, the fifth at 0 and 28.
            const float y = (static_cast<float>(k) + 0.5F) / static_cast<float>(rows) * 2.0F - 1.0F;
            const float half = std::round(rx * std::sqrt(1.0F - y * y));
            draw_rect({centre.x - half, std::round(centre.y - static_cast<float>(rows) / 2.0F) + static_cast<float>(k),
                       2.0F * half, 1.0F},
                      {SHADOW.r, SHADOW.g, SHADOW.b, layer.alpha});
        }
    }
}
