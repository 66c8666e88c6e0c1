#include "src/map/FogVertex.h"

#include "gannet/base/GNDirector.h"
#include "src/map/FogOfWarLayer.h"
#include "src/map/FogOfWarTile.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

bool sameColor(const gannet::gnColor4B& a, const gannet::gnColor4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// start + f x (target - start), truncated toward zero.
uint8_t blended(uint8_t start, uint8_t target, float f) {
    const float value = static_cast<float>(start) + f * (static_cast<float>(target) - static_cast<float>(start));
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

} // namespace

FogVertex::FogVertex(FogOfWarLayer* layer, uint16_t index) : mLayer(layer), mIndex(index) {}

FogVertex* FogVertex::create(FogOfWarLayer* layer, const gannet::GNPoint& position) {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const float side = std::min(window.width, window.height);
    // A window without size would give infinite coordinates; the noise then stays put.
    const float scale = side > 0.0f ? 2.0f / side : 0.0f;
    auto* vertex = new FogVertex(layer, static_cast<uint16_t>(layer->mRecords.size()));
    layer->mRecords.push_back(
        FogVertexRecord{position.x, position.y, 0, 0, 0, 255, position.x * scale, position.y * scale});
    layer->mVertices.push_back(vertex);
    layer->markVertexChanged(vertex->mIndex);
    vertex->autorelease();
    return vertex;
}

FogVertexRecord& FogVertex::record() const {
    return mLayer->mRecords[mIndex];
}

gannet::gnColor4B FogVertex::getColor() const {
    const FogVertexRecord& shown = record();
    return gannet::gnColor4B{shown.r, shown.g, shown.b, shown.a};
}

void FogVertex::writeColor(const gannet::gnColor4B& color) {
    FogVertexRecord& shown = record();
    if (shown.r == color.r && shown.g == color.g && shown.b == color.b && shown.a == color.a) {
        return;
    }
    shown.r = color.r;
    shown.g = color.g;
    shown.b = color.b;
    shown.a = color.a;
    mLayer->markVertexChanged(mIndex);
}

void FogVertex::setColor(uint8_t red, uint8_t green, uint8_t blue) {
    mTarget.r = red;
    mTarget.g = green;
    mTarget.b = blue;
    writeColor(gannet::gnColor4B{red, green, blue, record().a});
}

uint8_t FogVertex::getOpacity() const {
    return record().a;
}

void FogVertex::setOpacity(uint8_t opacity) {
    mTarget.a = opacity;
    gannet::gnColor4B color = getColor();
    color.a = opacity;
    writeColor(color);
}

void FogVertex::fadeToOpacity(uint8_t opacity) {
    mTarget.a = opacity;
    startFade();
}

void FogVertex::fadeToColor(const gannet::gnColor4B& color) {
    mTarget = color;
    startFade();
}

void FogVertex::fadeToColor(uint8_t red, uint8_t green, uint8_t blue) {
    mTarget.r = red;
    mTarget.g = green;
    mTarget.b = blue;
    startFade();
}

void FogVertex::startFade() {
    mElapsed = 0.0f;
    mStart = getColor();
    // A fade that starts on its target would change no byte for half a second; the layer need not
    // visit it every frame.
    mFading = !sameColor(mStart, mTarget);
    if (mFading && !mListed) {
        mListed = true;
        mLayer->mFadingVertices.push_back(this);
    }
}

void FogVertex::update(float dt) {
    if (!mFading) {
        return;
    }
    mElapsed += dt;
    if (mElapsed > kFadeSeconds) {
        mElapsed = kFadeSeconds;
        mFading = false;
    }
    const float f = 2.0f * mElapsed;
    writeColor(gannet::gnColor4B{blended(mStart.r, mTarget.r, f), blended(mStart.g, mTarget.g, f),
                                 blended(mStart.b, mTarget.b, f), blended(mStart.a, mTarget.a, f)});
}

int32_t FogVertex::getLevel() const {
    if (mForced) {
        return kForcedLevel;
    }
    if (mAdjacentTiles.empty()) {
        return 0;
    }
    int32_t largest = 0;
    bool allExplored = true;
    for (const FogOfWarTile* tile : mAdjacentTiles) {
        largest = std::max(largest, tile->getDistance());
        allExplored = allExplored && tile->isExplored();
    }
    return allExplored ? std::min(largest, 1) : largest;
}

void FogVertex::refreshLevel() {
    if (!mDirty) {
        return;
    }
    mDirty = false;
    const gannet::gnColor4B color = mLayer->getLevelColour(getLevel());
    fadeToColor(color.r, color.g, color.b);
    fadeToOpacity(color.a);
}

} // namespace kestrelmoor
