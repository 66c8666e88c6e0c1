// The recorder's block of a match file comes from the other player's device. Whatever its bytes, reading
// them must not crash; a block that reads is written back, and what it writes reads again and writes the
// same bytes once more. The first byte picks the save version (8 to 11); seeds are the recorder tests'
// sample turn in each version (a game test keeps them current).
#include "FuzzSupport.h"
#include "gannet/base/GNPoolManager.h"
#include "src/players/RecorderSaveRecord.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

using kestrelmoor::RecorderSaveRecord;

namespace {

bool readRecord(const std::string& path, int32_t version, RecorderSaveRecord* record) {
    kestrelmoor::DataInputStream* stream = kestrelmoor::DataInputStream::create(path);
    kmfuzz::require(stream != nullptr);
    return record->read(stream, version);
}

std::string writtenBytes(const RecorderSaveRecord& record, int32_t version, const std::string& path) {
    kestrelmoor::DataOutputStream* stream = kestrelmoor::DataOutputStream::create(path);
    kmfuzz::require(stream != nullptr);
    record.write(stream, version);
    stream->close();
    kmfuzz::require(!stream->hasFailed());
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile input("section.bin");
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
    RecorderSaveRecord first;
    if (readRecord(path, version, &first)) {
        const std::string once = writtenBytes(first, version, output.path());
        RecorderSaveRecord second;
        kmfuzz::require(readRecord(output.path(), version, &second));
        kmfuzz::require(writtenBytes(second, version, output.path()) == once);
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
