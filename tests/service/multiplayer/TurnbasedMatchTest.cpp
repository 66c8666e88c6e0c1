#include "service/multiplayer/TurnbasedMatch.h"

#include "gannet/base/GNPoolManager.h"
#include "service/multiplayer/MultiplayerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mvutil::MultiplayerManager;
using mvutil::MultiplayerParticipant;
using mvutil::TurnbasedMatch;

namespace {

class TurnbasedMatchTest : public testing::Test {
protected:
    void SetUp() override { gannet::GNPoolManager::sharedPoolManager()->push(); }
    void TearDown() override {
        MultiplayerManager::purgeSharedInstance();
        gannet::GNPoolManager::purgePoolManager();
    }
};

TEST_F(TurnbasedMatchTest, CurrentAndNextParticipantsFollowTheIndex) {
    struct Case {
        std::vector<std::string> ids;
        int index;
        const char* current;
        const char* next;
    };
    const Case cases[] = {
        {{"A", "B"}, 1, "B", "A"}, {{"A", "B"}, 0, "A", "B"}, {{"A"}, 0, "A", ""},
        {{"A", "B"}, -1, "", "A"}, {{"A", "B"}, 5, "", "A"},  {{}, 0, "", ""},
    };
    MultiplayerManager::sharedInstance()->storeParticipant("m", MultiplayerParticipant::create("A", "a", "Anna"));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.index);
        TurnbasedMatch* match = TurnbasedMatch::create("", "m", test.ids, test.index, 1, nullptr, 0, false);
        EXPECT_EQ(match->getCurrentParticipantId(), test.current);
        EXPECT_EQ(match->getNextParticipantId(), test.next);
        const std::string current = test.current;
        EXPECT_EQ(match->getCurrentParticipant() != nullptr, current == "A");
        match->release();
    }
}

TEST_F(TurnbasedMatchTest, TurnDataAreCopiedAndReplacedByUpdates) {
    const unsigned char first[] = {1, 2, 3};
    TurnbasedMatch* match = TurnbasedMatch::create("", "m", {"A", "B"}, 0, 1, first, sizeof first, true);
    EXPECT_EQ(std::vector<unsigned char>(match->getData(), match->getData() + match->getDataSize()),
              (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_TRUE(match->isRematch());
    match->update({"B", "A"}, 1, TurnbasedMatch::kStatusEnded, nullptr, 0, false);
    EXPECT_EQ(match->getData(), nullptr);
    EXPECT_EQ(match->getDataSize(), 0u);
    EXPECT_EQ(match->getCurrentParticipantId(), "A");
    EXPECT_EQ(match->getStatus(), 2);
    EXPECT_EQ(match->getMatchId(), "m");
    match->release();
}

} // namespace
