/*
 * Checks how a sync manager starts and drops the shared storage manager, hands out adapters, and
 * keeps track of the snapshot list request that may be on its way. Some tests build the manager
 * directly to watch its own start; the others take a started one on the scripted backend from the
 * fixture. The storage manager is one shared instance, so the effect of a start or a shutdown is
 * read from it and not from the sync manager alone. Tests that need a request to stay open turn
 * the automatic answers off and supply the ending themselves.
 */
#include "brisquell/cloud/CloudSyncManager.h"

#include "brisquell/cloud/CloudSyncFixture.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/social/SocialGamingManager.h"
#include "support/LogCapture.h"
#include "support/SocialGamingRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using brisquell::CloudDataAdapter;
using kmtest::TestSyncManager;
using mvutil::CloudStorageManager;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

class CloudSyncManagerTest : public kmtest::CloudSyncFixture {};

TEST_F(CloudSyncManagerTest, StartConfiguresAndStartsTheModuleOnce) {
    struct Case {
        // Only bit 0 decides about debug logs: 6 is binary 110, so it gives "false" although flags
        // are set.
        int32_t flags;
        const char* debugLogs;
    } const cases[] = {{0, "false"}, {1, "true"}, {6, "false"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The shared instance outlives a single case, so it is purged to let every start begin
        // with an uninitialised one.
        CloudStorageManager::purgeSharedInstance();
        kmtest::LogCapture capture;
        // Built directly and not through startedManager(), which would declare the module with the
        // scripted backend first. This way the "dummy" type from start() itself takes effect.
        TestSyncManager manager("Cloud", c.flags);
        manager.start();
        CloudStorageManager* storage = CloudStorageManager::sharedInstance();
        EXPECT_TRUE(manager.isStarted());
        EXPECT_TRUE(storage->isInitialized());
        EXPECT_EQ(storage->getModuleBackend("Cloud"), "dummy");
        EXPECT_EQ(storage->getItemData("Cloud", "googleplay.debug.logs"), c.debugLogs);
        // A repeated start must do nothing. The capture covers both calls, so a warning from
        // either of them would show.
        manager.start();
        EXPECT_THAT(capture.take(), Not(HasSubstr("Warning")));
        // hasFlag() takes the index of a bit, not a mask: index 0 answers for the value 1.
        EXPECT_EQ(manager.hasFlag(0), (c.flags & 1) != 0);
    }
}

TEST_F(CloudSyncManagerTest, DisabledSyncStartsNothingAndAdaptersReportIt) {
    TestSyncManager manager("Cloud", 0);
    // Must be set before start(), which asks once whether sync may run.
    manager.enabled = false;
    manager.start();
    EXPECT_FALSE(manager.isStarted());
    EXPECT_FALSE(CloudStorageManager::sharedInstance()->isInitialized());
    // Adapters can be had from a manager that never started; they report the reason as their
    // state.
    EXPECT_EQ(manager.getAdapter("slot")->getState(), CloudDataAdapter::kStateSyncDisabled);
}

TEST_F(CloudSyncManagerTest, ShutdownAndDestructionDropTheStorageManager) {
    {
        auto manager = startedManager();
        manager->shutdown();
        EXPECT_FALSE(manager->isStarted());
        // After the drop, sharedInstance() gives an instance that has not been initialised, so
        // this call does not bring the old one back.
        EXPECT_FALSE(CloudStorageManager::sharedInstance()->isInitialized());
        // A shutdown is not final: the same manager can be started again and initialises the new
        // storage manager.
        manager->start();
        EXPECT_TRUE(CloudStorageManager::sharedInstance()->isInitialized());
    }
    // The block has destroyed a running manager, which has the same effect as an explicit
    // shutdown.
    EXPECT_FALSE(CloudStorageManager::sharedInstance()->isInitialized());
}

TEST_F(CloudSyncManagerTest, OneLiveAdapterPerSnapshotName) {
    auto manager = startedManager();
    std::shared_ptr<CloudDataAdapter> first = manager->getAdapter("slot");
    EXPECT_EQ(manager->getAdapter("slot"), first);
    EXPECT_NE(manager->getAdapter("other"), first);
    // Shows that the manager does not own its adapters. Once the caller's pointer is gone the
    // adapter dies, and the next request for the name has to build a new one instead of returning
    // null.
    std::weak_ptr<CloudDataAdapter> gone = first;
    first.reset();
    EXPECT_TRUE(gone.expired());
    std::shared_ptr<CloudDataAdapter> second = manager->getAdapter("slot");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getSnapshotName(), "slot");

    // A destroyed adapter is no longer a delegate: answers after it are safe.
    second.reset();
    // Makes the backend call its delegates when no adapter is left.
    storage()->login();
    deliverAnswers();
}

TEST_F(CloudSyncManagerTest, OneSnapshotListRequestAtATimeAndLoginAsksForOne) {
    auto manager = startedManager();
    EXPECT_FALSE(manager->isGooglePlayBackend());
    EXPECT_TRUE(manager->isBackendReady());
    // Keeps the first list request open, so that the second call meets it and sends nothing.
    storage()->answers = false;
    manager->requestSnapshots();
    manager->requestSnapshots();
    EXPECT_TRUE(manager->isLoadingSnapshots());
    EXPECT_THAT(storage()->requests, ElementsAre("loadSnapshots"));

    // Even an empty list counts as an answer and ends the request.
    storage()->answer([](mvutil::CloudStorageDelegate* d, const std::string& id) { d->onReceivedSnapshots(id, {}); });
    deliverAnswers();
    EXPECT_FALSE(manager->isLoadingSnapshots());

    storage()->answers = true;
    // The successful login makes the manager ask for the list without a further call from the
    // test.
    manager->login();
    deliverAnswers();
    // The requests were not cleared, so the first entry is the one from the start of the test.
    EXPECT_THAT(storage()->requests, ElementsAre("loadSnapshots", "login", "loadSnapshots"));
    EXPECT_FALSE(manager->isLoadingSnapshots());
}

// A list request can end without a list: a failed login and a logout must clear the flag too. If
// one of them left it set, later list requests would be held back.
TEST_F(CloudSyncManagerTest, AnswersThatEndAListRequestClearTheLoadingFlag) {
    auto manager = startedManager();
    const std::function<void(brisquell::CloudSyncManager&)> endings[] = {
        [](brisquell::CloudSyncManager& m) { m.onLoginFailure("Cloud"); },
        [](brisquell::CloudSyncManager& m) { m.onLogoutSuccess("Cloud"); },
        [](brisquell::CloudSyncManager& m) { m.onReceivedSnapshots("Cloud", {}); },
        [](brisquell::CloudSyncManager& m) { m.onFailedToReceiveSnapshots("Cloud"); },
    };
    storage()->answers = false;
    for (const auto& ending : endings) {
        manager->requestSnapshots();
        EXPECT_TRUE(manager->isLoadingSnapshots());
        // The callback is made directly on the manager. The next round can then send a request
        // again, which checks that the flag was really cleared.
        ending(*manager);
        EXPECT_FALSE(manager->isLoadingSnapshots());
    }
}

TEST_F(CloudSyncManagerTest, GooglePlayBackendIsReadyOnlyWithASignedInPlayer) {
    kmtest::ScriptedCloudStorage::registerBackendType("googleplay");
    auto manager = startedManager(0, "googleplay");
    std::shared_ptr<CloudDataAdapter> adapter = manager->getAdapter("slot");
    EXPECT_TRUE(manager->isGooglePlayBackend());
    EXPECT_FALSE(manager->isBackendReady());
    EXPECT_EQ(adapter->getState(), CloudDataAdapter::kStateBackendNotReady);
    EXPECT_EQ(manager->getAdapter("other")->getState(), CloudDataAdapter::kStateBackendNotReady);

    kmtest::SocialGamingRecorder::start();
    kmtest::SocialGamingRecorder::signIn("p", "Admiral");
    // No callback reached the manager or the adapter after the sign-in. Both work out readiness
    // when they are asked, so the same adapter now gives a different state.
    EXPECT_TRUE(manager->isBackendReady());
    EXPECT_EQ(adapter->getState(), CloudDataAdapter::kStateNoSnapshot);
    // The signed-in player is not part of the fixture's manager, so it is signed out here to keep
    // it from later tests.
    kmtest::SocialGamingRecorder::signOut();
}

TEST_F(CloudSyncManagerTest, DebugLinesNameModuleAndCallback) {
    auto manager = startedManager(1);
    mvutil::CloudStorageSnapshot* slot = mvutil::CloudStorageSnapshot::create("Cloud", "slot", "", 0, 0);
    // Starts after the manager does, which leaves the lines of the start out of the text.
    kmtest::LogCapture capture;
    manager->onSnapshotUIClosed("Cloud");
    manager->onReceivedSnapshots("Cloud", {slot});
    manager->onFailedToOpenSnapshot("Cloud", "slot");
    manager->onSnapshotOpened("Cloud", slot, false);
    const std::string text = capture.take();
    EXPECT_THAT(text, HasSubstr("Gannet: CloudSyncManager: Cloud: onSnapshotUIClosed()\n"));
    // The snapshot is listed on an indented line directly below the callback. Matching both as one
    // string also checks that nothing comes between them.
    EXPECT_THAT(text, HasSubstr("Gannet: CloudSyncManager: Cloud: onReceivedSnapshots()\n"
                                "Gannet: CloudSyncManager:   - snapshot: slot\n"));
    EXPECT_THAT(text, HasSubstr("Gannet: CloudSyncManager: Cloud: onFailedToOpenSnapshot(id: slot)\n"));
    EXPECT_THAT(text, HasSubstr("Gannet: CloudSyncManager: Cloud: onSnapshotOpened(id: slot, new: 0)\n"));

    // A second manager with bit 0 clear; the callback is made on it alone, so the first manager's
    // logging does not interfere.
    auto quiet = startedManager(0);
    kmtest::LogCapture none;
    quiet->onSnapshotUIClosed("Cloud");
    EXPECT_THAT(none.take(), Not(HasSubstr("CloudSyncManager")));
}

} // namespace
