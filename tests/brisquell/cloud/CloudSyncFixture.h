#pragma once

// Shared by the cloud sync tests: a sync manager whose answer to "may cloud sync run" the test sets, a
// listener that writes what it hears into a log, and a started manager on the scripted backend.

#include "brisquell/cloud/CloudDataAdapter.h"
#include "brisquell/cloud/CloudSyncManager.h"
#include "service/cloud/CloudStorageManager.h"
#include "support/ScriptedCloudStorage.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kmtest {

class TestSyncManager : public brisquell::CloudSyncManager {
public:
    using CloudSyncManager::CloudSyncManager;
    bool isCloudSyncEnabled() override { return enabled; }
    bool enabled = true;
};

// Writes "<name>:<event>" (or just the event for an unnamed listener) for every report.
class RecordingListener : public brisquell::CloudDataAdapterListener {
public:
    explicit RecordingListener(std::vector<std::string>* log, std::string name = "")
        : mLog(log), mPrefix(name.empty() ? "" : name + ":") {}

    void onCloudStateChanged(brisquell::CloudDataAdapter*, int32_t state) override {
        record("state " + std::to_string(state));
    }
    void onCloudSnapshotInfo(brisquell::CloudDataAdapter*, const brisquell::SnapshotInfo* info) override {
        record(info ? "info " + info->name + " " + std::to_string(info->saveValue) : "info none");
    }
    void onCloudSnapshotLoaded(brisquell::CloudDataAdapter*, mvutil::CloudStorageSnapshot* snapshot) override {
        mvutil::GNData* data = snapshot->getData();
        record("loaded " + std::string(reinterpret_cast<const char*>(data->getBytes()), data->getSize()));
    }
    void onCloudLoadFailed(brisquell::CloudDataAdapter*) override { record("load failed"); }
    void onCloudSaved(brisquell::CloudDataAdapter*) override { record("saved"); }
    void onCloudSaveFailed(brisquell::CloudDataAdapter*) override { record("save failed"); }
    void onCloudConflict(brisquell::CloudDataAdapter*, mvutil::CloudStorageSnapshot* snapshot) override {
        record("conflict " + snapshot->getName());
    }
    void onCloudDeleted(brisquell::CloudDataAdapter*) override { record("deleted"); }
    void onCloudDeleteFailed(brisquell::CloudDataAdapter*) override { record("delete failed"); }

private:
    void record(const std::string& event) { mLog->push_back(mPrefix + event); }

    std::vector<std::string>* mLog;
    std::string mPrefix;
};

class CloudSyncFixture : public CloudStorageFixture {
protected:
    // A manager of the module "Cloud", which the storage manager serves with the given backend type. The
    // storage manager builds its modules before the start, whose own declaration of "Cloud" with "dummy"
    // then comes too late to replace the test's backend.
    static std::unique_ptr<TestSyncManager> startedManager(int32_t flags = 0, const std::string& backend = "scripted") {
        mvutil::CloudStorageManager* storage = mvutil::CloudStorageManager::sharedInstance();
        storage->setItemData("module.Cloud", backend);
        storage->initModules();
        auto manager = std::make_unique<TestSyncManager>("Cloud", flags);
        manager->start();
        return manager;
    }

    static ScriptedCloudStorage* storage() { return ScriptedCloudStorage::last(); }

    static brisquell::ByteBuffer bytes(const std::string& text) { return brisquell::ByteBuffer(text); }

    std::vector<std::string> log;
};

} // namespace kmtest
