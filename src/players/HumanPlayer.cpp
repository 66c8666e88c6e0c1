/*
 * Creates human sides, new or from a save record, through the shared factories, and adds one
 * reaction to the base event handling: when this side's own turn begins, it sets the animation
 * speed in the game context.
 */
#include "src/players/HumanPlayer.h"

#include "src/object/Component.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

HumanPlayer* HumanPlayer::create(int32_t faction, int32_t playerId, int32_t gold, int32_t mapX, int32_t mapY,
                                 bool levelFlag) {
    return createSide<HumanPlayer>(faction, playerId, gold, mapX, mapY, levelFlag);
}

HumanPlayer* HumanPlayer::createFromSaveData(const PlayerSaveRecord& record) {
    return createSideFromSaveData<HumanPlayer>(record);
}

void HumanPlayer::onGameEvent(Message* message) {
    Player::onGameEvent(message);
    auto* turn = dynamic_cast<PlayerMessage*>(message);
    if (turn && turn->getId() == kTurnBeginsEvent && turn->getPlayer() == this) {
        // Whatever a replay or the computer's turn set before.
        getGameContext()->setFloat("animation.speed", 1.0f - PlayerProfile::sharedInstance()->getAnimationSpeed());
    }
}

} // namespace kestrelmoor
