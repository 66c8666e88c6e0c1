// The cloud save's payload: packing 50 battle saves of 128 KiB and the profile, then unpacking them over
// the same files, side by side with the floor: reading the same files and writing the same bytes back with
// writeFileAtomically. Both must leave the same files. Goal: 1.5 or less.
#include "src/profile/SnapshotPayload.h"

#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/SaveFiles.h"

#include "support/DescribedLevels.h"
#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using kestrelmoor::PlayerProfile;
using kestrelmoor::SnapshotPayload;

namespace {

constexpr int kSaves = 50;
constexpr size_t kSaveBytes = 128 * 1024;

// A file that cannot be opened gives an empty string, not an error, so callers notice a missing
// file by its size.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// The files are made once, before the timed steps. Each side then rewrites them with the bytes it
// has just read, so every step starts from the same folder contents.
static void BM_CloudPayload(benchmark::State& state) {
    // Must be a writable array: mkdtemp replaces the six X characters in place, and the result is
    // the folder used below.
    char folder[] = "/tmp/km-payload-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    gannet::gnSetWritableRootPath(folder);
    gannet::GNFileUtils::purgeFileUtils();
    std::string json = R"({"factions": [{"id": 1, "name": "US"}], "campaigns": [{"id": 1, "levels": [)";
    for (int i = 0; i < kSaves; ++i) {
        json += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(i + 1) +
                R"(, "width": 1, "height": 1, "players": [{"factionId": 1}]})";
    }
    json += "]}]}";
    std::string error;
    if (!kmbench::loadDescribedLevels(json, folder, &error)) {
        state.SkipWithError(("no levels: " + error).c_str());
        return;
    }
    // The int64_t operand keeps the product, 1430640000000000, out of 32-bit arithmetic, where it
    // would overflow.
    PlayerProfile::setClock([] { return int64_t{1430640000} * 1000000; });
    PlayerProfile::sharedInstance()->save();
    const std::string base = std::string(folder) + "/";
    std::string bytes(kSaveBytes, '\0');
    for (int i = 0; i < kSaves; ++i) {
        for (size_t b = 0; b < bytes.size(); ++b) {
            // Save i starts at byte value i and climbs by 31 modulo 256: save 0 begins 0, 31, 62
            // and save 1 begins 1, 32, 63. With i below 256, no two saves are alike.
            bytes[b] = static_cast<char>((b * 31 + static_cast<size_t>(i)) & 0xFF);
        }
        gannet::GNFileUtils::writeFileAtomically(base + kestrelmoor::getSavegameFileName(i + 1, 0), bytes);
    }
    const std::vector<std::string> names = SnapshotPayload::getSavegameFileNames();
    // The 50 battle saves plus the profile: 51 names.
    bool same = names.size() == kSaves + 1;
    kmbench::runSideBySide(
        state, static_cast<int64_t>(names.size()),
        [&] {
            const std::vector<unsigned char> payload = SnapshotPayload::buildBytes();
            // The call stands left of && so that apply still runs after an earlier failure; the
            // other way round, later steps would skip the work being timed.
            same = SnapshotPayload::apply(payload.data(), payload.size()) == SnapshotPayload::kApplied && same;
        },
        [&] {
            // Holds every file in memory before the first write, as the payload does on the other
            // side.
            std::vector<std::string> copies;
            copies.reserve(names.size());
            for (const std::string& name : names) {
                copies.push_back(readAll(base + name));
            }
            for (size_t i = 0; i < names.size(); ++i) {
                same = gannet::GNFileUtils::writeFileAtomically(base + names[i], copies[i]) && same;
            }
        });
    // A save that has gone missing reads as 0 bytes and fails here too.
    if (!same || readAll(base + kestrelmoor::getSavegameFileName(kSaves, 0)).size() != kSaveBytes) {
        state.SkipWithError("the payload did not round-trip");
    }
    PlayerProfile::purgeSharedInstance();
    PlayerProfile::setClock(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CloudPayload)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
