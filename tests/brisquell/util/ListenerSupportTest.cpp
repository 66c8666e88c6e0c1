/*
 * Checks the order in which ListenerSupport calls its listeners and that the list may change
 * during a walk.
 */
#include "brisquell/util/ListenerSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

struct Listener {
    std::string name;
    std::function<void()> onCall;
};

TEST(ListenerSupportTest, WalksFromTheLastAddedAndLetsAListenerRemoveItself) {
    brisquell::ListenerSupport<Listener> support;
    std::vector<std::string> heard;
    Listener a{"A", nullptr};
    Listener b{"B", nullptr};
    Listener c{"C", nullptr};
    support.addListener(&a);
    support.addListener(&b);
    // The second add of the same listener has no effect: B is heard once.
    support.addListener(&b);
    support.addListener(&c);
    // B removes itself during its own call, and A must still be reached after it.
    b.onCall = [&] { support.removeListener(&b); };
    auto walk = [&] {
        support.notifyListeners([&](Listener* listener) {
            heard.push_back(listener->name);
            if (listener->onCall) {
                listener->onCall();
            }
        });
    };
    walk();
    EXPECT_THAT(heard, ElementsAre("C", "B", "A"));

    // A listener that empties the list ends the walk.
    heard.clear();
    // B left in the first walk, so removing A and C empties the list.
    c.onCall = [&] {
        support.removeListener(&a);
        support.removeListener(&c);
    };
    walk();
    EXPECT_THAT(heard, ElementsAre("C"));
    EXPECT_TRUE(support.getListeners().empty());
}

} // namespace
