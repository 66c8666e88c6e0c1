// The offer-wall service: the currency argument read whole, the dummy's silence, and the weighted meta
// module cycling its offer-wall requests over scripted members, asking each weighted entry for currency and
// posting the members' answers again under its own identifier.
#include "service/virtualcurrency/VirtualCurrencyManager.h"

#include "service/core/Framework.h"
#include "service/virtualcurrency/VirtualCurrencyBackendMetaConfig.h"
#include "service/virtualcurrency/VirtualCurrencyConnector.h"
#include "support/AdAnswerLogs.h"
#include "support/LogCapture.h"
#include "support/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

using mvutil::VirtualCurrencyManager;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

// The manager creates the modules through a callback, so the tests hold no pointer to them; this
// one list collects the calls of every member in the order they happen.
std::vector<std::string>& offerWallCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// A member module of its own backend type "scriptedwall": it writes what it is asked.
class ScriptedOfferWall : public mvinternal::VirtualCurrencyConnector {
public:
    ScriptedOfferWall(const std::string& moduleId, const std::string& backendType)
        : VirtualCurrencyConnector(moduleId, backendType) {}
    // Records the request and posts no answer. Tests post the answers themselves with
    // postNativeMessage, which keeps asking and answering apart.
    void requestOffers() override { offerWallCalls().push_back("offers " + getModuleId()); }
    void requestCurrencyUpdate() override { offerWallCalls().push_back("currency " + getModuleId()); }
};

class VirtualCurrencyManagerTest : public kmtest::ServiceLibraryTest {
protected:
    void SetUp() override {
        ServiceLibraryTest::SetUp();
        // The creator outlives the purge below: the type is registered first, and the manager that
        // the tests then build can still make "scriptedwall" modules.
        VirtualCurrencyManager::addModuleType("scriptedwall",
                                              [](const std::string& moduleId, const std::string& type) {
                                                  return new ScriptedOfferWall(moduleId, type);
                                              });
        VirtualCurrencyManager::purgeSharedInstance();
        offerWallCalls().clear();
    }
    void TearDown() override {
        // The manager goes before the base fixture is torn down, so no module is left over for the
        // next test.
        VirtualCurrencyManager::purgeSharedInstance();
        ServiceLibraryTest::TearDown();
    }

    static VirtualCurrencyManager* manager() { return VirtualCurrencyManager::sharedInstance(); }
    // Runs the tasks queued for the main thread; one call stands for one frame.
    static void nextFrame() { mvutil::Framework::runMainThreadTasks(); }

    // Builds a meta module "Wall" over scripted members. The items have to be set before
    // initModules, which creates the modules from them. Keys in items are relative to the module:
    // "backend.0" is stored as "Wall.backend.0", and "A.weight" as "Wall.A.weight".
    void buildMeta(const std::vector<std::string>& members, const std::map<std::string, std::string>& items) {
        for (const std::string& member : members) {
            manager()->setItemData("module." + member, "scriptedwall");
        }
        manager()->setItemData("module.Wall", "metaconfig");
        for (const auto& item : items) {
            manager()->setItemData("Wall." + item.first, item.second);
        }
        manager()->initModules();
        manager()->addDelegate(&delegate, "");
    }
    static mvinternal::VirtualCurrencyBackendMetaConfig* meta() {
        // The cast gives null when "Wall" runs on another backend, such as the dummy, so tests
        // assert the result before using it.
        return dynamic_cast<mvinternal::VirtualCurrencyBackendMetaConfig*>(
            manager()->getModule("Wall", false));
    }
    // Returns the calls and empties the list in one step, so the next check sees only what came
    // after.
    static std::vector<std::string> takeCalls() { return std::exchange(offerWallCalls(), {}); }

    kmtest::CurrencyAnswerLog delegate;
};

TEST_F(VirtualCurrencyManagerTest, TheAmountIsReadWholeAndUnknownCodesAreDropped) {
    manager()->initModules();
    manager()->addDelegate(&delegate, "");
    // An amount counts only if the whole text is a number: "12x" gives 0, not 12. Missing and
    // empty arguments give 0 too, and a negative amount is kept. Code 0 ignores its arguments, and
    // code 2 reaches no delegate.
    struct Case {
        int32_t code;
        std::vector<std::string> arguments;
        std::vector<std::string> expected;
    } const cases[] = {
        {1, {"12"}, {"currency M 12"}},
        {1, {"12x"}, {"currency M 0"}},
        {1, {""}, {"currency M 0"}},
        {1, {}, {"currency M 0"}},
        {1, {"-4"}, {"currency M -4"}},
        {0, {"5"}, {"closed M"}},
        {2, {"5"}, {}},
    };
    for (const Case& c : cases) {
        manager()->postNativeMessage(c.code, "M", c.arguments);
        // Messages are queued, so the delegate hears nothing until a frame has run.
        nextFrame();
        EXPECT_EQ(delegate.take(), c.expected);
    }
}

TEST_F(VirtualCurrencyManagerTest, WithTheGamesItemsAndNoAccountsEveryModuleIsASilentDummy) {
    manager()->initModules();
    manager()->addDelegate(&delegate, "");
    for (const char* module : {"SponsorpayOfferwall", "SuperSonicOfferwall", "Offerwall"}) {
        EXPECT_EQ(manager()->getModuleBackend(module), "dummy") << module;
        manager()->requestOffers(module);
        manager()->requestCurrencyUpdate(module);
    }
    // Two frames, since an answer passed on by a meta module takes that long to arrive; after one
    // frame silence would prove little.
    nextFrame();
    nextFrame();
    EXPECT_THAT(delegate.log, IsEmpty());
}

TEST_F(VirtualCurrencyManagerTest, OfferWallsCycleByWeightAndCurrencyAsksEveryEntry) {
    buildMeta({"A", "B"}, {{"backend.0", "A"}, {"backend.1", "B"}, {"A.weight", "2"}, {"B.weight", "1"}});
    ASSERT_NE(meta(), nullptr);
    // Three requests are one full turn, the sum of the weights 2 and 1. The order within a turn is
    // left open, so only the contents are compared.
    for (int i = 0; i < 3; ++i) {
        manager()->requestOffers("Wall");
    }
    const std::vector<std::string> firstTurn = takeCalls();
    EXPECT_THAT(firstTurn, UnorderedElementsAre("offers A", "offers A", "offers B"));
    manager()->requestOffers("Wall");
    // The fourth request starts the turn again in the same order.
    EXPECT_THAT(takeCalls(), ElementsAre(firstTurn[0]));
    manager()->requestCurrencyUpdate("Wall");
    // Currency is asked once per weighted entry and not once per member, so A with weight 2 is
    // asked twice by a single call.
    EXPECT_THAT(takeCalls(), UnorderedElementsAre("currency A", "currency A", "currency B"));
}

TEST_F(VirtualCurrencyManagerTest, WeightsAndMembersAreReadFromTheModulesOwnItems) {
    // The members are the listed modules in order, and the weighted list repeats each one as often
    // as its weight says. Unlike a currency amount, a weight is read from its leading digits: "3x"
    // counts 3 and "x3" counts 0. A member without weight stays in the first list but not in the
    // second.
    struct Case {
        const char* name;
        std::map<std::string, std::string> items;
        std::vector<std::string> members;
        std::vector<std::string> weighted;
    } const cases[] = {
        {"a digit then a letter counts", {{"backend.0", "A"}, {"A.weight", "3x"}}, {"A"}, {"A", "A", "A"}},
        {"a letter then a digit counts 0",
         {{"backend.0", "A"}, {"backend.1", "B"}, {"A.weight", "x3"}, {"B.weight", "1"}},
         {"A", "B"},
         {"B"}},
        {"an empty member ends the list",
         {{"backend.0", "A"}, {"backend.1", ""}, {"backend.2", "B"}, {"A.weight", "1"}, {"B.weight", "1"}},
         {"A"},
         {"A"}},
        {"a missing module stays a member",
         {{"backend.0", "Missing"}, {"backend.1", "A"}, {"Missing.weight", "1"}},
         {"Missing", "A"},
         {"Missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Items and modules live in the shared manager, so each case needs a new one or it would
        // inherit the members of the case before.
        VirtualCurrencyManager::purgeSharedInstance();
        buildMeta({"A", "B"}, c.items);
        ASSERT_NE(meta(), nullptr);
        EXPECT_EQ(meta()->getMemberIds(), c.members);
        EXPECT_EQ(meta()->getWeightedIds(), c.weighted);
        manager()->removeDelegate(&delegate, "");
    }
    // Requests to a member naming no module end in the framework's error line.
    kmtest::LogCapture capture;
    // The setup of the last case is still in place. Its only weighted entry is "Missing", so the
    // request must go there although A exists.
    manager()->requestOffers("Wall");
    EXPECT_THAT(capture.take(), HasSubstr("Error: Module Missing not found in module list"));
    EXPECT_THAT(takeCalls(), IsEmpty());
}

TEST_F(VirtualCurrencyManagerTest, MembersAnswersReachTheGameUnderTheMetaModuleAFrameLater) {
    // B weighs nothing and is never asked, but its answers are passed on too.
    buildMeta({"A", "B"}, {{"backend.0", "A"}, {"backend.1", "B"}, {"A.weight", "1"}});
    manager()->requestCurrencyUpdate("Wall");
    manager()->requestOffers("Wall");
    EXPECT_THAT(takeCalls(), ElementsAre("currency A", "offers A"));
    // The answer takes two steps. In the first frame the meta module receives the member's message
    // and posts it again as "Wall"; in the second the delegate hears it. The log is empty in
    // between, so the member's own message does not reach the game directly.
    manager()->postNativeMessage(VirtualCurrencyManager::kCurrencyUpdate, "A", {"30"});
    manager()->postNativeMessage(VirtualCurrencyManager::kOfferwallClosed, "B");
    nextFrame();
    EXPECT_THAT(delegate.log, IsEmpty());
    nextFrame();
    EXPECT_THAT(delegate.take(), ElementsAre("currency Wall 30", "closed Wall"));
}

TEST_F(VirtualCurrencyManagerTest, AMetaModuleWithoutWeightsIsASilentDummy) {
    // A weight of 0 leaves the weighted list empty. The meta module then has nobody to ask, and
    // the dummy backend takes its place.
    buildMeta({"A"}, {{"backend.0", "A"}, {"A.weight", "0"}});
    EXPECT_EQ(manager()->getModuleBackend("Wall"), "dummy");
    manager()->requestOffers("Wall");
    manager()->requestCurrencyUpdate("Wall");
    EXPECT_THAT(takeCalls(), IsEmpty());
    // A keeps no registration of the failed meta module.
    manager()->postNativeMessage(VirtualCurrencyManager::kOfferwallClosed, "A");
    // One frame is enough here and the message still says A, because no meta module stands between
    // them any more.
    nextFrame();
    EXPECT_THAT(delegate.take(), ElementsAre("closed A"));
}

} // namespace
