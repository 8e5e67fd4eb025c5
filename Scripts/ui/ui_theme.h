#pragma once
// The border-tier theme: which of the five tiers the interface is drawn in, the tier's frame pictures, and frames
// nine-sliced to any size (built at the screen's density in steps, so they stay sharp without costing a dense
// screen's pixels on a plain one), cached for the process. The state is process-wide; `UITheme` is the global
// service other code finds by name.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scene/signal.h"
#include "engine/scene/task.h"

namespace engine {
class BaseButton;
class Image;
class CanvasItem;
class ShaderMaterial;
class StyleBoxTexture;
class Texture;
}  // namespace engine

namespace ui_theme {

// The body-text font (the credits screen's text), Inter SemiBold under the SIL Open Font License 1.1.
inline constexpr std::string_view BODY_FONT = "Fonts/Inter-SemiBold.otf";

inline constexpr int TIER_COUNT = 5;
// Tier ids, also the frame folders under UI/overlays/.
inline constexpr std::array<std::string_view, TIER_COUNT> TIERS = {"wood", "iron", "gold", "diamond", "bloodmetal"};
inline constexpr std::array<std::string_view, TIER_COUNT> TIER_NAMES = {"WOOD", "IRON", "GOLD", "DIAMOND",
                                                                        "BLOOD METAL"};

// The source corner of a sliced kind, as a share of the picture's shorter side; 0 for a kind that is not sliced.
float slice_fraction(std::string_view kind);
// "BLOOD METAL" -> "Blood Metal".
std::string capitalised(std::string_view name);

// The override when set, else the equipped border, else the tier earned by the Normal campaign.
int64_t tier();
std::string_view tier_name();
int64_t progress_tier();
// -1 clears it; outside -1..4 is refused with an error.
void set_override(int64_t value);
int64_t get_override();

// The current tier's picture of `kind` (button, slot, tab, hud), and its resource path.
std::shared_ptr<engine::Texture> texture(std::string_view kind);
std::string texture_path(std::string_view kind);
std::shared_ptr<engine::Texture> hud_texture();
std::shared_ptr<engine::Texture> tab_texture();

// The scale slices are made at for `screen_scale` screen pixels per canvas pixel: the first of 1, 1.5, 2, 3, 4 at
// or above it (4 beyond), so a small change of the window remakes nothing.
float slice_scale_for(float screen_scale);
// 3 until a screen scale is told.
float slice_scale();
// A change of step remakes in place every slice someone still holds, so the controls built with them show the new
// pixels; the slices nobody holds are let go.
void set_screen_scale(float screen_scale);

// `size` times the slice scale, corners `corner_px` (before scaling) keep their proportions; cached per tier, kind,
// whole size and corner, and the flags. Null when the tier's picture is missing.
std::shared_ptr<engine::Texture> sliced(std::string_view kind, engine::Vector2 size, float corner_px,
                                        bool pressed = false, bool smooth_edges = false);
// The same picture at `scale`, uncached: for a painter that draws it into a picture of its own fixed size.
std::shared_ptr<engine::Image> slice_picture(std::string_view kind, engine::Vector2 size, float corner_px,
                                             float scale);
// Corners of height × 0.3, smaller for buttons narrower than twice their height.
float button_corner(engine::Vector2 size);
std::shared_ptr<engine::Texture> sliced_button(engine::Vector2 size, bool pressed = false, bool smooth_edges = false);
std::shared_ptr<engine::StyleBoxTexture> panel_style(engine::Vector2 size, float corner_px = 26.0F);
std::shared_ptr<engine::StyleBoxTexture> slot_style(engine::Vector2 size, bool pressed = false);
// Styles any button in the tier look; a non-empty text becomes a centred pixel caption.
void apply_button(engine::BaseButton& button, std::string_view text, engine::Vector2 size, float font_scale = 1.0F);
void apply_slot(engine::BaseButton& button, engine::Vector2 size);

}  // namespace ui_theme

// The global service: the theme's operations are process-wide, so the node stands for them under its name and runs
// the border change presentation (border_upgrade.cpp).
class UITheme final : public engine::Node {
public:
    static constexpr double BRIGHTEN_SECONDS = 0.16;
    static constexpr double SETTLE_SECONDS = 0.36;
    static constexpr int COVER_LAYER = 90;

    UITheme();
    ~UITheme() override;

    // The slices follow the screen scale of the tree the theme serves.
    void _enter_tree() override;
    void _exit_tree() override;

    // Flashes the accents of `surface` (else of every node of `border_upgrade_surface`) up, runs `refresh` at the
    // peak so the caller rebuilds in the new tier, and lets the flash settle on the rebuilt controls. Without
    // motion `refresh` runs at once; during another presentation it is refused and never runs.
    engine::Task<> present_border_change(std::function<void()> refresh, engine::Weak<engine::Node> surface = {});
    bool border_transition_busy() const { return border_transition_busy_; }

private:
    struct Flashed {
        engine::Weak<engine::CanvasItem> item;
        std::shared_ptr<engine::ShaderMaterial> material;
        bool use_parent_material;
    };
    void collect_accents(const engine::Weak<engine::Node>& surface);
    void restore_accents();
    engine::Task<> tween_strength(double from, double to, double seconds);

    engine::ConnectionRef scale_connection_;
    bool border_transition_busy_ = false;
    std::shared_ptr<engine::ShaderMaterial> flash_;
    std::vector<Flashed> flashed_;
};
