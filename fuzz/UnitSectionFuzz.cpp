// The unit section of a battle save or recorded turn comes from another device. The first byte picks the
// version (8 to 11), the rest is the section: whatever the bytes, reading must not crash; a section that
// reads is written back, and what it writes reads again and writes the same bytes. Seeds are the golden
// streams of the unit record's test (a game test keeps them current). No battle and no GL.
#include "FuzzSupport.h"
#include "gannet/base/GNPoolManager.h"
#include "src/units/UnitSaveData.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using kestrelmoor::UnitSaveData;

namespace {

constexpr int32_t kMapWidth = 8;
constexpr int32_t kMapHeight = 6;

bool readSection(const std::string& path, int32_t version, int32_t* counter, std::vector<UnitSaveData>* records) {
    kestrelmoor::DataInputStream* stream = kestrelmoor::DataInputStream::create(path);
    kmfuzz::require(stream != nullptr);
    return kestrelmoor::readUnitSection(stream, version, kMapWidth, kMapHeight, counter, records);
}

std::string writtenBytes(const std::string& path, int32_t version, int32_t counter,
                         const std::vector<UnitSaveData>& records) {
    kestrelmoor::DataOutputStream* stream = kestrelmoor::DataOutputStream::create(path);
    kmfuzz::require(stream != nullptr);
    kestrelmoor::writeUnitSection(stream, version, counter, records);
    stream->close();
    kmfuzz::require(!stream->hasFailed());
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile input("units.bin");
    static kmfuzz::ScratchFile output("written.bin");
    if (size < 1) {
        return 0;
    }
    const int32_t version = 8 + data[0] % 4;
    const std::string& path = input.write(data + 1, size - 1);
    if (path.empty() || output.path().empty()) {
        return 0;
    }
    gannet::GNPoolManager::sharedPoolManager()->push();
    int32_t counter = 0;
    std::vector<UnitSaveData> first;
    if (readSection(path, version, &counter, &first)) {
        const std::string once = writtenBytes(output.path(), version, counter, first);
        int32_t counterAgain = 0;
        std::vector<UnitSaveData> second;
        kmfuzz::require(readSection(output.path(), version, &counterAgain, &second));
        kmfuzz::require(counterAgain == counter && second.size() == first.size());
        kmfuzz::require(writtenBytes(output.path(), version, counterAgain, second) == once);
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
