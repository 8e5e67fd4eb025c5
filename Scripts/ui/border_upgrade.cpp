// The border change presentation of `UITheme`.

#include <memory>
#include <optional>

#include "Scripts/progress/saved_settings.h"
#include "Scripts/ui/pixel_status_label.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/render/shader.h"
#include "engine/render/shader_material.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "engine/ui/simple_containers.h"
#include "engine/ui/texture_rect.h"

namespace {

constexpr const char* SHADER = "Shaders/border_upgrade";
constexpr const char* SURFACE_GROUP = "border_upgrade_surface";
constexpr const char* EXCLUDED_GROUP = "border_upgrade_excluded";

// Picks the nodes that take the flash material. Nodes of other kinds are still walked through, so
// accents inside them are found.
bool is_accent(const engine::Node& node) {
    return dynamic_cast<const engine::Label*>(&node) || dynamic_cast<const engine::BaseButton*>(&node) ||
           dynamic_cast<const engine::TextureRect*>(&node) || dynamic_cast<const engine::PanelContainer*>(&node) ||
           dynamic_cast<const PixelStatusLabel*>(&node);
}

}  // namespace

UITheme::UITheme() : Node("UITheme") {}
// Items that outlive this node get their own materials back even if it is destroyed in mid-flash.
UITheme::~UITheme() { restore_accents(); }

void UITheme::_enter_tree() {
    engine::Viewport& viewport = engine::Viewport::of(*get_tree());
    ui_theme::set_screen_scale(viewport.get_screen_scale());
    // The scale is set once on entry and then follows the viewport's signal. The connection is
    // kept so that `_exit_tree` can drop it; entering again makes a new one.
    scale_connection_ = viewport.screen_scale_changed.connection_ref(viewport.screen_scale_changed.connect(
        this, [&viewport] { ui_theme::set_screen_scale(viewport.get_screen_scale()); }));
}

void UITheme::_exit_tree() { scale_connection_.disconnect(); }

// Puts `flash_` on every visible accent under the roots and records what each had before. `flash_`
// must exist by then, and `restore_accents` must run between two calls, or the flash itself would
// be recorded as an item's own material.
void UITheme::collect_accents(const engine::Weak<engine::Node>& surface) {
    std::vector<engine::Node*> roots;
    if (engine::Node* given = surface.get()) {
        roots.push_back(given);
    } else {
        // An empty or expired `surface` falls back to all members of the surface group.
        for (const engine::Weak<engine::Node>& member : get_tree()->get_nodes_in_group(SURFACE_GROUP)) {
            if (engine::Node* root = member.get()) roots.push_back(root);
        }
    }
    // Roots and children are pushed in reverse, so the stack pops them in tree order.
    std::vector<engine::Node*> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
        engine::Node* node = pending.back();
        pending.pop_back();
        // Children are pushed only at the end of the loop body, so skipping an excluded or hidden
        // node skips its whole subtree.
        if (node->is_in_group(EXCLUDED_GROUP)) continue;
        auto* item = dynamic_cast<engine::CanvasItem*>(node);
        if (item && !item->is_visible_in_tree()) continue;
        if (item && is_accent(*node)) {
            flashed_.push_back({engine::Weak<engine::CanvasItem>(item), item->get_material(),
                                item->get_use_parent_material()});
            item->set_use_parent_material(false);
            item->set_material(flash_);
        }
        const std::vector<engine::Node*> children = node->get_children();
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// Items freed since they were collected, for instance by the refresh, are passed over through
// their weak handles.
void UITheme::restore_accents() {
    for (const Flashed& flashed : flashed_) {
        if (engine::CanvasItem* item = flashed.item.get()) {
            item->set_material(flashed.material);
            item->set_use_parent_material(flashed.use_parent_material);
        }
    }
    flashed_.clear();
}

engine::Task<> UITheme::tween_strength(double from, double to, double seconds) {
    const std::shared_ptr<engine::Tween> tween = create_tween();
    tween->set_pause_mode(engine::Tween::PauseMode::Process);
    // The callback holds its own reference to the material, so it does not depend on `flash_`
    // staying set.
    tween->tween_method([material = flash_](double value) { material->set_shader_parameter("strength", value); },
                        from, to, seconds);
    co_await tween->finished;
}

// Brightens the accents, runs `refresh` at the peak and settles them again. `refresh` runs once on
// every path that gets that far, also without settings or with reduced motion, because callers
// such as the border selector close themselves in it; only a call made while another is running
// leaves it out.
engine::Task<> UITheme::present_border_change(std::function<void()> refresh, engine::Weak<engine::Node> surface) {
    if (border_transition_busy_) {
        engine::log_error("A border upgrade is already being presented.");
        co_return;
    }
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    if (!settings) {
        engine::log_error("Border appearance changed, but its animation settings could not be loaded.");
        if (refresh) refresh();
        co_return;
    }
    if (settings->reduced_motion) {
        if (refresh) refresh();
        co_return;
    }

    // Set before the first suspension, so that a call arriving during the tweens is turned away.
    // It is cleared only after the layer and the material are gone.
    border_transition_busy_ = true;
    auto* layer = add_child<engine::CanvasLayer>("BorderUpgrade");
    layer->set_layer(COVER_LAYER);
    layer->set_process_mode(engine::ProcessMode::Always);
    auto* cover = layer->add_child<engine::Control>("BorderUpgradeCover");
    cover->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FullRect);
    // The cover takes the mouse and the focus, which keeps input from the controls below while
    // they are flashing and being rebuilt.
    cover->set_mouse_filter(engine::Control::MouseFilter::Stop);
    cover->set_focus_mode(engine::Control::FocusMode::All);
    cover->grab_focus();
    const engine::Weak<engine::CanvasLayer> layer_alive(layer);

    flash_ = engine::ShaderMaterial::create(engine::Shader::load(SHADER));
    flash_->set_shader_parameter("strength", 0.0);
    collect_accents(surface);
    co_await tween_strength(0.0, 1.0, BRIGHTEN_SECONDS);
    // The old items get their materials back before `refresh` may rebuild them. The second
    // collection then picks up whatever nodes exist afterwards, and as the strength is still 1.0
    // they join at the peak and fade from there.
    restore_accents();
    if (refresh) refresh();
    collect_accents(surface);
    co_await tween_strength(1.0, 0.0, SETTLE_SECONDS);
    restore_accents();
    // The layer may have been removed during the awaits, so it is reached through the weak handle.
    if (engine::CanvasLayer* done = layer_alive.get()) remove_child(done);
    flash_.reset();
    border_transition_busy_ = false;
}
