/*
 * Checks what a baker produced against its manifest entry, encodes it and puts it in place under
 * the root folder. Each write_ method looks up the entry first, then compares kind and shape, and
 * only then encodes, so a refused file costs no encoding and leaves the old one untouched.
 * Refusals and failed writes both end in the one flag `failed_`, which is never cleared. A baker
 * may therefore ignore the single results and go on, since run_baker() reads the flag at the end.
 */
#include "tools/bake/kit/output.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/strings.h"
#include "tools/bake/kit/vorbis.h"

// Only the JPEG writer is used; the header comes with Debian's libstb-dev, as the engine's decoder does.
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace bake {
namespace {

// Through a companion file renamed over the target, so that a reader sees the old file or the new one.
engine::Error replace_file(const std::string& path, std::string_view bytes) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) {
        engine::log_error(engine::format("Bake: the folder of '%s' cannot be made: %s.", path.c_str(),
                                         error.message().c_str()));
        return engine::Error::CantCreate;
    }
    // The companion lies in the target's own folder, so the rename does not have to cross from one
    // file system to another. Two writers of the same path would share this name.
    const std::string companion = path + ".tmp";
    {
        std::ofstream file(companion, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so the test after it covers a failed open, write
        // or flush alike. It must also come before the rename, or the target could be replaced by
        // a file that is not complete.
        file.close();
        if (!file) {
            engine::log_error(engine::format("Bake: '%s' cannot be written.", companion.c_str()));
            std::filesystem::remove(companion, error);
            return engine::Error::FileCantWrite;
        }
    }
    std::filesystem::rename(companion, path, error);
    if (error) {
        // Logged before the removal, because remove() reuses `error` and would overwrite the
        // reason.
        engine::log_error(engine::format("Bake: '%s' cannot replace '%s': %s.", companion.c_str(), path.c_str(),
                                         error.message().c_str()));
        std::filesystem::remove(companion, error);
        return engine::Error::FileCantWrite;
    }
    return engine::Error::Ok;
}

}  // namespace

// An empty picture is refused before anything touches the disk. The caller's image is never
// changed, as the clean-up of transparent pixels works on a copy of the data.
engine::Error write_png_file(const std::string& path, const engine::Image& image) {
    if (image.is_empty()) {
        engine::log_error(engine::format("Bake: '%s' is not written: the picture is empty.", path.c_str()));
        return engine::Error::InvalidParameter;
    }
    std::vector<uint8_t> png;
    if (image.format() == engine::Image::Format::RGBA8) {
        std::vector<uint8_t> pixels = image.get_data();
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // A pixel of (200, 10, 10, 0) is stored as (0, 0, 0, 0), while one with alpha 1 keeps
            // its colour.
            if (pixels[i + 3] == 0) pixels[i] = pixels[i + 1] = pixels[i + 2] = 0;
        }
        png = engine::Image::create_from_data(image.width(), image.height(), image.format(), std::move(pixels))
                  ->save_png_to_memory();
    } else {
        png = image.save_png_to_memory();
    }
    if (png.empty()) return engine::Error::Failed;
    return replace_file(path, {reinterpret_cast<const char*>(png.data()), png.size()});
}

// Converts a duplicate, since convert() works in place and the caller's picture is const. Every
// failure comes back as an empty string, which write_picture() turns into a refusal.
std::string encode_jpeg(const engine::Image& image) {
    if (image.is_empty()) return {};
    const std::shared_ptr<engine::Image> rgba = image.duplicate();
    rgba->convert(engine::Image::Format::RGBA8);
    std::string bytes;
    // The writer takes a plain function pointer, so the lambda captures nothing and gets the
    // string through `context`. It is called repeatedly with pieces of the file, which is why it
    // appends.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    const std::vector<uint8_t>& pixels = rgba->get_data();
    if (stbi_write_jpg_to_func(append, &bytes, rgba->width(), rgba->height(), 4, pixels.data(), JPEG_QUALITY) == 0) {
        return {};
    }
    return bytes;
}

// Answers false every time, so that a check can log, mark the bake failed and leave in a single
// return statement. The views need not end in a null character, hence the explicit lengths in the
// format.
bool BakeOutput::refuse(std::string_view path, std::string_view reason) {
    engine::log_error(engine::format("Bake: '%.*s' is not written: %.*s.", static_cast<int>(path.size()),
                                     path.data(), static_cast<int>(reason.size()), reason.data()));
    failed_ = true;
    return false;
}

// replace_file() has already logged the reason when it fails, so only the flag is set here and
// refuse() is not called.
bool BakeOutput::store(std::string_view path, std::string_view bytes) {
    if (replace_file(root_ + "/" + std::string(path), bytes) == engine::Error::Ok) return true;
    failed_ = true;
    return false;
}

// The size must match the manifest exactly; nothing is scaled or cropped to fit. The path's ending
// decides the encoding only after these checks have passed.
bool BakeOutput::write_picture(std::string_view path, const engine::Image& image) {
    const BakedResource* entry = find_baked(path, manifest_);
    if (entry == nullptr) return refuse(path, "the manifest does not list it");
    if (entry->kind != ResourceKind::Picture) return refuse(path, "the manifest does not list it as a picture");
    if (image.width() != entry->width || image.height() != entry->height) {
        return refuse(path, engine::format("it is %d x %d, the manifest says %d x %d", image.width(),
                                           image.height(), entry->width, entry->height));
    }
    if (engine::ends_with(path, ".jpeg") || engine::ends_with(path, ".jpg")) {
        const std::string jpeg = encode_jpeg(image);
        if (jpeg.empty()) return refuse(path, "its JPEG encode failed");
        return store(path, jpeg);
    }
    if (write_png_file(root_ + "/" + std::string(path), image) == engine::Error::Ok) return true;
    failed_ = true;
    return false;
}

// For a sound the manifest's `rate` is in hertz and its `length` counts frames, so a sound that is
// one frame too long is already refused.
bool BakeOutput::write_sound(std::string_view path, const Sound& sound) {
    const BakedResource* entry = find_baked(path, manifest_);
    if (entry == nullptr) return refuse(path, "the manifest does not list it");
    if (entry->kind != ResourceKind::Audio) return refuse(path, "the manifest does not list it as a sound");
    if (sound.rate != entry->rate || sound.channels != entry->channels || sound.frames() != entry->length) {
        return refuse(path, engine::format("it has %lld frames of %d channels at %d Hz, the manifest says %lld of "
                                           "%d at %d Hz",
                                           static_cast<long long>(sound.frames()), sound.channels, sound.rate,
                                           static_cast<long long>(entry->length), entry->channels, entry->rate));
    }
    if (engine::ends_with(path, ".wav")) return store(path, encode_wav(sound));
    if (!engine::ends_with(path, ".ogg")) return refuse(path, "a sound is a .wav or an .ogg file");
    // Keeping the low 31 bits makes the serial a non-negative int: a hash of 0x80000001 gives 1.
    const auto serial = static_cast<int>(engine::value_hash(path) & 0x7FFFFFFF);
    const std::string file = encode_ogg_vorbis(sound, MUSIC_QUALITY, serial);
    if (file.empty()) return refuse(path, "the encoder gave nothing");
    return store(path, file);
}

// Here the manifest's `rate` means pictures a second and its `length` the number of pictures. The
// empty file is tested before the shape, so a failed encode is reported as such and not as a
// mismatch.
bool BakeOutput::write_video(std::string_view path, const EncodedVideo& video) {
    const BakedResource* entry = find_baked(path, manifest_);
    if (entry == nullptr) return refuse(path, "the manifest does not list it");
    if (entry->kind != ResourceKind::Video) return refuse(path, "the manifest does not list it as a video");
    if (video.file.empty()) return refuse(path, "its encode failed");
    if (video.width != entry->width || video.height != entry->height || video.fps != entry->rate ||
        video.pictures != entry->length) {
        return refuse(path, engine::format("it has %lld pictures of %d x %d at %d a second, the manifest says %lld "
                                           "of %d x %d at %d",
                                           static_cast<long long>(video.pictures), video.width, video.height,
                                           video.fps, static_cast<long long>(entry->length), entry->width,
                                           entry->height, entry->rate));
    }
    return store(path, video.file);
}

// Kinds with a shape are turned away, so that neither this method nor copy_file() can be used to
// get round the checks of the other writers.
bool BakeOutput::write_file(std::string_view path, std::string_view bytes) {
    const BakedResource* entry = find_baked(path, manifest_);
    if (entry == nullptr) return refuse(path, "the manifest does not list it");
    switch (entry->kind) {
        case ResourceKind::Picture: return refuse(path, "the manifest lists it as a picture");
        case ResourceKind::Audio: return refuse(path, "the manifest lists it as a sound");
        case ResourceKind::Video: return refuse(path, "the manifest lists it as a video");
        case ResourceKind::Table:
        case ResourceKind::Font:
        case ResourceKind::Text: break;
    }
    return store(path, bytes);
}

// Reads the whole source into memory first and leaves the manifest check to write_file(). A source
// that cannot be opened is therefore reported even when the path is not listed either.
bool BakeOutput::copy_file(std::string_view path, const std::string& source) {
    std::ifstream file(source, std::ios::binary);
    if (!file.is_open()) return refuse(path, engine::format("its source '%s' cannot be opened", source.c_str()));
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return refuse(path, engine::format("its source '%s' cannot be read", source.c_str()));
    return write_file(path, bytes);
}

// The bake is not stopped by a failed write: with one refusal among many files, the others are
// still written and the status is 1.
int run_baker(int argc, char** argv, const std::function<void(BakeOutput&)>& bake) {
    if (argc != 2) {
        engine::log_error(engine::format("Usage: %s RES_DIR", argc > 0 ? argv[0] : "baker"));
        return 2;
    }
    BakeOutput output(argv[1]);
    bake(output);
    return output.failed() ? 1 : 0;
}

}  // namespace bake
