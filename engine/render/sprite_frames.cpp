/*
 * Holds named animations in a vector and looks them up by a linear search on the name. The getters
 * and edits go through find() or frame_at(), which log the failure themselves, so callers just
 * return a neutral value. An edit raises version_ after it has taken effect; a refused one leaves
 * it alone, so users comparing versions see no false change. The pointers these lookups return
 * point into the vectors and must not be kept across an add or a remove.
 */
#include "engine/render/sprite_frames.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"

namespace engine {

std::shared_ptr<SpriteFrames> SpriteFrames::create() {
    std::shared_ptr<SpriteFrames> frames(new SpriteFrames());
    frames->animations_.push_back({"default", 5.0, true, {}});
    return frames;
}

// Shares the search with the const overload; casting const away is valid because this object is
// itself not const.
SpriteFrames::Animation* SpriteFrames::find(std::string_view name, const char* operation) {
    return const_cast<Animation*>(std::as_const(*this).find(name, operation));
}

// A null `operation` makes this a silent probe, for callers to whom a missing name is no error.
const SpriteFrames::Animation* SpriteFrames::find(std::string_view name, const char* operation) const {
    const auto found = std::find_if(animations_.begin(), animations_.end(),
                                    [name](const Animation& a) { return a.name == name; });
    if (found == animations_.end()) {
        if (operation) {
            log_error(format("SpriteFrames::%s: there is no animation '%s'.", operation, std::string(name).c_str()));
        }
        return nullptr;
    }
    return &*found;
}

// Gives one error per failure: find() reports a missing animation, and the range check here a bad
// index. With 3 frames, 0 to 2 pass and 3 is refused. `operation` goes into the message, so it
// must not be null.
const SpriteFrames::Frame* SpriteFrames::frame_at(std::string_view name, int index, const char* operation) const {
    const Animation* animation = find(name, operation);
    if (!animation) {
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(animation->frames.size())) {
        log_error(format("SpriteFrames::%s: animation '%s' has no frame %d (it has %zu).", operation,
                         animation->name.c_str(), index, animation->frames.size()));
        return nullptr;
    }
    return &animation->frames[static_cast<size_t>(index)];
}

void SpriteFrames::add_animation(const std::string& name) {
    if (find(name, nullptr)) {
        log_error(format("SpriteFrames::add_animation: '%s' exists already.", name.c_str()));
        return;
    }
    animations_.push_back({name, 5.0, true, {}});
    ++version_;
}

bool SpriteFrames::has_animation(std::string_view name) const { return find(name, nullptr) != nullptr; }

void SpriteFrames::remove_animation(std::string_view name) {
    if (const Animation* animation = find(name, "remove_animation")) {
        // The pointer's distance from the start of the vector is the index to erase: the third
        // animation gives 2. Later animations move down and keep their order.
        animations_.erase(animations_.begin() + (animation - animations_.data()));
        ++version_;
    }
}

void SpriteFrames::rename_animation(std::string_view name, const std::string& new_name) {
    // Renaming an animation to its own name is let through, since the name found would be its own.
    // It still counts as a change and raises the version.
    if (name != new_name && find(new_name, nullptr)) {
        log_error(format("SpriteFrames::rename_animation: '%s' exists already.", new_name.c_str()));
        return;
    }
    if (Animation* animation = find(name, "rename_animation")) {
        animation->name = new_name;
        ++version_;
    }
}

std::vector<std::string> SpriteFrames::get_animation_names() const {
    std::vector<std::string> names;
    for (const Animation& animation : animations_) names.push_back(animation.name);
    return names;
}

void SpriteFrames::set_animation_speed(std::string_view name, double fps) {
    // Written as a negated comparison so that NaN is refused too: every comparison with NaN is
    // false, and `fps < 0.0` would let it pass. A speed of 0 is accepted.
    if (!(fps >= 0.0)) {
        log_error(format("SpriteFrames::set_animation_speed: %s frames per second is refused.",
                         format_real(fps).c_str()));
        return;
    }
    if (Animation* animation = find(name, "set_animation_speed")) {
        animation->fps = fps;
        ++version_;
    }
}

double SpriteFrames::get_animation_speed(std::string_view name) const {
    const Animation* animation = find(name, "get_animation_speed");
    return animation ? animation->fps : 0.0;
}

void SpriteFrames::set_animation_loop(std::string_view name, bool loop) {
    if (Animation* animation = find(name, "set_animation_loop")) {
        animation->loop = loop;
        ++version_;
    }
}

bool SpriteFrames::get_animation_loop(std::string_view name) const {
    const Animation* animation = find(name, "get_animation_loop");
    return animation && animation->loop;
}

void SpriteFrames::add_frame(std::string_view name, std::shared_ptr<Texture> texture, double duration, int index) {
    Animation* animation = find(name, "add_frame");
    if (!animation) {
        return;
    }
    const auto count = static_cast<int>(animation->frames.size());
    // An index outside 0 to count means the end. With 3 frames, -1, 3 and 7 all append, while 1
    // inserts before the present frame 1.
    const int at = index < 0 || index > count ? count : index;
    animation->frames.insert(animation->frames.begin() + at, Frame{std::move(texture), std::max(duration, 0.0)});
    ++version_;
}

void SpriteFrames::set_frame(std::string_view name, int index, std::shared_ptr<Texture> texture, double duration) {
    // Replaces the whole frame, so a call that leaves out the duration sets it back to 1 and does
    // not keep the old one.
    if (auto* frame = const_cast<Frame*>(frame_at(name, index, "set_frame"))) {
        *frame = {std::move(texture), std::max(duration, 0.0)};
        ++version_;
    }
}

void SpriteFrames::remove_frame(std::string_view name, int index) {
    if (const Frame* frame = frame_at(name, index, "remove_frame")) {
        // frame_at() has just found this name, so the second lookup cannot fail and needs no
        // operation name. It is there to get an animation that can be changed.
        Animation* animation = find(name, nullptr);
        animation->frames.erase(animation->frames.begin() + (frame - animation->frames.data()));
        ++version_;
    }
}

// Removes the frames only; the animation stays with its name, speed and loop flag.
void SpriteFrames::clear(std::string_view name) {
    if (Animation* animation = find(name, "clear")) {
        animation->frames.clear();
        ++version_;
    }
}

int SpriteFrames::get_frame_count(std::string_view name) const {
    const Animation* animation = find(name, "get_frame_count");
    return animation ? static_cast<int>(animation->frames.size()) : 0;
}

std::shared_ptr<Texture> SpriteFrames::get_frame_texture(std::string_view name, int index) const {
    const Frame* frame = frame_at(name, index, "get_frame_texture");
    // Null can also mean a frame that was added without a texture.
    return frame ? frame->texture : nullptr;
}

double SpriteFrames::get_frame_duration(std::string_view name, int index) const {
    const Frame* frame = frame_at(name, index, "get_frame_duration");
    return frame ? frame->duration : 0.0;
}

}  // namespace engine
