#pragma once
// The game's audio controls in the pixel style: the gear and music-note icons painted pixel by pixel (with a red
// slash when off) and cached for the process, and `AudioButton`, a tier-styled square button showing one of them.

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/button.h"

namespace engine {
class Image;
class Texture;
}  // namespace engine

namespace audio_icon_art {

// Kinds `settings` (gear) and `mute` (music note); sizes 28 and 32. Anything else logs and answers none.
std::shared_ptr<engine::Texture> texture(std::string_view kind, int pixels, bool muted = false);
// The painted picture behind texture(), uncached; null for what texture() refuses.
std::shared_ptr<engine::Image> paint(std::string_view kind, int pixels, bool muted);

}  // namespace audio_icon_art

class AudioButton final : public engine::Button {
public:
    static constexpr const char* GROUP = "audio_buttons";

    AudioButton();

    std::string kind = "mute";
    void set_large_icon(bool large);
    bool is_large_icon() const { return large_icon_; }
    // The mute kind is off while everything is muted; the settings kind never is.
    bool is_off() const;

protected:
    void _process(double delta) override;
    void _draw() override;

private:
    void restyle();

    bool large_icon_ = false;
    int64_t styled_tier_ = -1;
};
