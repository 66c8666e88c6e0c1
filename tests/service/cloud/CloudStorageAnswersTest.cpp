/*
 * Feeds numbered answers into the manager's message entry point and checks the outcome from two
 * sides: the callbacks, logged as lines of text, and the snapshot records the module holds
 * afterwards. The fixture declares the module "Cloud" with the scripted backend, initialises it
 * and registers the log, so a test needs just send or describe to play the platform. Because the
 * log compares as a whole list, an unexpected callback fails a test as surely as an absent one.
 * One test runs without the fixture to see how the game's default configuration behaves, and the
 * last goes the other way, from manager calls to backend requests.
 */
#include "service/cloud/CloudStorageManager.h"

#include "service/cloud/CloudStorageConflictData.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "support/LogCapture.h"
#include "support/ScriptedCloudStorage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using mvutil::CloudStorageManager;
using mvutil::CloudStorageSnapshot;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Joins the names with commas inside brackets, so no snapshots give "[]" and two give "[a,b]".
std::string namesOf(const std::vector<CloudStorageSnapshot*>& snapshots) {
    std::string names;
    for (CloudStorageSnapshot* snapshot : snapshots) {
        names += (names.empty() ? "" : ",") + snapshot->getName();
    }
    return "[" + names + "]";
}

// Writes one line per callback; at logout it notes how many snapshots the module still lists.
class AnswerLog : public mvutil::CloudStorageDelegate {
public:
    void onLoginSuccess(const std::string& id) override { lines.push_back("login " + id); }
    void onLogoutSuccess(const std::string& id) override {
        // Asking the manager from inside the callback shows the order of events: "listed 0" means
        // the snapshots were dropped before the delegate was told.
        lines.push_back("logout, listed " +
                        std::to_string(CloudStorageManager::sharedInstance()->getSnapshots(id).size()));
    }
    void onReceivedSnapshots(const std::string&, const std::vector<CloudStorageSnapshot*>& snapshots) override {
        lines.push_back("received " + namesOf(snapshots));
    }
    void onSnapshotOpened(const std::string&, CloudStorageSnapshot* snapshot, bool isNew) override {
        lines.push_back("opened " + snapshot->getName() + (isNew ? " new" : ""));
    }
    void onSnapshotOpenConflict(const std::string&, CloudStorageSnapshot* snapshot) override {
        lines.push_back("conflict " + snapshot->getName());
    }
    void onSnapshotSaved(const std::string&, CloudStorageSnapshot* snapshot) override {
        lines.push_back("saved " + snapshot->getName());
    }
    void onSnapshotDeleted(const std::string& id, CloudStorageSnapshot* snapshot) override {
        // Still whole during the call, already gone from the module.
        const bool stillFound = CloudStorageManager::sharedInstance()->findSnapshot(snapshot->getName(), id);
        lines.push_back("deleted " + snapshot->getName() + (stillFound ? " still found" : ""));
    }
    void onFailedToSaveSnapshot(const std::string&, const std::string& name) override {
        lines.push_back("save failed " + name);
    }
    void onSnapshotSelected(const std::string&, CloudStorageSnapshot* snapshot, bool flag) override {
        lines.push_back("selected " + snapshot->getName() + (flag ? " 1" : " 0"));
    }
    // Callbacks in the order they came; tests compare the entire list.
    std::vector<std::string> lines;
};

class CloudStorageAnswersTest : public kmtest::CloudStorageFixture {
protected:
    void SetUp() override {
        CloudStorageFixture::SetUp();
        // The backend has to be declared before initModules, which builds the modules from what
        // has been configured up to then.
        manager()->setItemData("module.Cloud", "scripted");
        manager()->initModules();
        // An empty identifier registers the log for modules that have no delegate of their own,
        // which is the case for "Cloud" here.
        manager()->addDelegate(&log, "");
    }
    void TearDown() override {
        // The log is a member of the fixture, so it is taken off the manager before it is
        // destroyed.
        manager()->removeDelegate(&log, "");
        CloudStorageFixture::TearDown();
    }

    static CloudStorageManager* manager() { return CloudStorageManager::sharedInstance(); }

    // Delivers one answer as the message handler does: a block the manager does not keep is freed here.
    static bool send(int32_t code, const std::vector<std::string>& arguments, const std::string& bytes = "",
                     const std::string& moduleId = "Cloud") {
        // Empty bytes travel as a null pointer with size 0. Others are copied into a new[] block,
        // since a block the manager keeps has to outlive this call; the return value tells which
        // side must free it.
        unsigned char* data = nullptr;
        if (!bytes.empty()) {
            data = new unsigned char[bytes.size()];
            std::memcpy(data, bytes.data(), bytes.size());
        }
        const bool kept = manager()->onNativeMessage(code, moduleId, arguments, bytes.size(), data);
        if (!kept) {
            delete[] data;
        }
        return kept;
    }
    // Answer 15 carries name, description and two numbers, and creates the record if the name is
    // new. The second number is fixed at 2.
    static void describe(const std::string& name, const std::string& bytes = "", const std::string& value = "1") {
        send(15, {name, "about " + name, value, "2"}, bytes);
    }
    static CloudStorageSnapshot* find(const std::string& name) { return manager()->findSnapshot(name, "Cloud"); }
    // Tells a null data object, shown as "(none)", from one that exists but is empty, shown as "".
    static std::string text(mvutil::GNData* data) {
        return data ? std::string(reinterpret_cast<const char*>(data->getBytes()), data->getSize()) : "(none)";
    }

    AnswerLog log;
};

TEST(CloudStorageGameConfigurationTest, TheDummyIsNeverAvailableAndNeverAnswers) {
    // This test does not use the fixture, so it provides the autorelease pool that create needs
    // and starts from a new manager.
    gannet::GNPoolManager::sharedPoolManager()->push();
    CloudStorageManager::purgeSharedInstance();
    CloudStorageManager* manager = CloudStorageManager::sharedInstance();
    AnswerLog log;
    manager->addDelegate(&log, "");
    // Before initModules: nothing, and the manager's own empty list.
    EXPECT_FALSE(manager->isCloudStorageAvailable(""));
    // The address is kept to be compared after initialisation, when the list has to come from the
    // module instead.
    const std::vector<CloudStorageSnapshot*>* before = &manager->getSnapshots("");
    EXPECT_TRUE(before->empty());
    manager->initModules();
    EXPECT_FALSE(manager->isCloudStorageAvailable(""));
    manager->login("");
    manager->loadSnapshots(true, "");
    manager->openSnapshot("slot", "");
    CloudStorageSnapshot* snapshot = CloudStorageSnapshot::create("CloudStoragePlugin", "slot", "", 0, 0);
    manager->saveSnapshot(snapshot, "");
    manager->requestCoverImage(snapshot, "");
    mvutil::Framework::runMainThreadTasks();
    // A second run also picks up work that the first one may have queued.
    mvutil::Framework::runMainThreadTasks();
    EXPECT_THAT(log.lines, IsEmpty());
    EXPECT_TRUE(manager->getSnapshots("").empty());
    EXPECT_NE(&manager->getSnapshots(""), before);
    // Creating a snapshot does not enter it in the module's list, so it cannot be found by name.
    EXPECT_EQ(manager->findSnapshot("slot", ""), nullptr);
    manager->removeDelegate(&log, "");
    CloudStorageManager::purgeSharedInstance();
    gannet::GNPoolManager::purgePoolManager();
}

TEST_F(CloudStorageAnswersTest, AListKeepsWhatThePlatformNamesAndLeavesConflictCopiesOut) {
    describe("s1");
    describe("conflict://s1");
    send(4, {"s1", "conflict://s1"});
    EXPECT_THAT(log.lines, ElementsAre("received [s1]"));
    EXPECT_NE(find("conflict://s1"), nullptr);

    // Records that a new list does not name are dropped, so an empty list clears them all, the
    // conflict copy included.
    send(4, {});
    EXPECT_THAT(log.lines, ElementsAre("received [s1]", "received []"));
    EXPECT_EQ(find("s1"), nullptr);
    EXPECT_EQ(find("conflict://s1"), nullptr);
}

TEST_F(CloudStorageAnswersTest, ADescriptionUpdatesTheSameRecordAndOwnsItsBytes) {
    EXPECT_TRUE(send(15, {"s1", "first", "7", "8"}, "abc"));
    CloudStorageSnapshot* snapshot = find("s1");
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(text(snapshot->getData()), "abc");
    EXPECT_EQ(snapshot->getSaveValue(), 7);
    EXPECT_EQ(snapshot->getSecondValue(), 8);
    // Attached by hand so that the next description can be seen to remove it.
    snapshot->setConflictData(mvutil::CloudStorageConflictData::create("c1"));

    // No bytes were sent, so there is no block to keep and the answer returns false. The text "x"
    // reads as 0 while "-9" reads as -9.
    EXPECT_FALSE(send(15, {"s1", "second", "x", "-9"}));
    EXPECT_EQ(find("s1"), snapshot);
    EXPECT_EQ(snapshot->getDescription(), "second");
    EXPECT_EQ(snapshot->getSaveValue(), 0);
    EXPECT_EQ(snapshot->getSecondValue(), -9);
    // After an answer without bytes the data object is still there, with size 0; callers need no
    // null check.
    EXPECT_EQ(snapshot->getData()->getSize(), 0u);
    EXPECT_EQ(snapshot->getConflictData(), nullptr);
}

TEST_F(CloudStorageAnswersTest, ConflictVersionsGatherUnderOneIdentifierBeforeTheReport) {
    describe("s1", "mine");
    // No versions have been gathered for s1 yet, so answer 8 is not passed on to the delegates.
    send(8, {"s1", "c1"});
    EXPECT_THAT(log.lines, IsEmpty());

    EXPECT_TRUE(send(17, {"c1", "s1", "local", "3", "4"}, "here"));
    mvutil::CloudStorageConflictData* conflict = find("s1")->getConflictData();
    ASSERT_NE(conflict, nullptr);
    EXPECT_TRUE(send(18, {"c1", "s1", "remote", "5", "6"}, "there"));
    // Answer 17 fills the local side and 18 the remote one. The same identifier reuses the
    // conflict object: the local side is overwritten, and its data becomes null for lack of bytes,
    // while the remote side keeps 5, 6 and "there".
    EXPECT_FALSE(send(17, {"c1", "s1", "local again", "9", "9"}));
    EXPECT_EQ(find("s1")->getConflictData(), conflict);
    EXPECT_EQ(conflict->getLocalDescription(), "local again");
    EXPECT_EQ(conflict->getLocalData(), nullptr);
    EXPECT_EQ(conflict->getRemoteSaveValue(), 5);
    EXPECT_EQ(conflict->getRemoteSecondValue(), 6);
    EXPECT_EQ(text(conflict->getRemoteData()), "there");

    // The gathered versions belong to c1, so a report naming c2 stays silent; the matching one
    // after it reaches the delegate.
    send(8, {"s1", "c2"});
    EXPECT_THAT(log.lines, IsEmpty());
    send(8, {"s1", "c1"});
    EXPECT_THAT(log.lines, ElementsAre("conflict s1"));

    // Another identifier starts a new conflict object, so nothing of the local side gathered under
    // c1 carries over.
    EXPECT_TRUE(send(18, {"c2", "s1", "newer", "1", "1"}, "x"));
    EXPECT_NE(find("s1")->getConflictData(), conflict);
    EXPECT_EQ(find("s1")->getConflictData()->getIdentifier(), "c2");
    EXPECT_EQ(find("s1")->getConflictData()->getLocalData(), nullptr);
    // Unknown snapshots take no conflict data.
    EXPECT_FALSE(send(17, {"c1", "nobody", "", "0", "0"}, "x"));
}

TEST_F(CloudStorageAnswersTest, SnapshotAnswersNeedAKnownSnapshot) {
    // These answers act on an existing record; for an unknown name they neither call a delegate
    // nor create one.
    for (int32_t code : {6, 9, 11, 13}) {
        send(code, {"unknown", "1"});
    }
    EXPECT_THAT(log.lines, IsEmpty());

    describe("s1");
    describe("s2");
    send(6, {"s1", "1"});
    // Answer 13 takes "1" as true; "yes" is not a number and gives the 0 seen in "selected s1 0".
    send(13, {"s1", "yes"});
    send(9, {"s1"});
    send(11, {"s1"});
    EXPECT_EQ(find("s1"), nullptr);
    send(14, {"s2", "1"});
    EXPECT_EQ(manager()->getPendingSnapshot(), find("s2"));
    // A name the module does not know clears the pending snapshot instead of leaving s2 in place.
    send(14, {"gone", "1"});
    EXPECT_EQ(manager()->getPendingSnapshot(), nullptr);
    // Until this logout s2 was still known; the log line "listed 0" shows it was gone before the
    // callback.
    send(2, {});
    EXPECT_EQ(find("s2"), nullptr);
    EXPECT_THAT(log.lines,
                ElementsAre("opened s1 new", "selected s1 0", "saved s1", "deleted s1", "logout, listed 0"));
}

TEST_F(CloudStorageAnswersTest, AnAnswerShorterThanItsCodeReadsIsDroppedWithAWarning) {
    kmtest::LogCapture capture;
    // The argument count is checked before anything is stored, so no record s1 appears and the
    // block comes back to be freed by send.
    EXPECT_FALSE(send(15, {"s1"}, "bytes"));
    EXPECT_FALSE(send(17, {"c1", "s1"}, "bytes"));
    send(8, {"s1"});
    EXPECT_EQ(find("s1"), nullptr);
    EXPECT_THAT(capture.take(), HasSubstr("Cloud storage answer 15 of module \"Cloud\" dropped: 1 arguments, 4 needed"));
    // The failures name their snapshot when they can.
    send(10, {});
    // Unlike the answers above, a failed save without arguments is still reported, with an empty
    // name.
    EXPECT_THAT(log.lines, ElementsAre("save failed "));
}

TEST_F(CloudStorageAnswersTest, RequestsReachTheBackendThroughThePlatformClass) {
    kmtest::ScriptedCloudStorage* storage = kmtest::ScriptedCloudStorage::last();
    // With answers off the scripted backend just records requests, so no callback mixes in.
    storage->answers = false;
    EXPECT_TRUE(manager()->isCloudStorageAvailable("Cloud"));
    manager()->logout("Cloud");
    manager()->showSnapshots("title", true, false, "Cloud");
    manager()->openExistingSnapshot("slot", "Cloud");
    describe("slot");
    manager()->requestCoverImage(find("slot"), "Cloud");
    // openExistingSnapshot arrives as "reopen". The describe call adds no entry, because it is an
    // answer to the manager and not a request from it.
    EXPECT_THAT(storage->requests, ElementsAre("logout", "showSnapshots", "reopen slot", "cover slot"));
}

} // namespace
