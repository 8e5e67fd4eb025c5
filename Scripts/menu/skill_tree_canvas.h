#pragma once
// The whole skill tree as one pannable, zoomable picture: each talent learned, available or locked, and a tapped
// talent reported. It knows nothing of the save; the skill page hands it the learned ids and the free points.
// Redraws only when something changed.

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
class StyleBoxTexture;
class Texture;
}  // namespace engine

// The view maths on its own, so that it can be checked without a canvas.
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
    void set_view(const skill_tree_view::View& view);
    void pan_by(engine::Vector2 motion);
    void tap(engine::Vector2 at);
    void resized_now();
    void forget_gesture();
    void draw_connections();
    void draw_talents();
    void draw_labels();

    skill_tree_view::View view_;
    bool initialised_ = false;
    bool clamp_pending_ = false;
    engine::Vector2 press_;
    bool dragging_ = false;
    bool mouse_down_ = false;
    std::map<int, engine::Vector2> fingers_;
    std::map<std::string, std::shared_ptr<engine::Texture>> icons_;
    std::shared_ptr<engine::StyleBoxTexture> slot_lit_;
    std::shared_ptr<engine::StyleBoxTexture> slot_grey_;
};
