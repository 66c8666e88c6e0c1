/*
 * Stateless helpers that read the game context, the director and the label scale afresh at each
 * call, and do the width sums for panel layout.
 */
#include "src/hud/HudNodes.h"

#include "gannet/actions/GNEaseSineOut.h"
#include "gannet/actions/GNMoveTo.h"
#include "gannet/base/GNDirector.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/object/Context.h"
#include "src/util/Resolution.h"

#include <algorithm>

namespace kestrelmoor::hud_nodes {

int32_t gameMode() {
    return getGameContext()->getInt("game.mode");
}

gannet::GNSize windowSize() {
    return gannet::GNDirector::sharedDirector()->getWinSize();
}

// At least 1, so callers can divide by it.
float textScale() {
    return static_cast<float>(std::max(labelScaleFactor, 1));
}

gannet::GNActionInterval* slideTo(float seconds, const gannet::GNPoint& position) {
    return gannet::GNEaseSineOut::create(gannet::GNMoveTo::create(seconds, position));
}

float scaledWidth(gannet::GNNode* node) {
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}

// Changes the X scale alone: 50 stretched to 120 gives 2.4. A sprite without width gets scale 1
// instead of a division by zero.
void stretchTo(gannet::GNSprite* sprite, float width) {
    const float own = sprite->getContentSize().width;
    sprite->setScaleX(own > 0.0f ? width / own : 1.0f);
}

} // namespace kestrelmoor::hud_nodes
