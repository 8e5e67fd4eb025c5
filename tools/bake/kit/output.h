#pragma once
// How bakers write into res/: only what the manifest lists, pictures encoded the same way every time, and files
// replaced whole so an interrupted bake never leaves half a file behind.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/error.h"
#include "engine/render/image.h"
#include "tools/bake/kit/sound.h"
#include "tools/bake/kit/theora.h"
#include "tools/bake/manifest.h"

namespace bake {

// Writes the picture as PNG, making the parent folders. Fully transparent pixels are stored as transparent black,
// so pictures that look the same give the same bytes.
engine::Error write_png_file(const std::string& path, const engine::Image& image);
// The picture as a baseline JPEG at JPEG_QUALITY, its alpha dropped; empty when it cannot be encoded.
inline constexpr int JPEG_QUALITY = 90;
std::string encode_jpeg(const engine::Image& image);

// The baked files under one root folder, by the paths the game loads them by. A path the manifest does not list, a
// picture, sound or video of another shape than listed, or a file of the wrong kind is refused: nothing is written,
// the reason is logged and the bake counts as failed, so a baker cannot drift from what the game expects.
class BakeOutput {
public:
    // libvorbisenc's quality scale: small files that keep a chiptune clean.
    static constexpr float MUSIC_QUALITY = 0.3F;

    explicit BakeOutput(std::string root, std::span<const BakedResource> manifest = MANIFEST)
        : root_(std::move(root)), manifest_(manifest) {}

    const std::string& root() const { return root_; }
    bool failed() const { return failed_; }

    // As its path's ending says: ".jpeg" or ".jpg" a JPEG (for the large backdrops listed so), else a PNG.
    bool write_picture(std::string_view path, const engine::Image& image);
    // As its path's ending says: ".wav" 16-bit PCM; ".ogg" Ogg Vorbis at MUSIC_QUALITY, its serial number drawn
    // from the path so that every file keeps its own.
    bool write_sound(std::string_view path, const Sound& sound);
    bool write_video(std::string_view path, const EncodedVideo& video);
    // Tables, texts, fonts: the kinds that have no shape to check.
    bool write_file(std::string_view path, std::string_view bytes);
    bool copy_file(std::string_view path, const std::string& source);
    // For a file the baker cannot make: logs the reason, marks the bake failed and answers false.
    bool refuse(std::string_view path, std::string_view reason);

private:
    bool store(std::string_view path, std::string_view bytes);

    std::string root_;
    std::span<const BakedResource> manifest_;
    bool failed_ = false;
};

// The main of every baker: `<baker> RES_DIR` runs the bake into RES_DIR; the exit status is 0 when every write
// succeeded, 1 when one failed and 2 for a wrong command line.
int run_baker(int argc, char** argv, const std::function<void(BakeOutput&)>& bake);

}  // namespace bake
