/*
 * Checks the retain counting of the GNRetained holder. A new Tracked starts with one reference
 * belonging to its creator, and its name appears in the log once it is destroyed, so the log shows
 * exactly when the last reference went.
 */
#include "gannet/base/GNRetained.h"
#include "support/TrackedObject.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace gannet;
using kmtest::Tracked;

TEST(GNRetainedTest, HoldsOneReferenceAndLetsGoOnResetAndDestruction) {
    std::vector<std::string> log;
    auto* a = new Tracked(&log, "a");
    {
        GNRetained<Tracked> held(a);
        EXPECT_EQ(a->retainCount(), 2u);
        // Drops the creator's reference, leaving the holder's as the last, so the end of the block
        // destroys the object.
        a->release();
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, std::vector<std::string>{"a"});

    auto* b = new Tracked(&log, "b");
    GNRetained<Tracked> held = b;
    b->release();
    held.reset();
    EXPECT_FALSE(held);
    EXPECT_EQ(log.back(), "b");
}

TEST(GNRetainedTest, AssigningTheHeldObjectAgainKeepsIt) {
    std::vector<std::string> log;
    GNRetained<Tracked> held(new Tracked(&log, "a"));
    held->release(); // the holder's is now the only reference
    // Releasing the old pointer before retaining the new one would destroy the object here, since
    // both are the same.
    held = held.get();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(held->retainCount(), 1u);
}

TEST(GNRetainedTest, CopiesShareAndMovesTransferTheReference) {
    std::vector<std::string> log;
    auto* a = new Tracked(&log, "a");
    GNRetained<Tracked> first(a);
    a->release();
    GNRetained<Tracked> copy = first;
    EXPECT_EQ(a->retainCount(), 2u);
    GNRetained<Tracked> moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(a->retainCount(), 2u);
    copy.reset();
    // Detaching hands the reference over without releasing it, so the caller must do so.
    Tracked* detached = moved.detach();
    EXPECT_TRUE(log.empty());
    detached->release();
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST(GNRetainedTest, AdoptTakesOverTheCallersReferenceAndLetsTheOldOneGo) {
    std::vector<std::string> log;
    GNRetained<Tracked> held;
    // Adopting does not retain, so the count stays 1.
    held.adopt(new Tracked(&log, "a"));
    EXPECT_EQ(held->retainCount(), 1u);
    held.adopt(new Tracked(&log, "b"));
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    held.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}
