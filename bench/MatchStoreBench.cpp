// What a match store costs beside the file system under it: a turn committed to the folder store (data
// and record written atomically under the match's lock, the record checked), against writing, syncing and
// renaming the same bytes; and a poll of 100 unchanged matches, against reading the folder and statting the
// records alone. Targets: a turn within 1.5x, a poll within 2x.
#include "gannet/support/GNFileUtils.h"
#include "service/multiplayer/FolderMatchStore.h"
#include "service/multiplayer/MatchRecordCodec.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The size of a 200-unit battle's match file.
constexpr size_t kTurnBytes = 200 * 1024;

struct ScratchStore {
    ScratchStore() {
        char pattern[] = "/tmp/km-match-bench-XXXXXX";
        folder = mkdtemp(pattern);
        std::string why;
        mvutil::FolderMatchStore::prepareFolder(folder + "/store", why);
        store = std::make_unique<mvutil::FolderMatchStore>(folder + "/store");
    }
    ~ScratchStore() { std::filesystem::remove_all(folder); }

    mvutil::MatchRecord open(const std::vector<unsigned char>& data) {
        mvutil::MatchRecord record;
        record.kind = 75;
        record.seats = {{"p0", std::string(32, 'a'), 0}, {"p1", std::string(32, 'b'), 0}};
        record.status = mvutil::MatchRecord::kPlaying;
        mvutil::MatchRecordCodec::describeData(record, data);
        std::string why;
        store->createMatch(record, data, why);
        return record;
    }

    std::string folder;
    std::unique_ptr<mvutil::FolderMatchStore> store;
};

void BM_TurnCommittedToTheFolderStore(benchmark::State& state) {
    ScratchStore scratch;
    std::vector<unsigned char> data(kTurnBytes, 7);
    mvutil::MatchRecord record = scratch.open(data);
    std::string why;
    for (auto _ : state) {
        ++record.version;
        data[0] = static_cast<unsigned char>(record.version);
        mvutil::MatchRecordCodec::describeData(record, data);
        benchmark::DoNotOptimize(scratch.store->commitMatch(record, data, why));
    }
}
BENCHMARK(BM_TurnCommittedToTheFolderStore)->Unit(benchmark::kMillisecond);

void BM_TurnWrittenSyncedAndRenamed(benchmark::State& state) {
    ScratchStore scratch;
    const std::vector<unsigned char> data(kTurnBytes, 7);
    const std::string path = scratch.folder + "/turn";
    for (auto _ : state) {
        const std::string temporary = path + ".new";
        const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        benchmark::DoNotOptimize(::write(file, data.data(), data.size()));
        ::fsync(file);
        ::close(file);
        ::rename(temporary.c_str(), path.c_str());
    }
}
BENCHMARK(BM_TurnWrittenSyncedAndRenamed)->Unit(benchmark::kMillisecond);

void BM_PollOfAHundredUnchangedMatches(benchmark::State& state) {
    ScratchStore scratch;
    for (int i = 0; i < 100; ++i) {
        scratch.open({1, 2, 3});
    }
    std::string cursor;
    std::vector<std::string> ids;
    std::string why;
    scratch.store->listChanges(cursor, ids, why);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scratch.store->listChanges(cursor, ids, why));
    }
}
BENCHMARK(BM_PollOfAHundredUnchangedMatches)->Unit(benchmark::kMicrosecond);

void BM_ReaddirAndStatOfAHundredMatches(benchmark::State& state) {
    ScratchStore scratch;
    for (int i = 0; i < 100; ++i) {
        scratch.open({1, 2, 3});
    }
    const std::string matches = scratch.folder + "/store/matches";
    for (auto _ : state) {
        DIR* listing = ::opendir(matches.c_str());
        while (const dirent* entry = ::readdir(listing)) {
            struct stat info {};
            benchmark::DoNotOptimize(::lstat((matches + "/" + entry->d_name + "/record").c_str(), &info));
        }
        ::closedir(listing);
    }
}
BENCHMARK(BM_ReaddirAndStatOfAHundredMatches)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
