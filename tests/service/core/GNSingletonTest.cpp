/*
 * Checks when shared singletons are made, started, replaced after a purge and released at exit.
 * Announced prints its creation and destruction to stderr, so the death test can read a whole
 * process lifetime from one string, while Started counts its start calls. The instances are static
 * state, so the tests using Started purge it before they end.
 */
#include "service/core/GNSingleton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using mvutil::GNSingleton;

namespace {

// Writes "+Name" when made and "-Name" when destroyed ("-Name!" once the exit handler runs).
template <const char* Name> class Announced : public GNSingleton<Announced<Name>>, public gannet::GNObject {
public:
    Announced() { std::fprintf(stderr, "+%s", Name); }
    ~Announced() override { std::fprintf(stderr, "-%s%s", Name, mvutil::isShuttingDown() ? "!" : ""); }
};

constexpr char kFirst[] = "First";
constexpr char kSecond[] = "Second";
constexpr char kThird[] = "Third";
using First = Announced<kFirst>;
using Second = Announced<kSecond>;
using Third = Announced<kThird>;

class Started : public GNSingleton<Started, true>, public gannet::GNObject {
public:
    void start() { ++starts; }
    int starts = 0;
};

} // namespace

TEST(GNSingletonTest, SharedInstanceIsMadeOnceAndStartedOnce) {
    Started* instance = Started::sharedInstance();
    EXPECT_EQ(Started::sharedInstance(), instance);
    EXPECT_EQ(instance->starts, 1);
    Started::purgeSharedInstance();
    EXPECT_EQ(Started::sharedInstance()->starts, 1);
    Started::purgeSharedInstance();
}

TEST(GNSingletonDeathTest, ExitReleasesInReverseOrderOfCreationAndPurgedOnesRejoinAtTheEnd) {
    // This style runs the statement in a freshly started child process, so singletons made by
    // earlier tests cannot add to the expected output.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            First::sharedInstance();
            Second::sharedInstance();
            Third::sharedInstance();
            First::purgeSharedInstance();
            First::sharedInstance();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "\\+First\\+Second\\+Third-First\\+First-First!-Third!-Second!");
}

TEST(GNSingletonTest, PurgeReleasesSoAHolderKeepsTheOldInstance) {
    Started* old = Started::sharedInstance();
    old->retain();
    Started::purgeSharedInstance();
    // The retain raised the count to 2 and the purge dropped one, which leaves the reference held
    // here.
    EXPECT_EQ(old->retainCount(), 1u);
    EXPECT_EQ(old->starts, 1);
    // The old object is still allocated, so a new instance cannot reuse its address and the
    // comparison means something.
    EXPECT_NE(Started::sharedInstance(), old);
    old->release();
    Started::purgeSharedInstance();
}
