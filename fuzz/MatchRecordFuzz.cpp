// A match record and its data as another process leaves them in the store: the record form must hold
// (what decodes encodes to itself), and the backend must take or refuse them through the manager without
// crashing, whatever they say.
#include "service/core/Framework.h"
#include "service/multiplayer/MatchRecordCodec.h"
#include "service/multiplayer/MemoryMatchStore.h"
#include "service/multiplayer/MultiplayerBackendLocal.h"
#include "service/multiplayer/MultiplayerConnectorNative.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/platform/PlatformMainQueue.h"
#include "service/platform/PlatformServiceClass.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kOwnPlayer(32, 'a');

void step() {
    mvinternal::PlatformMainQueue::drain();
    if (auto* backend = dynamic_cast<mvutil::MultiplayerBackendLocal*>(
            mvinternal::PlatformServiceClass::named("MultiplayerManager").getBackend("MultiplayerPlugin"))) {
        backend->runPendingWork();
    }
    mvutil::Framework::runMainThreadTasks();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The record, then a zero byte, then the data.
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const std::string record(reinterpret_cast<const char*>(data), split ? static_cast<size_t>(split - data) : size);
    const std::vector<unsigned char> bytes(split ? split + 1 : data + size, data + size);

    mvutil::MatchRecord decoded;
    std::string why;
    if (mvutil::MatchRecordCodec::decode(record, decoded, why)) {
        mvutil::MatchRecord again;
        kmfuzz::require(mvutil::MatchRecordCodec::decode(mvutil::MatchRecordCodec::encode(decoded), again, why));
        kmfuzz::require(mvutil::MatchRecordCodec::encode(again) == mvutil::MatchRecordCodec::encode(decoded));
    }

    mvutil::Framework::startOnce();
    auto store = std::make_shared<mvutil::MemoryMatchStore>();
    mvutil::MultiplayerBackendLocal::install({store, kOwnPlayer, "Ann", {}, 0});
    static const bool registered = [] {
        mvutil::MultiplayerManager::addModuleType(
            mvutil::MultiplayerBackendLocal::kBackendType, [](const std::string& moduleId, const std::string& type) {
                return new mvinternal::MultiplayerConnectorNative(moduleId, type,
                                                                  mvutil::MultiplayerBackendLocal::kClassName);
            });
        return true;
    }();
    (void)registered;
    mvutil::MultiplayerManager* manager = mvutil::MultiplayerManager::sharedInstance();
    manager->addModule("MultiplayerPlugin", mvutil::MultiplayerBackendLocal::kBackendType, mvinternal::kPlatformEvery);
    manager->initModules();
    // Once as a new match, once as the successor of a match of this player.
    const std::string id = decoded.matchId.empty() ? std::string(32, 'c') : decoded.matchId;
    store->storeRaw(id, record, bytes);
    step();
    manager->checkGames();
    manager->requestResumableMatches();
    step();
    if (mvutil::TurnbasedMatch* match = manager->getMatch(id)) {
        kmfuzz::readBufferEnds(match->getData(), match->getDataLength());
        manager->sendTurnData(id, "p1", bytes.size(), bytes.data());
        manager->leaveTurnBasedGame(id);
        step();
    }
    mvutil::MultiplayerManager::purgeSharedInstance();
    step();
    return 0;
}
