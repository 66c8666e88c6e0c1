#include "gannet/textures/GNTextureETC.h"

namespace gannet {

GNTextureETC::GNTextureETC() = default;

// No GL texture is ever made here, so there is none to delete.
GNTextureETC::~GNTextureETC() = default;

bool GNTextureETC::initWithFile(const char* file) {
    (void)file;
    return false;
}

} // namespace gannet
