// Answers of the multiplayer service as the transport hands them to the manager: any sequence of codes,
// strings and byte blocks, before and after initModules, with avatar nodes waiting for what later messages
// bring. Nothing may crash or leak, and a block is either kept or freed.
#include "service/multiplayer/MultiplayerManager.h"

#include "gannet/base_nodes/GNNode.h"

#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Reader = kmfuzz::ByteReader;

// Names a few ids and numbers often, so that matches and players meet again.
std::string identifierOrText(Reader& reader) {
    const uint8_t choice = reader.byte();
    if (choice < 120) {
        return std::string(1, static_cast<char>('A' + choice % 4));
    }
    if (choice < 200) {
        return std::to_string(static_cast<int>(choice % 6) - 1);
    }
    return reader.text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::HeadlessGL gl;
    Reader reader(data, size);
    mvutil::MultiplayerManager* manager = mvutil::MultiplayerManager::sharedInstance();
    if (reader.byte() & 1) {
        manager->initModules();
    }
    std::vector<gannet::GNRetained<gannet::GNNode>> nodes;
    for (int message = 0; message < 64 && !reader.atEnd(); ++message) {
        const int32_t code = reader.byte() % 29;
        if (code == 28) {
            manager->initModules();
            continue;
        }
        std::vector<std::string> arguments(reader.byte() % 9);
        for (std::string& argument : arguments) {
            argument = identifierOrText(reader);
        }
        const size_t length = reader.byte() % 40;
        unsigned char* block = nullptr;
        if (length > 0) {
            block = new unsigned char[length];
            for (size_t i = 0; i < length; ++i) {
                block[i] = reader.byte();
            }
        }
        if (!manager->onNativeMessage(code, "MultiplayerPlugin", arguments, length, block)) {
            delete[] block;
        }
        if (code == 25 && arguments.size() >= 2) {
            if (mvutil::MultiplayerParticipant* player = manager->getPlayer(arguments[1])) {
                nodes.emplace_back(player->createAvatarNode(gannet::GNNode::create(), gannet::GNNode::create(), true));
            }
        }
        if (!arguments.empty()) {
            if (mvutil::TurnbasedMatch* match = manager->getMatch(arguments[0])) {
                kmfuzz::readBufferEnds(match->getData(), match->getDataLength());
                (void)match->getCurrentParticipant();
                (void)match->getNextParticipant();
            }
        }
    }
    nodes.clear();
    mvutil::MultiplayerManager::purgeSharedInstance();
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
