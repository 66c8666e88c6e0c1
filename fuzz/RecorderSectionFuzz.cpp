// The recorder's block of a match file comes from the other player's device. Whatever its bytes, reading
// them must not crash; a block that reads is written back, and what it writes reads again and writes the
// same bytes once more. The first byte picks the save version (8 to 11); seeds are the recorder tests'
// sample turn in each version (a game test keeps them current).
#include "SaveSectionFuzzSupport.h"
#include "src/players/RecorderSaveRecord.h"
#include "src/util/DataInputStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

using kestrelmoor::RecorderSaveRecord;

namespace {

// Snapshot units stand on a map of this size.
constexpr int32_t kMapColumns = 64;
constexpr int32_t kMapRows = 64;

bool readRecord(const std::string& path, int32_t version, RecorderSaveRecord* record) {
    kestrelmoor::DataInputStream* stream = kestrelmoor::DataInputStream::create(path);
    kmfuzz::require(stream != nullptr);
    return record->read({stream, version, kMapColumns, kMapRows});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile input("section.bin");
    static kmfuzz::ScratchFile output("written.bin");
    kmfuzz::checkVersionedRoundTrip<RecorderSaveRecord>(
        data, size, input, output, readRecord,
        [](kestrelmoor::DataOutputStream* stream, int32_t version, const RecorderSaveRecord& record) {
            record.write({stream, version});
        },
        [](const RecorderSaveRecord&, const RecorderSaveRecord&) { return true; });
    return 0;
}
