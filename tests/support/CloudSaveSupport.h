#pragma once

// The game's cloud save in tests: the module "CloudStoragePlugin" served by the scripted backend, a
// listener that writes what the adapter reports into a log, and the payload's byte layout written by hand.

#include "service/cloud/CloudStorageManager.h"
#include "src/profile/CloudDataAdapter.h"
#include "src/profile/CloudDataAdapterListener.h"
#include "src/profile/KestrelMoorCloudManager.h"
#include "src/profile/SnapshotInfo.h"
#include "support/ScriptedCloudStorage.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kmtest {

// The storage manager with the game's module on the scripted backend, started; that backend.
inline ScriptedCloudStorage* startScriptedCloud() {
    ScriptedCloudStorage::registerBackendType("scripted");
    mvutil::CloudStorageManager* storage = mvutil::CloudStorageManager::sharedInstance();
    storage->setItemData(std::string("module.") + kestrelmoor::KestrelMoorCloudManager::kModuleId, "scripted");
    storage->initModules();
    return ScriptedCloudStorage::last();
}

// Writes "<event>" for every report ("state 7", "info <player> <save time>", "received <bytes>", ...).
class CloudEventLog : public kestrelmoor::CloudDataAdapterListener {
public:
    explicit CloudEventLog(std::vector<std::string>* log) : mLog(log) {}

    void onCloudStateChanged(kestrelmoor::CloudDataAdapter*, int32_t state) override {
        mLog->push_back("state " + std::to_string(state));
    }
    void onSnapshotInfo(kestrelmoor::CloudDataAdapter*, const kestrelmoor::SnapshotInfo& info) override {
        mLog->push_back(info.hasSave() ? "info " + info.name + " " + info.playerName : "info none");
    }
    void onDataReceived(kestrelmoor::CloudDataAdapter*, mvutil::CloudStorageSnapshot* snapshot) override {
        mvutil::GNData* data = snapshot->getData();
        mLog->push_back("received " + std::string(reinterpret_cast<const char*>(data->getBytes()), data->getSize()));
    }
    void onDataReceiveFailed(kestrelmoor::CloudDataAdapter*) override { mLog->push_back("receive failed"); }
    void onDataSent(kestrelmoor::CloudDataAdapter*) override { mLog->push_back("sent"); }
    void onDataSendFailed(kestrelmoor::CloudDataAdapter*) override { mLog->push_back("send failed"); }
    void onSnapshotConflict(kestrelmoor::CloudDataAdapter*, mvutil::CloudStorageSnapshot* snapshot) override {
        mLog->push_back("conflict " + snapshot->getName());
    }
    void onDataDeleted(kestrelmoor::CloudDataAdapter*) override { mLog->push_back("deleted"); }
    void onDataDeleteFailed(kestrelmoor::CloudDataAdapter*) override { mLog->push_back("delete failed"); }

private:
    std::vector<std::string>* mLog;
};

// Payload bytes in the current layout, little-endian.
class PayloadBytes {
public:
    explicit PayloadBytes(bool withHead = true) {
        if (withHead) {
            text("#head", false);
            int32(1);
            count = bytes.size();
            bytes.resize(bytes.size() + 2);
        }
    }
    PayloadBytes& int32(int32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i)));
        }
        return *this;
    }
    PayloadBytes& text(const std::string& value, bool withLength = true) {
        if (withLength) {
            int32(static_cast<int32_t>(value.size()));
        }
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    PayloadBytes& record(const std::string& name, const std::string& data) {
        text(name).text(data);
        ++records;
        bytes[count] = static_cast<unsigned char>(records);
        bytes[count + 1] = static_cast<unsigned char>(records >> 8);
        return *this;
    }
    // A record of the older layout: "next", the name, the size text and the data.
    PayloadBytes& olderRecord(const std::string& name, const std::string& size, const std::string& data) {
        return text("next").text(name).text(size).text(data);
    }

    std::vector<unsigned char> bytes;

private:
    size_t count = 0;
    uint16_t records = 0;
};

} // namespace kmtest
