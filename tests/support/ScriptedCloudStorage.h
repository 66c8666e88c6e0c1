#pragma once

#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNRetained.h"
#include "service/cloud/CloudStorageConnector.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/core/Framework.h"
#include "service/data/GNData.h"
#include "service/social/SocialGamingManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kmtest {

// A cloud-storage backend for tests, built by the manager for the backend types it is registered under.
// It keeps its snapshots in memory, writes every request into a log and answers as a platform would:
// through the main-thread queue, so an answer arrives at the next run of the queue, never inside the
// request. With answering off it only logs, and a test sends the answers it wants with answer().
class ScriptedCloudStorage : public mvinternal::CloudStorageConnector {
public:
    using Snapshot = gannet::GNRetained<mvutil::CloudStorageSnapshot>;
    using Answer = std::function<void(mvutil::CloudStorageDelegate* delegate, const std::string& moduleId)>;

    ScriptedCloudStorage(const std::string& moduleId, const std::string& backendType)
        : CloudStorageConnector(moduleId, backendType) {
        lastBuilt() = this;
    }
    ~ScriptedCloudStorage() override {
        if (lastBuilt() == this) {
            lastBuilt() = nullptr;
        }
    }

    // The first registration of a type name wins, so registering again in every test is harmless.
    static void registerBackendType(const std::string& backendType) {
        mvutil::CloudStorageManager::addModuleType(backendType, [](const std::string& moduleId, const std::string& type) {
            return new ScriptedCloudStorage(moduleId, type);
        });
    }
    // The connector built most recently, or null once it is gone.
    static ScriptedCloudStorage* last() { return lastBuilt(); }

    void login() override {
        record("login");
        reply([](mvutil::CloudStorageDelegate* delegate, const std::string& id) { delegate->onLoginSuccess(id); });
    }

    void loadSnapshots(bool flag) override {
        record(flag ? "loadSnapshots" : "loadSnapshots false");
        std::vector<Snapshot> list = snapshots;
        reply([list](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
            std::vector<mvutil::CloudStorageSnapshot*> plain(list.begin(), list.end());
            delegate->onReceivedSnapshots(id, plain);
        });
    }

    void openSnapshot(const std::string& name, bool create) override {
        record((create ? "open " : "reopen ") + name);
        Snapshot found = find(name);
        const bool isNew = !found && create;
        if (isNew) {
            found = mvutil::CloudStorageSnapshot::create(getModuleId(), name, "", 0, 0);
            snapshots.push_back(found);
        }
        if (!found) {
            reply([name](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
                delegate->onFailedToOpenSnapshot(id, name);
            });
            return;
        }
        reply([found, isNew](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
            delegate->onSnapshotOpened(id, found, isNew);
        });
    }

    void saveSnapshot(const std::string& name, const std::string& description, int64_t saveValue, size_t size,
                      const unsigned char* bytes) override {
        const std::string text = bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
        record("save " + name + " " + text);
        Snapshot found = find(name);
        if (!found) {
            reply([name](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
                delegate->onFailedToSaveSnapshot(id, name);
            });
            return;
        }
        found->setDescription(description);
        found->setSaveValue(saveValue);
        found->setData(mvutil::GNData::create(size, const_cast<unsigned char*>(bytes), true));
        reply([found](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
            delegate->onSnapshotSaved(id, found);
        });
    }

    void deleteSnapshot(const std::string& name) override {
        record("delete " + name);
        Snapshot found = find(name);
        if (!found) {
            reply([name](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
                delegate->onFailedToDeleteSnapshot(id, name);
            });
            return;
        }
        snapshots.erase(std::find(snapshots.begin(), snapshots.end(), found));
        reply([found](mvutil::CloudStorageDelegate* delegate, const std::string& id) {
            delegate->onSnapshotDeleted(id, found);
        });
    }

    void resolveSnapshotConflict(mvutil::CloudStorageSnapshot* snapshot) override {
        record("resolve " + snapshot->getName());
    }

    // A snapshot in the cloud, as another device would have saved it; its bytes are the text.
    mvutil::CloudStorageSnapshot* putSnapshot(const std::string& name, const std::string& text, int64_t saveValue = 0,
                                              int64_t secondValue = 0) {
        Snapshot snapshot = mvutil::CloudStorageSnapshot::create(getModuleId(), name, "from the cloud", saveValue,
                                                                 secondValue);
        std::string bytes = text;
        snapshot->setData(mvutil::GNData::create(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data()), true));
        snapshots.push_back(snapshot);
        return snapshot;
    }

    Snapshot find(const std::string& name) const {
        for (const Snapshot& snapshot : snapshots) {
            if (snapshot->getName() == name) {
                return snapshot;
            }
        }
        return Snapshot();
    }

    // Sends an answer to the delegates of this module through the main-thread queue.
    void answer(const Answer& call) const {
        const std::string moduleId = getModuleId();
        mvutil::Framework::runOnMainThread([moduleId, call] {
            mvutil::CloudStorageManager::sharedInstance()->notifyDelegates(
                moduleId, [&](mvutil::CloudStorageDelegate* delegate) { call(delegate, moduleId); });
        });
    }

    std::vector<std::string> requests;
    bool answers = true;
    std::vector<Snapshot> snapshots;

private:
    static ScriptedCloudStorage*& lastBuilt() {
        static ScriptedCloudStorage* instance = nullptr;
        return instance;
    }

    void record(const std::string& request) { requests.push_back(request); }
    void reply(const Answer& call) const {
        if (answers) {
            answer(call);
        }
    }
};

// Tests of the cloud classes: an autorelease pool, a drained main-thread queue and fresh cloud-storage and
// social gaming managers at both ends, and "scripted" registered as a backend type.
class CloudStorageFixture : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        reset();
        ScriptedCloudStorage::registerBackendType("scripted");
    }
    void TearDown() override {
        reset();
        gannet::GNPoolManager::purgePoolManager();
    }

    // Runs the answers posted so far (and those they post), as the next frames would.
    static void deliverAnswers() {
        mvutil::Framework::runMainThreadTasks();
        mvutil::Framework::runMainThreadTasks();
    }

private:
    static void reset() {
        deliverAnswers();
        mvutil::CloudStorageManager::purgeSharedInstance();
        mvutil::SocialGamingManager::purgeSharedInstance();
    }
};

} // namespace kmtest
