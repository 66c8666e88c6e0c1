// The game's usage events as the analytics service's local backend records them.
#include "src/util/AnalyticsEvents.h"

#include "src/object/Context.h"
#include "support/BattleFixture.h"
#include "support/GameAnalyticsHits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class AnalyticsEventsTest : public kmtest::BattleFixture {
protected:
    // Ids run from 1 to 4 in the order of the names, and the expected labels below rely on that.
    // The name is spliced into the level description as a JSON fragment, so it needs its trailing
    // comma to join the fields that follow.
    void loadNamedLevels() {
        std::vector<kmtest::BattleLevel> levels(4);
        const char* const names[] = {"Harbour-Night", "-A-B", "---", "level_harbour"};
        for (int i = 0; i < 4; ++i) {
            levels[i].id = i + 1;
            levels[i].extra = std::string("\"analyticsName\": \"") + names[i] + "\", ";
        }
        loadBattleLevels(levels);
    }
};

TEST_F(AnalyticsEventsTest, AMapIsNamedByTheFirstPieceOfItsNameBeforeADashElseByItsId) {
    loadNamedLevels();
    // Empty pieces are skipped, so -A-B gives A, while --- has no piece left and falls back to the
    // id 3. A name without a dash, level_harbour, also falls back to its id, as does 99, which has
    // no level at all.
    const std::pair<int32_t, const char*> cases[] = {
        {99, "MAP_99"}, {1, "MAP_Harbour"}, {2, "MAP_A"}, {3, "MAP_3"}, {4, "MAP_4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestrelmoor::getAnalyticsMapName(c.first), c.second) << c.first;
    }
}

TEST_F(AnalyticsEventsTest, EachBuilderSendsItsEventsUnderTheirNames) {
    loadNamedLevels();
    // Purchases are not sent while this flag is set, so the purchase rows need it cleared.
    kestrelmoor::getGameContext()->setInt("game.tutorial", 0);
    struct Case {
        const char* what;
        std::function<void()> call;
        // Each hit reads category, action, label and, where there is one, the value, separated by
        // bars; an empty field stays empty between its bars.
        std::vector<std::string> hits;
    };
    // Gold is reported as a band of 500 around the change: 2234 - 1000 = 1234 falls in 1000 -
    // 1499, and a loss of 700 in -500 - -999. Experience is sent when it enters a new band of
    // 5000, and also when it starts at 0. Online, only a win adds a gold event, with 300 - 120 =
    // 180. An unknown game mode still sends its purchase, with an empty category.
    const std::vector<Case> cases = {
        {"a gain of 1234", [] { kestrelmoor::trackSinglePlayerResult(true, false, 1, 1000, 2234); },
         {"MAPS|MAPS_WON|MAP_Harbour", "GOLD|EARNED_GOLD_MAP_Harbour|1000 - 1499"}},
        {"no gain", [] { kestrelmoor::trackSinglePlayerResult(false, false, 99, 800, 800); },
         {"MAPS|MAPS_LOST|MAP_99", "GOLD|EARNED_GOLD_MAP_99|0 - 499"}},
        {"a loss of 700", [] { kestrelmoor::trackSinglePlayerResult(false, true, 99, 1000, 300); },
         {"MAPS|MAPS_SURRENDER|MAP_99", "GOLD|EARNED_GOLD_MAP_99|-500 - -999"}},
        {"experience from 0", [] { kestrelmoor::trackXpRange(0, 0); }, {"XP|RANGE|0 - 4999"}},
        {"experience within a band", [] { kestrelmoor::trackXpRange(4000, 4999); }, {}},
        {"experience into the next band", [] { kestrelmoor::trackXpRange(4999, 5000); }, {"XP|RANGE|5000 - 9999"}},
        {"an online loss", [] { kestrelmoor::trackOnlineMatchResult(false, false, false, 1, 300, 120); },
         {"MAPS|TBMP_MAPS_LOST|MAP_Harbour|300"}},
        {"an online win", [] { kestrelmoor::trackOnlineMatchResult(true, false, false, 1, 300, 120); },
         {"MAPS|TBMP_MAPS_WON|MAP_Harbour|300", "GOLD_TBMP|TBMP_MAPS_WON|MAP_Harbour|180"}},
        {"an online draw", [] { kestrelmoor::trackOnlineMatchResult(false, true, true, 2, 50, 0); },
         {"MAPS|TBMP_MAPS_DRAW|MAP_A|50"}},
        {"a local winner", [] { kestrelmoor::trackLocalMultiplayerResult(true, 4); }, {"MAPS|MAPS_WON|MAP_4"}},
        {"a local draw", [] { kestrelmoor::trackLocalMultiplayerResult(false, 4); }, {"MAPS|MAPS_DRAW|MAP_4"}},
        {"a map played", [] { kestrelmoor::trackMapPlayed(1, 0); }, {"MAPS|MAPS_PLAYED|MAP_Harbour"}},
        {"an online map played", [] { kestrelmoor::trackMapPlayed(1, 2); }, {"MAPS|MAPS_PLAYED_TBMP|MAP_Harbour"}},
        {"a map view", [] { kestrelmoor::analyticsEnterMapView(1, 1); }, {"VIEW|MAP_Harbour|"}},
        {"an online map view", [] { kestrelmoor::analyticsEnterMapView(1, 2); }, {"VIEW|TBMP_MAP_Harbour|"}},
        {"a screen", [] { kestrelmoor::analyticsEnterView("ShopScene"); }, {"VIEW|ShopScene|"}},
        {"an automatic match", [] { kestrelmoor::trackOpponentType(true); }, {"TBMP|OPPONENT_TYPE|AUTO-MATCH"}},
        {"a friend", [] { kestrelmoor::trackOpponentType(false); }, {"TBMP|OPPONENT_TYPE|FRIEND"}},
        {"mine disarming", [] { kestrelmoor::trackPurchaseEvent(40, kestrelmoor::kPurchaseDisarmMine, 0, -1); },
         {"UNIT|PURCHASE||40"}},
        {"radar online", [] { kestrelmoor::trackPurchaseEvent(25, kestrelmoor::kPurchaseRadar, 2, -1); },
         {"UNIT_TBMP|PURCHASE|PURCHASE_RADAR|25"}},
        {"an unknown game mode", [] { kestrelmoor::trackPurchaseEvent(10, kestrelmoor::kPurchaseFortify, 7, -1); },
         {"|PURCHASE|PURCHASE_FORTIFY|10"}},
        {"a silent-run move", [] { kestrelmoor::trackSilentRunMove(); },
         {"TILES_MOVED_SILENT_RUN|TILES_MOVED_SILENT_RUN|"}},
        {"a shared victory", [] { kestrelmoor::trackShareOnlineVictory(); }, {"SHARE_TBMP_VICTORY|SHARE_TBMP_VICTORY|"}},
        {"a liked social page", [] { kestrelmoor::trackSocialPageLikeReward(); },
         {"FACEBOOK_LIKE_FREE_GOLD|FACEBOOK_LIKE_FREE_GOLD|"}},
        {"a store purchase", [] { kestrelmoor::trackStorePurchase(1, "Remove_Ads"); }, {}},
    };
    kmtest::GameAnalyticsHits hits;
    for (const Case& c : cases) {
        hits.clear();
        c.call();
        // The whole list is compared, so an extra event or a different order fails as well, and an
        // empty list proves that nothing was sent.
        EXPECT_EQ(hits.events(), c.hits) << c.what;
    }
}

TEST_F(AnalyticsEventsTest, NoPurchaseIsSentInATutorial) {
    kmtest::GameAnalyticsHits hits;
    kestrelmoor::getGameContext()->setInt("game.tutorial", 1);
    // The same call as in the mine disarming row above, which sends an event once the flag is 0,
    // so the flag alone explains the silence here.
    kestrelmoor::trackPurchaseEvent(40, kestrelmoor::kPurchaseDisarmMine, 0, -1);
    kestrelmoor::getGameContext()->setInt("game.tutorial", 0);
    EXPECT_THAT(hits.events(), IsEmpty());
}

} // namespace
