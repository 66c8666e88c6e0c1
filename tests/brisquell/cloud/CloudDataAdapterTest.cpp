/*
 * Drives a cloud data adapter against a scripted storage backend and checks the states it reports,
 * the requests it sends and the events its listener hears. Each test starts with a fresh storage
 * manager, sync manager and adapter for the snapshot "slot" of module "Cloud". Calls on the
 * adapter leave entries in storage()->requests, deliverAnswers() lets the backend's answers
 * arrive, and the listener writes the outcome into log. Where a test needs a failure, a conflict
 * or an open request, it turns the automatic answers off and sends an answer by hand or none.
 */
#include "brisquell/cloud/CloudDataAdapter.h"

#include "brisquell/cloud/CloudSyncFixture.h"
#include "service/cloud/CloudStorageConflictData.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/social/SocialGamingManager.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using brisquell::CloudDataAdapter;
using brisquell::SnapshotInfo;
using kmtest::RecordingListener;
using mvutil::CloudStorageDelegate;
using mvutil::CloudStorageSnapshot;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// Owns the manager and the adapter under test. Both can be replaced in the middle of a test
// through restart(), so pointers taken from them must not be kept across that call.
class CloudDataAdapterTest : public kmtest::CloudSyncFixture {
protected:
    void SetUp() override {
        CloudSyncFixture::SetUp();
        restart();
    }
    void TearDown() override {
        // The adapter asks the manager whether sync may run, so it goes first, and both go before
        // the base fixture is torn down.
        adapter.reset();
        manager.reset();
        CloudSyncFixture::TearDown();
    }

    // A fresh storage manager, sync manager and adapter (with the listener), and an empty log.
    void restart(int32_t flags = 0, const std::string& backend = "scripted") {
        // The old objects go before the shared storage manager is purged, and the purge comes
        // before startedManager(), because the backend type is fixed when the storage manager
        // builds its modules. Bit 0 of flags turns the debug lines on.
        adapter.reset();
        manager.reset();
        mvutil::CloudStorageManager::purgeSharedInstance();
        manager = startedManager(flags, backend);
        adapter = manager->getAdapter("slot");
        adapter->addListener(&listener);
        // Loops call restart() once per case, so without this a case would still see the events of
        // the one before.
        log.clear();
    }

    // Lists the snapshots so that the adapter holds the one of its name; forgets what was heard.
    void holdListedSnapshot() {
        adapter->refresh();
        deliverAnswers();
        // A fatal assertion in a helper leaves only the helper. The test is marked as failed, but
        // its body runs on.
        ASSERT_NE(adapter->getCurrentSnapshot(), nullptr);
        log.clear();
        storage()->requests.clear();
    }

    std::unique_ptr<kmtest::TestSyncManager> manager;
    std::shared_ptr<CloudDataAdapter> adapter;
    // The adapter is given a plain pointer to this member. The listener is destroyed before the
    // adapter member, so TearDown() has to drop the adapter first.
    RecordingListener listener{&log};
};

TEST_F(CloudDataAdapterTest, FirstUpdateReportsTheStateTheManagerAllows) {
    struct Case {
        const char* name;
        bool enabled;
        const char* backend;
        bool loading;
        int32_t state;
    } const cases[] = {
        {"ready, no snapshot", true, "scripted", false, CloudDataAdapter::kStateNoSnapshot},
        {"sync disabled", false, "scripted", false, CloudDataAdapter::kStateSyncDisabled},
        {"signed-out googleplay", true, "googleplay", false, CloudDataAdapter::kStateBackendNotReady},
        {"list on its way", true, "scripted", true, CloudDataAdapter::kStateBusy},
    };
    // Gives the scripted backend a second type name, so that the manager sees a Google Play
    // backend while the test still controls the answers.
    kmtest::ScriptedCloudStorage::registerBackendType("googleplay");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(0, c.backend);
        // Set after the start on purpose: a manager that is disabled earlier does not start at
        // all.
        manager->enabled = c.enabled;
        if (c.loading) {
            // The answer is not delivered, so the list request is still open when the adapter
            // looks at the manager.
            manager->requestSnapshots();
        }
        // A callback for the right module is enough to make the adapter work out its state and
        // report it for the first time.
        adapter->onLoginSuccess("Cloud");
        EXPECT_THAT(log, ElementsAre("state " + std::to_string(c.state)));
        // Nothing has changed since, so a further callback must not repeat the state.
        adapter->onSnapshotUIClosed("Cloud");
        EXPECT_EQ(log.size(), 1u);
    }
}

TEST_F(CloudDataAdapterTest, SaveToANewSnapshotThenLoadItBack) {
    brisquell::ByteBuffer data = bytes("payload");
    // The adapter takes over the bytes, which leaves the caller's buffer empty. The description
    // and the 42 from the info end up on the stored snapshot.
    adapter->save(std::move(data), SnapshotInfo("slot", "first save", 0, 42));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(adapter->getState(), CloudDataAdapter::kStateBusy);
    // A save without a held snapshot goes through a list, an open and the save itself. Later
    // requests depend on earlier answers, so one delivery is not relied on to finish it.
    deliverAnswers();
    deliverAnswers();
    EXPECT_THAT(storage()->requests, ElementsAre("loadSnapshots", "open slot", "save slot payload"));
    // State 3 means no snapshot and 5 means busy with the list. "info none" says that the list
    // held no snapshot of this name, and 6 covers the save itself. The success is reported before
    // the adapter returns to 3.
    EXPECT_THAT(log, ElementsAre("state 3", "state 5", "info none", "state 6", "saved", "state 3"));
    EXPECT_EQ(storage()->find("slot")->getSaveValue(), 42);
    EXPECT_EQ(storage()->find("slot")->getDescription(), "first save");

    log.clear();
    adapter->load();
    deliverAnswers();
    // The bytes are reported while 7, loading, is still the last state heard; 4 follows only
    // afterwards. A listener must not wait for 4 before it takes the data.
    EXPECT_THAT(log, ElementsAre("state 7", "info slot 42", "info slot 42", "loaded payload", "state 4"));
}

TEST_F(CloudDataAdapterTest, LoadReopensAListedSnapshotWithoutData) {
    // Empty data makes the listed snapshot one whose bytes are still missing, so load() cannot
    // answer from what it holds and has to reopen it.
    storage()->putSnapshot("slot", "");
    holdListedSnapshot();
    adapter->load();
    EXPECT_THAT(storage()->requests, ElementsAre("reopen slot"));
    EXPECT_EQ(adapter->getState(), CloudDataAdapter::kStateLoading);
    // The platform fills the snapshot's bytes when it opens it.
    std::string text = "abc";
    // The bytes must be in place before the answer is delivered, since the listener reads them
    // from the snapshot during that callback.
    storage()->find("slot")->setData(
        mvutil::GNData::create(text.size(), reinterpret_cast<unsigned char*>(text.data()), true));
    deliverAnswers();
    EXPECT_THAT(log, ElementsAre("state 7", "info slot 0", "loaded abc", "state 4"));
}

// The adapter has one pending request at a time, so a save pushes out a waiting load, and the
// load's failure is heard first. With a snapshot held the adapter then passes through 4 to the
// save in 6; without one it reports 5, because the list is still unanswered.
TEST_F(CloudDataAdapterTest, SaveWhileALoadIsPendingFailsTheLoad) {
    struct Case {
        const char* name;
        bool holdsSnapshot;
        std::vector<std::string> heard;
    } const cases[] = {
        {"snapshot held", true, {"load failed", "state 4", "state 6"}},
        {"no snapshot", false, {"load failed", "state 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.holdsSnapshot) {
            storage()->putSnapshot("slot", "");
            holdListedSnapshot();
        }
        // Without automatic answers the load cannot finish before the save arrives.
        storage()->answers = false;
        adapter->load();
        // With a snapshot the load waits for the reopen; without one it is still waiting for the
        // list, which counts as busy.
        EXPECT_EQ(adapter->getState(), c.holdsSnapshot ? CloudDataAdapter::kStateLoading : CloudDataAdapter::kStateBusy);
        log.clear();
        adapter->save(bytes("new"), SnapshotInfo());
        EXPECT_EQ(log, c.heard);
        EXPECT_EQ(adapter->getPendingRequest(), CloudDataAdapter::kRequestSave);
    }
}

// Both saves arrive before the list is answered. The second one's data takes the place of the
// first one's, so the backend sees a single save with "two". Unlike a load that is pushed out, the
// replaced save is not reported as failed.
TEST_F(CloudDataAdapterTest, ASecondSaveReplacesTheFirstWithoutAFailure) {
    adapter->save(bytes("one"), SnapshotInfo());
    adapter->save(bytes("two"), SnapshotInfo());
    deliverAnswers();
    deliverAnswers();
    EXPECT_THAT(log, Not(testing::Contains("save failed")));
    EXPECT_THAT(log, testing::Contains("saved"));
    EXPECT_THAT(storage()->requests, ElementsAre("loadSnapshots", "open slot", "save slot two"));
}

// A list may hold a name more than once. Here "slot" comes with the values 1 and 3, and the
// adapter ends up with the later entry, so the info reports 3.
TEST_F(CloudDataAdapterTest, KeepsTheLastListedSnapshotOfItsName) {
    CloudStorageSnapshot* first = storage()->putSnapshot("slot", "a", 1);
    storage()->putSnapshot("other", "b", 2);
    CloudStorageSnapshot* second = storage()->putSnapshot("slot", "c", 3);
    adapter->refresh();
    deliverAnswers();
    EXPECT_EQ(adapter->getCurrentSnapshot(), second);
    EXPECT_NE(adapter->getCurrentSnapshot(), first);
    EXPECT_THAT(log, ElementsAre("state 5", "info slot 3", "state 4"));
}

TEST_F(CloudDataAdapterTest, DeleteNeedsTheSnapshotAndReportsTheResult) {
    // With no snapshot held the request is dropped quietly: the listener hears only the state, no
    // failure, and nothing stays pending.
    adapter->deleteSnapshot();
    EXPECT_THAT(storage()->requests, IsEmpty());
    EXPECT_THAT(log, ElementsAre("state 3"));
    EXPECT_FALSE(adapter->hasPendingRequest());

    storage()->putSnapshot("slot", "x");
    holdListedSnapshot();
    adapter->deleteSnapshot();
    deliverAnswers();
    EXPECT_THAT(storage()->requests, ElementsAre("delete slot"));
    // As with a save, the result is heard before the state that follows it.
    EXPECT_THAT(log, ElementsAre("state 5", "deleted", "state 3"));
    EXPECT_EQ(storage()->find("slot"), nullptr);
}

// Each case pairs a request with a callback that rejects it and names the failure the listener
// must hear. The first case shows that a failed list ends a load even when a snapshot is already
// held.
TEST_F(CloudDataAdapterTest, FailureAnswersFailThePendingRequest) {
    struct Case {
        const char* name;
        std::function<void(CloudDataAdapter&)> request;
        std::function<void(CloudStorageDelegate*, const std::string&)> answer;
        const char* failure;
    } const cases[] = {
        {"list fails a load", [](CloudDataAdapter& a) { a.load(); },
         [](CloudStorageDelegate* d, const std::string& id) { d->onFailedToReceiveSnapshots(id); }, "load failed"},
        {"open fails a save", [](CloudDataAdapter& a) { a.save(brisquell::ByteBuffer("x"), SnapshotInfo()); },
         [](CloudStorageDelegate* d, const std::string& id) { d->onFailedToOpenSnapshot(id, "slot"); }, "save failed"},
        {"save fails", [](CloudDataAdapter& a) { a.save(brisquell::ByteBuffer("x"), SnapshotInfo()); },
         [](CloudStorageDelegate* d, const std::string& id) { d->onFailedToSaveSnapshot(id, "slot"); }, "save failed"},
        {"delete fails", [](CloudDataAdapter& a) { a.deleteSnapshot(); },
         [](CloudStorageDelegate* d, const std::string& id) { d->onFailedToDeleteSnapshot(id, "slot"); },
         "delete failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        storage()->answers = false;
        // Hands the adapter its snapshot directly, without a list request. Because the snapshot
        // has no data, the load also has to ask the backend and stays pending like the other
        // requests.
        adapter->onReceivedSnapshots("Cloud", {storage()->putSnapshot("slot", "")});
        c.request(*adapter);
        EXPECT_TRUE(adapter->hasPendingRequest());
        log.clear();
        storage()->answer(c.answer);
        deliverAnswers();
        // State changes are in the log as well, so only the presence of the failure is checked.
        EXPECT_THAT(log, testing::Contains(c.failure));
        EXPECT_FALSE(adapter->hasPendingRequest());
        // The bytes of a failed save are dropped, so a caller that wants to try again has to
        // supply them again.
        EXPECT_EQ(adapter->getPendingData(), nullptr);
    }
}

TEST_F(CloudDataAdapterTest, ConflictEndsTheRequestWithoutAFailureAndShowsWhileTheSnapshotCarriesIt) {
    CloudStorageSnapshot* cloud = storage()->putSnapshot("slot", "");
    holdListedSnapshot();
    storage()->answers = false;
    adapter->save(bytes("mine"), SnapshotInfo());
    // The snapshot must carry its conflict data before the answer arrives, so that the adapter
    // finds it there when it works out state 8.
    cloud->setConflictData(mvutil::CloudStorageConflictData::create("c1"));
    log.clear();
    storage()->answer([cloud](CloudStorageDelegate* d, const std::string& id) { d->onSnapshotOpenConflict(id, cloud); });
    deliverAnswers();
    // The listener hears the conflict instead of "save failed", and the bytes of the interrupted
    // save are not kept for after the choice.
    EXPECT_THAT(log, ElementsAre("conflict slot", "state 8"));
    EXPECT_EQ(adapter->getPendingData(), nullptr);

    // The chosen version goes to the platform with the snapshot; the adapter lets the snapshot go.
    log.clear();
    // The description and the 5 from this info are written onto the snapshot before it is sent,
    // replacing the values it had.
    adapter->resolveConflict(mvutil::GNData::create(0, nullptr, true), SnapshotInfo("slot", "chosen", 0, 5));
    EXPECT_THAT(storage()->requests, testing::Contains("resolve slot"));
    EXPECT_EQ(cloud->getDescription(), "chosen");
    EXPECT_EQ(cloud->getSaveValue(), 5);
    EXPECT_EQ(adapter->getCurrentSnapshot(), nullptr);
    EXPECT_THAT(log, ElementsAre("state 9"));
}

TEST_F(CloudDataAdapterTest, ResolvingASnapshotWithoutConflictSendsNothingAndStaysResolving) {
    storage()->putSnapshot("slot", "x");
    holdListedSnapshot();
    // The snapshot carries no conflict data, so no request goes out. The adapter still enters
    // state 9, and since no answer is due, delivering answers does not bring it out again.
    adapter->resolveConflict(mvutil::GNData::create(0, nullptr, true), SnapshotInfo());
    deliverAnswers();
    EXPECT_THAT(storage()->requests, IsEmpty());
    EXPECT_EQ(adapter->getState(), CloudDataAdapter::kStateResolving);
    EXPECT_THAT(log, ElementsAre("state 9"));

    // Null data ends the resolving state. What remains is the state without a snapshot, although
    // the adapter held one when the test began.
    adapter->resolveConflict(nullptr, SnapshotInfo());
    EXPECT_EQ(adapter->getState(), CloudDataAdapter::kStateNoSnapshot);
}

TEST_F(CloudDataAdapterTest, WithSyncDisabledALoadFailsAtOnce) {
    manager->enabled = false;
    adapter->load();
    // Both events come from load() itself, with no answer delivered. Here the state is heard
    // before the failure.
    EXPECT_THAT(log, ElementsAre("state 1", "load failed"));
    EXPECT_THAT(storage()->requests, IsEmpty());
}

// Listeners are called in the reverse of the order they were added. Both write into one vector, so
// their order shows, and the prefixes tell them apart.
TEST_F(CloudDataAdapterTest, LaterListenersHearFirst) {
    std::vector<std::string> heard;
    RecordingListener first(&heard, "A");
    RecordingListener second(&heard, "B");
    adapter->removeListener(&listener);
    adapter->addListener(&first);
    adapter->addListener(&second);
    adapter->refresh();
    EXPECT_THAT(heard, ElementsAre("B:state 5", "A:state 5"));
}

TEST_F(CloudDataAdapterTest, AnswersForAnotherModuleOrSnapshotChangeNothingAndLogNothing) {
    // Debug lines are switched on, since with them off their absence would prove nothing.
    restart(1);
    // A planted pending load makes a wrongly accepted answer visible, as it could end or fail the
    // request.
    adapter->setRequest(CloudDataAdapter::kRequestLoad);
    CloudStorageSnapshot* other = CloudStorageSnapshot::create("Cloud", "other", "", 0, 0);
    // Each answer names a foreign module or, with the module right, a snapshot of another name.
    // The adapter has to check both, because the storage manager's callbacks are not addressed to
    // one adapter.
    const std::function<void(CloudStorageDelegate*)> answers[] = {
        [](CloudStorageDelegate* d) { d->onLoginSuccess("Elsewhere"); },
        [](CloudStorageDelegate* d) { d->onLoginFailure("Elsewhere"); },
        [](CloudStorageDelegate* d) { d->onLogoutSuccess("Elsewhere"); },
        [other](CloudStorageDelegate* d) { d->onReceivedSnapshots("Elsewhere", {other}); },
        [](CloudStorageDelegate* d) { d->onFailedToReceiveSnapshots("Elsewhere"); },
        [other](CloudStorageDelegate* d) { d->onSnapshotOpened("Cloud", other, true); },
        [](CloudStorageDelegate* d) { d->onFailedToOpenSnapshot("Cloud", "other"); },
        [other](CloudStorageDelegate* d) { d->onSnapshotOpenConflict("Cloud", other); },
        [other](CloudStorageDelegate* d) { d->onSnapshotSaved("Cloud", other); },
        [](CloudStorageDelegate* d) { d->onFailedToSaveSnapshot("Cloud", "other"); },
        [other](CloudStorageDelegate* d) { d->onSnapshotDeleted("Cloud", other); },
        [](CloudStorageDelegate* d) { d->onFailedToDeleteSnapshot("Elsewhere", "slot"); },
        [other](CloudStorageDelegate* d) { d->onSnapshotSelected("Cloud", other, false); },
        [](CloudStorageDelegate* d) { d->onSnapshotUIClosed("Elsewhere"); },
    };
    // Capturing starts after restart(), so lines written while the manager starts do not count.
    kmtest::LogCapture capture;
    for (const auto& answer : answers) {
        answer(adapter.get());
    }
    EXPECT_THAT(capture.take(), Not(HasSubstr("CloudSync")));
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(adapter->getPendingRequest(), CloudDataAdapter::kRequestLoad);
}

// A debug line gives the module and the snapshot name joined by a bar, then the callback with its
// arguments; a true flag is printed as 1.
TEST_F(CloudDataAdapterTest, DebugLinesNameModuleSnapshotAndCallback) {
    restart(1);
    CloudStorageSnapshot* slot = CloudStorageSnapshot::create("Cloud", "slot", "", 0, 0);
    kmtest::LogCapture capture;
    adapter->onLoginSuccess("Cloud");
    adapter->onFailedToSaveSnapshot("Cloud", "slot");
    adapter->onSnapshotSelected("Cloud", slot, true);
    const std::string text = capture.take();
    EXPECT_THAT(text, HasSubstr("Gannet: CloudSync: Cloud|slot: onLoginSuccess()\n"));
    EXPECT_THAT(text, HasSubstr("Gannet: CloudSync: Cloud|slot: onFailedToSaveSnapshot(id: slot)\n"));
    EXPECT_THAT(text, HasSubstr("Gannet: CloudSync: Cloud|slot: onSnapshotSelected(id: slot, new: 1)\n"));
}

} // namespace
