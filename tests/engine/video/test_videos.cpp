/*
 * Encodes pictures and a sine tone into Ogg files held in memory. Each track is encoded as a
 * complete one-stream file, cut into pages by split_pages and given a time per data page; the
 * damage options then alter those pages. encode_ogv lays the tracks together with all first pages
 * leading, as Ogg wants for streams that run side by side, then the remaining headers, then the
 * data. An encoder that gives back an empty file raises std::runtime_error instead of yielding a
 * broken test input.
 */
#include "tests/engine/video/test_videos.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "tools/bake/kit/sound.h"
#include "tools/bake/kit/theora.h"
#include "tools/bake/kit/vorbis.h"

namespace engine::testing {

namespace {

struct Page {
    Bytes bytes;
    double time = 0.0;  // when its last packet ends
};

// An ogg_page only points into libogg's buffers, which are reused or freed, so both parts are
// copied out.
Page copy_page(const ogg_page& page, double time) {
    Page out{{}, time};
    out.bytes.insert(out.bytes.end(), page.header, page.header + page.header_len);
    out.bytes.insert(out.bytes.end(), page.body, page.body + page.body_len);
    return out;
}

// Header pages (the first alone on its page, as a stream's first page must be) and data pages with their times.
struct StreamPages {
    Page first;
    std::vector<Page> headers;
    std::vector<Page> data;
};

// The pages of a one-stream file; `time_of` gives a data page's time from its granule position.
template <typename TimeOf>
StreamPages split_pages(const std::string& file, TimeOf time_of) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file goes in at once, so pageout returns 1 for each page and something else once
    // the data is used up.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::copy(file.begin(), file.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    StreamPages pages;
    ogg_page page;
    for (bool first = true; ogg_sync_pageout(&sync, &page) == 1; first = false) {
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        if (first) {
            pages.first = copy_page(page, 0.0);
        } else if (granule == 0 && pages.data.empty()) {
            // Header pages carry granule position 0. Once a data page has been kept, a later zero
            // no longer counts as a header.
            pages.headers.push_back(copy_page(page, 0.0));
        } else {
            // A page on which no packet ends has no granule position: it falls with the page before.
            const double time = granule < 0 ? (pages.data.empty() ? 0.0 : pages.data.back().time) : time_of(granule);
            pages.data.push_back(copy_page(page, time));
        }
    }
    ogg_sync_clear(&sync);
    return pages;
}

// The header packets again, the setup header cut short, on pages that check out.
void cut_setup_header(StreamPages& pages) {
    // Starts with serial number 0; libogg refuses pages of another serial number, so read_page
    // sets the file's own before the first page goes in.
    ogg_stream_state in;
    ogg_stream_init(&in, 0);
    std::vector<Bytes> packets;
    const auto read_page = [&](Page& p) {
        // An Ogg page header is 27 fixed bytes plus a segment table, whose length stands in byte
        // 26: one segment gives a 28-byte header, and the body starts there.
        ogg_page page{p.bytes.data(), 27 + p.bytes[26], nullptr, 0};
        page.body = page.header + page.header_len;
        page.body_len = static_cast<long>(p.bytes.size()) - page.header_len;
        if (packets.empty()) ogg_stream_reset_serialno(&in, ogg_page_serialno(&page));
        ogg_stream_pagein(&in, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&in, &packet) == 1) packets.emplace_back(packet.packet, packet.packet + packet.bytes);
    };
    read_page(pages.first);
    for (Page& p : pages.headers) read_page(p);
    ogg_stream_state out;
    ogg_stream_init(&out, in.serialno);
    pages.headers.clear();
    for (size_t i = 0; i < packets.size(); ++i) {
        // Packet 2 is the setup header, after identification and comment; it keeps at most 24
        // bytes. Only packet 0 carries the beginning-of-stream flag, and flushing it at once puts
        // it alone on its page.
        ogg_packet packet{packets[i].data(), static_cast<long>(i == 2 ? std::min<size_t>(packets[i].size(), 24)
                                                                     : packets[i].size()),
                          i == 0 ? 1 : 0, 0, 0, static_cast<ogg_int64_t>(i)};
        ogg_stream_packetin(&out, &packet);
        ogg_page page;
        if (i == 0 && ogg_stream_flush(&out, &page) != 0) pages.first = copy_page(page, 0.0);
    }
    // Flushing computes fresh checksums, so the damage shows only inside the packet.
    ogg_page page;
    while (ogg_stream_flush(&out, &page) != 0) pages.headers.push_back(copy_page(page, 0.0));
    ogg_stream_clear(&out);
    ogg_stream_clear(&in);
}

bake::ChromaSampling sampling(TestChroma chroma) {
    switch (chroma) {
        case TestChroma::Yuv422: return bake::ChromaSampling::Yuv422;
        case TestChroma::Yuv444: return bake::ChromaSampling::Yuv444;
        case TestChroma::Yuv420: break;
    }
    return bake::ChromaSampling::Yuv420;
}

StreamPages encode_theora(const TestVideo& video) {
    const Vector2i picture = video.frames.front()->size();
    bake::TheoraEncoder encoder(
        picture.x, picture.y, video.fps, 63, 7,
        {.chroma = sampling(video.chroma), .picture_offset = video.picture_offset, .border = video.border});
    for (const auto& frame : video.frames) encoder.add_picture(*frame);
    const bake::EncodedVideo encoded = encoder.finish();
    if (encoded.file.empty()) throw std::runtime_error("the Theora encoder refused the video");
    // Frame k ends at (k + 1) / fps; the granule position counts frames from 1.
    constexpr int64_t MASK = (int64_t{1} << bake::THEORA_KEYFRAME_SHIFT) - 1;
    StreamPages pages = split_pages(encoded.file, [&](ogg_int64_t granule) {
        // A Theora granule position holds the last keyframe's number in its high bits and the
        // frames since it in the low ones. With a keyframe at frame 0, frame 3 is 1 + 3 = 4, so
        // its page ends at 0.4 s at 10 fps.
        return static_cast<double>((granule >> bake::THEORA_KEYFRAME_SHIFT) + (granule & MASK)) / video.fps;
    });
    if (video.headers_only) pages.data.clear();
    if (video.cut_setup_header) cut_setup_header(pages);
    return pages;
}

StreamPages encode_vorbis(double seconds) {
    constexpr int kRate = 22050;
    bake::Sound sound = bake::silent_sound(kRate, static_cast<int64_t>(seconds * kRate));
    for (size_t i = 0; i < sound.samples.size(); ++i) {
        // 441 Hz at 22050 Hz repeats each 50 samples, with a peak of 0.5.
        sound.samples[i] = 0.5F * static_cast<float>(std::sin(2.0 * std::numbers::pi * 441.0 * static_cast<double>(i) / kRate));
    }
    const std::string file = bake::encode_ogg_vorbis(sound, 0.4F, 9);
    if (file.empty()) throw std::runtime_error("libvorbisenc refused the layout");
    // A Vorbis granule position counts samples: 11025 gives 0.5 s.
    return split_pages(file, [](ogg_int64_t granule) { return static_cast<double>(granule) / kRate; });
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
        // Stable, so pages of one stream with equal times keep their order, which decoding depends
        // on; on a tie between streams the video page goes first.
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
    // The palette has ten entries, so colour 10 is colour 0 again: ask for at most ten when they
    // must differ.
    for (int i = 0; i < count; ++i) colours.push_back(kPalette[i % std::size(kPalette)]);
    return colours;
}

// Alpha is compared as well; the default tolerance of 0.06 is about 15 steps of 255.
bool near_colour(const Color& a, const Color& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace engine::testing
