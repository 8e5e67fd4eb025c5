#pragma once
// Every packaged resource the bakers write into res/: the path the game loads it by, its kind and, for a picture,
// a sound or a video, its shape. Bakers refuse to write anything not listed here, and the bake tests hold res/ to
// this table, so code that loads a resource can rely on what it lists.

#include <cstdint>
#include <span>
#include <string_view>

namespace bake {

// Pictures are PNG; sounds are 16-bit PCM WAV (.wav) or Ogg Vorbis (.ogg); videos are Ogg Theora (.ogv).
enum class ResourceKind { Picture, Table, Font, Text, Audio, Video };

struct BakedResource {
    std::string_view path;
    ResourceKind kind;
    int width = 0;  // pictures and videos, in pixels
    int height = 0;
    int rate = 0;        // sounds: frames a second; videos: pictures a second
    int channels = 0;    // sounds
    int64_t length = 0;  // sounds: frames (a looping sound's loop); videos: pictures
};

inline constexpr BakedResource MANIFEST[] = {
    {"Fonts/pixel_font.png", ResourceKind::Picture, 1024, 320},
    {"Fonts/pixel_font.json", ResourceKind::Table},
    {"Fonts/Inter-SemiBold.otf", ResourceKind::Font},
    {"Fonts/OFL.txt", ResourceKind::Text},
    {.path = "sfx/drumroll.wav", .kind = ResourceKind::Audio, .rate = 22050, .channels = 1, .length = 66150},
    {.path = "sfx/reveal.wav", .kind = ResourceKind::Audio, .rate = 22050, .channels = 1, .length = 35280},
    {.path = "new map tileset/portal_transition_sound.wav", .kind = ResourceKind::Audio, .rate = 22050,
     .channels = 1, .length = 70560},
    // The zones' dialogue stills; castle_1 is also the hub's first castle still and caverns its caverns poster.
    {"UI/menu/castle_1.png", ResourceKind::Picture, 768, 1376},
    {"UI/story/throne_arrival.png", ResourceKind::Picture, 768, 1376},
    {"UI/menu/video/caverns.png", ResourceKind::Picture, 768, 1276},
    {"UI/story/desert_arrival.png", ResourceKind::Picture, 768, 1376},
    {"UI/story/snow_arrival.png", ResourceKind::Picture, 768, 1376},
    // Journeys of 4 s, silent: the journey screen plays its own sound.
    {.path = "UI/story/video/portal.ogv", .kind = ResourceKind::Video, .width = 432, .height = 768, .rate = 24,
     .length = 96},
    {.path = "UI/story/video/castleground.ogv", .kind = ResourceKind::Video, .width = 432, .height = 768, .rate = 24,
     .length = 96},
    {.path = "UI/story/video/cavern_arrival.ogv", .kind = ResourceKind::Video, .width = 432, .height = 768,
     .rate = 24, .length = 96},
    {.path = "UI/story/video/cavern_to_desert.ogv", .kind = ResourceKind::Video, .width = 432, .height = 768,
     .rate = 24, .length = 96},
    {.path = "UI/story/video/iceberg.ogv", .kind = ResourceKind::Video, .width = 432, .height = 768, .rate = 24,
     .length = 96},
    // Loops of 38.4 s.
    {.path = "Audio/lantern_light.ogg", .kind = ResourceKind::Audio, .rate = 44100, .channels = 1,
     .length = 1693440},
    {.path = "Audio/night_run.ogg", .kind = ResourceKind::Audio, .rate = 44100, .channels = 1, .length = 1693440},
};

constexpr const BakedResource* find_baked(std::string_view path,
                                         std::span<const BakedResource> manifest = MANIFEST) {
    for (const BakedResource& entry : manifest) {
        if (entry.path == path) return &entry;
    }
    return nullptr;
}

}  // namespace bake
