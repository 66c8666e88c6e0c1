#include "src/players/Player.h"

#include "src/map/HexMap.h"

namespace kestrelmoor {

Player::~Player() = default;

void Player::setHexMap(HexMap* map) {
    mHexMap = map;
}

HexMap* Player::getHexMap() const {
    return static_cast<HexMap*>(mHexMap.get());
}

} // namespace kestrelmoor
