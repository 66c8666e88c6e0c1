/*
 * Turns a vertex's fog level into a colour and moves its record in the layer's arrays towards that
 * colour. setDirty lets the next refreshLevel through, which asks the layer for the level and its
 * colour and starts a fade; update then advances it. The immediate setters write the record at
 * once and redirect a running fade. Whenever the record's bytes change, the layer is told, so that
 * its next upload includes them.
 */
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

std::array<float, 4> channels(const gannet::gnColor4B& color) {
    return {static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b),
            static_cast<float>(color.a)};
}

} // namespace

FogVertex::FogVertex(FogOfWarLayer* layer, uint16_t index) : mLayer(layer), mIndex(index) {}

FogVertex* FogVertex::create(FogOfWarLayer* layer, const gannet::GNPoint& position) {
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    // The shorter window side spans two noise units: in an 800 x 600 window, x = 300 gives u of
    // about 1.
    const float side = std::min(window.width, window.height);
    // A window without size would give infinite coordinates; the noise then stays put.
    const float scale = side > 0.0f ? 2.0f / side : 0.0f;
    // The index is the record count before the append, so the three lists must grow together. It
    // fits 16 bits only while fewer than 65536 records exist.
    auto* vertex = new FogVertex(layer, static_cast<uint16_t>(layer->mRecords.size()));
    layer->mRecords.push_back(
        FogVertexRecord{position.x, position.y, 0, 0, 0, 255, position.x * scale, position.y * scale});
    layer->mVertexInputs.emplace_back();
    layer->mVertices.push_back(vertex);
    layer->markVertexChanged(vertex->mIndex);
    // The layer's list holds a plain pointer, so a tile must retain the vertex before the pool
    // releases it.
    vertex->autorelease();
    return vertex;
}

FogVertexRecord& FogVertex::record() const {
    return mLayer->mRecords[mIndex];
}

FogVertexLevelInputs& FogVertex::levelInputs() const {
    return mLayer->mVertexInputs[mIndex];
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
    retargetRunningFade();
    // Opacity comes from the record, not the target, so an opacity fade under way does not jump.
    writeColor(gannet::gnColor4B{red, green, blue, record().a});
}

// Keeps the start colour and the elapsed time, so the fade still ends on schedule. Halfway from
// 200 to 0, a new target of 100 makes the difference -100 and the next value about 150.
void FogVertex::retargetRunningFade() {
    if (!mFading) {
        return;
    }
    const std::array<float, 4> to = channels(mTarget);
    for (size_t i = 0; i < 4; ++i) {
        mFadeBy[i] = to[i] - mFadeFrom[i];
    }
}

uint8_t FogVertex::getOpacity() const {
    return record().a;
}

void FogVertex::setOpacity(uint8_t opacity) {
    mTarget.a = opacity;
    retargetRunningFade();
    gannet::gnColor4B color = getColor();
    color.a = opacity;
    writeColor(color);
}

void FogVertex::fadeToOpacity(uint8_t opacity) {
    // Starts from the target's colour channels, so a running colour fade keeps its goal, though
    // its half second begins again.
    gannet::gnColor4B target = mTarget;
    target.a = opacity;
    fadeFrom(record(), target);
}

void FogVertex::fadeToColor(const gannet::gnColor4B& color) {
    fadeFrom(record(), color);
}

void FogVertex::fadeToColor(uint8_t red, uint8_t green, uint8_t blue) {
    fadeFrom(record(), gannet::gnColor4B{red, green, blue, mTarget.a});
}

void FogVertex::fadeFrom(const FogVertexRecord& shown, const gannet::gnColor4B& target) {
    mTarget = target;
    mElapsed = 0.0f;
    mStart = gannet::gnColor4B{shown.r, shown.g, shown.b, shown.a};
    // A fade that starts on its target would change no byte for half a second; the layer need not
    // visit it every frame. So a vertex that is not fading always shows its target.
    mFading = !sameColor(mStart, mTarget);
    if (!mFading) {
        return;
    }
    mFadeFrom = channels(mStart);
    retargetRunningFade();
    // A fade restarted while the vertex is still listed must not add it twice, or each pass over
    // the list would advance it twice.
    if (!mListed) {
        mListed = true;
        mLayer->mFadingVertices.push_back(this);
    }
}

void FogVertex::update(float dt) {
    if (advanceFade(dt, record())) {
        mLayer->markVertexChanged(mIndex);
    }
}

// Changes the record without telling the layer; the caller must mark the vertex when this returns
// true.
bool FogVertex::advanceFade(float dt, FogVertexRecord& shown) {
    if (!mFading) {
        return false;
    }
    mElapsed += dt;
    // A long frame is cut to the fade's end, where f is 1 and the result is exactly the target.
    if (mElapsed > kFadeSeconds) {
        mElapsed = kFadeSeconds;
        mFading = false;
    }
    // start + f x (target - start), truncated toward zero; f lies in [0, 1], so each value stays a byte.
    const float f = 2.0f * mElapsed;
    std::array<uint8_t, 4> colour{};
    for (size_t i = 0; i < 4; ++i) {
        // From 255 to 0 after 0.25 s, f is 0.5 and 127.5 becomes 127.
        colour[i] = static_cast<uint8_t>(static_cast<int32_t>(mFadeFrom[i] + f * mFadeBy[i]));
    }
    if (shown.r == colour[0] && shown.g == colour[1] && shown.b == colour[2] && shown.a == colour[3]) {
        return false;
    }
    shown.r = colour[0];
    shown.g = colour[1];
    shown.b = colour[2];
    shown.a = colour[3];
    return true;
}

void FogVertex::addAdjacentTile(FogOfWarTile* tile) {
    FogVertexLevelInputs& inputs = levelInputs();
    if (tile && inputs.tileCount < FogVertexLevelInputs::kMostTiles) {
        // The place is a pointer difference, so the tile must be an element of the layer's own
        // array. Adding a tile twice uses up two places.
        inputs.tiles[inputs.tileCount++] = static_cast<uint32_t>(mLayer->indexOf(*tile));
    }
}

std::vector<FogOfWarTile*> FogVertex::getAdjacentTiles() const {
    const FogVertexLevelInputs& inputs = levelInputs();
    std::vector<FogOfWarTile*> tiles;
    for (uint8_t i = 0; i < inputs.tileCount; ++i) {
        tiles.push_back(&mLayer->mTiles[inputs.tiles[i]]);
    }
    return tiles;
}

void FogVertex::setForced(bool forced) {
    levelInputs().forced = forced;
}

bool FogVertex::isForced() const {
    return levelInputs().forced;
}

void FogVertex::setDirty() {
    levelInputs().dirty = true;
}

int32_t FogVertex::getLevel() const {
    return mLayer->levelOf(levelInputs());
}

void FogVertex::refreshLevel() {
    FogVertexLevelInputs& inputs = levelInputs();
    if (!inputs.dirty) {
        return;
    }
    // Later calls do nothing until setDirty, so the tiles' distances must be final before this
    // runs.
    inputs.dirty = false;
    // The colour's and the opacity's fade begin together from the colour shown now: one start does both.
    fadeFrom(record(), mLayer->getLevelColour(mLayer->levelOf(inputs)));
}

} // namespace kestrelmoor
