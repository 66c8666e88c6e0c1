// The multiplayer manager over the real bridge: requests reach the recording backend on the platform's
// queue, answers come back as native messages a frame later and are decoded into records and callbacks.
#include "service/multiplayer/MultiplayerManager.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/support/GNConfiguration.h"
#include "gannet/support/GNImage.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/platform/MultiplayerManagerPlatform.h"
#include "service/platform/PlatformMainQueue.h"
#include "service/platform/PlatformServiceClass.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/MultiplayerRecorder.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using kmtest::MultiplayerRecorder;
using mvinternal::MultiplayerManagerPlatform;
using mvutil::MultiplayerManager;
using mvutil::MultiplayerParticipant;
using mvutil::TurnbasedMatch;
using testing::HasSubstr;
using Lines = std::vector<std::string>;

namespace {

const char* const kModule = MultiplayerRecorder::kModuleId;

// Every answer as "callback argument", the match by its id and the participant by its player id.
class RecordingMultiplayerDelegate : public mvutil::MultiplayerDelegate {
public:
    // A null participant or match is written as "null" instead of crashing, so a callback that
    // comes without its record shows up as a plain mismatch in the list.
    void onLoginSuccess(const std::string&, MultiplayerParticipant* p) override { add("loginSuccess", p); }
    void onLoginFailure(const std::string&) override { add("loginFailure"); }
    void onLogoutSuccess(const std::string&) override { add("logoutSuccess"); }
    void onRequestResumableMatchesSuccess(const std::string&, int count) override {
        add("resumable " + std::to_string(count));
    }
    void onRequestResumableMatchesFailure(const std::string&) override { add("resumableFailure"); }
    void onStartTurnbasedGameSuccess(const std::string&, TurnbasedMatch* m) override { add("startSuccess", m); }
    // Start and resume failures carry a flag, while the other match failures carry the match id.
    // The tables in the tests depend on this: "startFailure 0" against "sendFailure x".
    void onStartTurnbasedGameFailure(const std::string&, bool c) override { add("startFailure", c); }
    void onRequestRematchSuccess(const std::string&, TurnbasedMatch* m) override { add("rematchSuccess", m); }
    void onRequestRematchFailure(const std::string&, const std::string& id) override { add("rematchFailure " + id); }
    void onResumeMatchSuccess(const std::string&, TurnbasedMatch* m) override { add("resumeSuccess", m); }
    void onResumeMatchFailure(const std::string&, bool c) override { add("resumeFailure", c); }
    void onSendTurndataSuccess(const std::string&, TurnbasedMatch* m) override { add("sendSuccess", m); }
    void onSendTurndataFailure(const std::string&, const std::string& id) override { add("sendFailure " + id); }
    void onFinishMatchSuccess(const std::string&, TurnbasedMatch* m) override { add("finishSuccess", m); }
    void onFinishMatchFailure(const std::string&, const std::string& id) override { add("finishFailure " + id); }
    void onLeaveMatchSuccess(const std::string&, TurnbasedMatch* m) override { add("leaveSuccess", m); }
    void onLeaveMatchFailure(const std::string&, const std::string& id) override { add("leaveFailure " + id); }
    void onCancelMatchSuccess(const std::string&, TurnbasedMatch* m) override { add("cancelSuccess", m); }
    void onCancelMatchFailure(const std::string&, const std::string& id) override { add("cancelFailure " + id); }
    void onMatchReceived(const std::string&, TurnbasedMatch* m) override { add("matchReceived", m); }
    void onMatchRemoved(const std::string&, const std::string& id) override { add("matchRemoved " + id); }
    void onInvitationReceived(const std::string&, MultiplayerParticipant* p) override { add("invitation", p); }
    void onInvitationRemoved(const std::string&, const std::string& text) override {
        add("invitationRemoved " + text);
    }

    // Empties the list by moving it out, so each comparison covers only the answers since the last
    // one.
    Lines take() { return std::move(calls); }
    Lines calls;

private:
    void add(const std::string& line) { calls.push_back(line); }
    void add(const std::string& name, const TurnbasedMatch* match) {
        add(name + " " + (match ? match->getMatchId() : "null"));
    }
    void add(const std::string& name, const MultiplayerParticipant* participant) {
        add(name + " " + (participant ? participant->getPlayerId() : "null"));
    }
    // Match and participant pointers pick their own overloads, which are better matches than a
    // conversion to bool. A pointer of some other class would land here without a compiler error
    // and be written as 1, so a new kind of argument needs its own overload.
    void add(const std::string& name, bool flag) { add(name + (flag ? " 1" : " 0")); }
};

class MultiplayerManagerTest : public testing::Test {
protected:
    // The manager and the recorder are shared by the whole process. Resetting here as well as at
    // the end keeps a test from inheriting anything, even from a test outside this fixture.
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        reset();
    }
    void TearDown() override {
        // The pool must still be there while the manager is torn down, as objects may be released
        // into it on the way.
        reset();
        gannet::GNPoolManager::purgePoolManager();
    }
    MultiplayerManager* started() {
        MultiplayerManager* manager = MultiplayerRecorder::start();
        // The empty module id registers for every module. The delegate belongs to the fixture, so
        // reset() has to take it off again.
        manager->addDelegate(&delegate, "");
        // Starting the module makes requests of its own. They are wiped so that a test can compare
        // the complete list of requests.
        MultiplayerRecorder::clear();
        return manager;
    }
    // A message as the bridge posts it, delivered.
    static void post(int32_t code, const Lines& arguments, const std::vector<unsigned char>& data = {}) {
        // Goes in where a backend would, through the service class, so the whole way from bridge
        // to callback is run. Empty data are passed as null with size 0, which stands for a
        // message without data.
        mvinternal::PlatformServiceClass::named("MultiplayerManager")
            .fire(code, kModule, arguments, data.empty() ? nullptr : data.data(), data.size());
        // Without this the message would only wait in the queue; after it, callbacks and records
        // can be checked at once.
        MultiplayerRecorder::deliver();
    }

    RecordingMultiplayerDelegate delegate;

private:
    void reset() {
        // Messages still waiting are delivered while their receiver exists. The second delivery,
        // after the purge, runs what the purge itself queued, and the recorder is cleared last so
        // that none of it shows in the next test.
        MultiplayerRecorder::deliver();
        // Peeking gives null when there is no manager, where sharedInstance() would make one just
        // to be purged.
        if (MultiplayerManager* manager = MultiplayerManager::peekSharedInstance()) {
            manager->removeDelegate(&delegate, "");
        }
        MultiplayerManager::purgeSharedInstance();
        MultiplayerRecorder::deliver();
        MultiplayerRecorder::clear();
    }
};

TEST_F(MultiplayerManagerTest, BeforeInitModulesEveryRequestGivesItsDefaultAnswer) {
    // Taken directly instead of through started(), which would already initialise the modules.
    MultiplayerManager* manager = MultiplayerManager::sharedInstance();
    manager->addDelegate(&delegate, "");
    kmtest::LogCapture capture;
    manager->login();
    manager->startTurnBasedGame(true, 1, 1, 2, 75);
    const unsigned char bytes[] = {1, 2};
    manager->sendTurnData("m", "", sizeof bytes, bytes);
    manager->checkGames();
    // The queries need an answer without any backend: no rematch, participant status 7, and null
    // for match and player. The requests above just vanish, without a log line.
    EXPECT_FALSE(manager->canRematch("m"));
    EXPECT_EQ(manager->getParticipantStatus("", "m", "p"), 7);
    EXPECT_EQ(manager->getPendingMatch(), nullptr);
    EXPECT_EQ(manager->getLocalPlayer(), nullptr);
    EXPECT_TRUE(MultiplayerRecorder::requests().empty());
    EXPECT_EQ(manager->getReceiverId(), 0) << "no message can reach it";
    EXPECT_EQ(capture.take(), "");
}

TEST_F(MultiplayerManagerTest, EveryRequestReachesTheBackendWithItsArgumentsOnTheNextRunOfTheQueue) {
    MultiplayerManager* manager = started();
    const unsigned char bytes[] = {1, 2, 3};
    gannet::GNRetained<mvutil::MultiplayerParticipantResult> won(mvutil::MultiplayerParticipantResult::create("a", 3));
    gannet::GNRetained<mvutil::MultiplayerParticipantResult> lost(mvutil::MultiplayerParticipantResult::create("b", 1));
    manager->login();
    manager->logout(kModule);
    manager->checkGames();
    manager->startTurnBasedGame(true, 1, 1, 2, 75);
    manager->requestResumableMatches();
    manager->leaveTurnBasedGame("m");
    manager->cancelTurnBasedGame("m");
    // The null in the middle of the results is left out, so the backend gets two results, a:3 and
    // b:1, and not three.
    manager->finishTurnBasedGame("m", sizeof bytes, bytes, {won.get(), nullptr, lost.get()});
    manager->sendTurnData("m", "b", sizeof bytes, bytes);
    manager->requestAvatar("a", "ref", true);
    manager->requestRematch("m");
    // The log is read directly here, because requests() runs the queue before it returns the list
    // and would hide that nothing had been sent yet.
    EXPECT_EQ(MultiplayerRecorder::state().log, Lines{}) << "nothing before the platform's queue runs";
    EXPECT_EQ(MultiplayerRecorder::requests(),
              (Lines{"login", "logout", "checkGames", "startTurnBasedGame 1 1 1 2 75", "requestResumableMatches",
                     "leaveTurnBasedGame m", "cancelTurnBasedGame m", "finishTurnBasedGame m 3 a:3 b:1",
                     "sendTurnData m b 3", "requestAvatar a ref 1", "requestRematch m"}));
    EXPECT_EQ(MultiplayerRecorder::lastSentData(), (std::vector<unsigned char>{1, 2, 3}));

    // Queries differ from requests: they return the backend's answer on the spot, without a run of
    // the queue. A participant the backend has no status for is still 7.
    MultiplayerRecorder::state().rematch = true;
    MultiplayerRecorder::setParticipantStatus("m", "a", 3);
    EXPECT_TRUE(manager->canRematch("m"));
    EXPECT_EQ(manager->getParticipantStatus("", "m", "a"), 3);
    EXPECT_EQ(manager->getParticipantStatus("", "m", "b"), 7);
    // The backend gives only an id, and the manager looks up its own record for it. So the result
    // is null until message 24 has brought the match, and then it is the very object getMatch
    // returns.
    MultiplayerRecorder::state().pendingMatch = "m";
    EXPECT_EQ(manager->getPendingMatch(), nullptr) << "no record of the match";
    post(24, {"m", "0", "4", "0", "a", "b"});
    EXPECT_EQ(manager->getPendingMatch(), manager->getMatch("m"));
    ASSERT_NE(manager->getPendingMatch(), nullptr);

    kmtest::LogCapture capture;
    manager->login("elsewhere");
    EXPECT_THAT(capture.take(), HasSubstr("Module elsewhere not found in module list"));
    // Still the eleven requests from above: a login for an unknown module is logged and goes
    // nowhere, and the queries never enter the list.
    EXPECT_EQ(MultiplayerRecorder::requests().size(), 11u);
}

TEST_F(MultiplayerManagerTest, ASignInNeedsAKnownPlayerAndOnlyAnotherSignInReplacesIt) {
    MultiplayerManager* manager = started();
    // Message 25 carries match id, player id, participant id, display name and avatar reference,
    // in this order.
    post(25, {"m1", "A", "p1", "Ann", ""});
    post(25, {"m1", "B", "p2", "Bob", ""});
    MultiplayerParticipant* ann = manager->getPlayer("A");
    ASSERT_NE(ann, nullptr);
    struct Step {
        int32_t code;
        Lines arguments;
        const char* heard;
        const char* local;
    };
    // Read as a sequence, each row starting from the local player the row before left. An unknown
    // player turns the success into a failure and leaves A signed in; the failure, the logout and
    // code 3 leave B in place. Only a success for a known player changes it.
    const Step steps[] = {
        {0, {"A"}, "loginSuccess A", "A"},   {0, {"nobody"}, "loginFailure", "A"},
        {0, {"B"}, "loginSuccess B", "B"},   {2, {}, "logoutSuccess", "B"},
        {1, {}, "loginFailure", "B"},        {3, {}, "", "B"},
        {0, {"A"}, "loginSuccess A", "A"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.code) + " " + (step.arguments.empty() ? "" : step.arguments[0]));
        post(step.code, step.arguments);
        // An empty text in the table means that no callback at all may come, as for code 3.
        EXPECT_EQ(delegate.take(), *step.heard ? Lines{step.heard} : Lines{});
        ASSERT_NE(manager->getLocalPlayer(), nullptr);
        EXPECT_EQ(manager->getLocalPlayer()->getPlayerId(), step.local);
    }
    // Signing in again after B gives the same object as at the start, so a pointer to a player
    // stays good across sign-ins.
    EXPECT_EQ(manager->getLocalPlayer(), ann);
}

TEST_F(MultiplayerManagerTest, ASuccessForAnUnknownMatchTurnsIntoItsFailure) {
    started();
    struct Case {
        int32_t code;
        const char* known;
        const char* unknown;
    };
    // Each success code is posted twice, for the known match m and for x. Start and resume
    // failures have no id to show, only the flag, here 0. A received match that is unknown is
    // dropped in silence, hence the empty text.
    const Case cases[] = {
        {4, "startSuccess m", "startFailure 0"},     {8, "sendSuccess m", "sendFailure x"},
        {10, "resumeSuccess m", "resumeFailure 0"},  {12, "rematchSuccess m", "rematchFailure x"},
        {14, "finishSuccess m", "finishFailure x"},  {16, "leaveSuccess m", "leaveFailure x"},
        {18, "cancelSuccess m", "cancelFailure x"},  {20, "matchReceived m", ""},
    };
    // The only match the manager gets to know, so x stays unknown in every row.
    post(24, {"m", "0", "4", "0", "a", "b"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        post(c.code, {"m"});
        post(c.code, {"x"});
        Lines heard{c.known};
        if (*c.unknown) {
            heard.emplace_back(c.unknown);
        }
        EXPECT_EQ(delegate.take(), heard);
    }
    // The failure codes are one above their success codes, such as 5 after 4 and 19 after 18. They
    // name a match without needing a record of it. Fourteen messages give thirteen lines, since
    // the invitation from an unknown player is not told.
    const std::pair<int32_t, Lines> failures[] = {
        {5, {"1"}}, {11, {"0"}}, {9, {"m"}}, {13, {"m"}}, {15, {"m"}}, {17, {"m"}}, {19, {"m"}},
        {6, {"x"}}, {6, {"3"}}, {7, {}},     {21, {"m"}}, {20, {"m"}}, {23, {"i"}}, {22, {"nobody"}},
    };
    for (const auto& failure : failures) {
        post(failure.first, failure.second);
    }
    EXPECT_EQ(delegate.take(), (Lines{"startFailure 1", "resumeFailure 0", "sendFailure m", "rematchFailure m",
                                      "finishFailure m", "leaveFailure m", "cancelFailure m", "resumable 0",
                                      "resumable 3", "resumableFailure", "matchRemoved m", "matchReceived m",
                                      "invitationRemoved i"}))
        << "a count that is no number is 0; a removed match still arrives again; an unknown player invites nobody";
}

TEST_F(MultiplayerManagerTest, MatchRecordsAreUpdatedInPlaceAndKeepTheirLatestData) {
    MultiplayerManager* manager = started();
    // Message 24 holds match id, rematch flag, status and the index of the current participant,
    // then the participant ids. Index 1 of a and b makes b the current one, and the next wraps
    // round to a.
    post(24, {"m", "1", "4", "1", "a", "b"}, {1, 2, 3});
    TurnbasedMatch* match = manager->getMatch("m");
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->getModuleId(), kModule);
    EXPECT_EQ(match->getCurrentParticipantId(), "b");
    EXPECT_EQ(match->getNextParticipantId(), "a");
    EXPECT_TRUE(match->isRematch());
    EXPECT_EQ(match->getDataLength(), 3u);
    // An update replaces every part: with only the four leading strings the ids are emptied and
    // not kept from before. Pointers to the match stay good, since the object is the same.
    post(24, {"m", "0", "2", "0"}, {9});
    EXPECT_EQ(manager->getMatch("m"), match) << "one record per match";
    EXPECT_TRUE(match->getParticipantIds().empty()) << "four strings: no ids";
    EXPECT_EQ(match->getStatus(), 2);
    EXPECT_FALSE(match->isRematch());
    ASSERT_EQ(match->getDataLength(), 1u);
    EXPECT_EQ(match->getData()[0], 9);
    // A message without data clears the bytes of the one before, so the pointer becomes null and
    // does not go on showing the 9.
    post(24, {"m", "0", "2", "0"});
    EXPECT_EQ(match->getData(), nullptr);
}

TEST_F(MultiplayerManagerTest, ParticipantKeysTellMatchesApartAndThePlayerMapKeepsTheFirstRecord) {
    MultiplayerManager* manager = started();
    // The second message for player A comes from another match. The player map keeps the first
    // record, named Ann, while the lookup by match and participant finds each of the two.
    post(25, {"m1", "A", "p", "Ann", ""});
    post(25, {"m2", "A", "p", "Ann again", ""});
    // Chosen to collide if the key were the two ids simply joined: m1 with 2x and m12 with x both
    // give m12x. Bob and Cid must still be told apart.
    post(25, {"m1", "B", "2x", "Bob", ""});
    post(25, {"m12", "C", "x", "Cid", ""});
    post(25, {"m3", "", "p", "Nobody", ""});
    ASSERT_NE(manager->getPlayer("A"), nullptr);
    EXPECT_EQ(manager->getPlayer("A")->getDisplayName(), "Ann");
    EXPECT_EQ(manager->getParticipant("m1", "p"), manager->getPlayer("A"));
    ASSERT_NE(manager->getParticipant("m2", "p"), nullptr);
    EXPECT_EQ(manager->getParticipant("m2", "p")->getDisplayName(), "Ann again")
        << "the record the player map did not take lives on under its key";
    EXPECT_EQ(manager->getParticipant("m1", "2x")->getDisplayName(), "Bob");
    EXPECT_EQ(manager->getParticipant("m12", "x")->getDisplayName(), "Cid");
    EXPECT_EQ(manager->getParticipant("m3", "p"), nullptr) << "an empty player id enters no key";
    // Player A has records in two matches, yet the invitation is told once, by the player id.
    post(22, {"A"});
    EXPECT_EQ(delegate.take(), Lines{"invitation A"});
}

TEST_F(MultiplayerManagerTest, AShortMessageIsDroppedWithAWarning) {
    MultiplayerManager* manager = started();
    // Each pair is a message code and the least number of strings it needs. The test sends one
    // fewer: three for code 24, four for 25, and none where one is needed.
    const std::pair<int32_t, size_t> needs[] = {{0, 1}, {4, 1}, {8, 1}, {20, 1}, {23, 1}, {24, 4}, {25, 5}, {26, 1}};
    for (const auto& need : needs) {
        SCOPED_TRACE(need.first);
        kmtest::LogCapture capture;
        // The round brackets make a list of that many copies of "m". Data are sent along, so it is
        // the strings alone that are too few.
        post(need.first, Lines(need.second - 1, "m"), {1, 2});
        EXPECT_THAT(capture.take(), HasSubstr("Multiplayer answer " + std::to_string(need.first) + " dropped"));
    }
    EXPECT_TRUE(delegate.take().empty());
    // A dropped message must not leave half a record: neither match nor player m may exist,
    // although every string sent was "m".
    EXPECT_EQ(manager->getMatch("m"), nullptr);
    EXPECT_EQ(manager->getPlayer("m"), nullptr);
}

TEST_F(MultiplayerManagerTest, AMessageOfTheModuleReachesTheDelegatesOfEveryModuleUnlessItHasItsOwn) {
    MultiplayerManager* manager = started();
    RecordingMultiplayerDelegate own;
    // Once the module has a delegate of its own, that one hears its messages and the delegates
    // registered for every module no longer do. Registering for a module thus replaces the general
    // ones and does not add to them.
    post(7, {});
    EXPECT_EQ(delegate.take(), Lines{"resumableFailure"});
    manager->addDelegate(&own, kModule);
    post(7, {});
    EXPECT_TRUE(delegate.take().empty());
    EXPECT_EQ(own.take(), Lines{"resumableFailure"});
    // This delegate lives on the stack and is gone before TearDown runs, so the manager must let
    // go of it here.
    manager->removeDelegate(&own, kModule);
}

void glReady() {
    // Avatars become textures, which need a current GL context. The context comes first because
    // the GPU information is read from it.
    kmtest::GLTestContext::current();
    gannet::GNConfiguration::sharedConfiguration()->gatherGPUInfo();
}

// The bytes of a PNG file of one colour.
std::vector<unsigned char> pngBytes(int width, int height) {
    // The image is written to a file and read back, since it can only be saved by path. The bytes
    // are in memory before the folder goes at the end of the function.
    kmtest::TemporaryFolder folder;
    // Four bytes for each pixel, all 200, so 40 x 40 makes 6400 bytes. The content does not matter
    // to the tests, only the size does.
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 200);
    gannet::GNRetained<gannet::GNImage> image(new gannet::GNImage());
    // The new image already has one reference and the holder adds another. Giving back the first
    // leaves the holder as sole owner, and the image is freed with it.
    image->release();
    EXPECT_TRUE(image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), gannet::GNImage::kFmtRawData,
                                         width, height));
    std::string error;
    EXPECT_TRUE(image->saveToFileInFormat(folder.path("a.png").c_str(), gannet::GNImage::kFmtPng, false, &error))
        << error;
    std::ifstream file(folder.path("a.png"), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(MultiplayerManagerTest, AnAvatarIsAskedForOnceAndShowsInEveryWaitingNodeScaledToItsSize) {
    glReady();
    MultiplayerManager* manager = started();
    post(25, {"m", "A", "p", "Ann", "ref"});
    post(25, {"m", "B", "q", "Bob", ""});
    MultiplayerParticipant* ann = manager->getPlayer("A");
    ASSERT_NE(ann, nullptr);
    const auto sizeNode = [] {
        gannet::GNNode* size = gannet::GNNode::create();
        size->setContentSize(gannet::GNSize(20, 10));
        return size;
    };
    // Both nodes are made before any picture has come. The first has a placeholder beside its size
    // node, the second has none, and the two share a single request.
    gannet::GNRetained<gannet::GNNode> first(ann->createAvatarNode(sizeNode(), gannet::GNNode::create(), true));
    gannet::GNRetained<gannet::GNNode> second(ann->createAvatarNode(sizeNode(), nullptr, true));
    EXPECT_EQ(MultiplayerRecorder::requests(), Lines{"requestAvatar A ref 1"}) << "asked once";
    EXPECT_EQ(first->getChildrenCount(), 2u) << "the size node and the placeholder";

    // One message serves every waiting node. In each of them the sprite takes the place of what
    // was there, so one child is left whether or not there was a placeholder.
    post(26, {"A"}, pngBytes(40, 40));
    for (gannet::GNNode* node : {first.get(), second.get()}) {
        ASSERT_EQ(node->getChildrenCount(), 1u);
        auto* sprite = dynamic_cast<gannet::GNSprite*>(node->getChildren()->objectAtIndex(0));
        ASSERT_NE(sprite, nullptr);
        // The smaller ratio counts, so the picture fits without being stretched: 20 / 40 is 0.5
        // and 10 / 40 is 0.25. The sprite sits in the middle, at half of the width 20.
        EXPECT_FLOAT_EQ(sprite->getScale(), 0.25f) << "40 x 40 into 20 x 10";
        EXPECT_FLOAT_EQ(sprite->getPosition().x, 10.0f);
    }
    EXPECT_FALSE(ann->isAvatarRequested());
    // The texture is there now, so a new node has its picture from the start and does not wait.
    gannet::GNRetained<gannet::GNNode> later(ann->createAvatarNode(sizeNode(), nullptr, true));
    EXPECT_EQ(later->getChildrenCount(), 1u);
    EXPECT_EQ(MultiplayerRecorder::requests().size(), 1u) << "a known avatar asks nothing";

    MultiplayerParticipant* bob = manager->getPlayer("B");
    // With an empty reference there is nothing to ask for, so the placeholder passed in is not
    // shown either: it would never be replaced.
    gannet::GNRetained<gannet::GNNode> plain(bob->createAvatarNode(sizeNode(), gannet::GNNode::create(), true));
    EXPECT_EQ(plain->getChildrenCount(), 1u) << "an empty reference shows the size node only";
    EXPECT_EQ(MultiplayerRecorder::requests().size(), 1u);
}

TEST_F(MultiplayerManagerTest, AnAvatarWithoutWaitingNodesOrTooLargeIsNotKept) {
    glReady();
    MultiplayerManager* manager = started();
    post(25, {"m", "A", "p", "Ann", "ref"});
    MultiplayerParticipant* ann = manager->getPlayer("A");
    // No node has asked yet, so the picture is dropped although it is a good one. A texture is
    // kept only for someone who waits.
    post(26, {"A"}, pngBytes(4, 4));
    EXPECT_EQ(ann->getAvatarTexture(), nullptr) << "nobody waited";
    // From here on a node waits, held by this variable so that it is still there for the last
    // message. Neither size node nor placeholder is needed, and the false arrives at the backend
    // as 0.
    gannet::GNRetained<gannet::GNNode> node(ann->createAvatarNode(nullptr, nullptr, false));
    EXPECT_EQ(MultiplayerRecorder::requests(), Lines{"requestAvatar A ref 0"});
    {
        kmtest::LogCapture capture;
        // One side over the limit is enough: 513 wide is refused even though the picture is only 2
        // high.
        post(26, {"A"}, pngBytes(513, 2));
        EXPECT_THAT(capture.take(), HasSubstr("Avatar of A refused"));
    }
    // Bytes that are no picture, and a picture for an unknown player, both leave Ann's request
    // open. That is why the good picture at the end is still accepted.
    post(26, {"A"}, {1, 2, 3, 4});
    post(26, {"nobody"}, pngBytes(4, 4));
    EXPECT_EQ(ann->getAvatarTexture(), nullptr);
    EXPECT_TRUE(ann->isAvatarRequested());
    post(26, {"A"}, pngBytes(4, 4));
    EXPECT_NE(ann->getAvatarTexture(), nullptr);
}

TEST_F(MultiplayerManagerTest, TheBridgeAnswersForAModuleWithoutBackendAndForgetsBackendsOnConfigure) {
    MultiplayerManager* manager = started();
    // Asked directly, past the manager, the bridge has defaults of its own: the participant status
    // is 0 here, where the manager without modules answers 7. A null module id is treated like an
    // unknown one.
    EXPECT_FALSE(mvinternal::multiplayerCanRematch("none", "m"));
    EXPECT_EQ(mvinternal::multiplayerGetParticipantStatus("none", "m", "p"), 0);
    EXPECT_EQ(MultiplayerManagerPlatform::getPendingMatch("none"), nullptr);
    EXPECT_EQ(mvinternal::multiplayerGetPendingMatch("none"), "");
    EXPECT_EQ(mvinternal::multiplayerGetPendingMatch(nullptr), "");
    mvinternal::multiplayerLogin("none");
    mvinternal::multiplayerDisposeModule("none");
    EXPECT_TRUE(MultiplayerRecorder::requests().empty());

    // Match without ids: exactly four strings.
    MultiplayerManagerPlatform::createTurnbasedMatch(kModule, "m", {}, 0, 5, nullptr, false);
    MultiplayerRecorder::deliver();
    ASSERT_NE(manager->getMatch("m"), nullptr);
    EXPECT_TRUE(manager->getMatch("m")->getParticipantIds().empty());

    const int32_t receiver = manager->getReceiverId();
    // The receiver stays the same, so what is lost is not the way back to the manager but the
    // table of backends. The login that follows finds nobody and leaves no request.
    MultiplayerManagerPlatform::configure(receiver);
    manager->login();
    EXPECT_TRUE(MultiplayerRecorder::requests().empty()) << "the backend is forgotten";
    EXPECT_FALSE(mvinternal::multiplayerCanRematch(kModule, "m"));
}

TEST_F(MultiplayerManagerTest, ABackendIsDisposedAfterItsEntryIsGone) {
    started();
    mvinternal::PlatformServiceClass& bridge = mvinternal::PlatformServiceClass::named("MultiplayerManager");
    // Shows that the entry existed, as otherwise the null after the disposal would prove nothing.
    ASSERT_NE(bridge.getBackend(kModule), nullptr);
    mvinternal::multiplayerDisposeModule(kModule);
    EXPECT_EQ(bridge.getBackend(kModule), nullptr);
    // A request for a module already disposed of must be ignored and not reach the old backend, so
    // the recorder stays empty.
    mvinternal::multiplayerLogin(kModule);
    EXPECT_TRUE(MultiplayerRecorder::requests().empty());
}

} // namespace
