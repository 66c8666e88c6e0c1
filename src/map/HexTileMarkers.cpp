// The marker sprites of a tile: which sprite each marker id shows or hides, and how they fade and pulse.
#include "src/map/HexTile.h"

#include "gannet/actions/GNAnimate.h"
#include "gannet/actions/GNCallFuncN.h"
#include "gannet/actions/GNEaseSineInOut.h"
#include "gannet/actions/GNFadeTo.h"
#include "gannet/actions/GNHide.h"
#include "gannet/actions/GNRemoveSelf.h"
#include "gannet/actions/GNRepeatForever.h"
#include "gannet/actions/GNScaleTo.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/actions/GNSpawn.h"
#include "gannet/actions/GNTintTo.h"
#include "gannet/sprite_nodes/GNAnimation.h"
#include "gannet/sprite_nodes/GNAnimationFrame.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "src/level/TileTemplate.h"
#include "src/map/HexMap.h"
#include "src/map/MarkerFade.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/rules/HexGeometry.h"
#include "src/units/AirplaneComponent.h"
#include "src/units/Unit.h"
#include "src/units/UnitMine.h"
#include "src/util/FrameSprite.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using gannet::GNNode;
using gannet::GNSprite;

namespace kestrelmoor {

namespace {

using Marker = HexTile::Marker;

// Shared by showMarker, hideMarker and hideColouredArea, so a marker comes and goes at the same
// pace.
constexpr float kFadeSeconds = 0.3f;
constexpr float kPulseSeconds = 1.0f;
// A sprite with the detaching tag leaves its parent this long after it was hidden.
constexpr float kDetachDelaySeconds = 0.8f;
// kDetachingTag and kStayingTag are set on sprites and read back in hideMarker, where the tag
// decides which delay is handed to the fade.
constexpr int kDetachingTag = 1;
constexpr int kStayingTag = 0;
// kPulseTag and kFadeTag are set on actions, not sprites, so kPulseTag sharing the value 0 with
// kStayingTag does no harm. The two must differ from each other: runsOnlyItsFade looks up the fade
// by its tag and must not find a pulse.
constexpr int kPulseTag = 0;
constexpr int kFadeTag = 2;
constexpr float kLandingIconSmallScale = 0.85f;
constexpr float kMarkerIntroFrameSeconds = 0.1f;
constexpr float kMarkerLoopFrameSeconds = 0.05f;
constexpr float kMarkerFadeOutSeconds = 0.2f;

// White leaves the frame's own colours as they are; any other colour in the table tints the frame.
constexpr gannet::gnColor3B kWhite{255, 255, 255};

// makeMarkerSprite applies the frame, colour, tag and rotation once, when the sprite is made. The
// opacity and pulse values are read anew at each show, by showMarker and startPulse. LandingIcon
// has both pulse values 0 and still pulses, because startPulse gives it a change of scale instead.
struct MarkerStyle {
    const char* frameName;
    gannet::gnColor3B color;
    int tag;
    float rotation;
    // The opacity a show fades to, as a share of 255.
    float targetFactor;
    // An endless fade between the two opacities after the show; none when both are 0.
    uint8_t pulseLow;
    uint8_t pulseHigh;
};

// By Marker. The occupied sprite's frame is the tile type's; the previews' come from the map's context.
constexpr MarkerStyle kStyles[] = {
    {"", kWhite, kStayingTag, 0, 1.5f, 0, 0},                                       // Occupied
    {"TileSelectionArea", kWhite, kStayingTag, 0, 1.0f, 0, 0},                      // Area
    {"UnitSelector", kWhite, kDetachingTag, kUprightRotation, 1.0f, 0, 0},          // UnitSelector
    {"TileSelectionPosition", kWhite, kDetachingTag, 0, 0.3f, 38, 127},             // Position
    {"TileSelectionPosition", {255, 0, 0}, kDetachingTag, 0, 1.0f, 0, 0},           // ColoredArea
    {"TileSelectionRadarArea", kWhite, kDetachingTag, 0, 1.0f, 0, 0},               // RadarArea
    {"TileSelectionPositionArea", {255, 25, 0}, kDetachingTag, 0, 0.5f, 0, 0},      // RedPositionArea
    {"TileSelectionPositionArea", kWhite, kDetachingTag, 0, 0.3f, 0, 0},            // PositionArea
    {"TileSelectionPath", kWhite, kStayingTag, 0, 1.5f, 0, 0},                      // Path
    {"TileSelectionGoal", kWhite, kDetachingTag, 0, 1.0f, 0, 0},                    // Goal
    {"TileSelectionTarget", kWhite, kDetachingTag, 0, 0.5f, 0, 0},                  // Target
    {"TileSelectionSupply", kWhite, kDetachingTag, 0, 0.5f, 0, 0},                  // Supply
    {"TileSelectionArea", {255, 128, 64}, kStayingTag, 0, 1.0f, 0, 0},              // OrangeArea
    {"TileSelectionArea", {255, 64, 0}, kStayingTag, 0, 1.0f, 0, 0},                // RedArea
    {"TileSelectionArea", {0, 255, 255}, kDetachingTag, 0, 0.8f, 0, 0},             // CyanArea
    {"TileSelectionGoalGlow", kWhite, kDetachingTag, 0, 0.8f, 140, 204},            // GoalGlow
    {"TileSelectionTargetGlow", kWhite, kDetachingTag, 0, 0.5f, 38, 127},           // TargetGlow
    {"TileSelectionSupplyGlow", kWhite, kDetachingTag, 0, 0.5f, 38, 127},           // SupplyGlow
    {"TileSelectionSupplyGlow", kWhite, kDetachingTag, 0, 0.5f, 38, 127},           // LandingGlow
    {"iconLandActive", kWhite, kDetachingTag, kUprightRotation, 1.0f, 0, 0},        // LandingIcon
    {"ControllerFieldSelection", kWhite, kDetachingTag, 0, 1.0f, 0, 0},             // ControllerCursor
    {"iconPlaceBunkerActive", kWhite, kDetachingTag, kUprightRotation, 1.0f, 0, 0}, // BunkerIcon
    {"RadarDetected1", kWhite, kDetachingTag, 0, 1.0f, 0, 0},                       // RadarMark
    {"SpawnEntrance", kWhite, kDetachingTag, kUprightRotation, 0.5f, 38, 127},      // SpawnEntrance
    {"TileSelectionSpawnGlow", kWhite, kDetachingTag, 0, 0.5f, 38, 127},            // SpawnGlow
    {"", kWhite, kDetachingTag, kUprightRotation, 1.0f, 0, 0},                      // Arrow
    {"", kWhite, kDetachingTag, kUprightRotation, 1.0f, 0, 0},                      // PressedArrow
    {"", kWhite, kDetachingTag, kUprightRotation, 1.0f, 0, 0},                      // UnloadPreview
    {"", kWhite, kDetachingTag, kUprightRotation, 0.5f, 0, 0},                      // TransformPreview
    {"", kWhite, kStayingTag, 0, 0.8f, 0, 0},                                       // CustomMarker
};
// This compares the number of rows with the number of markers, not their order. Two swapped rows
// would still compile and give each marker the other's look, so a new marker needs its row at the
// same position as in the enum.
static_assert(std::size(kStyles) == static_cast<size_t>(Marker::Count));
// mActiveMarkers and kRemovableMarkers hold one bit per marker in 32 bits; a 33rd marker would
// need a wider mask.
static_assert(static_cast<size_t>(Marker::Count) <= 32, "a marker bit each");

// Every marker but the occupied sprite and the coloured area, which have ways of their own to go.
constexpr uint32_t kRemovableMarkers = ~((1u << static_cast<uint32_t>(Marker::Occupied)) |
                                         (1u << static_cast<uint32_t>(Marker::ColoredArea)));

// The markers every tile makes with itself; the rest are made on demand.
constexpr Marker kLastFixedMarker = Marker::SpawnGlow;

// The index is not checked, so the marker must be below Count.
const MarkerStyle& styleOf(Marker marker) {
    return kStyles[static_cast<size_t>(marker)];
}

// The low byte of (int)(factor x 255): 1.5 gives 126, not 255.
uint8_t opacityOf(float factor) {
    // Position's 0.3 gives 76.5, cut to 76; 0.5 gives 127 and 1.0 gives 255. A negative factor
    // wraps round: -0.1 gives -25, whose low byte is 231.
    const float scaled = factor * 255.0f;
    if (!std::isfinite(scaled)) {
        return 0;
    }
    return static_cast<uint8_t>(
        static_cast<uint32_t>(static_cast<int64_t>(std::fmod(std::trunc(scaled), 256.0f))));
}

// The eased action starts and ends slowly, so a pulse turns round softly at each end instead of
// jerking.
gannet::GNActionInterval* eased(gannet::GNActionInterval* action) {
    return gannet::GNEaseSineInOut::create(action);
}

// The frames of the names that exist, in order.
gannet::GNAnimation* animationOf(const std::vector<std::string>& names, float secondsPerFrame) {
    // Names without a frame are skipped, so the animation may come out shorter than the list or
    // empty. Both callers test for an empty one before they play it.
    gannet::GNAnimation* animation = gannet::GNAnimation::create();
    animation->setDelayPerUnit(secondsPerFrame);
    for (const std::string& name : names) {
        if (gannet::GNSpriteFrame* frame = frameNamed(name)) {
            animation->addSpriteFrame(frame);
        }
    }
    return animation;
}

// Pads the number to two digits, as the frame names need: prefix "MarkerAnimation" and 1 give
// "MarkerAnimation01". A name longer than 63 characters would be cut off.
std::string numbered(const char* prefix, int number) {
    char name[64];
    std::snprintf(name, sizeof(name), "%s%02d", prefix, number);
    return name;
}

} // namespace

// Uses nothing of the tile itself, so one result can serve many tiles and spare each of them the
// lookup by name. The occupied sprite's entry is not filled here, since its frame depends on the
// terrain; nor are those of the markers made on demand.
HexTile::MarkerFrames HexTile::lookUpMarkerFrames() {
    MarkerFrames markerFrames;
    for (auto marker = static_cast<size_t>(Marker::Area); marker <= static_cast<size_t>(kLastFixedMarker);
         ++marker) {
        markerFrames.frames[marker] = frameNamed(styleOf(static_cast<Marker>(marker)).frameName);
    }
    return markerFrames;
}

// Makes the sprites hidden and without a parent; showMarker attaches a sprite when it is first
// needed. mRecord must be set before this is called. A tile whose terrain is missing or has no
// name gets no occupied sprite, and showOccupiedSprite then does nothing.
void HexTile::createMarkerSprites(const MarkerFrames& markerFrames) {
    const TileTemplate* terrain = mRecord->getTerrain();
    if (terrain && !terrain->name.empty()) {
        if (GNSprite* occupied = makeMarkerSprite(Marker::Occupied, terrain->name)) {
            // This blend only brightens: the result is source x (1 - destination) + destination,
            // so 0.5 drawn over 0.5 gives 0.75, and a white background stays white.
            occupied->setBlendFunc(gannet::gnBlendFunc{GL_ONE_MINUS_DST_COLOR, GL_ONE});
        }
    }
    for (auto marker = static_cast<size_t>(Marker::Area); marker <= static_cast<size_t>(kLastFixedMarker);
         ++marker) {
        makeMarkerSprite(static_cast<Marker>(marker), markerFrames.frames[marker]);
    }
}

GNSprite* HexTile::makeMarkerSprite(Marker marker, const std::string& frameName) {
    return makeMarkerSprite(marker, frameNamed(frameName));
}

// Empties the slot before anything can fail, so an unknown frame leaves no sprite behind and later
// shows and hides of that marker do nothing. A replaced sprite is not taken from its parent here;
// a caller that wants it gone at once must remove it first, as makeRotationArrows does.
GNSprite* HexTile::makeMarkerSprite(Marker marker, gannet::GNSpriteFrame* frame) {
    gannet::GNRetained<GNSprite>& slot = mMarkers[static_cast<size_t>(marker)];
    slot.reset();
    // The old sprite may still be fading out: a new sprite gets a fade of its own.
    if (mMarkerFades) {
        (*mMarkerFades)[static_cast<size_t>(marker)].reset();
    }
    if (!frame) {
        return nullptr;
    }
    GNSprite* sprite = GNSprite::createWithSpriteFrame(frame);
    if (!sprite) {
        return nullptr;
    }
    const MarkerStyle& style = styleOf(marker);
    sprite->setColor(style.color);
    sprite->setTag(style.tag);
    sprite->setRotation(style.rotation);
    // Hidden and at opacity 0, so that the first show fades in from nothing.
    sprite->setVisible(false);
    sprite->setOpacity(0);
    slot = sprite;
    return sprite;
}

// Returns null for Count or above, and for a marker whose sprite was not made or was forgotten.
// Callers must expect null.
GNSprite* HexTile::getMarkerSprite(Marker marker) const {
    return marker < Marker::Count ? mMarkers[static_cast<size_t>(marker)].get() : nullptr;
}

bool HexTile::isMarkerVisible(Marker marker) const {
    const GNSprite* sprite = getMarkerSprite(marker);
    return sprite && sprite->isVisible();
}

// With no active player, or an object of another type under that key, the cast gives null and the
// answer is false, so markers are shown.
bool HexTile::isComputerTurn() const {
    const auto* player = dynamic_cast<Player*>(getGameContext()->getObject("active.player"));
    return player && player->isComputer();
}

// Shows a marker in four steps: note it as active, stop what its sprite was doing, attach the
// sprite if needed, then set or fade its opacity. While a computer plays, only the occupied sprite
// gets past the first test. A layer of 0 or less means kTileMarkerLayer, and the layer counts only
// with onMap.
void HexTile::showMarker(Marker marker, bool atOnce, bool onMap, int32_t layer) {
    GNSprite* sprite = getMarkerSprite(marker);
    if (!sprite || (marker != Marker::Occupied && isComputerTurn())) {
        return;
    }
    // Must come before any hide: hideMarker ignores a marker whose bit is not set. For a removable
    // marker this also lists the tile with the map.
    noteMarkerActive(marker);
    const MarkerStyle& style = styleOf(marker);
    const bool plainFade = !atOnce && marker != Marker::LandingIcon && style.pulseLow == 0 && style.pulseHigh == 0;
    // A plain fade that runs alone is aimed anew below, which stops it as much as stopping all would.
    bool inPlace = plainFade && runsOnlyItsFade(marker);
    if (!inPlace) {
        // Ends a running pulse or a pending fade-out. Without it an endless pulse would go on
        // fighting the new fade, and each show would add another pulse.
        sprite->stopAllActions();
    }
    sprite->setVisible(true);
    if (mMap) {
        const int32_t mapLayer = layer > 0 ? layer : kTileMarkerLayer;
        // A sprite that already has a parent stays where it is unless onMap asks for the map.
        // Without onMap it goes into the overlay node, where UnitSelector gets order 1 and the
        // others 0.
        if (!sprite->getParent()) {
            if (onMap) {
                mMap->addChildAtMapPosition(mColumn, mRow, sprite, mapLayer);
            } else if (GNNode* overlay = mMap->getTileOverlayNode()) {
                sprite->setPosition(getPosition());
                overlay->addChild(sprite, marker == Marker::UnitSelector ? 1 : 0);
            }
        } else if (onMap) {
            sprite->removeFromParentAndCleanup(true);
            // Removal with cleanup has stopped the sprite's actions, the fade included. The fade
            // is thus no longer running and must be run afresh rather than aimed anew in place.
            inPlace = false;
            mMap->addChildAtMapPosition(mColumn, mRow, sprite, mapLayer);
        }
    }
    const uint8_t target = opacityOf(style.targetFactor);
    if (atOnce) {
        sprite->setOpacity(target);
        startPulse(marker);
        return;
    }
    // The landing icon pulses in scale, which does not touch its opacity, so fade and pulse can
    // run side by side. The other pulses change the opacity and must wait for the fade to end.
    if (marker == Marker::LandingIcon) {
        sprite->runAction(gannet::GNFadeTo::create(kFadeSeconds, target));
        startPulse(marker);
        return;
    }
    if (plainFade) {
        markerFadeOf(marker)->aimShow(kFadeSeconds, target);
        runMarkerFade(marker, inPlace);
        return;
    }
    // The pulse starts from a callback once the fade is done. Position, for example, fades to 76
    // in 0.3 s, then swings to 38 and back up to 127, one second each way, until its actions are
    // stopped.
    sprite->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNFadeTo::create(kFadeSeconds, target),
        gannet::GNCallFuncN::create(this, gannet::gnCallFuncNSelector(&HexTile::startPulseOf))));
}

// Adds an endless action without stopping the others, so a caller must have stopped an earlier
// pulse; showMarker does so. Markers without a pulse return early, which lets showMarker call this
// for any marker.
void HexTile::startPulse(Marker marker) {
    GNSprite* sprite = getMarkerSprite(marker);
    if (!sprite) {
        return;
    }
    gannet::GNAction* pulse = nullptr;
    if (marker == Marker::LandingIcon) {
        pulse = gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
            eased(gannet::GNScaleTo::create(kPulseSeconds, kLandingIconSmallScale)),
            eased(gannet::GNScaleTo::create(kPulseSeconds, 1.0f))));
    } else {
        const MarkerStyle& style = styleOf(marker);
        if (style.pulseLow == 0 && style.pulseHigh == 0) {
            return;
        }
        pulse = gannet::GNRepeatForever::create(gannet::GNSequence::createWithTwoActions(
            eased(gannet::GNFadeTo::create(kPulseSeconds, style.pulseLow)),
            eased(gannet::GNFadeTo::create(kPulseSeconds, style.pulseHigh))));
    }
    pulse->setTag(kPulseTag);
    sprite->runAction(pulse);
}

// The callback is given just the node, so its marker is found by comparing it with the slots. A
// sprite that was replaced or forgotten during its fade is in no slot and gets no pulse.
void HexTile::startPulseOf(GNNode* sprite) {
    for (size_t marker = 0; marker < mMarkers.size(); ++marker) {
        if (sprite && mMarkers[marker].get() == sprite) {
            startPulse(static_cast<Marker>(marker));
            return;
        }
    }
}

// Fades a marker out, or drops it without a fade when atOnce is set. The active bit stays set
// here; for removable markers settleMarkers clears it once the sprite is gone from view and idle.
void HexTile::hideMarker(Marker marker, bool atOnce) {
    GNSprite* sprite = getMarkerSprite(marker);
    // An idle sprite that is not shown has nothing to stop or hide.
    if (!sprite || !isMarkerActive(marker)) {
        return;
    }
    // A sprite that can't be seen needs no fade: its actions are stopped and that is all. With
    // atOnce a sprite that has a parent is also hidden and detached; the slot keeps it for the
    // next show.
    if (atOnce || !sprite->getParent() || !sprite->isVisible()) {
        sprite->stopAllActions();
        if (atOnce && sprite->getParent()) {
            sprite->setVisible(false);
            sprite->removeFromParentAndCleanup(false);
        }
        return;
    }
    // Asked before the fade is aimed anew, so that a show still under way turns into a hide
    // without stopping and restarting the action.
    const bool inPlace = runsOnlyItsFade(marker);
    markerFadeOf(marker)->aimHide(kFadeSeconds, sprite->getTag() == kDetachingTag ? kDetachDelaySeconds : 0.0f);
    runMarkerFade(marker, inPlace);
}

// The occupied sprite gets its bit but doesn't list the tile, as it isn't among the markers that
// settleMarkers follows.
void HexTile::noteMarkerActive(Marker marker) {
    mActiveMarkers |= markerBit(marker);
    if ((markerBit(marker) & kRemovableMarkers) != 0) {
        listWithMap();
    }
}

void HexTile::listWithMap() {
    // A tile made apart from the map's grid is none of the map's business.
    if (!mListedAsMarked && mMap && mMap->getTileAt(mColumn, mRow) == this) {
        // Keeps the tile from being listed twice. settleMarkers clears the flag, so the next show
        // lists the tile again.
        mListedAsMarked = true;
        mMap->noteMarkedTile(this);
    }
}

// Clears the bits of removable markers that have finished going, and returns true when nothing is
// left to follow. On true the tile counts as no longer listed, so the caller must then drop it
// from the list; on false it must keep it.
bool HexTile::settleMarkers() {
    for (size_t marker = 0; (mActiveMarkers & kRemovableMarkers) != 0 && marker < mMarkers.size(); ++marker) {
        const auto kind = static_cast<Marker>(marker);
        if (!isMarkerActive(kind) || (markerBit(kind) & kRemovableMarkers) == 0) {
            continue;
        }
        GNSprite* sprite = mMarkers[marker].get();
        // A preview is forgotten by its removal, so it stays active while it exists.
        const bool preview = kind == Marker::UnloadPreview || kind == Marker::TransformPreview;
        // A sprite that is detached or hidden but still runs an action, such as one waiting to
        // leave its parent, stays active. An empty slot, left by forgetMarker or a failed lookup,
        // has nothing to wait for.
        if (!sprite || (!preview && (!sprite->getParent() || !sprite->isVisible()) &&
                        sprite->numberOfRunningActions() == 0)) {
            mActiveMarkers &= ~markerBit(kind);
        }
    }
    // The flags can be set with no sprite shown: id 9 sets mHighlighted alone. The tile must stay
    // listed until they are cleared too.
    if ((mActiveMarkers & kRemovableMarkers) != 0 || mAreaShown || mHighlighted || mRotationArrowsActive) {
        return false;
    }
    mListedAsMarked = false;
    return true;
}

// Lets go of the sprite and its fade without stopping either. A sprite still attached can finish
// fading out on its parent, while the marker's next sprite starts with a fade of its own.
void HexTile::forgetMarker(Marker marker) {
    mMarkers[static_cast<size_t>(marker)].reset();
    if (mMarkerFades) {
        (*mMarkerFades)[static_cast<size_t>(marker)].reset();
    }
}

// The array is made at the first fade of the tile, and each fade at the first use by its marker.
// The slot keeps the fade after it has run, so later shows and hides use the same one again. Does
// not return null.
MarkerFade* HexTile::markerFadeOf(Marker marker) {
    if (!mMarkerFades) {
        mMarkerFades = std::make_unique<std::array<gannet::GNRetained<MarkerFade>, static_cast<size_t>(Marker::Count)>>();
    }
    gannet::GNRetained<MarkerFade>& slot = (*mMarkerFades)[static_cast<size_t>(marker)];
    if (!slot) {
        MarkerFade* fade = MarkerFade::create();
        fade->setTag(kFadeTag);
        slot = fade;
    }
    return slot.get();
}

// True only if the fade kept for this marker is the sprite's sole action. A second action, or a
// fade from another sprite, means all must be stopped first.
bool HexTile::runsOnlyItsFade(Marker marker) const {
    if (!mMarkerFades) {
        return false;
    }
    const MarkerFade* fade = (*mMarkerFades)[static_cast<size_t>(marker)].get();
    GNSprite* sprite = getMarkerSprite(marker);
    return fade && sprite && sprite->getActionByTag(kFadeTag) == fade && sprite->numberOfRunningActions() == 1;
}

// Callers aim the fade with aimShow or aimHide first; this only sets it going. inPlace must be
// true just when runsOnlyItsFade held and nothing has stopped the fade since.
void HexTile::runMarkerFade(Marker marker, bool inPlace) {
    GNSprite* sprite = getMarkerSprite(marker);
    MarkerFade* fade = markerFadeOf(marker);
    if (inPlace) {
        // The fade is already running on this sprite, so a fresh start takes up the new aim and
        // the action need not be removed and added again.
        fade->startWithTarget(sprite);
        return;
    }
    sprite->stopAllActions();
    sprite->runAction(fade);
}

void HexTile::showOccupiedSprite() {
    showMarker(Marker::Occupied);
}

void HexTile::hideOccupiedSprite() {
    hideMarker(Marker::Occupied);
}

// The old arrows are removed at once, not faded, so two directions never overlap. Directions 0 to
// 5 take the frames "RotationArrow1" to "RotationArrow6"; any other value just leaves the tile
// without arrows. The new sprites stay hidden until addMarker shows them.
void HexTile::makeRotationArrows(int32_t direction) {
    for (const Marker marker : {Marker::Arrow, Marker::PressedArrow}) {
        if (GNSprite* old = getMarkerSprite(marker)) {
            old->removeFromParentAndCleanup(true);
            forgetMarker(marker);
        }
    }
    mRotationArrowsActive = false;
    if (direction < 0 || direction > 5) {
        return;
    }
    const std::string name = "RotationArrow" + std::to_string(direction + 1);
    makeMarkerSprite(Marker::Arrow, name);
    makeMarkerSprite(Marker::PressedArrow, name + "Press");
    mRotationArrowsActive = true;
}

// The old preview fades out on its own after being forgotten, while a new sprite takes its slot.
// Without a map or context the slot stays empty and the final show does nothing.
void HexTile::makePreview(Marker marker, const char* frameKey) {
    hideMarker(marker);
    forgetMarker(marker);
    if (mMap && mMap->getContext()) {
        makeMarkerSprite(marker, mMap->getContext()->getString(frameKey));
        // Set here and not left to showMarker, which returns early while a computer plays. The
        // tile is thus listed as long as the preview exists, even if it was not shown.
        mActiveMarkers |= markerBit(marker);
        listWithMap();
    }
    showMarker(marker);
}

// Only prepares the sprite; id 43 shows it. With an unknown frame name the slot stays empty and id
// 43 shows nothing.
void HexTile::setCustomMarker(const std::string& frameName) {
    forgetMarker(Marker::CustomMarker);
    makeMarkerSprite(Marker::CustomMarker, frameName);
}

// Turns a marker id into sprites and flags; removeMarker is its counterpart. The flags are set
// even when showMarker refuses because a computer plays. Ids without a case, such as 10, do
// nothing.
void HexTile::addMarker(int32_t id, bool onMap) {
    switch (id) {
    case 0:
        showMarker(Marker::Path);
        break;
    case 1:
        // mAreaShown records that the tile belongs to an area, apart from whether the sprite is
        // visible. A goal can thus hide the sprite and removeMarker can bring it back later.
        mAreaShown = true;
        showMarker(Marker::Area);
        break;
    case 2:
        showMarker(Marker::Path, false, onMap);
        break;
    case 3:
    case 4: {
        // The goal or target takes the place of the area sprite. mAreaShown is left alone so that
        // the area returns when the goal goes.
        const bool goal = id == 3;
        showMarker(goal ? Marker::GoalGlow : Marker::TargetGlow);
        hideMarker(Marker::Area);
        showMarker(goal ? Marker::Goal : Marker::Target);
        if (mMap) {
            Context* context = mMap->getContext();
            auto* player = context ? dynamic_cast<Player*>(context->getObject("active.player")) : nullptr;
            mMap->showMovementCost(mColumn, mRow, player, std::to_string(mCostNumber));
        }
        break;
    }
    case 5:
        showMarker(Marker::UnitSelector, false, onMap);
        break;
    case 6:
        showMarker(Marker::Position);
        break;
    case 7: {
        showMarker(Marker::PositionArea);
        auto* selection = dynamic_cast<GameObject*>(getGameContext()->getObject("active.selection"));
        // In rotate mode the tile counts as having arrows before any are made, which keeps it
        // listed and lets id 35 act.
        if (selection && selection->getContext() &&
            selection->getContext()->getInt("unit.interactionmode") == kRotateMode) {
            mRotationArrowsActive = true;
        }
        break;
    }
    case 8: {
        const Unit* mineUnit = getMine();
        const UnitMine* mine = mineUnit ? mineUnit->getMineComponent() : nullptr;
        // A mine that is not revealed gives the same marker as a tile without one.
        if (mine && mine->isRevealed()) {
            showMarker(Marker::TargetGlow);
            hideMarker(Marker::Area);
            showMarker(Marker::Target);
        } else {
            showMarker(Marker::Position);
        }
        break;
    }
    case 9:
        mHighlighted = true;
        break;
    case 11:
    case 15:
        showMarker(Marker::TargetGlow);
        showMarker(Marker::Target);
        break;
    case 13:
    case 17:
    case 20:
    case 22:
        showMarker(Marker::SupplyGlow);
        showMarker(Marker::Supply);
        break;
    case 18:
        showMarker(Marker::BunkerIcon);
        break;
    case 21:
        makePreview(Marker::UnloadPreview, "unload.sprite");
        break;
    case 35:
        // Swaps the plain arrow for the pressed one, which makeRotationArrows made along with it.
        if (mRotationArrowsActive) {
            hideMarker(Marker::Arrow);
            showMarker(Marker::PressedArrow);
        }
        break;
    case 36:
    case 37:
        mAreaShown = true;
        showMarker(id == 36 ? Marker::OrangeArea : Marker::RedArea);
        showMarker(Marker::Area);
        break;
    case 38: {
        mAreaShown = true;
        const std::vector<Unit*> units = getUnits();
        // An occupied tile with a stationary supplier or a unit with an airplane component is
        // marked as plain area; any other tile gets the landing glow and icon.
        const bool base = isOccupied() && std::any_of(units.begin(), units.end(), [](const Unit* unit) {
                              return unit->isStationarySupplier() || unit->getAirplaneComponent();
                          });
        if (base) {
            showMarker(Marker::Area);
        } else {
            showMarker(Marker::LandingGlow);
            showMarker(Marker::LandingIcon);
        }
        break;
    }
    case 39:
        showMarker(Marker::CyanArea);
        break;
    case 40:
    case 41:
        // Goes on the map itself, on the layer kMovementCostLayer, not into the overlay. Id 41
        // shows it without a fade.
        showMarker(Marker::RadarMark, id == 41, true, kMovementCostLayer);
        break;
    case 42:
        showMarker(Marker::ControllerCursor, true);
        break;
    case 43:
        showMarker(Marker::CustomMarker);
        break;
    case 44:
        showMarker(Marker::RadarArea);
        break;
    case 45:
        showMarker(Marker::RedPositionArea);
        break;
    case 46:
        showMarker(Marker::SpawnEntrance);
        break;
    case 47:
        showMarker(Marker::SpawnGlow);
        break;
    case 48:
        makePreview(Marker::TransformPreview, "transform.sprite");
        break;
    default:
        // 23 to 28 turn the arrows to directions 1 to 5, then 0; 29 to 34 the same, shown at once.
        if (id >= 23 && id <= 34) {
            // The result is always 0 to 5, so makeRotationArrows accepts it: id 23 gives direction
            // 1 and "RotationArrow2", id 28 gives (5 + 1) % 6 = 0 and "RotationArrow1".
            makeRotationArrows((id - 23 + 1) % 6);
            showMarker(Marker::Arrow, id >= 29);
        }
        break;
    }
    // Flags set while a computer plays, with nothing shown, are cleared by the map's removals as well.
    if (mAreaShown || mHighlighted || mRotationArrowsActive) {
        listWithMap();
    }
}

// Hides what the id shows and clears its flags. Hiding a marker that was not shown is harmless,
// since hideMarker skips it.
void HexTile::removeMarker(int32_t id) {
    switch (id) {
    case 1:
        mAreaShown = false;
        hideMarker(Marker::Area);
        break;
    case 2:
        hideMarker(Marker::Path);
        break;
    case 3:
    case 4: {
        const bool goal = id == 3;
        hideMarker(goal ? Marker::GoalGlow : Marker::TargetGlow);
        // Brings back the area that the goal had covered. A visible landing icon already marks the
        // tile, so the plain area stays away then.
        if (mAreaShown && !isMarkerVisible(Marker::LandingIcon)) {
            showMarker(Marker::Area);
        }
        hideMarker(goal ? Marker::Goal : Marker::Target);
        if (mMap) {
            mMap->hideMovementCost();
        }
        break;
    }
    case 5:
        hideMarker(Marker::UnitSelector);
        break;
    case 6:
    case 8:
        hideMarker(Marker::Position);
        break;
    case 7:
        hideMarker(Marker::PositionArea);
        mRotationArrowsActive = false;
        break;
    case 9:
        mHighlighted = false;
        break;
    case 11:
    case 15:
        hideMarker(Marker::TargetGlow);
        hideMarker(Marker::Target);
        break;
    case 13:
    case 20:
    case 22:
        hideMarker(Marker::SupplyGlow);
        hideMarker(Marker::Supply);
        break;
    case 18:
        hideMarker(Marker::BunkerIcon);
        break;
    case 21:
        hideMarker(Marker::UnloadPreview);
        // Forgetting empties the slot, the one thing that lets settleMarkers clear a preview's
        // bit. It must follow the hide, which needs the sprite.
        forgetMarker(Marker::UnloadPreview);
        break;
    case 36:
    case 37:
        mAreaShown = false;
        hideMarker(id == 36 ? Marker::OrangeArea : Marker::RedArea);
        hideMarker(Marker::Area);
        break;
    case 38:
        mAreaShown = false;
        // Which of the two looks id 38 chose is not recorded, so all three sprites are hidden.
        hideMarker(Marker::Area);
        hideMarker(Marker::LandingGlow);
        hideMarker(Marker::LandingIcon);
        break;
    case 39:
        hideMarker(Marker::CyanArea);
        break;
    case 40:
    case 41:
        hideMarker(Marker::RadarMark, id == 41);
        break;
    case 42:
        hideMarker(Marker::ControllerCursor);
        break;
    case 43:
        hideMarker(Marker::CustomMarker);
        break;
    case 44:
        hideMarker(Marker::RadarArea);
        break;
    case 45:
        hideMarker(Marker::RedPositionArea);
        break;
    case 46:
        hideMarker(Marker::SpawnEntrance);
        break;
    case 47:
        hideMarker(Marker::SpawnGlow);
        break;
    case 48:
        hideMarker(Marker::TransformPreview);
        forgetMarker(Marker::TransformPreview);
        break;
    default:
        // Takes both arrows away, whatever direction they point in.
        if (id >= 23 && id <= 28 && getMarkerSprite(Marker::Arrow)) {
            mRotationArrowsActive = false;
            hideMarker(Marker::Arrow);
            hideMarker(Marker::PressedArrow);
        }
        break;
    }
}

// Hides whole groups of markers at once. Path, unit selector, position markers and custom marker
// go in any case; the landing markers go only when goals is false.
void HexTile::clearMarkers(bool area, bool goals, bool keepArrows) {
    for (const Marker marker :
         {Marker::Path, Marker::UnitSelector, Marker::Position, Marker::PositionArea, Marker::CustomMarker}) {
        hideMarker(marker);
    }
    if (!keepArrows) {
        mRotationArrowsActive = false;
        hideMarker(Marker::Arrow);
        hideMarker(Marker::PressedArrow);
    }
    if (goals) {
        if (mMap) {
            mMap->hideMovementCost();
        }
        hideMarker(Marker::Goal);
        hideMarker(Marker::ControllerCursor);
        hideMarker(Marker::GoalGlow);
        // As in removeMarker, the area comes back once the goal is gone. If area is set as well,
        // the last step hides it again.
        if (mAreaShown && !isMarkerVisible(Marker::LandingIcon)) {
            showMarker(Marker::Area);
        }
        for (const Marker marker : {Marker::Target, Marker::TargetGlow, Marker::Supply, Marker::SupplyGlow}) {
            hideMarker(marker);
        }
    } else {
        hideMarker(Marker::LandingGlow);
        hideMarker(Marker::LandingIcon);
    }
    if (area) {
        hideMarker(Marker::Area);
        mAreaShown = false;
        mHighlighted = false;
    }
}

// Works apart from showMarker: it sets no active bit, doesn't list the tile and also shows while a
// computer plays. The colour given replaces the one in the table.
void HexTile::showColouredArea(gannet::gnColor3B color, bool atOnce, float opacityFactor, float duration) {
    GNSprite* sprite = getMarkerSprite(Marker::ColoredArea);
    if (!sprite) {
        return;
    }
    // Also cancels a fade-out begun by hideColouredArea, which would otherwise hide and detach the
    // sprite after this show.
    sprite->stopAllActions();
    sprite->setVisible(true);
    if (!sprite->getParent() && mMap && mMap->getTileOverlayNode()) {
        sprite->setPosition(getPosition());
        mMap->getTileOverlayNode()->addChild(sprite);
    }
    const uint8_t opacity = opacityOf(opacityFactor);
    if (atOnce) {
        sprite->setColor(color);
        sprite->setOpacity(opacity);
        return;
    }
    // Opacity and colour change side by side over the same time, so both arrive together.
    sprite->runAction(
        gannet::GNSpawn::createWithTwoActions(gannet::GNFadeTo::create(duration, opacity),
                                              gannet::GNTintTo::create(duration, color.r, color.g, color.b)));
}

void HexTile::hideColouredArea() {
    GNSprite* sprite = getMarkerSprite(Marker::ColoredArea);
    if (!sprite) {
        return;
    }
    // If the sprite is attached and visible, it fades, is hidden and then leaves its parent. The
    // slot still holds it, so showColouredArea can attach it again.
    sprite->stopAllActions();
    if (sprite->getParent() && sprite->isVisible()) {
        sprite->runAction(gannet::GNSequence::create(gannet::GNFadeTo::create(kFadeSeconds, 0),
                                                     gannet::GNHide::create(),
                                                     gannet::GNRemoveSelf::create(false), nullptr));
    }
}

void HexTile::showMarkerAnimation(float scale) {
    // One animation per tile. The sprite stays in mMarkerAnimation until its fade-out has ended,
    // so a call during that time does nothing.
    if (mMarkerAnimation || !mMap) {
        return;
    }
    gannet::GNAnimation* intro = animationOf({"Marker01", "Marker02", "Marker03"}, kMarkerIntroFrameSeconds);
    gannet::GNArray* frames = intro->getFrames();
    // The sprite is made from the first frame, so without any intro frame there is nothing to
    // show.
    if (!frames || frames->count() == 0) {
        return;
    }
    GNSprite* sprite = GNSprite::createWithSpriteFrame(
        static_cast<gannet::GNAnimationFrame*>(frames->objectAtIndex(0))->getSpriteFrame());
    if (!sprite) {
        return;
    }
    mMarkerAnimation = sprite;
    sprite->setRotation(kUprightRotation);
    sprite->setScale(scale);
    // Three intro frames of 0.1 s play for 0.3 s, then the callback starts the endless loop.
    sprite->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNAnimate::create(intro),
        gannet::GNCallFuncN::create(this, gannet::gnCallFuncNSelector(&HexTile::startMarkerLoop))));
    mMap->addChildAtMapPosition(mColumn, mRow, sprite, kMarkerAnimationLayer);
}

void HexTile::startMarkerLoop(GNNode* sprite) {
    // A callback from a sprite that is no longer the current one is ignored.
    if (!sprite || sprite != mMarkerAnimation.get()) {
        return;
    }
    // The loop starts on the bright frames 61 to 71, then runs 01 to 59.
    std::vector<std::string> names;
    // Steps of two give 6 names here and 30 below; if all exist, one round is 36 x 0.05 s = 1.8 s.
    for (int number = 61; number <= 71; number += 2) {
        names.push_back(numbered("MarkerAnimation", number));
    }
    for (int number = 1; number <= 59; number += 2) {
        names.push_back(numbered("MarkerAnimation", number));
    }
    gannet::GNAnimation* loop = animationOf(names, kMarkerLoopFrameSeconds);
    if (loop->getFrames() && loop->getFrames()->count() > 0) {
        sprite->runAction(gannet::GNRepeatForever::create(gannet::GNAnimate::create(loop)));
    }
}

void HexTile::hideMarkerAnimation() {
    if (!mMarkerAnimation) {
        return;
    }
    // Also drops the intro's pending callback, so the loop can't start during the fade-out.
    mMarkerAnimation->stopAllActions();
    mMarkerAnimation->runAction(gannet::GNSequence::createWithTwoActions(
        gannet::GNFadeTo::create(kMarkerFadeOutSeconds, 0),
        gannet::GNCallFuncN::create(this, gannet::gnCallFuncNSelector(&HexTile::removeMarkerAnimation))));
}

void HexTile::removeMarkerAnimation(GNNode* sprite) {
    if (!sprite || sprite != mMarkerAnimation.get()) {
        return;
    }
    // Detached first, while mMarkerAnimation still keeps the sprite alive; the reset then frees
    // the tile for a new animation.
    sprite->removeFromParentAndCleanup(true);
    mMarkerAnimation.reset();
}

} // namespace kestrelmoor
