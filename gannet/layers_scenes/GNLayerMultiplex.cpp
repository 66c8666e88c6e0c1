#include "gannet/layers_scenes/GNLayerMultiplex.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNAssert.h"

namespace gannet {

GNLayerMultiplex::GNLayerMultiplex() = default;

GNLayerMultiplex::~GNLayerMultiplex() {
    if (mLayers) {
        mLayers->release();
    }
}

GNLayerMultiplex* GNLayerMultiplex::create() {
    return gnCreateAutoreleased<GNLayerMultiplex>(
        [&](GNLayerMultiplex* multiplex) { return multiplex->GNLayer::init(); });
}

GNLayerMultiplex* GNLayerMultiplex::createWithLayer(GNLayer* layer) {
    return create(layer, nullptr);
}

GNLayerMultiplex* GNLayerMultiplex::create(GNLayer* layer, ...) {
    va_list moreLayers;
    va_start(moreLayers, layer);
    GNLayerMultiplex* multiplex = gnCreateAutoreleased<GNLayerMultiplex>(
        [&](GNLayerMultiplex* created) { return created->initWithLayers(layer, moreLayers); });
    va_end(moreLayers);
    return multiplex;
}

GNLayerMultiplex* GNLayerMultiplex::createWithArray(GNArray* layers) {
    return gnCreateAutoreleased<GNLayerMultiplex>(
        [&](GNLayerMultiplex* multiplex) { return multiplex->initWithArray(layers); });
}

bool GNLayerMultiplex::initWithLayers(GNLayer* layer, va_list moreLayers) {
    if (!GNLayer::init()) {
        return false;
    }
    if (mLayers) {
        mLayers->release();
    }
    mLayers = GNArray::createWithCapacity(5);
    mLayers->retain();
    for (GNLayer* next = layer; next; next = va_arg(moreLayers, GNLayer*)) {
        mLayers->addObject(next);
    }
    mEnabledLayer = 0;
    if (GNLayer* first = layerAt(0)) {
        addChild(first);
    }
    return true;
}

bool GNLayerMultiplex::initWithArray(GNArray* layers) {
    if (!GNLayer::init()) {
        return false;
    }
    if (mLayers) {
        mLayers->release();
    }
    uint32_t count = layers ? layers->count() : 0;
    mLayers = GNArray::createWithCapacity(count);
    mLayers->retain();
    if (layers) {
        mLayers->addObjectsFromArray(layers);
    }
    mEnabledLayer = 0;
    if (GNLayer* first = layerAt(0)) {
        addChild(first);
    }
    return true;
}

void GNLayerMultiplex::addLayer(GNLayer* layer) {
    if (!gnCheck(mLayers != nullptr, "")) {
        return;
    }
    mLayers->addObject(layer);
}

GNLayer* GNLayerMultiplex::layerAt(unsigned int index) const {
    if (!mLayers || index >= mLayers->count()) {
        return nullptr;
    }
    return dynamic_cast<GNLayer*>(mLayers->elements<GNObject>().at(index));
}

bool GNLayerMultiplex::switchLayers(unsigned int n, bool releaseCurrent) {
    // A released or foreign entry counts as out of range: switching to it would add nothing or a non-node.
    // Releasing the layer that is also the target would add a layer the list no longer keeps alive.
    GNLayer* next = (releaseCurrent && n == mEnabledLayer) ? nullptr : layerAt(n);
    if (!gnCheck(next != nullptr, "Invalid index in MultiplexLayer switchTo message")) {
        return false;
    }
    if (GNLayer* current = layerAt(mEnabledLayer)) {
        removeChild(current, true);
        if (releaseCurrent) {
            // The entry becomes null without a release of its own (the release follows); the array has no
            // operation for that, so the slot is written directly.
            mLayers->data->arr[mEnabledLayer] = nullptr;
            current->release();
        }
    }
    mEnabledLayer = n;
    addChild(next);
    return true;
}

void GNLayerMultiplex::switchTo(unsigned int n) {
    switchLayers(n, false);
}

void GNLayerMultiplex::switchToAndReleaseMe(unsigned int n) {
    switchLayers(n, true);
}

} // namespace gannet
