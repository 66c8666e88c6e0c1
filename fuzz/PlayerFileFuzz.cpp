// The player files are read from whatever the writable folder holds. The first byte picks the file
// ("user.sav" when even, "onlinecfg.sav" when odd), the rest is its content. Nothing may be read past the
// bytes or sized by a stated count, and a profile read from "user.sav" must write bytes that read back
// into the same profile.
#include "src/profile/PlayerProfile.h"

#include "FuzzSupport.h"
#include "gannet/base/GNPoolManager.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using kestrelmoor::DataInputStream;
using kestrelmoor::DataOutputStream;

namespace {

// A profile with its constructor's values only: no files, no services.
class BareProfile : public kestrelmoor::PlayerProfile {
public:
    BareProfile() = default;
};

std::vector<char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Reads the file into a new profile and writes it out again; the written bytes.
std::vector<char> readAndWrite(const std::string& input, const std::string& output, bool user) {
    auto* profile = new BareProfile();
    auto* in = new DataInputStream();
    kmfuzz::require(in->initWithPath(input));
    if (user) {
        profile->load(in);
    } else {
        profile->loadOnlineConfig(in);
    }
    in->release();
    auto* out = new DataOutputStream();
    kmfuzz::require(out->initWithPath(output));
    if (user) {
        profile->writeUserFile(out, profile->getPlayTime(), profile->getSaveTime());
    } else {
        profile->writeOnlineConfigFile(out);
    }
    out->close();
    out->release();
    profile->release();
    return readAll(output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kmfuzz::ScratchFile file("player.sav");
    static kmfuzz::ScratchFile written("written.sav");
    static kmfuzz::ScratchFile again("again.sav");
    if (size == 0) {
        return 0;
    }
    const bool user = data[0] % 2 == 0;
    const std::string& path = file.write(data + 1, size - 1);
    if (path.empty() || written.path().empty() || again.path().empty()) {
        return 0;
    }
    gannet::GNPoolManager::sharedPoolManager()->push();
    const std::vector<char> first = readAndWrite(path, written.path(), user);
    if (user) {
        kmfuzz::require(readAndWrite(written.path(), again.path(), user) == first);
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
