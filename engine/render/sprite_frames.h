#pragma once
// SpriteFrames: named animations of frames for AnimatedSprite2D, built in code. A Resource shared by reference: a
// change (a new speed, a frame added) shows in every sprite using the set.
//
// An animation has a speed in frames per second (5 by default), a loop flag (on by default) and frames, each a
// texture with a relative duration (1 by default: a frame lasts duration / fps seconds). A new set holds one empty
// animation, "default". Names are unique; calls naming an animation that does not exist log an error and change
// nothing (getters answer 0, false or null).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/resource.h"

namespace engine {

class Texture;

class SpriteFrames final : public Resource {
public:
    static std::shared_ptr<SpriteFrames> create();

    void add_animation(const std::string& name);
    bool has_animation(std::string_view name) const;
    void remove_animation(std::string_view name);
    void rename_animation(std::string_view name, const std::string& new_name);
    // In the order they were added.
    std::vector<std::string> get_animation_names() const;

    // Refused (error) for a speed below 0.
    void set_animation_speed(std::string_view name, double fps);
    double get_animation_speed(std::string_view name) const;
    void set_animation_loop(std::string_view name, bool loop);
    bool get_animation_loop(std::string_view name) const;

    // At `index` (−1: at the end). Durations below 0 count as 0.
    void add_frame(std::string_view name, std::shared_ptr<Texture> texture, double duration = 1.0, int index = -1);
    void set_frame(std::string_view name, int index, std::shared_ptr<Texture> texture, double duration = 1.0);
    void remove_frame(std::string_view name, int index);
    void clear(std::string_view name);
    int get_frame_count(std::string_view name) const;
    std::shared_ptr<Texture> get_frame_texture(std::string_view name, int index) const;
    double get_frame_duration(std::string_view name, int index) const;

    // Grows with every change, so that users know when to look again.
    uint64_t get_version() const { return version_; }

private:
    struct Frame {
        std::shared_ptr<Texture> texture;
        double duration = 1.0;
    };
    struct Animation {
        std::string name;
        double fps = 5.0;
        bool loop = true;
        std::vector<Frame> frames;
    };

    SpriteFrames() = default;
    Animation* find(std::string_view name, const char* operation);
    const Animation* find(std::string_view name, const char* operation) const;
    const Frame* frame_at(std::string_view name, int index, const char* operation) const;

    std::vector<Animation> animations_;
    uint64_t version_ = 1;
};

}  // namespace engine
