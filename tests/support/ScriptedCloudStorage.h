#pragma once

#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNRetained.h"
#include "service/cloud/CloudStorageConnectorNative.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/core/Framework.h"
#include "service/data/GNData.h"
#include "service/platform/CloudStorageBackend.h"
#include "service/platform/CloudStorageManagerPlatform.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/PlatformMainQueue.h"
#include "service/social/SocialGamingManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kmtest {

// A cloud-storage module for tests, built by the manager for the backend types it is registered under: a
// bridge connector whose backend object behind the platform class keeps the snapshots in memory, writes
// every request into a log and answers as a platform would, with the service's native codes on the
// platform's main queue, so an answer arrives at the next run of the main-thread queue, never inside the
// request. The snapshot records are shared with the manager, which finds them by name. With answering off
// it only logs, and a test sends the answers it wants with answer().
class ScriptedCloudStorage : public mvinternal::CloudStorageConnectorNative {
public:
    using Snapshot = gannet::GNRetained<mvutil::CloudStorageSnapshot>;
    using Answer = std::function<void(mvutil::CloudStorageDelegate* delegate, const std::string& moduleId)>;

    static constexpr const char* kBackendClass = "ScriptedCloudStorageBackend";

    ScriptedCloudStorage(const std::string& moduleId, const std::string& backendType)
        : CloudStorageConnectorNative(moduleId, backendType, kBackendClass) {
        lastBuilt() = this;
        byModule()[moduleId] = this;
    }
    ~ScriptedCloudStorage() override {
        if (lastBuilt() == this) {
            lastBuilt() = nullptr;
        }
        auto found = byModule().find(getModuleId());
        if (found != byModule().end() && found->second == this) {
            byModule().erase(found);
        }
    }

    // The first registration of a type name wins, so registering again in every test is harmless.
    static void registerBackendType(const std::string& backendType) {
        mvutil::CloudStorageManager::addModuleType(backendType, [](const std::string& moduleId, const std::string& type) {
            return new ScriptedCloudStorage(moduleId, type);
        });
        mvinternal::PlatformClasses::registerClass(
            kBackendClass, [](const std::string& moduleId, const mvinternal::PlatformBackendData& data) {
                return std::make_shared<Backend>(moduleId, data);
            });
    }
    // The connector built most recently, or null once it is gone.
    static ScriptedCloudStorage* last() { return lastBuilt(); }

    // Logged also for a snapshot without conflict data, which the bridge would not pass on.
    void resolveSnapshotConflict(mvutil::CloudStorageSnapshot* snapshot) override {
        if (snapshot && !snapshot->getConflictData()) {
            requests.push_back("resolve " + snapshot->getName());
            return;
        }
        CloudStorageConnectorNative::resolveSnapshotConflict(snapshot);
    }

    // A snapshot in the cloud, as another device would have saved it; its bytes are the text.
    mvutil::CloudStorageSnapshot* putSnapshot(const std::string& name, const std::string& text, int64_t saveValue = 0,
                                              int64_t secondValue = 0) {
        Snapshot snapshot = mvutil::CloudStorageSnapshot::create(getModuleId(), name, "from the cloud", saveValue,
                                                                 secondValue);
        std::string bytes = text;
        snapshot->setData(mvutil::GNData::create(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data()), true));
        snapshots.push_back(snapshot);
        share(snapshot);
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
    using Platform = mvinternal::CloudStorageManagerPlatform;

    // The platform side: records the request on its module's connector and posts the answer's codes.
    class Backend : public mvinternal::CloudStorageBackend {
    public:
        Backend(const std::string& moduleId, const mvinternal::PlatformBackendData& data)
            : CloudStorageBackend("ScriptedCloudStorage", moduleId, data, "scripted") {}

        void login() override {
            request("login", [](ScriptedCloudStorage&, const std::string& id) { Platform::fireOnLoginSuccess(id); });
        }
        void logout() override {
            request("logout", [](ScriptedCloudStorage&, const std::string& id) { Platform::fireOnLogoutSuccess(id); });
        }
        bool isCloudStorageAvailable() override { return true; }
        void showSnapshots(const std::string&, bool, bool) override {
            request("showSnapshots",
                    [](ScriptedCloudStorage&, const std::string& id) { Platform::fireOnSnapshotUIClosed(id); });
        }
        void loadSnapshots(bool flag) override {
            request(flag ? "loadSnapshots" : "loadSnapshots false", [](ScriptedCloudStorage& owner, const std::string& id) {
                std::vector<std::string> names;
                for (const Snapshot& snapshot : owner.snapshots) {
                    owner.describe(snapshot);
                    names.push_back(snapshot->getName());
                }
                Platform::fireOnLoadSnapshotsSuccess(id, names);
            });
        }
        void openSnapshot(const std::string& name, bool create) override {
            ScriptedCloudStorage* owner = ownerOf(getModuleIdentifier());
            Snapshot found = owner ? owner->find(name) : Snapshot();
            const bool isNew = owner && !found && create;
            if (isNew) {
                found = mvutil::CloudStorageSnapshot::create(getModuleIdentifier(), name, "", 0, 0);
                owner->snapshots.push_back(found);
            }
            request((create ? "open " : "reopen ") + name, [found, isNew, name](ScriptedCloudStorage& owner,
                                                                                 const std::string& id) {
                if (!found) {
                    Platform::fireOnOpenSnapshotFailure(id, name);
                    return;
                }
                owner.describe(found);
                Platform::fireOnOpenSnapshotSuccess(id, name, isNew);
            });
        }
        void saveSnapshot(const std::string& name, const std::string& description, int64_t saveValue,
                          const mvinternal::PlatformData& data) override {
            const std::string text = data ? std::string(data->begin(), data->end()) : std::string();
            ScriptedCloudStorage* owner = ownerOf(getModuleIdentifier());
            Snapshot found = owner ? owner->find(name) : Snapshot();
            if (found) {
                found->setDescription(description);
                found->setSaveValue(saveValue);
                found->setData(mvutil::GNData::create(
                    text.size(), reinterpret_cast<unsigned char*>(const_cast<char*>(text.data())), true));
            }
            request("save " + name + " " + text, [found, name](ScriptedCloudStorage&, const std::string& id) {
                if (found) {
                    Platform::fireOnSaveSnapshotSuccess(id, name);
                } else {
                    Platform::fireOnSaveSnapshotFailure(id, name);
                }
            });
        }
        void deleteSnapshot(const std::string& name) override {
            ScriptedCloudStorage* owner = ownerOf(getModuleIdentifier());
            Snapshot found = owner ? owner->find(name) : Snapshot();
            if (found) {
                owner->snapshots.erase(std::find(owner->snapshots.begin(), owner->snapshots.end(), found));
            }
            request("delete " + name, [found, name](ScriptedCloudStorage&, const std::string& id) {
                if (found) {
                    Platform::fireOnDeleteSnapshotSuccess(id, name);
                } else {
                    Platform::fireOnDeleteSnapshotFailure(id, name);
                }
            });
        }
        void resolveSnapshotConflict(const std::string& name, const std::string&, const std::string&, int64_t,
                                     const mvinternal::PlatformData&) override {
            record("resolve " + name);
        }
        void requestCoverImage(const std::string& name) override {
            request("cover " + name, [name](ScriptedCloudStorage&, const std::string& id) {
                Platform::fireCreateNativeCoverImage(id, name, nullptr);
            });
        }

    private:
        using Reply = std::function<void(ScriptedCloudStorage& owner, const std::string& moduleId)>;

        void record(const std::string& text) const {
            if (ScriptedCloudStorage* owner = ownerOf(getModuleIdentifier())) {
                owner->requests.push_back(text);
            }
        }
        // The answer is made when the platform's main queue runs, from the snapshots as they are then.
        void request(const std::string& text, const Reply& reply) const {
            record(text);
            ScriptedCloudStorage* owner = ownerOf(getModuleIdentifier());
            if (!owner || !owner->answers) {
                return;
            }
            const std::string moduleId = getModuleIdentifier();
            mvinternal::PlatformMainQueue::dispatchAsync([moduleId, reply] {
                if (ScriptedCloudStorage* current = ownerOf(moduleId)) {
                    reply(*current, moduleId);
                }
            });
        }
    };

    static ScriptedCloudStorage*& lastBuilt() {
        static ScriptedCloudStorage* instance = nullptr;
        return instance;
    }
    static std::map<std::string, ScriptedCloudStorage*>& byModule() {
        static std::map<std::string, ScriptedCloudStorage*> connectors;
        return connectors;
    }
    static ScriptedCloudStorage* ownerOf(const std::string& moduleId) {
        auto found = byModule().find(moduleId);
        return found == byModule().end() ? nullptr : found->second;
    }

    // The manager keeps this very record under its name, as the library's view of the cloud's snapshot.
    void share(mvutil::CloudStorageSnapshot* snapshot) {
        if (findSnapshot(snapshot->getName()) != snapshot) {
            addSnapshot(snapshot);
        }
    }
    // Code 15 with the record's own bytes, so the manager's update leaves it as it is.
    void describe(mvutil::CloudStorageSnapshot* snapshot) {
        share(snapshot);
        mvutil::GNData* data = snapshot->getData();
        mvinternal::PlatformData bytes;
        if (data && data->getSize() > 0) {
            bytes = std::make_shared<const std::vector<unsigned char>>(data->getBytes(),
                                                                      data->getBytes() + data->getSize());
        }
        Platform::fireCreateNativeSnapshot(getModuleId(), snapshot->getName(), snapshot->getDescription(),
                                           snapshot->getSaveValue(), snapshot->getSecondValue(), bytes);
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
