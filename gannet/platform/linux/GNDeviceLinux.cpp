#include "gannet/platform/GNDevice.h"

#include <SDL2/SDL.h>

namespace gannet {

namespace {

// A phone of scale 1, the device the game is laid out for.
constexpr int kPhoneDPI = 163;

int readDisplayDPI() {
    float diagonalDPI = 0.0f;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayDPI(0, &diagonalDPI, nullptr, nullptr) == 0 &&
        diagonalDPI >= 1.0f && diagonalDPI < 100000.0f) {
        return static_cast<int>(diagonalDPI);
    }
    return kPhoneDPI;
}

} // namespace

int GNDevice::getDPI() {
    static const int dpi = readDisplayDPI();
    return dpi;
}

} // namespace gannet
