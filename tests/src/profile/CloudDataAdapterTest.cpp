/*
 * Drives the cloud adapter and its manager against a scripted storage that records the requests it
 * gets and answers when the test delivers the answers. A test makes a request on the adapter,
 * delivers once or twice, then compares two lists: the requests the storage saw and the events the
 * listener wrote into the log. The "state" entries carry the adapter's state as a number; read
 * next to the getState checks, 1 is kSyncOff, 3 is kNoSnapshot and 7 is kDownloading. The last
 * test carries one profile's files through the cloud into a second data folder.
 */
#include "src/profile/CloudDataAdapter.h"

#include "src/profile/KestrelMoorCloudManager.h"
#include "src/level/LevelData.h"
#include "src/profile/PlayerProfile.h"
#include "src/profile/SnapshotPayload.h"
#include "support/CloudSaveSupport.h"
#include "support/FreshProfile.h"
#include "support/LogCapture.h"
#include "support/MapFixture.h"
#include "support/ResourceFolders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using kestrelmoor::CloudDataAdapter;
using kestrelmoor::KestrelMoorCloudManager;
using kestrelmoor::PlayerProfile;
using kestrelmoor::SnapshotInfo;
using testing::ElementsAre;

namespace {

constexpr const char* kBundle = "kestrelmoor.bundle";
constexpr const char* kModule = "CloudStoragePlugin";

// Each test starts with sync on and one adapter for the bundle, its listener already attached, so
// the log holds what the test itself sets off.
class CloudDataAdapterGameTest : public kmtest::CloudStorageFixture {
protected:
    void SetUp() override {
        CloudStorageFixture::SetUp();
        // Sync goes on before the scripted cloud starts, because the manager registers with the
        // storage only while it is on.
        PlayerProfile::sharedInstance()->setCloudSyncEnabled(true);
        storage = kmtest::startScriptedCloud();
        ASSERT_NE(storage, nullptr);
        adapter = KestrelMoorCloudManager::sharedInstance()->getAdapter(kBundle);
        adapter->addListener(&listener);
    }
    void TearDown() override {
        // The adapter is let go before the manager that handed it out, and the profile goes last.
        adapter.reset();
        KestrelMoorCloudManager::purgeSharedInstance();
        CloudStorageFixture::TearDown();
        kmtest::purgeProfile();
    }
    // Works on a local copy because create takes a non-const pointer, which the const text cannot
    // give.
    static mvutil::GNData* data(const std::string& text) {
        std::string bytes = text;
        return mvutil::GNData::create(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data()), true);
    }
    static SnapshotInfo info(const std::string& description, int64_t played = 0) {
        SnapshotInfo made;
        made.description = description;
        made.playedSeconds = played;
        return made;
    }

    kmtest::ResourceFolders folders;
    kmtest::ScriptedCloudStorage* storage = nullptr;
    std::shared_ptr<CloudDataAdapter> adapter;
    std::vector<std::string> log;
    // Takes the address of log, so it is declared after it. Members are destroyed in reverse
    // order, which would end the listener before the adapter that was given its address; TearDown
    // resets the adapter first for that reason.
    kmtest::CloudEventLog listener{&log};
};

TEST_F(CloudDataAdapterGameTest, AListKeepsTheBundleAndDeletesTheRest) {
    storage->putSnapshot(kBundle, "bytes")->setDescription("Ann\nCaptain\n120\n0\nid-1\n3\n950\nPhone\n1.0.3\n");
    storage->putSnapshot("old", "other");
    adapter->requestSnapshots();
    deliverAnswers();
    // One list request is enough for both snapshots: the one named after the bundle becomes the
    // current snapshot, and the other name is answered with a delete.
    EXPECT_THAT(storage->requests, ElementsAre("loadSnapshots", "delete old"));
    EXPECT_THAT(log, ElementsAre("state 5", "info kestrelmoor.bundle Ann", "state 4"));
    ASSERT_NE(adapter->getCurrentSnapshot(), nullptr);
    EXPECT_EQ(adapter->getCurrentSnapshot()->getName(), kBundle);
    EXPECT_EQ(storage->find("old").get(), nullptr);
}

TEST_F(CloudDataAdapterGameTest, AnUploadIntoAnEmptyCloudOpensTheBundleThenSaves) {
    adapter->uploadData(data("payload"), info("desc", 42));
    // The upload is counted when it is requested, before the cloud has answered anything.
    EXPECT_EQ(PlayerProfile::sharedInstance()->getUploadCount(), 1);
    deliverAnswers();
    deliverAnswers();
    // The bundle does not exist yet, so the upload has to run through a list, an open and a save,
    // which is why the answers are delivered twice.
    EXPECT_THAT(storage->requests, ElementsAre("loadSnapshots", "open kestrelmoor.bundle", "save kestrelmoor.bundle payload"));
    EXPECT_THAT(log, ElementsAre("state 3", "state 5", "info none", "state 6", "sent", "state 4"));
    // The played seconds given with the upload, 42, travel as the snapshot's save value.
    EXPECT_EQ(storage->find(kBundle)->getSaveValue(), 42);
    EXPECT_EQ(storage->find(kBundle)->getDescription(), "desc");
    EXPECT_EQ(adapter->getCurrentSnapshot()->getData()->getSize(), 0u) << "the sent bytes are not kept";
}

TEST_F(CloudDataAdapterGameTest, AnEmptyCloudLeavesADownloadWaiting) {
    adapter->requestDownload();
    deliverAnswers();
    EXPECT_THAT(storage->requests, ElementsAre("loadSnapshots")) << "nothing is created for a download";
    // The state stays at 7 after "info none": with no snapshot to open, the download neither fails
    // nor ends, but stays pending.
    EXPECT_THAT(log, ElementsAre("state 3", "state 7", "info none"));
    EXPECT_EQ(adapter->getState(), CloudDataAdapter::kDownloading);
}

TEST_F(CloudDataAdapterGameTest, ANewRequestFailsAnotherKindButReplacesItsOwnSilently) {
    // Without answers the first request is still pending when the next one arrives, which is the
    // situation under test.
    storage->answers = false;
    adapter->requestDownload();
    adapter->uploadData(data("first"), info("1"));
    EXPECT_THAT(log, ElementsAre("state 3", "state 7", "receive failed", "state 5")) << "the download fails first";
    log.clear();
    adapter->uploadData(data("second"), info("2"));
    EXPECT_TRUE(log.empty()) << "the first upload is replaced without a notice";
    // The pending upload is the second one, with its own description, so the first is gone and not
    // queued behind it.
    ASSERT_NE(adapter->getPendingUpload(), nullptr);
    EXPECT_EQ(adapter->getPendingUpload()->info.description, "2");
    EXPECT_EQ(adapter->getRequest(), CloudDataAdapter::kUpload);
}

TEST_F(CloudDataAdapterGameTest, WithSyncOffADownloadFailsAtOnce) {
    PlayerProfile::sharedInstance()->setCloudSyncEnabled(false);
    adapter->requestDownload();
    // The failure is reported within the call itself: no answers are delivered here, and the
    // storage sees no request.
    EXPECT_THAT(log, ElementsAre("state 1", "receive failed"));
    EXPECT_EQ(adapter->getState(), CloudDataAdapter::kSyncOff);
    EXPECT_TRUE(storage->requests.empty());
    log.clear();
    adapter->updateState();
    EXPECT_TRUE(log.empty()) << "an unchanged state is not reported again";
}

TEST_F(CloudDataAdapterGameTest, AFailedListLoadLetsTheNextOneStart) {
    storage->answers = false;
    adapter->requestDownload();
    ASSERT_TRUE(KestrelMoorCloudManager::sharedInstance()->isLoadingSnapshots());
    adapter->requestSnapshots();
    EXPECT_THAT(storage->requests, ElementsAre("loadSnapshots")) << "a second load waits for the first";
    // The storage gives no answer of its own here, so the failure is passed to the registered
    // delegate by hand.
    storage->answer([](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
        delegate->onFailedToReceiveSnapshots(id);
    });
    deliverAnswers();
    EXPECT_FALSE(KestrelMoorCloudManager::sharedInstance()->isLoadingSnapshots());
    EXPECT_EQ(adapter->getState(), CloudDataAdapter::kNoSnapshot) << "not Busy for good";
    EXPECT_THAT(log, ElementsAre("state 3", "state 7", "state 5", "receive failed", "state 3"));
    adapter->requestSnapshots();
    // Two loads in total, the failed one and this one: the request made while the first was
    // running started none of its own, then or later.
    EXPECT_THAT(storage->requests, ElementsAre("loadSnapshots", "loadSnapshots"));
}

TEST_F(CloudDataAdapterGameTest, ADownloadOpensTheSnapshotAndHandsItsBytesOver) {
    storage->putSnapshot(kBundle, "cloud bytes");
    adapter->requestDownload();
    deliverAnswers();
    // The bytes arrive with the opening, not with the list, and the adapter returns to its idle
    // state after it has handed them over.
    EXPECT_THAT(log, ElementsAre("state 3", "state 7", "info kestrelmoor.bundle from the cloud", "received cloud bytes",
                                 "state 4"));
    EXPECT_FALSE(adapter->hasPendingRequest());
}

TEST_F(CloudDataAdapterGameTest, AnswersOfOtherModulesAndSnapshotsAreIgnored) {
    mvutil::CloudStorageSnapshot* other = mvutil::CloudStorageSnapshot::create(kModule, "other", "", 0, 0);
    adapter->requestDownload();
    log.clear();
    // The three calls each miss in one way: the right module with another snapshot, another
    // module's list, and the right module with a failure for another name. None may end the
    // download that waits for the bundle.
    adapter->onSnapshotOpened(kModule, other, false);
    adapter->onReceivedSnapshots("Elsewhere", {});
    adapter->onFailedToOpenSnapshot(kModule, "other");
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(adapter->hasPendingRequest());
}

TEST_F(CloudDataAdapterGameTest, PopupsShareOneAdapterUntilTheLastLetsGo) {
    std::shared_ptr<CloudDataAdapter> second = KestrelMoorCloudManager::sharedInstance()->getAdapter(kBundle);
    EXPECT_EQ(second, adapter);
    storage->answers = false;
    adapter->requestDownload();
    adapter->removeListener(&listener);
    adapter.reset();
    // With the last shared pointer gone the adapter ends together with its unanswered download.
    // The manager then makes a new one, which has neither the request nor a snapshot; had it kept
    // a pointer of its own, the old request would still be there.
    second.reset();
    adapter = KestrelMoorCloudManager::sharedInstance()->getAdapter(kBundle);
    EXPECT_FALSE(adapter->hasPendingRequest());
    EXPECT_EQ(adapter->getCurrentSnapshot(), nullptr);
}

TEST_F(CloudDataAdapterGameTest, TheManagerRegistersOnlyWithSyncOn) {
    KestrelMoorCloudManager* manager = KestrelMoorCloudManager::sharedInstance();
    PlayerProfile::sharedInstance()->setCloudSyncEnabled(false);
    manager->enable();
    EXPECT_FALSE(manager->isRegistered());
    PlayerProfile::sharedInstance()->setCloudSyncEnabled(true);
    manager->enable();
    EXPECT_TRUE(manager->isRegistered());
    // The description holds an escape sequence that clears a terminal's screen, and a line break.
    // Written raw, it would act on whoever views the log and split the entry in two.
    storage->putSnapshot(kBundle, "x")->setDescription("Ann\x1b[2J\nLine");
    kmtest::LogCapture capture;
    manager->requestSnapshots();
    deliverAnswers();
    EXPECT_FALSE(manager->isLoadingSnapshots());
    const std::string logged = capture.take();
    EXPECT_NE(logged.find("\"Ann\\x1b[2J\\nLine\""), std::string::npos) << logged;
    EXPECT_EQ(logged.find('\x1b'), std::string::npos) << "the description is escaped";
}

} // namespace

namespace {

// Maps the name of each file that takes part in the sync to its bytes. Other files in the folder
// are left out, and the map's sorted keys make two folders comparable whatever order they are
// listed in.
std::map<std::string, std::string> savedFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (kestrelmoor::SnapshotPayload::isSynchronisedName(name)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

TEST_F(CloudDataAdapterGameTest, TwoDataFoldersSyncThroughTheCloud) {
    kmtest::MapFixture::loadDescription(R"({
      "tiles": [{"key": "grass", "baseCost": 1}],
      "campaigns": [{"id": 1, "levels": [{"id": 3, "width": 2, "height": 2}, {"id": 12, "width": 2, "height": 2}]}]})");
    folders.writable.write("level3-0.sav", "battle three");
    folders.writable.write("level12-0.sav", "battle twelve");
    PlayerProfile* first = PlayerProfile::sharedInstance();
    first->setPlayerName("Ann");
    first->setGold(950);
    first->unlockLevel(12);
    first->save();
    SnapshotInfo info = SnapshotInfo::fromProfile();
    info.description = info.buildDescription();
    adapter->uploadData(kestrelmoor::SnapshotPayload::build(), info);
    deliverAnswers();
    deliverAnswers();
    ASSERT_THAT(log, testing::Contains("sent"));
    const std::string prefix = "save kestrelmoor.bundle ";
    // The adapter does not keep the bytes it sent, so the payload is taken from the text of the
    // last request, which must be the save.
    ASSERT_EQ(storage->requests.back().compare(0, prefix.size(), prefix), 0);
    const std::string uploaded = storage->requests.back().substr(prefix.size());
    const std::map<std::string, std::string> firstFiles = savedFiles(folders.writable.path());
    // The two battles and the profile's own "user.sav".
    ASSERT_EQ(firstFiles.size(), 3u);
    // A purge saves the profile once more, so it has to happen while the first folder is still the
    // one in use.
    PlayerProfile::purgeSharedInstance();

    {
        kmtest::ResourceFolders second;
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        EXPECT_NE(profile->getPlayerName(), "Ann");
        // Yes to the first-start question.
        profile->setCloudSyncEnabled(true);
        // The platform fills the snapshot's bytes when it opens it.
        storage->find(kBundle)->setData(data(uploaded));
        log.clear();
        adapter->requestDownload();
        deliverAnswers();
        ASSERT_THAT(log, testing::Contains(testing::StartsWith("received #head")));
        ASSERT_EQ(kestrelmoor::SnapshotPayload::apply(storage->find(kBundle)->getData()),
                  kestrelmoor::SnapshotPayload::kApplied);
        EXPECT_EQ(savedFiles(second.writable.path()), firstFiles);
        EXPECT_EQ(profile->getPlayerName(), "Ann");
        EXPECT_EQ(profile->getGold(), 950);
        EXPECT_TRUE(profile->isLevelUnlocked(12));
        EXPECT_TRUE(profile->isCloudSyncEnabled());
        // Purged inside the block, while the second folder still exists to take the last save.
        kmtest::purgeProfile();
    }
    // The level tables outlive the fixture, so the two levels loaded above are cleared for the
    // tests that follow.
    kestrelmoor::LevelData::resetAllTablesForTesting();
}

} // namespace
