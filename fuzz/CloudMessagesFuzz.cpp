// Answers of the cloud-storage service as the transport hands them to the manager: any sequence of codes,
// texts and byte blocks, before and after initModules, with cover nodes waiting on the snapshots they
// name. Nothing may crash or leak, and a block is either kept or freed.
#include "service/cloud/CloudStorageManager.h"

#include "gannet/base_nodes/GNNode.h"
#include "service/cloud/CloudStorageSnapshot.h"

#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Names a few snapshots and conflict ids often, so that descriptions, conflicts and reports meet again.
std::string nameOrText(kmfuzz::ByteReader& reader) {
    const uint8_t choice = reader.byte();
    if (choice < 160) {
        return std::string(1, static_cast<char>('A' + choice % 4));
    }
    return choice < 200 ? "conflict://A" : reader.text();
}

class CountingDelegate : public mvutil::CloudStorageDelegate {
public:
    void onReceivedSnapshots(const std::string&, const std::vector<mvutil::CloudStorageSnapshot*>& list) override {
        for (mvutil::CloudStorageSnapshot* snapshot : list) {
            calls += snapshot->getName().size();
        }
    }
    void onSnapshotDeleted(const std::string&, mvutil::CloudStorageSnapshot* snapshot) override {
        calls += snapshot->getData()->getSize();
    }
    void onSnapshotOpenConflict(const std::string&, mvutil::CloudStorageSnapshot* snapshot) override {
        kmfuzz::require(snapshot->getConflictData() != nullptr);
    }
    size_t calls = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::HeadlessGL gl;
    kmfuzz::ByteReader reader(data, size);
    mvutil::CloudStorageManager* manager = mvutil::CloudStorageManager::sharedInstance();
    CountingDelegate delegate;
    manager->addDelegate(&delegate, "");
    if (reader.byte() & 1) {
        manager->initModules();
    }
    std::vector<gannet::GNRetained<gannet::GNNode>> nodes;
    for (int message = 0; message < 64 && !reader.atEnd(); ++message) {
        const int32_t code = reader.byte() % 22;
        if (code == 21) {
            manager->initModules();
            continue;
        }
        std::vector<std::string> arguments(reader.byte() % 7);
        for (std::string& argument : arguments) {
            argument = nameOrText(reader);
        }
        const size_t length = reader.byte() % 48;
        unsigned char* block = nullptr;
        if (length > 0) {
            block = new unsigned char[length];
            for (size_t i = 0; i < length; ++i) {
                block[i] = reader.byte();
            }
        }
        if (!manager->onNativeMessage(code, "CloudStoragePlugin", arguments, length, block)) {
            delete[] block;
        }
        if (code == 15 && !arguments.empty()) {
            if (mvutil::CloudStorageSnapshot* snapshot = manager->findSnapshot(arguments[0], "")) {
                nodes.emplace_back(snapshot->createCoverImageNode(gannet::GNNode::create(), gannet::GNNode::create()));
            }
        }
    }
    manager->removeDelegate(&delegate, "");
    nodes.clear();
    mvutil::CloudStorageManager::purgeSharedInstance();
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
