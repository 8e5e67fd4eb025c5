/*
 * Draws nothing; it records what it is asked to do as text and checks the calls against its own
 * books. Resource calls append a line to one log and keep the maps of live textures and shaders up
 * to date, and submit checks batches against the texture map. A frame runs begin_frame, submit,
 * end_frame; the end stores the target's size and clear colour, from which capture later builds a
 * picture. A broken rule is logged as an error, and apart from an unmatched end_frame the call
 * still goes through.
 */
#include "engine/render/null_backend.h"

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

std::string size_text(Vector2i size) { return format("%dx%d", size.x, size.y); }
std::string texels_text(Texels texels) { return texels == Texels::Data ? " data" : ""; }

// Items are ids, not pointers, so each is looked up when the dump is written; an id that yields no
// Node prints as "?". The caller must have checked the item range first, since the list is indexed
// unchecked.
std::string item_names(const DrawList& list, const Batch& batch) {
    std::string names;
    for (uint32_t i = 0; i < batch.item_count; ++i) {
        const auto* node = dynamic_cast<const Node*>(object_from_id(list.items[batch.first_item + i]));
        if (i > 0) names += ',';
        names += node ? node->get_name() : "?";
    }
    return names;
}

}  // namespace

// The checks below hold the front end to the call pattern of rendering_backend.h; a GPU backend would misbehave
// where these log.

void NullBackend::texture_create(TextureId id, const Image& image, Texels texels) {
    resource_log_.push_back("create " + std::to_string(id) + " " + size_text(image.size()) + texels_text(texels));
    if (id == 0 || textures_.contains(id)) {
        log_error(format("NullBackend: texture %llu is created twice (or is 0).", static_cast<unsigned long long>(id)));
    }
    if (image.format() != Image::Format::RGBA8) {
        log_error(format("NullBackend: texture %llu is not given as RGBA8.", static_cast<unsigned long long>(id)));
    }
    // Recorded even after an error above, so a second create replaces the size that later updates
    // are compared with.
    textures_[id] = image.size();
}

void NullBackend::texture_update(TextureId id, const Image& image, Texels texels) {
    resource_log_.push_back("update " + std::to_string(id) + texels_text(texels));
    const auto found = textures_.find(id);
    // An update may change pixels but not dimensions: a 64x64 texture given a 64x32 image is
    // logged, and the recorded size stays 64x64.
    if (found == textures_.end() || found->second != image.size()) {
        log_error(format("NullBackend: texture %llu is updated without a create of that size.",
                         static_cast<unsigned long long>(id)));
    }
}

void NullBackend::texture_free(TextureId id) {
    resource_log_.push_back("free " + std::to_string(id));
    if (textures_.erase(id) == 0) {
        log_error(
            format("NullBackend: texture %llu is freed but does not exist.", static_cast<unsigned long long>(id)));
    }
    // Drops the finished frame too, so capture returns null for a freed target.
    finished_.erase(id);
}

void NullBackend::render_target_create(TextureId id, Vector2i size) {
    resource_log_.push_back("target " + std::to_string(id) + " " + size_text(size));
    if (id == 0 || textures_.contains(id)) {
        log_error(format("NullBackend: render target %llu is created twice (or is 0).",
                         static_cast<unsigned long long>(id)));
    }
    // Targets share the map with plain textures, so a batch can sample one and texture_free
    // releases it.
    textures_[id] = size;
}

ShaderCompileResult NullBackend::shader_compile(ShaderId id, const Shader& shader) {
    // A refused id is not entered in shaders_, so freeing it later logs an error.
    if (refused_paths_.contains(shader.get_path())) {
        resource_log_.push_back("refused " + std::to_string(id) + " " + shader.get_path());
        return {false, "0:1: error: refused by the null backend"};
    }
    resource_log_.push_back("compile " + std::to_string(id) + " " + shader.get_path());
    shaders_.insert(id);
    return {true, {}};
}

void NullBackend::shader_free(ShaderId id) {
    resource_log_.push_back("free shader " + std::to_string(id));
    if (shaders_.erase(id) == 0) {
        log_error(format("NullBackend: shader %llu is freed but was not compiled.",
                         static_cast<unsigned long long>(id)));
    }
}

void NullBackend::begin_frame(const FrameTarget& target, Color clear) {
    if (in_frame_) {
        log_error("NullBackend: begin_frame inside a frame.");
    }
    if (target.render_target != 0 && !textures_.contains(target.render_target)) {
        log_error(format("NullBackend: a frame on render target %llu, which does not exist.",
                         static_cast<unsigned long long>(target.render_target)));
    }
    in_frame_ = true;
    target_ = target;
    clear_ = clear;
    // The dump covers one frame, however many submits it has.
    last_dump_.clear();
}

void NullBackend::submit(const DrawList& list) {
    if (!in_frame_) {
        log_error("NullBackend: submit outside a frame.");
    }
    for (const Batch& batch : list.batches) {
        // Indices must form whole triangles and both ranges must end inside their lists: 6 indices
        // from 6 on need a list of at least 12. A negative material passes, meaning the default
        // one.
        const bool in_range = batch.index_count % 3 == 0 &&
                              batch.first_index + batch.index_count <= list.indices.size() &&
                              batch.first_item + batch.item_count <= list.items.size() &&
                              batch.material < static_cast<int32_t>(list.materials.size());
        if (!in_range || (batch.texture != 0 && !textures_.contains(batch.texture))) {
            log_error(format("NullBackend: batch %zu refers to ranges or a texture that do not exist.",
                             last_dump_.size()));
        }
        // The dump's length is the batch number, so numbering runs on across the submits of a
        // frame.
        std::string line = std::to_string(last_dump_.size()) + ": tex " + std::to_string(batch.texture);
        if (batch.texture != 0) line += " (" + size_text(batch.texture_size) + ")";
        line += std::string(" ") + texture_filter_name(batch.filter) + " " + texture_repeat_name(batch.repeat) + " " +
                blend_mode_name(batch.blend) + " ";
        // The in_range test keeps a bad material index from reaching the list; such a batch prints
        // as "default".
        line += batch.material >= 0 && in_range ? list.materials[static_cast<size_t>(batch.material)].path : "default";
        if (batch.clip) {
            line += format(" clip (%d, %d, %d, %d)", batch.scissor.position.x, batch.scissor.position.y,
                           batch.scissor.size.x, batch.scissor.size.y);
        }
        line += " tris " + std::to_string(batch.index_count / 3);
        if (in_range) line += " items " + item_names(list, batch);
        last_dump_.push_back(std::move(line));
    }
    // Holds the latest submit alone, unlike the dump, which gathers them all.
    last_list_ = list;
}

void NullBackend::end_frame() {
    if (!in_frame_) {
        log_error("NullBackend: end_frame outside a frame.");
        // Returning here keeps an unmatched end from counting a frame or storing a result again.
        return;
    }
    in_frame_ = false;
    finished_[target_.render_target] = {target_.size, clear_};
    // Id 0 is refused for textures, so here it can stand for the frame that has no render target.
    if (target_.render_target == 0) {
        ++frames_drawn_;
    } else {
        ++offscreen_frames_drawn_;
    }
}

std::shared_ptr<Image> NullBackend::capture(TextureId render_target) {
    const auto found = finished_.find(render_target);
    if (found == finished_.end()) {
        return nullptr;
    }
    std::shared_ptr<Image> image = Image::create(found->second.size.x, found->second.size.y, Image::Format::RGBA8);
    // Creation fails for a size no image may have, and null is then passed on. Otherwise the
    // picture is the clear colour throughout, whatever was submitted.
    if (image) {
        image->fill(found->second.clear);
    }
    return image;
}

}  // namespace engine
