/*
 * Turns the scene tree into backend calls once per frame and keeps the backend's textures and
 * shader programs in step with the engine's objects. Window and offscreen drawing follow the same
 * path: pending redraws run, items are walked into frame_, build_draw_list turns that into list_,
 * and submit hands it over. While the list is built, the Renderer itself serves as the
 * DrawResources whose overrides bring textures and materials up to date. Both kinds of drawing
 * share frame_ and list_, so one has to finish before the next begins.
 */
#include "engine/renderer/renderer.h"

#include <vector>

#include "engine/canvas/canvas_item.h"
#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/shader.h"
#include "engine/render/shader_material.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"

namespace engine {

Renderer::Renderer(SceneTree& tree, RenderingBackend& backend) : tree_(tree), backend_(backend) {
    Viewport::of(tree);  // its fixed-step clock starts now, before anything else listens to the steps
    time_connection_ = tree.process_frame.connect(nullptr, [this](double delta) { time_ += delta; });
    tree.set_draw_stage([this] { draw_frame(); });
}

Renderer::~Renderer() {
    // The stage and the connection go first, as both hold lambdas that capture this renderer.
    tree_.set_draw_stage(nullptr);
    tree_.process_frame.disconnect(time_connection_);
    for (const auto& [id, uploaded] : textures_) backend_.texture_free(id);
    for (const auto& [id, compiled] : shaders_) {
        if (compiled.ok) backend_.shader_free(id);
    }
}

void Renderer::set_window_size(Vector2i size) { Viewport::of(tree_).set_window_size(size); }

Vector2i Renderer::get_window_size() const { return Viewport::of(tree_).get_window_size(); }

void Renderer::draw_frame() {
    Viewport& viewport = Viewport::of(tree_);
    viewport.run_redraws();
    // Offscreen targets are drawn before the window, so that the window's items can sample this
    // frame's result, and because each render_to_target overwrites frame_ and list_.
    for (const Viewport::OffscreenDraw& draw : viewport.take_offscreen_draws()) {
        if (CanvasItem* root = draw.root.get()) render_to_target(*root, *draw.target, draw.clear);
    }
    frame_.clear();
    collect_canvas_frame(*tree_.get_root(), viewport, viewport.get_screen_transform(), viewport.get_window_size(),
                         frame_);
    list_.clear();
    list_.target_size = viewport.get_window_size();
    list_.time = time_;
    build_draw_list(frame_, *this, list_);
    submit({0, list_.target_size}, clear_color_);
    ++frames_drawn_;
}

void Renderer::render_to_target(CanvasItem& root, RenderTargetTexture& target, Color clear) {
    run_subtree_redraws(root, root.get_transform());
    // Makes sure the target exists on the backend before submit opens a frame on it.
    const TextureId id = prepare_texture(target);
    frame_.clear();
    collect_canvas_subtree(root, target.get_size(), frame_);
    list_.clear();
    list_.target_size = target.get_size();
    list_.time = time_;
    build_draw_list(frame_, *this, list_);
    submit({id, target.get_size()}, clear);
}

std::shared_ptr<Image> Renderer::capture(const RenderTargetTexture* target) {
    return backend_.capture(target ? target->get_id() : 0);
}

void Renderer::submit(const FrameTarget& target, Color clear) {
    backend_.begin_frame(target, clear);
    backend_.submit(list_);
    backend_.end_frame();
    free_dead_objects();
}

// The redraw may free the item, hence the weak handle, and the child count is read afresh on each
// turn. Visibility is tested for children only, so the starting item redraws even when hidden; a
// child that is no canvas item ends the descent there.
void Renderer::run_subtree_redraws(CanvasItem& item, const Transform2D& to_target) {
    const Weak<CanvasItem> self(&item);
    if (item.redraw_pending_) {
        item.redraw(&to_target);
    }
    for (int i = 0; self && i < item.get_child_count(); ++i) {
        if (CanvasItem* child = as_canvas_item(item.get_child(i)); child && child->is_visible()) {
            run_subtree_redraws(*child, to_target * child->get_transform());
        }
    }
}

TextureId Renderer::prepare_texture(const Texture& base) {
    const TextureId id = base.get_id();
    const auto found = textures_.find(id);
    // A render target has no pixels to upload: it is created once at its size, and its version is
    // not compared later.
    if (base.is_render_target()) {
        if (found == textures_.end()) {
            backend_.render_target_create(id, base.get_size());
            textures_.emplace(id, Uploaded{base.shared_from_this(), base.get_version(), base.get_size()});
        }
        return id;
    }
    if (found != textures_.end() && found->second.version == base.get_version()) {
        return id;
    }
    const Image* image = base.get_upload_image();
    if (!image) {
        return 0;
    }
    if (found == textures_.end()) {
        backend_.texture_create(id, *image, base.texels());
        textures_.emplace(id, Uploaded{base.shared_from_this(), base.get_version(), image->size()});
    } else {
        // The same size overwrites in place; a change from 64×64 to 128×64 frees and recreates the
        // texture under the same id, so ids held elsewhere stay good.
        if (found->second.size == image->size()) {
            backend_.texture_update(id, *image, base.texels());
        } else {
            backend_.texture_free(id);
            backend_.texture_create(id, *image, base.texels());
            found->second.size = image->size();
        }
        found->second.version = base.get_version();
    }
    base.uploaded();
    return id;
}

// Compiles once per shader id and remembers a failure too, so a broken shader logs its error once
// instead of every frame.
bool Renderer::prepare_shader(const Shader& shader) {
    const auto found = shaders_.find(shader.get_id());
    if (found != shaders_.end()) {
        return found->second.ok;
    }
    const ShaderCompileResult result = backend_.shader_compile(shader.get_id(), shader);
    if (!result.ok) {
        log_error(format("Shader '%s' does not compile; what uses it draws with the default program. %s",
                         shader.get_path().c_str(), result.message.c_str()));
    }
    shaders_.emplace(shader.get_id(), Compiled{shader.shared_from_this(), result.ok});
    return result.ok;
}

// Returns the index in list.materials, so the first material of a list gets 0, or −1 when there is
// no usable shader. Textures its samplers need are uploaded here, before submit begins the frame.
int32_t Renderer::prepare_material(const ShaderMaterial& material, DrawList& list) {
    const std::shared_ptr<Shader>& shader = material.get_shader();
    if (!shader || !prepare_shader(*shader)) {
        return -1;
    }
    MaterialState state{shader->get_id(), shader->get_path(), {}};
    for (const ShaderUniform& uniform : shader->get_uniforms()) {
        if (uniform.is_item_uniform()) continue;  // they travel in the vertices
        const Variant value = material.get_shader_parameter(uniform.name);
        UniformValue out{uniform.name, uniform.type, uniform_floats(uniform.type, value), 0, uniform.filter,
                         uniform.repeat};
        if (uniform.type == ShaderUniformType::Sampler2D) {
            const auto texture = std::dynamic_pointer_cast<Texture>(value.as_resource());
            const std::shared_ptr<const Texture> base = texture ? texture->get_base() : nullptr;
            out.texture = base ? prepare_texture(*base) : 0;
        }
        state.uniforms.push_back(std::move(out));
    }
    list.materials.push_back(std::move(state));
    return static_cast<int32_t>(list.materials.size() - 1);
}

// Textures and shaders are held weakly. Entries whose object is gone are dropped here, after the
// frame that may still have named them has ended.
void Renderer::free_dead_objects() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture.expired()) {
            backend_.texture_free(it->first);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = shaders_.begin(); it != shaders_.end();) {
        if (it->second.shader.expired()) {
            if (it->second.ok) backend_.shader_free(it->first);
            it = shaders_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
