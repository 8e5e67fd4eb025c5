#include "tools/bake/kit/theora.h"

#include <theora/theoraenc.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "tools/bake/kit/ogg_pages.h"

namespace bake {
namespace {

struct YCbCr {
    float y;
    float cb;
    float cr;
};

// ITU-R BT.601, studio range: Y' in 16..235, Cb and Cr in 16..240.
YCbCr to_ycbcr(const uint8_t* rgba) {
    const float r = rgba[0] / 255.0F;
    const float g = rgba[1] / 255.0F;
    const float b = rgba[2] / 255.0F;
    return {16.0F + 65.481F * r + 128.553F * g + 24.966F * b, 128.0F - 37.797F * r - 74.203F * g + 112.0F * b,
            128.0F + 112.0F * r - 93.786F * g - 18.214F * b};
}

// Nearest, for values that the conversion keeps inside 0..255.
uint8_t to_byte(float value) { return static_cast<uint8_t>(std::clamp(value + 0.5F, 0.0F, 255.0F)); }

int padded(int side) { return (side + 15) / 16 * 16; }

// The fastest speed level that still searches for motion: above it, scrolling scenery costs three times the bytes.
constexpr int MOTION_SEARCHING_SPEED = 1;

}  // namespace

struct TheoraEncoder::State {
    th_enc_ctx* encoder = nullptr;
    ogg_stream_state stream{};
    bool stream_ready = false;
    int frame_width = 0;
    int frame_height = 0;
    std::vector<uint8_t> luma;
    std::vector<uint8_t> blue;
    std::vector<uint8_t> red;
    std::vector<YCbCr> converted;  // the picture's pixels, before scaling
    std::vector<int> columns;

    ~State() {
        if (encoder != nullptr) th_encode_free(encoder);
        if (stream_ready) ogg_stream_clear(&stream);
    }
};

TheoraEncoder::TheoraEncoder(int width, int height, int fps, int quality, int serial)
    : state_(std::make_unique<State>()) {
    video_.width = width;
    video_.height = height;
    video_.fps = fps;
    if (width <= 0 || height <= 0 || fps <= 0) {
        fail(engine::format("a video of %d x %d at %d pictures a second cannot be made", width, height, fps));
        return;
    }
    State& s = *state_;
    s.frame_width = padded(width);
    s.frame_height = padded(height);
    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(s.frame_width);
    info.frame_height = static_cast<ogg_uint32_t>(s.frame_height);
    info.pic_width = static_cast<ogg_uint32_t>(width);
    info.pic_height = static_cast<ogg_uint32_t>(height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = static_cast<ogg_uint32_t>(fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_ITU_REC_470BG;
    info.pixel_fmt = TH_PF_420;
    info.target_bitrate = 0;
    info.quality = std::clamp(quality, 0, 63);
    info.keyframe_granule_shift = 6;
    s.encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (s.encoder == nullptr) {
        fail("libtheora refuses the video's layout");
        return;
    }
    int speed = MOTION_SEARCHING_SPEED;
    th_encode_ctl(s.encoder, TH_ENCCTL_SET_SPLEVEL, &speed, sizeof(speed));
    ogg_stream_init(&s.stream, serial);
    s.stream_ready = true;

    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(s.encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&s.stream, &packet);
        // The identification header stands alone on the first page, as decoders expect.
        if (first) {
            ogg_page page;
            while (ogg_stream_flush(&s.stream, &page) != 0) append_page(video_.file, page);
            first = false;
        }
    }
    th_comment_clear(&comment);
    ogg_page page;
    while (ogg_stream_flush(&s.stream, &page) != 0) append_page(video_.file, page);

    const auto frame_pixels = static_cast<size_t>(s.frame_width) * static_cast<size_t>(s.frame_height);
    s.luma.resize(frame_pixels);
    s.blue.resize(frame_pixels / 4);
    s.red.resize(frame_pixels / 4);
}

TheoraEncoder::~TheoraEncoder() = default;

void TheoraEncoder::fail(const std::string& reason) {
    engine::log_error(engine::format("Bake: the video is not encoded: %s.", reason.c_str()));
    failed_ = true;
    video_.file.clear();
}

bool TheoraEncoder::add_picture(const engine::Image& picture, int scale) {
    if (failed_) return false;
    if (scale < 1 || picture.width() * scale != video_.width || picture.height() * scale != video_.height) {
        fail(engine::format("a picture of %d x %d scaled by %d does not fill %d x %d", picture.width(),
                            picture.height(), scale, video_.width, video_.height));
        return false;
    }
    if (pending_ && !submit(false)) return false;

    State& s = *state_;
    std::shared_ptr<engine::Image> converted_copy;
    if (picture.format() != engine::Image::Format::RGBA8) {
        converted_copy = picture.duplicate();
        converted_copy->convert(engine::Image::Format::RGBA8);
    }
    const std::vector<uint8_t>& pixels = converted_copy ? converted_copy->get_data() : picture.get_data();
    s.converted.resize(pixels.size() / 4);
    for (size_t i = 0; i < s.converted.size(); ++i) s.converted[i] = to_ycbcr(&pixels[i * 4]);
    // The picture's pixel under each frame column and row, edge pixels standing in for the padding.
    s.columns.resize(static_cast<size_t>(s.frame_width));
    for (int x = 0; x < s.frame_width; ++x) s.columns[static_cast<size_t>(x)] = std::min(x, video_.width - 1) / scale;
    const auto source_row = [&](int y) {
        return &s.converted[static_cast<size_t>(std::min(y, video_.height - 1) / scale) *
                            static_cast<size_t>(picture.width())];
    };
    for (int y = 0; y < s.frame_height; ++y) {
        const YCbCr* row = source_row(y);
        uint8_t* out = &s.luma[static_cast<size_t>(y) * static_cast<size_t>(s.frame_width)];
        for (int x = 0; x < s.frame_width; ++x) out[x] = to_byte(row[s.columns[static_cast<size_t>(x)]].y);
    }
    const int chroma_width = s.frame_width / 2;
    for (int y = 0; y < s.frame_height / 2; ++y) {
        const YCbCr* upper = source_row(2 * y);
        const YCbCr* lower = source_row(2 * y + 1);
        for (int x = 0; x < chroma_width; ++x) {
            const int left = s.columns[static_cast<size_t>(2 * x)];
            const int right = s.columns[static_cast<size_t>(2 * x + 1)];
            const float cb = upper[left].cb + upper[right].cb + lower[left].cb + lower[right].cb;
            const float cr = upper[left].cr + upper[right].cr + lower[left].cr + lower[right].cr;
            s.blue[static_cast<size_t>(y * chroma_width + x)] = to_byte(cb / 4.0F);
            s.red[static_cast<size_t>(y * chroma_width + x)] = to_byte(cr / 4.0F);
        }
    }
    pending_ = true;
    return true;
}

bool TheoraEncoder::submit(bool last) {
    State& s = *state_;
    th_ycbcr_buffer planes;
    planes[0] = {s.frame_width, s.frame_height, s.frame_width, s.luma.data()};
    planes[1] = {s.frame_width / 2, s.frame_height / 2, s.frame_width / 2, s.blue.data()};
    planes[2] = {s.frame_width / 2, s.frame_height / 2, s.frame_width / 2, s.red.data()};
    if (th_encode_ycbcr_in(s.encoder, planes) != 0) {
        fail("libtheora refuses a picture");
        return false;
    }
    pending_ = false;
    ++video_.pictures;
    ogg_packet packet;
    while (th_encode_packetout(s.encoder, last ? 1 : 0, &packet) > 0) {
        ogg_stream_packetin(&s.stream, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&s.stream, &page) != 0) append_page(video_.file, page);
    }
    return true;
}

EncodedVideo TheoraEncoder::finish() {
    if (!failed_ && !pending_) fail("it has no pictures");
    if (!failed_ && submit(true)) {
        ogg_page page;
        while (ogg_stream_flush(&state_->stream, &page) != 0) append_page(video_.file, page);
    }
    failed_ = true;  // nothing more goes in
    pending_ = false;
    return std::move(video_);
}

}  // namespace bake
