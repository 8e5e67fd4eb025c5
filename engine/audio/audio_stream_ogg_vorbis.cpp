/*
 * Plays Vorbis sound from encoded bytes held in memory, decoding as a voice reads. A file that is
 * Vorbis as a whole goes through vorbisfile, which can seek and loop; a Vorbis track among other
 * Ogg streams is decoded packet by packet with libvorbis and reaches its start by decoding and
 * dropping frames. Loading opens a temporary decoder to check the channels and rate and find the
 * length, then keeps just these values and the bytes. Playbacks open their own decoder over the
 * shared bytes, so voices do not disturb one another.
 */
#include "engine/audio/audio_stream_ogg_vorbis.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/audio/ogg_pages.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

// The texts are clauses that callers put after a colon in their log messages. They are literals,
// so the pointer stays valid.
const char* vorbis_error_text(long code) {
    switch (code) {
        case OV_EREAD: return "the data cannot be read";
        case OV_ENOTVORBIS: return "it is not Ogg Vorbis";
        case OV_EVERSION: return "its Vorbis version is not supported";
        case OV_EBADHEADER: return "its Vorbis headers are damaged";
        case OV_EFAULT: return "the decoder failed";
        case OV_EBADLINK: return "the stream is damaged";
        case OV_EINVAL: return "the stream cannot be seeked";
        default: return "the decoder failed";
    }
}

// The encoded file, read through vorbisfile's callbacks. Never moves once opened: the decoder keeps a pointer
// to the cursor.
class VorbisFile {
public:
    explicit VorbisFile(std::shared_ptr<const std::string> file) : file_(std::move(file)) {}
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;
    ~VorbisFile() {
        // After a failed open vorbisfile has already released its own state, so there is nothing
        // to clear.
        if (open_) ov_clear(&vf_);
    }

    // 0 or a vorbisfile error code.
    int open() {
        // The close callback is null because the shared pointer owns the bytes. Supplying seek and
        // tell makes the source seekable, which ov_pcm_total and ov_pcm_seek depend on.
        const ov_callbacks callbacks{&VorbisFile::read, &VorbisFile::seek, nullptr, &VorbisFile::tell};
        const int result = ov_open_callbacks(this, &vf_, nullptr, 0, callbacks);
        open_ = result == 0;
        return result;
    }

    OggVorbis_File* get() { return &vf_; }

private:
    static size_t read(void* out, size_t size, size_t count, void* source) {
        auto& self = *static_cast<VorbisFile*>(source);
        // Guards the division below.
        if (size == 0) return 0;
        // Follows fread: whole items are copied and their number returned, 0 at the end. With 10
        // bytes left and 4096 items of 1 byte asked for, 10 are copied. seek keeps position_
        // within the file, so the subtraction cannot wrap.
        const size_t items = std::min(count, (self.file_->size() - self.position_) / size);
        std::memcpy(out, self.file_->data() + self.position_, items * size);
        self.position_ += items * size;
        return items;
    }

    static int seek(void* source, ogg_int64_t offset, int whence) {
        auto& self = *static_cast<VorbisFile*>(source);
        const auto size = static_cast<ogg_int64_t>(self.file_->size());
        ogg_int64_t base = 0;
        if (whence == SEEK_CUR) {
            base = static_cast<ogg_int64_t>(self.position_);
        } else if (whence == SEEK_END) {
            base = size;
        } else if (whence != SEEK_SET) {
            return -1;
        }
        // The range is tested before adding, so base + offset cannot overflow. With 1000 bytes and
        // a base of 100, offsets from −100 to 900 pass; landing exactly on the end is allowed, as
        // vorbisfile does to measure the file. A refused seek leaves the position as it was.
        if (offset < -base || offset > size - base) return -1;
        self.position_ = static_cast<size_t>(base + offset);
        return 0;
    }

    static long tell(void* source) { return static_cast<long>(static_cast<VorbisFile*>(source)->position_); }

    std::shared_ptr<const std::string> file_;
    size_t position_ = 0;
    OggVorbis_File vf_{};
    bool open_ = false;
};

class OggVorbisPlayback final : public AudioPlayback {
public:
    OggVorbisPlayback(std::unique_ptr<VorbisFile> file, std::string name, int mix_rate, int64_t length, bool loops,
                      int64_t start_frame)
        : AudioPlayback(mix_rate, length, loops, start_frame), file_(std::move(file)), name_(std::move(name)) {}

    size_t read(std::span<StereoFrame> out) override {
        size_t filled = 0;
        // Keeps a looping stream that yields nothing from spinning on the audio thread: the first
        // end rewinds and clears this, and a second end with no frames between stops the playback.
        // It starts true so that an end met at the start of a call can still rewind.
        bool decoded_since_rewind = true;
        while (filled < out.size() && !ended_) {
            float** pcm = nullptr;
            int link = 0;
            // Often returns fewer frames than asked, hence the loop. The `pcm` arrays belong to
            // the decoder and hold just until its next call, so they are copied out at once.
            const long got = ov_read_float(file_->get(), &pcm, static_cast<int>(out.size() - filled), &link);
            if (got > 0) {
                // Looked up by link because chained sections of one file may differ in channel
                // count. A mono section uses channel 0 for both sides.
                const vorbis_info* info = ov_info(file_->get(), link);
                const int right = info && info->channels > 1 ? 1 : 0;
                for (long i = 0; i < got; ++i) {
                    out[filled++] = {pcm[0][i], pcm[right][i]};
                }
                decoded_since_rewind = true;
            } else if (got == OV_HOLE) {
                continue;  // a gap in the data; decoding goes on after it
            } else if (got == 0 && loops() && decoded_since_rewind) {
                if (ov_pcm_seek(file_->get(), 0) != 0) {
                    end_with_warning("it cannot be rewound to loop");
                }
                decoded_since_rewind = false;
            } else if (got == 0) {
                // The normal end, without a warning: a stream that does not loop, or one that gave
                // nothing after its rewind.
                ended_ = true;
            } else {
                end_with_warning(vorbis_error_text(got));
            }
        }
        return filled;
    }

private:
    // Called on the audio thread; the log is thread-safe.
    void end_with_warning(const char* reason) {
        log_warning(format("The music \"%s\" stops early: %s.", name_.c_str(), reason));
        // Stops the loop in read and makes later reads return 0, so a playback warns at most once.
        ended_ = true;
    }

    std::unique_ptr<VorbisFile> file_;
    std::string name_;
    bool ended_ = false;
};

// The Vorbis stream of a file: found, its headers read, then decoded packet by packet.
class VorbisTrack {
public:
    // NoTrack and Damaged are kept apart so that find_track can stay silent about a file without
    // Vorbis sound and log a broken one.
    enum class Found { Track, NoTrack, Damaged };

    // Both structures are initialised here, so the destructor can clear them however far open got.
    explicit VorbisTrack(std::shared_ptr<const std::string> file) : pages_(std::move(file)) {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    VorbisTrack(const VorbisTrack&) = delete;
    VorbisTrack& operator=(const VorbisTrack&) = delete;
    ~VorbisTrack() {
        // The block and decoder state exist only after a complete open. They are cleared before
        // the info, because the decoder state points to it.
        if (decoding_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
        if (stream_open_) ogg_stream_clear(&stream_);
    }

    Found open() {
        const Found found = find_stream();
        if (found != Found::Track) return found;
        // Vorbis starts with three header packets. find_stream has consumed the first, so two
        // remain, and vorbis_synthesis_init needs what all three set up.
        for (int header = 1; header < 3; ++header) {
            ogg_packet packet;
            if (!next_packet(packet) || vorbis_synthesis_headerin(&info_, &comment_, &packet) != 0) {
                return Found::Damaged;
            }
        }
        if (vorbis_synthesis_init(&dsp_, &info_) != 0) return Found::Damaged;
        vorbis_block_init(&dsp_, &block_);
        decoding_ = true;
        return Found::Track;
    }

    const vorbis_info& info() const { return info_; }

    // The next decoded frames; fewer than asked only at the end.
    size_t read(std::span<StereoFrame> out) {
        size_t filled = 0;
        while (filled < out.size()) {
            float** pcm = nullptr;
            // Frames the decoder already holds are used up before another packet is fed. If 1024
            // are ready and 512 are wanted, the other 512 stay there for the next call.
            const int available = vorbis_synthesis_pcmout(&dsp_, &pcm);
            if (available > 0) {
                const size_t taken = std::min(static_cast<size_t>(available), out.size() - filled);
                const int right = info_.channels > 1 ? 1 : 0;
                for (size_t i = 0; i < taken; ++i) out[filled++] = {pcm[0][i], pcm[right][i]};
                // Tells the decoder how many frames were used; without it the same ones would come
                // back on the next pass.
                vorbis_synthesis_read(&dsp_, static_cast<int>(taken));
                continue;
            }
            ogg_packet packet;
            if (!next_packet(packet)) break;
            // A packet that does not decode is dropped. One that does may still give no frames, as
            // the first audio packet does because blocks overlap, so the loop just asks again.
            if (vorbis_synthesis(&block_, &packet) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
        }
        return filled;
    }

    // Reads the rest of the file: the track's last granule position, its length in frames (0 when none).
    int64_t last_granule() {
        // Uses up the remaining pages, so the track cannot be decoded afterwards; find_track calls
        // this last, on its probe.
        int64_t last = 0;
        ogg_page page;
        while (pages_.next(page)) {
            // Other streams count their granules in their own units, so the serial number must
            // match. A position of −1 marks a page on which no packet ends.
            if (ogg_page_serialno(&page) == stream_.serialno && ogg_page_granulepos(&page) >= 0) {
                last = ogg_page_granulepos(&page);
            }
        }
        return last;
    }

private:
    // Among the file's opening pages, the first stream whose first packet is a Vorbis identification header.
    Found find_stream() {
        ogg_page page;
        // Ogg puts the opening pages of its streams together at the front, so the first page of
        // another kind ends the search.
        while (pages_.next(page) && ogg_page_bos(&page)) {
            ogg_stream_init(&stream_, ogg_page_serialno(&page));
            stream_open_ = true;
            ogg_packet packet;
            // The packet is first tested without touching info_, so a stream of another codec
            // leaves nothing behind in it. Once it is known to be Vorbis, a header that fails to
            // parse counts as damage, not as absence.
            if (ogg_stream_pagein(&stream_, &page) == 0 && ogg_stream_packetout(&stream_, &packet) == 1 &&
                vorbis_synthesis_idheader(&packet) == 1) {
                return vorbis_synthesis_headerin(&info_, &comment_, &packet) == 0 ? Found::Track : Found::Damaged;
            }
            ogg_stream_clear(&stream_);
            // Kept in step with the clear so that the destructor does not clear the stream a
            // second time.
            stream_open_ = false;
        }
        return Found::NoTrack;
    }

    // Packets lost to a damaged page are skipped; the decoder picks up after them.
    bool next_packet(ogg_packet& packet) {
        for (;;) {
            // 1 is a packet, a negative result a gap to step over, and 0 a request for another
            // page.
            const int got = ogg_stream_packetout(&stream_, &packet);
            if (got == 1) return true;
            if (got < 0) continue;
            ogg_page page;
            // Pages of the file's other streams, such as the picture of a video, are passed over
            // by serial number.
            do {
                if (!pages_.next(page)) return false;
            } while (ogg_page_serialno(&page) != stream_.serialno);
            ogg_stream_pagein(&stream_, &page);
        }
    }

    OggPages pages_;
    ogg_stream_state stream_{};
    bool stream_open_ = false;
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    bool decoding_ = false;
};

class SoundTrackPlayback final : public AudioPlayback {
public:
    // start_frame is expected in [0, length], which start_frame_for ensures. A larger one would
    // make left_ negative, and read converts it to an unsigned size.
    SoundTrackPlayback(std::unique_ptr<VorbisTrack> track, int mix_rate, int64_t length, int64_t start_frame)
        : AudioPlayback(mix_rate, length, false, start_frame),
          track_(std::move(track)),
          to_skip_(start_frame),
          left_(length - start_frame) {}

    size_t read(std::span<StereoFrame> out) override {
        std::array<StereoFrame, 512> dropped;
        // The skip runs inside the first read, so its cost grows with the start position. A start
        // at 1200 drops 512, 512 and then 176 frames.
        while (to_skip_ > 0) {
            const size_t got = track_->read(std::span(dropped).first(std::min<size_t>(dropped.size(), to_skip_)));
            // The track ended before the start position, so there is nothing to play.
            if (got == 0) return 0;
            to_skip_ -= static_cast<int64_t>(got);
        }
        // With 100 frames left and 512 asked for, 100 are delivered; from then on the span is
        // empty and the result 0.
        const size_t got = track_->read(out.first(std::min<size_t>(out.size(), static_cast<size_t>(left_))));
        left_ -= static_cast<int64_t>(got);
        return got;
    }

private:
    std::unique_ptr<VorbisTrack> track_;
    int64_t to_skip_;
    int64_t left_;  // the file's last granule cuts the final block's padding off
};

}  // namespace

AudioStreamOggVorbis::AudioStreamOggVorbis(std::shared_ptr<const std::string> file, std::string name,
                                           int mix_rate, int channels, int64_t length_frames, Source source)
    : file_(std::move(file)),
      name_(std::move(name)),
      mix_rate_(mix_rate),
      channels_(channels),
      length_frames_(length_frames),
      source_(source) {}

std::shared_ptr<AudioStreamOggVorbis> AudioStreamOggVorbis::load(std::string_view resource_path) {
    const ReadResult file = read_resource(resource_path);
    if (!file.ok()) {
        log_error(format("Cannot load the music \"%s\": %s.", std::string(resource_path).c_str(),
                         error_text(file.error)));
        return nullptr;
    }
    auto stream = load_from_memory(std::span(reinterpret_cast<const uint8_t*>(file.data.data()), file.data.size()),
                                   resource_path);
    if (stream) {
        stream->set_resource_path(std::string(resource_path));
    }
    return stream;
}

std::shared_ptr<AudioStreamOggVorbis> AudioStreamOggVorbis::load_from_memory(std::span<const uint8_t> bytes,
                                                                             std::string_view name) {
    // Copied because playbacks read these bytes long after the caller's span may be gone.
    auto file = std::make_shared<const std::string>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    VorbisFile probe(file);
    const auto fail = [&](const char* reason) {
        log_error(format("Cannot load the Ogg Vorbis sound \"%s\": %s.", std::string(name).c_str(), reason));
        return nullptr;
    };
    if (const int opened = probe.open(); opened != 0) {
        return fail(vorbis_error_text(opened));
    }
    // −1 asks for the current section here, but for the sum over all sections in ov_pcm_total.
    const vorbis_info* info = ov_info(probe.get(), -1);
    const ogg_int64_t length = ov_pcm_total(probe.get(), -1);
    if (!info || length < 0) {
        return fail("its length cannot be found");
    }
    if (info->channels < 1 || info->channels > 2) {
        // The temporary string lives until the call has returned, so the pointer stays valid while
        // it is logged.
        return fail(format("it has %d channels, and only mono or stereo plays", info->channels).c_str());
    }
    if (info->rate <= 0) {
        return fail("its rate is not positive");
    }
    // The probe holds its own reference to the bytes, so moving this one away does not pull them
    // from under it.
    return std::shared_ptr<AudioStreamOggVorbis>(new AudioStreamOggVorbis(
        std::move(file), std::string(name), static_cast<int>(info->rate), info->channels, length, Source::WholeFile));
}

std::unique_ptr<AudioPlayback> AudioStreamOggVorbis::instantiate_playback(double from_seconds) const {
    if (source_ == Source::TrackAmongStreams) return instantiate_track_playback(from_seconds);
    auto file = std::make_unique<VorbisFile>(file_);
    const int64_t start = start_frame_for(from_seconds);
    const int opened = file->open();
    // A newly opened decoder already stands at frame 0, so a start there needs no seek. A failed
    // open also skips it, and the message then gives the open's error.
    const int sought = opened == 0 && start > 0 ? ov_pcm_seek(file->get(), start) : 0;
    if (opened != 0 || sought != 0) {
        log_error(format("Cannot play the Ogg Vorbis sound \"%s\": %s.", name_.c_str(),
                         vorbis_error_text(opened != 0 ? opened : sought)));
        return nullptr;
    }
    // The loop setting is copied into the playback, so changing it on the stream later does not
    // affect a voice already made.
    return std::make_unique<OggVorbisPlayback>(std::move(file), name_, mix_rate_, length_frames_, loop_, start);
}

std::shared_ptr<AudioStreamOggVorbis> AudioStreamOggVorbis::find_track(std::shared_ptr<const std::string> file,
                                                                       const std::string& name) {
    VorbisTrack probe(file);
    const VorbisTrack::Found found = probe.open();
    // No log here: a file without a Vorbis track is an ordinary answer, not a failure.
    if (found == VorbisTrack::Found::NoTrack) return nullptr;
    const auto fail = [&name](const char* reason) {
        log_error(format("Cannot load the sound track of the video \"%s\": %s.", name.c_str(), reason));
        return nullptr;
    };
    if (found == VorbisTrack::Found::Damaged) return fail("its Vorbis headers are damaged");
    const vorbis_info& info = probe.info();
    if (info.channels < 1 || info.channels > 2 || info.rate <= 0) return fail("only mono or stereo sound plays");
    // Comes after the cheap checks because it walks through the rest of the file. `info` stays
    // valid, as reading pages leaves the headers alone.
    const int64_t length = probe.last_granule();
    if (length <= 0) return fail("it holds no sound");
    return std::shared_ptr<AudioStreamOggVorbis>(new AudioStreamOggVorbis(
        std::move(file), name, static_cast<int>(info.rate), info.channels, length, Source::TrackAmongStreams));
}

std::unique_ptr<AudioPlayback> AudioStreamOggVorbis::instantiate_track_playback(double from_seconds) const {
    auto track = std::make_unique<VorbisTrack>(file_);
    // The headers are read again, since find_track's probe is gone and its pages were used up.
    if (track->open() != VorbisTrack::Found::Track) {
        log_error(format("Cannot play the sound track of the video \"%s\".", name_.c_str()));
        return nullptr;
    }
    // Nothing is skipped yet: the playback drops the frames before the start when it is first
    // read.
    return std::make_unique<SoundTrackPlayback>(std::move(track), mix_rate_, length_frames_,
                                                start_frame_for(from_seconds));
}

}  // namespace engine
