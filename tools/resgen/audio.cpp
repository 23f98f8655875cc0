/*
 * Measures and evens out the level of a stereo sound and encodes it as Ogg Vorbis. Normalising
 * measures the sound, scales it in place and measures again. The writer then pushes samples
 * through a chain: analysis buffer, blocks, packets, pages, file. The encoder's end-of-stream
 * mark, not the sample count, ends that loop.
 */
#include "audio.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "loudness.h"

namespace resgen {

double loudness(const Stereo& sound) {
    return weightedLoudness(sound.left, sound.right, sampleRate);
}

// The floor of 1e-9 keeps the logarithm finite: a silent or empty sound reads as -180 dB.
double peakDecibels(const Stereo& sound) {
    float peak = 1e-9f;
    for (float v : sound.left) peak = std::max(peak, std::abs(v));
    for (float v : sound.right) peak = std::max(peak, std::abs(v));
    return 20 * std::log10(peak);
}

void normalise(Stereo& sound, double targetLoudness) {
    constexpr float knee = 0.72f, ceiling = 0.86f;  // peaks stay below -1.3 dBFS
    // The knee takes back some loudness, so each pass measures again and corrects the rest. A
    // sound 6 dB short gets a gain of about 2; a sample that reaches 1.0 is then bent to 0.72 +
    // 0.14 * tanh(2), about 0.855.
    for (int pass = 0; pass < 4; ++pass) {
        double gain = std::pow(10.0, (targetLoudness - loudness(sound)) / 20);
        for (auto* channel : {&sound.left, &sound.right}) {
            for (float& v : *channel) {
                v = static_cast<float>(v * gain);
                float a = std::abs(v);
                // A soft knee instead of hard clipping, for the rare loud peak.
                if (a > knee)
                    v = std::copysign(
                        knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee)), v);
            }
        }
    }
}

bool writeOgg(const Stereo& sound, const std::string& path, float quality, std::uint32_t serial) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, sampleRate, quality) != 0) {
        std::fclose(file);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));
    bool ok = true;
    // Once a write fails, ok stays false and later writes are skipped, but encoding runs on to the
    // common clean-up below.
    auto writePage = [&](const ogg_page& page) {
        ok = ok && std::fwrite(page.header, 1, page.header_len, file) ==
                       static_cast<std::size_t>(page.header_len);
        ok = ok && std::fwrite(page.body, 1, page.body_len, file) ==
                       static_cast<std::size_t>(page.body_len);
    };
    {
        // A Vorbis stream opens with these three packets in this order. Flushing them makes the
        // audio start on a fresh page.
        ogg_packet header, commentHeader, codeHeader;
        vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &commentHeader);
        ogg_stream_packetin(&stream, &codeHeader);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
    }
    constexpr std::size_t chunk = 1024;
    std::size_t position = 0;
    bool ended = false;
    while (!ended) {
        std::size_t count = std::min(chunk, sound.size() - position);
        // Writing zero samples tells the encoder that the input is over, which makes it mark the
        // last page. 2500 samples go in as 1024, 1024, 452 and then 0.
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            std::copy_n(sound.left.begin() + static_cast<std::ptrdiff_t>(position), count,
                        buffer[0]);
            // The count comes from the left channel, so the right must be at least as long.
            std::copy_n(sound.right.begin() + static_cast<std::ptrdiff_t>(position), count,
                        buffer[1]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            position += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // The close comes first in the expression so that it happens even after a failed write.
    return std::fclose(file) == 0 && ok;
}

}  // namespace resgen
