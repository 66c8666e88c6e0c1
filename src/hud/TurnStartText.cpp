/*
 * Picks the subtitle for the start of a turn by game mode. Each mode finds its name in a different
 * place, then hands it to one helper that makes it plain and puts it into the localized text. An
 * empty result means that no subtitle applies, as in an unknown mode.
 */
#include "src/hud/TurnStartText.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/MultiplayerParticipant.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/GameQueries.h"
#include "src/util/DisplayNames.h"
#include "src/util/IBattleScene.h"

namespace kestrelmoor {

namespace {

// The placeholder filled with a name from outside the game: plain text, one pass, so a name holding
// "{ARMYNAME}" stays as it is.
std::string withName(const char* key, const char* placeholder, const std::string& name) {
    const std::string shown = plainDisplayName(name);
    return mvutil::Language::getFormattedString(key, placeholder, shown.c_str(), nullptr);
}

} // namespace

std::string turnStartText(Player* active) {
    switch (getGameContext()->getInt("game.mode")) {
    case 0: {
        std::string name = PlayerProfile::sharedInstance()->getPlayerName();
        if (name.empty()) {
            name = mvutil::Language::getString("T_PLAYERNAME_DEFAULT");
        }
        return withName("T_SUBTITLE_START", "PLAYERNAME", name);
    }
    case 1:
        return withName("T_MULTIPLAYER_WAITING_FOR_TURN", "ARMYNAME", getFactionDisplayNameOfPlayer(active));
    case 2: {
        auto* battle = IBattleScene::running();
        mvutil::TurnbasedMatch* match = battle ? battle->getMatch() : nullptr;
        mvutil::MultiplayerParticipant* participant = match ? match->getCurrentParticipant() : nullptr;
        // Without a running battle or a match the participant stays null, so those cases end here
        // too. A null active player must be caught before its units are asked for.
        if (!participant || !active || active->allUnitsLost()) {
            return "";
        }
        auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
        // A missing player list skips the loop and the subtitle is still shown. The active player
        // is passed over because its units were checked above.
        for (uint32_t i = 0; players && i < players->count(); ++i) {
            auto* other = dynamic_cast<Player*>(players->objectAtIndex(i));
            if (other && other != active && (other->allUnitsLost() || other->hasSurrendered())) {
                return "";
            }
        }
        return withName("T_SUBTITLE_START", "PLAYERNAME", participant->getDisplayName());
    }
    default:
        return "";
    }
}

} // namespace kestrelmoor
