#pragma once

#include "gannet/layers_scenes/GNLayer.h"

#include <cstdarg>
#include <cstdint>

namespace gannet {

class GNArray;

// Holds a list of layers and shows exactly one of them as its child.
class GNLayerMultiplex : public GNLayer {
public:
    GNLayerMultiplex();
    ~GNLayerMultiplex() override;

    // Without a layer list.
    static GNLayerMultiplex* create();
    static GNLayerMultiplex* createWithLayer(GNLayer* layer);
    // The layers up to a null marker.
    static GNLayerMultiplex* create(GNLayer* layer, ...) __attribute__((sentinel));
    static GNLayerMultiplex* createWithArray(GNArray* layers);

    bool initWithLayers(GNLayer* layer, va_list moreLayers);
    bool initWithArray(GNArray* layers);

    void addLayer(GNLayer* layer);

    // The current layer leaves with cleanup and layer n becomes the only child.
    void switchTo(unsigned int n);
    // As switchTo, and the list lets go of the current layer; its index must not be switched to again.
    void switchToAndReleaseMe(unsigned int n);

    unsigned int getEnabledLayer() const { return mEnabledLayer; }
    GNArray* getLayers() const { return mLayers; }

private:
    // Null for an index outside the list, a released entry or an entry that is not a layer.
    GNLayer* layerAt(unsigned int index) const;
    bool switchLayers(unsigned int n, bool releaseCurrent);

    uint32_t mEnabledLayer = 0;
    GNArray* mLayers = nullptr;
};

} // namespace gannet
