/*
 * Copies an in-memory file into libogg's sync state chunk by chunk and hands out the pages found
 * there. The read position persists between calls, so each one resumes where the last stopped.
 */
#include "engine/audio/ogg_pages.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

constexpr size_t kFeedChunk = 64 * 1024;

}  // namespace

OggPages::OggPages(std::shared_ptr<const std::string> file) : file_(std::move(file)) {
    ogg_sync_init(&sync_);
}

OggPages::~OggPages() {
    ogg_sync_clear(&sync_);
}

bool OggPages::next(ogg_page& page) {
    for (;;) {
        const int got = ogg_sync_pageout(&sync_, &page);
        if (got == 1) {
            found_any_ = true;
            return true;
        }
        if (got < 0) continue;  // skipped bytes up to the next page
        if (position_ >= file_->size()) return false;
        // A file of 150,000 bytes goes in as 65,536, 65,536 and 18,928.
        const size_t chunk = std::min(kFeedChunk, file_->size() - position_);
        char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(chunk));
        if (!buffer) return false;
        std::memcpy(buffer, file_->data() + position_, chunk);
        ogg_sync_wrote(&sync_, static_cast<long>(chunk));
        position_ += chunk;
    }
}

}  // namespace engine
