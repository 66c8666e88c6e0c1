// The wrapping dialog connectors with the platform backends behind them: defaults put into the module's
// items, the old state files carried over once, the like and rate-me state and the rate-me schedule, and
// what each button does.
#include "service/dialog/DialogManager.h"

#include "service/core/Framework.h"
#include "service/dialog/FacebookLikeDialog.h"
#include "service/dialog/PurchaseItemDialog.h"
#include "service/dialog/RateMeDialog.h"
#include "service/platform/DialogBackendInfo.h"
#include "service/platform/DialogBackendPurchaseItem.h"
#include "service/platform/DialogBackendRateMe.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/PlatformServiceClass.h"
#include "service/platform/PlatformUserDefaults.h"
#include "support/LogCapture.h"
#include "support/ServiceTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using mvinternal::PlatformUserDefaults;
using testing::ElementsAre;

namespace {

// Seconds since the epoch as a double, the same form in which the next notification time is
// stored, so the two compare directly.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The factory is kept and called later for each module of this type, so className is captured by
// value. It builds a native connector for that platform class and hands its ownership to the
// wrapper.
template <class Wrapper> void registerWrapperType(const std::string& type, const std::string& className) {
    mvutil::DialogManager::addModuleType(type, [className](const std::string& moduleId, const std::string& backendType) {
        return new Wrapper(moduleId, backendType,
                           std::make_unique<mvinternal::DialogConnectorNative>(moduleId, backendType, className));
    });
}

// Logs the presses it hears and the addresses opened. With deliverFirst an opening first delivers what was
// posted before it, so the log shows whether a press was reported before or after the address was opened.
class DialogEventLog : public mvutil::DialogDelegate, public mvinternal::UrlOpener {
public:
    // Presses and openings go into the same list, so one comparison checks their content and their
    // order.
    void onDialogButtonPressed(const std::string& moduleId, int button) override {
        events.push_back(moduleId + " " + std::to_string(button));
    }
    bool open(const std::string& url) override {
        if (deliverFirst) {
            mvutil::Framework::runMainThreadTasks();
        }
        // The address is only noted down, and true tells the backend that it was opened.
        events.push_back("open " + url);
        return true;
    }
    std::vector<std::string> events;
    bool deliverFirst = false;
};

class DialogConnectorsTest : public kmtest::ServiceLibraryTest {
protected:
    void SetUp() override {
        ServiceLibraryTest::SetUp();
        // Registered types outlive a purge of the manager, so once per process is enough. The
        // manager itself is replaced for every test, which drops the items and modules of the test
        // before.
        static bool registered = false;
        if (!registered) {
            registered = true;
            registerWrapperType<mvinternal::FacebookLikeDialog>("like", "DialogBackendFacebookLike");
            registerWrapperType<mvinternal::PurchaseItemDialog>("purchase", "DialogBackendPurchaseItem");
        }
        mvutil::DialogManager::purgeSharedInstance();
        manager = mvutil::DialogManager::sharedInstance();
    }
    void TearDown() override {
        // The delegate is taken out while the manager still exists, because log is destroyed with
        // the fixture. The purchase handler is static and may refer to locals of the finished
        // test, so it is cleared too. The base class comes last, in reverse of SetUp.
        manager->removeDelegate(&log, "");
        mvutil::DialogManager::purgeSharedInstance();
        mvinternal::DialogBackendPurchaseItem::setPurchaseRequest(nullptr);
        ServiceLibraryTest::TearDown();
    }
    // The tests set item data and add modules before this call, because the backends are built
    // from them in initModules. Draining at the end delivers what was posted during the start, so
    // later checks begin with an idle queue.
    void start() {
        manager->initModules();
        manager->addDelegate(&log, "");
        drainQueue();
    }
    void writeOldFile(const std::string& name, const std::vector<unsigned char>& bytes) {
        folders.writable.write(name, bytes);
    }
    bool oldFileExists(const std::string& name) const {
        return std::filesystem::exists(folders.writablePath(name));
    }
    // Reaches the native backend behind the manager, whose timeout state the manager does not
    // offer. The cast gives null if there is no such backend, so the tests assert on the result
    // before they use it.
    mvinternal::DialogBackendRateMe* rateMe() {
        return dynamic_cast<mvinternal::DialogBackendRateMe*>(
            mvinternal::PlatformServiceClass::named("DialogManager").getBackend("RateMe"));
    }

    // Members are destroyed in reverse order. The presenter and the log are therefore declared
    // before the seams that point to them and outlive those seams.
    kmtest::RecordingDialogPresenter presenter;
    kmtest::ScopedSeam<mvinternal::DialogPresenter> presenterSeam{&presenter};
    DialogEventLog log;
    kmtest::ScopedSeam<mvinternal::UrlOpener> openerSeam{&log};
    mvutil::DialogManager* manager = nullptr;
};

} // namespace

TEST_F(DialogConnectorsTest, TheInformationDialogShowsTheGamesTextWithVersionAndItsTwoButtons) {
    // setItemData takes module and item joined by a dot, here InfoDialog and info.custom.text,
    // while getItemData takes them as two arguments.
    manager->setItemData("InfoDialog.info.custom.text", "Fonts");
    start();
    EXPECT_EQ(manager->getModuleBackend("InfoDialog"), "info");
    // This dialog has no stored answer that could hold it back, so all three request types may
    // show it.
    for (int type : {0, 1, 2}) {
        EXPECT_TRUE(manager->checkShowDialog(type, "InfoDialog"));
    }
    EXPECT_TRUE(manager->requestDialog(2, "InfoDialog"));
    // The request only posts its work. The alert reaches the presenter when the main-thread queue
    // is drained.
    EXPECT_TRUE(presenter.alerts.empty()) << "shown inside the request";
    drainQueue();
    ASSERT_EQ(presenter.alerts.size(), 1u);
    const mvinternal::AlertDescription& alert = presenter.alerts[0];
    EXPECT_EQ(alert.title, manager->getItemData("InfoDialog", "info.title"));
    // Searching for the part with the version and the custom text leaves the wording around it
    // free to change.
    EXPECT_NE(alert.message.find("\nv." + mvutil::Framework::getVersionNumber() + "\n\nFonts\n\n"), std::string::npos)
        << alert.message;
    EXPECT_EQ(alert.cancelButton, manager->getItemData("InfoDialog", "info.back.button"));
    EXPECT_EQ(alert.otherButton, manager->getItemData("InfoDialog", "info.policy.button"));
    EXPECT_EQ(manager->getItemData("InfoDialog", "info.policy.url"), "https://privacy.kestrelmoor.invalid/");
}

TEST_F(DialogConnectorsTest, InformationWithoutAPolicyAddressIsNotMadeAndItsModuleIsADummy) {
    kmtest::LogCapture capture;
    // The other four items are present, so the missing policy address alone makes the creation
    // fail and return null.
    EXPECT_EQ(mvinternal::PlatformClasses::createObject("DialogBackendInfo", "InfoDialog",
                                                        {{"info.title", "t"},
                                                         {"info.message", "m"},
                                                         {"info.back.button", "b"},
                                                         {"info.policy.button", "p"}}),
              nullptr);
    const std::string text = capture.take();
    EXPECT_NE(text.find("DialogBackendInfo(InfoDialog): ctor()\n    ERROR initializing the plugin\n    Missing policy "
                        "url, use info.policy.url to set a dialog title"),
              std::string::npos)
        << text;
}

TEST_F(DialogConnectorsTest, SentButtonsMeanTheBackButtonOnInformationAndRateNowOnRateMe) {
    manager->setItemData("RateMe.rateme.url", "https://store.invalid/rate");
    start();
    // Both calls send 0, but each dialog gives it its own meaning: information reports 1, its back
    // button, and opens nothing, while rate-me reports 0 and opens the store address.
    manager->sendDialogButtonPressed(0, "InfoDialog");
    manager->sendDialogButtonPressed(0, "RateMe");
    // Drained twice so that reports posted while the first pass runs are delivered as well.
    drainQueue();
    drainQueue();
    // The opening comes first although InfoDialog was sent first: an address is opened at once,
    // while presses are reported through the queue.
    EXPECT_THAT(log.events, ElementsAre("open https://store.invalid/rate", "InfoDialog 1", "RateMe 0"));
    EXPECT_TRUE(presenter.alerts.empty()) << "a sent button shows nothing";
}

TEST_F(DialogConnectorsTest, PolicyIsReportedBeforeItOpensLikeOpensBeforeItIsReported) {
    manager->addModule("Like", "like", mvinternal::kPlatformEvery);
    start();
    ASSERT_TRUE(manager->requestDialog(2, "InfoDialog"));
    ASSERT_TRUE(manager->requestDialog(2, "Like"));
    drainQueue();
    ASSERT_EQ(presenter.alerts.size(), 2u);
    // From here on each opening first delivers the presses already waiting. Information posts its
    // press before it opens the address, so the press is logged first; Like opens first, so its
    // press follows.
    log.deliverFirst = true;
    // The first argument picks the alert in the order of the requests, the second the button.
    // Button 1 is the one beside cancel, and both dialogs report it as 0.
    presenter.press(0, 1);
    presenter.press(1, 1);
    drainQueue();
    EXPECT_THAT(log.events, ElementsAre("InfoDialog 0", "open https://privacy.kestrelmoor.invalid/",
                                        "open https://social.kestrelmoor.invalid/", "Like 0"));
}

TEST_F(DialogConnectorsTest, AfterALikeOnlyRequestTypeTwoShowsTheLikeDialog) {
    manager->addModule("Like", "like", mvinternal::kPlatformEvery);
    start();
    EXPECT_TRUE(manager->checkShowDialog(0, "Like"));
    manager->sendDialogButtonPressed(0, "Like");
    drainQueue();
    // The like is written to the user defaults, so it does not depend on this manager staying
    // alive.
    EXPECT_TRUE(PlatformUserDefaults::getBool("dialog.facebook.has.liked"));
    // Types 0 and 1 respect the stored like, while type 2 shows the dialog regardless of it.
    EXPECT_FALSE(manager->checkShowDialog(0, "Like"));
    EXPECT_FALSE(manager->checkShowDialog(1, "Like"));
    EXPECT_TRUE(manager->checkShowDialog(2, "Like"));
}

TEST_F(DialogConnectorsTest, APurchasePressReportsZeroAndBuysTheConfiguredItem) {
    std::vector<std::string> purchases;
    // Records store module and item in place of a real purchase. The lambda holds a reference to
    // the local list, so it must not be called after this test.
    mvinternal::DialogBackendPurchaseItem::setPurchaseRequest(
        [&](const std::string& store, const std::string& item) { purchases.push_back(store + " " + item); });
    manager->addModule("Offer", "purchase", mvinternal::kPlatformEvery);
    manager->setItemData("Offer.purchase.store.module", "MyBilling");
    manager->setItemData("Offer.purchase.store.item", "REMOVE_ADS");
    start();
    // Button 1 is sent, yet the press counts as the purchase: the item is bought and 0 is
    // reported.
    manager->sendDialogButtonPressed(1, "Offer");
    drainQueue();
    drainQueue();
    EXPECT_THAT(purchases, ElementsAre("MyBilling REMOVE_ADS"));
    EXPECT_THAT(log.events, ElementsAre("Offer 0"));
}

TEST_F(DialogConnectorsTest, TheGamesRateMeNamesNoAddressAStoreIdentifierGivesAnAddressNoOneOpens) {
    kmtest::LogCapture capture;
    start();
    std::string text = capture.take();
    // With neither an address nor an application identifier the backend cannot be made. The module
    // falls back to the dummy, and the log names the item that would help.
    EXPECT_EQ(manager->getModuleBackend("RateMe"), "dummy");
    EXPECT_NE(text.find("Missing application identifier, use rateme.application.identifier to set an url"),
              std::string::npos)
        << text;

    // Items are read when the modules start, so the identifier needs a new manager and a second
    // start to take effect.
    mvutil::DialogManager::purgeSharedInstance();
    manager = mvutil::DialogManager::sharedInstance();
    manager->setItemData("RateMe.rateme.application.identifier", "123");
    kmtest::LogCapture second;
    start();
    ASSERT_NE(rateMe(), nullptr);
    // A search from position 0 backwards can match only at the very start, so 0 means that the
    // address begins with this scheme.
    EXPECT_EQ(rateMe()->getRateMeUrl().rfind("itms-apps://", 0), 0u);
    manager->sendDialogButtonPressed(0, "RateMe");
    drainQueue();
    drainQueue();
    text = second.take();
    EXPECT_NE(text.find("only https addresses are opened"), std::string::npos) << text;
    // The refused address leaves no "open" entry, but the press is still reported to the delegate.
    EXPECT_THAT(log.events, ElementsAre("RateMe 0"));
}

TEST_F(DialogConnectorsTest, RateMeScheduleFromEmptyDefaultsThroughFiveLaterPresses) {
    manager->setItemData("RateMe.rateme.url", "https://store.invalid/rate");
    // The backend reads the clock itself during start, so the test takes the time before and after
    // and checks that the first notification lies 900 seconds, the first default timeout, after a
    // moment between the two.
    const double before = secondsNow();
    start();
    ASSERT_NE(rateMe(), nullptr);
    EXPECT_EQ(rateMe()->getTimeoutIndex(), 0);
    EXPECT_GE(rateMe()->getNextNotificationTime(), before + 900);
    EXPECT_LE(rateMe()->getNextNotificationTime(), secondsNow() + 900);
    // Type 0 waits for the schedule, which has just begun. Type 1 ignores the schedule but, as the
    // end of this test shows, not a rating already given.
    EXPECT_FALSE(manager->checkShowDialog(0, "RateMe"));
    EXPECT_TRUE(manager->checkShowDialog(1, "RateMe"));

    // Each "later" press moves the index on by one until it reaches the last of the four default
    // timeouts: 1, 2, 3, and then 3 again for the fourth and fifth press.
    for (int press = 0; press < 5; ++press) {
        manager->sendDialogButtonPressed(1, "RateMe");
        drainQueue();
    }
    // Taken after the last press, so last + 604800, seven days on, is a firm upper limit. The
    // lower limit allows 60 seconds for the time between that press and this reading.
    const double last = secondsNow();
    EXPECT_EQ(rateMe()->getTimeoutIndex(), 3);
    EXPECT_LE(rateMe()->getNextNotificationTime(), last + 604800);
    EXPECT_GE(rateMe()->getNextNotificationTime(), last - 60 + 604800);
    EXPECT_EQ(PlatformUserDefaults::getInteger("dialog.rateme.timeout.index"), 3);

    manager->sendDialogButtonPressed(0, "RateMe");
    drainQueue();
    EXPECT_TRUE(PlatformUserDefaults::getBool("dialog.rateme.has.rated"));
    EXPECT_FALSE(manager->checkShowDialog(0, "RateMe"));
    EXPECT_FALSE(manager->checkShowDialog(1, "RateMe"));
    // Only type 2 still shows the dialog once a rating is stored.
    EXPECT_TRUE(manager->checkShowDialog(2, "RateMe"));
}

TEST_F(DialogConnectorsTest, AStoredNegativeIndexMovesOnToTheLastTimeout) {
    // Both values are stored before the start, so the backend loads them and does not begin a new
    // schedule.
    PlatformUserDefaults::setInteger("dialog.rateme.timeout.index", -5);
    PlatformUserDefaults::setDouble("dialog.rateme.next.notification.time", secondsNow() + 50);
    manager->setItemData("RateMe.rateme.url", "https://store.invalid/rate");
    manager->setItemData("RateMe.rateme.timeout", "60;5");
    start();
    ASSERT_NE(rateMe(), nullptr);
    // The item gives minutes in the wrong order. The backend holds seconds in rising order: 5 * 60
    // = 300 and 60 * 60 = 3600.
    EXPECT_THAT(rateMe()->getTimeouts(), ElementsAre(300, 3600));
    // The negative index is loaded as it stands; it is brought into range by the next press.
    EXPECT_EQ(rateMe()->getTimeoutIndex(), -5);
    manager->sendDialogButtonPressed(1, "RateMe");
    drainQueue();
    // One press leads from -5 straight to 1, the last index of a list of two, and not to -4.
    EXPECT_EQ(rateMe()->getTimeoutIndex(), 1);
}

TEST_F(DialogConnectorsTest, AnOldRateMeFileIsCarriedIntoTheItemsStoredAndDeleted) {
    // A time 1000 seconds back makes the notification already due, which the last check of this
    // test relies on.
    const int64_t past = static_cast<int64_t>(secondsNow()) - 1000;
    // In these 17 bytes the rated flag is at byte 4, the time takes bytes 5 to 12 and the index
    // starts at byte 13. The flag stays 0, so the user counts as not having rated.
    std::vector<unsigned char> bytes(17, 0);
    for (int i = 0; i < 8; ++i) {
        // Stores the time with its lowest byte first: i = 0 puts bits 0 to 7 into byte 5, and i =
        // 7 puts the top eight bits into byte 12.
        bytes[5 + i] = static_cast<unsigned char>(static_cast<uint64_t>(past) >> (8 * i));
    }
    bytes[13] = 2;
    writeOldFile("rateme.cfg", bytes);
    manager->setItemData("RateMe.rateme.url", "https://store.invalid/rate");
    start();
    EXPECT_FALSE(oldFileExists("rateme.cfg"));
    EXPECT_EQ(manager->getItemData("RateMe", "rateme.has.rated"), "0");
    // The values arrive in two places: as text in the module's items and as numbers in the user
    // defaults.
    EXPECT_EQ(manager->getItemData("RateMe", "rateme.next.notification.time"), std::to_string(past));
    EXPECT_EQ(manager->getItemData("RateMe", "rateme.timeout.index"), "2");
    EXPECT_EQ(PlatformUserDefaults::getInteger("dialog.rateme.timeout.index"), 2);
    EXPECT_EQ(PlatformUserDefaults::getDouble("dialog.rateme.next.notification.time"), static_cast<double>(past));
    // Not rated and past its time, so even type 0, which obeys the schedule, may show the dialog.
    EXPECT_TRUE(manager->checkShowDialog(0, "RateMe"));
}

TEST_F(DialogConnectorsTest, AShortOldFileReadsZerosAndIsDeletedAnItemAlreadyThereLeavesTheFileAlone) {
    // The five bytes end right after the flag. The flag is read as 1, and the time and index that
    // are not there count as 0.
    writeOldFile("rateme.cfg", {0, 0, 0, 0, 1});
    writeOldFile("fb.cfg", {0, 0, 0, 0, 1});
    manager->setItemData("RateMe.rateme.url", "https://store.invalid/rate");
    manager->addModule("Like", "like", mvinternal::kPlatformEvery);
    // The file marks the like as given, but this item is already set and wins: the file is neither
    // used nor deleted, and the dialog may still be shown.
    manager->setItemData("Like.facebook.has.liked", "0");
    start();
    EXPECT_FALSE(oldFileExists("rateme.cfg"));
    EXPECT_EQ(manager->getItemData("RateMe", "rateme.has.rated"), "1");
    EXPECT_EQ(manager->getItemData("RateMe", "rateme.timeout.index"), "0");
    EXPECT_TRUE(oldFileExists("fb.cfg"));
    EXPECT_TRUE(manager->checkShowDialog(0, "Like"));
}

TEST(DialogBackendRateMeTest, TimeoutListsAreMinutesInSecondsSortedAndCut) {
    struct Case {
        std::optional<std::string> text;
        std::vector<double> seconds;
    };
    const double longest = static_cast<double>(mvinternal::DialogBackendRateMe::kLongestTimeoutMinutes) * 60;
    // No text gives the defaults of 15 minutes and 1, 3 and 7 days, while an empty text is one
    // entry that reads as 0. In "x;2abc; 3" each entry counts up to its first character that is no
    // digit, after leading spaces, so 0, 2 and 3 minutes become 0, 120 and 180 seconds. A number
    // that is too large is cut to the longest timeout.
    const Case cases[] = {
        {std::nullopt, {900, 86400, 259200, 604800}},
        {std::string(), {0}},
        {std::string("60;5"), {300, 3600}},
        {std::string("x;2abc; 3"), {0, 120, 180}},
        {std::string("99999999999999999999999"), {longest}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mvinternal::DialogBackendRateMe::parseTimeouts(c.text), c.seconds) << c.text.value_or("(none)");
    }
}
