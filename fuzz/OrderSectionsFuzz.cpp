// The computer player's order and squad sections of a battle save. Whatever their bytes, reading them
// must not crash; sections that read are written back, and what they write reads again and writes the same
// bytes once more. The first byte picks the save version (6 to 11); the map is 40 x 30. Seeds are the
// section tests' sample in each version (a game test keeps them current).
#include "SaveSectionFuzzSupport.h"
#include "src/players/AiOrdersSaveRecord.h"
#include "src/players/AiSquadsSaveRecord.h"
#include "src/util/DataInputStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

using kestrelmoor::AiOrdersSaveRecord;
using kestrelmoor::AiSquadsSaveRecord;

namespace {

constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 30;
constexpr int32_t kFirstVersion = 6;
constexpr int32_t kVersions = 6;

struct Sections {
    AiOrdersSaveRecord orders;
    AiSquadsSaveRecord squads;
};

bool readSections(const std::string& path, int32_t version, Sections* sections) {
    kestrelmoor::DataInputStream* stream = kestrelmoor::DataInputStream::create(path);
    kmfuzz::require(stream != nullptr);
    return sections->orders.read({stream, version, kWidth, kHeight}) && sections->squads.read({stream, version});
}

std::string bytesOf(const kmfuzz::ScratchFile& output, int32_t version, const Sections& sections) {
    return kmfuzz::writtenBytes(output.path(), [&](kestrelmoor::DataOutputStream* stream) {
        sections.orders.write({stream, version});
        sections.squads.write({stream, version});
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile input("sections.bin");
    static kmfuzz::ScratchFile output("written.bin");
    if (size < 1) {
        return 0;
    }
    const int32_t version = kFirstVersion + data[0] % kVersions;
    const std::string& path = input.write(data + 1, size - 1);
    if (path.empty() || output.path().empty()) {
        return 0;
    }
    gannet::GNPoolManager::sharedPoolManager()->push();
    Sections first;
    if (readSections(path, version, &first)) {
        const std::string once = bytesOf(output, version, first);
        Sections second;
        kmfuzz::require(readSections(output.path(), version, &second));
        kmfuzz::require(second.orders.orders.size() == first.orders.orders.size());
        kmfuzz::require(second.squads.squads.size() == first.squads.squads.size());
        kmfuzz::require(bytesOf(output, version, second) == once);
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
