#pragma once
// The whole skill tree as one pannable, zoomable picture: each talent learned, available or locked, and a tapped
// talent reported. It knows nothing of the save; the skill page hands it the learned ids and the free points.
// Redraws only when something changed; a frame that only pans draws the tree as one picture kept offscreen.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/variant.h"
#include "engine/scene/signal.h"
#include "engine/ui/control.h"

namespace engine {
class CanvasItem;
class RenderTargetTexture;
class StyleBoxTexture;
class Texture;
struct Transform2D;
}  // namespace engine

// The view maths and what the drawing is made of, on their own, so that they can be checked without a canvas.
namespace skill_tree_view {

inline constexpr double DEFAULT_ZOOM = 0.55;
inline constexpr double MAX_ZOOM = 1.55;
inline constexpr double UNSIZED_MIN_ZOOM = 0.12;
inline constexpr float TAP_SLOP = 8.0F;

struct View {
    double zoom = DEFAULT_ZOOM;
    engine::Vector2 pan;  // screen position of the tree origin
    bool operator==(const View&) const = default;
};

// The smallest zoom: the content fits with a 70 px margin, within 0.05..0.6.
double minimum_zoom(engine::Vector2 size, const engine::Rect2& content);
// The pan that keeps the canvas centre, in tree coordinates, inside the content.
engine::Vector2 clamp_pan(engine::Vector2 pan, double zoom, engine::Vector2 size, const engine::Rect2& content);
// `value` clamped to the zoom range, about the canvas point `at`, pan clamped.
View zoom_about(const View& view, double value, engine::Vector2 at, engine::Vector2 size,
                const engine::Rect2& content);
// The default zoom with the trunk, 45% of the way to the centre, in the middle of the canvas.
View home(engine::Vector2 size, const engine::Rect2& content);
// The half-side, in tree units, of a talent's pick square.
double pick_half_side(bool final, double zoom);
// The talent under a canvas point, first in catalogue order; empty outside the canvas or between talents.
std::string hit(engine::Vector2 at, const View& view, engine::Vector2 size);

// How far, in screen pixels, a drawn connection may stray from its curve.
inline constexpr float CURVE_TOLERANCE_PX = 0.25F;
// Of the points, in order and with both ends, few enough that every point left out lies within `tolerance` of the
// line through the rest: a curve gets as many segments as its length on screen needs.
std::vector<engine::Vector2> simplified_curve(const std::vector<engine::Vector2>& points, float tolerance);
// `top` drawn over `under`, both straight alpha: the one colour that blends onto anything as the two do in turn.
engine::Color over(engine::Color under, engine::Color top);
// The talents' icons on one sheet, beside a white block that plain shapes draw from, so that the icons and the ticks
// drawn after them are one batch. One region per path, null for an icon that cannot be read.
std::vector<std::shared_ptr<engine::Texture>> icon_sheet(const std::vector<std::string>& paths);

}  // namespace skill_tree_view

class SkillTreeCanvas final : public engine::Control {
public:
    static constexpr double DEFAULT_ZOOM = skill_tree_view::DEFAULT_ZOOM;
    static constexpr double MAX_ZOOM = skill_tree_view::MAX_ZOOM;
    static constexpr int BRANCH_LABEL_FONT_SIZE = 16;
    static constexpr float FINAL_FRAME_SIZE = 112.0F;
    static constexpr float FINAL_ICON_SIZE = 78.0F;

    SkillTreeCanvas();
    ~SkillTreeCanvas() override;

    engine::Array unlocked;
    int64_t points = 0;

    engine::Signal<std::string> node_selected;

    double zoom() const { return view_.zoom; }
    engine::Vector2 pan() const { return view_.pan; }
    double minimum_zoom() const;

    // {"zoom", "pan"}.
    engine::Dictionary view_state() const;
    // An empty or malformed record changes nothing. Before the canvas has its size the view is kept as given and
    // clamped at the first resize, so a view comes back as it was saved.
    void restore_view(const engine::Dictionary& data);
    void home();
    void set_zoom(double value, engine::Vector2 at);
    // "learned", "available" or "locked".
    std::string node_state(std::string_view id) const;
    // The screen boxes of the seven branch labels at the current view, pushed apart where they overlap.
    std::vector<engine::Rect2> label_boxes() const;

protected:
    void _ready() override;
    void _notification(int what) override;
    void _gui_input(engine::InputEvent& event) override;
    void _draw() override;

private:
    class Layer;

    void set_view(const skill_tree_view::View& view);
    void pan_by(engine::Vector2 motion);
    void tap(engine::Vector2 at);
    void resized_now();
    void forget_gesture();
    enum class Standing : uint8_t { Locked, Available, Learned };
    // One connection drawn as a shade under a coloured line, in tree units times the zoom (the pan is added as the
    // draw transform), with as few points as keep it within a quarter pixel of its curve.
    struct Stroke {
        std::vector<engine::Vector2> points;
        float under = 0.0F;
        float over = 0.0F;
        engine::Color colour;
    };

    Standing standing(std::string_view id) const;
    // The talents' standings and the connections' strokes are built again only when the learned set, the points or
    // the zoom changed since they were last built; true when they were.
    bool build_if_changed();
    // Draws the tree as the layer's picture at the pan, the layer redrawn first when what it shows changed; false
    // where the tree at this zoom is too large for one.
    bool draw_layer(bool changed);
    void draw_background_around(const engine::Rect2& picture, engine::Color background);
    // The tree, drawn by `item`: `to_item` takes canvas pixels into the item's coordinates, `origin`
    // is the tree origin in canvas pixels.
    void draw_tree(engine::CanvasItem& item, const engine::Transform2D& to_item, engine::Vector2 origin);
    void draw_connections(engine::CanvasItem& item, const engine::Transform2D& to_item, engine::Vector2 origin);
    void draw_talents(engine::CanvasItem& item, const engine::Transform2D& to_item, engine::Vector2 origin);
    void draw_labels(engine::CanvasItem& item, engine::Vector2 origin);
    std::vector<engine::Rect2> label_boxes_at(engine::Vector2 origin) const;

    skill_tree_view::View view_;
    bool initialised_ = false;
    bool clamp_pending_ = false;
    engine::Vector2 press_;
    bool dragging_ = false;
    bool mouse_down_ = false;
    std::map<int, engine::Vector2> fingers_;
    // Each talent's icon, in catalogue order: regions of one sheet.
    std::vector<std::shared_ptr<engine::Texture>> icons_;
    engine::Array built_unlocked_;
    bool built_points_ = false;
    double built_zoom_ = 0.0;
    std::vector<Standing> standings_;
    std::vector<Stroke> strokes_;
    std::shared_ptr<engine::StyleBoxTexture> slot_lit_;
    std::shared_ptr<engine::StyleBoxTexture> slot_grey_;
    // A hidden child that draws the tree into layer_target_, in window pixels with the tree's top-left at the
    // target's origin.
    Layer* layer_ = nullptr;
    std::shared_ptr<engine::RenderTargetTexture> layer_target_;
    float layer_scale_ = 0.0F;
    engine::Color layer_background_;
    engine::Vector2 layer_origin_;  // the tree origin in the layer, in canvas pixels before its scale
};
