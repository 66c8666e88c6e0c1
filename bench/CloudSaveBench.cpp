// A 4 MiB snapshot saved through the cloud-storage manager on the folder backend, from the request to the
// delegate's answer in a later frame, side by side with the floor: the same bytes written to a file of the
// same folder, flushed to disk and renamed into place, and the folder flushed too (second argument 1), as
// the store does so that the rename itself survives a crash; the bare write, flush and rename (0) is shown
// beside it. Wall time, as the folder's I/O runs on the worker. The main thread's share of a save (the
// request, and the frames that deliver the answer) is reported beside a 60 Hz frame of 16.7 ms.
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/core/Framework.h"
#include "service/core/WorkerThread.h"
#include "service/platform/CloudStorageBackendStore.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace {

class SavedDelegate : public mvutil::CloudStorageDelegate {
public:
    void onSnapshotSaved(const std::string&, mvutil::CloudStorageSnapshot*) override { ++saved; }
    void onFailedToSaveSnapshot(const std::string&, const std::string&) override { ++failed; }
    int saved = 0;
    int failed = 0;
};

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool writeFlushRename(const std::string& folder, const std::vector<unsigned char>& bytes, bool flushFolder) {
    const std::string path = folder + "/floor";
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        return false;
    }
    if (flushFolder) {
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool flushed = folderFd >= 0 && ::fsync(folderFd) == 0;
        if (folderFd >= 0) {
            ::close(folderFd);
        }
        return flushed;
    }
    return true;
}

} // namespace

static void BM_CloudSave(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    const bool flushFolder = state.range(1) != 0;
    char pattern[] = "/tmp/km-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern) ? pattern : "";
    if (folder.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    mvutil::Framework::startOnce();
    gannet::GNFileUtils::purgeFileUtils();
    gannet::gnSetWritableRootPath(folder + "/data");
    gannet::gnPrepareWritableFolder(folder + "/data");
    mvinternal::CloudStorageBackendStore::prepareFolder(folder + "/cloud");
    mvinternal::CloudStorageBackendStore::declareModule("CloudStoragePlugin", folder + "/cloud");
    mvutil::CloudStorageManager* manager = mvutil::CloudStorageManager::sharedInstance();
    manager->initModules();
    SavedDelegate delegate;
    manager->addDelegate(&delegate, "");
    auto* snapshot = new mvutil::CloudStorageSnapshot("CloudStoragePlugin", "slot", "bench", 1, 0);
    manager->openSnapshot("slot", "");
    std::vector<unsigned char> bytes(size, 'b');
    snapshot->setDataBytes(bytes.size(), bytes.data(), true);

    double mainThread = 0;
    int saves = 0;
    const auto awaitAnswer = [&](int answers) {
        while (delegate.saved + delegate.failed < answers) {
            std::promise<void> done;
            mvutil::WorkerThread::sharedInstance()->addTask([&done] { done.set_value(); });
            done.get_future().wait();
            const double before = threadMilliseconds();
            mvutil::Framework::runMainThreadTasks();
            mainThread += threadMilliseconds() - before;
        }
    };
    // The open's answers first.
    std::promise<void> opened;
    mvutil::WorkerThread::sharedInstance()->addTask([&opened] { opened.set_value(); });
    opened.get_future().wait();
    mvutil::Framework::runMainThreadTasks();
    kmbench::runSideBySide(
        state, 1,
        [&] {
            const double before = threadMilliseconds();
            manager->saveSnapshot(snapshot, "");
            mainThread += threadMilliseconds() - before;
            awaitAnswer(++saves);
        },
        [&] { writeFlushRename(folder + "/cloud", bytes, flushFolder); }, kmbench::StepClock::Wall);
    state.counters["main_thread_ms"] = saves > 0 ? mainThread / saves : 0;
    state.counters["frame_ms"] = 16.7;
    if (delegate.failed != 0) {
        state.SkipWithError("a save failed");
    }
    manager->removeDelegate(&delegate, "");
    snapshot->release();
    mvutil::CloudStorageManager::purgeSharedInstance();
    gannet::GNFileUtils::purgeFileUtils();
    gannet::gnSetWritableRootPath("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_CloudSave)->Args({4, 1})->Args({4, 0})->Repetitions(5)->UseRealTime();

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
