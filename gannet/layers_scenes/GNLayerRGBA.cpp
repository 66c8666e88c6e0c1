/*
 * Creates autoreleased layers through init; the colour and opacity handling comes from the
 * GNRGBACascade base.
 */
#include "gannet/layers_scenes/GNLayerRGBA.h"

namespace gannet {

GNLayerRGBA::GNLayerRGBA() = default;

GNLayerRGBA::~GNLayerRGBA() = default;

GNLayerRGBA* GNLayerRGBA::create() {
    return gnCreateAutoreleased<GNLayerRGBA>([&](GNLayerRGBA* layer) { return layer->init(); });
}

} // namespace gannet
