/*
 * Walks the frame's entries in order and turns each run of an item's commands into vertices,
 * indices and batches. A run extends the last batch when its state matches and opens a new one
 * otherwise; earlier batches are not revisited, so drawing order is kept. The state comes from the
 * entry, its material and the run's texture, and untextured runs may borrow the open batch's
 * texture to avoid a break. Material lookups are remembered for one build.
 */
#include "engine/renderer/batcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "engine/canvas/canvas_item.h"
#include "engine/render/shader_material.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

using ItemParams = std::array<float, kItemParamFloats>;

// Halves go up on both sides of zero: 2.5 becomes 3 and −2.5 becomes −2.
Vector2 snapped(Vector2 p) { return {std::floor(p.x + 0.5F), std::floor(p.y + 0.5F)}; }

// Holds references to the frame, resources and output, so all three must outlive it.
class Batcher {
public:
    Batcher(const CanvasFrame& frame, DrawResources& resources, DrawList& out)
        : frame_(frame), resources_(resources), out_(out) {}

    void add(const DrawEntry& entry) {
        const CanvasCommands& commands = entry.item->get_draw_commands();
        const Transform2D& to_target = entry.drawn;
        Batch state;
        state.filter = entry.filter;
        state.repeat = entry.repeat;
        state.blend = entry.blend;
        // The reference stays good through this call: map nodes do not move, and the default is
        // static.
        const MaterialInFrame& material = material_for(entry.material);
        state.material = material.index;
        state.clip = entry.scissor >= 0;
        if (state.clip) state.scissor = frame_.scissors[static_cast<size_t>(entry.scissor)];
        const ItemParams params = item_params(entry, material);
        const float determinant = std::abs(to_target.determinant());
        // Takes the transform's average scale back out of feathers, so they keep their width in
        // target pixels: at scale 4 the determinant is 16, the factor 0.25, and a feather of 1
        // stays 1. A flattened transform gets no feather, which also avoids dividing by zero.
        const float feather_scale = determinant > 0.0F ? 1.0F / std::sqrt(determinant) : 0.0F;

        for (const CanvasRun& run : commands.runs()) {
            std::optional<Vector2> white_uv;
            if (run.texture) {
                state.texture = resources_.prepare_texture(*run.texture);
                state.texture_size = state.texture != 0 ? run.texture->get_size() : Vector2i{1, 1};
            } else if (state.material < 0 && open_white_uv_ && shares_all_but_texture(state)) {
                // An untextured shape drawn from the open batch's own white texel keeps that batch going.
                state.texture = out_.batches.back().texture;
                state.texture_size = out_.batches.back().texture_size;
                white_uv = open_white_uv_;
            } else {
                state.texture = 0;
                state.texture_size = {1, 1};
            }
            // Must be worked out before batch_for, after which the last batch matches in either
            // case.
            const bool opened = out_.batches.empty() || !out_.batches.back().same_state(state);
            Batch& batch = batch_for(state);
            // Changes only when a batch opens, so a borrowed run leaves the white texel available
            // to the next one.
            if (opened) open_white_uv_ = run.texture && state.texture != 0 ? run.texture->get_white_uv() : std::nullopt;

            const std::span<const uint32_t> indices(commands.indices().data() + run.first_index, run.index_count);
            uint32_t first = std::numeric_limits<uint32_t>::max();
            uint32_t last = 0;
            // Only the vertices between the run's lowest and highest index are copied, then
            // renumbered: indices 4, 5, 6 with base 10 become 10, 11, 12. With no indices, first
            // stays above last and nothing is copied.
            for (const uint32_t i : indices) {
                first = std::min(first, i);
                last = std::max(last, i);
            }
            const bool linear =
                run.texture && state.filter == TextureFilter::Linear && state.repeat != TextureRepeat::Enabled;
            const auto base = static_cast<uint32_t>(out_.vertices.size());
            for (uint32_t i = first; i <= last; ++i) {
                const CanvasVertex& v = commands.vertices()[i];
                Vertex out;
                out.position = to_target.xform(v.position) + to_target.basis_xform(v.feather) * feather_scale;
                if (run.sampling.snap) out.position = snapped(out.position);
                // A borrowed white texel wins over the run's own coordinates, which were not made
                // for that texture.
                out.uv = white_uv ? *white_uv : linear ? commands.linear_uvs()[i] : v.uv;
                out.color = v.color * entry.modulate;
                out.local = v.position;
                // Uses the world transform, not the drawn one, so canvas and target transforms do
                // not enter this value.
                out.world = entry.world.xform(v.position);
                out.region = run.sampling.region;
                out.item_params = params;
                out_.vertices.push_back(out);
            }
            for (const uint32_t i : indices) out_.indices.push_back(base + (i - first));
            batch.index_count += run.index_count;
            // An item is listed once for its consecutive runs in a batch, and again in the next
            // batch it reaches. The count is tested first, which also keeps back() from being
            // called on an empty list.
            if (batch.item_count == 0 || out_.items.back() != entry.item->instance_id()) {
                out_.items.push_back(entry.item->instance_id());
                ++batch.item_count;
            }
        }
    }

private:
    struct MaterialInFrame {
        int32_t index = -1;
        const Shader* shader = nullptr;  // when it has item uniforms
        ItemParams params{};             // the material's values of them
    };

    bool shares_all_but_texture(const Batch& state) const {
        if (out_.batches.empty()) return false;
        Batch other = state;
        other.texture = out_.batches.back().texture;
        return out_.batches.back().same_state(other);
    }

    // A new batch starts at the current ends of the index and item lists, so call this before
    // appending the run's own. The reference lasts until another batch is pushed.
    Batch& batch_for(const Batch& state) {
        if (out_.batches.empty() || !out_.batches.back().same_state(state)) {
            Batch batch = state;
            batch.first_index = static_cast<uint32_t>(out_.indices.size());
            batch.index_count = 0;
            batch.first_item = static_cast<uint32_t>(out_.items.size());
            batch.item_count = 0;
            out_.batches.push_back(batch);
        }
        return out_.batches.back();
    }

    // Prepares a material on its first use and answers later entries from the map, so its state is
    // appended to the list once per build.
    const MaterialInFrame& material_for(const ShaderMaterial* material) {
        static const MaterialInFrame kDefault;
        if (!material) return kDefault;
        const auto found = materials_.find(material);
        if (found != materials_.end()) return found->second;
        MaterialInFrame state;
        state.index = resources_.prepare_material(*material, out_);
        const std::shared_ptr<Shader>& shader = material->get_shader();
        // With the default program or no item uniforms, the shader stays null and item_params
        // returns early.
        if (state.index >= 0 && shader && has_item_uniforms(*shader)) {
            state.shader = shader.get();
            for (const ShaderUniform& uniform : shader->get_uniforms()) {
                if (uniform.is_item_uniform()) {
                    write_item_param(uniform, material->get_shader_parameter(uniform.name), state.params);
                }
            }
        }
        return materials_.emplace(material, state).first->second;
    }

    static bool has_item_uniforms(const Shader& shader) {
        const auto& uniforms = shader.get_uniforms();
        return std::any_of(uniforms.begin(), uniforms.end(), [](const ShaderUniform& u) { return u.is_item_uniform(); });
    }

    static void write_item_param(const ShaderUniform& uniform, const Variant& value, ItemParams& params) {
        const std::array<float, 4> floats = uniform_floats(uniform.type, value);
        const int count = item_param_floats(uniform.type);
        // An offset of 4 and a count of 2 fill params[4] and params[5]; the rest keep their
        // values.
        for (int i = 0; i < count; ++i) params[static_cast<size_t>(uniform.item_offset + i)] = floats[static_cast<size_t>(i)];
    }

    // Starts from the material's values and lays the item's own over them by uniform name. A value
    // that does not fit the uniform's type is skipped, leaving the material's in place.
    static ItemParams item_params(const DrawEntry& entry, const MaterialInFrame& material) {
        ItemParams params = material.params;
        const auto& own = entry.item->get_item_shader_parameters();
        if (!material.shader || own.empty()) return params;
        for (const ShaderUniform& uniform : material.shader->get_uniforms()) {
            if (!uniform.is_item_uniform()) continue;
            const auto found = own.find(uniform.name);
            if (found != own.end() && fits_uniform(uniform.type, found->second)) {
                write_item_param(uniform, found->second, params);
            }
        }
        return params;
    }

    const CanvasFrame& frame_;
    DrawResources& resources_;
    DrawList& out_;
    std::unordered_map<const ShaderMaterial*, MaterialInFrame> materials_;  // this frame's, by material
    std::optional<Vector2> open_white_uv_;  // the last batch's texture's white texel, when it has one
};

}  // namespace

// Takes passes and entries as they stand, so the frame must already be sorted. The batcher lives
// for this call alone, and its remembered materials and white texel go with it.
void build_draw_list(const CanvasFrame& frame, DrawResources& resources, DrawList& out) {
    Batcher batcher(frame, resources, out);
    for (const CanvasPass& pass : frame.passes) {
        for (const DrawEntry& entry : pass.entries) batcher.add(entry);
    }
}

}  // namespace engine
