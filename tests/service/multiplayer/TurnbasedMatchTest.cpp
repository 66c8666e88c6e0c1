/*
 * Checks match objects made directly by create: whom the turn index points at, how turn data are
 * held and replaced, and where a participant's status comes from. The recorder stands behind the
 * lookups and supplies the participants and statuses that the matches are asked for. Each test
 * gives its match back with release, and the fixture opens a pool before the test and clears the
 * manager and pools after it.
 */
#include "service/multiplayer/TurnbasedMatch.h"

#include "gannet/base/GNPoolManager.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "support/MultiplayerRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kmtest::MultiplayerRecorder;
using mvutil::MultiplayerManager;
using mvutil::TurnbasedMatch;

namespace {

class TurnbasedMatchTest : public testing::Test {
protected:
    void SetUp() override { gannet::GNPoolManager::sharedPoolManager()->push(); }
    // The pool goes last, so that anything autoreleased during the purge or the delivery still has
    // a pool to go to.
    void TearDown() override {
        MultiplayerManager::purgeSharedInstance();
        MultiplayerRecorder::deliver();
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
    // Index 1 of A, B wraps to A as next, but a lone player is not followed by itself. An index
    // outside the list, -1 or 9, has no current player while next is still the first, A.
    const Case cases[] = {
        {{"A", "B"}, 1, "B", "A"}, {{"A", "B"}, 0, "A", "B"}, {{"A"}, 0, "A", ""},
        {{"A", "B"}, -1, "", "A"}, {{"A", "B"}, 9, "", "A"},  {{}, 0, "", ""},
    };
    // Only A is known to the recorder, so looking up B must give null although its id is in the
    // match.
    MultiplayerRecorder::addParticipant("m", "A", "a", "Anna");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.index);
        TurnbasedMatch* match = TurnbasedMatch::create("", "m", test.ids, test.index, 1, nullptr, 0, false);
        EXPECT_EQ(match->getCurrentParticipantId(), test.current);
        EXPECT_EQ(match->getNextParticipantId(), test.next);
        const std::string current = test.current;
        const std::string next = test.next;
        EXPECT_EQ(match->getCurrentParticipant() != nullptr, current == "A");
        EXPECT_EQ(match->getNextParticipant() != nullptr, next == "A");
        match->release();
    }
}

TEST_F(TurnbasedMatchTest, TurnDataAreCopiedAndReplacedByUpdates) {
    const unsigned char first[] = {1, 2, 3};
    TurnbasedMatch* match = TurnbasedMatch::create("", "m", {"A", "B"}, 0, 1, first, sizeof first, true);
    EXPECT_EQ(std::vector<unsigned char>(match->getData(), match->getData() + match->getDataLength()),
              (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_TRUE(match->isRematch());
    match->update({"B", "A"}, 1, TurnbasedMatch::kStatusEnded, nullptr, 0, false);
    EXPECT_EQ(match->getData(), nullptr);
    EXPECT_EQ(match->getDataLength(), 0u);
    EXPECT_EQ(match->getCurrentParticipantId(), "A");
    EXPECT_EQ(match->getStatus(), 2);
    EXPECT_EQ(match->getMatchId(), "m");
    match->release();
}

TEST_F(TurnbasedMatchTest, TheParticipantStatusComesFromTheMatchsBackend) {
    TurnbasedMatch* match = TurnbasedMatch::create(MultiplayerRecorder::kModuleId, "m", {"A"}, 0, 1, nullptr, 0, false);
    EXPECT_EQ(match->getParticipantStatus("A"), 7) << "no backend yet";
    MultiplayerRecorder::setParticipantStatus("m", "A", 3);
    EXPECT_EQ(match->getParticipantStatus("A"), 7) << "the recorder is not started";
    MultiplayerRecorder::start();
    // Set again after the start, so the expected 3 does not depend on the earlier call having been
    // kept.
    MultiplayerRecorder::setParticipantStatus("m", "A", 3);
    EXPECT_EQ(match->getParticipantStatus("A"), 3);
    match->release();
}

} // namespace
