/*
 * Picks the device that drives the mixer, publishes the server through a file-wide pointer, and
 * turns finished voices into calls on their players. The pointer is set once the device is in
 * place and cleared on destruction. A voice's tag is read as an object id, so a player that has
 * gone is simply not found.
 */
#include "engine/audio/audio_server.h"

#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/object.h"

namespace engine {

namespace {

AudioServer* current_server = nullptr;

}  // namespace

std::unique_ptr<AudioServer> AudioServer::create(const AudioServerOptions& options) {
    if (current_server) {
        log_error("AudioServer::create: an audio server exists already; there is one per process.");
        return nullptr;
    }
    std::unique_ptr<AudioServer> server(new AudioServer());
    if (!options.headless) {
        std::string error;
        server->device_ = open_sdl_audio_device(server->mixer_, error);
        if (!server->device_) {
            log_warning(format("No audio output device opens (%s); mixing without sound.", error.c_str()));
        }
    }
    // Reached both when headless and when SDL fails, so a server handed out has a device and
    // update can use it unchecked.
    if (!server->device_) {
        server->device_ = std::make_unique<NullAudioDevice>(server->mixer_);
    }
    current_server = server.get();
    return server;
}

AudioServer* AudioServer::get() {
    return current_server;
}

AudioServer::~AudioServer() {
    device_.reset();
    if (current_server == this) current_server = nullptr;
}

void AudioServer::update(double frame_seconds) {
    // Comes first so that a voice ending during this advance is reported in the same update.
    device_->advance(frame_seconds);
    for (const FinishedVoice& finished : mixer_.take_finished_voices()) {
        // The player may be gone by now, or freed by an earlier handler of this loop.
        if (auto* player = dynamic_cast<AudioStreamPlayer*>(object_from_id(finished.tag))) {
            player->voice_finished(finished.voice);
        }
    }
}

}  // namespace engine
