// A purchase survives a kill at any moment: a child buys the third gold pack (approved at once) in a data
// folder and is killed at a random moment; a fresh child starts there again. In the end the gold is the
// pack's gold times the approved transactions, every one finished, none credited twice or lost.
#include "gannet/support/GNFileUtils.h"
#include "service/billing/BillingManager.h"
#include "service/core/Framework.h"
#include "service/platform/PaymentQueue.h"
#include "service/platform/ProductsRequestService.h"
#include "service/platform/LocalStore.h"
#include "service/platform/LocalStoreLedger.h"
#include "src/profile/PlayerProfile.h"
#include "src/services/PurchaseDelegate.h"
#include "src/util/ServiceIdentifiers.h"
#include "src/util/DataInputStream.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kStorePack3 = "com.mv.tidemarmoorpremium.gold_pack_03";

// A profile read from "user.sav" alone, without the services.
class SavedProfile : public kestrelmoor::PlayerProfile {
public:
    static SavedProfile* read(const std::string& path) {
        auto* profile = new SavedProfile();
        auto* in = new kestrelmoor::DataInputStream();
        if (in->initWithPath(path)) {
            profile->load(in);
        }
        in->release();
        return profile;
    }
};

// The child's whole life: every open transaction credited and finished, then (when asked) one purchase
// of the pack, credited and finished too. Never returns.
[[noreturn]] void runPurchasingChild(bool buy) {
    mvutil::Framework::startOnce();
    gannet::GNFileUtils* files = gannet::GNFileUtils::sharedFileUtils();
    mvinternal::LocalStore store(files->getWritablePath() + "store/", "");
    mvinternal::PaymentQueue::setDefaultQueue(&store);
    mvinternal::ProductsRequestService::setDefaultService(&store);
    kestrelmoor::PlayerProfile::sharedInstance();
    mvutil::BillingManager* billing = mvutil::BillingManager::sharedInstance();
    billing->initModules();
    kestrelmoor::PurchaseDelegate* delegate = kestrelmoor::PurchaseDelegate::sharedInstance();
    billing->addDelegate(delegate, "");
    billing->requestInAppPurchaseAvailable("");
    auto settled = [&store] {
        for (const auto& transaction : store.getLedger().getTransactions()) {
            if (mvinternal::LocalStoreLedger::isOpen(transaction)) {
                return false;
            }
        }
        return true;
    };
    bool bought = !buy;
    for (int pass = 0; pass < 100000; ++pass) {
        mvutil::Framework::runMainThreadTasks();
        if (!bought && !billing->getItems("").at(kestrelmoor::PRODUCT_GOLD_PACK_03).getPrice().empty()) {
            delegate->purchase(kestrelmoor::PRODUCT_GOLD_PACK_03);
            bought = true;
        }
        if (bought && pass > 3 && delegate->getPendingPurchases().empty() && settled()) {
            _exit(0);
        }
    }
    _exit(3);
}

TEST(PurchaseKillTest, AKilledPurchaseIsCreditedExactlyOnce) {
    kmtest::ResourceFolders folders;
    const std::string folder = gannet::GNFileUtils::sharedFileUtils()->getWritablePath();
    std::filesystem::create_directories(folder + "store");
    std::ofstream(folder + "store/catalogue.json")
        << "{\"products\": [{\"id\": \"" << kStorePack3
        << "\", \"title\": \"Large gold pack\", \"price\": \"3.99\", \"currency\": \"USD\", \"outcome\": "
           "\"approve\"}]}";

    auto runChild = [](bool buy, int64_t killAfterMicroseconds) {
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            runPurchasingChild(buy);
        }
        EXPECT_GT(child, 0);
        int status = 0;
        if (killAfterMicroseconds >= 0) {
            usleep(static_cast<useconds_t>(killAfterMicroseconds));
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        } else {
            // A child left to finish has a minute; one that hangs is a failure, not a hung test.
            pid_t done = 0;
            for (int waited = 0; (done = waitpid(child, &status, WNOHANG)) == 0 && waited < 60000; ++waited) {
                usleep(1000);
            }
            if (done == 0) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                ADD_FAILURE() << "the child did not finish its purchase";
            } else {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            }
        }
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                     started)
            .count();
    };

    // The gold of a fresh profile, and how long a whole purchase takes.
    runChild(false, -1);
    SavedProfile* fresh = SavedProfile::read(folder + kestrelmoor::PlayerProfile::kUserFileName);
    const int64_t startGold = fresh->getGold();
    fresh->release();
    const int64_t duration = runChild(true, -1);

    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        runChild(true, std::uniform_int_distribution<int64_t>(0, duration * 5 / 4)(random));
    }
    runChild(false, -1);

    std::ifstream in(folder + "store/ledger.json");
    std::stringstream bytes;
    bytes << in.rdbuf();
    mvinternal::LocalStoreLedger ledger;
    ASSERT_TRUE(ledger.parse(bytes.str(), nullptr));
    int64_t approved = 0;
    for (const auto& transaction : ledger.getTransactions()) {
        EXPECT_FALSE(mvinternal::LocalStoreLedger::isOpen(transaction)) << transaction.id;
        ++approved;
    }
    EXPECT_GE(approved, 1);
    for (const auto& entry : std::filesystem::directory_iterator(folder + "store")) {
        EXPECT_FALSE(gannet::GNFileUtils::isAtomicWriteTemporaryName(entry.path().filename().string()))
            << entry.path();
    }
    SavedProfile* saved = SavedProfile::read(folder + kestrelmoor::PlayerProfile::kUserFileName);
    EXPECT_EQ(saved->getGold(), startGold + 125000 * approved);
    saved->release();
}

} // namespace
