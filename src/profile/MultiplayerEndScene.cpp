#include "src/profile/MultiplayerEndScene.h"

#include "gannet/base/GNDirector.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/l10n/Language.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "src/menus/MenuBackground.h"
#include "src/players/Player.h"
#include "src/util/FontTable.h"

namespace kestrelmoor {

MultiplayerEndScene* MultiplayerEndScene::create(mvutil::TurnbasedMatch* match, bool localWon, Player* localPlayer,
                                                 int32_t levelId, const GameSetup& setup, bool alreadyRewarded,
                                                 float goldPot) {
    return gannet::gnCreateAutoreleased<MultiplayerEndScene>([&](MultiplayerEndScene* scene) {
        return scene->initWithResult(match, localWon, localPlayer, levelId, setup, alreadyRewarded, goldPot);
    });
}

bool MultiplayerEndScene::initWithResult(mvutil::TurnbasedMatch* match, bool localWon, Player* localPlayer,
                                         int32_t levelId, const GameSetup& setup, bool alreadyRewarded,
                                         float goldPot) {
    if (!GNScene::init()) {
        return false;
    }
    mMatch = match;
    mLocalWon = localWon;
    mLocalPlayer = localPlayer;
    mLevelId = levelId;
    mGameSetup = setup;
    mAlreadyRewarded = alreadyRewarded;
    mGoldPot = static_cast<int32_t>(goldPot + 0.5f);
    addChild(MenuBackground::create(false, false));
    const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
    const std::string& title =
        mvutil::Language::getString(localWon ? "T_MULTIPLAYER_ENDSCREEN_WON" : "T_MULTIPLAYER_ENDSCREEN_LOST");
    gannet::GNLabelTTF* label = gannet::GNLabelTTF::create(title.c_str(), getFontName(0), 24.0f);
    label->setPosition(gannet::GNPoint(window.width * 0.5f, window.height * 0.75f));
    addChild(label, 1);
    return true;
}

} // namespace kestrelmoor
