#pragma once
// Music files: Ogg Vorbis made by libvorbisenc.

#include <string>

#include "tools/bake/kit/sound.h"

namespace bake {

// The sound as one logical Ogg Vorbis stream with the given serial number, in libvorbisenc's quality mode
// (−0.1 smallest .. 1 best). The comment header holds the encoder's vendor string alone and the last page ends the
// stream at the sound's exact length, so the same sound always gives the same bytes and a decoder gives back
// exactly its frames. Empty, with an error logged, when the encoder refuses the rate, channels or quality.
std::string encode_ogg_vorbis(const Sound& sound, float quality, int serial);

}  // namespace bake
