#include "gannet/layers_scenes/GNLayerRGBA.h"

namespace gannet {

GNLayerRGBA::GNLayerRGBA() = default;

GNLayerRGBA::~GNLayerRGBA() = default;

GNLayerRGBA* GNLayerRGBA::create() {
    auto* layer = new GNLayerRGBA();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

} // namespace gannet
