#pragma once
// CanvasItem: a node that draws (2D nodes and, later, controls).
//
// The item tree. An item's parent item is its parent node when that is a CanvasItem; an item under any other node
// (a plain Node, a CanvasLayer, the root) is a top-level item of its canvas. Transforms, modulate, visibility, z,
// texture filter and repeat, the parent material and clipping are inherited from the parent item only.
//
// Canvases. Every item draws in one canvas: the canvas of its nearest CanvasLayer ancestor, or the world canvas
// (layer 0) when there is none. Canvas layers are drawn by layer number, equal numbers in tree order and the world
// before layers numbered 0; an item never leaves its layer, whatever its z.
//
// Order within a canvas: by effective z (low first), then in the order of the item tree: a parent before its
// children (children with show_behind_parent before it), children in tree order, or by global y (ties in tree
// order) when the parent has y_sort_enabled; a y-sorted child moves with its whole subtree. The top-level items
// below a child that is not a canvas item take that child's place in tree order (after all the sorted children of
// a y-sorted parent).
//
// Drawing is recorded: the draw step (NotificationDraw, then _draw()) runs only after queue_redraw() — each time
// the item enters the tree, then whenever asked — at the next frame's draw, for items visible in the tree.
// Its draw_* calls are kept as triangles and drawn every frame until the next redraw. draw_* calls outside the
// draw step are ignored with an error. An item hidden when a redraw is due redraws when it shows again.
// A draw step must not add, remove or free nodes.
//
// Colours: modulate multiplies down the item tree, self_modulate applies to the item itself only, and both multiply
// the colours of its draws; they stay floats, so factors above 1 brighten (the target clamps at output).

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"
#include "engine/core/variant.h"
#include "engine/render/canvas_commands.h"
#include "engine/render/draw_list.h"
#include "engine/render/transform_2d.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"

namespace engine {

class CanvasLayer;
class CanvasWalk;
class Font;
class ShaderMaterial;
class Texture;
class Viewport;

enum class HorizontalAlignment { Left, Center, Right };

class CanvasItem : public Node {
public:
    static constexpr int NotificationDraw = 100;
    // Sent to an item whose visibility in the tree changed, and to its descendants whose visibility followed.
    static constexpr int NotificationVisibilityChanged = 101;
    static constexpr int kZMin = -4096;
    static constexpr int kZMax = 4096;

    explicit CanvasItem(std::string name = "CanvasItem");
    ~CanvasItem() override;

    // Visibility.
    void set_visible(bool visible);
    bool is_visible() const { return visible_; }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself, and so are its parent items and its canvas layer; false outside the tree.
    bool is_visible_in_tree() const;
    Signal<> visibility_changed;

    // Colours.
    void set_modulate(Color color) { modulate_ = color; }
    Color get_modulate() const { return modulate_; }
    void set_self_modulate(Color color) { self_modulate_ = color; }
    Color get_self_modulate() const { return self_modulate_; }

    // Order. z is clamped to kZMin..kZMax; relative z adds the parent item's effective z.
    void set_z_index(int z);
    int get_z_index() const { return z_index_; }
    void set_z_as_relative(bool relative) { z_relative_ = relative; }
    bool is_z_relative() const { return z_relative_; }
    int get_effective_z_index() const;
    void set_show_behind_parent(bool behind) { behind_parent_ = behind; }
    bool is_show_behind_parent() const { return behind_parent_; }
    // Orders this item's children by their global y (see above).
    void set_y_sort_enabled(bool enabled) { y_sort_ = enabled; }
    bool is_y_sort_enabled() const { return y_sort_; }

    // Sampling: Inherit takes the parent item's; a top-level item's Inherit is Nearest / Disabled.
    void set_texture_filter(TextureFilter filter) { texture_filter_ = filter; }
    TextureFilter get_texture_filter() const { return texture_filter_; }
    void set_texture_repeat(TextureRepeat repeat) { texture_repeat_ = repeat; }
    TextureRepeat get_texture_repeat() const { return texture_repeat_; }

    // Material and blending. With use_parent_material the parent item's (resolved) material is used instead of
    // this one's (a top-level item keeps its own). The draw blends additively when the item's blend mode or its
    // material's is Add.
    void set_material(std::shared_ptr<ShaderMaterial> material);
    const std::shared_ptr<ShaderMaterial>& get_material() const { return material_; }
    void set_use_parent_material(bool use) { use_parent_material_ = use; }
    bool get_use_parent_material() const { return use_parent_material_; }
    void set_blend_mode(BlendMode mode) { blend_mode_ = mode; }
    BlendMode get_blend_mode() const { return blend_mode_; }
    // This item's own value of an item uniform of the material it draws with (see shader.h); nil takes it away.
    // A name or type the item's own material does not declare that way is refused with an error; an item without
    // a material of its own keeps any value and uses those that fit.
    void set_item_shader_parameter(const std::string& name, const Variant& value);
    const std::map<std::string, Variant, std::less<>>& get_item_shader_parameters() const { return item_parameters_; }

    // Clips this item and everything below it to get_clip_rect() (taken to the screen as its bounding box, within
    // any clip of the parents). Items without a rect of their own (anything but controls) do not clip.
    void set_clip_children(bool clip) { clip_children_ = clip; }
    bool is_clipping_children() const { return clip_children_; }
    // In local coordinates; no area means "no rect".
    virtual Rect2 get_clip_rect() const { return {}; }

    // Transforms. get_transform is the local one (identity for a bare item); the global one maps local coordinates
    // into the canvas; the canvas transform maps the canvas into the viewport's canvas pixels (the world's camera,
    // or a canvas layer's own transform).
    virtual Transform2D get_transform() const { return {}; }
    // The local transform as drawn this frame (2D nodes smooth motion between fixed steps); get_transform otherwise.
    virtual Transform2D get_interpolated_transform() const { return get_transform(); }
    // Kept while the item is in the tree and every item above it is a kind that tells of its moves (Node2D).
    Transform2D get_global_transform() const { return global_valid_ ? global_ : compute_global_transform(); }
    Transform2D get_global_transform_interpolated() const;
    Transform2D get_canvas_transform() const;
    Transform2D get_global_transform_with_canvas() const { return get_canvas_transform() * get_global_transform(); }
    Vector2 to_global(Vector2 local_point) const { return get_global_transform().xform(local_point); }
    Vector2 to_local(Vector2 global_point) const { return get_global_transform().xform_inv(global_point); }
    // A point in viewport canvas pixels (as input events carry them) in local coordinates.
    Vector2 make_canvas_position_local(Vector2 canvas_point) const {
        return get_global_transform_with_canvas().xform_inv(canvas_point);
    }

    CanvasItem* get_parent_item() const;
    // The nearest canvas layer above, or null for the world canvas.
    CanvasLayer* get_canvas_layer() const;
    // The tree's viewport; null outside the tree.
    Viewport* get_viewport() const { return viewport_; }
    // The viewport's canvas area, (0, 0) to its canvas size; the reference size outside the tree.
    Rect2 get_viewport_rect() const;

    // Drawing.
    void queue_redraw();
    // What the last draw step recorded.
    const CanvasCommands& get_draw_commands() const { return commands_; }

    // In local coordinates. A width of 0 or less draws 1 px lines. Angles in radians, +x towards +y.
    void draw_line(Vector2 from, Vector2 to, Color color, float width = -1.0F, bool antialiased = false);
    void draw_polyline(std::span<const Vector2> points, Color color, float width = -1.0F, bool antialiased = false);
    void draw_rect(const Rect2& rect, Color color, bool filled = true, float width = -1.0F);
    // Filled, or a ring `width` wide centred on the radius; antialiased edges fade over one pixel at any scale.
    void draw_circle(Vector2 center, float radius, Color color, bool filled = true, float width = -1.0F,
                     bool antialiased = false);
    void draw_convex_polygon(std::span<const Vector2> points, Color color, bool antialiased = false);
    // Triangles (0, 1, 2), (1, 2, 3), ... of the points, which may cross themselves.
    void draw_triangle_strip(std::span<const Vector2> points, std::span<const Color> colors,
                             std::span<const Vector2> uvs = {}, const std::shared_ptr<Texture>& texture = nullptr);
    // A ribbon `width` wide along the points with the texture across it, repeating along it (texture repeat on).
    void draw_textured_polyline(std::span<const Vector2> points, const std::shared_ptr<Texture>& texture, float width,
                                Color modulate = {1, 1, 1, 1});
    void draw_arc(Vector2 center, float radius, float start_angle, float end_angle, int point_count, Color color,
                  float width = -1.0F, bool antialiased = false);
    // `colors`: one for all points or one per point; `uvs`: none or one per point in the texture's 0..1.
    void draw_polygon(std::span<const Vector2> points, std::span<const Color> colors,
                      std::span<const Vector2> uvs = {}, const std::shared_ptr<Texture>& texture = nullptr);
    void draw_colored_polygon(std::span<const Vector2> points, Color color, std::span<const Vector2> uvs = {},
                              const std::shared_ptr<Texture>& texture = nullptr);
    void draw_texture(const std::shared_ptr<Texture>& texture, Vector2 position, Color modulate = {1, 1, 1, 1});
    // A negative size mirrors the picture within [position, position + |size|]. `tile` repeats the texture at its
    // own size instead of stretching it (the item's texture repeat must be on).
    void draw_texture_rect(const std::shared_ptr<Texture>& texture, const Rect2& rect, bool tile,
                           Color modulate = {1, 1, 1, 1});
    void draw_texture_rect_region(const std::shared_ptr<Texture>& texture, const Rect2& rect, const Rect2& src_rect,
                                  Color modulate = {1, 1, 1, 1});
    // Text on the baseline at `position`. With a width above 0, Center and Right align the text within
    // [position.x, position.x + width]; the text is not cut. Outline fonts are rasterised for the screen pixels the
    // text lands on when drawn, or the target's in an offscreen draw (an item that moves or scales later draws them
    // as they are until it redraws).
    void draw_string(const Font& font, Vector2 position, std::string_view text,
                     HorizontalAlignment alignment = HorizontalAlignment::Left, float width = -1.0F,
                     float font_size = 16.0F, Color color = {1, 1, 1, 1});
    // The glyphs stamped at every whole-pixel offset within `outline_size` around the position.
    void draw_string_outline(const Font& font, Vector2 position, std::string_view text,
                             HorizontalAlignment alignment = HorizontalAlignment::Left, float width = -1.0F,
                             float font_size = 16.0F, int outline_size = 1, Color color = {1, 1, 1, 1});
    // Applies to the following draws of this draw step: scale, then rotate, then move.
    void draw_set_transform(Vector2 position, float rotation = 0.0F, Vector2 scale = {1, 1});
    void draw_set_transform_matrix(const Transform2D& transform);

protected:
    // Game-facing: record drawing here.
    virtual void _draw() {}
    void engine_notification(int what) override;
    // The box the frame walk keeps around what the items below one draw (canvas_frame.h) no longer holds for this
    // item's parent and the items above it.
    void drop_drawn_box_above() const;
    // The same for a change of this item's own transform; nothing to do (and no parent to read) unless the
    // parent's box was made with this item in it.
    void drop_drawn_box_for_move() {
        if (!in_parent_box_) return;
        in_parent_box_ = false;
        drop_drawn_box_above();
    }
    // For kinds whose local transform changes only through calls that tell drop_drawn_box_above() first, and that
    // say when they are drawn between two poses (Node2D): the walk may then keep a box around their subtrees.
    void set_transform_tracked() { transform_tracked_ = true; }
    // Tracked kinds call this before their local transform changes: the kept global transforms of this item and
    // of the items below it no longer hold.
    void drop_global_transform() const;

private:
    friend class CanvasLayer;
    friend class CanvasWalk;
    friend class Renderer;
    friend class Viewport;

    // The draw step, run by the viewport; by the renderer for an offscreen draw, with this item's coordinates to
    // the target's pixels.
    void redraw(const Transform2D* to_target = nullptr);
    bool drawing(const char* operation) const;
    void draw_text(const Font& font, Vector2 position, std::string_view text, HorizontalAlignment alignment,
                   float width, float font_size, Color color);
    // Draw-step coordinates → window pixels, as they stand while the step runs.
    Transform2D get_text_screen_transform() const;
    void visibility_changed_in_tree();
    CanvasLayer* find_canvas_layer() const;
    Transform2D compute_global_transform() const;

    // Valid only inside the tree and only over a valid parent item's, so an item without one has none below it.
    mutable Transform2D global_;
    mutable bool global_valid_ = false;
    // A child item kept its global transform over this one's since it was last dropped: a move that finds none
    // touches no child.
    mutable bool child_global_kept_ = false;
    // Beside the global transform, which whoever asks for a redraw has mostly just read.
    bool redraw_pending_ = true;
    // Kept while inside a tree, beside the global transform that their readers read too: the ancestry of an item
    // changes only by leaving and entering again.
    Viewport* viewport_ = nullptr;
    CanvasLayer* canvas_layer_ = nullptr;  // the nearest above, or null for the world canvas
    // What the frame walk reads of every item comes last, in as few cache lines as it takes, right before the
    // fields of the derived kinds (a 2D node's transform).
    std::map<std::string, Variant, std::less<>> item_parameters_;
    bool drawing_ = false;
    const Transform2D* offscreen_to_target_ = nullptr;  // during an offscreen draw step only
    CanvasCommands commands_;
    bool visible_ = true;
    bool z_relative_ = true;
    bool behind_parent_ = false;
    bool y_sort_ = false;
    bool use_parent_material_ = false;
    bool clip_children_ = false;
    TextureFilter texture_filter_ = TextureFilter::Inherit;
    TextureRepeat texture_repeat_ = TextureRepeat::Inherit;
    BlendMode blend_mode_ = BlendMode::Mix;
    int z_index_ = 0;
    Color modulate_{1, 1, 1, 1};
    Color self_modulate_{1, 1, 1, 1};
    std::shared_ptr<ShaderMaterial> material_;
    bool transform_tracked_ = false;
    // Kept by the frame walk: whether drawn_box_ holds, whether the subtree draws at all, and the box around what
    // it draws, in local coordinates.
    bool drawn_box_valid_ = false;
    bool subtree_draws_ = false;
    bool in_parent_box_ = false;  // the parent's box was made with this item in it
    Rect2 drawn_box_;
};

// The node as a canvas item, or null: a tag check, cheap enough for every node of a frame's walk.
inline CanvasItem* as_canvas_item(Node* node) {
    return node && node->get_kind() == Node::Kind::CanvasItem ? static_cast<CanvasItem*>(node) : nullptr;
}

}  // namespace engine
