/*
 * Flattens a frame's canvas items into one vertex list, one index list and a row of batches, each
 * a stretch of indices drawn with the same state. Passes and entries are walked in order; add()
 * appends an item's vertices once, then goes through its runs, extending the last batch or opening
 * a new one. Texture and material preparation happens on the way, through the shared resources.
 */
#include "engine/render/batcher.h"

#include <unordered_map>

#include "engine/render/canvas_item.h"
#include "engine/render/shader_material.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

class Batcher {
public:
    Batcher(const CanvasFrame& frame, DrawResources& resources, DrawList& out)
        : frame_(frame), resources_(resources), out_(out) {}

    void add(const DrawEntry& entry, const Transform2D& to_target) {
        const CanvasCommands& commands = entry.item->get_draw_commands();
        // An item's indices count from its own first vertex. With 8 vertices already in the list,
        // its index 2 becomes 10.
        const auto base = static_cast<uint32_t>(out_.vertices.size());
        for (const CanvasVertex& v : commands.vertices()) {
            // Carries the position three times: in the target, in the item's own space and in the
            // world.
            out_.vertices.push_back({to_target.xform(v.position), v.uv, v.color * entry.modulate, v.position,
                                     entry.world.xform(v.position)});
        }
        Batch state;
        state.filter = entry.filter;
        state.repeat = entry.repeat;
        state.blend = entry.blend;
        state.material = material_index(entry.material);
        // A negative scissor index means the entry is not clipped.
        state.clip = entry.scissor >= 0;
        if (state.clip) state.scissor = frame_.scissors[static_cast<size_t>(entry.scissor)];
        for (const CanvasRun& run : commands.runs()) {
            state.texture = run.texture ? resources_.prepare_texture(*run.texture) : 0;
            // Without a usable texture the size is 1 by 1, not zero.
            state.texture_size = run.texture && state.texture != 0 ? run.texture->get_size() : Vector2i{1, 1};
            Batch& batch = batch_for(state);
            for (uint32_t i = 0; i < run.index_count; ++i) {
                out_.indices.push_back(base + commands.indices()[run.first_index + i]);
            }
            batch.index_count += run.index_count;
            // Runs of one item in the same batch list it once. If its next run needs another
            // texture, the new batch lists it again, as each batch counts its own stretch of
            // items.
            if (batch.item_count == 0 || out_.items.back() != entry.item->instance_id()) {
                out_.items.push_back(entry.item->instance_id());
                ++batch.item_count;
            }
        }
    }

private:
    Batch& batch_for(const Batch& state) {
        // Only the last batch is tried, which keeps the draw order: states A, B, A give three
        // batches, since joining the two A's would move one across B.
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

    // Prepares each material once per draw list and reuses its index; -1 stands for no material.
    int32_t material_index(const ShaderMaterial* material) {
        if (!material) return -1;
        const auto found = materials_.find(material);
        if (found != materials_.end()) return found->second;
        const int32_t index = resources_.prepare_material(*material, out_);
        materials_.emplace(material, index);
        return index;
    }

    const CanvasFrame& frame_;
    DrawResources& resources_;
    DrawList& out_;
    std::unordered_map<const ShaderMaterial*, int32_t> materials_;  // this frame's, by material
};

}  // namespace

void build_draw_list(const CanvasFrame& frame, const Transform2D& to_target, DrawResources& resources, DrawList& out) {
    Batcher batcher(frame, resources, out);
    for (const CanvasPass& pass : frame.passes) {
        // The rightmost transform applies first: a vertex goes from item to world, then through
        // the pass's canvas transform, then to the target.
        const Transform2D to_pass_target = to_target * pass.canvas_transform;
        for (const DrawEntry& entry : pass.entries) {
            batcher.add(entry, to_pass_target * entry.world);
        }
    }
}

}  // namespace engine
