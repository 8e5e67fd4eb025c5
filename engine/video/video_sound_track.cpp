/*
 * Finds a file's Vorbis track and plays it as stereo frames through libvorbis. find() opens a
 * VorbisTrack as a probe, checks its format and runs it to the end of the file to learn the
 * length. That uses up the probe's pages, so each playback opens a VorbisTrack of its own on the
 * shared bytes and reads the headers again. Reading then hands out decoded sound and draws in
 * packets and pages as it runs short, while SoundTrackPlayback drops what lies before the start
 * and cuts the end at the length.
 */
#include "engine/video/video_sound_track.h"

#include <vorbis/codec.h>

#include <algorithm>
#include <array>
#include <span>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/video/ogg_pages.h"

namespace engine {

namespace {

// The Vorbis stream of a file: found, its headers read, then decoded packet by packet.
class VorbisTrack {
public:
    enum class Found { Track, NoTrack, Damaged };

    explicit VorbisTrack(std::shared_ptr<const std::string> file) : pages_(std::move(file)) {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    // block_ points to dsp_ and dsp_ to info_, so a copy would refer into the original.
    VorbisTrack(const VorbisTrack&) = delete;
    VorbisTrack& operator=(const VorbisTrack&) = delete;
    ~VorbisTrack() {
        // Cleared in reverse order of setup, because the block refers to the DSP state and that to
        // the info. decoding_ tells whether the first two were set up at all.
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
        // Vorbis has three header packets. find_stream took in the first, so the comment and setup
        // headers are left.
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
            // Sound left over from earlier packets goes out first. Frames stay in the decoder
            // until vorbis_synthesis_read takes them: if 600 are ready and 512 are wanted, 88 wait
            // for the next call.
            const int available = vorbis_synthesis_pcmout(&dsp_, &pcm);
            if (available > 0) {
                const size_t taken = std::min(static_cast<size_t>(available), out.size() - filled);
                // Mono plays its one channel on both sides.
                const int right = info_.channels > 1 ? 1 : 0;
                for (size_t i = 0; i < taken; ++i) out[filled++] = {pcm[0][i], pcm[right][i]};
                vorbis_synthesis_read(&dsp_, static_cast<int>(taken));
                continue;
            }
            ogg_packet packet;
            if (!next_packet(packet)) break;
            // A packet that does not decode is left out. The first good one yields no sound yet,
            // since Vorbis overlaps each block with the one before, so the loop fetches another.
            if (vorbis_synthesis(&block_, &packet) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
        }
        return filled;
    }

    // Reads the rest of the file: the track's last granule position, its length in frames (0 when none).
    int64_t last_granule() {
        int64_t last = 0;
        ogg_page page;
        // The positions are read off the page headers, with no decoding. A page on which no packet
        // ends has -1 and is passed over.
        while (pages_.next(page)) {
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
        while (pages_.next(page) && ogg_page_bos(&page)) {
            ogg_stream_init(&stream_, ogg_page_serialno(&page));
            stream_open_ = true;
            ogg_packet packet;
            if (ogg_stream_pagein(&stream_, &page) == 0 && ogg_stream_packetout(&stream_, &packet) == 1 &&
                vorbis_synthesis_idheader(&packet) == 1) {
                // The first stream that identifies itself as Vorbis settles the search: if the
                // rest of its header is damaged, no later track is tried.
                return vorbis_synthesis_headerin(&info_, &comment_, &packet) == 0 ? Found::Track : Found::Damaged;
            }
            ogg_stream_clear(&stream_);
            stream_open_ = false;
        }
        return Found::NoTrack;
    }

    // Packets lost to a damaged page are skipped; the decoder picks up after them.
    bool next_packet(ogg_packet& packet) {
        for (;;) {
            const int got = ogg_stream_packetout(&stream_, &packet);
            if (got == 1) return true;
            if (got < 0) continue;
            ogg_page page;
            // Pages of the video and of other streams are dropped until one with the track's
            // serial number comes.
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
    // A track of 100,000 frames started at 44,100 has 44,100 to skip and 55,900 left to play.
    // start_frame must lie within 0 to length, as read() turns left_ into an unsigned count.
    SoundTrackPlayback(std::unique_ptr<VorbisTrack> track, int mix_rate, int64_t length, int64_t start_frame)
        : AudioPlayback(mix_rate, length, false, start_frame),
          track_(std::move(track)),
          to_skip_(start_frame),
          left_(length - start_frame) {}

    // The first call does the skipping, in blocks of up to 512: 44,100 frames take 86 full blocks
    // and one of 68. If the track runs out before the start is reached, the answer is 0, as at the
    // end.
    size_t read(std::span<StereoFrame> out) override {
        std::array<StereoFrame, 512> dropped;
        while (to_skip_ > 0) {
            const size_t got = track_->read(std::span(dropped).first(std::min<size_t>(dropped.size(), to_skip_)));
            if (got == 0) return 0;
            to_skip_ -= static_cast<int64_t>(got);
        }
        // Once left_ is 0 the span is empty, and the answer is 0 without asking the decoder for
        // more.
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

VideoSoundTrack::VideoSoundTrack(std::shared_ptr<const std::string> file, std::string name, int mix_rate,
                                 int channels, int64_t length_frames)
    : file_(std::move(file)),
      name_(std::move(name)),
      mix_rate_(mix_rate),
      channels_(channels),
      length_frames_(length_frames) {}

std::shared_ptr<VideoSoundTrack> VideoSoundTrack::find(std::shared_ptr<const std::string> file,
                                                       const std::string& name) {
    VorbisTrack probe(file);
    const VorbisTrack::Found found = probe.open();
    if (found == VorbisTrack::Found::NoTrack) return nullptr;
    const auto fail = [&name](const char* reason) {
        log_error(format("Cannot load the sound track of the video \"%s\": %s.", name.c_str(), reason));
        return nullptr;
    };
    if (found == VorbisTrack::Found::Damaged) return fail("its Vorbis headers are damaged");
    const vorbis_info& info = probe.info();
    // VorbisTrack::read() fills left and right from the first two channels, so further ones would
    // go missing unnoticed.
    if (info.channels < 1 || info.channels > 2 || info.rate <= 0) return fail("only mono or stereo sound plays");
    // This runs the probe to the end of the file, so nothing can be decoded from it afterwards.
    const int64_t length = probe.last_granule();
    if (length <= 0) return fail("it holds no sound");
    return std::shared_ptr<VideoSoundTrack>(
        new VideoSoundTrack(std::move(file), name, static_cast<int>(info.rate), info.channels, length));
}

std::unique_ptr<AudioPlayback> VideoSoundTrack::instantiate_playback(double from_seconds) const {
    // A reader of its own gives each playback its own position; only the file's bytes are shared.
    auto track = std::make_unique<VorbisTrack>(file_);
    if (track->open() != VorbisTrack::Found::Track) {
        log_error(format("Cannot play the sound track of the video \"%s\".", name_.c_str()));
        return nullptr;
    }
    return std::make_unique<SoundTrackPlayback>(std::move(track), mix_rate_, length_frames_,
                                                start_frame_for(from_seconds));
}

}  // namespace engine
