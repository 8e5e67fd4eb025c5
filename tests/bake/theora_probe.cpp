/*
 * Feeds a whole Ogg file from memory to libogg, sorts its pages into logical streams and hands the
 * packets of the first Theora stream to libtheora. Decoder::run first takes three header packets,
 * then counts the packets after them as pictures and, if asked, turns them into RGBA images
 * through decode and to_rgb. Findings gather in probe_, which run returns; a failure is told by
 * its error text.
 */
#include "tests/bake/theora_probe.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace bake::testing {
namespace {

// Rounds and then clamps, since the conversion can leave the byte range: luma 235 with neutral
// chroma gives 1.164 * 219 = 254.9, stored as 255, and luma below 16 gives a negative value,
// stored as 0.
uint8_t to_byte(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// BT.601 studio range back to RGB, chroma taken from the 4:2:0 planes.
std::shared_ptr<engine::Image> to_rgb(const th_ycbcr_buffer planes, const th_info& info) {
    const int width = static_cast<int>(info.pic_width);
    const int height = static_cast<int>(info.pic_height);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The planes cover the whole coded frame, so the picture's offset is added first.
            // Halving comes after: with an offset of 3, x = 1 is frame column 4 and chroma column
            // 2.
            const int fx = x + static_cast<int>(info.pic_x);
            const int fy = y + static_cast<int>(info.pic_y);
            const double luma = planes[0].data[fy * planes[0].stride + fx] - 16.0;
            const double cb = planes[1].data[(fy / 2) * planes[1].stride + fx / 2] - 128.0;
            const double cr = planes[2].data[(fy / 2) * planes[2].stride + fx / 2] - 128.0;
            uint8_t* out = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            out[0] = to_byte(1.164 * luma + 1.596 * cr);
            out[1] = to_byte(1.164 * luma - 0.392 * cb - 0.813 * cr);
            out[2] = to_byte(1.164 * luma + 2.017 * cb);
            out[3] = 255;
        }
    }
    return engine::Image::create_from_data(width, height, engine::Image::Format::RGBA8, std::move(pixels));
}

// Holds the library state for one run; a second run would add to the first one's streams and
// counts. Copying is off because the destructor frees raw pointers.
class Decoder {
public:
    Decoder() {
        ogg_sync_init(&sync_);
        th_info_init(&info_);
        th_comment_init(&comment_);
    }
    ~Decoder() {
        if (decoder_ != nullptr) th_decode_free(decoder_);
        if (setup_ != nullptr) th_setup_free(setup_);
        th_comment_clear(&comment_);
        th_info_clear(&info_);
        for (auto& [serial, stream] : streams_) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    TheoraProbe run(std::string_view file, bool decode_pictures) {
        char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(file.size()));
        std::memcpy(buffer, file.data(), file.size());
        ogg_sync_wrote(&sync_, static_cast<long>(file.size()));
        ogg_page page;
        int headers = 0;
        bool theora_found = false;
        int theora_serial = 0;
        while (ogg_sync_pageout(&sync_, &page) == 1) {
            const int serial = ogg_page_serialno(&page);
            if (ogg_page_bos(&page) != 0) {
                ogg_stream_init(&streams_[serial], serial);
            } else if (!streams_.count(serial)) {
                probe_.error = "a page belongs to no stream begun";
                return probe_;
            }
            ogg_stream_state& stream = streams_[serial];
            ogg_stream_pagein(&stream, &page);
            ogg_packet packet;
            while (ogg_stream_packetout(&stream, &packet) == 1) {
                if (packet.b_o_s != 0) {
                    // The first stream whose opening packet parses as a Theora header is the one
                    // probed. Later streams count as others, even a second Theora one.
                    if (!theora_found && th_decode_headerin(&info_, &comment_, &setup_, &packet) > 0) {
                        theora_found = true;
                        theora_serial = serial;
                        headers = 1;
                    } else {
                        ++probe_.other_streams;
                    }
                    continue;
                }
                if (!theora_found || serial != theora_serial) continue;
                if (headers < 3) {
                    if (th_decode_headerin(&info_, &comment_, &setup_, &packet) <= 0) {
                        probe_.error = "a Theora header does not decode";
                        return probe_;
                    }
                    // The third header fills setup_, which the decoder needs before it can be
                    // created.
                    if (++headers == 3) {
                        decoder_ = th_decode_alloc(&info_, setup_);
                        if (decoder_ == nullptr) {
                            probe_.error = "the decoder refuses the stream";
                            return probe_;
                        }
                    }
                    continue;
                }
                ++probe_.pictures;
                if (decode_pictures && !decode(packet)) return probe_;
            }
            // Each page of the stream overwrites this, so the last one decides.
            if (serial == theora_serial) probe_.ends_stream = ogg_page_eos(&page) != 0;
        }
        if (!theora_found)
            probe_.error = "no Theora stream";
        else if (headers < 3)
            probe_.error = "the Theora headers are incomplete";
        // Reached when the pages run out, even with an error set just above; the early returns
        // leave the geometry at 0.
        probe_.frame_width = static_cast<int>(info_.frame_width);
        probe_.frame_height = static_cast<int>(info_.frame_height);
        probe_.picture_width = static_cast<int>(info_.pic_width);
        probe_.picture_height = static_cast<int>(info_.pic_height);
        probe_.fps_numerator = static_cast<int>(info_.fps_numerator);
        probe_.fps_denominator = static_cast<int>(info_.fps_denominator);
        probe_.four_two_zero = info_.pixel_fmt == TH_PF_420;
        return probe_;
    }

private:
    bool decode(ogg_packet& packet) {
        ogg_int64_t granule = 0;
        const int result = th_decode_packetin(decoder_, &packet, &granule);
        // An empty packet repeats the previous picture and returns TH_DUPFRAME; the decoder then
        // hands out that picture again, so `decoded` keeps one image per packet.
        if (result != 0 && result != TH_DUPFRAME) {
            probe_.error = "a picture does not decode";
            return false;
        }
        th_ycbcr_buffer planes;
        // The planes point into the decoder's own memory, which the next packet may overwrite, so
        // to_rgb copies the pixels out at once.
        th_decode_ycbcr_out(decoder_, planes);
        probe_.decoded.push_back(to_rgb(planes, info_));
        return true;
    }

    ogg_sync_state sync_{};
    std::map<int, ogg_stream_state> streams_;
    th_info info_{};
    th_comment comment_{};
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* decoder_ = nullptr;
    TheoraProbe probe_;
};

}  // namespace

TheoraProbe probe_theora(std::string_view file, bool decode_pictures) {
    Decoder decoder;
    return decoder.run(file, decode_pictures);
}

}  // namespace bake::testing
