/*
 * Draws the skill tree on a canvas that can be panned, zoomed and tapped, and turns a tap on a
 * talent into a signal carrying its id. The free functions hold the view arithmetic, where a
 * canvas point equals the tree point times the zoom plus the pan; the control keeps one such view
 * and passes input, resizes and restored state through them. Drawing first brings the cached
 * standings and strokes up to date, then shows the tree from an offscreen picture that survives
 * pans, or draws it directly when that picture would be too large. Both ways run the same drawing
 * code.
 */
#include "Scripts/menu/skill_tree_canvas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "Scripts/progress/skill_catalog.h"
#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/canvas/viewport.h"
#include "engine/input/input_events.h"
#include "engine/render/canvas_shapes.h"
#include "engine/render/font.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"
#include "engine/ui/style_box.h"

namespace skill_tree_view {

namespace {

// Total for both sides of an axis, so content fitted and centred keeps 70 pixels free at either
// end.
constexpr float CONTENT_MARGIN = 140.0F;
constexpr double FINAL_PICK = 56.0;
constexpr double TALENT_PICK = 38.0;
constexpr double MAX_PICK = 86.0;
constexpr double PICK_SCREEN_PX = 22.0;
constexpr float HOME_TOWARD_CENTER = 0.45F;

bool too_small(engine::Vector2 size) { return size.x <= 1.0F || size.y <= 1.0F; }

double clamp_zoom(double value, engine::Vector2 size, const engine::Rect2& content) {
    return std::clamp(value, minimum_zoom(size, content), MAX_ZOOM);
}

}  // namespace

// The zoom at which the whole content fits, taken from the tighter axis and held within 0.05 to
// 0.6. A canvas of 1140 by 700 over content of 2000 by 1400 gives 1000 / 2000 = 0.5 and 560 / 1400
// = 0.4, so 0.4. A canvas or content without a real size gets a fixed value, which also avoids
// dividing by zero.
double minimum_zoom(engine::Vector2 size, const engine::Rect2& content) {
    if (too_small(size) || too_small(content.size)) return UNSIZED_MIN_ZOOM;
    const double fit_x = std::max(1.0F, size.x - CONTENT_MARGIN) / content.size.x;
    const double fit_y = std::max(1.0F, size.y - CONTENT_MARGIN) / content.size.y;
    return std::clamp(std::min(fit_x, fit_y), 0.05, 0.6);
}

// Keeps the canvas centre over the content, so the tree can't be dragged out of sight. The limits
// are the pans that put the far or the near edge on the centre: with a width of 800, content from
// -1000 to 1000 and zoom 0.5, they are -100 and 900, and a pan of 1000 becomes 900.
engine::Vector2 clamp_pan(engine::Vector2 pan, double zoom, engine::Vector2 size, const engine::Rect2& content) {
    const auto axis = [zoom](float value, float half, float near, float far) {
        const float low = half - far * static_cast<float>(zoom);
        const float high = half - near * static_cast<float>(zoom);
        // std::clamp is undefined when its lower bound exceeds the upper, hence the ordering of
        // the two limits.
        return std::clamp(value, std::min(low, high), std::max(low, high));
    };
    return {axis(pan.x, size.x / 2, content.position.x, content.end().x),
            axis(pan.y, size.y / 2, content.position.y, content.end().y)};
}

// Changes the zoom while the tree point under `at` stays there, unless the pan limits move it.
// From zoom 1 and pan (0, 0), doubling at (200, 100) gives pan (-200, -100). The pan is worked out
// from the clamped zoom, so that zooming on against a limit doesn't make the tree drift. The old
// zoom must not be zero.
View zoom_about(const View& view, double value, engine::Vector2 at, engine::Vector2 size,
                const engine::Rect2& content) {
    const double zoom = clamp_zoom(value, size, content);
    const engine::Vector2 tree_point = (at - view.pan) / static_cast<float>(view.zoom);
    return {zoom, clamp_pan(at - tree_point * static_cast<float>(zoom), zoom, size, content)};
}

// The starting view puts a point 45 % of the way from the trunk root to the tree's centre in the
// middle of the canvas, as far as the pan limits allow.
View home(engine::Vector2 size, const engine::Rect2& content) {
    const double zoom = clamp_zoom(DEFAULT_ZOOM, size, content);
    const engine::Vector2 focus = skill_catalog::TRUNK_ROOT +
                                  (skill_catalog::CENTER - skill_catalog::TRUNK_ROOT) * HOME_TOWARD_CENTER;
    return {zoom, clamp_pan(size / 2 - focus * static_cast<float>(zoom), zoom, size, content)};
}

// Half the side of a node's tap square, in tree units. It grows as the tree shrinks, to stay 22
// pixels on screen, but stops at 86 units. For an ordinary talent, zoom 1 gives 38, zoom 0.4 gives
// 22 / 0.4 = 55, and zoom 0.2 would give 110 and is held to 86. The zoom must be above zero.
double pick_half_side(bool final, double zoom) {
    return std::max(final ? FINAL_PICK : TALENT_PICK, std::min(MAX_PICK, PICK_SCREEN_PX / zoom));
}

// Returns the id of the node whose tap square holds the canvas point, or an empty string for a
// miss or a point outside the canvas. Where enlarged squares overlap, the first node in catalogue
// order wins, not the nearest.
std::string hit(engine::Vector2 at, const View& view, engine::Vector2 size) {
    if (!engine::Rect2({}, size).has_point(at) || view.zoom <= 0.0) return {};
    const engine::Vector2 point = (at - view.pan) / static_cast<float>(view.zoom);
    for (const skill_catalog::SkillNode& node : skill_catalog::nodes()) {
        const double half = pick_half_side(node.final, view.zoom);
        if (std::abs(point.x - node.position.x) <= half && std::abs(point.y - node.position.y) <= half) {
            return node.id;
        }
    }
    return {};
}

// Blends two colours with straight alpha into the one colour that has the same effect as painting
// `under` and then `top`. Alphas of 0.78 under 0.65 give 0.65 + 0.78 * 0.35 = 0.923. The channels
// are divided by that alpha because they aren't premultiplied, so a fully transparent result has
// to return early.
engine::Color over(engine::Color under, engine::Color top) {
    const float alpha = top.a + under.a * (1.0F - top.a);
    if (alpha <= 0.0F) return {0, 0, 0, 0};
    const auto channel = [&](float u, float t) { return (t * top.a + u * under.a * (1.0F - top.a)) / alpha; };
    return {channel(under.r, top.r), channel(under.g, top.g), channel(under.b, top.b), alpha};
}

// Drops points that lie within `tolerance` of the line replacing them, and keeps both ends. From
// each kept point it reaches for the furthest end whose skipped points all fit, and stops at the
// first end that fails. With tolerance 0.25, (0,0) (1,0) (2,0) (2,1) becomes (0,0) (2,0) (2,1):
// reaching for the last point would leave (2,0) about 0.89 away.
std::vector<engine::Vector2> simplified_curve(const std::vector<engine::Vector2>& points, float tolerance) {
    if (points.size() < 3) return points;
    std::vector<engine::Vector2> kept{points.front()};
    size_t from = 0;
    while (from + 1 < points.size()) {
        // The next point always qualifies, as nothing is skipped on the way to it, so every round
        // advances and the loop ends.
        size_t to = from + 1;
        for (size_t end = from + 2; end < points.size(); ++end) {
            bool fits = true;
            for (size_t k = from + 1; fits && k < end; ++k) {
                fits = points[k].distance_to(skill_catalog::closest_on_segment(points[from], points[end], points[k])) <=
                       tolerance;
            }
            if (!fits) break;
            to = end;
        }
        kept.push_back(points[to]);
        from = to;
    }
    return kept;
}

// Packs the icons into one texture, left to right in rows, and returns one region per path in the
// order given. An icon that is absent, fails to load or exceeds 512 on either side yields a null
// entry, so callers can index the result by path position.
std::vector<std::shared_ptr<engine::Texture>> icon_sheet(const std::vector<std::string>& paths) {
    constexpr int GAP = 1;
    constexpr int ROW_WIDTH = 512;
    constexpr int WHITE_SIDE = 3;
    std::vector<std::shared_ptr<engine::Image>> images;
    std::vector<engine::Vector2i> places;
    // The first row starts beside the white square. Seven icons 64 wide fit there, at x = 4, 69
    // and so on to 394; the eighth would end at 523, past 512, and opens a row at x = 0, y = 65.
    engine::Vector2i cursor{WHITE_SIDE + GAP, 0};
    // Starts at the square's height, so that even a first icon too wide to sit beside the square
    // wraps to below it.
    int row_height = WHITE_SIDE;
    engine::Vector2i extent{cursor.x, WHITE_SIDE};
    for (const std::string& path : paths) {
        std::shared_ptr<engine::Image> image =
            engine::resource_exists(path) ? engine::ResourceCache::load<engine::Image>(path) : nullptr;
        if (image && (image->width() > ROW_WIDTH || image->height() > ROW_WIDTH)) image = nullptr;
        if (image && cursor.x + image->width() > ROW_WIDTH) {
            cursor = {0, cursor.y + row_height + GAP};
            row_height = 0;
        }
        // Recorded for a null image too, which keeps `places` and `images` aligned by index.
        places.push_back(cursor);
        if (image) {
            extent = {std::max(extent.x, cursor.x + image->width()), std::max(extent.y, cursor.y + image->height())};
            row_height = std::max(row_height, image->height());
            cursor.x += image->width() + GAP;
        }
        images.push_back(std::move(image));
    }
    // Sides of powers of two keep a texel edge of an icon at the same UV bits as in a texture of its own, so that
    // nearest sampling picks the same texels.
    const std::shared_ptr<engine::Image> sheet = engine::Image::create(
        static_cast<int>(std::bit_ceil(static_cast<unsigned>(extent.x))),
        static_cast<int>(std::bit_ceil(static_cast<unsigned>(extent.y))), engine::Image::Format::RGBA8);
    sheet->fill_rect({0, 0, WHITE_SIDE, WHITE_SIDE}, {1, 1, 1, 1});
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i]) sheet->blit_rect(*images[i], {{}, images[i]->size()}, places[i]);
    }
    const std::shared_ptr<engine::ImageTexture> texture = engine::ImageTexture::create_from_shared(sheet);
    std::vector<std::shared_ptr<engine::Texture>> regions;
    for (size_t i = 0; i < images.size(); ++i) {
        if (!texture || !images[i]) {
            regions.push_back(nullptr);
            continue;
        }
        regions.push_back(engine::AtlasTexture::create(
            texture, engine::Rect2(places[i].to_vector2(), images[i]->size().to_vector2())));
    }
    // The middle of the 3 by 3 square, so the texels around it are white as well.
    if (texture) texture->set_white_texel({1, 1});
    return regions;
}
}  // namespace skill_tree_view

namespace {

namespace VIEW = skill_tree_view;
using engine::Color;
using engine::Vector2;

constexpr Color CURVE_SHADE = Color::from_rgba8(0x2b, 0x1a, 0x12);
constexpr Color FINAL_FRAME = Color::from_rgba8(0xe8, 0xb6, 0x4c);
constexpr Color GLOW_EDGE = Color::from_rgba8(0xff, 0xe3, 0x95);
constexpr Color LOCKED_SLOT = Color::from_rgba8(0x99, 0x99, 0x99);
constexpr Color LOCKED_ICON = Color::from_rgba8(0x80, 0x80, 0x80);
constexpr Color TICK_BADGE = Color::from_rgba8(0x18, 0x39, 0x2b);
constexpr Color TICK = Color::from_rgba8(0x78, 0xff, 0x9b);
constexpr Color LABEL_SHADE = Color::from_rgba8(0x21, 0x1a, 0x20);
constexpr double WHEEL_STEP = 1.15;
constexpr float PAD_PAN_SCALE = 20.0F;
constexpr float LABEL_GAP = 32.0F;
constexpr float LABEL_PAD = 8.0F;
// Upper bound on the rounds that push overlapping labels apart.
constexpr int LABEL_PASSES = 32;
// Beyond these the tree is drawn directly: 2048 is the side every GLES device takes for a target, and a layer more
// than four times the canvas costs more memory, and more to redraw at each zoom step, than the pans it spares.
constexpr int MAX_LAYER_SIDE = 2048;
constexpr float MAX_LAYER_AREAS = 4.0F;

// Replaces the alpha; it doesn't multiply the one the colour already had.
Color faded(Color color, float alpha) { return {color.r, color.g, color.b, alpha}; }

// A branch takes the colour of its first node in the catalogue, and the plain text colour if it
// has no node.
Color branch_color(std::string_view branch) {
    for (const skill_catalog::SkillNode& node : skill_catalog::nodes()) {
        if (node.branch == branch) return node.color;
    }
    return menu_page_ui::TEXT_COLOR;
}

engine::Rect2 centred(Vector2 centre, float side) { return {centre - Vector2{side, side} / 2, {side, side}}; }

}  // namespace

// A hidden child that lends its draw list to the offscreen picture. It holds no state of its own:
// the scale and origin it draws with are members of the canvas, which draw_layer sets before it
// queues the redraw.
class SkillTreeCanvas::Layer final : public engine::Control {
public:
    explicit Layer(SkillTreeCanvas& canvas) : Control("Layer"), canvas_(canvas) {
        hide();  // drawn only into the canvas' target
        set_mouse_filter(MouseFilter::Ignore);
        set_texture_filter(engine::TextureFilter::Nearest);
    }

protected:
    // The scale goes in as the item transform, so the tree is rasterised at screen resolution
    // rather than drawn small and stretched.
    void _draw() override {
        canvas_.draw_tree(*this, engine::Transform2D::from_scale({canvas_.layer_scale_, canvas_.layer_scale_}),
                          canvas_.layer_origin_);
    }

private:
    SkillTreeCanvas& canvas_;
};

SkillTreeCanvas::SkillTreeCanvas() : Control("SkillTree") {
    set_clip_contents(true);
    set_mouse_filter(MouseFilter::Stop);
    set_texture_filter(engine::TextureFilter::Nearest);
    layer_ = add_child(std::make_unique<Layer>(*this));
}

SkillTreeCanvas::~SkillTreeCanvas() = default;

double SkillTreeCanvas::minimum_zoom() const {
    return VIEW::minimum_zoom(get_size(), skill_catalog::content_bounds());
}

// The keys and types here are the ones restore_view reads back.
engine::Dictionary SkillTreeCanvas::view_state() const {
    engine::Dictionary out;
    out.set("zoom", view_.zoom);
    out.set("pan", view_.pan);
    return out;
}

// Takes both values or neither: a zoom that isn't a finite positive number, or a pan that isn't a
// finite vector, leaves the current view alone and doesn't count as initialising, so the home view
// can still be set later.
void SkillTreeCanvas::restore_view(const engine::Dictionary& data) {
    const std::optional<double> zoom = data.get("zoom", {}).to_number();
    const engine::Variant pan = data.get("pan", {});
    if (!zoom || !std::isfinite(*zoom) || *zoom <= 0.0 || !pan.is<Vector2>()) return;
    const Vector2 at = pan.as_vector2();
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
    // Set before the size is looked at, or the first resize would replace the restored view with
    // the home view.
    initialised_ = true;
    if (get_size().x <= 1.0F || get_size().y <= 1.0F) {
        // Clamped against a zero size it would come back changed; the first resize clamps it instead.
        view_ = {std::min(*zoom, MAX_ZOOM), at};
        clamp_pending_ = true;
        queue_redraw();
        return;
    }
    const double clamped = std::clamp(*zoom, minimum_zoom(), MAX_ZOOM);
    set_view({clamped, at});
}

// Also cancels a clamp left over from restore_view, since the view it was meant for is gone.
void SkillTreeCanvas::home() {
    initialised_ = true;
    clamp_pending_ = false;
    view_ = VIEW::home(get_size(), skill_catalog::content_bounds());
    queue_redraw();
}

// `at` is in canvas coordinates and is the point that stays put.
void SkillTreeCanvas::set_zoom(double value, Vector2 at) {
    view_ = VIEW::zoom_about(view_, value, at, get_size(), skill_catalog::content_bounds());
    queue_redraw();
}

std::string SkillTreeCanvas::node_state(std::string_view id) const {
    switch (standing(id)) {
        case Standing::Learned: return "learned";
        case Standing::Available: return "available";
        case Standing::Locked: break;
    }
    return "locked";
}

// Learned is tested first, so a learned talent stays so with no points left. Available needs at
// least one point as well as the met requirements; with zero points everything unlearned is
// locked.
SkillTreeCanvas::Standing SkillTreeCanvas::standing(std::string_view id) const {
    if (std::find(unlocked.begin(), unlocked.end(), engine::Variant(std::string(id))) != unlocked.end()) {
        return Standing::Learned;
    }
    if (points > 0 && skill_catalog::requirements_met(id, unlocked)) return Standing::Available;
    return Standing::Locked;
}

// Clamps the pan only. Callers must pass a zoom that is already within its limits.
void SkillTreeCanvas::set_view(const VIEW::View& view) {
    view_ = {view.zoom, VIEW::clamp_pan(view.pan, view.zoom, get_size(), skill_catalog::content_bounds())};
    queue_redraw();
}

void SkillTreeCanvas::pan_by(Vector2 motion) { set_view({view_.zoom, view_.pan + motion}); }

void SkillTreeCanvas::tap(Vector2 at) {
    const std::string id = VIEW::hit(at, view_, get_size());
    if (!id.empty()) node_selected.emit(id);
}

void SkillTreeCanvas::_ready() {
    std::map<std::string, size_t> icon_index;
    std::vector<std::string> paths;
    for (const skill_catalog::SkillNode& node : skill_catalog::nodes()) {
        // The map's size at insertion is the icon's index, and a repeated icon adds nothing: icons
        // a, b, a give paths a, b and indices 0, 1, 0.
        if (icon_index.try_emplace(node.icon, paths.size()).second) paths.push_back(node.icon);
    }
    const std::vector<std::shared_ptr<engine::Texture>> sheet = VIEW::icon_sheet(paths);
    icons_.clear();
    // One entry per node in catalogue order, null where the icon is not available; draw_talents
    // relies on that indexing.
    for (const skill_catalog::SkillNode& node : skill_catalog::nodes()) icons_.push_back(sheet[icon_index[node.icon]]);
    if (const auto slot = ui_theme::slot_style({64, 64})) {
        // Two copies, because the tint belongs to the style: one shared style would have to be
        // retinted between lit and locked slots.
        slot_lit_ = std::make_shared<engine::StyleBoxTexture>(*slot);
        slot_grey_ = std::make_shared<engine::StyleBoxTexture>(*slot);
        slot_lit_->set_modulate_color({1, 1, 1, 1});
        slot_grey_->set_modulate_color(LOCKED_SLOT);
    }
    if (!initialised_) {
        // Checked again inside the call, because a restore or a resize may have set the view by
        // the time it runs.
        defer_while_alive([this] {
            if (!initialised_) home();
        });
    }
}

// The first resize sets the home view if nothing else has set one. Later ones keep the zoom and
// pan and only bring them back within the limits of the new size.
void SkillTreeCanvas::resized_now() {
    if (!initialised_) {
        home();
        return;
    }
    const double floor = minimum_zoom();
    if (clamp_pending_) {
        // Stays pending for as long as the canvas has no usable size, so the restored view waits
        // unchanged.
        clamp_pending_ = get_size().x <= 1.0F || get_size().y <= 1.0F;
        if (clamp_pending_) return;
        set_view({std::clamp(view_.zoom, floor, MAX_ZOOM), view_.pan});
        return;
    }
    // Only the lower limit depends on the size. If a larger canvas raises it from 0.3 to 0.5, a
    // zoom of 0.4 becomes 0.5.
    set_view({std::max(view_.zoom, floor), view_.pan});
}

// Drops a press in progress so that its release, if it still comes, selects nothing. The drag flag
// stays set until a fresh press clears it.
void SkillTreeCanvas::forget_gesture() {
    mouse_down_ = false;
    fingers_.clear();
    dragging_ = true;
}

void SkillTreeCanvas::_notification(int what) {
    if (what == NotificationResized) resized_now();
    // A canvas hidden in mid-press may not get the release, and a finger left in the map would
    // make the next touch look like a second one.
    if (what == NotificationVisibilityChanged && !is_visible_in_tree()) forget_gesture();
}

// Touches come first, then the mouse, then the touchpad gestures. A press becomes a tap only if it
// ends without having turned into a drag; `dragging_` and `press_` serve fingers and mouse alike.
// Each event is accepted, even one that changes nothing.
void SkillTreeCanvas::_gui_input(engine::InputEvent& event) {
    accept_event();
    if (auto* touch = dynamic_cast<engine::InputEventScreenTouch*>(&event)) {
        if (touch->pressed) {
            // A second finger makes the gesture a drag for good, so lifting either finger of a
            // pinch selects nothing.
            dragging_ = !fingers_.empty();
            fingers_[touch->index] = touch->position;
            press_ = touch->position;
            return;
        }
        const auto found = fingers_.find(touch->index);
        // A finger that forget_gesture dropped is unknown here, and its release is ignored.
        if (found == fingers_.end()) return;
        fingers_.erase(found);
        if (!dragging_ && !touch->canceled) tap(touch->position);
        return;
    }
    if (auto* drag = dynamic_cast<engine::InputEventScreenDrag*>(&event)) {
        const auto found = fingers_.find(drag->index);
        if (found == fingers_.end()) return;
        const Vector2 old = found->second;
        // A pinch, handled one finger at a time: zoom by the ratio of the distances about the old
        // midpoint, then pan by the midpoint's shift, which is half the finger's own. With fingers
        // at x = 100 and 200, moving the first to 50 zooms by 150 / 100 about x = 150 and pans by
        // -25, and the midpoint is indeed at 125 afterwards.
        if (fingers_.size() == 2) {
            const auto other = std::find_if(fingers_.begin(), fingers_.end(),
                                            [&](const auto& finger) { return finger.first != drag->index; });
            const float before = old.distance_to(other->second);
            // Fingers that nearly coincide would make the ratio explode or divide by zero; their
            // positions are still updated below.
            if (before > 1.0F) {
                const float after = drag->position.distance_to(other->second);
                set_zoom(view_.zoom * after / before, (old + other->second) / 2);
                pan_by((drag->position - old) / 2);
            }
            dragging_ = true;
        } else {
            // Small jitter neither moves the tree nor spoils the tap. Once past the threshold the
            // gesture stays a drag, even if the finger comes back to where it started.
            if (drag->position.distance_to(press_) > VIEW::TAP_SLOP) dragging_ = true;
            if (dragging_) pan_by(drag->position - old);
        }
        fingers_[drag->index] = drag->position;
        return;
    }
    // A touch also arrives as a mouse press and release; the fingers above have handled it already.
    if (!fingers_.empty()) return;
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
        // The test on `fingers_` can't catch a mouse release that comes after the last finger was
        // erased; this flag does, so one touch can't select twice.
        if (button->emulated) return;
        if (button->button == engine::MouseButton::WheelUp && button->pressed) {
            set_zoom(view_.zoom * WHEEL_STEP, button->position);
        } else if (button->button == engine::MouseButton::WheelDown && button->pressed) {
            // Dividing by the same step makes one notch down undo one notch up, away from the
            // limits.
            set_zoom(view_.zoom / WHEEL_STEP, button->position);
        } else if (button->button == engine::MouseButton::Left) {
            if (button->pressed) {
                mouse_down_ = true;
                dragging_ = false;
                press_ = button->position;
            } else if (mouse_down_) {
                mouse_down_ = false;
                if (!dragging_ && !button->canceled) tap(button->position);
            }
        }
        return;
    }
    if (auto* motion = dynamic_cast<engine::InputEventMouseMotion*>(&event)) {
        if (motion->emulated || !mouse_down_) return;
        if (motion->position.distance_to(press_) > VIEW::TAP_SLOP) dragging_ = true;
        if (dragging_) pan_by(motion->relative);
        return;
    }
    if (auto* magnify = dynamic_cast<engine::InputEventMagnifyGesture*>(&event)) {
        // An infinite, NaN or non-positive factor would spoil the view, and each later pan and
        // zoom builds on it.
        if (std::isfinite(magnify->factor) && magnify->factor > 0.0F) {
            set_zoom(view_.zoom * magnify->factor, magnify->position);
        }
        return;
    }
    if (auto* pad = dynamic_cast<engine::InputEventPanGesture*>(&event)) {
        // The tree moves against the delta: a delta of 0.5 pans by -10 pixels.
        if (std::isfinite(pad->delta.x) && std::isfinite(pad->delta.y)) pan_by(pad->delta * -PAD_PAN_SCALE);
    }
}

std::vector<engine::Rect2> SkillTreeCanvas::label_boxes() const { return label_boxes_at(view_.pan); }

// One box per branch, in the order of BRANCHES, with the tree origin placed at `origin`. The
// layout is otherwise the same for any origin, which lets draw_layer measure the labels at zero
// and draw them elsewhere. Without a font the boxes have no size but are still there.
std::vector<engine::Rect2> SkillTreeCanvas::label_boxes_at(Vector2 origin) const {
    const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_reading_font();
    std::vector<engine::Rect2> boxes;
    std::vector<Vector2> directions;
    const auto zoom = static_cast<float>(view_.zoom);
    const float radius = static_cast<float>(skill_catalog::outer_node_radius()) + LABEL_GAP;
    for (size_t i = 0; i < skill_catalog::BRANCHES.size(); ++i) {
        const Vector2 d = skill_catalog::branch_direction(static_cast<int>(i));
        const std::string text = ui_theme::capitalised(skill_catalog::BRANCHES[i]);
        const Vector2 size = font ? Vector2{font->get_string_width(text, BRANCH_LABEL_FONT_SIZE),
                                            font->get_height(BRANCH_LABEL_FONT_SIZE)}
                                  : Vector2{};
        // How far the box reaches along the branch direction, so that its near side clears the
        // outer ring at any angle. A box of 80 by 20 reaches 40 sideways, 10 straight up, and 0.6
        // * 40 + 0.8 * 10 = 32 along (0.6, 0.8).
        const float half_extent = std::abs(d.x) * size.x / 2 + std::abs(d.y) * size.y / 2;
        const Vector2 centre = origin + skill_catalog::CENTER * zoom + d * (radius * zoom + half_extent + LABEL_PAD);
        boxes.push_back({centre - size / 2, size});
        directions.push_back(d);
    }
    // Boxes less than 6 pixels apart on both axes each move 2 pixels out along their own branch,
    // until a pass moves none. The fixed number of passes ends the loop even when two directions
    // can't separate.
    for (int pass = 0; pass < LABEL_PASSES; ++pass) {
        bool moved = false;
        for (size_t a = 0; a < boxes.size(); ++a) {
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                if (!boxes[a].grow(3).intersects(boxes[b].grow(3))) continue;
                boxes[a].position += directions[a] * 2.0F;
                boxes[b].position += directions[b] * 2.0F;
                moved = true;
            }
        }
        if (!moved) break;
    }
    return boxes;
}

void SkillTreeCanvas::_draw() {
    // Must come first: both ways of drawing read the standings and strokes that it refreshes.
    const bool changed = build_if_changed();
    if (!draw_layer(changed)) {
        draw_rect({{}, get_size()}, menu_page_ui::palette().background);
        draw_tree(*this, {}, view_.pan);
    }
}

// Draws the tree from the offscreen picture, redrawing it only when needed, and returns false if
// the caller has to draw directly. The pan isn't among the reasons to redraw, so a pan only moves
// the picture.
bool SkillTreeCanvas::draw_layer(bool changed) {
    engine::Viewport* viewport = engine::Viewport::of(*this);
    if (!viewport) return false;
    const float scale = viewport->get_screen_scale();
    const auto zoom = static_cast<float>(view_.zoom);
    // The tree and its labels, in canvas pixels from the tree origin.
    engine::Rect2 content(skill_catalog::content_bounds().position * zoom, skill_catalog::content_bounds().size * zoom);
    for (const engine::Rect2& box : label_boxes_at({})) content = content.merge(box.grow(2));  // and their shade
    const Vector2 extent = content.size * scale;
    const engine::Vector2i pixels{std::max(1, static_cast<int>(std::ceil(extent.x))),
                                  std::max(1, static_cast<int>(std::ceil(extent.y)))};
    const Vector2 shown = get_size() * scale;
    // For a canvas of 800 by 600 at scale 1 the limit is 1,920,000 pixels: a tree of 1500 by 1200
    // is kept as a picture, one of 1700 by 1200 is drawn directly.
    if (pixels.x > MAX_LAYER_SIDE || pixels.y > MAX_LAYER_SIDE ||
        static_cast<float>(pixels.x) * static_cast<float>(pixels.y) > MAX_LAYER_AREAS * shown.x * shown.y) {
        // Frees the memory and also forces a redraw when a picture is used again. Changes reported
        // meanwhile by build_if_changed never reached the old one.
        layer_target_.reset();
        return false;
    }
    if (!layer_target_ || layer_target_->get_size() != pixels) {
        layer_target_ = engine::RenderTargetTexture::create(pixels);
        if (!layer_target_) return false;
        // A new target has no picture yet, whatever the cache says about the tree.
        changed = true;
    }
    const Color background = menu_page_ui::palette().background;
    if (changed || scale != layer_scale_ || background != layer_background_) {
        layer_scale_ = scale;
        layer_background_ = background;
        // Moves the content's top left corner to the target's: content starting at (-300, -200)
        // puts the tree origin at (300, 200).
        layer_origin_ = -content.position;
        layer_->queue_redraw();
        // Opaque, so the picture composites onto the canvas exactly as the tree drawn directly would.
        viewport->queue_offscreen_draw(*layer_, layer_target_, background);
    }
    // On whole window pixels, so that each of the layer's lands on one.
    const engine::Transform2D to_window = viewport->get_screen_transform() * get_global_transform_with_canvas();
    // Rounded in window pixels and then mapped back. At a window scale of 2 with no offset, 10.3
    // becomes 20.6, then 21, then 10.5.
    const Vector2 corner = to_window.xform_inv(to_window.xform(view_.pan + content.position).round());
    // Sized from the rounded-up pixel count, not from the content, so that the picture isn't
    // resampled: 300.5 units at scale 1.5 need 451 pixels, which cover about 300.67 units.
    const engine::Rect2 picture{corner, pixels.to_vector2() / scale};
    draw_background_around(picture, background);
    draw_texture_rect(layer_target_, picture, false);
    return true;
}

// Fills what the picture leaves bare with up to four bands that don't overlap. On an 800 by 600
// canvas, a picture from (100, 50) to (700, 900) leaves 800 by 50 at the top and 100 by 550 on
// either side; the bottom band has no height and is skipped.
void SkillTreeCanvas::draw_background_around(const engine::Rect2& picture, Color background) {
    // Only where the picture, which is opaque, leaves the canvas bare: the software rasteriser pays for each pixel
    // covered, and the background under the picture would double what a pan costs.
    const Vector2 size = get_size();
    const float top = std::clamp(picture.position.y, 0.0F, size.y);
    // Clamping to `top` and, below, to `left` keeps the bands from getting negative sizes when the
    // picture lies wholly outside the canvas.
    const float bottom = std::clamp(picture.end().y, top, size.y);
    const float left = std::clamp(picture.position.x, 0.0F, size.x);
    const float right = std::clamp(picture.end().x, left, size.x);
    const std::array<engine::Rect2, 4> bands = {
        engine::Rect2{0, 0, size.x, top}, engine::Rect2{0, bottom, size.x, size.y - bottom},
        engine::Rect2{0, top, left, bottom - top}, engine::Rect2{right, top, size.x - right, bottom - top}};
    for (const engine::Rect2& band : bands) {
        if (band.size.x > 0.0F && band.size.y > 0.0F) draw_rect(band, background);
    }
}

// The order matters twice: talents cover the ends of the connections, and draw_labels sets no
// transform but relies on the one draw_talents leaves behind. The transform is reset at the end
// for whatever the item draws next.
void SkillTreeCanvas::draw_tree(engine::CanvasItem& item, const engine::Transform2D& to_item, Vector2 origin) {
    draw_connections(item, to_item, origin);
    draw_talents(item, to_item, origin);
    draw_labels(item, origin);
    item.draw_set_transform({});
}

// Rebuilds the standings and strokes if something they depend on has changed, and reports whether
// it did. Of the points only their presence counts: going from 3 to 2 rebuilds nothing, going from
// 1 to 0 does, as available talents become locked.
bool SkillTreeCanvas::build_if_changed() {
    const bool has_points = points > 0;
    const bool same = built_zoom_ == view_.zoom && built_points_ == has_points && built_unlocked_ == unlocked;
    // The empty list marks the first run, when the remembered values could happen to match.
    if (same && !standings_.empty()) return false;
    built_zoom_ = view_.zoom;
    built_points_ = has_points;
    built_unlocked_ = unlocked;
    const std::vector<skill_catalog::SkillNode>& nodes = skill_catalog::nodes();
    standings_.clear();
    for (const skill_catalog::SkillNode& node : nodes) standings_.push_back(standing(node.id));

    const auto zoom = static_cast<float>(view_.zoom);
    strokes_.clear();
    const auto add = [&](const std::vector<Vector2>& curve, float under, float over_width, Color colour) {
        std::vector<Vector2> scaled;
        scaled.reserve(curve.size());
        for (const Vector2 point : curve) scaled.push_back(point * zoom);
        // Simplified after scaling, so the tolerance is in canvas pixels and a smaller tree gets
        // by with fewer points. The points are relative to the tree origin, which keeps them valid
        // while panning.
        strokes_.push_back(
            {VIEW::simplified_curve(scaled, VIEW::CURVE_TOLERANCE_PX), under * zoom, over_width * zoom, colour});
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        const skill_catalog::SkillNode& node = nodes[i];
        const bool learned = standings_[i] == Standing::Learned;
        // A final talent can have several incoming curves, drawn thinner; any other has one from
        // its parent, or none if it has no parent.
        if (node.final) {
            const Color colour = faded(node.color, learned ? 0.65F : 0.22F);
            for (const std::vector<Vector2>& curve : skill_catalog::final_connections(node.id)) {
                add(curve, 7, 3, colour);
            }
        } else if (!node.parent.empty()) {
            add(skill_catalog::connection_points(node.id), 11, 6, faded(node.color, learned ? 0.82F : 0.26F));
        }
    }
    return true;
}

void SkillTreeCanvas::draw_connections(engine::CanvasItem& item, const engine::Transform2D& to_item, Vector2 origin) {
    const Color shade = faded(CURVE_SHADE, 0.78F);
    // The translation applies first and the item's own transform after it, so `origin` is in
    // canvas units and the layer's scale covers it too.
    item.draw_set_transform_matrix(to_item * engine::Transform2D::from_translation(origin));
    for (const Stroke& stroke : strokes_) {
        // Lines this thin are drawn one pixel wide: the shade and the line would cover the same pixels, so one line
        // of their blend draws both.
        if (stroke.under <= engine::kThinLineWidth) {
            item.draw_polyline(stroke.points, VIEW::over(shade, stroke.colour), stroke.over);
            continue;
        }
        item.draw_polyline(stroke.points, shade, stroke.under);
        item.draw_polyline(stroke.points, stroke.colour, stroke.over);
    }
}

void SkillTreeCanvas::draw_talents(engine::CanvasItem& item, const engine::Transform2D& to_item, Vector2 origin) {
    // Layer by layer across the whole tree rather than talent by talent, so that the draws of one texture stay
    // together and the renderer batches them; each talent keeps its own layers in their order.
    const auto zoom = static_cast<float>(view_.zoom);
    const std::vector<skill_catalog::SkillNode>& nodes = skill_catalog::nodes();
    const auto lit = [&](size_t i) { return standings_[i] != Standing::Locked; };
    const auto centre = [&](size_t i) { return origin + nodes[i].position * zoom; };
    item.draw_set_transform_matrix(to_item);
    const auto side = [&](size_t i, float final_size, float other) {
        return (nodes[i].final ? final_size : other) * zoom;
    };
    // Frames and glows go beneath the slots. For an available talent, the translucent fill comes
    // first, then the bright edge, then the outline in the node's colour that learned talents get
    // as well.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const skill_catalog::SkillNode& node = nodes[i];
        if (node.final) item.draw_rect(centred(centre(i), side(i, FINAL_FRAME_SIZE, 0)), FINAL_FRAME, false, 5 * zoom);
        if (standings_[i] == Standing::Available) {
            item.draw_rect(centred(centre(i), side(i, 102, 80)), faded(node.color, 0.3F));
            item.draw_rect(centred(centre(i), side(i, 98, 76)), GLOW_EDGE, false, 4 * zoom);
        }
        if (lit(i)) item.draw_rect(centred(centre(i), side(i, 94, 70)), node.color, false, 2 * zoom);
    }
    // The slot styles are made together in _ready, so testing one covers both. Icons are drawn
    // only along with slots.
    if (slot_lit_) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            (lit(i) ? slot_lit_ : slot_grey_)->draw(item, centred(centre(i), side(i, 96, 64)));
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!icons_[i]) continue;
            item.draw_texture_rect(icons_[i], centred(centre(i), side(i, FINAL_ICON_SIZE, 42)), false,
                              lit(i) ? Color{1, 1, 1, 1} : LOCKED_ICON);
        }
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (standings_[i] != Standing::Learned) continue;
        const Vector2 at = centre(i);
        // Offsets are in tree units from the talent's centre and scale with the zoom: at 0.5 the
        // badge covers 5.5 to 17 pixels right of and below it.
        item.draw_rect({at + Vector2{11, 11} * zoom, Vector2{23, 23} * zoom}, TICK_BADGE);
        const std::array<Vector2, 3> tick = {at + Vector2{15, 22} * zoom, at + Vector2{21, 28} * zoom,
                                             at + Vector2{31, 16} * zoom};
        item.draw_polyline(tick, TICK, 4 * zoom);
    }
}

// The zoom moves the labels but doesn't resize them, as the font size is fixed.
void SkillTreeCanvas::draw_labels(engine::CanvasItem& item, Vector2 origin) {
    const std::shared_ptr<engine::BitmapFont> font = inventory_pixel_font::get_reading_font();
    if (!font) return;
    const std::vector<engine::Rect2> boxes = label_boxes_at(origin);
    const float ascent = font->get_ascent(BRANCH_LABEL_FONT_SIZE);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const std::string text = ui_theme::capitalised(skill_catalog::BRANCHES[i]);
        // Text is placed by its baseline, so the ascent is added to the top of the box.
        const Vector2 at = boxes[i].position + Vector2{0, ascent};
        // Four copies shifted by one unit form a dark outline beneath the coloured text. They
        // reach outside the label box, which is why draw_layer grows the boxes when it measures
        // the picture.
        for (const Vector2 offset : {Vector2{-1, 0}, Vector2{1, 0}, Vector2{0, -1}, Vector2{0, 1}}) {
            item.draw_string(*font, at + offset, text, engine::HorizontalAlignment::Left, -1, BRANCH_LABEL_FONT_SIZE,
                             LABEL_SHADE);
        }
        item.draw_string(*font, at, text, engine::HorizontalAlignment::Left, -1, BRANCH_LABEL_FONT_SIZE,
                         branch_color(skill_catalog::BRANCHES[i]));
    }
}
