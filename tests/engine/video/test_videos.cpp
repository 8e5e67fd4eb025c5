#include "tests/engine/video/test_videos.h"

#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine::testing {

namespace {

struct Page {
    Bytes bytes;
    double time = 0.0;  // when its last packet ends
};

Page copy_page(const ogg_page& page, double time) {
    Page out{{}, time};
    out.bytes.insert(out.bytes.end(), page.header, page.header + page.header_len);
    out.bytes.insert(out.bytes.end(), page.body, page.body + page.body_len);
    return out;
}

uint8_t clamp_byte(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// BT.601 with video levels: what the decoder is to invert.
struct YCbCr {
    double y, cb, cr;
};
YCbCr to_ycbcr(const Color& c) {
    return {16.0 + 65.481 * c.r + 128.553 * c.g + 24.966 * c.b, 128.0 - 37.797 * c.r - 74.203 * c.g + 112.0 * c.b,
            128.0 + 112.0 * c.r - 93.786 * c.g - 18.214 * c.b};
}

// A coded frame as three full-resolution planes, subsampled when handed to the encoder.
class FramePlanes {
public:
    FramePlanes(const TestVideo& video, const Image& picture, Vector2i frame_size)
        : width_(frame_size.x), height_(frame_size.y), yuv_(static_cast<size_t>(width_ * height_)) {
        std::fill(yuv_.begin(), yuv_.end(), to_ycbcr(video.border));
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                at(x + video.picture_offset.x, y + video.picture_offset.y) = to_ycbcr(picture.get_pixel(x, y));
            }
        }
        const int chroma_w = video.chroma == TestChroma::Yuv444 ? width_ : width_ / 2;
        const int chroma_h = video.chroma == TestChroma::Yuv420 ? height_ / 2 : height_;
        const int step_x = width_ / chroma_w;
        const int step_y = height_ / chroma_h;
        luma_.resize(static_cast<size_t>(width_ * height_));
        cb_.resize(static_cast<size_t>(chroma_w * chroma_h));
        cr_.resize(cb_.size());
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) luma_[static_cast<size_t>(y * width_ + x)] = clamp_byte(at(x, y).y);
        }
        for (int cy = 0; cy < chroma_h; ++cy) {
            for (int cx = 0; cx < chroma_w; ++cx) {
                double cb = 0.0;
                double cr = 0.0;
                for (int dy = 0; dy < step_y; ++dy) {
                    for (int dx = 0; dx < step_x; ++dx) {
                        cb += at(cx * step_x + dx, cy * step_y + dy).cb;
                        cr += at(cx * step_x + dx, cy * step_y + dy).cr;
                    }
                }
                const double n = step_x * step_y;
                cb_[static_cast<size_t>(cy * chroma_w + cx)] = clamp_byte(cb / n);
                cr_[static_cast<size_t>(cy * chroma_w + cx)] = clamp_byte(cr / n);
            }
        }
        buffer_[0] = {width_, height_, width_, luma_.data()};
        buffer_[1] = {chroma_w, chroma_h, chroma_w, cb_.data()};
        buffer_[2] = {chroma_w, chroma_h, chroma_w, cr_.data()};
    }

    th_ycbcr_buffer& buffer() { return buffer_; }

private:
    YCbCr& at(int x, int y) { return yuv_[static_cast<size_t>(y * width_ + x)]; }

    int width_;
    int height_;
    std::vector<YCbCr> yuv_;
    std::vector<uint8_t> luma_, cb_, cr_;
    th_ycbcr_buffer buffer_{};
};

th_pixel_fmt pixel_format(TestChroma chroma) {
    switch (chroma) {
        case TestChroma::Yuv420: return TH_PF_420;
        case TestChroma::Yuv422: return TH_PF_422;
        case TestChroma::Yuv444: return TH_PF_444;
    }
    return TH_PF_420;
}

int round_up_16(int value) {
    return (value + 15) / 16 * 16;
}

// Header pages (the first alone on its page, as a stream's first page must be) and data pages with their times.
struct StreamPages {
    Page first;
    std::vector<Page> headers;
    std::vector<Page> data;
};

StreamPages encode_theora(const TestVideo& video) {
    const Vector2i picture = video.frames.front()->size();
    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<uint32_t>(round_up_16(picture.x + video.picture_offset.x));
    info.frame_height = static_cast<uint32_t>(round_up_16(picture.y + video.picture_offset.y));
    info.pic_width = static_cast<uint32_t>(picture.x);
    info.pic_height = static_cast<uint32_t>(picture.y);
    info.pic_x = static_cast<uint32_t>(video.picture_offset.x);
    info.pic_y = static_cast<uint32_t>(video.picture_offset.y);
    info.colorspace = TH_CS_ITU_REC_470BG;
    info.pixel_fmt = pixel_format(video.chroma);
    info.fps_numerator = static_cast<uint32_t>(video.fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.quality = 63;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder) throw std::runtime_error("th_encode_alloc refused the layout");

    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    StreamPages pages;
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    ogg_page page;
    for (int index = 0; th_encode_flushheader(encoder, &comment, &packet) > 0; ++index) {
        if (index == 2 && video.cut_setup_header) packet.bytes = std::min<long>(packet.bytes, 24);
        ogg_stream_packetin(&stream, &packet);
        if (index == 0) {
            ogg_stream_flush(&stream, &page);
            pages.first = copy_page(page, 0.0);
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) pages.headers.push_back(copy_page(page, 0.0));
    th_comment_clear(&comment);

    const auto page_time = [&](const ogg_page& p) {
        const ogg_int64_t granule = ogg_page_granulepos(&p);
        return granule < 0 ? (pages.data.empty() ? 0.0 : pages.data.back().time) : th_granule_time(encoder, granule);
    };
    for (size_t k = 0; k < video.frames.size() && !video.headers_only; ++k) {
        FramePlanes planes(video, *video.frames[k],
                           {round_up_16(picture.x + video.picture_offset.x),
                            round_up_16(picture.y + video.picture_offset.y)});
        th_encode_ycbcr_in(encoder, planes.buffer());
        const int last = k + 1 == video.frames.size() ? 1 : 0;
        while (th_encode_packetout(encoder, last, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) != 0) pages.data.push_back(copy_page(page, page_time(page)));
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) pages.data.push_back(copy_page(page, page_time(page)));
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return pages;
}

StreamPages encode_vorbis(double seconds) {
    constexpr int kRate = 22050;
    const int frames = static_cast<int>(seconds * kRate);
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis_encode_init_vbr refused the layout");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 9);

    StreamPages pages;
    ogg_page page;
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_flush(&stream, &page);
    pages.first = copy_page(page, 0.0);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    while (ogg_stream_flush(&stream, &page) != 0) pages.headers.push_back(copy_page(page, 0.0));

    const auto page_time = [](const ogg_page& p) { return static_cast<double>(ogg_page_granulepos(&p)) / kRate; };
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i) {
        buffer[0][i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 441.0 * i / kRate));
    }
    vorbis_analysis_wrote(&dsp, frames);
    vorbis_analysis_wrote(&dsp, 0);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) != 0) pages.data.push_back(copy_page(page, page_time(page)));
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) pages.data.push_back(copy_page(page, page_time(page)));

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return pages;
}

}  // namespace

Bytes encode_ogv(const TestVideo& video) {
    std::vector<StreamPages> streams;
    if (!video.frames.empty()) streams.push_back(encode_theora(video));
    if (video.audio_seconds > 0.0) streams.push_back(encode_vorbis(video.audio_seconds));

    // Every stream's first page, then the other headers, then the data in time order (or stream by stream).
    std::vector<Page> data;
    Bytes out;
    const auto append = [&out](const Page& page) { out.insert(out.end(), page.bytes.begin(), page.bytes.end()); };
    for (const StreamPages& stream : streams) append(stream.first);
    for (const StreamPages& stream : streams) {
        for (const Page& page : stream.headers) append(page);
        data.insert(data.end(), stream.data.begin(), stream.data.end());
    }
    if (!video.sound_after_video) {
        std::stable_sort(data.begin(), data.end(), [](const Page& a, const Page& b) { return a.time < b.time; });
    }
    for (const Page& page : data) append(page);
    return out;
}

std::vector<std::shared_ptr<Image>> solid_frames(const std::vector<Color>& colours, Vector2i size) {
    std::vector<std::shared_ptr<Image>> frames;
    for (const Color& colour : colours) {
        frames.push_back(Image::create(size.x, size.y, Image::Format::RGBA8));
        frames.back()->fill(colour);
    }
    return frames;
}

std::vector<Color> distinct_colours(int count) {
    static const Color kPalette[] = {{0.9F, 0.1F, 0.1F, 1}, {0.1F, 0.8F, 0.1F, 1}, {0.1F, 0.2F, 0.9F, 1},
                                     {0.9F, 0.9F, 0.1F, 1}, {0.1F, 0.9F, 0.9F, 1}, {0.9F, 0.1F, 0.9F, 1},
                                     {0.5F, 0.5F, 0.5F, 1}, {0.9F, 0.6F, 0.2F, 1}, {0.2F, 0.1F, 0.4F, 1},
                                     {0.95F, 0.95F, 0.95F, 1}};
    std::vector<Color> colours;
    for (int i = 0; i < count; ++i) colours.push_back(kPalette[i % std::size(kPalette)]);
    return colours;
}

bool near_colour(const Color& a, const Color& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace engine::testing
