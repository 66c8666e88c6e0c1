/*
 * Drives the cloud popups against a scripted storage and checks their box states, messages,
 * requests and effects on the profile. A test prepares the profile and a stored save, then creates
 * a popup, whose requests wait until settle delivers one round of answers and runs frames for the
 * animations. Popups are children of the shared notification layer, so messages and conflict
 * popups are found by walking it. Where the cloud has to be silent, a test runs simulated time
 * past a time-out instead. The version, time and date texts are checked without a popup.
 */
#include "src/menus/CloudSyncPopup.h"

#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/cloud/CloudStorageConflictData.h"
#include "service/core/Framework.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/CloudSyncResolveConflictPopup.h"
#include "src/menus/CloudSyncSettingsPopup.h"
#include "src/menus/CloudsyncInformationBox.h"
#include "src/menus/InitialCloudsyncPopup.h"
#include "src/menus/MenuButtonSpriteWithLabel.h"
#include "src/profile/KestrelMoorCloudManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/profile/SnapshotPayload.h"
#include "support/CloudPopupFixture.h"
#include "support/ScopedEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrelmoor;
using testing::Contains;
using testing::ElementsAre;

namespace {

// The name the popups use in their requests; a save stored under another name would not be the one
// they resolve or overwrite.
constexpr const char* kBundle = "kestrelmoor.bundle";

// The result is 1 when the cloud is newer, 2 when both are equal, 4 when the local version is
// newer and 8 when they cannot be compared. Parts count as numbers: 1.10.0 against 1.9.9 gives 1,
// where comparing text would put 1.9.9 ahead. Versions of two or four parts, an empty one and a
// part of three digits such as 1.2.100 all give 8.
TEST(CloudVersionComparisonTest, PartsAreComparedInOrder) {
    struct Case {
        const char* cloud;
        const char* local;
        int result;
    } const cases[] = {
        {"1.2.0", "1.2.0", 2},  {"1.2.0", "1.1.9", 1},   {"1.1.9", "1.2.0", 4},  {"1.10.0", "1.9.9", 1},
        {"2.0", "2.1", 8},      {"1.2.10", "1.2.9", 1},  {"1.2.100", "1.2.9", 8}, {"1.2.11", "1.3.0", 4},
        {"1.3.0", "1.2.11", 1}, {"1.2.0.1", "1.2.0", 8}, {"", "1.0", 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CloudSyncSettingsPopup::compareVersions(c.cloud, c.local), c.result) << c.cloud << " " << c.local;
    }
}

TEST(CloudsyncInformationBoxTextTest, PlayedTimeAndDate) {
    // Hours and minutes are cut off, not rounded: 3725 seconds are 1 h 2 min 5 s and give 01:02,
    // and 40000 are 11 h 6 min 40 s and give 11:06.
    const std::pair<int64_t, const char*> times[] = {{3725, "01:02"}, {36000, "10:00"}, {0, "00:00"}, {40000, "11:06"}};
    for (const auto& [seconds, text] : times) {
        EXPECT_EQ(CloudsyncInformationBox::playedTimeText(seconds), text) << seconds;
    }
    kmtest::ScopedEnvironment zone("TZ", "Europe/Berlin");
    // The C library reads TZ again here, so the change of the variable takes effect for local
    // time.
    tzset();
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string locale = std::setlocale(LC_TIME, nullptr);
    std::setlocale(LC_TIME, "C");
    // Second 0 is midnight UTC, and Berlin was one hour ahead on that day, hence 01:00.
    EXPECT_EQ(CloudsyncInformationBox::dateText(0), "01/01/70 01:00");
    std::setlocale(LC_TIME, locale.c_str());
}

class CloudSyncPopupTest : public kmtest::CloudPopupFixture {
protected:
    void SetUp() override {
        CloudPopupFixture::SetUp();
        // Sync is on for every test unless it switches it off itself; the first-start tests do so
        // because their popup is what turns it on.
        profile()->setCloudSyncEnabled(true);
    }

    static PlayerProfile* profile() { return PlayerProfile::sharedInstance(); }
    // Answers, then frames enough for the popups' animations.
    static void settle() {
        // Delivers a single round before the frames run. A request made in reply to an answer
        // needs another settle, which is why uploads call it more than once.
        deliverAnswers();
        runFor(0.6f);
    }
    // The text of the frame's content when it is a label (or holds one), else "".
    static std::string shownText(Popup* popup) {
        // An empty result means that no text was found: the popup is null, has no content, or
        // shows a spinner or picture. Only the content itself and its first child are looked at.
        gannet::GNNode* content = popup ? popup->getContent() : nullptr;
        if (auto* label = dynamic_cast<gannet::GNLabelTTF*>(content)) {
            return label->getString();
        }
        if (content && content->getChildrenCount() > 0) {
            if (auto* label = dynamic_cast<gannet::GNLabelTTF*>(content->getChildren()->objectAtIndex(0))) {
                return label->getString();
            }
        }
        return "";
    }
    // The texts of every popup frame shown on the notification layer, oldest first.
    static std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (gannet::GNNode* child : gannet::GNArrayElements<gannet::GNNode>(NotificationManager::sharedInstance()->getChildren())) {
            if (auto* popup = dynamic_cast<Popup*>(child)) {
                // A closed frame can still be on the layer while it animates away, so being a
                // child is not enough to count as shown. An open frame without text adds an empty
                // string.
                if (popup->isOpen()) {
                    texts.push_back(shownText(popup));
                }
            }
        }
        return texts;
    }
    // A cloud save as another device uploads it.
    mvutil::CloudStorageSnapshot* putCloudSave(const std::string& description) {
        // The payload takes the profile's values at the moment of the call, so a test that wants a
        // certain player in the cloud sets the name first. The description does not change the
        // payload.
        const std::vector<unsigned char> bytes = SnapshotPayload::buildBytes();
        mvutil::CloudStorageSnapshot* snapshot =
            storage->putSnapshot(kBundle, std::string(bytes.begin(), bytes.end()), 3725, 0);
        snapshot->setDescription(description);
        return snapshot;
    }
};

TEST_F(CloudSyncPopupTest, SettingsShowTheCloudSaveAndAnUploadRefreshesBothBoxes) {
    profile()->save();
    putCloudSave("Ann\nCaptain\n120\n0\nid-1\n3\n950\nPhone\n\n");
    CloudSyncSettingsPopup* popup = CloudSyncSettingsPopup::create();
    ASSERT_NE(popup, nullptr);
    // The list has been asked for but not answered yet, and the buttons stay locked until it is
    // known what the cloud holds.
    EXPECT_EQ(popup->getCloudBox()->getDisplayState(), CloudsyncInformationBox::kSpinner);
    EXPECT_FALSE(popup->getUploadButton()->isEnabled());
    settle();
    EXPECT_EQ(popup->getCloudBox()->getDisplayState(), CloudsyncInformationBox::kDetails);
    EXPECT_TRUE(popup->getUploadButton()->isEnabled());
    EXPECT_TRUE(popup->getDownloadButton()->isEnabled());

    storage->requests.clear();
    popup->getAdapter()->requestSnapshots();
    settle();
    EXPECT_EQ(popup->getCloudBox()->getDisplayState(), CloudsyncInformationBox::kDetails) << "a second list changes nothing";

    popup->upload();
    EXPECT_EQ(popup->getCloudBox()->getDisplayState(), CloudsyncInformationBox::kSpinner);
    EXPECT_FALSE(popup->getDownloadButton()->isEnabled());
    settle();
    // The second round answers what the upload asks for after its first answer; until then the box
    // keeps its spinner.
    settle();
    EXPECT_EQ(popup->getCloudBox()->getDisplayState(), CloudsyncInformationBox::kDetails);
    EXPECT_TRUE(popup->getUploadButton()->isEnabled());
    // Read from the storage and not from the popup, to prove that this device's name and id
    // replaced Ann and id-1.
    const SnapshotInfo uploaded = SnapshotInfo::fromSnapshot(*storage->find(kBundle));
    EXPECT_EQ(uploaded.playerName, profile()->getPlayerName());
    EXPECT_EQ(uploaded.installationId, mvutil::Framework::getUniqueInstallationID());
    popup->close(nullptr);
}

TEST_F(CloudSyncPopupTest, WithSyncOffNoListIsLoaded) {
    profile()->setCloudSyncEnabled(false);
    CloudSyncSettingsPopup* popup = CloudSyncSettingsPopup::create();
    ASSERT_NE(popup, nullptr);
    settle();
    EXPECT_TRUE(storage->requests.empty());
    // With sync off the box is never filled, which is a different state from kEmpty, the one shown
    // when a list arrived but its save could not be used.
    EXPECT_EQ(popup->getCloudBox()->getDisplayState(), CloudsyncInformationBox::kNothing);
    popup->close(nullptr);
}

TEST_F(CloudSyncPopupTest, AnIncomparableCloudVersionShowsTheSyncErrorAndEmptiesTheCloudBox) {
    // The ninth line holds the version. This one has five parts that are not numbers, so it cannot
    // be set against the local version.
    putCloudSave("Ann\nCaptain\n120\n0\nid-1\n3\n950\nPhone\nnot.a.version.at.all\n");
    CloudSyncSettingsPopup* popup = CloudSyncSettingsPopup::create();
    settle();
    EXPECT_EQ(popup->getCloudBox()->getDisplayState(), CloudsyncInformationBox::kEmpty);
    EXPECT_THAT(messages(), Contains("T_CLOUD_ERROR_SYNC"));
    popup->close(nullptr);
}

TEST_F(CloudSyncPopupTest, OneErrorFrameAtATimeAndAcknowledgingLoadsTheListAgain) {
    CloudSyncSettingsPopup* popup = CloudSyncSettingsPopup::create();
    settle();
    // The failure notices are handed to the popup directly, so no failing request has to be staged
    // in the storage.
    popup->onDataReceiveFailed(popup->getAdapter());
    Popup* error = popup->getErrorFrame();
    ASSERT_NE(error, nullptr);
    popup->onDataSendFailed(popup->getAdapter());
    // The same pointer as before: a second failure while the frame is open neither replaces it nor
    // stacks another on top.
    EXPECT_EQ(popup->getErrorFrame(), error);
    // Gives the frame time to finish opening before its button is pressed.
    runFor(0.6f);
    // Emptied so that the exact match below sees only what the acknowledgement asks for.
    storage->requests.clear();
    error->cancel(error->getLeftButtons().front().get());
    // Checked before any frame runs: the popup forgets the error at the press and not when the
    // closing animation ends.
    EXPECT_EQ(popup->getErrorFrame(), nullptr);
    EXPECT_THAT(storage->requests, ElementsAre("loadSnapshots"));
    popup->close(nullptr);
}

TEST_F(CloudSyncPopupTest, AConflictOpensOnePopupWhichTheSettingsWaitFor) {
    mvutil::CloudStorageSnapshot* snapshot = putCloudSave("Ann\nCaptain\n120\n0\nid-1\n3\n950\nPhone\n\n");
    CloudSyncSettingsPopup* settings = CloudSyncSettingsPopup::create();
    settle();
    // The conflict is added after the first list was shown, so the settings open normally and meet
    // it later.
    snapshot->setConflictData(mvutil::CloudStorageConflictData::create("c-1"));
    const auto conflictAnswer = [snapshot](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
        delegate->onSnapshotOpenConflict(id, snapshot);
    };
    storage->answer(conflictAnswer);
    settle();
    ASSERT_TRUE(settings->isResolving());
    EXPECT_FALSE(settings->getCloseButton()->isEnabled());
    // Counts by type on the shared layer, because the settings popup and message frames are
    // children of it as well.
    auto conflicts = [] {
        int count = 0;
        for (gannet::GNNode* child :
             gannet::GNArrayElements<gannet::GNNode>(NotificationManager::sharedInstance()->getChildren())) {
            count += dynamic_cast<CloudSyncResolveConflictPopup*>(child) ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(conflicts(), 1);
    // The qualified name calls the base class's handler itself, past any override. Together with
    // the storage's answer below, the notice arrives by two ways and must still leave one popup.
    settings->CloudSyncPopup::onSnapshotConflict(settings->getAdapter(), snapshot);
    storage->answer(conflictAnswer);
    settle();
    EXPECT_EQ(conflicts(), 1) << "a second notice opens nothing";
    settings->closeUnlessResolving(nullptr);
    EXPECT_NE(settings->getParent(), nullptr) << "open while resolving";

    CloudSyncResolveConflictPopup* conflict = nullptr;
    for (gannet::GNNode* child :
         gannet::GNArrayElements<gannet::GNNode>(NotificationManager::sharedInstance()->getChildren())) {
        if (auto* found = dynamic_cast<CloudSyncResolveConflictPopup*>(child)) {
            conflict = found;
        }
    }
    ASSERT_NE(conflict, nullptr);
    storage->requests.clear();
    // The choice goes out as a resolve request, and no answers are delivered in the frames below,
    // so it stays open.
    conflict->chooseFirst();
    EXPECT_EQ(conflict->getSecondBox()->getDisplayState(), CloudsyncInformationBox::kSpinner);
    EXPECT_THAT(storage->requests, ElementsAre("resolve kestrelmoor.bundle"));
    // Half a second short of the ten-second limit; the next second brings the total to 10.5 and
    // crosses it.
    runFor(9.5f);
    EXPECT_THAT(messages(), testing::Not(Contains("T_CLOUD_NETWORK_ERROR")));
    runFor(1.0f);
    EXPECT_THAT(messages(), Contains("T_CLOUD_NETWORK_ERROR")) << "ten silent seconds";
    Popup* giveUp = NotificationManager::sharedInstance()->getTopPopup();
    ASSERT_NE(giveUp, nullptr);
    runFor(0.6f);
    // Acknowledging the network error gives up the resolution: the conflict popup goes and the
    // settings can be closed again.
    giveUp->cancel(giveUp->getLeftButtons().front().get());
    settle();
    EXPECT_FALSE(settings->isResolving());
    EXPECT_TRUE(settings->getCloseButton()->isEnabled());
    EXPECT_EQ(conflicts(), 0);
    settings->closeUnlessResolving(nullptr);
    // No frames ran since the call, so the popup leaves the layer at once when nothing is being
    // resolved.
    EXPECT_EQ(settings->getParent(), nullptr);
}

TEST_F(CloudSyncPopupTest, FirstStartDownloadsTheCloudSave) {
    folders->writable.write("level7-0.sav", "local battle");
    // The order matters: the payload is built while the name is Ann, then the profile becomes
    // Local, so a finished download shows as the name changing back.
    profile()->setPlayerName("Ann");
    profile()->save();
    putCloudSave("Ann\nCaptain\n120\n0\nid-1\n3\n950\nPhone\n\n");
    profile()->setPlayerName("Local");
    profile()->setCloudSyncEnabled(false);
    InitialCloudsyncPopup* popup = InitialCloudsyncPopup::create(nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(storage->requests.empty()) << "sync off: no list";
    runFor(0.8f);
    EXPECT_EQ(shownText(popup->getPopup()), "T_CLOUD_FIRST_START");
    popup->confirm();
    EXPECT_TRUE(profile()->isCloudSyncEnabled());
    settle();
    EXPECT_FALSE(popup->isWaiting());
    EXPECT_EQ(profile()->getPlayerName(), "Ann") << "the cloud save replaced the local one";
    // Longer than the wait for an answer. A timer still running after the success would put the
    // error text in place of the picture.
    runFor(61.0f);
    EXPECT_EQ(shownText(popup->getPopup()), "") << "the saved picture stays past the time-out";
    // Taken just before closing, so that the check below sees exactly the one save that closing
    // makes.
    const int saves = profile()->getSaveCount();
    popup->close(nullptr);
    EXPECT_TRUE(profile()->isCloudSyncEnabled());
    EXPECT_TRUE(profile()->isInitialCloudSyncShown());
    EXPECT_EQ(profile()->getSaveCount(), saves + 1);
}

TEST_F(CloudSyncPopupTest, FirstStartUploadsIntoAnEmptyCloud) {
    profile()->setCloudSyncEnabled(false);
    profile()->save();
    InitialCloudsyncPopup* popup = InitialCloudsyncPopup::create(nullptr, nullptr);
    runFor(0.2f);
    popup->confirm();
    // With no save in the cloud the confirm leads to an upload. Its requests follow from one
    // another, so several rounds are needed before the save is stored.
    settle();
    settle();
    settle();
    ASSERT_NE(storage->find(kBundle).get(), nullptr);
    EXPECT_EQ(SnapshotInfo::fromSnapshot(*storage->find(kBundle)).installationId,
              mvutil::Framework::getUniqueInstallationID());
    // The storage logs a save as its name followed by the whole payload, so this compares every
    // byte with one built from the unchanged profile. Other requests may stand around it.
    EXPECT_THAT(storage->requests, Contains("save kestrelmoor.bundle " + [] {
                    const std::vector<unsigned char> bytes = SnapshotPayload::buildBytes();
                    return std::string(bytes.begin(), bytes.end());
                }()));
    popup->close(nullptr);
}

TEST_F(CloudSyncPopupTest, FirstStartCancelAndSilence) {
    profile()->setCloudSyncEnabled(false);
    InitialCloudsyncPopup* cancelled = InitialCloudsyncPopup::create(nullptr, nullptr);
    runFor(0.2f);
    cancelled->cancel();
    EXPECT_FALSE(profile()->isCloudSyncEnabled());
    // Declining counts as having seen the question, although sync stays off.
    EXPECT_TRUE(profile()->isInitialCloudSyncShown());
    runFor(0.6f);

    storage->answers = false;
    InitialCloudsyncPopup* silent = InitialCloudsyncPopup::create(nullptr, nullptr);
    runFor(0.2f);
    silent->confirm();
    runFor(30.0f);
    silent->confirm();
    // 61 seconds after the first confirm but only 31 after the second, so the error is not due
    // yet. The 30 seconds below make it 61 after the second.
    runFor(31.0f);
    EXPECT_EQ(shownText(silent->getPopup()), "") << "a repeated confirm restarts the wait";
    runFor(30.0f);
    EXPECT_EQ(shownText(silent->getPopup()), "T_CLOUD_ERROR_DOWNLOAD");
    // After the time-out the popup no longer listens, so a late answer cannot change what it
    // shows.
    EXPECT_FALSE(silent->isListening());
    silent->cancel();
    // Confirming had switched sync on; cancelling from the error takes that back.
    EXPECT_FALSE(profile()->isCloudSyncEnabled());
}

} // namespace

namespace {

TEST_F(CloudSyncPopupTest, ANewBoxContentGrowsInWhileTheOneBeforeShrinksAway) {
    MenuButtonSpriteWithLabel* button = MenuButtonSpriteWithLabel::create(
        {"ButtonLongEdgeLeft", "ButtonLongBody"}, {"ButtonLongEdgeLeftSelect", "ButtonLongBodySelect"},
        {"ButtonLongEdgeLeftPressed", "ButtonLongBodyPressed"}, gannet::GNNode::create(), nullptr, 158.0f);
    ASSERT_NE(button, nullptr);
    CloudsyncInformationBox* box = CloudsyncInformationBox::create(button, "  ");
    ASSERT_NE(box, nullptr);
    const float withTitle = box->getContentSize().height;
    EXPECT_GT(withTitle, button->getContentSize().height + 110.0f) << "a blank title keeps its height";
    NotificationManager::sharedInstance()->addChild(box);
    box->showSpinner();
    gannet::GNNode* first = box->getContent();
    // Asking for the same state again still builds new content, which makes the first spinner the
    // previous one.
    box->showSpinner();
    gannet::GNNode* second = box->getContent();
    EXPECT_EQ(box->getPreviousContent(), first);
    // The box keeps two contents at most, the current one and the one shrinking away, so a third
    // call drops the oldest without waiting for its animation.
    box->showEmpty();
    EXPECT_EQ(first->getParent(), nullptr) << "the content of two calls ago goes at once";
    EXPECT_EQ(box->getPreviousContent(), second);
    EXPECT_EQ(box->getDisplayState(), CloudsyncInformationBox::kEmpty);
    runFor(0.6f);
    EXPECT_EQ(second->getParent(), nullptr) << "the one before goes with its action";
    EXPECT_EQ(box->getPreviousContent(), nullptr);
    box->setDisabled();
    EXPECT_FALSE(button->isEnabled());
    box->setEnabled();
    EXPECT_TRUE(button->isEnabled());
    // No popup owns this box, and the layer is shared, so it is taken off by hand.
    box->removeFromParentAndCleanup(true);
}

} // namespace

namespace {

TEST_F(CloudSyncPopupTest, ARefusedDownloadIsAFailedDownloadAndTouchesNothing) {
    profile()->setPlayerName("Local");
    profile()->save();
    folders->writable.write("level7-0.sav", "local battle");
    // The description is in order, so the settings offer the save for download; only the four
    // bytes of payload are unusable, and that shows when they are unpacked.
    storage->putSnapshot("kestrelmoor.bundle", "four")->setDescription("Ann\nCaptain\n120\n0\nid-1\n3\n950\nPhone\n\n");
    CloudSyncSettingsPopup* popup = CloudSyncSettingsPopup::create();
    settle();
    popup->download();
    settle();
    ASSERT_NE(popup->getErrorFrame(), nullptr);
    EXPECT_EQ(shownText(popup->getErrorFrame()), "T_CLOUD_ERROR_SYNC");
    // The name and the battle file both stay, so the payload has to be refused before anything
    // local is replaced.
    EXPECT_EQ(profile()->getPlayerName(), "Local");
    EXPECT_TRUE(std::filesystem::exists(folders->writablePath("level7-0.sav")));
    popup->close(nullptr);
}

} // namespace
