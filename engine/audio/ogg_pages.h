#pragma once
// The pages of an Ogg file held in memory, in file order, for the demuxers of videos and their sound tracks. Bytes
// that belong to no valid page (garbage, a page whose checksum fails) are skipped. One reader per thread; the file
// is shared read-only.

#include <ogg/ogg.h>

#include <memory>
#include <string>

namespace engine {

class OggPages {
public:
    explicit OggPages(std::shared_ptr<const std::string> file);
    OggPages(const OggPages&) = delete;
    OggPages& operator=(const OggPages&) = delete;
    ~OggPages();

    // False at the end of the file.
    bool next(ogg_page& page);
    // Some valid page was found.
    bool found_any() const { return found_any_; }

private:
    std::shared_ptr<const std::string> file_;
    ogg_sync_state sync_{};
    size_t position_ = 0;
    bool found_any_ = false;
};

}  // namespace engine
