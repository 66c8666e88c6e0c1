// The profile's save (both player files through the game's stream, each replaced through a temporary
// file) side by side with the floor: the same bytes written with writeFileAtomically. Both must leave the
// same files. Goal: 1.2 or less.
#include "src/profile/PlayerProfile.h"

#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

using kestrelmoor::PlayerProfile;

namespace {

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string, so
// two missing files would compare equal; the saved flag covers that case.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

static void BM_ProfileSave(benchmark::State& state) {
    // Must be a writable array, because mkdtemp replaces the X characters in place with the
    // folder's real name.
    char folder[] = "/tmp/km-profile-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    // The root is set before the profile is fetched, so its files go to the scratch folder.
    gannet::gnSetWritableRootPath(folder);
    gannet::GNFileUtils::purgeFileUtils();
    // A fixed clock: every save writes the same bytes.
    PlayerProfile::setClock([] { return int64_t{1430640000} * 1000000; });
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    for (int32_t level = 0; level < state.range(0); ++level) {
        profile->unlockLevel(level);
        profile->setLevelMedal(level, level % 2 == 0);
    }
    // Puts both files on disk so that their bytes can be read back as the floor's input.
    profile->save();
    const std::string base = std::string(folder) + "/";
    const std::string userBytes = readAll(base + PlayerProfile::kUserFileName);
    const std::string onlineBytes = readAll(base + PlayerProfile::kOnlineConfigFileName);
    const std::string floorUser = base + "floor-user.sav";
    const std::string floorOnline = base + "floor-onlinecfg.sav";
    bool saved = true;
    kmbench::runSideBySide(
        state, state.range(0), [&] { saved = profile->save() && saved; },
        [&] {
            // The write stands before "&& saved", so it still runs after an earlier failure, and
            // one failure keeps the flag false.
            saved = gannet::GNFileUtils::writeFileAtomically(floorUser, userBytes) && saved;
            saved = gannet::GNFileUtils::writeFileAtomically(floorOnline, onlineBytes) && saved;
        });
    if (!saved || readAll(base + PlayerProfile::kUserFileName) != readAll(floorUser) ||
        readAll(base + PlayerProfile::kOnlineConfigFileName) != readAll(floorOnline)) {
        state.SkipWithError("the save differs from the floor's bytes");
    }
    // Drops the profile and the fixed clock, so the next argument starts with a new instance.
    PlayerProfile::purgeSharedInstance();
    PlayerProfile::setClock(nullptr);
    for (const std::string& name : {std::string(PlayerProfile::kUserFileName),
                                    std::string(PlayerProfile::kOnlineConfigFileName), std::string("floor-user.sav"),
                                    std::string("floor-onlinecfg.sav")}) {
        std::remove((base + name).c_str());
    }
    // rmdir removes only an empty folder, so the four files have to go first.
    rmdir(folder);
}
BENCHMARK(BM_ProfileSave)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
