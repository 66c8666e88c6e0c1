// The billing service over the store backend: the gate, the item map, the answers and their codes, the
// product request's answers, and the transactions kept open until consumed, oldest first.
#include "service/billing/BillingManager.h"

#include "gannet/base/GNPoolManager.h"
#include "service/billing/BillingConnectorLocal.h"
#include "service/billing/BillingConnectorNative.h"
#include "service/bridge/NativeMessageHandler.h"
#include "service/core/Framework.h"
#include "service/platform/BillingBackendAppStore.h"
#include "service/platform/PlatformServiceClass.h"
#include "support/LogCapture.h"
#include "support/ScriptedStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using kmtest::ScriptedStore;
using mvinternal::BillingBackendAppStore;
using mvinternal::PaymentTransaction;
using mvutil::BillingManager;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// The game's ids and the store's ids differ in the application part: a purchase of kPack1 is paid
// in the store as kStorePack1. The remove-ads item has no store counterpart here and is not among
// the items configured by default, which several tests rely on.
const std::string kPack1 = "com.mv.tidemarmoor.gold_pack_01";
const std::string kPack3 = "com.mv.tidemarmoor.gold_pack_03";
const std::string kStorePack1 = "com.mv.tidemarmoorpremium.gold_pack_01";
const std::string kStorePack3 = "com.mv.tidemarmoorpremium.gold_pack_03";
const std::string kRemoveAds = "com.mv.tidemarmoor.remove_ads";

// Turns each answer into one line of text, so that a test can compare kind, module, item and order
// in a single ElementsAre. A failure line ends with the billing error code, a success or restored
// line with the transaction id.
class RecordingBillingDelegate : public mvutil::BillingDelegate {
public:
    void onInAppPurchaseSupported(const std::string& moduleId, bool supported) override {
        log.push_back("supported " + moduleId + " " + (supported ? "1" : "0"));
    }
    void onRequestPurchaseSuccess(const std::string& moduleId, const std::string& itemId) override {
        // The transaction id has to be read here, inside the callback: the manager returns an
        // empty one once the answer has been delivered.
        log.push_back("success " + moduleId + " " + itemId + " " +
                      BillingManager::sharedInstance()->getAnswerTransactionId());
    }
    void onTransactionRestored(const std::string& moduleId, const std::string& itemId) override {
        log.push_back("restored " + moduleId + " " + itemId + " " +
                      BillingManager::sharedInstance()->getAnswerTransactionId());
    }
    void onRequestPurchaseFailure(const std::string& moduleId, const std::string& itemId,
                                  int errorCode) override {
        log.push_back("failure " + moduleId + " " + itemId + " " + std::to_string(errorCode));
    }
    void onReceivedItemInformation(const std::string& moduleId) override {
        log.push_back("items " + moduleId);
    }
    std::vector<std::string> log;
};

// An in-process backend that answers every purchase at once as paid.
class InstantBilling : public mvinternal::BillingConnectorLocal {
public:
    using BillingConnectorLocal::BillingConnectorLocal;
    void requestInAppPurchaseAvailable() override {
        postNativeMessage(BillingManager::kCodeInAppPurchaseSupported, {"1"});
    }
    void requestItemInformation() override {}
    void requestRestoreTransactions() override {}
    // Posts the answer instead of calling the delegate, so it arrives with a later run of the
    // tasks like that of a native backend. The id is mapped to the store's and back, kPack1 to
    // kStorePack1 to kPack1. Only two texts are sent, so the answer carries no transaction id.
    void requestPurchase(const std::string& itemId) override {
        postNativeMessage(BillingManager::kCodePurchaseSuccess,
                          {getGameItemIdentifier(getStoreItemIdentifier(itemId)), "1"});
    }
    // Keeps the store's id, which shows both that the manager asked for the consumption and that
    // the mapping was applied.
    void consumePurchase(const std::string& itemId) override {
        consumed.push_back(getStoreItemIdentifier(itemId));
    }
    std::vector<std::string> consumed;
};

// The manager is shared by the whole process, so each test starts and ends with a purge of it. The
// delegate and the scripted store belong to the fixture and last for one test.
class BillingManagerTest : public testing::Test {
protected:
    // The backend class and the module type that names it are registered here, before any test
    // calls initModules, which builds the connectors from them.
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        mvutil::Framework::startOnce();
        BillingBackendAppStore::registerClass();
        BillingManager::addModuleType("appstore", [](const std::string& moduleId, const std::string& type) {
            return new mvinternal::BillingConnectorNative(moduleId, type, BillingBackendAppStore::kClassName);
        });
        reset();
        // Only packs 1 and 3 are answered with product data and pack 5 is reported as invalid. The
        // other configured packs are in neither list, so a test can also see an item the store
        // said nothing about.
        store.response.products = {ScriptedStore::product(kStorePack1, "Small gold pack", "0.99"),
                                   ScriptedStore::product(kStorePack3, "Large gold pack", "3.99")};
        store.response.invalidProductIdentifiers = {"com.mv.tidemarmoorpremium.gold_pack_05"};
    }
    // The delegate goes first: reset() still runs waiting tasks, and an answer among them would
    // otherwise be written into the log of a finished test.
    void TearDown() override {
        BillingManager::sharedInstance()->removeDelegate(&delegate, "");
        reset();
        gannet::GNPoolManager::purgePoolManager();
    }

    static BillingManager* manager() { return BillingManager::sharedInstance(); }
    // Two runs, because an answer delivered by the first can post further work, such as the
    // consumption of a purchase, which takes a run of its own.
    static void nextFrame() {
        mvutil::Framework::runMainThreadTasks();
        mvutil::Framework::runMainThreadTasks();
    }
    // The store module started, its products answered and purchasing open.
    void startSupported() {
        // The modules come first, since a support request made before them gets no answer. The log
        // is cleared at the end so that a test sees only the answers it caused itself.
        manager()->initModules();
        manager()->addDelegate(&delegate, "");
        manager()->requestInAppPurchaseAvailable("");
        nextFrame();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(manager()->isInAppPurchaseSupported());
        delegate.log.clear();
    }
    // Valid only after initModules. The cast gives null when the module runs on another kind of
    // backend, and the callers use the result unchecked.
    static BillingBackendAppStore* backend() {
        return dynamic_cast<BillingBackendAppStore*>(
            mvinternal::PlatformServiceClass::named("BillingManager").getBackend("MyBilling"));
    }
    // Posts a raw answer to the manager's receiver, past connector and store, so a test can send
    // codes, module ids and text counts that the backend itself would not produce. The frames are
    // run before it returns.
    void fire(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) {
        mvinternal::NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), code, moduleId,
                                                             arguments, 0, nullptr);
        nextFrame();
    }

    ScriptedStore store;
    RecordingBillingDelegate delegate;

private:
    // The first frame delivers what is still waiting while the manager exists; the second clears
    // what the purge may have left in the queue. Without them a task of one test could run in the
    // next.
    static void reset() {
        nextFrame();
        BillingManager::purgeSharedInstance();
        nextFrame();
    }
};

TEST_F(BillingManagerTest, NothingActsBeforeTheModulesAndTheGateFollowsTheLatestAnswer) {
    // The store holds back its product answer until answerNow(), so the items can be looked at
    // before any title or price has come in.
    store.answer = ScriptedStore::Answer::kSilence;
    manager()->addDelegate(&delegate, "");
    manager()->requestInAppPurchaseAvailable("");
    manager()->requestPurchase(kPack1, "");
    EXPECT_TRUE(manager()->getItems("").empty());
    EXPECT_FALSE(manager()->isItemRegistered(kPack1, ""));
    nextFrame();
    // Both requests made before initModules are dropped, not kept for later: no answer comes for
    // either, not even a failure.
    EXPECT_THAT(delegate.log, IsEmpty());

    manager()->initModules();
    // Closed until the store says it takes payments.
    manager()->requestPurchase(kPack1, "");
    nextFrame();
    EXPECT_THAT(store.payments, IsEmpty());
    // The items come from the configuration alone, so they are listed while the store is still
    // silent, with empty titles and prices. The empty module id reaches MyBilling here.
    const auto items = manager()->getItems("");
    ASSERT_EQ(items.size(), 5u);
    for (const auto& item : items) {
        EXPECT_TRUE(item.second.isConsumable()) << item.first;
        EXPECT_EQ(item.second.getTitle(), "");
        EXPECT_EQ(item.second.getPrice(), "");
    }
    EXPECT_TRUE(manager()->isConsumable(kPack3, "MyBilling"));
    EXPECT_FALSE(manager()->isItemRegistered(kRemoveAds, ""));

    manager()->requestInAppPurchaseAvailable("");
    // The answer must not come from within the request; it is there only after the frame has run.
    EXPECT_THAT(delegate.log, IsEmpty());
    nextFrame();
    EXPECT_THAT(delegate.log, ElementsAre("supported MyBilling 1"));
    // With the gate open and the products answered, the same purchase that was dropped above now
    // reaches the store, under the store's id.
    store.answerNow();
    manager()->requestPurchase(kPack1, "");
    nextFrame();
    EXPECT_THAT(store.payments, ElementsAre(kStorePack1));

    // A later "0" closes the gate again: the next purchase is dropped and the payment count stays
    // at 1.
    fire(BillingManager::kCodeInAppPurchaseSupported, "MyBilling", {"0"});
    manager()->requestPurchase(kPack1, "");
    nextFrame();
    EXPECT_EQ(store.payments.size(), 1u);
}

TEST_F(BillingManagerTest, TheDummyAndAMissingConnectorSayUnsupportedAFrameLater) {
    // Declaring MyBilling again replaces its connector type, so the scripted store plays no part
    // in this test.
    manager()->addModule("MyBilling", "dummy", mvinternal::kPlatformEvery);
    manager()->initModules();
    manager()->addDelegate(&delegate, "");
    manager()->requestInAppPurchaseAvailable("");
    EXPECT_THAT(delegate.log, IsEmpty());
    nextFrame();
    // No module of this name was ever added, yet the question is answered with 0 under the name
    // that was asked for, so a game waiting for the answer is not left hanging. The item and
    // restore requests to the dummy leave no line at all.
    manager()->requestInAppPurchaseAvailable("Elsewhere");
    manager()->requestItemInformation("");
    manager()->requestRestoreTransactions("");
    nextFrame();
    EXPECT_THAT(delegate.log, ElementsAre("supported MyBilling 0", "supported Elsewhere 0"));
}

TEST_F(BillingManagerTest, ItemInformationFillsTitlesAndPricesAndIsAnsweredOnceWhenTheStoreHasAnswered) {
    store.answer = ScriptedStore::Answer::kSilence;
    kmtest::LogCapture capture;
    startSupported();
    // Two requests while the store is silent lead to a single "items" answer once it has spoken.
    manager()->requestItemInformation("");
    manager()->requestItemInformation("");
    nextFrame();
    EXPECT_THAT(delegate.log, IsEmpty());
    EXPECT_EQ(store.requested.count(kStorePack3), 1u);

    store.answerNow();
    nextFrame();
    EXPECT_THAT(delegate.log, ElementsAre("items MyBilling"));
    const auto items = manager()->getItems("");
    EXPECT_EQ(items.at(kPack1).getTitle(), "Small gold pack");
    // The scripted price "0.99" comes out as formatted text with its currency sign.
    EXPECT_EQ(items.at(kPack1).getPrice(), "$0.99");
    EXPECT_EQ(items.at(kPack3).getPrice(), "$3.99");
    // Pack 2 is configured but was not in the store's response, so it stays in the map with an
    // empty title.
    EXPECT_EQ(items.at("com.mv.tidemarmoor.gold_pack_02").getTitle(), "");
    const std::string log = capture.take();
    EXPECT_THAT(log, HasSubstr("BillingBackendAppStore(MyBilling): Received invalid product identifiers()\n"
                               "  Invalid Product Identifier: com.mv.tidemarmoorpremium.gold_pack_05"));

    // From now on at once; an id that is not configured changes nothing.
    delegate.log.clear();
    manager()->requestItemInformation("");
    // The frames run by fire() also deliver the answer to the request above. That accounts for the
    // one line expected; the unknown item adds neither a line nor an entry in the map.
    fire(BillingManager::kCodeItemInformation, "MyBilling", {"unknown", "Title", "1"});
    EXPECT_THAT(delegate.log, ElementsAre("items MyBilling"));
    EXPECT_EQ(manager()->getItems("").count("unknown"), 0u);
}

TEST_F(BillingManagerTest, StoreTextsArriveAsPlainBoundedText) {
    store.response.products = {
        ScriptedStore::product(kStorePack1, "Gold\n\x01pack" + std::string(80, 'x'), "0.99"),
        ScriptedStore::product(kStorePack3, "Unpriced", "not a price")};
    startSupported();
    manager()->requestItemInformation("");
    nextFrame();
    const auto items = manager()->getItems("");
    // The line break and the control character are dropped, which leaves the 8 characters of
    // "Goldpack" and 80 of x. The title is cut at 64 characters, so 56 of the x remain.
    EXPECT_EQ(items.at(kPack1).getTitle(), "Goldpack" + std::string(56, 'x'));
    EXPECT_EQ(items.at(kPack3).getTitle(), "Unpriced");
    // A price that cannot be read as a number leaves the price empty without costing the item its
    // title.
    EXPECT_EQ(items.at(kPack3).getPrice(), "");
}

TEST_F(BillingManagerTest, AFailedProductRequestEndsQuietlyAndLeavesEveryPurchaseUnavailable) {
    store.answer = ScriptedStore::Answer::kFailure;
    kmtest::LogCapture capture;
    startSupported();
    manager()->requestItemInformation("");
    manager()->requestPurchase(kPack3, "");
    nextFrame();
    // The item request is answered even though the store failed, so the caller does not wait
    // forever. Support was reported, so the purchase passes the gate, but without product data it
    // fails with code 3 and no payment is made.
    EXPECT_THAT(delegate.log, ElementsAre("items MyBilling", "failure MyBilling " + kPack3 + " 3"));
    EXPECT_THAT(capture.take(), Not(HasSubstr("offline")));
    EXPECT_THAT(store.payments, IsEmpty());
}

TEST_F(BillingManagerTest, APurchaseIsCreditedWithItsTransactionIdThenConsumedOldestFirst) {
    startSupported();
    manager()->requestPurchase(kPack3, "");
    // This item is not configured, so the purchase fails with code 3 before the store hears of it.
    manager()->requestPurchase(kRemoveAds, "");
    nextFrame();
    EXPECT_THAT(store.payments, ElementsAre(kStorePack3));
    EXPECT_THAT(delegate.log, ElementsAre("failure MyBilling " + kRemoveAds + " 3"));
    delegate.log.clear();

    // Two transactions of the same product are open together, so the item id alone cannot tell
    // them apart. The repeated t1 is recognised by its transaction id, which leaves 2 open and not
    // 3.
    store.report(ScriptedStore::transaction("t1", kStorePack3));
    store.report(ScriptedStore::transaction("t2", kStorePack3));
    // Reported again (a new observer would get it so) it is not answered twice.
    store.report(ScriptedStore::transaction("t1", kStorePack3));
    EXPECT_EQ(backend()->getOpenTransactionCount(), 2u);
    nextFrame();
    EXPECT_THAT(delegate.log,
                ElementsAre("success MyBilling " + kPack3 + " t1", "success MyBilling " + kPack3 + " t2"));
    // Outside the delivery of an answer there is no current transaction id.
    EXPECT_EQ(manager()->getAnswerTransactionId(), "");
    nextFrame();
    // The test never asks for consumption: the manager does so itself after each success. Each
    // consumption finishes the oldest open transaction of the item, here t1 and then t2.
    EXPECT_THAT(store.finished, ElementsAre("t1", "t2"));
    EXPECT_EQ(backend()->getOpenTransactionCount(), 0u);

    // A restored remove-ads transaction reaches the game although the item is not configured.
    delegate.log.clear();
    store.report(ScriptedStore::transaction("t3", kRemoveAds, PaymentTransaction::kStateRestored));
    nextFrame();
    EXPECT_THAT(delegate.log, ElementsAre("restored MyBilling " + kRemoveAds + " t3"));
}

TEST_F(BillingManagerTest, StoreErrorsAreMappedAndTheFailedTransactionFinishedAtOnce) {
    // Store codes 1, 2, 4 and 5 have an answer of their own. Code 3 and the codes tried outside
    // that range, 0, 6 and -1, all end in 7.
    const struct {
        int storeCode;
        int billingCode;
    } cases[] = {{1, 4}, {2, 0}, {3, 7}, {4, 2}, {5, 3}, {0, 7}, {6, 7}, {-1, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(BillingBackendAppStore::mapErrorCodes(c.storeCode), c.billingCode) << c.storeCode;
    }
    startSupported();
    store.report(ScriptedStore::transaction("f1", kStorePack1, PaymentTransaction::kStateFailed, 2));
    // Checked before any frame has run: a failed transaction has nothing to credit, so it does not
    // wait for the game's answer to be delivered.
    EXPECT_THAT(store.finished, ElementsAre("f1"));
    // A deferred transaction is not decided yet, so it adds no line to the log; the only one is
    // the failure of f1, store code 2 mapped to 0.
    store.report(ScriptedStore::transaction("d1", kStorePack1, PaymentTransaction::kStateDeferred));
    nextFrame();
    EXPECT_THAT(delegate.log, ElementsAre("failure MyBilling " + kPack1 + " 0"));
}

TEST_F(BillingManagerTest, OpenTransactionsAreBoundedAndTheRestWaitsForALaterStart) {
    startSupported();
    // The comparison with <= reports one transaction more than the limit.
    for (size_t i = 0; i <= BillingBackendAppStore::kMaxOpenTransactions; ++i) {
        store.report(ScriptedStore::transaction("t" + std::to_string(i), kStorePack1));
    }
    EXPECT_EQ(backend()->getOpenTransactionCount(), BillingBackendAppStore::kMaxOpenTransactions);
    // Answer and consumption both take their frame.
    mvutil::Framework::runMainThreadTasks();
    // One run only, so that the answers are seen before the consumptions. Every report is
    // answered, including the one over the limit, which comes last as a failure with code 7.
    EXPECT_EQ(delegate.log.size(), BillingBackendAppStore::kMaxOpenTransactions + 1);
    EXPECT_EQ(delegate.log.back(), "failure MyBilling " + kPack1 + " 7");
    nextFrame();
    EXPECT_EQ(store.finished.size(), BillingBackendAppStore::kMaxOpenTransactions);
    // The transaction over the limit was refused but not finished, so the store still holds it and
    // can report it again.
    EXPECT_EQ(store.open.size(), 1u);
}

TEST_F(BillingManagerTest, AnswerCodesReadTheirTextsCheckedAndByTheModule) {
    startSupported();
    kmtest::LogCapture capture;
    // "abc" is no number, so the error code is read as 0 and the failure is still delivered.
    fire(BillingManager::kCodePurchaseFailure, "MyBilling", {kPack1, "abc"});
    // This success and the restore below name a module that is not configured. Together they leave
    // one line, a failure with code 4, so nothing is credited for an unknown module.
    fire(BillingManager::kCodePurchaseSuccess, "Unconfigured", {kPack1, "1", "x"});
    fire(BillingManager::kCodeTransactionRestored, "Unconfigured", {kPack1, "1", "y"});
    // This answer and the next three carry fewer texts than their codes need and are dropped
    // before the delegate is called. The unknown code 42 has no effect on the log either.
    fire(BillingManager::kCodePurchaseFailure, "MyBilling", {kPack1});
    fire(BillingManager::kCodeItemInformation, "MyBilling", {kPack1, "Title"});
    fire(BillingManager::kCodePurchaseSuccess, "MyBilling", {});
    fire(BillingManager::kCodeInAppPurchaseSupported, "MyBilling", {});
    fire(42, "MyBilling", {});
    EXPECT_THAT(delegate.log,
                ElementsAre("failure MyBilling " + kPack1 + " 0", "failure Unconfigured " + kPack1 + " 4"));
    EXPECT_THAT(store.finished, IsEmpty());
    // The support answer without its text did not count as "0": the gate keeps its last state,
    // open.
    EXPECT_TRUE(manager()->isInAppPurchaseSupported());
    const std::string log = capture.take();
    EXPECT_THAT(log, HasSubstr("BillingManager: answer 1 of module \"MyBilling\" dropped: 1 of 2 texts"));
    EXPECT_THAT(log, HasSubstr("answer 5 of module \"MyBilling\" dropped: 2 of 3 texts"));
    EXPECT_THAT(log, HasSubstr("answer 3 of module \"MyBilling\" dropped: 0 of 1 texts"));
}

TEST_F(BillingManagerTest, ABackendWithoutItemsSaysSoAndFailsEveryPurchase) {
    // Declared again, the module loses its items.
    manager()->addModule("MyBilling", "appstore", mvinternal::kPlatformEvery);
    // The capture starts before the modules do, because the backend reports the missing items
    // while it is being created.
    kmtest::LogCapture capture;
    startSupported();
    EXPECT_THAT(
        capture.take(),
        HasSubstr(
            "BillingBackendAppStore(MyBilling): ctor()\n    ERROR initializing the plugin\n    No items "
            "configured, use billingmanager.managed.item.<item-number> or "
            "billingmanager.consumable.item.<item-number> to configure items"));
    EXPECT_TRUE(backend()->getItems().empty());
    EXPECT_TRUE(manager()->getItems("").empty());
    // With no items there is nothing to ask the store for, so no product request is made, although
    // the module still reports support.
    EXPECT_TRUE(store.requested.empty());
    manager()->requestPurchase(kPack1, "");
    // A store id does not slip through as a way round the empty item list, and each failure names
    // the id exactly as it was passed in.
    manager()->requestPurchase(kStorePack1, "");
    nextFrame();
    EXPECT_THAT(delegate.log,
                ElementsAre("failure MyBilling " + kPack1 + " 3", "failure MyBilling " + kStorePack1 + " 3"));
    EXPECT_THAT(store.payments, IsEmpty());
}

TEST_F(BillingManagerTest, APurchaseReportedBeforeTheBackendStartedReachesTheGameWhenItDoes) {
    // The transaction is in the store before a backend exists to observe it. No support request is
    // made in this test, which shows that the gate holds back requests of the game but not answers
    // of the store.
    store.open.push_back(ScriptedStore::transaction("early", kStorePack3));
    manager()->addDelegate(&delegate, "");
    manager()->initModules();
    nextFrame();
    EXPECT_THAT(delegate.log, ElementsAre("success MyBilling " + kPack3 + " early"));
    nextFrame();
    EXPECT_THAT(store.finished, ElementsAre("early"));
}

TEST_F(BillingManagerTest, AnInProcessBackendMapsIdsBothWaysAndAnswersThroughTheManager) {
    BillingManager::addModuleType("instant", [](const std::string& moduleId, const std::string& type) {
        return new InstantBilling(moduleId, type);
    });
    manager()->addModule("MyBilling", "instant", mvinternal::kPlatformEvery);
    // All settings are made before initModules. kPack1 is entered as a consumable and as a managed
    // item on purpose, and it is the only id with a mapping.
    manager()->setItemData("MyBilling", "billingmanager.consumable.item.0", kPack1,
                           mvinternal::kPlatformEvery);
    manager()->setItemData("MyBilling", "billingmanager.managed.item.0", kRemoveAds,
                           mvinternal::kPlatformEvery);
    manager()->setItemData("MyBilling", "billingmanager.managed.item.1", kPack1, mvinternal::kPlatformEvery);
    manager()->setItemData("MyBilling", "billingmanager.map.items." + kPack1, kStorePack1,
                           mvinternal::kPlatformEvery);
    manager()->initModules();
    auto* instant = dynamic_cast<InstantBilling*>(manager()->getModule("MyBilling", false));
    ASSERT_NE(instant, nullptr);
    EXPECT_EQ(instant->getStoreItemIdentifier(kPack1), kStorePack1);
    EXPECT_EQ(instant->getGameItemIdentifier(kStorePack1), kPack1);
    // An id without a mapping comes back unchanged, in both directions.
    EXPECT_EQ(instant->getStoreItemIdentifier(kPack3), kPack3);
    EXPECT_EQ(instant->getGameItemIdentifier(kStorePack3), kStorePack3);
    // An id in both lists stays consumable.
    EXPECT_TRUE(manager()->isConsumable(kPack1, ""));
    EXPECT_FALSE(manager()->isConsumable(kRemoveAds, ""));
    EXPECT_TRUE(manager()->isItemRegistered(kRemoveAds, ""));

    manager()->addDelegate(&delegate, "");
    manager()->requestInAppPurchaseAvailable("");
    nextFrame();
    manager()->requestPurchase(kPack1, "");
    nextFrame();
    // The success line ends in a blank because the backend sent no transaction id.
    EXPECT_THAT(delegate.log, ElementsAre("supported MyBilling 1", "success MyBilling " + kPack1 + " "));
    EXPECT_THAT(instant->consumed, ElementsAre(kStorePack1));
}

} // namespace
