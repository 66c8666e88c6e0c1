// The head of a match file comes from the other device. Whatever its bytes, reading it must not crash,
// and a head read as whole must fit the file: every participant it lists was in the bytes.
#include "src/scenes/MatchHeader.h"

#include "FuzzSupport.h"
#include "gannet/base/GNPoolManager.h"
#include "src/util/DataInputStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

using kestrelmoor::MatchHeader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile file("match_fuzz.sav");
    const std::string& path = file.write(data, size);
    if (path.empty()) {
        return 0;
    }
    gannet::GNPoolManager::sharedPoolManager()->push();
    kestrelmoor::DataInputStream* stream = kestrelmoor::DataInputStream::create(path);
    kmfuzz::require(stream != nullptr);
    MatchHeader header;
    const MatchHeader::Result result = header.read(stream, true);
    if (result == MatchHeader::Result::kRead) {
        // Version, level, two bytes and two ints of the set-up, the winner, the count.
        size_t least = 4 + 4 + 1 + 1 + 4 + 4 + 4 + header.winnerParticipantId.size() + 4;
        for (const auto& participant : header.participants) {
            least += 4 + participant.first.size() + 4;
        }
        kmfuzz::require(least <= size);
        kmfuzz::require(header.version <= MatchHeader::kNewestVersion);
    }
    kmfuzz::require(result != MatchHeader::Result::kTooNew || header.version > MatchHeader::kNewestVersion);
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
