// The interstitial service: the dummy's answers, the native codes reaching the delegates, and the weighted
// meta module choosing among scripted members and posting their answers again under its own identifier.
#include "service/interstitial/InterstitialManager.h"

#include "service/core/Framework.h"
#include "service/interstitial/InterstitialBackendMetaConfig.h"
#include "service/interstitial/InterstitialConnector.h"
#include "support/AdAnswerLogs.h"
#include "support/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using mvutil::InterstitialManager;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// What the members were asked, in order.
std::vector<std::string>& memberCalls() {
    // One list shared by all scripted members, whichever manager built them. Only SetUp clears it,
    // so within a test the calls add up.
    static std::vector<std::string> calls;
    return calls;
}

// A member module of its own backend type "scripted": it writes what it is asked; the test answers for it.
class ScriptedInterstitial : public mvinternal::InterstitialConnector {
public:
    ScriptedInterstitial(const std::string& moduleId, const std::string& backendType)
        : InterstitialConnector(moduleId, backendType) {}
    // The word and its blank are 8 characters long; ARequestAsksAtMostTwoMembers cuts them off
    // with substr(8) to get the member's id.
    void requestInterstitial() override { memberCalls().push_back("request " + getModuleId()); }
    bool isInterstitialReady() override { return false; }
    void showInterstitial() override { memberCalls().push_back("show " + getModuleId()); }
};

class InterstitialManagerTest : public kmtest::ServiceLibraryTest {
protected:
    void SetUp() override {
        ServiceLibraryTest::SetUp();
        // The registration belongs to no instance, so it outlasts this purge and the ones inside
        // the tests. It has to be in place before initModules builds modules of the type.
        InterstitialManager::addModuleType("scripted",
                                           [](const std::string& moduleId, const std::string& type) {
                                               return new ScriptedInterstitial(moduleId, type);
                                           });
        InterstitialManager::purgeSharedInstance();
        memberCalls().clear();
    }
    void TearDown() override {
        // Ends the delegate's registration along with the manager, before the fixture's member is
        // destroyed.
        InterstitialManager::purgeSharedInstance();
        ServiceLibraryTest::TearDown();
    }

    static InterstitialManager* manager() { return InterstitialManager::sharedInstance(); }
    // One pass delivers what is queued. A member's answer needs two to be heard under the name
    // "Meta": the first takes it to the meta module, the second delivers the message that module
    // posts in turn.
    static void nextFrame() { mvutil::Framework::runMainThreadTasks(); }

    // Declares scripted members and a meta module "Meta" over the given items, builds the modules and
    // listens to all of them.
    void buildMeta(const std::vector<std::string>& members, const std::map<std::string, std::string>& items) {
        // "module.<id>" names the backend type of a module, and other items carry the module's id
        // in front, so {"A.weight", "1"} becomes "Meta.A.weight". All of it must be set before
        // initModules, which builds the modules from it.
        for (const std::string& member : members) {
            manager()->setItemData("module." + member, "scripted");
        }
        manager()->setItemData("module.Meta", "metaconfig");
        for (const auto& item : items) {
            manager()->setItemData("Meta." + item.first, item.second);
        }
        manager()->initModules();
        manager()->addDelegate(&delegate, "");
    }
    static mvinternal::InterstitialBackendMetaConfig* meta() {
        // Null when another backend, such as the dummy, serves Meta.
        return dynamic_cast<mvinternal::InterstitialBackendMetaConfig*>(manager()->getModule("Meta", false));
    }
    // A member's answer, as its platform side would post it.
    static void answer(const std::string& moduleId, int32_t code, std::vector<std::string> arguments = {}) {
        // This only queues the answer; nothing is heard before the next frame.
        manager()->postNativeMessage(code, moduleId, arguments);
    }

    kmtest::InterstitialAnswerLog delegate;
};

TEST_F(InterstitialManagerTest, TheDummyFailsWithCodeOneAndDismissesItsShowsOnlyInALaterFrame) {
    manager()->initModules();
    manager()->addDelegate(&delegate, "");
    ASSERT_EQ(manager()->getModuleBackend("AdmobInterstitials"), "dummy");
    manager()->requestInterstitial("AdmobInterstitials");
    manager()->showInterstitial("AdmobInterstitials");
    EXPECT_FALSE(manager()->isInterstitialReady("AdmobInterstitials"));
    // Both calls have been answered by now, but the answers wait in the queue, so no delegate is
    // called from inside the request or the show.
    EXPECT_THAT(delegate.log, IsEmpty());
    nextFrame();
    EXPECT_THAT(delegate.take(), ElementsAre("failed AdmobInterstitials 1", "dismissed AdmobInterstitials"));

    // The game's meta module has weights from the profile but no members: a dummy serves it.
    EXPECT_EQ(manager()->getModuleBackend("DefaultInterstitials"), "dummy");
    // Before initModules and for unknown modules nothing happens.
    InterstitialManager::purgeSharedInstance();
    // The purge took the registration with it, so the delegate is added again. The request made
    // before initModules is dropped, not kept for later.
    manager()->addDelegate(&delegate, "");
    manager()->requestInterstitial("AdmobInterstitials");
    manager()->initModules();
    manager()->requestInterstitial("Nowhere");
    EXPECT_FALSE(manager()->isInterstitialReady("Nowhere"));
    // Two frames, so that an answer passed on one frame late would show as well.
    nextFrame();
    nextFrame();
    EXPECT_THAT(delegate.log, IsEmpty());
}

TEST_F(InterstitialManagerTest, EachNativeCodeReachesItsCallbackWithItsNumberReadWhole) {
    manager()->initModules();
    manager()->addDelegate(&delegate, "");
    // The number has to take up the whole argument: "7x" gives 0, although a leading blank as in "
    // 40" is accepted. A missing argument and one too large for 32 bits also give 0. Codes 7 and
    // -1 belong to no callback and are dropped without a line.
    struct Case {
        int32_t code;
        std::vector<std::string> arguments;
        std::vector<std::string> expected;
    } const cases[] = {
        {0, {}, {"received M"}},
        {1, {"25"}, {"rewarded M 25"}},
        {1, {"7x"}, {"rewarded M 0"}},
        {2, {" 40"}, {"finished M 40"}},
        {2, {}, {"finished M 0"}},
        {3, {"3"}, {"failed M 3"}},
        {3, {"99999999999"}, {"failed M 0"}},
        {4, {}, {"present M"}},
        {5, {}, {"dismissed M"}},
        {6, {}, {"leave M"}},
        {7, {"1"}, {}},
        {-1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        answer("M", c.code, c.arguments);
        nextFrame();
        EXPECT_EQ(delegate.take(), c.expected);
    }
}

TEST_F(InterstitialManagerTest, TheMetaModuleKnowsItsUsableMembersByWeight) {
    // Members are read from backend.0 upwards until an entry is absent or empty, while an entry
    // naming a dummy or an unknown module is skipped and the reading goes on. Each unit of weight
    // adds one entry to the weighted list, so 3 and 1 give four entries, three of them A. A weight
    // of "2x" counts as 2 here, unlike the numbers in native messages. Without a weight a member
    // is still known but has no entry.
    struct Case {
        const char* name;
        std::map<std::string, std::string> items;
        std::vector<std::string> members;
        size_t entries;
        size_t entriesOfA;
    } const cases[] = {
        {"a gap ends the list",
         {{"backend.0", "A"}, {"backend.2", "B"}, {"A.weight", "1"}, {"B.weight", "1"}},
         {"A"},
         1,
         1},
        {"an empty member ends the list",
         {{"backend.0", "A"}, {"backend.1", ""}, {"backend.2", "B"}, {"A.weight", "2"}, {"B.weight", "1"}},
         {"A"},
         2,
         2},
        {"weights 3 and 1",
         {{"backend.0", "A"}, {"backend.1", "B"}, {"A.weight", "3"}, {"B.weight", "1"}},
         {"A", "B"},
         4,
         3},
        {"dummies and missing modules are left out",
         {{"backend.0", "AdmobInterstitials"},
          {"backend.1", "Missing"},
          {"backend.2", "A"},
          {"A.weight", "2x"},
          {"AdmobInterstitials.weight", "5"},
          {"Missing.weight", "5"}},
         {"A"},
         2,
         2},
        {"a weight of 0 stays a member",
         {{"backend.0", "A"}, {"backend.1", "B"}, {"A.weight", "1"}},
         {"A", "B"},
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs modules built from its own items, so it starts with a new manager.
        InterstitialManager::purgeSharedInstance();
        buildMeta({"A", "B"}, c.items);
        // Fatal, since the checks below go through this pointer.
        ASSERT_NE(meta(), nullptr);
        EXPECT_EQ(meta()->getBackendIds(), c.members);
        const std::vector<std::string>& weighted = meta()->getWeightedIds();
        EXPECT_EQ(weighted.size(), c.entries);
        EXPECT_EQ(static_cast<size_t>(std::count(weighted.begin(), weighted.end(), "A")), c.entriesOfA);
        manager()->removeDelegate(&delegate, "");
    }
}

TEST_F(InterstitialManagerTest, AMetaModuleWithoutWeightsIsServedByTheDummy) {
    // The weight "x3" has no leading digits and counts as 0, so neither member gets an entry in
    // the weighted list and there is nothing to choose from.
    buildMeta({"A", "B"}, {{"backend.0", "A"}, {"backend.1", "B"}, {"A.weight", "0"}, {"B.weight", "x3"}});
    EXPECT_EQ(manager()->getModuleBackend("Meta"), "dummy");
    // Its members keep no registration of the failed meta module: their answers reach every-module delegates.
    answer("A", 0);
    nextFrame();
    EXPECT_THAT(delegate.take(), ElementsAre("received A"));
    // The failure with code 1 is the dummy's own answer; A and B are not involved.
    manager()->requestInterstitial("Meta");
    nextFrame();
    EXPECT_THAT(delegate.take(), ElementsAre("failed Meta 1"));
}

TEST_F(InterstitialManagerTest, OneMemberEndsARequestWithItsOwnFailureAFrameAfterIt) {
    buildMeta({"A"}, {{"backend.0", "A"}, {"A.weight", "1"}});
    manager()->requestInterstitial("Meta");
    EXPECT_THAT(memberCalls(), ElementsAre("request A"));
    EXPECT_TRUE(meta()->isPending());
    // A second request while pending asks nobody and says nothing.
    manager()->requestInterstitial("Meta");
    EXPECT_THAT(memberCalls(), ElementsAre("request A"));

    // A is the only member, so no second one can be tried and its code 0 becomes the result of the
    // whole request.
    answer("A", InterstitialManager::kFailedToReceive, {"0"});
    nextFrame();
    // The member's own answer went to the meta module only.
    EXPECT_THAT(delegate.log, IsEmpty());
    nextFrame();
    EXPECT_THAT(delegate.take(), ElementsAre("failed Meta 0"));
    EXPECT_FALSE(meta()->isPending());
    EXPECT_THAT(memberCalls(), ElementsAre("request A"));

    // A received ad, then its show, its presentation and reward, all under the meta module's name.
    manager()->requestInterstitial("Meta");
    // A reward ends the pending request just as a failure does. Its "7x" is not a whole number and
    // arrives as 0.
    answer("A", InterstitialManager::kRewardedReceived, {"7x"});
    nextFrame();
    nextFrame();
    EXPECT_THAT(delegate.take(), ElementsAre("rewarded Meta 0"));
    EXPECT_FALSE(meta()->isPending());
    EXPECT_FALSE(manager()->isInterstitialReady("Meta"));
    manager()->showInterstitial("Meta");
    // These codes come while no request is pending and are passed on in the order posted. All four
    // carry "15", but only the finished callback takes a number.
    for (int32_t code : {2, 4, 5, 6}) {
        answer("A", code, {"15"});
    }
    nextFrame();
    nextFrame();
    EXPECT_THAT(delegate.take(),
                ElementsAre("finished Meta 15", "present Meta", "dismissed Meta", "leave Meta"));
    // Two requests for three calls: the one made while the first was pending never reached A.
    EXPECT_THAT(memberCalls(), ElementsAre("request A", "request A", "show A"));
}

TEST_F(InterstitialManagerTest, ARequestAsksAtMostTwoMembers) {
    buildMeta({"A", "B", "C"}, {{"backend.0", "A"},
                                {"backend.1", "B"},
                                {"backend.2", "C"},
                                {"A.weight", "1"},
                                {"B.weight", "1"},
                                {"C.weight", "1"}});
    manager()->requestInterstitial("Meta");
    ASSERT_EQ(memberCalls().size(), 1u);
    // Any of the three may be asked first, so the test takes the name from the call log.
    const std::string first = memberCalls()[0].substr(8);
    answer(first, InterstitialManager::kFailedToReceive, {"0"});
    nextFrame();
    // The second member is asked in the same frame that brings the first one's failure, and the
    // delegate hears nothing of the change.
    ASSERT_EQ(memberCalls().size(), 2u);
    const std::string second = memberCalls()[1].substr(8);
    EXPECT_NE(first, second);
    EXPECT_THAT(delegate.log, IsEmpty());
    answer(second, InterstitialManager::kFailedToReceive, {"3"});
    nextFrame();
    nextFrame();
    // The code reported is the last member's 3, not the 0 of the first. The third member is not
    // asked, although it has not been tried.
    EXPECT_THAT(delegate.take(), ElementsAre("failed Meta 3"));
    EXPECT_EQ(memberCalls().size(), 2u);
}

TEST_F(InterstitialManagerTest, AfterRunningOutOfMembersAShowIsDismissed) {
    // B weighs nothing: the second try finds only A, already tried, and the request runs out.
    buildMeta({"A", "B"}, {{"backend.0", "A"}, {"backend.1", "B"}, {"A.weight", "1"}});
    manager()->requestInterstitial("Meta");
    answer("A", InterstitialManager::kFailedToReceive, {"0"});
    // This frame brings A's failure to the meta module, which gives up and posts its own. That
    // message is still queued when the show is called, so the next frame delivers both lines.
    nextFrame();
    // With no current member there is nobody to pass the show on to, so the meta module answers
    // with a dismissal and A gets no show call.
    EXPECT_EQ(meta()->getCurrentId(), "");
    EXPECT_FALSE(manager()->isInterstitialReady("Meta"));
    manager()->showInterstitial("Meta");
    nextFrame();
    EXPECT_THAT(delegate.take(), ElementsAre("failed Meta 0", "dismissed Meta"));
    EXPECT_THAT(memberCalls(), ElementsAre("request A"));

    // B's answers to other callers are passed on all the same.
    answer("B", InterstitialManager::kReceived);
    nextFrame();
    nextFrame();
    EXPECT_THAT(delegate.take(), ElementsAre("received Meta"));
}

TEST_F(InterstitialManagerTest, TheMetaModuleLetsGoOfItsMembersWithTheManager) {
    buildMeta({"A"}, {{"backend.0", "A"}, {"A.weight", "1"}});
    manager()->requestInterstitial("Meta");
    answer("A", InterstitialManager::kReceived);
    // A's answer is still in the queue at this point. The next frame must deliver it neither to
    // the destroyed meta module nor to the delegate.
    InterstitialManager::purgeSharedInstance();
    nextFrame();
    EXPECT_THAT(delegate.log, IsEmpty());
}

} // namespace
