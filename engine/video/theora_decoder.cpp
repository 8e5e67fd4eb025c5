/*
 * Turns an Ogg file's Theora packets into pictures with libtheora. open() tries the opening pages
 * until one starts a Theora stream, feeds in header packets until the first frame packet turns up,
 * and checks the header's values before it allocates the decoder. That frame packet is held back
 * and handed out first by next_frame_packet, from which both decode_next and
 * count_remaining_frames take their packets. The two share one position that only moves forward,
 * so counting uses up the frames that decoding would have read.
 */
#include "engine/video/theora_decoder.h"

#include <theora/theoradec.h>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/audio/ogg_pages.h"

namespace engine {

namespace {

const char* header_error_text(int code) {
    return code == TH_EVERSION ? "its Theora version is not supported" : "its Theora headers are damaged";
}

// Theora sets the top bit of a header packet's first byte and clears it for a frame. The size is
// tested first because an empty packet has no byte to read; it counts as a frame, one that repeats
// the picture before it.
bool is_header_packet(const ogg_packet& packet) {
    return packet.bytes > 0 && (packet.packet[0] & 0x80) != 0;
}

}  // namespace

struct TheoraDecoder::State {
    explicit State(std::shared_ptr<const std::string> file, std::string name)
        : pages(std::move(file)), name(std::move(name)) {
        th_info_init(&header);
        th_comment_init(&comment);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // The decoder and the stream exist only if open() got that far, hence the two tests;
    // th_setup_free accepts null.
    ~State() {
        if (decoder) th_decode_free(decoder);
        th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&header);
        if (stream_open) ogg_stream_clear(&stream);
    }

    // The first packet of a stream's first page: a Theora identification header makes it the stream to read.
    // Answers an error text for a Theora stream whose header is broken, else null.
    const char* consider_stream(ogg_page& page, bool& is_theora) {
        ogg_stream_init(&stream, ogg_page_serialno(&page));
        stream_open = true;
        ogg_packet packet;
        is_theora = false;
        if (ogg_stream_pagein(&stream, &page) == 0 && ogg_stream_packetout(&stream, &packet) == 1) {
            const int result = th_decode_headerin(&header, &comment, &setup, &packet);
            if (result > 0) {
                is_theora = true;
                return nullptr;
            }
            if (result != TH_ENOTFORMAT) return header_error_text(result);
        }
        // Not Theora: the stream state is released so that the next opening page can set it up
        // anew. After the error return above it stays open, and the destructor clears it.
        ogg_stream_clear(&stream);
        stream_open = false;
        return nullptr;
    }

    // Pages of other streams are used up and dropped here, which is how a sound track's pages
    // between the video's are passed over.
    bool next_page(ogg_page& page) {
        while (pages.next(page)) {
            if (ogg_page_serialno(&page) == stream.serialno) return true;
        }
        return false;
    }

    bool next_packet(ogg_packet& packet) {
        for (;;) {
            // 1 is a whole packet, 0 asks for another page, and a negative value marks a gap,
            // after which the next call goes on with what lies behind it.
            const int got = ogg_stream_packetout(&stream, &packet);
            if (got == 1) return true;
            if (got < 0) {
                note_damage();  // a gap: pages went missing
                continue;
            }
            ogg_page page;
            if (!next_page(page)) return false;
            if (ogg_stream_pagein(&stream, &page) != 0) note_damage();
        }
    }

    // Header packets repeated among the frames are no frames.
    bool next_frame_packet(ogg_packet& packet) {
        // The held-back packet goes first; without this, frame 0 would be lost and each later
        // frame would come one too early.
        if (has_pending) {
            packet = pending;
            has_pending = false;
            return true;
        }
        while (next_packet(packet)) {
            if (!is_header_packet(packet)) return true;
        }
        return false;
    }

    // While the headers are read, a loss shows as a header out of sequence instead.
    void note_damage() {
        if (!reading_frames || warned) return;
        warned = true;
        log_warning(format("The video \"%s\" is damaged: some of its frames are lost.", name.c_str()));
    }

    OggPages pages;
    std::string name;
    ogg_stream_state stream{};
    bool stream_open = false;
    th_info header{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    // The first frame's packet, met while the headers were read. It points into `stream`, which takes no page
    // before it is used.
    ogg_packet pending{};
    bool has_pending = false;
    bool reading_frames = false;
    bool warned = false;
};

TheoraDecoder::TheoraDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}

TheoraDecoder::~TheoraDecoder() = default;

std::unique_ptr<TheoraDecoder> TheoraDecoder::open(std::shared_ptr<const std::string> file, std::string name,
                                                   std::string& error) {
    auto state = std::make_unique<State>(std::move(file), std::move(name));
    const auto fail = [&error](std::string reason) {
        error = std::move(reason);
        return nullptr;
    };

    // A file opens with the first page of each of its streams.
    for (bool found = false; !found;) {
        ogg_page page;
        if (!state->pages.next(page)) {
            return fail(state->pages.found_any() ? "it has no Theora video stream" : "it is not an Ogg file");
        }
        if (!ogg_page_bos(&page)) return fail("it has no Theora video stream");
        if (const char* broken = state->consider_stream(page, found)) return fail(broken);
    }
    for (;;) {
        ogg_packet packet;
        if (!state->next_packet(packet)) {
            // The last of the three headers fills setup, so non-null means that the headers are
            // complete.
            if (state->setup) break;  // headers and no frames: the stream class refuses an empty video
            return fail("its Theora headers are incomplete");
        }
        // A positive result means a header was taken in and the loop goes on. 0 means the headers
        // were already complete and this packet is the first frame's.
        const int result = th_decode_headerin(&state->header, &state->comment, &state->setup, &packet);
        if (result == 0) {
            state->pending = packet;
            state->has_pending = true;
            break;
        }
        if (result < 0) return fail(header_error_text(result));
    }
    // From here on a gap means lost frames, and note_damage may warn.
    state->reading_frames = true;

    const th_info& header = state->header;
    TheoraInfo info;
    info.frame_size = {static_cast<int>(header.frame_width), static_cast<int>(header.frame_height)};
    info.picture = {static_cast<int>(header.pic_x), static_cast<int>(header.pic_y),
                    static_cast<int>(header.pic_width), static_cast<int>(header.pic_height)};
    info.fps_numerator = static_cast<int>(header.fps_numerator);
    info.fps_denominator = static_cast<int>(header.fps_denominator);
    switch (header.pixel_fmt) {
        case TH_PF_420: info.chroma = ChromaLayout::Yuv420; break;
        case TH_PF_422: info.chroma = ChromaLayout::Yuv422; break;
        case TH_PF_444: info.chroma = ChromaLayout::Yuv444; break;
        default: return fail("its pixel format is not supported");
    }
    // The sides are compared first and the product is taken in 64 bits: 70000 x 70000 is
    // 4,900,000,000, more than a 32-bit int holds.
    const auto too_large = [](Vector2i size) {
        return size.x > Image::MAX_SIDE || size.y > Image::MAX_SIDE ||
               int64_t{size.x} * size.y > Image::MAX_PIXELS;
    };
    const Vector2i picture_end = info.picture.end();
    // The picture has to end within the coded frame, since decoding yields no pixels beyond it. In
    // a frame 64 wide, a picture at x 16 may be 48 wide but not 49.
    if (!info.picture.has_area() || too_large(info.frame_size) || picture_end.x > info.frame_size.x ||
        picture_end.y > info.frame_size.y) {
        return fail(format("its picture of %d x %d in a frame of %d x %d cannot be shown", info.picture.size.x,
                           info.picture.size.y, info.frame_size.x, info.frame_size.y));
    }
    // A zero denominator would also make TheoraInfo::fps() divide by zero.
    if (info.fps_numerator <= 0 || info.fps_denominator <= 0) return fail("its frame rate is not positive");

    state->decoder = th_decode_alloc(&state->header, state->setup);
    if (!state->decoder) return fail("its Theora setup is damaged");
    // make_unique cannot reach the private constructor. state is null after this line, so checks
    // that go through it belong above.
    std::unique_ptr<TheoraDecoder> decoder(new TheoraDecoder(std::move(state)));
    decoder->info_ = info;
    return decoder;
}

TheoraDecoder::Step TheoraDecoder::decode_next() {
    ogg_packet packet;
    if (!state_->next_frame_packet(packet)) return Step::End;
    // Counted before decoding, so a damaged frame still takes up its place in time and the frames
    // after it keep their due times.
    ++frames_read_;
    const int result = th_decode_packetin(state_->decoder, &packet, nullptr);
    if (result == 0) {
        has_picture_ = true;
        return Step::NewPicture;
    }
    // TH_DUPFRAME is an ordinary repeat of the last picture; the other codes left here mean that
    // the packet did not decode.
    if (result != TH_DUPFRAME) state_->note_damage();
    return Step::SamePicture;
}

// The planes belong to libtheora and hold only until the next packet is decoded, so they are
// converted within this call and their pointers are not kept.
std::shared_ptr<Image> TheoraDecoder::picture(Vector2i size) const {
    th_ycbcr_buffer buffer;
    if (!has_picture_ || th_decode_ycbcr_out(state_->decoder, buffer) != 0) return nullptr;
    const YCbCrFrame frame{{buffer[0].data, buffer[0].stride},
                           {buffer[1].data, buffer[1].stride},
                           {buffer[2].data, buffer[2].stride},
                           info_.chroma};
    return ycbcr_to_rgba(frame, info_.picture, size);
}

// Counts the held-back packet too and leaves frames_read_ alone. In a video of 10 frames, 3 calls
// of decode_next leave 7 to count, and after the count decode_next answers End.
int64_t TheoraDecoder::count_remaining_frames() {
    int64_t count = 0;
    ogg_packet packet;
    while (state_->next_frame_packet(packet)) ++count;
    return count;
}

}  // namespace engine
