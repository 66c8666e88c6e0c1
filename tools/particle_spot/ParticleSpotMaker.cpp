// Build-time tool: draws the particle presets' texture, a soft white spot of 32 x 32 pixels whose alpha
// falls from 255 around the centre to 0 at the edge, and writes the PNG as a byte array in a C++ source.
//
//   ParticleSpotMaker <output .cpp>

#include "tools/common/OutputFile.h"
#include "tools/common/PngFile.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kSide = 32;
// Pixels whose centre lies this close to the spot's centre are fully opaque.
constexpr double kSolidRadius = 1.0;
constexpr double kCentre = kSide / 2.0;
// The centres of the pixels along the edge lie this far out: they and everything beyond are transparent.
constexpr double kOuterRadius = kCentre - 0.5;

// Smooth from 1 inside the solid radius to 0 at the outer radius (a smoothstep turned over).
unsigned char alphaAt(double distance) {
    double t = (distance - kSolidRadius) / (kOuterRadius - kSolidRadius);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const double opacity = 1.0 - t * t * (3.0 - 2.0 * t);
    return static_cast<unsigned char>(std::lround(255.0 * opacity));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ParticleSpotMaker <output .cpp>\n");
        return 2;
    }
    kmtools::RgbaImage spot(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* pixel = spot.at(x, y);
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = alphaAt(std::hypot(x + 0.5 - kCentre, y + 0.5 - kCentre));
        }
    }
    std::string png;
    std::string error;
    if (!kmtools::encodePng(spot, &png)) {
        std::fprintf(stderr, "ParticleSpotMaker: cannot encode the spot\n");
        return 1;
    }
    const std::string text = kmtools::byteArraySource(png, "tools/particle_spot/ParticleSpotMaker.cpp",
                                                      "gannet/particle_nodes/GNParticleSpotImage.h",
                                                      "kGNParticleSpotImagePNG");
    if (!kmtools::writeFileReplacing(argv[1], text, &error)) {
        std::fprintf(stderr, "ParticleSpotMaker: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
