// A key-map file of any bytes read by an input module's set-up: the list's ids stay unique, every table
// holds only codes from 0 up and button and axis numbers in range, and every id finds a key map.
#include "FuzzSupport.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "service/input/InputBackendDummy.h"
#include "service/input/InputTypes.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace {

bool buttonInRange(int32_t number) {
    return mvutil::InputTypes::isButton(number);
}

bool axisInRange(int32_t number) {
    return mvutil::InputTypes::isAxis(number);
}

// The connector is local, so each input gets a newly set-up one and it is destroyed before the
// caller pops the pool.
void check() {
    mvinternal::InputBackendDummy connector("InputProvider");
    kmfuzz::require(connector.init());
    std::set<std::pair<std::string, std::string>> ids;
    for (mvutil::KeyMap* keyMap : connector.getKeyMaps()) {
        kmfuzz::require(!keyMap->getVendorId().empty() && !keyMap->getProductId().empty());
        // The second member of emplace's result is false when the pair is already in the set, so a
        // repeated pair fails here, while a vendor or product id alone may recur.
        kmfuzz::require(ids.emplace(keyMap->getVendorId(), keyMap->getProductId()).second);
        for (const auto& entry : keyMap->getButtons()) {
            kmfuzz::require(entry.first >= 0 && buttonInRange(entry.second));
        }
        // Pointers let one loop walk both tables without copying them.
        for (const auto* table : {&keyMap->getButtonAxes(), &keyMap->getAxes()}) {
            for (const auto& entry : *table) {
                kmfuzz::require(entry.first >= 0 && axisInRange(entry.second));
            }
        }
        for (const auto& entry : keyMap->getAxisButtonTable()) {
            kmfuzz::require(entry.first >= 0 && buttonInRange(entry.second.negative) &&
                            buttonInRange(entry.second.positive));
        }
        kmfuzz::require(keyMap->getLayout() >= 0 && keyMap->getLayout() <= mvutil::KeyMap::LAYOUT_SAMSUNG_EI_GP20);
    }
    // Without this, an empty list would pass, as the loop above would have nothing to check.
    kmfuzz::require(!ids.empty());
    kmfuzz::require(connector.findKeyMap("", "") != nullptr);
    kmfuzz::require(connector.getInternalDevice() && connector.getInternalDevice()->getKeyMap());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile scratch("keymap.xml");
    // Runs once, on the first input, and relies on the scratch file keeping its path. Cutting at
    // the last slash turns "/tmp/x/keymap.xml" into "/tmp/x", which becomes both the resource and
    // the writable root.
    static const bool folders = [] {
        const std::string& path = scratch.path();
        const std::string folder = path.substr(0, path.rfind('/'));
        gannet::gnSetResourceRootPath(folder);
        gannet::gnSetWritableRootPath(folder);
        return true;
    }();
    (void)folders;
    if (scratch.write(data, size).empty()) {
        return 0;
    }
    // The file's name stays the same while its bytes change, so cached entries are dropped before
    // each read.
    gannet::GNFileUtils::sharedFileUtils()->purgeCachedEntries();
    // This pool takes what the check autoreleases, so nothing piles up from input to input.
    gannet::GNPoolManager::sharedPoolManager()->push();
    check();
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
