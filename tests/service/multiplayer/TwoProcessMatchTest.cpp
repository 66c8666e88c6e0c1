// Two processes play one match through one store, each with its own multiplayer manager and backend
// thread: sign-in, the second joining the first's match, ten turns of 64 KiB checked by their hash, the
// end with a winner, a rematch and the second leaving it. Once over a folder, once over Apache. Each side
// is this test program again, running the disabled driver test with its side in the environment.
#include "service/core/Framework.h"
#include "service/multiplayer/FolderMatchStore.h"
#include "service/multiplayer/MatchRecordCodec.h"
#include "service/multiplayer/MultiplayerBackendLocal.h"
#include "service/multiplayer/MultiplayerConnectorNative.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/multiplayer/WebDavMatchStore.h"
#include "service/platform/PlatformMainQueue.h"
#include "service/util/Sha256.h"
#include "support/ApacheDavServer.h"
#include "support/TemporaryFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using TurnBytes = std::vector<unsigned char>;

constexpr int kTurns = 10;
constexpr int32_t kKind = 75;
// Only a guard against a hang: a side that waits this long has failed.
constexpr auto kPatience = std::chrono::seconds(240);

// The bytes of a turn: 64 KiB that differ from turn to turn.
TurnBytes turnBytes(int turn) {
    TurnBytes bytes(64 * 1024);
    uint32_t state = 2166136261u ^ static_cast<uint32_t>(turn);
    for (unsigned char& byte : bytes) {
        state = state * 16777619u + 1u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

std::string hashOf(const unsigned char* data, size_t length) {
    return mvutil::sha256Hex(data, length);
}

class DriverAnswers : public mvutil::MultiplayerDelegate {
public:
    void onLoginSuccess(const std::string&, mvutil::MultiplayerParticipant*) override { signedIn = true; }
    void onStartTurnbasedGameSuccess(const std::string&, mvutil::TurnbasedMatch* m) override { started = m; }
    void onRequestRematchSuccess(const std::string&, mvutil::TurnbasedMatch* m) override { started = m; }
    void onSendTurndataSuccess(const std::string&, mvutil::TurnbasedMatch*) override { ++sent; }
    void onFinishMatchSuccess(const std::string&, mvutil::TurnbasedMatch*) override { finished = true; }
    void onLeaveMatchSuccess(const std::string&, mvutil::TurnbasedMatch*) override { left = true; }

    bool signedIn = false;
    mvutil::TurnbasedMatch* started = nullptr;
    int sent = 0;
    bool finished = false;
    bool left = false;
};

std::shared_ptr<mvutil::MatchStore> storeAt(const std::string& place) {
    if (place.compare(0, 7, "http://") == 0) {
        mvinternal::WebDavSettings settings;
        settings.baseUrl = place;
        return std::make_shared<mvutil::WebDavMatchStore>(settings);
    }
    return std::make_shared<mvutil::FolderMatchStore>(place);
}

// One side's manager on its own store backend, polling often.
class Side {
public:
    Side(const std::string& place, const std::string& playerId, const std::string& name) : store(storeAt(place)) {
        mvutil::Framework::startOnce();
        mvutil::MultiplayerBackendLocal::install({store, playerId, name, {}, 50});
        mvutil::MultiplayerManager::addModuleType(
            mvutil::MultiplayerBackendLocal::kBackendType, [](const std::string& moduleId, const std::string& type) {
                return new mvinternal::MultiplayerConnectorNative(moduleId, type,
                                                                  mvutil::MultiplayerBackendLocal::kClassName);
            });
        manager = mvutil::MultiplayerManager::sharedInstance();
        manager->addModule("MultiplayerPlugin", mvutil::MultiplayerBackendLocal::kBackendType,
                           mvinternal::kPlatformEvery);
        manager->initModules();
        manager->addDelegate(&answers, "");
    }
    ~Side() {
        manager->removeDelegate(&answers, "");
        mvutil::MultiplayerManager::purgeSharedInstance();
        pump();
    }

    static void pump() {
        mvinternal::PlatformMainQueue::drain();
        mvutil::Framework::runMainThreadTasks();
    }
    // Runs the queues until the condition holds; false after the patience ran out.
    static bool waitFor(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            pump();
        }
        return true;
    }
    // Waits for the match to be this side's turn (status 4) with the data of the turn before.
    bool waitForTurn(mvutil::TurnbasedMatch* match, int turnBefore) {
        const std::string expected = hashOf(turnBytes(turnBefore).data(), turnBytes(turnBefore).size());
        return waitFor([&] {
            return match->getStatus() == 4 && hashOf(match->getData(), match->getDataLength()) == expected;
        });
    }
    void send(mvutil::TurnbasedMatch* match, int turn) {
        const TurnBytes bytes = turnBytes(turn);
        const int before = answers.sent;
        manager->sendTurnData(match->getMatchId(), "", bytes.size(), bytes.data());
        EXPECT_TRUE(waitFor([&] { return answers.sent > before; })) << "turn " << turn;
    }
    // Waits until the store holds an open match of another player with its first turn sent.
    bool waitForOpenMatch(const std::string& rematchOf) {
        return waitFor([&] {
            std::string cursor;
            std::vector<std::string> ids;
            std::string why;
            store->listChanges(cursor, ids, why);
            for (const std::string& id : ids) {
                mvutil::MatchRecord record;
                TurnBytes data;
                if (store->readMatch(id, record, data, why) == mvutil::MatchStore::kOk &&
                    record.status == mvutil::MatchRecord::kOpen && record.dataLength > 0 &&
                    record.rematchOf == rematchOf) {
                    return true;
                }
            }
            return false;
        });
    }

    std::shared_ptr<mvutil::MatchStore> store;
    mvutil::MultiplayerManager* manager = nullptr;
    DriverAnswers answers;
};

// The first side: opens, plays the odd turns, wins, opens the rematch and sees the other leave it.
void playFirstSide(const std::string& place) {
    Side side(place, std::string(32, 'a'), "Ann");
    side.manager->login();
    ASSERT_TRUE(Side::waitFor([&] { return side.answers.signedIn; }));
    side.manager->startTurnBasedGame(true, 1, 1, 1, kKind);
    ASSERT_TRUE(Side::waitFor([&] { return side.answers.started != nullptr; }));
    mvutil::TurnbasedMatch* match = side.answers.started;
    ASSERT_EQ(match->getParticipantIds().size(), 1u) << "nobody was waiting: a match of its own";
    side.send(match, 1);
    for (int turn = 3; turn <= kTurns - 1; turn += 2) {
        ASSERT_TRUE(side.waitForTurn(match, turn - 1)) << "turn " << turn;
        side.send(match, turn);
    }
    ASSERT_TRUE(side.waitForTurn(match, kTurns));
    gannet::GNRetained<mvutil::MultiplayerParticipantResult> won(mvutil::MultiplayerParticipantResult::create("p0", 3));
    gannet::GNRetained<mvutil::MultiplayerParticipantResult> lost(mvutil::MultiplayerParticipantResult::create("p1", 1));
    const TurnBytes last = turnBytes(kTurns + 1);
    side.manager->finishTurnBasedGame(match->getMatchId(), last.size(), last.data(), {won.get(), lost.get()});
    ASSERT_TRUE(Side::waitFor([&] { return side.answers.finished; }));
    ASSERT_TRUE(side.manager->canRematch(match->getMatchId()));

    side.answers.started = nullptr;
    side.manager->requestRematch(match->getMatchId());
    ASSERT_TRUE(Side::waitFor([&] { return side.answers.started != nullptr; }));
    mvutil::TurnbasedMatch* rematch = side.answers.started;
    EXPECT_TRUE(rematch->isRematch());
    side.send(rematch, 100);
    ASSERT_TRUE(Side::waitFor([&] { return rematch->getStatus() == 2; })) << "the other left";
    EXPECT_EQ(side.manager->getParticipantStatus("", rematch->getMatchId(), "p1"), 3);
}

// The second side: joins once the first turn is out, plays the even turns, loses, joins the rematch and
// leaves it.
void playSecondSide(const std::string& place) {
    Side side(place, std::string(32, 'b'), "Bob");
    side.manager->login();
    ASSERT_TRUE(Side::waitFor([&] { return side.answers.signedIn; }));
    ASSERT_TRUE(side.waitForOpenMatch(""));
    side.manager->startTurnBasedGame(true, 1, 1, 2, kKind);
    ASSERT_TRUE(Side::waitFor([&] { return side.answers.started != nullptr; }));
    mvutil::TurnbasedMatch* match = side.answers.started;
    ASSERT_EQ(match->getParticipantIds().size(), 2u) << "joined the first side's match";
    EXPECT_EQ(side.manager->getParticipant(match->getMatchId(), "p0")->getDisplayName(), "Ann");
    for (int turn = 2; turn <= kTurns; turn += 2) {
        ASSERT_TRUE(side.waitForTurn(match, turn - 1)) << "turn " << turn;
        side.send(match, turn);
    }
    const TurnBytes last = turnBytes(kTurns + 1);
    ASSERT_TRUE(Side::waitFor([&] {
        return match->getStatus() == 2 && hashOf(match->getData(), match->getDataLength()) ==
                                              hashOf(last.data(), last.size());
    }));
    mvutil::MatchRecord ended;
    TurnBytes data;
    std::string why;
    ASSERT_EQ(side.store->readMatch(match->getMatchId(), ended, data, why), mvutil::MatchStore::kOk) << why;
    EXPECT_EQ(ended.winner, "p0") << "one ended match, the first side the winner";

    ASSERT_TRUE(side.waitForOpenMatch(match->getMatchId()));
    side.answers.started = nullptr;
    side.manager->startTurnBasedGame(true, 1, 1, 2, kKind);
    ASSERT_TRUE(Side::waitFor([&] { return side.answers.started != nullptr; }));
    mvutil::TurnbasedMatch* rematch = side.answers.started;
    EXPECT_TRUE(rematch->isRematch());
    side.manager->leaveTurnBasedGame(rematch->getMatchId());
    ASSERT_TRUE(Side::waitFor([&] { return side.answers.left; }));
}

// Runs both sides as processes of this program; their exit statuses and output.
void playBothSides(const std::string& place) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<pid_t> children;
    std::vector<std::string> logs;
    kmtest::TemporaryFolder folder;
    for (const char* side : {"first", "second"}) {
        const std::string log = folder.path(std::string(side) + ".log");
        logs.push_back(log);
        // Everything the child needs is made before the fork: it only opens, duplicates and executes.
        std::vector<std::string> environment = {std::string("KM_MATCH_DRIVER_SIDE=") + side,
                                                "KM_MATCH_DRIVER_PLACE=" + place};
        // Not sharded away: the side must run.
        for (char** entry = environ; *entry; ++entry) {
            if (std::string(*entry).compare(0, 6, "GTEST_") != 0) {
                environment.emplace_back(*entry);
            }
        }
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=TwoProcessMatchTest.DISABLED_OneSide";
        std::string disabled = "--gtest_also_run_disabled_tests";
        std::string program = self;
        char* argv[] = {program.data(), disabled.data(), filter.data(), nullptr};
        const pid_t child = fork();
        if (child == 0) {
            const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
            execve(program.c_str(), argv, envp.data());
            _exit(127);
        }
        children.push_back(child);
    }
    // A side that failed leaves the other waiting for a turn that never comes: it is ended at once, so
    // that the failure shows in seconds and the first failed side is the one to read.
    std::vector<int> statuses(children.size(), 0);
    std::vector<bool> ended(children.size(), false);
    bool failed = false;
    for (size_t left = children.size(); left > 0;) {
        for (size_t i = 0; i < children.size(); ++i) {
            if (ended[i] || waitpid(children[i], &statuses[i], WNOHANG) != children[i]) {
                continue;
            }
            ended[i] = true;
            --left;
            if (!failed && !(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0)) {
                failed = true;
                for (size_t other = 0; other < children.size(); ++other) {
                    if (!ended[other]) {
                        kill(children[other], SIGKILL);
                    }
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (size_t i = 0; i < children.size(); ++i) {
        const int status = statuses[i];
        std::string output;
        if (std::FILE* file = std::fopen(logs[i].c_str(), "r")) {
            char buffer[4096];
            size_t got = 0;
            while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
                output.append(buffer, got);
            }
            std::fclose(file);
        }
        const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                            output.find("[  PASSED  ] 1 test") != std::string::npos;
        if (failed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            ADD_FAILURE() << "the " << (i == 0 ? "first" : "second") << " side was ended after the other failed";
            continue;
        }
        EXPECT_TRUE(passed) << "the " << (i == 0 ? "first" : "second") << " side:\n" << output;
    }
}

} // namespace

TEST(TwoProcessMatchTest, DISABLED_OneSide) {
    const char* side = std::getenv("KM_MATCH_DRIVER_SIDE");
    const char* place = std::getenv("KM_MATCH_DRIVER_PLACE");
    ASSERT_NE(side, nullptr);
    ASSERT_NE(place, nullptr);
    if (std::string(side) == "first") {
        playFirstSide(place);
    } else {
        playSecondSide(place);
    }
}

TEST(TwoProcessMatchTest, TwoPlayersPlayAMatchThroughAFolder) {
    kmtest::TemporaryFolder folder;
    std::string why;
    ASSERT_TRUE(mvutil::FolderMatchStore::prepareFolder(folder.path("matches"), why)) << why;
    playBothSides(folder.path("matches"));
}

TEST(TwoProcessMatchTest, TwoPlayersPlayAMatchThroughAWebDavServer) {
    kmtest::ApacheDavServer dav;
    ASSERT_TRUE(dav.start());
    playBothSides(dav.url());
}
