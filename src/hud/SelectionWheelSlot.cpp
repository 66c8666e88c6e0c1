/*
 * Manages one selection wheel on behalf of an owner node. open() creates the wheel for a map tile,
 * has place() position and scale it to suit the map's zoom, then shows it and adds it to the
 * owner. onTileTapped() closes it when a different tile is tapped and shows the overlays of that
 * tile's units again.
 */
#include "src/hud/SelectionWheelSlot.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNPointExtension.h"
#include "src/hud/HUDComponent.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/units/Unit.h"

#include <cmath>

namespace kestrelmoor {

SelectionWheelSlot* SelectionWheelSlot::create(gannet::GNNode* owner) {
    return gannet::gnCreateAutoreleased<SelectionWheelSlot>([owner](SelectionWheelSlot* slot) {
        // A null owner makes creation fail, because open() uses the owner unchecked.
        slot->mOwner = owner;
        return owner != nullptr;
    });
}

float SelectionWheelSlot::scaleFor(float mapScale) {
    // A map scale of 0.3 gives 0.6; below 0.25 the wheel stays at 0.5, and above 0.5 it stays at
    // 1.
    return gannet::clampf(mapScale * 2.0f, 0.5f, 1.0f);
}

// The offset shrinks to nothing as the wheel reaches its full size.
gannet::GNPoint SelectionWheelSlot::offsetFor(float mapScale, int32_t arcType) {
    // At wheel scale 0.5 the sine is 1 and the length 100, so arc 1 is shifted by (100, 50).
    const float length = 100.0f * std::sin(scaleFor(mapScale) * static_cast<float>(M_PI));
    switch (arcType) {
    case 1:
        return gannet::GNPoint(length, length / 2.0f);
    case 2:
        return gannet::GNPoint(length, length);
    default:
        return gannet::GNPoint(length, 0.0f);
    }
}

void SelectionWheelSlot::place(HexMap* map) {
    if (!mWheel || !map) {
        return;
    }
    const float mapScale = map->getScale();
    HexTile* tile = mWheel->getTile();
    const gannet::GNPoint offset = offsetFor(mapScale, mWheel->getArcType());
    mWheel->setPosition(tile->convertToWorldSpaceAR(offset));
    mWheel->setScale(scaleFor(mapScale));
}

void SelectionWheelSlot::open(HexMap* map, int32_t column, int32_t row, Unit* unit,
                              const std::vector<int32_t>& highlighted) {
    HexTile* tile = map ? map->getTileAt(column, row) : nullptr;
    SelectionWheel* wheel = tile ? SelectionWheel::create(tile, unit) : nullptr;
    if (!wheel) {
        return;
    }
    mWheel = wheel;
    place(map);
    wheel->setAnchorPoint(gannet::GNPoint(0.0f, 0.0f));
    // Needs the position set by place(), and must come before show(), which reads the mirrored
    // flag.
    if (wheel->getPositionX() < gannet::GNDirector::sharedDirector()->getWinSize().width / 2.0f) {
        wheel->setMirrored(true);
    }
    wheel->show();
    wheel->highlightButtons(highlighted);
    mOwner->addChild(wheel, -10);
}

void SelectionWheelSlot::close() {
    if (mWheel) {
        // This second reference keeps the wheel alive to the end of its close(), even if mWheel is
        // cleared meanwhile.
        gannet::GNRetained<SelectionWheel> wheel(mWheel.get());
        wheel->close();
    }
}

// A tap elsewhere closes the wheel, and the overlays its units lent come back at once.
void SelectionWheelSlot::onTileTapped(int32_t column, int32_t row) {
    if (!mWheel) {
        return;
    }
    HexTile* tile = mWheel->getTile();
    if (tile->getMapPositionX() == column && tile->getMapPositionY() == row) {
        return;
    }
    // Gathered and retained before closing, so the units are still valid afterwards even if one
    // leaves the tile meanwhile.
    std::vector<gannet::GNRetained<Unit>> units;
    for (Unit* unit : tile->getUnits()) {
        units.emplace_back(unit);
    }
    close();
    for (const auto& unit : units) {
        if (auto* overlay = dynamic_cast<HUDComponent*>(unit->getComponentByName("hud"))) {
            overlay->showOverlay(0.0f);
        }
    }
}

} // namespace kestrelmoor
