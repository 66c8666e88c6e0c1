// What online matches cost beside the file system under them, side by side with the floors.
// A turn of a 200-unit battle (its 200 KiB match file) from the manager's sendTurnData, through the bridge
// and the folder store's backend (the record checked, data and record written atomically under the match's
// lock), to the answer on the main thread; against the floor writing the same two files, each flushed to
// disk and renamed into place, and the folder flushed after each rename as the store does so that the
// renames survive a crash (argument 1; the bare write, flush and rename is shown beside it, 0). The backend
// works on its own thread as in the game, its poll held off so that the step is the turn alone; wall time,
// as most of it waits for the disk. Goal: at most 1.5.
// A poll of 100 unchanged matches (the store's listChanges) against reading the folder and statting each
// record alone. Goal: at most 2.
#include "gannet/base/GNPoolManager.h"
#include "service/core/Framework.h"
#include "service/multiplayer/FolderMatchStore.h"
#include "service/multiplayer/MatchRecordCodec.h"
#include "service/multiplayer/MultiplayerBackendLocal.h"
#include "service/multiplayer/MultiplayerConnectorNative.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/TurnbasedMatch.h"
#include "service/platform/PlatformMainQueue.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The size of a 200-unit battle's match file.
constexpr size_t kTurnBytes = 200 * 1024;
constexpr const char* kModule = "MultiplayerPlugin";
const std::string kAnn(32, 'a');
const std::string kBob(32, 'b');

struct ScratchFolder {
    ScratchFolder() {
        char pattern[] = "/tmp/km-match-bench-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

class Answers : public mvutil::MultiplayerDelegate {
public:
    void onLoginSuccess(const std::string&, mvutil::MultiplayerParticipant*) override { loggedIn = true; }
    void onStartTurnbasedGameSuccess(const std::string&, mvutil::TurnbasedMatch* match) override {
        matchId = match->getMatchId();
    }
    void onSendTurndataSuccess(const std::string&, mvutil::TurnbasedMatch*) override { ++sent; }
    void onSendTurndataFailure(const std::string&, const std::string&) override { ++failed; }
    bool loggedIn = false;
    std::string matchId;
    int sent = 0;
    int failed = 0;
};

// The main thread's side until done: requests go to the backend's thread, answers reach the manager. False
// after 10 s.
template <typename Done> bool settle(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        mvinternal::PlatformMainQueue::drain();
        mvutil::Framework::runMainThreadTasks();
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return true;
}

bool writeFlushRename(const std::string& folder, const std::string& name, const void* bytes, size_t size,
                      bool flushFolder) {
    const std::string path = folder + "/" + name;
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, bytes, size) == static_cast<ssize_t>(size) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        return false;
    }
    if (!flushFolder) {
        return true;
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = folderFd >= 0 && ::fsync(folderFd) == 0;
    if (folderFd >= 0) {
        ::close(folderFd);
    }
    return flushed;
}

// A match with a first record, made straight in the store as another player's process would.
mvutil::MatchRecord openMatch(mvutil::FolderMatchStore& store, const std::vector<unsigned char>& data) {
    mvutil::MatchRecord record;
    record.kind = 75;
    record.seats = {{"p0", kAnn, 0}, {"p1", kBob, 0}};
    record.status = mvutil::MatchRecord::kPlaying;
    mvutil::MatchRecordCodec::describeData(record, data);
    std::string why;
    store.createMatch(record, data, why);
    return record;
}

} // namespace

static void BM_TurnFromSendTurnDataToItsFilesRenamed(benchmark::State& state) {
    const bool flushFolder = state.range(0) != 0;
    ScratchFolder scratch;
    std::string why;
    const std::string storeFolder = scratch.path + "/store";
    if (!mvutil::FolderMatchStore::prepareFolder(storeFolder, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::string floorFolder = scratch.path + "/floor";
    ::mkdir(floorFolder.c_str(), 0700);

    gannet::GNPoolManager::sharedPoolManager()->push();
    mvutil::Framework::startOnce();
    mvutil::MultiplayerManager::purgeSharedInstance();
    // One poll as the backend starts, the next an hour later.
    mvutil::MultiplayerBackendLocal::install(
        {std::make_shared<mvutil::FolderMatchStore>(storeFolder), kAnn, "Ann", {}, 3600 * 1000});
    mvutil::MultiplayerManager::addModuleType(
        mvutil::MultiplayerBackendLocal::kBackendType, [](const std::string& moduleId, const std::string& type) {
            return new mvinternal::MultiplayerConnectorNative(moduleId, type, mvutil::MultiplayerBackendLocal::kClassName);
        });
    mvutil::MultiplayerManager* manager = mvutil::MultiplayerManager::sharedInstance();
    manager->addModule(kModule, mvutil::MultiplayerBackendLocal::kBackendType, mvinternal::kPlatformEvery);
    manager->initModules();
    Answers answers;
    manager->addDelegate(&answers, "");
    manager->login();
    bool ready = settle([&] { return answers.loggedIn; });
    manager->startTurnBasedGame(true, 1, 1, 1, 75);
    ready = ready && settle([&] { return !answers.matchId.empty(); });

    std::vector<unsigned char> data(kTurnBytes, 7);
    // The floor's record: as long as the store's.
    mvutil::MatchRecord record;
    record.matchId = mvutil::MatchRecordCodec::newStoreId();
    record.kind = 75;
    record.seats = {{"p0", kAnn, 0}, {"p1", kBob, 0}};
    mvutil::MatchRecordCodec::describeData(record, data);
    const std::string recordText = mvutil::MatchRecordCodec::encode(record);
    int turns = 0;
    bool floorWrote = true;
    kmbench::runSideBySide(
        state, 1,
        [&] {
            data[0] = static_cast<unsigned char>(++turns);
            manager->sendTurnData(answers.matchId, "", data.size(), data.data());
            settle([&] { return answers.sent + answers.failed == turns; });
        },
        [&] {
            floorWrote = floorWrote && writeFlushRename(floorFolder, "data", data.data(), data.size(), flushFolder) &&
                         writeFlushRename(floorFolder, "record", recordText.data(), recordText.size(), flushFolder);
        },
        kmbench::StepClock::Wall);
    const bool allSent = ready && answers.sent == turns && answers.failed == 0;
    manager->removeDelegate(&answers, "");
    mvutil::MultiplayerManager::purgeSharedInstance();
    settle([] { return true; });
    gannet::GNPoolManager::purgePoolManager();
    if (!allSent || !floorWrote) {
        state.SkipWithError("a turn was not sent or the floor failed");
    }
}
BENCHMARK(BM_TurnFromSendTurnDataToItsFilesRenamed)->Arg(1)->Arg(0)->Repetitions(5)->UseRealTime();

static void BM_PollOfAHundredUnchangedMatches(benchmark::State& state) {
    ScratchFolder scratch;
    std::string why;
    mvutil::FolderMatchStore::prepareFolder(scratch.path + "/store", why);
    mvutil::FolderMatchStore store(scratch.path + "/store");
    for (int i = 0; i < 100; ++i) {
        openMatch(store, {1, 2, 3});
    }
    std::string cursor;
    std::vector<std::string> ids;
    store.listChanges(cursor, ids, why);
    const std::string matches = scratch.path + "/store/matches";
    size_t changed = 0;
    size_t statted = 0;
    kmbench::runSideBySide(
        state, 100,
        [&] {
            store.listChanges(cursor, ids, why);
            changed += ids.size();
        },
        [&] {
            DIR* listing = ::opendir(matches.c_str());
            while (const dirent* entry = ::readdir(listing)) {
                struct stat info {};
                statted += ::lstat((matches + "/" + entry->d_name + "/record").c_str(), &info) == 0;
            }
            ::closedir(listing);
        });
    if (changed != 0 || statted == 0) {
        state.SkipWithError("a poll saw a change, or the floor saw no match");
    }
}
BENCHMARK(BM_PollOfAHundredUnchangedMatches)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
