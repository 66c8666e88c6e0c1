/*
 * Runs a cloud storage module through the manager against two real stores: a folder on disk and a
 * WebDAV collection on a local Apache server. Requests go to the manager, work is done on a worker
 * thread, and answers come back to a delegate that writes each one down as a short text line. The
 * tests therefore issue requests, settle, and only then compare the lines, whose order is part of
 * what is checked.
 */
#include "service/platform/CloudStorageBackendStore.h"

#include "service/cloud/CloudStorageManager.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/core/WorkerThread.h"
#include "support/ApacheDavServer.h"
#include "support/LogCapture.h"
#include "support/ResourceFolders.h"
#include "support/ScriptedCloudStorage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <future>
#include <string>
#include <vector>

using mvutil::CloudStorageManager;
using mvutil::CloudStorageSnapshot;
using testing::ElementsAre;

namespace {

// Turns callbacks into text so that one ElementsAre can check kind, order and payload together.
// The number after an opened snapshot is its data size in bytes, so "opened slot new 0" is a
// fresh, empty slot.
class FolderAnswers : public mvutil::CloudStorageDelegate {
public:
    void onLoginSuccess(const std::string&) override { lines.push_back("login"); }
    void onReceivedSnapshots(const std::string&, const std::vector<CloudStorageSnapshot*>& snapshots) override {
        lines.push_back("received " + std::to_string(snapshots.size()));
    }
    void onSnapshotOpened(const std::string&, CloudStorageSnapshot* snapshot, bool isNew) override {
        lines.push_back("opened " + snapshot->getName() + (isNew ? " new" : "") + " " +
                        std::to_string(snapshot->getData()->getSize()));
    }
    void onSnapshotSaved(const std::string&, CloudStorageSnapshot* snapshot) override {
        lines.push_back("saved " + snapshot->getName());
    }
    void onFailedToOpenSnapshot(const std::string&, const std::string& name) override {
        lines.push_back("open failed " + name);
    }
    std::vector<std::string> lines;
};

class CloudStorageBackendStoreTest : public kmtest::CloudStorageFixture {
protected:
    static CloudStorageManager* manager() { return CloudStorageManager::sharedInstance(); }
    // The worker's answers so far, delivered.
    static void settle() {
        // The marker task is queued behind the requests already made, so once its promise is
        // fulfilled the worker has got past them. Only then are the answers handed over;
        // delivering earlier could miss some. Waiting also keeps the promise alive until the task
        // has used it.
        std::promise<void> done;
        mvutil::WorkerThread::sharedInstance()->addTask([&done] { done.set_value(); });
        done.get_future().wait();
        deliverAnswers();
    }
};

TEST_F(CloudStorageBackendStoreTest, AModuleOnAFolderSavesListsAndOpensThroughTheBridge) {
    kmtest::ResourceFolders folders;
    kmtest::TemporaryFolder cloud;
    EXPECT_EQ(mvinternal::CloudStorageBackendStore::prepareFolder(cloud.path("shared")), "");
    mvinternal::CloudStorageBackendStore::declareModule("CloudStoragePlugin", cloud.path("shared"));
    manager()->initModules();
    EXPECT_EQ(manager()->getModuleBackend(""), "folder");
    EXPECT_TRUE(manager()->isCloudStorageAvailable(""));
    FolderAnswers log;
    manager()->addDelegate(&log, "");

    manager()->login("");
    // The slot does not exist yet, so this strict open must fail, while the plain open that
    // follows creates it. Swapping the two would make both succeed.
    manager()->openExistingSnapshot("slot", "");
    manager()->openSnapshot("slot", "");
    settle();
    CloudStorageSnapshot* snapshot = manager()->findSnapshot("slot", "");
    ASSERT_NE(snapshot, nullptr);
    std::string bytes = "saved bytes";
    // "saved bytes" is 11 characters long, which is the size the last expected line reports after
    // reopening.
    snapshot->setDataBytes(bytes.size(), reinterpret_cast<unsigned char*>(&bytes[0]), true);
    manager()->saveSnapshot(snapshot, "");
    manager()->loadSnapshots(true, "");
    settle();
    manager()->reopenSnapshot(snapshot, "");
    settle();
    EXPECT_THAT(log.lines, ElementsAre("login", "open failed slot", "opened slot new 0", "saved slot", "received 1",
                                       "opened slot 11"));
    // The log lives on this test's stack, so the manager must let go of it before the test
    // returns.
    manager()->removeDelegate(&log, "");
}

TEST_F(CloudStorageBackendStoreTest, AModuleOnAWebDavCollectionSignsInWithTheDataFoldersPrivateCredentials) {
    kmtest::ApacheDavServer dav("player", "secret");
    ASSERT_TRUE(dav.start());
    // The same credentials are tried twice: with 0644 the group and others may read the file and
    // the module falls back to "dummy"; with 0600 only the owner may, and "webdav" is chosen.
    for (const mode_t mode : {0644, 0600}) {
        kmtest::ResourceFolders folders;
        const std::string credentials = folders.writablePath(mvinternal::CloudStorageBackendStore::kCredentialsFile);
        std::ofstream(credentials) << "player:secret\n";
        // The mode is set explicitly because the one a new file gets depends on the umask.
        ASSERT_EQ(chmod(credentials.c_str(), mode), 0);
        // A fresh manager for each mode, so that the backend picked in the first round can't carry
        // over into the second.
        CloudStorageManager::purgeSharedInstance();
        kmtest::LogCapture capture;
        mvinternal::CloudStorageBackendStore::declareWebDavModule("CloudStoragePlugin", dav.url());
        manager()->initModules();
        if (mode != 0600) {
            EXPECT_EQ(manager()->getModuleBackend(""), "dummy");
            const std::string logged = capture.take();
            EXPECT_THAT(logged, testing::HasSubstr("The cloud's WebDAV credentials are refused"));
            EXPECT_THAT(logged, testing::Not(testing::HasSubstr("secret")));
            continue;
        }
        EXPECT_EQ(manager()->getModuleBackend(""), "webdav");
        FolderAnswers log;
        manager()->addDelegate(&log, "");
        manager()->login("");
        manager()->openSnapshot("slot", "");
        settle();
        manager()->loadSnapshots(true, "");
        settle();
        // The slot counts as received although nothing was saved to it: opening it was enough to
        // make it listed.
        EXPECT_THAT(log.lines, ElementsAre("login", "opened slot new 0", "received 1"));
        manager()->removeDelegate(&log, "");
    }
}

} // namespace
