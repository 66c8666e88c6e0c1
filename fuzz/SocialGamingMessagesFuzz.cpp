// Answers of the social gaming service as the transport hands them to the manager: any sequence of codes,
// texts and byte blocks, before and after initModules, with delegates that add and remove delegates while
// a message is dispatched. Nothing may crash or leak, and a block is either kept or freed.
#include "service/social/SocialGamingManager.h"

#include "gannet/base_nodes/GNNode.h"
#include "support/RecordingSocialGamingDelegate.h"

#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Names a few identifiers often, so that players, requests and quests meet again.
std::string identifierOrText(kmfuzz::ByteReader& reader) {
    const uint8_t choice = reader.byte();
    if (choice < 160) {
        return std::string(1, static_cast<char>('A' + choice % 4));
    }
    return reader.text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::HeadlessGL gl;
    kmfuzz::ByteReader reader(data, size);
    mvutil::SocialGamingManager* manager = mvutil::SocialGamingManager::sharedInstance();
    kmtest::RecordingSocialGamingDelegate first;
    kmtest::RecordingSocialGamingDelegate second;
    kmtest::RecordingSocialGamingDelegate third;
    manager->addDelegate(&first, "");
    manager->addDelegate(&second, "");
    // The first delegate takes the second one out and puts the third in, and back, while being called.
    bool swapped = false;
    first.afterEachCall = [&] {
        manager->removeDelegate(swapped ? &third : &second, "");
        manager->addDelegate(swapped ? &second : &third, "");
        swapped = !swapped;
    };
    third.afterEachCall = [&] { manager->removeDelegate(&first, ""); };
    const bool initialiseFirst = reader.byte() & 1;
    if (initialiseFirst) {
        manager->initModules();
    }
    std::vector<gannet::GNRetained<gannet::GNNode>> nodes;
    for (int message = 0; message < 64 && !reader.atEnd(); ++message) {
        const int32_t code = reader.byte() % 41;
        if (code == 40) {
            manager->initModules();
            continue;
        }
        std::vector<std::string> arguments(reader.byte() % 13);
        for (std::string& argument : arguments) {
            argument = identifierOrText(reader);
        }
        // Mostly the sizes a 2 x 2 picture needs, now and then anything.
        const uint8_t sizeChoice = reader.byte();
        const size_t length = sizeChoice < 128 ? 16 : sizeChoice % 40;
        unsigned char* block = nullptr;
        if (length > 0) {
            block = new unsigned char[length];
            for (size_t i = 0; i < length; ++i) {
                block[i] = reader.byte();
            }
        }
        if (!manager->onNativeMessage(code, "SocialGamingPlugin", arguments, length, block)) {
            delete[] block;
        }
        // Image nodes waiting for what later messages bring.
        if (code == 3 && !arguments.empty()) {
            if (mvutil::SocialGamingPlayer* player = manager->getPlayer(arguments[0])) {
                nodes.emplace_back(
                    player->createPictureNode(gannet::GNNode::create(), gannet::GNNode::create(), ""));
            }
        }
        if (code == 32 && !arguments.empty() && manager->isInitialized()) {
            for (mvutil::SocialGamingQuest* quest : manager->getQuests("")) {
                nodes.emplace_back(quest->createIconNode(gannet::GNNode::create(), gannet::GNNode::create()));
            }
        }
    }
    for (kmtest::RecordingSocialGamingDelegate* delegate : {&first, &second, &third}) {
        manager->removeDelegate(delegate, "");
    }
    nodes.clear();
    mvutil::SocialGamingManager::purgeSharedInstance();
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
