/*
 * Keeps what a drawing node passes on to the items below it (transform, visibility, z) and records
 * its shapes, pictures and text into a command list. Entering the tree caches the viewport and
 * canvas layer and asks for a redraw; redraw() later opens the draw step, the span in which the
 * draw_* calls append to commands_. Outside that step they log an error and record nothing. Global
 * transforms are computed when asked for and kept until a change above drops them. The boxes kept
 * around subtrees are dropped upwards in the same way, so each kept value relies on the items
 * around it being kept too.
 */
#include "engine/canvas/canvas_item.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/strings.h"
#include "engine/render/canvas_shapes.h"
#include "engine/render/font.h"
#include "engine/render/shader.h"
#include "engine/render/shader_material.h"
#include "engine/render/texture.h"

namespace engine {

// The tag is what as_canvas_item() tests before its static_cast, so parent lookups find this node
// as an item only once it is set.
CanvasItem::CanvasItem(std::string name) : Node(std::move(name)) { set_kind(Kind::CanvasItem); }

// What is left of the node while its bases go is no canvas item, as a cast would tell; the items below lose it as
// their parent.
CanvasItem::~CanvasItem() {
    // Items below may hold global transforms computed over this one, so these go while the child
    // list can still be walked.
    drop_global_transform();
    set_kind(Kind::Plain);
}

void CanvasItem::engine_notification(int what) {
    Node::engine_notification(what);
    if (what == NotificationEnterTree) {
        // Entering draws afresh: what an item draws may depend on where it is.
        viewport_ = Viewport::of(*this);
        // get_canvas_layer() would not do here: with viewport_ already set it returns the cached
        // pointer, which is what this line is filling in.
        canvas_layer_ = find_canvas_layer();
        // The viewport is asked directly because queue_redraw() returns early when a redraw is
        // already pending, as it is for a new item.
        redraw_pending_ = true;
        viewport_->queue_redraw(*this);
        // Whatever changed below it while it was out of the tree went unseen.
        drawn_box_valid_ = false;
        drop_drawn_box_above();
    } else if (what == NotificationExitTree) {
        // With viewport_ null, get_canvas_layer() walks the parents again and get_viewport_rect()
        // falls back to the reference size.
        viewport_ = nullptr;
        canvas_layer_ = nullptr;
        drop_global_transform();
        drop_drawn_box_above();
    }
}

void CanvasItem::drop_drawn_box_above() const {
    // A valid box holds only over valid boxes, so the walk up ends at the first item without one. Plain nodes and
    // layers in between are passed: an item above them keeps no box.
    for (Node* up = get_parent(); up; up = up->get_parent()) {
        CanvasItem* item = as_canvas_item(up);
        if (!item) continue;
        // Take A above B above C, with both boxes valid. A first change in C clears B and then A;
        // a second one stops at B after a single step.
        if (!item->drawn_box_valid_) return;
        item->drawn_box_valid_ = false;
    }
}

void CanvasItem::set_visible(bool visible) {
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    // Done before the tree check, so the boxes above are dropped for an item outside the tree as
    // well.
    drop_drawn_box_above();
    if (!is_inside_tree()) {
        return;
    }
    // Only this item's own flag changed, so the subtree's visibility flipped exactly when the parent is visible.
    const CanvasItem* parent = get_parent_item();
    // The layer matters here only for a top-level item; for others the parent's
    // is_visible_in_tree() already includes it.
    const CanvasLayer* layer = parent ? nullptr : get_canvas_layer();
    // Under a hidden parent or layer the item stays unseen whichever way its flag goes, so nobody
    // is notified.
    if ((parent && !parent->is_visible_in_tree()) || (layer && !layer->is_visible())) {
        return;
    }
    visibility_changed_in_tree();
}

void CanvasItem::visibility_changed_in_tree() {
    // The notification and the signal run foreign code that may free this item, so the weak
    // reference is tested before members are touched again.
    const Weak<CanvasItem> self(this);
    // While the item was hidden, queue_redraw() only set the flag and did not tell the viewport;
    // the waiting request is handed over now.
    if (visible_ && redraw_pending_ && viewport_) {
        viewport_->queue_redraw(*this);
    }
    notification(NotificationVisibilityChanged);
    if (self) {
        visibility_changed.emit();
    }
    if (!self) {
        return;
    }
    const std::vector<Node*> children = get_children();
    // Handlers may add, move or free children during the loop, so it runs over a copy made of weak
    // references instead of the live list.
    for (const Weak<Node> alive : std::vector<Weak<Node>>(children.begin(), children.end())) {
        auto* item = dynamic_cast<CanvasItem*>(alive.get());
        // A child hidden by its own flag was unseen before and stays so, which ends the walk
        // there. The parent test leaves out children that a handler has moved elsewhere.
        if (item && item->visible_ && item->get_parent() == this) {
            item->visibility_changed_in_tree();
        }
        if (!self) {
            return;
        }
    }
}

bool CanvasItem::is_visible_in_tree() const {
    if (!is_inside_tree()) {
        return false;
    }
    const CanvasItem* item = this;
    for (;;) {
        if (!item->visible_) {
            return false;
        }
        const CanvasItem* parent = item->get_parent_item();
        if (!parent) {
            // Reached only at the top-level item, where the chain of parent items ends; its layer
            // is the same as that of every item passed on the way.
            const CanvasLayer* layer = item->get_canvas_layer();
            return !layer || layer->is_visible();
        }
        item = parent;
    }
}

// Out-of-range values are stored clamped: 5000 is kept as 4096, and get_z_index() then returns
// 4096.
void CanvasItem::set_z_index(int z) { z_index_ = clamp(z, kZMin, kZMax); }

int CanvasItem::get_effective_z_index() const {
    const CanvasItem* parent = get_parent_item();
    // The clamp applies at each level, not just to the final sum. With a parent at 4000, an item
    // of relative z 200 gets 4096, and its own child at -100 gets 3996, not 4000. Without a parent
    // item, a relative z stands as it is.
    return z_relative_ && parent ? clamp(parent->get_effective_z_index() + z_index_, kZMin, kZMax) : z_index_;
}

void CanvasItem::set_material(std::shared_ptr<ShaderMaterial> material) { material_ = std::move(material); }

void CanvasItem::set_item_shader_parameter(const std::string& name, const Variant& value) {
    // Taking a value away skips the check against the shader, so a value the current material does
    // not declare can still be removed.
    if (value.is_nil()) {
        item_parameters_.erase(name);
        return;
    }
    // The conditional makes a temporary pointer, which the const reference keeps alive until the
    // function returns.
    const std::shared_ptr<Shader>& shader = material_ ? material_->get_shader() : nullptr;
    const ShaderUniform* uniform = shader ? shader->find_uniform(name) : nullptr;
    // Without a material, or with one that has no shader, there is nothing to check against and
    // the value is kept as given.
    if (shader && (!uniform || !uniform->is_item_uniform() || !fits_uniform(uniform->type, value))) {
        log_error(format("CanvasItem '%s': '%s' has no item uniform '%s' that takes %s; unchanged.",
                         get_name().c_str(), shader->get_path().c_str(), name.c_str(), value.to_string().c_str()));
        return;
    }
    // Integers are stored as reals, so 3 becomes 3.0; the type check above has seen the value as
    // it was passed.
    item_parameters_[name] = value.is_int() ? Variant(value.as_real()) : value;
}

Transform2D CanvasItem::compute_global_transform() const {
    const CanvasItem* parent = get_parent_item();
    // Asking the parent first gives it the chance to keep its own transform, so its global_valid_
    // is up to date when tested below.
    const Transform2D global = parent ? parent->get_global_transform() * get_transform() : get_transform();
    // The tree's enter and exit notifications are what tells of a new parent; an untracked kind tells nothing.
    if (transform_tracked_ && is_inside_tree() && (!parent || parent->global_valid_)) {
        global_ = global;
        global_valid_ = true;
        // Tells the parent that its next drop must go down to its children; without the flag this
        // item would go on using a stale transform.
        if (parent) {
            parent->child_global_kept_ = true;
        }
    }
    return global;
}

void CanvasItem::drop_global_transform() const {
    // An item keeps its transform only over a parent that kept one, so if this one is not valid,
    // none below it is and the walk can stop.
    if (!global_valid_) return;
    global_valid_ = false;
    if (!child_global_kept_) return;
    child_global_kept_ = false;
    for (int i = 0; i < get_child_count(); ++i) {
        // Children that are no canvas items are passed over: items below them are top-level and do
        // not build on this transform.
        if (const CanvasItem* child = as_canvas_item(get_child(i))) child->drop_global_transform();
    }
}

Transform2D CanvasItem::get_global_transform_interpolated() const {
    const CanvasItem* parent = get_parent_item();
    // Nothing is kept here: each call multiplies the whole chain of parents again.
    return parent ? parent->get_global_transform_interpolated() * get_interpolated_transform()
                  : get_interpolated_transform();
}

Transform2D CanvasItem::get_canvas_transform() const {
    if (const CanvasLayer* layer = get_canvas_layer()) {
        return layer->get_final_transform();
    }
    return viewport_ ? viewport_->get_canvas_transform() : Transform2D();
}

CanvasItem* CanvasItem::get_parent_item() const { return as_canvas_item(get_parent()); }

// The test is on viewport_ because a null canvas_layer_ is a valid cached answer inside the tree:
// it means the world canvas.
CanvasLayer* CanvasItem::get_canvas_layer() const { return viewport_ ? canvas_layer_ : find_canvas_layer(); }

CanvasLayer* CanvasItem::find_canvas_layer() const {
    for (Node* up = get_parent(); up; up = up->get_parent()) {
        if (CanvasLayer* layer = as_canvas_layer(up)) {
            return layer;
        }
    }
    return nullptr;
}

Rect2 CanvasItem::get_viewport_rect() const {
    return viewport_ ? viewport_->get_visible_rect() : Rect2(Vector2{}, kReferenceCanvasSize.to_vector2());
}

void CanvasItem::queue_redraw() {
    if (redraw_pending_) {
        return;
    }
    // Set before the visibility test, so a hidden item remembers the request until
    // visibility_changed_in_tree() passes it on. Further calls before the draw step return at the
    // top.
    redraw_pending_ = true;
    if (viewport_ && is_visible_in_tree()) {
        viewport_->queue_redraw(*this);
    }
}

void CanvasItem::redraw(const Transform2D* to_target) {
    const Weak<CanvasItem> self(this);
    // Cleared before the drawing code runs, so a queue_redraw() made during the step counts as a
    // new request and is not lost when the step ends.
    redraw_pending_ = false;
    drawn_box_valid_ = false;
    drop_drawn_box_above();
    commands_.clear();
    drawing_ = true;
    // Only the pointer is held, so the caller's transform must live until the step is over; it is
    // reset below.
    offscreen_to_target_ = to_target;
    notification(NotificationDraw);
    if (self) {
        _draw();
    }
    // If the drawing code freed the item, there are no members left to reset.
    if (self) {
        drawing_ = false;
        offscreen_to_target_ = nullptr;
    }
}

bool CanvasItem::drawing(const char* operation) const {
    if (drawing_) {
        return true;
    }
    log_error(format("CanvasItem '%s': %s outside its draw step is ignored; draw in _draw() after queue_redraw().",
                     get_name().c_str(), operation));
    return false;
}

void CanvasItem::draw_line(Vector2 from, Vector2 to, Color color, float width, bool antialiased) {
    if (drawing("draw_line")) {
        const Vector2 points[] = {from, to};
        add_polyline(commands_, points, color, width, antialiased);
    }
}

void CanvasItem::draw_polyline(std::span<const Vector2> points, Color color, float width, bool antialiased) {
    if (drawing("draw_polyline")) {
        add_polyline(commands_, points, color, width, antialiased);
    }
}

void CanvasItem::draw_rect(const Rect2& rect, Color color, bool filled, float width) {
    if (!drawing("draw_rect")) {
        return;
    }
    if (filled) {
        commands_.add_rect(rect, color);
    } else {
        add_rect_outline(commands_, rect, color, width);
    }
}

void CanvasItem::draw_circle(Vector2 center, float radius, Color color, bool filled, float width, bool antialiased) {
    if (!drawing("draw_circle")) {
        return;
    }
    if (filled) {
        add_circle(commands_, center, radius, color, antialiased);
    } else {
        add_ring(commands_, center, radius, width, color, antialiased);
    }
}

void CanvasItem::draw_convex_polygon(std::span<const Vector2> points, Color color, bool antialiased) {
    // The shape is tried only inside the draw step, so a call at the wrong time logs that one
    // error and not this one too.
    if (drawing("draw_convex_polygon") && !add_convex_polygon(commands_, points, color, antialiased)) {
        log_error(format("CanvasItem '%s': draw_convex_polygon of %zu points that are not a convex shape with an "
                         "area.",
                         get_name().c_str(), points.size()));
    }
}

void CanvasItem::draw_triangle_strip(std::span<const Vector2> points, std::span<const Color> colors,
                                     std::span<const Vector2> uvs, const std::shared_ptr<Texture>& texture) {
    if (drawing("draw_triangle_strip") && !add_triangle_strip(commands_, points, colors, uvs, texture.get())) {
        log_error(format("CanvasItem '%s': draw_triangle_strip of %zu points with %zu colours and %zu uvs cannot be "
                         "drawn (it needs 3 points or more, one colour or one per point, no uvs or one per point).",
                         get_name().c_str(), points.size(), colors.size(), uvs.size()));
    }
}

void CanvasItem::draw_textured_polyline(std::span<const Vector2> points, const std::shared_ptr<Texture>& texture,
                                        float width, Color modulate) {
    if (!drawing("draw_textured_polyline")) {
        return;
    }
    if (!texture) {
        log_error(format("CanvasItem '%s': draw_textured_polyline without a texture.", get_name().c_str()));
        return;
    }
    add_textured_polyline(commands_, points, *texture, width, modulate);
}

void CanvasItem::draw_arc(Vector2 center, float radius, float start_angle, float end_angle, int point_count,
                          Color color, float width, bool antialiased) {
    if (drawing("draw_arc")) {
        // The arc becomes an open line through computed points, so its smoothness depends on
        // point_count.
        add_polyline(commands_, arc_points(center, radius, start_angle, end_angle, point_count), color, width,
                     antialiased);
    }
}

void CanvasItem::draw_polygon(std::span<const Vector2> points, std::span<const Color> colors,
                              std::span<const Vector2> uvs, const std::shared_ptr<Texture>& texture) {
    if (drawing("draw_polygon") && !add_polygon(commands_, points, colors, uvs, texture.get())) {
        log_error(format("CanvasItem '%s': draw_polygon of %zu points with %zu colours and %zu uvs cannot be "
                         "drawn (it needs 3 points or more that do not cross, one colour or one per point, no uvs "
                         "or one per point).",
                         get_name().c_str(), points.size(), colors.size(), uvs.size()));
    }
}

void CanvasItem::draw_colored_polygon(std::span<const Vector2> points, Color color, std::span<const Vector2> uvs,
                                      const std::shared_ptr<Texture>& texture) {
    // The one-element span points at the parameter, which lives for the whole call. The draw step
    // check is left to draw_polygon, so an error names that operation.
    draw_polygon(points, std::span<const Color>(&color, 1), uvs, texture);
}

void CanvasItem::draw_texture(const std::shared_ptr<Texture>& texture, Vector2 position, Color modulate) {
    if (!drawing("draw_texture")) {
        return;
    }
    if (!texture) {
        log_error(format("CanvasItem '%s': draw_texture without a texture.", get_name().c_str()));
        return;
    }
    const Vector2 size = texture->get_size().to_vector2();
    // One texel covers one local unit: a 32 by 16 texture at (10, 5) fills the area from (10, 5)
    // to (42, 21).
    commands_.add_texture_rect(*texture, Rect2(position, size), Rect2(Vector2{}, size), modulate);
}

void CanvasItem::draw_texture_rect(const std::shared_ptr<Texture>& texture, const Rect2& rect, bool tile,
                                   Color modulate) {
    if (!drawing("draw_texture_rect")) {
        return;
    }
    if (!texture) {
        log_error(format("CanvasItem '%s': draw_texture_rect without a texture.", get_name().c_str()));
        return;
    }
    if (tile) {
        commands_.add_tiled_texture_rect(*texture, rect, modulate);
    } else {
        commands_.add_texture_rect(*texture, rect, Rect2(Vector2{}, texture->get_size().to_vector2()), modulate);
    }
}

void CanvasItem::draw_texture_rect_region(const std::shared_ptr<Texture>& texture, const Rect2& rect,
                                          const Rect2& src_rect, Color modulate) {
    if (!drawing("draw_texture_rect_region")) {
        return;
    }
    if (!texture) {
        log_error(format("CanvasItem '%s': draw_texture_rect_region without a texture.", get_name().c_str()));
        return;
    }
    commands_.add_texture_rect(*texture, rect, src_rect, modulate);
}

Transform2D CanvasItem::get_text_screen_transform() const {
    // In an offscreen draw the given transform stands in for the whole chain of item, canvas and
    // screen; only the transform set within the draw step is still applied first.
    if (offscreen_to_target_) return *offscreen_to_target_ * commands_.get_transform();
    const Transform2D screen = viewport_ ? viewport_->get_screen_transform() : Transform2D();
    return screen * get_canvas_transform() * get_global_transform() * commands_.get_transform();
}

void CanvasItem::draw_text(const Font& font, Vector2 position, std::string_view text, HorizontalAlignment alignment,
                           float width, float font_size, Color color) {
    if (width > 0.0F && alignment != HorizontalAlignment::Left) {
        // For a width of 200 and a text 120 wide the slack is 80, so Center moves the start by 40
        // and Right by 80. A text wider than the width gives a negative slack and starts left of
        // the position.
        const float slack = width - font.get_string_width(text, font_size);
        position.x += alignment == HorizontalAlignment::Center ? slack * 0.5F : slack;
    }
    // Glyphs are rasterised for the screen pixels they land on; under a plain uniform scale (no rotation, no
    // mirroring) each picture is also put on whole screen pixels, where it shows texel for pixel.
    const Transform2D to_screen = get_text_screen_transform();
    // The two scales may differ by one part in ten thousand, which lets rounding errors through: 2
    // and 2.0001 pass, 2 and 2.1 do not.
    const bool axis_aligned = to_screen.x.y == 0.0F && to_screen.y.x == 0.0F && to_screen.x.x > 0.0F &&
                              std::abs(to_screen.y.y - to_screen.x.x) <= 1e-4F * to_screen.x.x;
    const float determinant = std::abs(to_screen.determinant());
    // Otherwise the root of the area factor serves as a mean scale: 2 across and 8 down give 4. A
    // transform that flattens everything has no usable scale, so 1 is taken.
    const float screen_scale = axis_aligned ? to_screen.x.x : determinant > 0.0F ? std::sqrt(determinant) : 1.0F;
    // Read only in the axis-aligned case, where both scales are above zero and the inverse exists.
    const Transform2D from_screen = to_screen.inverse();
    Glyph glyph;
    for (const char32_t codepoint : utf8_to_codepoints(text)) {
        if (codepoint == U'\t') {
            position.x += font.get_advance(codepoint, font_size);
        } else if (font.get_glyph_for_screen(codepoint, font_size, screen_scale, glyph)) {
            // A glyph without a texture draws nothing but still moves the pen.
            if (glyph.texture) {
                Vector2 corner = position + glyph.offset;
                if (axis_aligned && glyph.pixel_aligned) {
                    // Pen and offset are rounded separately, so a glyph sits the same whole number
                    // of pixels from its pen wherever it lands. At scale 2 with no shift, position
                    // (10.3, 5) gives pen (21, 10); offset (1.2, -3.1) rounds to (2, -6), and
                    // corner (23, 4) goes back to local (11.5, 2).
                    const Vector2 pen = to_screen.xform(position).round();
                    corner = from_screen.xform(pen + (glyph.offset * screen_scale).round());
                }
                commands_.add_texture_rect(*glyph.texture, Rect2(corner, glyph.size), glyph.source, color);
            }
            // The unrounded position advances, so the rounding of single glyphs does not add up
            // along the line.
            position.x += glyph.advance;
        } else if (const std::optional<MissingGlyphBox> box = missing_glyph_box(font, codepoint, font_size)) {
            add_rect_outline(commands_, Rect2(position + box->rect.position, box->rect.size), color, box->stroke);
            position.x += box->advance;
        }
    }
}

void CanvasItem::draw_string(const Font& font, Vector2 position, std::string_view text, HorizontalAlignment alignment,
                             float width, float font_size, Color color) {
    // draw_text() does not check the draw step itself, so its callers must do so first.
    if (drawing("draw_string")) {
        draw_text(font, position, text, alignment, width, font_size, color);
    }
}

void CanvasItem::draw_string_outline(const Font& font, Vector2 position, std::string_view text,
                                     HorizontalAlignment alignment, float width, float font_size, int outline_size,
                                     Color color) {
    if (!drawing("draw_string_outline")) {
        return;
    }
    for (int dy = -outline_size; dy <= outline_size; ++dy) {
        for (int dx = -outline_size; dx <= outline_size; ++dx) {
            // Keeps the offsets within a circle and leaves out the centre, so the text itself
            // needs its own draw_string(). Size 1 stamps the text 4 times and size 2 12 times,
            // each a full draw_text(); size 0 or less draws nothing.
            if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= outline_size * outline_size) {
                draw_text(font, position + Vector2{dx, dy}, text, alignment, width, font_size, color);
            }
        }
    }
}

void CanvasItem::draw_set_transform(Vector2 position, float rotation, Vector2 scale) {
    if (drawing("draw_set_transform")) {
        // Text drawn after this also reads the transform back through get_text_screen_transform(),
        // so its glyphs are rasterised for the scale set here.
        commands_.set_transform(Transform2D(rotation, scale, position));
    }
}

void CanvasItem::draw_set_transform_matrix(const Transform2D& transform) {
    if (drawing("draw_set_transform_matrix")) {
        commands_.set_transform(transform);
    }
}

}  // namespace engine
