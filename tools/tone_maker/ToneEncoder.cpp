#include "tools/tone_maker/ToneEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace kmtone {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFadeSeconds = 0.01;
constexpr double kAmplitude = 0.5 * 32767.0;

int16_t toSample(double value) {
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * kAmplitude));
}

// The same noise on every machine: a fixed linear congruential generator.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : mState(seed) {}
    double next() {
        mState = mState * 1664525u + 1013904223u;
        return static_cast<double>(mState >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    uint32_t mState;
};

double envelope(int frame, int frameCount, int sampleRate) {
    const double fadeFrames = std::max(1.0, kFadeSeconds * sampleRate);
    const double in = std::min(1.0, frame / fadeFrames);
    const double out = std::min(1.0, (frameCount - 1 - frame) / fadeFrames);
    return std::max(0.0, std::min(in, out));
}

std::vector<double> synthesizeMono(const ToneRecipe& recipe, int frameCount) {
    std::vector<double> mono(static_cast<size_t>(frameCount));
    const double rate = recipe.sampleRate;
    double phase = 0.0;
    NoiseSource noise(static_cast<uint32_t>(serialForName(recipe.name)));
    double low = 0.0;
    // A one-pole low-pass whose corner follows the frequency: darker noise for lower recipes.
    const double smoothing = std::clamp(2.0 * kPi * recipe.frequency / rate, 0.01, 1.0);
    for (int i = 0; i < frameCount; ++i) {
        const double progress = frameCount > 1 ? static_cast<double>(i) / (frameCount - 1) : 0.0;
        double value = 0.0;
        switch (recipe.kind) {
        case ToneKind::Tone:
            phase += 2.0 * kPi * recipe.frequency / rate;
            value = std::sin(phase);
            break;
        case ToneKind::Sweep:
            phase += 2.0 * kPi * recipe.frequency * (1.0 - 0.5 * progress) / rate;
            value = std::sin(phase);
            break;
        case ToneKind::Noise:
            low += smoothing * (noise.next() - low);
            value = std::min(1.0, 3.0 * low) * (1.0 - progress) * (1.0 - progress);
            break;
        case ToneKind::Chime: {
            static const double steps[] = {1.0, 1.25, 1.5, 2.0};
            const double noteSeconds = 0.25;
            const int note = static_cast<int>(i / (noteSeconds * rate)) % 4;
            phase += 2.0 * kPi * recipe.frequency * steps[note] / rate;
            const double inNote = std::fmod(i / rate, noteSeconds) / noteSeconds;
            value = std::sin(phase) * (1.0 - 0.6 * inNote);
            break;
        }
        }
        mono[static_cast<size_t>(i)] = value * envelope(i, frameCount, recipe.sampleRate);
    }
    return mono;
}

bool parseKind(const std::string& word, ToneKind* kind) {
    static const struct {
        const char* word;
        ToneKind kind;
    } kinds[] = {{"tone", ToneKind::Tone},
                 {"sweep", ToneKind::Sweep},
                 {"noise", ToneKind::Noise},
                 {"chime", ToneKind::Chime}};
    for (const auto& entry : kinds) {
        if (word == entry.word) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<int16_t> synthesize(const ToneRecipe& recipe) {
    const int frameCount = static_cast<int>(std::lround(recipe.seconds * recipe.sampleRate));
    const std::vector<double> mono = synthesizeMono(recipe, std::max(frameCount, 1));
    std::vector<int16_t> samples;
    samples.reserve(mono.size() * static_cast<size_t>(recipe.channels));
    for (size_t i = 0; i < mono.size(); ++i) {
        for (int channel = 0; channel < recipe.channels; ++channel) {
            // Stereo sounds lean slightly apart so that a swapped pair can be told from the original.
            const double lean = recipe.channels == 2 ? (channel == 0 ? 1.0 : 0.8) : 1.0;
            samples.push_back(toSample(mono[i] * lean));
        }
    }
    return samples;
}

std::vector<int16_t> sineFrames(int frameCount, int channels, int sampleRate, double frequency) {
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(std::max(frameCount, 0)) * static_cast<size_t>(channels));
    for (int i = 0; i < frameCount; ++i) {
        const int16_t value = toSample(std::sin(2.0 * kPi * frequency * i / sampleRate));
        for (int channel = 0; channel < channels; ++channel) {
            samples.push_back(value);
        }
    }
    return samples;
}

std::vector<unsigned char> encodeOggVorbis(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                           int serial) {
    std::vector<unsigned char> bytes;
    if (channels < 1 || channels > 255 || sampleRate <= 0) {
        return bytes;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return bytes;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    auto appendPage = [&bytes](const ogg_page& page) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentHeader, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        appendPage(page);
    }

    const size_t frameCount = samples.size() / static_cast<size_t>(channels);
    const size_t chunkFrames = 1024;
    size_t written = 0;
    bool endOfStream = false;
    while (!endOfStream) {
        const size_t frames = std::min(chunkFrames, frameCount - written);
        if (frames > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(frames));
            for (size_t i = 0; i < frames; ++i) {
                for (int channel = 0; channel < channels; ++channel) {
                    buffer[channel][i] = samples[(written + i) * channels + channel] / 32768.0f;
                }
            }
            written += frames;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(frames));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (!endOfStream && ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page);
                    endOfStream = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

bool parseRecipes(const std::string& text, std::vector<ToneRecipe>* recipes, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const size_t comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        std::istringstream fields(line);
        std::string name;
        if (!(fields >> name)) {
            continue;
        }
        ToneRecipe recipe;
        recipe.name = name;
        std::string kind;
        std::string rest;
        if (!(fields >> kind >> recipe.seconds >> recipe.frequency >> recipe.channels >> recipe.sampleRate) ||
            (fields >> rest)) {
            *error =
                "line " + std::to_string(lineNumber) + ": expected name kind seconds frequency channels rate";
            return false;
        }
        if (!parseKind(kind, &recipe.kind)) {
            *error = "line " + std::to_string(lineNumber) + ": unknown kind " + kind;
            return false;
        }
        if (recipe.seconds <= 0.0 || recipe.seconds > 600.0 || recipe.frequency <= 0.0 ||
            recipe.channels < 1 || recipe.channels > 2 || recipe.sampleRate < 8000 ||
            recipe.sampleRate > 96000) {
            *error = "line " + std::to_string(lineNumber) + ": value out of range";
            return false;
        }
        recipes->push_back(recipe);
    }
    return true;
}

int serialForName(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (const unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
    }
    return static_cast<int>(hash & 0x7fffffff);
}

} // namespace kmtone
