#include "tests/engine/audio/test_sounds.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string_view>

namespace engine::testing {

namespace {

void put_u16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
}

void put_u32(Bytes& out, uint32_t value) {
    put_u16(out, value & 0xffff);
    put_u16(out, value >> 16);
}

void put_tag(Bytes& out, std::string_view tag) {
    for (const char c : tag) out.push_back(static_cast<uint8_t>(c));
}

void append_page(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

Bytes pcm16_bytes(const std::vector<int16_t>& samples) {
    Bytes out;
    for (const int16_t sample : samples) put_u16(out, static_cast<uint16_t>(sample));
    return out;
}

Bytes constant_pcm(int16_t value, int frames) {
    return pcm16_bytes(std::vector<int16_t>(static_cast<size_t>(frames), value));
}

Bytes make_wav(const WavLayout& layout, const std::vector<int16_t>& samples) {
    const Bytes data = pcm16_bytes(samples);
    Bytes body;
    put_tag(body, "WAVE");
    put_tag(body, "fmt ");
    put_u32(body, 16);
    put_u16(body, static_cast<uint32_t>(layout.format_tag));
    put_u16(body, static_cast<uint32_t>(layout.channels));
    put_u32(body, static_cast<uint32_t>(layout.rate));
    put_u32(body, static_cast<uint32_t>(layout.rate * layout.channels * layout.bits / 8));
    put_u16(body, static_cast<uint32_t>(layout.channels * layout.bits / 8));
    put_u16(body, static_cast<uint32_t>(layout.bits));
    if (layout.extra_chunk) {
        put_tag(body, "LIST");
        put_u32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // three bytes and the pad
    }
    put_tag(body, "data");
    put_u32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());

    Bytes file;
    put_tag(file, "RIFF");
    put_u32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes encode_ogg_vorbis(int channels, int rate, int frames, float amplitude) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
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
    ogg_stream_init(&stream, 1);

    Bytes out;
    ogg_page page;
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    while (ogg_stream_flush(&stream, &page) != 0) append_page(out, page);

    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i) {
        buffer[0][i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * 441.0 * i / rate));
        for (int c = 1; c < channels; ++c) buffer[c][i] = 0.0f;
    }
    vorbis_analysis_wrote(&dsp, frames);
    vorbis_analysis_wrote(&dsp, 0);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) != 0) append_page(out, page);
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) append_page(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<float> mix_frames(AudioMixer& mixer, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * AudioMixer::kChannels);
    mixer.mix(out);
    return out;
}

std::vector<float> left_channel(const std::vector<float>& interleaved) {
    std::vector<float> left;
    for (size_t i = 0; i < interleaved.size(); i += 2) left.push_back(interleaved[i]);
    return left;
}

}  // namespace engine::testing
