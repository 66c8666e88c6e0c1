/*
 * Covers the manager between the game and its backends: reading configuration keys, building
 * modules once, passing requests down and handing answers up to delegates. Configuration has to
 * come before initModules, and requests take effect only after it, so the tests are built around
 * that moment. Scripted backends record what reaches them, while delegates write into a log owned
 * by the test. Answers travel through a queue, which is why tests flush it with deliverAnswers
 * before looking at the log.
 */
#include "service/cloud/CloudStorageManager.h"

#include "service/cloud/CloudStorageConflictData.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "support/LogCapture.h"
#include "support/ScriptedCloudStorage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using kmtest::ScriptedCloudStorage;
using mvutil::CloudStorageManager;
using mvutil::CloudStorageSnapshot;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// Writes "<name>:<callback>" for every answer it gets.
class RecordingDelegate : public mvutil::CloudStorageDelegate {
public:
    // Several delegates may share one log, so the order of calls between them can be checked as
    // well. The log is not owned and must outlive the delegate.
    RecordingDelegate(std::vector<std::string>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    void onLoginSuccess(const std::string& moduleId) override { mLog->push_back(mName + ":onLoginSuccess " + moduleId); }
    void onSnapshotOpened(const std::string& moduleId, CloudStorageSnapshot* snapshot, bool isNew) override {
        mLog->push_back(mName + ":onSnapshotOpened " + moduleId + " " + snapshot->getName() + (isNew ? " new" : ""));
    }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

// A delegate that is also an engine object, so registration retains it.
class ObjectDelegate : public gannet::GNObject, public mvutil::CloudStorageDelegate {};

// Nothing is declared in advance, because each test needs its own modules before initModules
// closes the configuration.
class CloudStorageManagerTest : public kmtest::CloudStorageFixture {
protected:
    // Fetched anew each time, since some tests purge the manager and a kept pointer would dangle.
    static CloudStorageManager* manager() { return CloudStorageManager::sharedInstance(); }
};

TEST_F(CloudStorageManagerTest, ItemsReachDeclaredModulesOfThisPlatformOnly) {
    kmtest::LogCapture capture;
    // The module is declared first; items for an undeclared one are dropped, as the "Other" row
    // shows.
    manager()->setItemData("module.Cloud", "dummy");
    // A key reads as an optional platform, then the module, then the item. The item keeps its own
    // dots: "Cloud.googleplay.debug.logs" is stored as "googleplay.debug.logs". The row with the
    // ios prefix is stored without it, those for android and linux are ignored, and an item that
    // was not stored reads as "".
    struct Item {
        const char* key;
        const char* module;
        const char* item;
        const char* stored;
    } const items[] = {
        {"Cloud.googleplay.debug.logs", "Cloud", "googleplay.debug.logs", "value"},
        {"ios.Cloud.on.ios", "Cloud", "on.ios", "value"},
        {"android.Cloud.on.android", "Cloud", "on.android", ""},
        {"linux.Cloud.on.linux", "Cloud", "on.linux", ""},
        {"Other.item", "Other", "item", ""},
    };
    // All keys are set before any is read, so an ignored key that disturbed another would show up
    // too.
    for (const Item& item : items) {
        manager()->setItemData(item.key, "value");
    }
    for (const Item& item : items) {
        EXPECT_EQ(manager()->getItemData(item.module, item.item), item.stored) << item.key;
    }
    EXPECT_THAT(capture.take(),
                HasSubstr("Warning: Warning: no module has been configured for the identifier Other\n"));

    // Declaring the module again gives it the new backend and drops the items set so far.
    manager()->setItemData("module.Scripted", "scripted");
    manager()->setItemData("Scripted.kept", "before");
    manager()->setItemData("module.Cloud", "scripted");
    manager()->setItemData("module.Scripted", "dummy");
    EXPECT_EQ(manager()->getItemData("Cloud", "googleplay.debug.logs"), "");
    EXPECT_EQ(manager()->getItemData("Scripted", "kept"), "");
    // Set after the last declaration of Cloud, so this value survives and can be compared after
    // initialisation.
    manager()->setItemData("Cloud.kept", "before");
    manager()->initModules();
    EXPECT_EQ(manager()->getModuleBackend("Cloud"), "scripted");
    EXPECT_EQ(manager()->getModuleBackend("Scripted"), "dummy");

    // From initModules on the configuration is closed: the item keeps "before", and a module
    // declared now has no backend, which reads as "null".
    kmtest::LogCapture late;
    manager()->setItemData("Cloud.kept", "after");
    manager()->setItemData("module.Late", "dummy");
    EXPECT_THAT(late.take(),
                HasSubstr("Warning: Cannot set item data for key Cloud.kept: Backend is already initialized."));
    EXPECT_EQ(manager()->getItemData("Cloud", "kept"), "before");
    EXPECT_EQ(manager()->getModuleBackend("Late"), "null");
}

TEST_F(CloudStorageManagerTest, InitModulesBuildsEveryConnectorOnceWithTheDummyForUnknownBackends) {
    manager()->setItemData("module.Alpha", "scripted");
    manager()->setItemData("module.Beta", "no such backend");
    // A declared module has no backend until initModules runs, and "null" is the name reported for
    // that state.
    EXPECT_EQ(manager()->getModuleBackend("Alpha"), "null");
    manager()->initModules();
    ScriptedCloudStorage* built = ScriptedCloudStorage::last();
    // A second call must build nothing; a repeated build would change the connector returned by
    // last.
    manager()->initModules();
    EXPECT_EQ(ScriptedCloudStorage::last(), built);
    EXPECT_EQ(manager()->getModule("Alpha", false), built);
    // A backend name nobody knows falls back to the dummy, so the module still exists.
    EXPECT_EQ(manager()->getModuleBackend("Beta"), "dummy");

    kmtest::LogCapture capture;
    // The empty identifier works only while there is a single module. With Alpha and Beta declared
    // it is ambiguous, which gives null and an error.
    EXPECT_EQ(manager()->getModule("", true), nullptr);
    EXPECT_EQ(manager()->getModule("Gamma", true), nullptr);
    const std::string log = capture.take();
    EXPECT_THAT(log, HasSubstr("Error: No module identifier given , but module list has more than on entry"));
    EXPECT_THAT(log, HasSubstr("Error: Module Gamma not found in module list"));

    // Purging destroys the connectors as well, so last returns null; the next call to manager
    // creates a new, uninitialised instance.
    CloudStorageManager::purgeSharedInstance();
    EXPECT_EQ(ScriptedCloudStorage::last(), nullptr);
    EXPECT_FALSE(manager()->isInitialized());
    // A new manager has only the module of the game's configuration.
    manager()->initModules();
    ASSERT_NE(manager()->getModule("", false), nullptr);
    EXPECT_EQ(manager()->getModule("", false)->getModuleId(), "CloudStoragePlugin");
    EXPECT_EQ(manager()->getModuleBackend(""), "dummy");
}

TEST_F(CloudStorageManagerTest, RequestsReachTheModuleOnlyOnceInitialised) {
    // The game's own module, so that it is the only one and the empty identifier names it.
    manager()->setItemData("module.CloudStoragePlugin", "scripted");
    CloudStorageSnapshot* snapshot = CloudStorageSnapshot::create("CloudStoragePlugin", "slot", "first", 7, 9);
    std::string bytes = "abc";
    snapshot->setData(mvutil::GNData::create(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data()), true));
    // Sent too early on purpose: the request is dropped, not queued, so the list of requests is
    // still empty after initModules.
    manager()->login("CloudStoragePlugin");
    manager()->initModules();
    ScriptedCloudStorage* storage = ScriptedCloudStorage::last();
    ASSERT_NE(storage, nullptr);
    storage->answers = false;
    EXPECT_TRUE(storage->requests.empty());

    manager()->login("CloudStoragePlugin");
    manager()->loadSnapshots(true, "");
    manager()->openSnapshot("slot", "CloudStoragePlugin");
    manager()->reopenSnapshot(snapshot, "CloudStoragePlugin");
    manager()->saveSnapshot(snapshot, "CloudStoragePlugin");
    manager()->deleteSnapshot(snapshot, "CloudStoragePlugin");
    // Without conflict data there is nothing to resolve and the request goes no further. Of the
    // two resolve calls only the later one appears in the list below.
    manager()->resolveSnapshotConflict(snapshot, "CloudStoragePlugin");
    snapshot->setConflictData(mvutil::CloudStorageConflictData::create("c1"));
    manager()->resolveSnapshotConflict(snapshot, "CloudStoragePlugin");
    // "save slot abc" shows that the snapshot's bytes reach the backend along with its name.
    EXPECT_THAT(storage->requests, ElementsAre("login", "loadSnapshots", "open slot", "reopen slot", "save slot abc",
                                               "delete slot", "resolve slot"));
}

TEST_F(CloudStorageManagerTest, AnswersReachTheModulesOwnDelegatesOrElseTheGeneralOnesAFrameLater) {
    manager()->setItemData("module.Cloud", "scripted");
    manager()->setItemData("module.Other", "scripted");
    manager()->initModules();
    std::vector<std::string> log;
    RecordingDelegate general(&log, "general");
    RecordingDelegate own(&log, "own");
    manager()->addDelegate(&general, "");
    manager()->addDelegate(&own, "Cloud");
    // Registering the same delegate again must not double its calls; the log below has a single
    // line from it.
    manager()->addDelegate(&own, "Cloud");

    // The backend is called directly, so this test depends on the way answers travel and not on
    // requests.
    static_cast<ScriptedCloudStorage*>(manager()->getModule("Cloud", false))->login();
    static_cast<ScriptedCloudStorage*>(manager()->getModule("Other", false))->openSnapshot("slot", true);
    // Nothing may arrive during the call itself; answers wait until deliverAnswers runs.
    EXPECT_TRUE(log.empty());
    deliverAnswers();
    // Cloud has a delegate of its own, which keeps the answer from the general one. Other has
    // none, so the general delegate gets it.
    EXPECT_THAT(log, ElementsAre("own:onLoginSuccess Cloud", "general:onSnapshotOpened Other slot new"));

    log.clear();
    // Once its own delegate is gone, Cloud falls back to the general one.
    manager()->removeDelegate(&own, "Cloud");
    static_cast<ScriptedCloudStorage*>(manager()->getModule("Cloud", false))->login();
    deliverAnswers();
    EXPECT_THAT(log, ElementsAre("general:onLoginSuccess Cloud"));
    manager()->removeDelegate(&general, "");
}

TEST_F(CloudStorageManagerTest, ObjectDelegatesAreRetainedOnceWhileRegistered) {
    auto* delegate = new ObjectDelegate();
    manager()->addDelegate(delegate, "Cloud");
    manager()->addDelegate(delegate, "Cloud");
    // One reference comes from new and one from the manager; the repeated registration adds none.
    EXPECT_EQ(delegate->retainCount(), 2u);
    manager()->removeDelegate(delegate, "Cloud");
    EXPECT_EQ(delegate->retainCount(), 1u);
    manager()->addDelegate(delegate, "");
    // Purging the manager has to give back the reference of a delegate that is still registered,
    // leaving the one from new, which the test releases itself.
    CloudStorageManager::purgeSharedInstance();
    EXPECT_EQ(delegate->retainCount(), 1u);
    delegate->release();
}

TEST_F(CloudStorageManagerTest, ADelegateRemovedDuringAnAnswerIsNotCalledAfterwards) {
    manager()->setItemData("module.Cloud", "scripted");
    manager()->initModules();
    std::vector<std::string> log;
    RecordingDelegate second(&log, "second");
    // Takes another delegate off the manager in the middle of an answer, which changes the list of
    // delegates while it is being worked through.
    class Remover : public mvutil::CloudStorageDelegate {
    public:
        explicit Remover(mvutil::CloudStorageDelegate* other) : mOther(other) {}
        void onLoginSuccess(const std::string& moduleId) override {
            CloudStorageManager::sharedInstance()->removeDelegate(mOther, moduleId);
        }

    private:
        mvutil::CloudStorageDelegate* mOther;
    } remover(&second);
    // The remover is registered first so that it can act before the second delegate's turn.
    manager()->addDelegate(&remover, "Cloud");
    manager()->addDelegate(&second, "Cloud");
    manager()->login("Cloud");
    deliverAnswers();
    // The second delegate was registered when the answer was queued, so what counts is whether it
    // still is when its turn comes.
    EXPECT_THAT(log, Not(testing::Contains("second:onLoginSuccess Cloud")));
    manager()->removeDelegate(&remover, "Cloud");
}

} // namespace
