// The purchase delegate: what a paid, restored or failed purchase does to the profile, the pending list
// and the messages, and the transaction a profile credited once that is never credited again.
#include "src/services/PurchaseDelegate.h"

#include "gannet/support/GNFileUtils.h"
#include "service/billing/BillingManager.h"
#include "service/bridge/NativeMessageHandler.h"
#include "service/core/Framework.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/IGameEventReceiver.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/profile/PlayerProfile.h"
#include "src/services/AdBannerManager.h"
#include "src/services/LibraryDelegate.h"
#include "src/util/ServiceIdentifiers.h"
#include "src/util/DataInputStream.h"
#include "support/FreshProfile.h"
#include "support/ResourceFolders.h"
#include "support/ScriptedStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using kestrelmoor::PlayerProfile;
using kestrelmoor::PurchaseDelegate;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Logs three kinds of event as "id param1 param2" strings. It registers in the constructor and
// unregisters in the destructor, and as a fixture member it already listens while SetUp runs, so
// an event sent there would be in the log too. In the expectations below 89 is the gold message,
// 99 the item information and 104 the end of a purchase.
class PurchaseMessages : public kestrelmoor::IGameEventReceiver {
public:
    PurchaseMessages() {
        for (int32_t id : {kestrelmoor::kGoldSetEvent, kestrelmoor::kItemInformationReceivedEvent,
                           kestrelmoor::kRewardedVideoPurchaseEvent}) {
            kestrelmoor::GameEventDispatcher::sharedInstance()->addReceiver(this, id, 0);
        }
    }
    ~PurchaseMessages() override { kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this); }
    void onGameEvent(kestrelmoor::Message* message) override {
        log.push_back(std::to_string(message->getId()) + " " + std::to_string(message->getParam1()) + " " +
                      std::to_string(message->getParam2()));
    }
    std::vector<std::string> log;
};

// A store that notes, whenever it finishes a transaction, the gold "user.sav" holds at that moment.
class SaveCheckingStore : public kmtest::ScriptedStore {
public:
    // An empty subclass that the store can create itself, so the file is read into a second
    // profile and the shared instance stays as it is.
    class FileProfile : public PlayerProfile {};
    // Reads the file before handing the transaction on to ScriptedStore, so each recorded amount
    // is what a restart at that moment would find, not what the profile in memory holds. When the
    // file can't be opened, load is skipped and the gold of a newly built profile is recorded.
    void finishTransaction(const mvinternal::PaymentTransaction& transaction) override {
        auto* saved = new FileProfile();
        auto* in = new kestrelmoor::DataInputStream();
        if (in->initWithPath(gannet::GNFileUtils::sharedFileUtils()->getWritablePath() +
                             PlayerProfile::kUserFileName)) {
            saved->load(in);
        }
        in->release();
        savedGoldAtFinish.push_back(saved->getGold());
        saved->release();
        ScriptedStore::finishTransaction(transaction);
    }
    std::vector<int32_t> savedGoldAtFinish;
};

class PurchaseDelegateTest : public testing::Test {
protected:
    // The singletons outlive a single test, so profile, delegate and billing are all dropped
    // first, and the queued main thread tasks are run off before the test body starts. The
    // tutorial flag is reset because it decides whether a credit sends the gold message.
    void SetUp() override {
        mvutil::Framework::startOnce();
        kmtest::purgeProfile();
        PurchaseDelegate::purgeSharedInstance();
        // An earlier battle's start-up may have left its store glue listening to the service.
        mvutil::BillingManager::purgeSharedInstance();
        mvutil::Framework::runMainThreadTasks();
        kestrelmoor::getGameContext()->setInt("game.tutorial", 0);
    }
    void TearDown() override {
        kestrelmoor::getGameContext()->setInt("game.tutorial", 0);
        PurchaseDelegate::purgeSharedInstance();
        mvutil::BillingManager::purgeSharedInstance();
        mvutil::Framework::runMainThreadTasks();
        // Purged after the task queue has been drained, so a task that touches the profile on its
        // way out can't leave an instance behind for the next test.
        kmtest::purgeProfile();
    }
    static PurchaseDelegate* delegate() { return PurchaseDelegate::sharedInstance(); }
    static PlayerProfile* profile() { return PlayerProfile::sharedInstance(); }
    // The profile as "user.sav" holds it now.
    static PlayerProfile* reread() {
        // The next sharedInstance() call has to build the profile anew from the file, so a value
        // that was changed but not saved shows up as missing. Pointers taken from profile() before
        // this call must not be used after it.
        kestrelmoor::PlayerProfile::purgeSharedInstance();
        return PlayerProfile::sharedInstance();
    }

    kmtest::ResourceFolders folders;
    PurchaseMessages messages;
};

TEST_F(PurchaseDelegateTest, APaidPackIsCreditedSavedAndAnnounced) {
    const int32_t before = profile()->getGold();
    delegate()->purchase(kestrelmoor::PRODUCT_GOLD_PACK_03);
    // Requested twice on purpose: the pending list keeps duplicates, and the single success below
    // takes out one entry, so one remains.
    delegate()->purchase(kestrelmoor::PRODUCT_GOLD_PACK_03);
    EXPECT_TRUE(delegate()->isPurchasePending(kestrelmoor::PRODUCT_GOLD_PACK_03));
    const int32_t saves = profile()->getSaveCount();
    // Calls the delegate's callback directly, without the billing service and without a
    // transaction id.
    delegate()->onRequestPurchaseSuccess("MyBilling", kestrelmoor::PRODUCT_GOLD_PACK_03);
    const int32_t total = before + 125000;
    EXPECT_EQ(profile()->getGold(), total);
    EXPECT_EQ(profile()->getSaveCount(), saves + 1);
    // The gold message comes before the end message, and both of its parameters carry the new
    // total, not the 125000 that was added.
    EXPECT_THAT(messages.log,
                ElementsAre("89 " + std::to_string(total) + " " + std::to_string(total), "104 0 0"));
    EXPECT_THAT(delegate()->getPendingPurchases(), ElementsAre(kestrelmoor::PRODUCT_GOLD_PACK_03));
    EXPECT_EQ(reread()->getGold(), total);

    // The third pack is covered by the credit above. Removing ads is a known product that is worth
    // no gold, so it gives 0 just as an unknown id does.
    const struct {
        const std::string* product;
        int32_t gold;
    } packs[] = {{&kestrelmoor::PRODUCT_GOLD_PACK_01, 25000},
                 {&kestrelmoor::PRODUCT_GOLD_PACK_02, 60000},
                 {&kestrelmoor::PRODUCT_GOLD_PACK_04, 325000},
                 {&kestrelmoor::PRODUCT_GOLD_PACK_05, 700000},
                 {&kestrelmoor::PRODUCT_REMOVE_ADS, 0}};
    for (const auto& pack : packs) {
        EXPECT_EQ(PurchaseDelegate::getGoldOfProduct(*pack.product), pack.gold) << *pack.product;
    }
    // Product ids are compared with their case, so this spelling in capitals matches no pack.
    EXPECT_EQ(PurchaseDelegate::getGoldOfProduct("COM.MV.TIDEMARMOOR.GOLD_PACK_01"), 0);
}

TEST_F(PurchaseDelegateTest, TheTutorialCreditsWithoutTheGoldMessageAndUnknownIdsCreditNothing) {
    kestrelmoor::getGameContext()->setInt("game.tutorial", 1);
    const int32_t before = profile()->getGold();
    // A restored transaction credits the pack as a purchase does. With the tutorial on, the 25000
    // still arrive, but only the end message is sent and 89 is missing.
    delegate()->onTransactionRestored("", kestrelmoor::PRODUCT_GOLD_PACK_01);
    EXPECT_EQ(profile()->getGold(), before + 25000);
    EXPECT_THAT(messages.log, ElementsAre("104 0 0"));

    messages.log.clear();
    delegate()->purchase("other");
    const int32_t saves = profile()->getSaveCount();
    // An id that is no known product changes nothing: no save, and the pending "other" stays. The
    // end message is sent all the same, so whoever waits for the purchase to end is not left
    // waiting.
    delegate()->onRequestPurchaseSuccess("", "unrequested.item");
    EXPECT_EQ(profile()->getSaveCount(), saves);
    EXPECT_THAT(delegate()->getPendingPurchases(), ElementsAre("other"));
    EXPECT_THAT(messages.log, ElementsAre("104 0 0"));
}

TEST_F(PurchaseDelegateTest, AFailureDropsTheFirstPendingEntryOnly) {
    delegate()->purchase(kestrelmoor::PRODUCT_GOLD_PACK_02);
    delegate()->purchase(kestrelmoor::PRODUCT_GOLD_PACK_01);
    delegate()->purchase(kestrelmoor::PRODUCT_GOLD_PACK_02);
    const int32_t gold = profile()->getGold();
    // The list is 02, 01, 02 here. Only the first 02 goes, which leaves 01, 02 in their order;
    // dropping every match would lose the second request as well. No gold moves, yet the end
    // message is still sent.
    delegate()->onRequestPurchaseFailure("", kestrelmoor::PRODUCT_GOLD_PACK_02, 0);
    EXPECT_THAT(delegate()->getPendingPurchases(),
                ElementsAre(kestrelmoor::PRODUCT_GOLD_PACK_01, kestrelmoor::PRODUCT_GOLD_PACK_02));
    EXPECT_EQ(profile()->getGold(), gold);
    EXPECT_THAT(messages.log, ElementsAre("104 0 0"));
    delegate()->onReceivedItemInformation("");
    EXPECT_EQ(messages.log.back(), "99 0 0");
}

TEST_F(PurchaseDelegateTest, RemovingAdsTurnsThemOffHidesTheBannerAndRebuildsTheDialogs) {
    // The banner is shown first so that the check below proves it was hidden, and did not merely
    // start out hidden.
    kestrelmoor::AdBannerManager::showBanner();
    const int setups = kestrelmoor::LibraryDelegate::sharedInstance()->getDialogSetupCount();
    // The restore path has to do everything for this product: clear the flag, hide the banner, set
    // the dialogs up once more and save. No gold changes, so there is no 89 in the log.
    delegate()->onTransactionRestored("", kestrelmoor::PRODUCT_REMOVE_ADS);
    EXPECT_FALSE(profile()->isAdsEnabled());
    EXPECT_FALSE(kestrelmoor::AdBannerManager::isBannerVisible());
    EXPECT_EQ(kestrelmoor::LibraryDelegate::sharedInstance()->getDialogSetupCount(), setups + 1);
    EXPECT_THAT(messages.log, ElementsAre("104 0 0"));
    EXPECT_FALSE(reread()->isAdsEnabled());
}

TEST_F(PurchaseDelegateTest, ATransactionReportedAgainAfterItsCreditIsNotCreditedTwice) {
    mvutil::BillingManager* billing = mvutil::BillingManager::sharedInstance();
    billing->addModule("MyBilling", "dummy", mvinternal::kPlatformEvery);
    billing->initModules();
    billing->addDelegate(delegate(), "");
    const int32_t before = profile()->getGold();
    // Plays the native side's answer: the strings are the product, "1" and the transaction id. The
    // main thread tasks are run straight after, so that one answer is fully handled before the
    // next is sent.
    auto answer = [billing](int32_t code, const std::string& transactionId) {
        mvinternal::NativeMessageHandler::fireNativeCallback(
            billing->getReceiverId(), code, "MyBilling",
            {kestrelmoor::PRODUCT_GOLD_PACK_03, "1", transactionId}, 0, nullptr);
        mvutil::Framework::runMainThreadTasks();
    };
    // The same id arrives twice as a purchase and once as a restore. Only the first credits its
    // 125000, so both paths must consult the same list of credited ids, while all three still send
    // the end message.
    answer(mvutil::BillingManager::kCodePurchaseSuccess, "tx-1");
    answer(mvutil::BillingManager::kCodePurchaseSuccess, "tx-1");
    answer(mvutil::BillingManager::kCodeTransactionRestored, "tx-1");
    EXPECT_EQ(profile()->getGold(), before + 125000);
    EXPECT_EQ(std::count(messages.log.begin(), messages.log.end(), "104 0 0"), 3);
    EXPECT_THAT(profile()->getCreditedTransactions(), ElementsAre("tx-1"));

    // The id survives the file; a new one is credited.
    billing->removeDelegate(delegate(), "");
    PlayerProfile* read = reread();
    EXPECT_THAT(read->getCreditedTransactions(), ElementsAre("tx-1"));
    billing->addDelegate(delegate(), "");
    // With the profile read back from the file, "tx-1" is still refused and "tx-2" is credited,
    // which makes 125000 + 125000 = 250000 over the starting gold.
    answer(mvutil::BillingManager::kCodePurchaseSuccess, "tx-1");
    answer(mvutil::BillingManager::kCodePurchaseSuccess, "tx-2");
    EXPECT_EQ(profile()->getGold(), before + 250000);
    // Taken off the service here because TearDown purges the delegate before the billing manager.
    billing->removeDelegate(delegate(), "");
}

TEST_F(PurchaseDelegateTest, CreditedIdsFollowTheVersionsLastItemBoundedToTheLatest64) {
    // Seventy ids go into a list bounded to 64, so the oldest six, t0 to t5, drop out and t6
    // becomes the front.
    for (int i = 0; i < 70; ++i) {
        profile()->addCreditedTransaction("t" + std::to_string(i));
    }
    // An empty id is not stored. If it were, it would push out t6 and the front would be t7.
    profile()->addCreditedTransaction("");
    ASSERT_EQ(profile()->getCreditedTransactions().size(), PlayerProfile::kMaxCreditedTransactions);
    EXPECT_EQ(profile()->getCreditedTransactions().front(), "t6");
    ASSERT_TRUE(profile()->save());
    PlayerProfile* read = reread();
    EXPECT_EQ(read->getCreditedTransactions(),
              std::vector<std::string>(profile()->getCreditedTransactions()));
    // Checks both edges of the bound after the reload: t69 is the newest id kept, t5 the last one
    // dropped.
    EXPECT_TRUE(read->hasCreditedTransaction("t69"));
    EXPECT_FALSE(read->hasCreditedTransaction("t5"));
}

TEST_F(PurchaseDelegateTest, TheStoreFinishesAPurchaseOnlyOnceItsCreditIsSaved) {
    SaveCheckingStore store;
    store.response.products = {
        kmtest::ScriptedStore::product("com.mv.tidemarmoorpremium.gold_pack_03", "Large gold pack", "3.99")};
    mvutil::BillingManager* billing = mvutil::BillingManager::sharedInstance();
    billing->initModules();
    billing->addDelegate(delegate(), "");
    billing->requestInAppPurchaseAvailable("");
    // Several passes, because a task run in one pass can post another for the next. The item
    // information must be in before the purchase starts.
    for (int pass = 0; pass < 4; ++pass) {
        mvutil::Framework::runMainThreadTasks();
    }
    EXPECT_TRUE(delegate()->isPurchaseSupported());
    EXPECT_EQ(messages.log.back(), "99 0 0");
    const int32_t before = profile()->getGold();
    delegate()->purchase(kestrelmoor::PRODUCT_GOLD_PACK_03);
    mvutil::Framework::runMainThreadTasks();
    EXPECT_THAT(store.payments, ElementsAre("com.mv.tidemarmoorpremium.gold_pack_03"));
    // The store reports the payment as done. From here the order matters: credit the gold, save
    // the profile, and only then finish the transaction, since a finished one is not something a
    // restart could still credit.
    store.report(kmtest::ScriptedStore::transaction("t1", "com.mv.tidemarmoorpremium.gold_pack_03"));
    for (int pass = 0; pass < 3; ++pass) {
        mvutil::Framework::runMainThreadTasks();
    }
    EXPECT_THAT(store.finished, ElementsAre("t1"));
    // The file already held the additional 125000 when the store was told to finish. Finishing
    // before the save would have recorded the old amount here.
    EXPECT_THAT(store.savedGoldAtFinish, ElementsAre(before + 125000));
    EXPECT_THAT(delegate()->getPendingPurchases(), IsEmpty());
    billing->removeDelegate(delegate(), "");
}

} // namespace
