/*
 * Scoped loaders form a stack linked through outer_, so they must be destroyed in reverse order of
 * construction; load_video asks the top one, or reads a Theora file when there is none.
 */
#include "engine/video/video_loader.h"

#include "engine/video/video_stream_theora.h"

namespace engine {

namespace {

ScopedVideoLoader* innermost = nullptr;

}  // namespace

ScopedVideoLoader::ScopedVideoLoader(VideoLoader loader) : loader_(std::move(loader)), outer_(innermost) {
    innermost = this;
}

ScopedVideoLoader::~ScopedVideoLoader() {
    innermost = outer_;
}

std::shared_ptr<VideoStream> load_video(std::string_view path) {
    if (innermost) return innermost->loader_(std::string(path));
    return VideoStreamTheora::load(path);
}

}  // namespace engine
