// Two processes, each with its own data folder, on one shared cloud folder: this test program started
// again as a driver of the cloud-storage manager on the folder backend, one command after another.
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "service/cloud/CloudStorageManager.h"
#include "service/cloud/CloudStorageSnapshot.h"
#include "service/core/Framework.h"
#include "service/core/WorkerThread.h"
#include "service/platform/CloudStorageBackendStore.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using mvutil::CloudStorageManager;
using mvutil::CloudStorageSnapshot;
using testing::ElementsAre;

namespace {

// Null data reads as empty text. The size is passed along, so zero bytes inside the data do not
// cut it short.
std::string textOf(mvutil::GNData* data) {
    return data ? std::string(reinterpret_cast<const char*>(data->getBytes()), data->getSize()) : "";
}

// What a driver heard, one "heard: " line per answer; a long text shows as its size and whether it is
// one byte repeated.
std::string shown(const std::string& text) {
    if (text.size() <= 32) {
        return text;
    }
    // Texts of up to 32 bytes have returned already, so text[0] exists. 4 MiB of one letter comes
    // out as "4194304 uniform", and a single differing byte makes it "mixed".
    const bool uniform = text.find_first_not_of(text[0]) == std::string::npos;
    return std::to_string(text.size()) + (uniform ? " uniform" : " mixed");
}

// Turns each callback into one printed line and raises the answered flag that awaitAnswer()
// watches.
class DriverAnswers : public mvutil::CloudStorageDelegate {
public:
    void onReceivedSnapshots(const std::string&, const std::vector<CloudStorageSnapshot*>& snapshots) override {
        std::string names;
        for (CloudStorageSnapshot* snapshot : snapshots) {
            names += " " + snapshot->getName();
        }
        hear("listed" + names);
    }
    void onSnapshotOpened(const std::string&, CloudStorageSnapshot* snapshot, bool isNew) override {
        hear("opened " + snapshot->getName() + (isNew ? " new" : " " + shown(textOf(snapshot->getData()))));
    }
    void onFailedToOpenSnapshot(const std::string&, const std::string& name) override { hear("open failed " + name); }
    void onSnapshotOpenConflict(const std::string&, CloudStorageSnapshot* snapshot) override {
        mvutil::CloudStorageConflictData* conflict = snapshot->getConflictData();
        hear("conflict " + snapshot->getName() + " local " + textOf(conflict->getLocalData()) + " remote " +
             textOf(conflict->getRemoteData()));
    }
    void onSnapshotSaved(const std::string&, CloudStorageSnapshot* snapshot) override {
        hear("saved " + snapshot->getName());
    }
    void onFailedToSaveSnapshot(const std::string&, const std::string& name) override { hear("save failed " + name); }

    bool answered = false;

private:
    void hear(const std::string& line) {
        std::printf("heard: %s\n", line.c_str());
        // Standard output is a file here and would be buffered in large blocks; flushing puts each
        // line there at once, even if the process is killed later.
        std::fflush(stdout);
        answered = true;
    }
};

// Waits for the answer to a request made just before. Each round puts a marker task on the worker
// thread, waits until it has run, and then runs the tasks queued for the main thread. With a pause
// of 1 ms per round it gives up after 60000 rounds, about a minute or more, and returns without an
// error.
void awaitAnswer(DriverAnswers& answers) {
    // Cleared after the request was made, so this counts on answers arriving through the rounds
    // below and not from inside the request call.
    answers.answered = false;
    for (int round = 0; round < 60000 && !answers.answered; ++round) {
        std::promise<void> done;
        mvutil::WorkerThread::sharedInstance()->addTask([&done] { done.set_value(); });
        done.get_future().wait();
        mvutil::Framework::runMainThreadTasks();
        if (!answers.answered) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// Lets two processes take turns: one creates the file, the other returns from here once it exists.
void awaitFile(const std::string& path) {
    while (!std::filesystem::exists(path)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Started only by the test below, with its commands in KM_CLOUD_DRIVER.
TEST(CloudFolderDriver, DISABLED_Drive) {
    const char* commands = std::getenv("KM_CLOUD_DRIVER");
    ASSERT_NE(commands, nullptr);
    // Dropped before the writable root changes, so that file helpers made afterwards start from
    // the driver's own data folder.
    gannet::GNFileUtils::purgeFileUtils();
    gannet::gnSetWritableRootPath(std::getenv("KM_CLOUD_DATA"));
    mvinternal::CloudStorageBackendStore::declareModule("CloudStoragePlugin", std::getenv("KM_CLOUD_FOLDER"));
    CloudStorageManager* manager = CloudStorageManager::sharedInstance();
    manager->initModules();
    DriverAnswers answers;
    manager->addDelegate(&answers, "");
    std::istringstream lines(commands);
    std::string line;
    // Commands end at a semicolon and their words at white space, so names and paths can contain
    // neither.
    while (std::getline(lines, line, ';')) {
        std::istringstream words(line);
        std::string command;
        std::string name;
        std::string argument;
        words >> command >> name >> argument;
        CloudStorageSnapshot* snapshot = manager->findSnapshot(name, "");
        if (command == "open") {
            manager->openSnapshot(name, "");
        } else if (command == "list") {
            manager->loadSnapshots(true, "");
        } else if (command == "touch") {
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before the next command starts.
            std::ofstream(name).put('x');
            continue;
        } else if (command == "await") {
            awaitFile(name);
            continue;
        } else if (command == "save" || command == "fill") {
            ASSERT_NE(snapshot, nullptr) << line;
            // "fill" saves MiB of one letter, again and again, until the process is stopped.
            std::string text = command == "save" ? argument : std::string(std::stoul(argument) << 20, 'f');
            // A plain save goes through once. For fill the loop has no other end than the process
            // being stopped.
            do {
                snapshot->setDataBytes(text.size(), reinterpret_cast<unsigned char*>(&text[0]), true);
                manager->saveSnapshot(snapshot, "");
                awaitAnswer(answers);
                // Successive fills swap between f and g, so a stored version mixed from two saves
                // would show up as "mixed". After a plain save the changed text is not used again.
                text.assign(text.size(), text[0] == 'f' ? 'g' : 'f');
            } while (command == "fill");
            continue;
        } else if (command == "resolve") {
            ASSERT_TRUE(snapshot && snapshot->getConflictData()) << line;
            // Settles the conflict in favour of this process: its local data becomes the content
            // that is saved.
            snapshot->setData(snapshot->getConflictData()->getLocalData());
            manager->resolveSnapshotConflict(snapshot, "");
        }
        // Reached by open, list and resolve, which have one answer to wait for; the other commands
        // have left through continue.
        awaitAnswer(answers);
    }
    // The delegate is a local object, so the manager must let go of it before the test body ends.
    manager->removeDelegate(&answers, "");
    CloudStorageManager::purgeSharedInstance();
    gannet::GNFileUtils::purgeFileUtils();
    gannet::gnSetWritableRootPath("");
}

class CloudFolderProgramTest : public testing::Test {
protected:
    // Starts a driver with its own data folder; its output goes to a file of the scratch folder.
    pid_t start(const std::string& dataFolder, const std::string& commands) {
        std::filesystem::create_directories(scratch.path(dataFolder));
        const std::string output = scratch.path(dataFolder + ".out");
        const pid_t child = fork();
        if (child == 0) {
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            // The copy on standard output stays open across the exec, while the original
            // descriptor is closed by O_CLOEXEC.
            dup2(fd, STDOUT_FILENO);
            // The driver runs whole, whichever shard started this test.
            unsetenv("GTEST_TOTAL_SHARDS");
            unsetenv("GTEST_SHARD_INDEX");
            unsetenv("GTEST_SHARD_STATUS_FILE");
            // With this variable inherited, the driver would write its own test report to the
            // place meant for the parent's.
            unsetenv("GTEST_OUTPUT");
            setenv("KM_CLOUD_DRIVER", commands.c_str(), 1);
            setenv("KM_CLOUD_DATA", scratch.path(dataFolder).c_str(), 1);
            setenv("KM_CLOUD_FOLDER", scratch.path("cloud").c_str(), 1);
            // Starts this same executable again and selects the one disabled test, which a normal
            // run skips.
            execl("/proc/self/exe", "driver", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=CloudFolderDriver.DISABLED_Drive", static_cast<char*>(nullptr));
            // Reached only when exec fails. _exit skips the parent's exit handlers and copied
            // output buffers, and the code 127 makes finish() report a failure.
            _exit(127);
        }
        return child;
    }
    // What the driver heard, once it has ended well.
    std::vector<std::string> finish(pid_t child, const std::string& dataFolder) {
        int status = 0;
        waitpid(child, &status, 0);
        std::ifstream in(scratch.path(dataFolder + ".out"));
        std::vector<std::string> heard;
        std::string all;
        for (std::string line; std::getline(in, line);) {
            all += line + "\n";
            // The file also holds GoogleTest's own output; only lines with the 7 characters of
            // "heard: " in front are answers.
            if (line.rfind("heard: ", 0) == 0) {
                heard.push_back(line.substr(7));
            }
        }
        // On failure the driver's whole output is shown, since its own failed checks appear
        // nowhere else.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << all;
        return heard;
    }
    std::vector<std::string> run(const std::string& dataFolder, const std::string& commands) {
        return finish(start(dataFolder, commands), dataFolder);
    }

    kmtest::TemporaryFolder scratch;
};

TEST_F(CloudFolderProgramTest, TwoDataFoldersSaveListOpenAndResolveAConflict) {
    // prepareFolder() answers with an error text, and an empty one means the folder can be used.
    ASSERT_EQ(mvinternal::CloudStorageBackendStore::prepareFolder(scratch.path("cloud")), "");
    EXPECT_THAT(run("a", "open slot;save slot alpha"), ElementsAre("opened slot new", "saved slot"));
    EXPECT_THAT(run("b", "list;open slot"), ElementsAre("listed slot", "opened slot alpha"));

    // The second opens, the first saves, then the second saves from the version it opened.
    const std::string opened = scratch.path("b-opened");
    const std::string saved = scratch.path("a-saved");
    // The two marker files fix the order: b opens alpha and creates b-opened, a then saves gamma
    // and creates a-saved, and only after that does b try to save.
    const pid_t second = start("b", "open slot;touch " + opened + ";await " + saved +
                                        ";save slot beta;open slot;resolve slot;open slot");
    EXPECT_THAT(run("a", "await " + opened + ";open slot;save slot gamma;touch " + saved),
                ElementsAre("opened slot alpha", "saved slot"));
    // The save of beta fails because gamma has replaced the version b opened. Opening again
    // reports both texts, and resolving with the local one stores beta.
    EXPECT_THAT(finish(second, "b"), ElementsAre("opened slot alpha", "save failed slot",
                                                 "conflict slot local beta remote gamma", "saved slot",
                                                 "opened slot beta"));
    // Read from the first data folder, to show that the resolved text reached the shared folder
    // and not only b's own data.
    EXPECT_THAT(run("a", "open slot"), ElementsAre("opened slot beta"));
}

TEST_F(CloudFolderProgramTest, ADriverKilledMidSaveLeavesAWholeVersion) {
    ASSERT_EQ(mvinternal::CloudStorageBackendStore::prepareFolder(scratch.path("cloud")), "");
    EXPECT_THAT(run("a", "open slot;save slot before"), ElementsAre("opened slot new", "saved slot"));
    const std::string started = scratch.path("filling");
    const pid_t filler = start("b", "open slot;touch " + started + ";fill slot 4");
    awaitFile(started);
    // Some saves in, stopped wherever it is.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(filler, SIGKILL);
    int status = 0;
    // Collected here and not through finish(), which would count the death by signal as a failure.
    waitpid(filler, &status, 0);
    const std::vector<std::string> heard = run("a", "open slot");
    ASSERT_EQ(heard.size(), 1u);
    // Which of the two it is depends on how far the first fill came. Another size or "mixed" would
    // mean that a half-written version was visible.
    EXPECT_THAT(heard[0], testing::AnyOf("opened slot before", "opened slot 4194304 uniform"));
}

} // namespace
