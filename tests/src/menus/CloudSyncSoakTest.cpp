// Random answers, failures, conflicts and silence of the cloud while the cloud popups open and close
// through their own buttons, and requests come and go. Every request ends in one notice or stays pending,
// and once the popups are gone nothing of them is left (the leak checker watches the rest).
#include "service/cloud/CloudStorageConflictData.h"
#include "gannet/label_nodes/GNLabelTTF.h"
#include "service/core/Framework.h"
#include "src/hud/NotificationManager.h"
#include "src/menus/CloudSyncResolveConflictPopup.h"
#include "src/menus/CloudSyncSettingsPopup.h"
#include "src/menus/InitialCloudsyncPopup.h"
#include "src/profile/KestrelMoorCloudManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/profile/SnapshotPayload.h"
#include "support/CloudPopupFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Counts the notices that end a request.
class EndingNotices : public CloudDataAdapterListener {
public:
    void onDataReceived(CloudDataAdapter*, mvutil::CloudStorageSnapshot*) override { ++count; }
    void onDataReceiveFailed(CloudDataAdapter*) override { ++count; }
    void onDataSent(CloudDataAdapter*) override { ++count; }
    void onDataSendFailed(CloudDataAdapter*) override { ++count; }
    void onSnapshotConflict(CloudDataAdapter*, mvutil::CloudStorageSnapshot*) override { ++count; }
    void onDataDeleted(CloudDataAdapter*) override { ++count; }
    void onDataDeleteFailed(CloudDataAdapter*) override { ++count; }
    // One counter for all kinds of notice: a request that ended twice, or in two different ways,
    // shows up as 2.
    int count = 0;
};

// Switches off the storage's own replies and feeds it single answers through answer, which deliver
// then hands to the waiting popups and adapters.
class CloudSyncSoakTest : public kmtest::CloudPopupFixture {
protected:
    void SetUp() override {
        CloudPopupFixture::SetUp();
        // The test answers every request itself.
        storage->answers = false;
        PlayerProfile::sharedInstance()->setCloudSyncEnabled(true);
    }

    // Returns a copy of the list because closing popups changes the layer's children. The pointers
    // own nothing and are meant for use before further frames run.
    static std::vector<CloudSyncPopup*> openPopups() {
        std::vector<CloudSyncPopup*> popups;
        for (gannet::GNNode* child :
             gannet::GNArrayElements<gannet::GNNode>(NotificationManager::sharedInstance()->getChildren())) {
            if (auto* popup = dynamic_cast<CloudSyncPopup*>(child)) {
                popups.push_back(popup);
            }
        }
        return popups;
    }
    // Ends a popup the way its buttons do.
    static void closeLikeAPlayer(CloudSyncPopup* popup) {
        if (auto* conflict = dynamic_cast<CloudSyncResolveConflictPopup*>(popup)) {
            conflict->giveUp();
        } else if (auto* initial = dynamic_cast<InitialCloudsyncPopup*>(popup)) {
            if (initial->getButton()) {
                initial->getPopup()->cancel(initial->getButton());
            }
        } else if (auto* settings = dynamic_cast<CloudSyncSettingsPopup*>(popup)) {
            if (settings->getCloseButton()->isEnabled()) {
                settings->getPopup()->cancel(settings->getCloseButton());
            }
        }
    }
    // Presses the button of every message frame still showing.
    static void acknowledgeMessages() {
        for (gannet::GNNode* child :
             gannet::GNArrayElements<gannet::GNNode>(NotificationManager::sharedInstance()->getChildren())) {
            auto* frame = dynamic_cast<Popup*>(child);
            // One left button, no right one and a label as content mark a plain message. Questions
            // with a choice of buttons are left alone.
            if (frame && frame->isOpen() && frame->getLeftButtons().size() == 1 && frame->getRightButtons().empty() &&
                dynamic_cast<gannet::GNLabelTTF*>(frame->getContent())) {
                frame->cancel(frame->getLeftButtons().front().get());
            }
        }
    }
    static void deliver() { deliverAnswers(); }
    // One answer of the cloud, chosen by the number.
    void answer(unsigned choice) {
        const std::string bundle = KestrelMoorCloudManager::kSnapshotName;
        // Null as long as nothing has been stored; the cases below that need a save then either
        // create one or stay silent.
        mvutil::CloudStorageSnapshot* current = storage->find(bundle).get();
        // Seven of the eight values name an answer and the last is silence. The saved and conflict
        // answers are silent too while there is no save.
        switch (choice % 8) {
        case 0: {
            // The copied list holds the snapshots until the answer is delivered; the plain
            // pointers made inside live only for the call.
            std::vector<kmtest::ScriptedCloudStorage::Snapshot> list = storage->snapshots;
            storage->answer([list](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
                std::vector<mvutil::CloudStorageSnapshot*> plain(list.begin(), list.end());
                delegate->onReceivedSnapshots(id, plain);
            });
            break;
        }
        case 1:
            storage->answer([](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
                delegate->onFailedToReceiveSnapshots(id);
            });
            break;
        case 2:
            if (!current) {
                // An opened answer has to carry a snapshot, so the first one is made from the
                // current profile, with a payload that can be unpacked.
                const std::vector<unsigned char> bytes = SnapshotPayload::buildBytes();
                current = storage->putSnapshot(bundle, std::string(bytes.begin(), bytes.end()));
            }
            // Captured as a holding pointer, so the snapshot outlives any change in the storage
            // before delivery.
            storage->answer([held = kmtest::ScriptedCloudStorage::Snapshot(current)](
                                mvutil::CloudStorageDelegate* delegate,
                                const std::string& id) { delegate->onSnapshotOpened(id, held, false); });
            break;
        case 3:
            storage->answer([bundle](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
                delegate->onFailedToOpenSnapshot(id, bundle);
            });
            break;
        case 4:
            if (current) {
                storage->answer([held = kmtest::ScriptedCloudStorage::Snapshot(current)](
                                    mvutil::CloudStorageDelegate* delegate,
                                    const std::string& id) { delegate->onSnapshotSaved(id, held); });
            }
            break;
        case 5:
            storage->answer([bundle](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
                delegate->onFailedToSaveSnapshot(id, bundle);
            });
            break;
        case 6:
            if (current) {
                // Set on the stored snapshot itself, so the storage's own entry carries the
                // conflict as well.
                current->setConflictData(mvutil::CloudStorageConflictData::create("c"));
                storage->answer([held = kmtest::ScriptedCloudStorage::Snapshot(current)](
                                    mvutil::CloudStorageDelegate* delegate,
                                    const std::string& id) { delegate->onSnapshotOpenConflict(id, held); });
            }
            break;
        default:
            // Silence.
            break;
        }
    }
};

TEST_F(CloudSyncSoakTest, EveryRequestEndsInOneNoticeOrStaysPending) {
    // A fixed seed gives the same sequence of numbers on every run, so the phase and step in a
    // failure message can be reached again.
    std::mt19937 random(20140611);
    for (int phase = 0; phase < 6; ++phase) {
        std::shared_ptr<CloudDataAdapter> adapter =
            KestrelMoorCloudManager::sharedInstance()->getAdapter(KestrelMoorCloudManager::kSnapshotName);
        EXPECT_TRUE(phase == 0 || !adapter->hasPendingRequest()) << "a new adapter after the last holder let go";
        EndingNotices notices;
        // The test listens beside whatever popups are open, on the adapter they share for this
        // name.
        adapter->addListener(&notices);
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE("phase " + std::to_string(phase) + " step " + std::to_string(step));
            // Kept from before the step, since the checks compare what was pending then with what
            // is pending after it.
            const bool pendingBefore = adapter->hasPendingRequest();
            const int32_t kindBefore = adapter->getRequest();
            const int noticesBefore = notices.count;
            // Values 0 to 5 each pick one action, and 6 to 9 all deliver an answer, so about four
            // steps in ten are answers.
            const unsigned what = random() % 10;
            int32_t issued = CloudDataAdapter::kNone;
            if (what == 0) {
                CloudSyncSettingsPopup::create();
            } else if (what == 1) {
                InitialCloudsyncPopup::create(nullptr, nullptr);
            } else if (what == 2) {
                const std::vector<CloudSyncPopup*> popups = openPopups();
                if (!popups.empty()) {
                    closeLikeAPlayer(popups[random() % popups.size()]);
                }
            } else if (what == 3) {
                issued = CloudDataAdapter::kDownload;
                adapter->requestDownload();
            } else if (what == 4) {
                issued = CloudDataAdapter::kUpload;
                SnapshotInfo info = SnapshotInfo::fromProfile();
                // The description is put together from the other fields, so it can be built only
                // after they are filled from the profile.
                info.description = info.buildDescription();
                adapter->uploadData(SnapshotPayload::build(), info);
            } else if (what == 5) {
                // Off in about one of four cases, so sync is on most of the time and popups keep
                // making requests.
                PlayerProfile::sharedInstance()->setCloudSyncEnabled(random() % 4 != 0);
            } else {
                answer(random());
                deliver();
            }
            runFor(0.1f);
            const bool pendingAfter = adapter->hasPendingRequest();
            const int heard = notices.count - noticesBefore;
            // Only the test's own requests and the answers have a fixed count of notices. Opening
            // or closing popups and switching sync may start or end requests by themselves, so
            // those steps are not checked.
            if (issued != CloudDataAdapter::kNone) {
                // A request of another kind ends the pending one with a notice, while one of the
                // same kind adds none. With a download pending, an upload that stays pending gives
                // 1 + 0 = 1; a second download that stays pending gives 0 + 0 = 0.
                const int replaced = pendingBefore && kindBefore != issued ? 1 : 0;
                EXPECT_EQ(heard, replaced + (pendingAfter ? 0 : 1));
            } else if (what >= 6) {
                // A save or conflict report of the cloud is passed on even when it ends no request.
                EXPECT_LE(heard, 1);
                if (pendingBefore && !pendingAfter) {
                    EXPECT_EQ(heard, 1);
                }
                EXPECT_FALSE(!pendingBefore && pendingAfter) << "an answer starts no request";
            }
        }
        // The counter lives on the stack of this phase while popups may keep the adapter longer,
        // so it must be taken off before it goes out of scope.
        adapter->removeListener(&notices);
        adapter.reset();
        // Popups are closed after every second phase only; after the others they stay open and
        // carry over into the next one.
        if (phase % 2 == 1) {
            for (int round = 0; round < 4; ++round) {
                for (CloudSyncPopup* popup : openPopups()) {
                    closeLikeAPlayer(popup);
                }
                // A list arriving lets popups that wait for one unlock their buttons, so the next
                // round can close them.
                answer(0);
                deliver();
                runFor(1.0f);
            }
        }
    }
    // One round may not be enough: giving up a conflict is what frees the settings below it. The
    // limit of six keeps a popup that never closes from hanging the test, and the check below then
    // fails.
    for (int round = 0; round < 6 && !openPopups().empty(); ++round) {
        acknowledgeMessages();
        for (CloudSyncPopup* popup : openPopups()) {
            closeLikeAPlayer(popup);
        }
        deliver();
        runFor(1.0f);
    }
    // Closing in the last round can leave messages of its own, which are acknowledged and given
    // time to go.
    acknowledgeMessages();
    runFor(1.0f);
    EXPECT_TRUE(openPopups().empty());
    // Asked once all popups are gone, to show that none of them left a request behind.
    EXPECT_FALSE(KestrelMoorCloudManager::sharedInstance()->getAdapter(KestrelMoorCloudManager::kSnapshotName)
                     ->hasPendingRequest());
}

} // namespace
