// The unit section of a battle save or recorded turn comes from another device. The first byte picks the
// version (8 to 11), the rest is the section: whatever the bytes, reading must not crash; a section that
// reads is written back, and what it writes reads again and writes the same bytes. Seeds are the golden
// streams of the unit record's test (a game test keeps them current). No battle and no GL.
#include "SaveSectionFuzzSupport.h"
#include "src/units/UnitSaveData.h"
#include "src/util/DataInputStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using kestrelmoor::UnitSaveData;

namespace {

constexpr int32_t kMapWidth = 8;
constexpr int32_t kMapHeight = 6;

struct Section {
    int32_t counter = 0;
    std::vector<UnitSaveData> records;
};

bool readSection(const std::string& path, int32_t version, Section* section) {
    kestrelmoor::DataInputStream* stream = kestrelmoor::DataInputStream::create(path);
    kmfuzz::require(stream != nullptr);
    return kestrelmoor::readUnitSection({stream, version, kMapWidth, kMapHeight}, &section->counter, &section->records);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile input("units.bin");
    static kmfuzz::ScratchFile output("written.bin");
    kmfuzz::checkVersionedRoundTrip<Section>(
        data, size, input, output, readSection,
        [](kestrelmoor::DataOutputStream* stream, int32_t version, const Section& section) {
            kestrelmoor::writeUnitSection({stream, version}, section.counter, section.records);
        },
        [](const Section& first, const Section& second) {
            return second.counter == first.counter && second.records.size() == first.records.size();
        });
    return 0;
}
