// The match store backend behind the real manager and bridge; the other player is a second process that
// writes into the same store, played here through the store itself.
#include "service/multiplayer/MultiplayerBackendLocal.h"

#include "gannet/base/GNPoolManager.h"
#include "service/core/Framework.h"
#include "service/multiplayer/FolderMatchStore.h"
#include "service/multiplayer/MatchRecordCodec.h"
#include "service/multiplayer/MemoryMatchStore.h"
#include "service/multiplayer/MultiplayerConnectorNative.h"
#include "service/multiplayer/MultiplayerManager.h"
#include "service/platform/PlatformMainQueue.h"
#include "service/platform/PlatformServiceClass.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

using mvutil::MatchRecord;
using mvutil::MatchRecordCodec;
using mvutil::MatchSeat;
using mvutil::MatchStore;
using mvutil::MultiplayerBackendLocal;
using mvutil::MultiplayerManager;
using mvutil::TurnbasedMatch;
using testing::HasSubstr;
using Bytes = std::vector<unsigned char>;
using Lines = std::vector<std::string>;

namespace {

// Player ids here are 32 characters long, and so are the made-up match id and player id in the
// case of the lying records.
const std::string kAnn(32, 'a');
const std::string kBob(32, 'b');
constexpr const char* kLocalModule = "MultiplayerPlugin";

// A store that can be cut off, as a server that stops.
class FlakyMatchStore : public mvutil::MemoryMatchStore {
public:
    // With down set, the answer comes before the base class is reached, so the stored record and
    // its version stay as they were. Only commits are cut off: reads still work, and the backend
    // can go on polling.
    Result commitMatch(const MatchRecord& record, const Bytes& data, std::string& why) override {
        if (down) {
            why = "the server cannot be reached";
            return kFailed;
        }
        return MemoryMatchStore::commitMatch(record, data, why);
    }
    // The counter runs down by itself: with readsToFail at 1 the next read fails and the one after
    // it goes through. Reads made by the tests through the same store use it up too.
    Result readMatch(const std::string& matchId, MatchRecord& record, Bytes& data, std::string& why) override {
        if (readsToFail > 0) {
            --readsToFail;
            why = "the server cannot be reached";
            return kFailed;
        }
        return MemoryMatchStore::readMatch(matchId, record, data, why);
    }
    bool down = false;
    int readsToFail = 0;
};

// Keeps one line for each callback it overrides, in the order of arrival. The tests compare the
// whole list, so an answer too many, a missing one or a swapped pair fails as surely as a wrong
// status.
class HeardAnswers : public mvutil::MultiplayerDelegate {
public:
    void onLoginSuccess(const std::string&, mvutil::MultiplayerParticipant* p) override {
        add("login " + (p ? p->getDisplayName() : std::string("null")));
    }
    void onStartTurnbasedGameSuccess(const std::string&, TurnbasedMatch* m) override { add("start", m); }
    void onStartTurnbasedGameFailure(const std::string&, bool) override { add("start failure"); }
    void onSendTurndataSuccess(const std::string&, TurnbasedMatch* m) override { add("sent", m); }
    void onSendTurndataFailure(const std::string&, const std::string&) override { add("send failure"); }
    void onResumeMatchSuccess(const std::string&, TurnbasedMatch* m) override { add("resume", m); }
    // The flag tells two outcomes apart: set, there was simply no match to resume; not set, the
    // attempt itself failed.
    void onResumeMatchFailure(const std::string&, bool cancelled) override {
        add(cancelled ? "resume none" : "resume failure");
    }
    void onMatchReceived(const std::string&, TurnbasedMatch* m) override { add("received", m); }
    void onFinishMatchSuccess(const std::string&, TurnbasedMatch* m) override { add("finished", m); }
    void onRequestRematchSuccess(const std::string&, TurnbasedMatch* m) override { add("rematch", m); }
    void onLeaveMatchSuccess(const std::string&, TurnbasedMatch* m) override { add("left", m); }
    void onRequestResumableMatchesSuccess(const std::string&, int count) override {
        add("waiting " + std::to_string(count));
    }

    // Moving the list out leaves it empty, so each call gives just the answers since the one
    // before. The pointer in last is not touched.
    Lines take() { return std::move(calls); }
    // Not owned. It is null until the first answer that carries a match, and each later one
    // overwrites it, so read it right after the step that brought the answer meant.
    TurnbasedMatch* last = nullptr;

private:
    void add(const std::string& line) { calls.push_back(line); }
    // The match with its game status.
    void add(const std::string& name, TurnbasedMatch* match) {
        // The match is read without a null check, so a success callback must bring a real record
        // here.
        last = match;
        add(name + " " + std::to_string(match->getStatus()));
    }
    Lines calls;
};

class MultiplayerBackendLocalTest : public testing::Test {
protected:
    // The pool comes first, so that objects released later have one to go to. A manager left over
    // from an earlier test is purged before the backend is installed, so the new manager starts
    // with this test's settings.
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        mvutil::Framework::startOnce();
        MultiplayerManager::purgeSharedInstance();
        // The store is handed over as a shared pointer: what a test writes into it or breaks in it
        // is what the backend meets at its next poll.
        MultiplayerBackendLocal::install({store, kAnn, "Ann", {}, 0});
        MultiplayerManager::addModuleType(MultiplayerBackendLocal::kBackendType,
                                          [](const std::string& moduleId, const std::string& type) {
                                              return new mvinternal::MultiplayerConnectorNative(
                                                  moduleId, type, MultiplayerBackendLocal::kClassName);
                                          });
        manager = MultiplayerManager::sharedInstance();
        manager->addModule(kLocalModule, MultiplayerBackendLocal::kBackendType, mvinternal::kPlatformEvery);
        manager->initModules();
        manager->addDelegate(&heard, "");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // module that has another backend. The empty module id is enough to find the only module.
        ASSERT_EQ(manager->getModuleBackend(""), MultiplayerBackendLocal::kBackendType);
        // Works off whatever the start of the module queued, so the first step of a test carries
        // only that test's requests.
        step();
    }
    // The delegate is a member of the fixture and has to be taken off before the manager goes. The
    // step after the purge runs what the purge queued, and the pool goes last because that step
    // may still release objects into it.
    void TearDown() override {
        manager->removeDelegate(&heard, "");
        MultiplayerManager::purgeSharedInstance();
        step();
        gannet::GNPoolManager::purgePoolManager();
    }
    // A new run of the same player over the same store, keeping turns in the folder.
    void restartWith(const std::string& keptFolder) {
        // The old run is ended completely before the new settings are installed, while the store
        // lives on with its matches. Match pointers of the old manager must not be used after
        // this; heard.last keeps such a pointer until a new answer sets it.
        manager->removeDelegate(&heard, "");
        MultiplayerManager::purgeSharedInstance();
        step();
        MultiplayerBackendLocal::Settings settings{store, kAnn, "Ann", {}, 0};
        settings.keptFolder = keptFolder;
        MultiplayerBackendLocal::install(settings);
        manager = MultiplayerManager::sharedInstance();
        manager->addModule(kLocalModule, MultiplayerBackendLocal::kBackendType, mvinternal::kPlatformEvery);
        manager->initModules();
        manager->addDelegate(&heard, "");
        step();
        // Drops what the start itself answered, so a test hears only what it asks for after the
        // restart.
        heard.take();
    }
    // The requests reach the backend, it works through them and polls once, the answers reach the manager.
    void step() {
        // The order carries a request all the way in one step: the queue hands it to the backend,
        // the backend works and posts its answer, and the main thread tasks deliver that answer.
        // With the tasks first, each answer would show up one step late.
        mvinternal::PlatformMainQueue::drain();
        // After a purge there may be no backend under this name. The cast then gives null and only
        // the two queues are run, which lets TearDown and restartWith use the same step.
        if (auto* backend = dynamic_cast<MultiplayerBackendLocal*>(
                mvinternal::PlatformServiceClass::named("MultiplayerManager").getBackend(kLocalModule))) {
            backend->runPendingWork();
        }
        mvutil::Framework::runMainThreadTasks();
    }
    // Bob's process: a record of the store changed and committed.
    MatchRecord bobCommits(const std::string& matchId, const std::function<void(MatchRecord&)>& change,
                           const Bytes& data) {
        // Works as a read, change and commit on the newest record. The version goes up by exactly
        // one, so Ann's version 2 after her first turn becomes 3 when Bob joins. EXPECT is used
        // since ASSERT cannot stand in a function that returns a value.
        MatchRecord record;
        Bytes stored;
        std::string why;
        EXPECT_EQ(store->readMatch(matchId, record, stored, why), MatchStore::kOk) << why;
        change(record);
        ++record.version;
        // Must follow the change and precede the commit: the record describes its data, and a
        // description of the older bytes would get the commit refused by Ann's side as data that
        // are not the record's.
        MatchRecordCodec::describeData(record, data);
        EXPECT_EQ(store->commitMatch(record, data, why), MatchStore::kOk) << why;
        return record;
    }
    // Bob takes the second seat; the index says whose turn is next.
    MatchRecord bobJoins(const std::string& matchId, int currentIndex) {
        // The data are the same three bytes Ann sent, so joining alters only status, seats and
        // index. Index 0 gives the turn to Ann, 1 to Bob. Ann hears of it at the next step, not
        // here.
        return bobCommits(matchId, [currentIndex](MatchRecord& r) {
            r.status = MatchRecord::kPlaying;
            r.seats.push_back({"p1", kBob, 0});
            r.currentIndex = currentIndex;
        }, {1, 2, 3});
    }
    // Ann opens a match and sends her first turn.
    std::string annOpens() {
        // Leaves a match with Ann in the only seat, her turn sent and the list of answers empty.
        // The id has to be read from heard.last after the start is answered, since the store side
        // gives it and the send needs it.
        manager->login();
        step();
        manager->startTurnBasedGame(true, 1, 1, 1, 75);
        step();
        const std::string matchId = heard.last->getMatchId();
        manager->sendTurnData(matchId, "", 3, Bytes{1, 2, 3}.data());
        step();
        heard.take();
        return matchId;
    }

    // Each test gets a new fixture and with it an empty store. The same store outlives
    // restartWith, which is what makes a second run see the first run's matches.
    std::shared_ptr<FlakyMatchStore> store = std::make_shared<FlakyMatchStore>();
    MultiplayerManager* manager = nullptr;
    HeardAnswers heard;
};

TEST_F(MultiplayerBackendLocalTest, AMatchIsOpenedPlayedByBothAndFinished) {
    // In the lines below the number is the game status: 4 while Ann is to play, 5 while she waits,
    // 2 once the match has ended.
    manager->login();
    step();
    EXPECT_EQ(heard.take(), Lines{"login Ann"});
    manager->startTurnBasedGame(true, 1, 1, 1, 75);
    step();
    EXPECT_EQ(heard.take(), Lines{"start 4"}) << "nobody waits: a match of Ann's own, her turn";
    TurnbasedMatch* match = heard.last;
    const std::string id = match->getMatchId();
    // The open seat is not listed: until someone joins, the only participant is Ann.
    EXPECT_EQ(match->getParticipantIds(), Lines{"p0"});
    manager->sendTurnData(id, "", 3, Bytes{1, 2, 3}.data());
    step();
    EXPECT_EQ(heard.take(), Lines{"sent 5"});

    bobJoins(id, 1);
    std::string why;
    // The match record carries only Bob's id. His name is published separately, and must be there
    // before the step so that p1 can be shown as Bob further down.
    ASSERT_EQ(store->publishPlayer({kBob, "Bob"}, {}, why), MatchStore::kOk);
    step();
    EXPECT_EQ(heard.take(), Lines{"received 5"}) << "Bob joined; his turn";
    bobCommits(id, [](MatchRecord& r) { r.currentIndex = 0; }, {4, 5});
    step();
    EXPECT_EQ(heard.take(), Lines{"received 4"});
    ASSERT_EQ(manager->getParticipant(id, "p1")->getDisplayName(), "Bob");
    // This is the pointer taken at the start: the record was changed in place through every turn,
    // and now holds Bob's two bytes.
    EXPECT_EQ(std::vector<unsigned char>(match->getData(), match->getData() + match->getDataLength()), (Bytes{4, 5}));

    // Both requests are queued before a single step, and the answers come back in the order of
    // asking.
    manager->requestResumableMatches();
    manager->checkGames();
    step();
    EXPECT_EQ(heard.take(), (Lines{"waiting 1", "resume 4"}));

    gannet::GNRetained<mvutil::MultiplayerParticipantResult> won(mvutil::MultiplayerParticipantResult::create("p0", 3));
    gannet::GNRetained<mvutil::MultiplayerParticipantResult> lost(mvutil::MultiplayerParticipantResult::create("p1", 1));
    // Asked before the finish and again after it: only the ended match offers a rematch.
    EXPECT_FALSE(manager->canRematch(id));
    manager->finishTurnBasedGame(id, 1, Bytes{9}.data(), {won.get(), lost.get()});
    step();
    EXPECT_EQ(heard.take(), Lines{"finished 2"});
    MatchRecord stored;
    Bytes data;
    ASSERT_EQ(store->readMatch(id, stored, data, why), MatchStore::kOk);
    // The winner is not passed by name. It follows from the results, where p0 has 3 and p1 has 1.
    EXPECT_EQ(stored.winner, "p0");
    EXPECT_EQ(stored.status, MatchRecord::kEnded);
    EXPECT_TRUE(manager->canRematch(id));
    // The rematch is a new match with an id of its own, and it is Ann's turn in it. The check made
    // in the same step still reports nothing to resume.
    manager->requestRematch(id);
    manager->checkGames();
    step();
    EXPECT_EQ(heard.take(), (Lines{"rematch 4", "resume none"}));
    EXPECT_TRUE(heard.last->isRematch());
    EXPECT_NE(heard.last->getMatchId(), id);
}

TEST_F(MultiplayerBackendLocalTest, AStartJoinsTheOldestOpenMatchOfItsKindWhoseFirstTurnWasSent) {
    // Puts a match of Bob's with one free seat into the store. The id is empty going in and read
    // back from the record after createMatch. A sent turn is a plain commit that changes only
    // version and data, to the single byte 7.
    const auto bobOpens = [this](int64_t kind, int64_t created, bool turnSent) {
        MatchRecord record;
        record.kind = kind;
        record.createdMs = created;
        record.seats = {{"p0", kBob, 0}};
        MatchRecordCodec::describeData(record, {});
        std::string why;
        EXPECT_EQ(store->createMatch(record, {}, why), MatchStore::kOk);
        if (turnSent) {
            bobCommits(record.matchId, [](MatchRecord&) {}, {7});
        }
        return record.matchId;
    };
    // Each neighbour fails on one point: the first is older and of the right kind but has no turn
    // sent, the second is of kind 91, and the last is newer. So the match created at 3 is the one
    // to join.
    bobOpens(75, 1, false);
    bobOpens(91, 2, true);
    const std::string oldest = bobOpens(75, 3, true);
    bobOpens(75, 4, true);
    manager->login();
    // No step lies between login and start, so the start has to work when both are taken from the
    // queue in one go.
    manager->startTurnBasedGame(true, 1, 1, 2, 75);
    step();
    EXPECT_EQ(heard.take(), (Lines{"login Ann", "start 4"}));
    EXPECT_EQ(heard.last->getMatchId(), oldest);
    EXPECT_EQ(heard.last->getParticipantIds(), (Lines{"p0", "p1"}));
    // Ann takes the second seat and is to play at once, because Bob's first turn is already in.
    // The one byte of data is his.
    EXPECT_EQ(heard.last->getCurrentParticipantId(), "p1");
    EXPECT_EQ(heard.last->getDataLength(), 1u);
    MatchRecord stored;
    Bytes data;
    std::string why;
    ASSERT_EQ(store->readMatch(oldest, stored, data, why), MatchStore::kOk);
    // Joining is written back to the store, where Bob's process would see it, and not just kept in
    // Ann's manager.
    EXPECT_EQ(stored.seats.size(), 2u);
    EXPECT_EQ(stored.status, MatchRecord::kPlaying);
}

TEST_F(MultiplayerBackendLocalTest, ALyingRecordIsRefusedWithOneLineAndTheLastHonestOnePlaysOn) {
    // The honest record stands at version 3 after opening, first turn and joining. Each lie is put
    // in its place, and afterwards the match must be the same object with the same status and the
    // same three bytes.
    const std::string id = annOpens();
    const MatchRecord joined = bobJoins(id, 1);
    step();
    ASSERT_EQ(heard.take(), Lines{"received 5"});
    TurnbasedMatch* match = manager->getMatch(id);
    struct Lie {
        const char* what;
        std::function<std::string(MatchRecord&)> change;
        Bytes data;
        const char* line;
    };
    // Each lie breaks one rule only, so the line logged names the check that caught it. Those
    // after the first raise the version to 4, as otherwise the age check would refuse them before
    // the one meant; the last has no version at all.
    const Lie lies[] = {
        {"a version back", [](MatchRecord& r) { r.version -= 1; return MatchRecordCodec::encode(r); }, {1, 2, 3},
         "version 2 after 3"},
        {"a wrong hash", [](MatchRecord& r) { ++r.version; return MatchRecordCodec::encode(r); }, {6, 6},
         "the data are not the record's"},
        {"another match id",
         [](MatchRecord& r) {
             ++r.version;
             r.matchId = std::string(32, 'c');
             return MatchRecordCodec::encode(r);
         },
         {1, 2, 3}, "the record names another match"},
        {"Ann's seat gone",
         [](MatchRecord& r) {
             ++r.version;
             r.seats[0].playerId = std::string(32, 'd');
             return MatchRecordCodec::encode(r);
         },
         {1, 2, 3}, "this player's seat is gone"},
        {"no record at all", [](MatchRecord&) { return std::string("rm -rf /"); }, {}, "no record header"},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.what);
        // A fresh copy each time, so the lies do not add up.
        MatchRecord record = joined;
        // Written past commitMatch, since the text and data need not fit together and the last one
        // is no record at all.
        store->storeRaw(id, lie.change(record), lie.data);
        kmtest::LogCapture capture;
        step();
        EXPECT_THAT(capture.take(), HasSubstr(lie.line));
        EXPECT_TRUE(heard.take().empty());
        EXPECT_EQ(manager->getMatch(id), match);
        EXPECT_EQ(match->getStatus(), 5);
        EXPECT_EQ(match->getDataLength(), 3u);
    }
    // The honest record has to go back first: bobCommits reads what is stored before changing it,
    // and the last lie cannot be read. The commit that follows is version 4.
    store->storeRaw(id, MatchRecordCodec::encode(joined), {1, 2, 3});
    bobCommits(id, [](MatchRecord& r) { r.status = MatchRecord::kEnded; }, {8});
    step();
    EXPECT_EQ(heard.take(), Lines{"received 2"}) << "a later honest commit is taken";
    MatchRecord ended;
    Bytes data;
    std::string why;
    ASSERT_EQ(store->readMatch(id, ended, data, why), MatchStore::kOk);
    // Version 5 follows 4 and the data are described correctly, so only the step from ended back
    // to playing is wrong. It is refused and the status stays 2.
    bobCommits(id, [](MatchRecord& r) { r.status = MatchRecord::kPlaying; }, {8});
    kmtest::LogCapture capture;
    step();
    EXPECT_THAT(capture.take(), HasSubstr("it ended and plays again"));
    EXPECT_EQ(match->getStatus(), 2);
}

TEST_F(MultiplayerBackendLocalTest, ATurnTheStoreCouldNotTakeIsKeptAndSentAgain) {
    const std::string id = annOpens();
    bobJoins(id, 0);
    step();
    ASSERT_EQ(heard.take(), Lines{"received 4"});
    // Set after Bob's joining is heard, because bobCommits goes through the same store and would
    // fail as well.
    store->down = true;
    manager->sendTurnData(id, "", 2, Bytes{7, 7}.data());
    step();
    EXPECT_EQ(heard.take(), Lines{"send failure"});
    // The kept turn is tried again at this step and fails again, but the failure is told only the
    // first time.
    step();
    EXPECT_TRUE(heard.take().empty()) << "still down";
    store->down = false;
    step();
    EXPECT_EQ(heard.take(), Lines{"sent 5"}) << "sent again once the store takes it";
    MatchRecord stored;
    Bytes data;
    std::string why;
    // The answer alone could come from Ann's memory. The store must hold her two bytes, and the
    // index must have moved from 0 to 1, Bob's seat.
    ASSERT_EQ(store->readMatch(id, stored, data, why), MatchStore::kOk);
    EXPECT_EQ(data, (Bytes{7, 7}));
    EXPECT_EQ(stored.currentIndex, 1);
}

TEST_F(MultiplayerBackendLocalTest, AChangeWhoseReadFailedIsReadAgainByTheNextPoll) {
    const std::string id = annOpens();
    bobJoins(id, 0);
    // Has to come after bobJoins, which reads the record through the same store and would use up
    // the one failure itself.
    store->readsToFail = 1;
    step();
    EXPECT_TRUE(heard.take().empty()) << "the read failed";
    step();
    EXPECT_EQ(heard.take(), Lines{"received 4"}) << "the change is not lost with the cursor";
}

TEST_F(MultiplayerBackendLocalTest, AKeptTurnIsSentAgainByTheNextRunOfTheDataFolder) {
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("km-kept-turns-" + std::to_string(::getpid()));
    // The process id keeps runs side by side apart. A folder left by an earlier process with the
    // same id is removed, so no old turn is found and sent.
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    const std::string kept = (scratch / "kept").string();
    // SetUp installs the backend without a folder for kept turns, so the run that is to keep one
    // must be started anew before the match is opened.
    restartWith(kept);
    const std::string id = annOpens();
    bobJoins(id, 0);
    step();
    heard.take();
    store->down = true;
    manager->sendTurnData(id, "", 2, Bytes{7, 7}.data());
    step();
    EXPECT_EQ(heard.take(), Lines{"send failure"});
    // The run ends with the store still down; the next one finds the turn in the data folder.
    restartWith(kept);
    store->down = false;
    manager->login();
    step();
    step();
    // The login answer and perhaps others stand in the same list, so only the presence of the sent
    // turn is asked for.
    EXPECT_THAT(heard.take(), testing::Contains("sent 5"));
    MatchRecord stored;
    Bytes data;
    std::string why;
    ASSERT_EQ(store->readMatch(id, stored, data, why), MatchStore::kOk);
    EXPECT_EQ(data, (Bytes{7, 7}));
    EXPECT_TRUE(std::filesystem::is_empty(kept)) << "sent, it is kept no more";
    // A damaged pair is left out, with a line: its data is not the record's.
    store->down = true;
    manager->sendTurnData(id, "", 1, Bytes{9}.data());
    step();
    // Opening the stream cuts the old content, leaving one byte that does not fit the record kept
    // beside it. The unnamed stream closes at the end of the statement, so the file is complete
    // before the restart reads it.
    std::ofstream(kept + "/" + id + ".data", std::ios::binary) << "x";
    // The capture must start before the restart, as the folder is read and the line logged while
    // the new run starts.
    kmtest::LogCapture capture;
    restartWith(kept);
    EXPECT_THAT(capture.take(), HasSubstr("does not read"));
    std::filesystem::remove_all(scratch);
}

TEST_F(MultiplayerBackendLocalTest, AChangeTheMatchCheckReadsFirstIsStillToldAsReceived) {
    const std::string id = annOpens();
    bobJoins(id, 0);
    // The check runs before the next poll and takes the new record.
    manager->checkGames();
    step();
    // The change is told before the answer of the check, so a listener knows of Bob's joining when
    // the match is resumed.
    EXPECT_EQ(heard.take(), (Lines{"received 4", "resume 4"}));
    // The poll now meets a record the manager already has, and must not report it a second time.
    step();
    EXPECT_TRUE(heard.take().empty()) << "told once";
}

TEST_F(MultiplayerBackendLocalTest, LeavingEndsTheMatchForTheOtherWhoseParticipantLeftEarly) {
    const std::string id = annOpens();
    bobJoins(id, 1);
    step();
    heard.take();
    // Ann is p0. Her participant status goes from 7 during play to 3 after leaving, a different
    // scale from the game status in the answers.
    EXPECT_EQ(manager->getParticipantStatus("", id, "p0"), 7);
    manager->leaveTurnBasedGame(id);
    step();
    EXPECT_EQ(heard.take(), Lines{"left 2"});
    EXPECT_EQ(manager->getParticipantStatus("", id, "p0"), 3);
    MatchRecord stored;
    Bytes data;
    std::string why;
    ASSERT_EQ(store->readMatch(id, stored, data, why), MatchStore::kOk);
    // With two seats the one who stays wins, so leaving as p0 makes p1 the winner in the store.
    EXPECT_EQ(stored.winner, "p1");
    // The store is up here, so the failure comes from the ended match and not from a commit that
    // was cut off.
    manager->sendTurnData(id, "", 1, Bytes{1}.data());
    step();
    EXPECT_EQ(heard.take(), Lines{"send failure"}) << "an ended match takes no turn";
}

} // namespace
