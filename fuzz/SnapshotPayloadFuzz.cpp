// A cloud save's payload unpacked into an empty temporary writable folder. An odd first byte puts the
// current layout's "#head" before the rest, an even one leaves the rest as it is (the older layout or
// junk). Only "user.sav" and slot-0 battle saves may appear in the folder, and a refused payload leaves
// it empty.
#include "src/profile/SnapshotPayload.h"

#include "FuzzSupport.h"
#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using kestrelmoor::SnapshotPayload;

namespace {

// The writable folder of every input; removed at exit.
class PayloadFolder {
public:
    PayloadFolder() {
        char name[] = "/tmp/km-fuzz-payload-XXXXXX";
        const char* made = mkdtemp(name);
        mPath = made ? made : "";
        gannet::gnSetWritableRootPath(mPath);
        gannet::GNFileUtils::purgeFileUtils();
    }
    ~PayloadFolder() {
        std::error_code ignored;
        if (!mPath.empty()) {
            std::filesystem::remove_all(mPath, ignored);
        }
    }
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

const std::string& folder() {
    static const PayloadFolder made;
    return made.path();
}

std::vector<std::string> names() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        found.push_back(entry.path().filename().string());
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || folder().empty()) {
        return 0;
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
    std::vector<unsigned char> bytes;
    if (data[0] % 2 == 1) {
        bytes = {'#', 'h', 'e', 'a', 'd'};
    }
    bytes.insert(bytes.end(), data + 1, data + size);
    gannet::GNPoolManager::sharedPoolManager()->push();
    const SnapshotPayload::Result result = SnapshotPayload::apply(bytes.data(), bytes.size());
    gannet::GNPoolManager::sharedPoolManager()->pop();
    const std::vector<std::string> written = names();
    if (result != SnapshotPayload::kApplied) {
        kmfuzz::require(written.empty());
    }
    for (const std::string& name : written) {
        // The profile writes "onlinecfg.sav" beside its own file when it saves.
        kmfuzz::require(SnapshotPayload::isSynchronisedName(name) || name == "onlinecfg.sav");
    }
    return 0;
}
