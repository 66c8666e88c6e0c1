#pragma once

// Synthesised placeholder sounds and their Ogg Vorbis encoding: the game's sounds are made from a recipe
// table at build time, and the audio tests and benchmarks make their fixtures the same way. The output
// depends only on the inputs, so the build is byte-reproducible.

#include <cstdint>
#include <string>
#include <vector>

namespace kmtone {

// What a recipe line asks for.
enum class ToneKind {
    Tone,  // a sine at the frequency
    Sweep, // a sine gliding from the frequency to half of it
    Noise, // filtered noise around the frequency, fading out
    Chime, // a rising arpeggio of four notes from the frequency, repeated for the length
};

struct ToneRecipe {
    std::string name;
    ToneKind kind = ToneKind::Tone;
    double seconds = 0.25;
    double frequency = 440.0;
    int channels = 1;
    int sampleRate = 22050;
};

// Interleaved signed 16-bit samples of the recipe, with short fades at both ends so that nothing clicks.
std::vector<int16_t> synthesize(const ToneRecipe& recipe);

// A plain sine of frameCount frames, the same in every channel.
std::vector<int16_t> sineFrames(int frameCount, int channels, int sampleRate, double frequency);

// The samples as one Ogg Vorbis stream with the given serial number; empty when the encoder refuses the
// format (channels outside 1..255, rates it cannot take).
std::vector<unsigned char> encodeOggVorbis(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                           int serial);

// Reads a recipe table: one sound per line, "name kind seconds frequency channels rate", '#' starts a
// comment. False, with the line and what is wrong in error, at the first bad line.
bool parseRecipes(const std::string& text, std::vector<ToneRecipe>* recipes, std::string* error);

// A serial number that depends only on the name.
int serialForName(const std::string& name);

} // namespace kmtone
