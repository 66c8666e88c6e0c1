// The scripting blocks of a match file (missions, trigger list, stored script values, in the battle save's
// order) come from the other player's device. Whatever their bytes, reading them must not crash and runs
// nothing; blocks that read are written back, and what they write reads again and writes the same bytes
// once more. The first byte picks the save version: odd bytes an old one whose script block still carries
// the players' deferred calls, even bytes the current one. Seeds are the script tests' golden blocks (a game
// test keeps them current).
#include "SaveSectionFuzzSupport.h"
#include "src/hud/MissionSaveRecord.h"
#include "src/script/ScriptSaveRecord.h"
#include "src/script/TriggerSaveRecord.h"
#include "src/util/DataInputStream.h"
#include "src/util/SaveFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct ScriptSections {
    kestrelmoor::MissionSaveRecord missions;
    kestrelmoor::TriggerSaveRecord triggers;
    kestrelmoor::ScriptSaveRecord script;
};

bool readSections(const std::string& path, int32_t version, ScriptSections* sections) {
    kestrelmoor::DataInputStream* stream = kestrelmoor::DataInputStream::create(path);
    kmfuzz::require(stream != nullptr);
    return sections->missions.read({stream, version}) && sections->triggers.read({stream, version}) &&
           sections->script.read({stream, version});
}

void writeSections(kestrelmoor::DataOutputStream* stream, int32_t version, const ScriptSections& sections) {
    sections.missions.write({stream, version});
    sections.triggers.write({stream, version});
    sections.script.write({stream, version});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile input("sections.bin");
    static kmfuzz::ScratchFile output("written.bin");
    if (size < 1) {
        return 0;
    }
    const int32_t version = data[0] % 2 == 1 ? kestrelmoor::ScriptSaveRecord::kFirstVersionWithoutDeferredCalls - 1
                                             : kestrelmoor::kSaveVersion;
    const std::string& path = input.write(data + 1, size - 1);
    if (path.empty() || output.path().empty()) {
        return 0;
    }
    const auto bytesOf = [&](const ScriptSections& sections) {
        return kmfuzz::writtenBytes(output.path(),
                                    [&](kestrelmoor::DataOutputStream* stream) { writeSections(stream, version, sections); });
    };
    gannet::GNPoolManager::sharedPoolManager()->push();
    ScriptSections first;
    if (readSections(path, version, &first)) {
        const std::string once = bytesOf(first);
        ScriptSections second;
        kmfuzz::require(readSections(output.path(), version, &second));
        kmfuzz::require(bytesOf(second) == once);
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
