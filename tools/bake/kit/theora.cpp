/*
 * Converts pictures to Y'CbCr planes, feeds them to libtheora and gathers the resulting Ogg pages
 * in memory. The constructor sets up the encoder and writes the header pages. Each added picture
 * is then converted into planes in the shared state, where it waits until the next picture or the
 * finish submits it. That delay of one picture is what lets the finish tell libtheora which
 * picture is the last. A failure empties the file and turns away later pictures.
 */
#include "tools/bake/kit/theora.h"

#include <theora/theoraenc.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "tools/bake/kit/ogg_pages.h"

namespace bake {
namespace {

// Kept as floats so that chroma can be averaged over several pixels and rounded only once, in
// to_byte.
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
    // White gives Y' = 16 + 65.481 + 128.553 + 24.966 = 235 with both chroma values at 128, and
    // black gives 16, 128, 128. The alpha byte is not read, so a transparent pixel counts with its
    // full colour.
    return {16.0F + 65.481F * r + 128.553F * g + 24.966F * b, 128.0F - 37.797F * r - 74.203F * g + 112.0F * b,
            128.0F + 112.0F * r - 93.786F * g - 18.214F * b};
}

// Nearest, for values that the conversion keeps inside 0..255.
uint8_t to_byte(float value) { return static_cast<uint8_t>(std::clamp(value + 0.5F, 0.0F, 255.0F)); }

// Rounds up to whole blocks of 16: 1080 becomes 1095 / 16 * 16 = 1088, while 1920 stays as it is.
int padded(int side) { return (side + 15) / 16 * 16; }

// Frame pixels per chroma sample across and down.
engine::Vector2i chroma_step(ChromaSampling chroma) {
    // 4:2:0 gives 2 × 2, 4:2:2 gives 2 × 1 and 4:4:4 gives 1 × 1. This must agree with
    // pixel_format, or the planes would not have the size libtheora was told to expect.
    return {chroma == ChromaSampling::Yuv444 ? 1 : 2, chroma == ChromaSampling::Yuv420 ? 2 : 1};
}

th_pixel_fmt pixel_format(ChromaSampling chroma) {
    switch (chroma) {
        case ChromaSampling::Yuv422: return TH_PF_422;
        case ChromaSampling::Yuv444: return TH_PF_444;
        case ChromaSampling::Yuv420: break;
    }
    return TH_PF_420;
}

constexpr int BORDER = -1;  // a frame column or row outside the picture, in the border's colour

// The fastest speed level that still searches for motion: above it, scrolling scenery costs three times the bytes.
constexpr int MOTION_SEARCHING_SPEED = 1;

}  // namespace

// What one encode keeps between calls: the library handles, the planes of the waiting picture and
// the scratch tables. The vectors are reused, so pictures of one size need no new memory after the
// first.
struct TheoraEncoder::State {
    th_enc_ctx* encoder = nullptr;
    ogg_stream_state stream{};
    bool stream_ready = false;
    int frame_width = 0;
    int frame_height = 0;
    engine::Vector2i chroma_step;
    YCbCr border{};
    std::vector<uint8_t> luma;
    std::vector<uint8_t> blue;
    std::vector<uint8_t> red;
    std::vector<YCbCr> converted;  // the picture's pixels, before scaling
    // For each frame column and row, the column or row of the unscaled picture to read, or BORDER.
    std::vector<int> columns;
    std::vector<int> rows;

    // These divisions leave no remainder, because the frame's sides are multiples of 16 and the
    // steps are 1 or 2.
    int chroma_width() const { return frame_width / chroma_step.x; }
    int chroma_height() const { return frame_height / chroma_step.y; }

    // The constructor can return before either handle exists, so each is released only if it was
    // made.
    ~State() {
        if (encoder != nullptr) th_encode_free(encoder);
        if (stream_ready) ogg_stream_clear(&stream);
    }
};

TheoraEncoder::TheoraEncoder(int width, int height, int fps, int quality, int serial, const TheoraLayout& layout)
    : state_(std::make_unique<State>()), layout_(layout) {
    video_.width = width;
    video_.height = height;
    video_.fps = fps;
    if (width <= 0 || height <= 0 || fps <= 0) {
        fail(engine::format("a video of %d x %d at %d pictures a second cannot be made", width, height, fps));
        return;
    }
    State& s = *state_;
    // The offset counts towards the frame: a picture 100 wide at offset 8 needs 108 columns,
    // padded to 112. The columns right of the picture come from this rounding alone.
    s.frame_width = padded(width + layout.picture_offset.x);
    s.frame_height = padded(height + layout.picture_offset.y);
    s.chroma_step = chroma_step(layout.chroma);
    if (layout.border) {
        const engine::Color& c = *layout.border;
        const uint8_t rgba[4] = {c.r8(), c.g8(), c.b8(), c.a8()};
        s.border = to_ycbcr(rgba);
    }
    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(s.frame_width);
    info.frame_height = static_cast<ogg_uint32_t>(s.frame_height);
    info.pic_width = static_cast<ogg_uint32_t>(width);
    info.pic_height = static_cast<ogg_uint32_t>(height);
    info.pic_x = static_cast<ogg_uint32_t>(layout.picture_offset.x);
    info.pic_y = static_cast<ogg_uint32_t>(layout.picture_offset.y);
    info.fps_numerator = static_cast<ogg_uint32_t>(fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_ITU_REC_470BG;
    info.pixel_fmt = pixel_format(layout.chroma);
    // With no target bitrate, libtheora works at the constant quality set on the next line.
    info.target_bitrate = 0;
    info.quality = std::clamp(quality, 0, 63);
    info.keyframe_granule_shift = THEORA_KEYFRAME_SHIFT;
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
    // Each call yields one header packet, and the loop ends when none is left.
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
    // Flushing closes the page after the last header, so the first picture's data begins on a
    // fresh one.
    ogg_page page;
    while (ogg_stream_flush(&s.stream, &page) != 0) append_page(video_.file, page);

    const auto frame_pixels = static_cast<size_t>(s.frame_width) * static_cast<size_t>(s.frame_height);
    s.luma.resize(frame_pixels);
    s.blue.resize(static_cast<size_t>(s.chroma_width()) * static_cast<size_t>(s.chroma_height()));
    s.red.resize(s.blue.size());
}

TheoraEncoder::~TheoraEncoder() = default;

// Once set, the failed flag stays set, and the pages gathered so far are dropped so that finish
// cannot hand over a partial file.
void TheoraEncoder::fail(const std::string& reason) {
    engine::log_error(engine::format("Bake: the video is not encoded: %s.", reason.c_str()));
    failed_ = true;
    video_.file.clear();
}

bool TheoraEncoder::add_picture(const engine::Image& picture, int scale) {
    if (failed_) return false;
    // The scaled picture must match exactly: 320 × 180 at scale 4 fills 1280 × 720. A mismatch
    // fails the whole video and not just this picture.
    if (scale < 1 || picture.width() * scale != video_.width || picture.height() * scale != video_.height) {
        fail(engine::format("a picture of %d x %d scaled by %d does not fill %d x %d", picture.width(),
                            picture.height(), scale, video_.width, video_.height));
        return false;
    }
    // The waiting picture has a successor, so it is not the last. It must go in before the code
    // below overwrites its planes.
    if (pending_ && !submit(false)) return false;

    State& s = *state_;
    std::shared_ptr<engine::Image> converted_copy;
    // The conversion works on a duplicate because the caller's picture is const. The pointer lives
    // outside this block so that the pixels can be read from the copy below.
    if (picture.format() != engine::Image::Format::RGBA8) {
        converted_copy = picture.duplicate();
        converted_copy->convert(engine::Image::Format::RGBA8);
    }
    const std::vector<uint8_t>& pixels = converted_copy ? converted_copy->get_data() : picture.get_data();
    s.converted.resize(pixels.size() / 4);
    for (size_t i = 0; i < s.converted.size(); ++i) s.converted[i] = to_ycbcr(&pixels[i * 4]);
    // The picture's pixel under each frame column and row: past the picture, its edge or the border.
    const auto source_index = [&](int frame_at, int offset, int extent) {
        const int at = frame_at - offset;
        if (layout_.border && (at < 0 || at >= extent)) return BORDER;
        // With offset 0, extent 100 and scale 4, frame column 105 is clamped to 99 and reads
        // picture column 24, the last of 25. With a border and offset 8, column 3 lies at -5 and
        // has already been answered with BORDER.
        return std::clamp(at, 0, extent - 1) / scale;
    };
    s.columns.resize(static_cast<size_t>(s.frame_width));
    for (int x = 0; x < s.frame_width; ++x) {
        s.columns[static_cast<size_t>(x)] = source_index(x, layout_.picture_offset.x, video_.width);
    }
    s.rows.resize(static_cast<size_t>(s.frame_height));
    for (int y = 0; y < s.frame_height; ++y) {
        s.rows[static_cast<size_t>(y)] = source_index(y, layout_.picture_offset.y, video_.height);
    }
    // Both tables must be filled before this is called. BORDER is tested first because -1 would
    // otherwise become a huge index.
    const auto sample = [&](int x, int y) -> const YCbCr& {
        const int column = s.columns[static_cast<size_t>(x)];
        const int row = s.rows[static_cast<size_t>(y)];
        if (column == BORDER || row == BORDER) return s.border;
        return s.converted[static_cast<size_t>(row) * static_cast<size_t>(picture.width()) +
                           static_cast<size_t>(column)];
    };
    for (int y = 0; y < s.frame_height; ++y) {
        uint8_t* out = &s.luma[static_cast<size_t>(y) * static_cast<size_t>(s.frame_width)];
        for (int x = 0; x < s.frame_width; ++x) out[x] = to_byte(sample(x, y).y);
    }
    const engine::Vector2i step = s.chroma_step;
    // Each chroma sample is the mean of the frame pixels it covers: Cb values 100, 100, 110 and
    // 120 in 4:2:0 sum to 430, average 107.5 and are stored as 108.
    const auto samples = static_cast<float>(step.x * step.y);
    for (int y = 0; y < s.chroma_height(); ++y) {
        for (int x = 0; x < s.chroma_width(); ++x) {
            float cb = 0.0F;
            float cr = 0.0F;
            for (int dy = 0; dy < step.y; ++dy) {
                for (int dx = 0; dx < step.x; ++dx) {
                    const YCbCr& c = sample(x * step.x + dx, y * step.y + dy);
                    cb += c.cb;
                    cr += c.cr;
                }
            }
            const auto i = static_cast<size_t>(y) * static_cast<size_t>(s.chroma_width()) + static_cast<size_t>(x);
            s.blue[i] = to_byte(cb / samples);
            s.red[i] = to_byte(cr / samples);
        }
    }
    pending_ = true;
    return true;
}

// Passes the waiting planes to libtheora and moves finished packets into the Ogg stream. A picture
// must be pending, and `last` may be true only once, for the final one.
bool TheoraEncoder::submit(bool last) {
    State& s = *state_;
    th_ycbcr_buffer planes;
    // Rows are packed without gaps, so the stride equals the width. The order is Y', Cb, Cr.
    planes[0] = {s.frame_width, s.frame_height, s.frame_width, s.luma.data()};
    planes[1] = {s.chroma_width(), s.chroma_height(), s.chroma_width(), s.blue.data()};
    planes[2] = {s.chroma_width(), s.chroma_height(), s.chroma_width(), s.red.data()};
    if (th_encode_ycbcr_in(s.encoder, planes) != 0) {
        fail("libtheora refuses a picture");
        return false;
    }
    pending_ = false;
    ++video_.pictures;
    ogg_packet packet;
    // Only full pages are taken out here. Packets that do not fill one stay in the stream until
    // later packets or the flush in finish.
    while (th_encode_packetout(s.encoder, last ? 1 : 0, &packet) > 0) {
        ogg_stream_packetin(&s.stream, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&s.stream, &page) != 0) append_page(video_.file, page);
    }
    return true;
}

EncodedVideo TheoraEncoder::finish() {
    // A video without pictures becomes a failure, which also skips the submit below and returns an
    // empty file.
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
