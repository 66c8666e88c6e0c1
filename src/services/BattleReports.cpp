/*
 * Listens for attack outcome messages and passes each on according to its stage: gold to the
 * profile, hits to achievements and quests, the end of an exchange to the multi-kill and
 * area-attack reports. Achievements go through countsForAchievements, while quests are told
 * regardless of it. The object is registered from constructor to destructor.
 */
#include "src/services/BattleReports.h"

#include "src/object/AttackOutcomeMessage.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/QuestEvents.h"
#include "src/units/AchievementReports.h"
#include "src/units/GameQueries.h"
#include "src/units/Unit.h"

namespace kestrelmoor {

namespace {

// Whether achievements count for what this unit's side did. Against the computer only a side whose turn
// it is outside the tutorial counts (a computer side never when strict), online only the device's own side.
bool countsForAchievements(const Unit* unit, bool strict) {
    const Player* owner = unit ? unit->getPlayer() : nullptr;
    Context* game = getGameContext();
    switch (game->getInt("game.mode")) {
    case kSinglePlayer:
        return unit && unit->getContext() && unit->getContext()->getObject("active.player") &&
               game->getInt("game.tutorial") != 1 && !(strict && owner && owner->isComputer());
    case kOnlineMatch:
        // Without strict any owned unit counts online; strict narrows that to the local player's.
        return owner && (!strict || getLocalPlayer() == owner);
    default:
        return false;
    }
}

} // namespace

BattleReports::BattleReports() {
    GameEventDispatcher::sharedInstance()->addReceiver(this, kAttackOutcomeEvent, 0);
}

BattleReports::~BattleReports() {
    // Must match the registration in the constructor, or the dispatcher would keep a pointer to a
    // destroyed receiver.
    GameEventDispatcher::sharedInstance()->removeReceiver(this);
}

void BattleReports::onGameEvent(Message* message) {
    // A message of another type fails the cast and is ignored.
    if (auto* attack = dynamic_cast<AttackOutcomeMessage*>(message)) {
        reportAttack(attack->getUnit(), attack->getTargetUnit(), attack->getOutcome());
    }
}

void BattleReports::reportAttack(Unit* attacker, Unit* target, const AttackOutcome& outcome) {
    switch (outcome.stage) {
    case AttackOutcome::Stage::kGoldPaid: {
        // Pass and play shares one device: no side's gold is the profile's.
        const Player* owner = attacker ? attacker->getPlayer() : nullptr;
        if (owner && getGameContext()->getInt("game.mode") != kLocalMultiplayer &&
            getLocalPlayer() == owner) {
            PlayerProfile::sharedInstance()->reportGoldEarned(outcome.gold);
        }
        break;
    }
    case AttackOutcome::Stage::kHit:
        // Area attacks use the strict rule, so a computer side's area hit earns nothing in single
        // player, whereas its direct hit passes this gate.
        if (countsForAchievements(attacker, outcome.area)) {
            reportAttackAchievements(attacker, target, outcome.counterAttack);
        }
        QuestEvents::reportAttack(attacker, target, outcome.counterAttack, outcome.counterPending,
                                  outcome.cargoDestroyed);
        break;
    case AttackOutcome::Stage::kExchangeOver:
        if (outcome.multiKill && countsForAchievements(attacker, true)) {
            reportCollateralDamage();
        }
        // Depends on how many targets the area held, not on kills: one target reports nothing, two
        // are enough.
        if (outcome.areaTargets > 1) {
            QuestEvents::reportAreaAttack(attacker);
        }
        break;
    }
}

} // namespace kestrelmoor
