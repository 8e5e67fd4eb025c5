/*
 * Encodes a whole sound into an Ogg file held in memory. The encoder object is started, which
 * writes the headers, then written to once, and finally gives up its file. Writing relies on the
 * analysis and stream states that a successful start creates. Audio passes from libvorbis blocks
 * to packets and from there to Ogg pages.
 */
#include "tools/bake/kit/vorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "tools/bake/kit/ogg_pages.h"

namespace bake {
namespace {

// The libvorbis states of one encode, cleared in the reverse order of their making.
class VorbisEncoder {
public:
    VorbisEncoder() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    // The flags skip states that a refused start never made. The block goes before the DSP state
    // it was made from, and the info goes last because the DSP state refers to it.
    ~VorbisEncoder() {
        if (stream_ready_) ogg_stream_clear(&stream_);
        if (analysis_ready_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    // A copy would share the libraries' inner pointers, and both objects would then clear them.
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    bool start(const Sound& sound, float quality, int serial) {
        if (vorbis_encode_init_vbr(&info_, sound.channels, sound.rate, quality) != 0) return false;
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        analysis_ready_ = true;
        ogg_stream_init(&stream_, serial);
        stream_ready_ = true;
        ogg_packet id;
        ogg_packet comments;
        ogg_packet codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &id);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // The audio starts on a page of its own, as decoders expect.
        flush();
        return true;
    }

    void write(const Sound& sound) {
        // Bounds the buffer asked of libvorbis at a time: 10000 frames go in as 4096, 4096 and
        // 1808.
        constexpr int64_t CHUNK = 4096;
        const int64_t frames = sound.frames();
        for (int64_t done = 0; done < frames; done += CHUNK) {
            const int count = static_cast<int>(std::min(CHUNK, frames - done));
            float** buffer = vorbis_analysis_buffer(&dsp_, count);
            for (int i = 0; i < count; ++i) {
                for (int c = 0; c < sound.channels; ++c) {
                    // Samples are interleaved by frame, while libvorbis wants one array per
                    // channel. In stereo, frame 5 of channel 1 is sample 5 * 2 + 1 = 11.
                    buffer[c][i] = sound.samples[static_cast<size_t>((done + i) * sound.channels + c)];
                }
            }
            vorbis_analysis_wrote(&dsp_, count);
            drain();
        }
        // A count of zero tells libvorbis that the sound has ended. The drain after it fetches the
        // remaining blocks, and the flush writes out the last, partly filled page.
        vorbis_analysis_wrote(&dsp_, 0);
        drain();
        flush();
    }

    std::string take_file() { return std::move(file_); }

private:
    // Takes every block that libvorbis can form from the audio so far; the rest waits for more
    // input or the end. A block may yield no packet at once, hence the inner loop.
    void drain() {
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0) append_page(file_, page);
            }
        }
    }

    void flush() {
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) append_page(file_, page);
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    bool analysis_ready_ = false;
    bool stream_ready_ = false;
    std::string file_;
};

}  // namespace

std::string encode_ogg_vorbis(const Sound& sound, float quality, int serial) {
    VorbisEncoder encoder;
    if (!encoder.start(sound, quality, serial)) {
        engine::log_error(engine::format("Bake: libvorbisenc refuses %d channels at %d Hz in quality %s.",
                                         sound.channels, sound.rate, engine::format_real(quality).c_str()));
        return {};
    }
    encoder.write(sound);
    return encoder.take_file();
}

}  // namespace bake
