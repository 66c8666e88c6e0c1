// The resource kit's sample battle as the replay of the enemy's turn begins: its notice reads in English,
// drawn over the battle. The picture is kept under drawn/.
#include "service/l10n/Language.h"
#include "service/l10n/LanguageParserOSXStrings.h"
#include "service/l10n/Locale.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/Subtitle.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "support/DrawnOnBlack.h"
#include "support/KitBattleFixture.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrelmoor;

namespace {

class ReplayNoticePictureTest : public kmtest::KitBattleFixture {
protected:
    void TearDown() override {
        // The texts are process-wide: later tests see the keys again, as they were before.
        mvutil::Language::loadStrings(nullptr, "", mvutil::Locale("en", ""));
        KitBattleFixture::TearDown();
    }
};

TEST_F(ReplayNoticePictureTest, TheReplaysNoticeIsEnglishTextOverTheBattle) {
    mvutil::LanguageParserOSXStrings parser;
    mvutil::Language::loadStrings(&parser, "l10n", mvutil::Locale("en", ""));
    loadSampleLevel();
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    // A replay comes at the start of a turn, once its line is up.
    for (int frame = 0; frame < 600 && !GameScene::getGlobalHud()->getSubtitle(); ++frame) {
        runFrames(1);
    }
    ASSERT_NE(GameScene::getGlobalHud()->getSubtitle(), nullptr);
    auto* players = dynamic_cast<gannet::GNArray*>(getGameContext()->getObject("player.list"));
    ASSERT_NE(players, nullptr);
    ASSERT_GE(players->count(), 2u);
    TwoPlayerMessage replay(kReplayStartsEvent, 0, 0, dynamic_cast<Player*>(players->objectAtIndex(0)),
                            dynamic_cast<Player*>(players->objectAtIndex(1)));
    GameEventDispatcher::sharedInstance()->dispatchEvent(&replay);
    Subtitle* notice = GameScene::getGlobalHud()->getSubtitle();
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->getText(), "T_SUBTITLE_REPLAY");
    EXPECT_EQ(notice->getText(), mvutil::Language::getString("T_SUBTITLE_REPLAY"));
    // Drawn as it stands once faded in (with nothing recorded the replay ends at once, and the turn's
    // line takes the slot again).
    notice->setOpacity(255);
    EXPECT_TRUE(kmtest::keepDrawnPicture("battle_replay_notice", kmtest::drawnOnBlack(battle.get()), 480, 320));
}

} // namespace
