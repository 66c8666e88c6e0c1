// The social gaming manager over the real bridge: requests reach the recording backend on the platform's
// queue, answers come back as native messages a frame later and are decoded into records and callbacks.
#include "service/social/SocialGamingManager.h"

#include "gannet/base/GNPoolManager.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/bridge/NativeMessageHandler.h"
#include "service/platform/SocialGamingManagerPlatform.h"
#include "service/platform/SocialGamingRequest.h"
#include "service/social/SocialGamingBackendDummy.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/RecordingSocialGamingDelegate.h"
#include "support/SocialGamingRecorder.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using kmtest::SocialGamingRecorder;
using mvinternal::SocialGamingManagerPlatform;
using mvutil::SocialGamingManager;
using mvutil::SocialGamingPlayer;
using mvutil::SocialGamingQuest;
using mvutil::SocialGamingRequest;
using testing::ElementsAre;
using testing::HasSubstr;
using Lines = std::vector<std::string>;

namespace {

// Drives the social gaming manager in both directions. Requests go through its public methods and
// are read back as text lines from the recorder. Answers come in by two routes: post hands a raw
// message straight to the manager, so its callbacks have run when it returns, while the platform's
// fireOn functions take effect only when deliver runs. Both routes end in the fixture's delegate,
// whose take returns the calls so far and empties the list. The manager is a shared instance, so
// the fixture purges it before and after each test.
const char* const kModule = SocialGamingRecorder::kModuleId;

// Gives each test a new manager and one delegate. The delegate is a member registered by address,
// so it must be off the manager before the fixture is destroyed; reset sees to that.
class SocialGamingManagerTest : public testing::Test {
protected:
    void SetUp() override {
        gannet::GNPoolManager::sharedPoolManager()->push();
        reset();
    }
    // Pending answers and the manager go first, while the director and the pool still exist. The
    // pool pushed in SetUp is purged last, so objects autoreleased by the earlier steps still have
    // a pool to go to.
    void TearDown() override {
        reset();
        kmtest::FrameStepper::shutDownDirector();
        gannet::GNPoolManager::purgePoolManager();
    }
    // The recording backend, with the delegate registered for every module.
    SocialGamingManager* started() {
        SocialGamingManager* manager = SocialGamingRecorder::start();
        manager->addDelegate(&delegate, "");
        // Clearing after the start makes the list that a test reads begin with the test's own
        // first request.
        SocialGamingRecorder::clear();
        return manager;
    }
    // A message as the transport hands it over: the block from new[], freed here unless kept.
    static bool post(int32_t code, const Lines& arguments, const std::vector<unsigned char>& block = {}) {
        // Without a block the manager gets a null pointer and length 0, which is how the tests
        // send a message that carries texts only.
        unsigned char* data = nullptr;
        if (!block.empty()) {
            data = new unsigned char[block.size()];
            std::copy(block.begin(), block.end(), data);
        }
        // The result decides who owns the block: after true it belongs to the manager, after false
        // it is still the caller's. Deleting a kept block would leave its record with a dangling
        // pointer, and not deleting a refused one would leak it. A new record can also give true
        // without any block, and then there is nothing to free.
        const bool kept = SocialGamingManager::sharedInstance()->onNativeMessage(code, kModule, arguments,
                                                                                 block.size(), data);
        if (!kept) {
            delete[] data;
        }
        return kept;
    }
    static void deliver() { SocialGamingRecorder::deliver(); }

    kmtest::RecordingSocialGamingDelegate delegate;

private:
    // The order matters. The first deliver lets queued answers reach the manager while it still
    // exists, then the delegate is removed and the manager purged. The second deliver runs
    // whatever is still queued after that, and the recorder is cleared last so that none of it
    // shows up in the next test. The manager is peeked at, not fetched with sharedInstance,
    // because there may be none and this must not create one.
    void reset() {
        deliver();
        if (SocialGamingManager* manager = SocialGamingManager::peekSharedInstance()) {
            manager->removeDelegate(&delegate, "");
        }
        SocialGamingManager::purgeSharedInstance();
        deliver();
        SocialGamingRecorder::clear();
    }
};

TEST_F(SocialGamingManagerTest, BeforeInitModulesRequestsDoNothingAndQueriesGiveTheirEmptyAnswers) {
    SocialGamingManager* manager = SocialGamingManager::sharedInstance();
    manager->addDelegate(&delegate, "");
    kmtest::LogCapture capture;
    manager->login("");
    manager->sendQuestEvent("e", 1, "");
    deliver();
    EXPECT_TRUE(SocialGamingRecorder::requests().empty());
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(manager->getLocalPlayer(), nullptr);
    const std::vector<SocialGamingQuest*>& quests = manager->getQuests("");
    EXPECT_TRUE(quests.empty());
    EXPECT_EQ(&manager->getQuests(""), &quests) << "the same list on every call";
    EXPECT_EQ(capture.take(), "");
    // Eleven texts are as many as a quest message carries, so the drop comes from the modules not
    // being initialised and not from a short list.
    EXPECT_FALSE(post(32, Lines(11, "1"), {1, 2, 3}))
        << "a quest before initModules is dropped, its block freed";
    EXPECT_TRUE(manager->getQuests("").empty());
}

TEST_F(SocialGamingManagerTest, EveryRequestReachesTheBackendOfTheModuleWithItsArguments) {
    SocialGamingManager* manager = started();
    kmtest::TemporaryFolder folder;
    // The file has ten bytes so that the recorded line can prove it was read: the sendRequest with
    // this path shows 10, the one with a path that does not exist shows none and is sent all the
    // same.
    const std::string picture = folder.write("picture.png", std::string(10, 'p'));
    const unsigned char payload[] = {1, 2, 3};
    manager->login("");
    manager->logout(kModule);
    manager->requestImage("A", 1, "here", "");
    manager->sendScore("board", -5, "");
    manager->requestScores("board", 1, 4, true, "");
    manager->showLeaderboard("board", 1, 4, "");
    manager->unlockAchievement("ach", false, "");
    manager->setAchievementProgress("ach", 3, true, "");
    manager->showAchievements("");
    manager->requestAchievements("");
    manager->showRequests("");
    manager->sendRequest(7, payload, 3, picture, "hello", "");
    manager->sendRequest(7, nullptr, 0, folder.path("missing.png"), "still sent", "");
    manager->getRequests(true, "");
    manager->acceptRequest("r1", "");
    manager->dismissRequest("r2", "");
    manager->showQuests("q", "");
    manager->showQuests("");
    manager->loadQuests("");
    manager->acceptQuest("q", "");
    manager->claimQuest("unknown", "");
    manager->sendQuestEvent("e", 2, "");
    // Lines stand in call order, flags appear as 0 or 1, and blocks appear by their length. The
    // first sendRequest gives "7 3 10 hello": type 7, three payload bytes, ten picture bytes and
    // the message. A null payload is written as none. showQuests without an identifier leaves
    // nothing after the space.
    EXPECT_EQ(SocialGamingRecorder::requests(), (Lines{"login",
                                                       "logout",
                                                       "requestImage A 1 here",
                                                       "sendScore board -5",
                                                       "requestScores board 1 4 1",
                                                       "showLeaderboard board 1 4",
                                                       "unlockAchievement ach 0",
                                                       "setAchievementProgress ach 3 1",
                                                       "showAchievements",
                                                       "requestAchievements",
                                                       "showRequests",
                                                       "sendRequest 7 3 10 hello",
                                                       "sendRequest 7 none none still sent",
                                                       "getRequests 1",
                                                       "acceptRequest r1",
                                                       "dismissRequest r2",
                                                       "showQuests q",
                                                       "showQuests ",
                                                       "loadQuests",
                                                       "acceptQuest q",
                                                       "sendQuestEvent e 2"}))
        << "a claim of a quest the module does not keep calls nothing";
    deliver();
    EXPECT_TRUE(delegate.calls.empty()) << "answers only come from the backend";
}

TEST_F(SocialGamingManagerTest, AnUnknownModuleIsLoggedAndSentNothing) {
    SocialGamingManager* manager = started();
    kmtest::LogCapture capture;
    manager->sendQuestEvent("e", 1, "Other");
    EXPECT_THAT(capture.take(), HasSubstr("Module Other not found in module list"));
    EXPECT_TRUE(SocialGamingRecorder::requests().empty());
}

TEST_F(SocialGamingManagerTest, SignInMakesTheCreatedPlayerLocalAndSignOutKeepsItInTheTable) {
    SocialGamingManager* manager = started();
    EXPECT_EQ(manager->getLocalPlayer(), nullptr);
    // The player has to be created before the sign-in, which carries only an identifier and looks
    // the record up in the table. Both answers wait for deliver and are handled in the order they
    // were fired.
    SocialGamingManagerPlatform::fireOnCreatePlayer(kModule, "A", "Admiral", "GC");
    SocialGamingManagerPlatform::fireOnLogin(kModule, "A");
    EXPECT_EQ(manager->getLocalPlayer(), nullptr) << "never inside the request";
    deliver();
    SocialGamingPlayer* player = manager->getPlayer("A");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(manager->getLocalPlayer("any module"), player);
    EXPECT_EQ(manager->getLocalPlayer()->getName(), "Admiral");
    EXPECT_EQ(player->getPictureLocation(), "GC");
    // Popping the pool releases what was autoreleased so far, so the count shows only the lasting
    // owners. The new pool serves the rest of the test.
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(player->retainCount(), 2u) << "the table and the local player";

    // Four answers in one delivery: a second record for A is ignored, a sign-in of the unknown B
    // reports null, A signs in again, and the sign-out clears the local player. The sign-out gives
    // back one reference, so the count falls from 2 to 1 and the table's own remains.
    SocialGamingManagerPlatform::fireOnCreatePlayer(kModule, "A", "Someone else", "elsewhere");
    SocialGamingManagerPlatform::fireOnLogin(kModule, "B");
    SocialGamingManagerPlatform::fireOnLogin(kModule, "A");
    SocialGamingManagerPlatform::fireOnLogout(kModule);
    deliver();
    EXPECT_EQ(player->getName(), "Admiral") << "the first record stays";
    EXPECT_EQ(manager->getPlayer("A"), player);
    EXPECT_EQ(manager->getLocalPlayer(), nullptr);
    EXPECT_EQ(player->retainCount(), 1u);
    // Nothing took the calls after the first delivery, so this list starts with its sign-in and
    // goes on with the three callbacks of the second. Creating a player calls nobody.
    EXPECT_EQ(delegate.take(), (Lines{"onLogin SocialGamingPlugin A", "onLogin SocialGamingPlugin null",
                                      "onLogin SocialGamingPlugin A", "onLogout SocialGamingPlugin"}));
    // A failed sign-in also clears a player who was signed in just before it.
    SocialGamingManagerPlatform::fireOnLogin(kModule, "A");
    SocialGamingManagerPlatform::fireOnLoginFailed(kModule);
    deliver();
    EXPECT_EQ(manager->getLocalPlayer(), nullptr);
}

TEST_F(SocialGamingManagerTest, AnswersAreDecodedAsTheirTextsSay) {
    started();
    // A is the one player known here, so a score entry naming A shows its identifier and an entry
    // naming B shows null.
    post(3, {"A", "Ann", ""});
    // The calls are what the delegate hears for the arguments. An empty list means that the
    // message causes no callback.
    struct Case {
        int32_t code;
        Lines arguments;
        Lines calls;
    };
    // Numbers that cannot be read become 0. A score list is the board and then pairs, an
    // achievement list is groups of four, and an incomplete last pair or group is left out: "b",
    // "2", "2" adds nothing. The long negative score is 2^64 - 1 with a minus sign; taken modulo
    // 2^64 that is 1, hence 1/A. A flag is true for "1", also after a leading space, but false for
    // "true" and for "1" with a trailing space. Codes 36 and -1 call nobody.
    const Case cases[] = {
        {6, {"board", "-5"}, {"onScoreSubmitted SocialGamingPlugin board -5"}},
        {7, {"board", "abc"}, {"onFailedToSubmitScore SocialGamingPlugin board 0"}},
        {8, {"board", "A", "abc", "B", "12"}, {"onScoresReceived SocialGamingPlugin board 0/A 12/null"}},
        {8, {"board", "A"}, {"onScoresReceived SocialGamingPlugin board"}},
        {8, {"board", "A", "-18446744073709551615"}, {"onScoresReceived SocialGamingPlugin board 1/A"}},
        {10,
         {"a", "1", "4", "0", "b", "x", "2", "1"},
         {"onAchievementsReceived SocialGamingPlugin a/1/4/0 b/0/2/1"}},
        {10, {"a", "1", "4", "0", "b", "2", "2"}, {"onAchievementsReceived SocialGamingPlugin a/1/4/0"}},
        {18, {"1"}, {"onFailedToSendRequest SocialGamingPlugin 1"}},
        {18, {" 1"}, {"onFailedToSendRequest SocialGamingPlugin 1"}},
        {18, {"true"}, {"onFailedToSendRequest SocialGamingPlugin 0"}},
        {18, {"1 "}, {"onFailedToSendRequest SocialGamingPlugin 0"}},
        {24, {""}, {"onFailedToReceiveRequests SocialGamingPlugin 0"}},
        {5, {}, {"onSocialGamingUIClosed SocialGamingPlugin"}},
        {9, {"board"}, {"onFailedToReceiveScores SocialGamingPlugin board"}},
        {11, {}, {"onFailedToReceiveAchievements SocialGamingPlugin"}},
        {12, {"ach"}, {"onAchievementUnlocked SocialGamingPlugin ach"}},
        {13, {"ach"}, {"onAchievementSubmitted SocialGamingPlugin ach"}},
        {14, {"ach"}, {"onFailedToSubmitAchievement SocialGamingPlugin ach"}},
        {17, {}, {"onRequestSent SocialGamingPlugin"}},
        {29, {"q"}, {"onFailedToAcceptQuest SocialGamingPlugin q"}},
        {31, {"q", "m"}, {"onFailedToClaimQuest SocialGamingPlugin q"}},
        {34, {}, {"onFailedToLoadQuests SocialGamingPlugin"}},
        {36, {"x"}, {}},
        {-1, {}, {}},
        // Shorter than the code reads: dropped.
        {3, {"B"}, {}},
        {0, {}, {}},
        {6, {"board"}, {}},
        {16, {"r", "x", "1"}, {}},
    };
    // No case makes a record that keeps something, so post returns false throughout. Since take
    // empties the list, each case is compared with its own calls only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_FALSE(post(c.code, c.arguments));
        EXPECT_EQ(delegate.take(), c.calls);
    }
    // The message for B had one text where a player has three, so it was dropped before a record
    // was made.
    EXPECT_EQ(SocialGamingManager::sharedInstance()->getPlayer("B"), nullptr);
}

TEST_F(SocialGamingManagerTest, AListShorterThanItsCodeReadsIsDroppedWithAWarningAndItsBlockFreed) {
    started();
    kmtest::LogCapture capture;
    // A quest message needs eleven texts and a request message three; these have two and one. The
    // manager refuses the blocks as well, so post frees them and no half-filled record is left in
    // the tables.
    EXPECT_FALSE(post(32, {"q", "name"}, {1, 2, 3}));
    EXPECT_FALSE(post(15, {"r"}, {1, 2, 3}));
    EXPECT_THAT(capture.take(), HasSubstr("Social gaming answer 32 dropped"));
    EXPECT_EQ(SocialGamingRecorder::questOf("q"), nullptr);
    EXPECT_EQ(SocialGamingManager::sharedInstance()->getRequest("r"), nullptr);
}

TEST_F(SocialGamingManagerTest, RequestsAndTheirRecipientsAreKeptAndSelectionsReplaceTheKeptList) {
    SocialGamingManager* manager = started();
    post(3, {"S", "Sender", ""});
    // The texts are the identifier, the sender and the type. The sender is looked up among the
    // known players, so S has to be posted first; an unknown sender gives a request with a null
    // sender, and the type "x" is read as 0.
    EXPECT_TRUE(post(15, {"r1", "S", "7"}, {9, 8}));
    EXPECT_FALSE(post(15, {"r1", "S", "8"}, {1})) << "a kept identifier makes nothing; its block is freed";
    EXPECT_TRUE(post(15, {"r2", "nobody", "x"}));
    SocialGamingRequest* first = manager->getRequest("r1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSender(), manager->getPlayer("S"));
    EXPECT_EQ(first->getType(), 7);
    ASSERT_EQ(first->getDataLength(), 2u);
    EXPECT_EQ(first->getData()[0], 9);
    EXPECT_EQ(manager->getRequest("r2")->getSender(), nullptr);
    EXPECT_EQ(manager->getRequest("r2")->getType(), 0);

    // The texts are the request, the recipient, the status and the consumed flag. The second
    // message for zed replaces 2 and 0 with 3 and 1 instead of adding an entry, and the one for an
    // unknown request is ignored. The recipients come out with amy first, so their order is not
    // the order of arrival.
    post(16, {"r1", "zed", "2", "0"});
    post(16, {"r1", "amy", "1", "1"});
    post(16, {"r1", "zed", "3", "1"});
    post(16, {"unknown", "amy", "1", "1"});
    const std::vector<SocialGamingRequest::Recipient> recipients = first->getRecipients();
    ASSERT_EQ(recipients.size(), 2u);
    EXPECT_EQ(recipients[0].recipientId, "amy");
    EXPECT_EQ(recipients[1].recipientId, "zed");
    EXPECT_EQ(first->getRecipientStatus("zed"), 3);
    EXPECT_TRUE(first->isRecipientConsumed("zed"));
    EXPECT_EQ(first->getRecipientStatus("bob"), 0);
    EXPECT_FALSE(first->isRecipientConsumed("bob"));

    // An unknown request does not suppress the callback: it is reported as null, and inside a list
    // it keeps its place between r2 and r1. In code 23 the flag stands ahead of the identifiers.
    post(19, {"r1"});
    post(22, {"gone"});
    post(23, {"1", "r2", "gone", "r1"});
    EXPECT_EQ(delegate.take(), (Lines{"onRequestAccepted SocialGamingPlugin r1",
                                      "onFailedToDismissRequest SocialGamingPlugin null",
                                      "onReceivedRequests SocialGamingPlugin 1 r2 null r1"}));
    // The flag picks one of two outcomes. With "1" the kept selection is replaced without a
    // callback, and the unknown identifier is left out, so three names give two requests. With "0"
    // the delegate is told and the kept selection is not touched.
    post(27, {"1", "r2", "gone", "r1"});
    EXPECT_TRUE(delegate.take().empty()) << "a selection with the flag set calls nobody";
    EXPECT_THAT(manager->getSelectedRequests(), ElementsAre(manager->getRequest("r2"), first));
    post(27, {"0", "r1"});
    EXPECT_EQ(delegate.take(), (Lines{"onRequestsSelected SocialGamingPlugin r1"}));
    EXPECT_EQ(manager->getSelectedRequests().size(), 2u) << "kept as it was";
}

TEST_F(SocialGamingManagerTest, PlatformRequestRecordsDescribeThemselvesAheadOfTheListThatNamesThem) {
    SocialGamingManager* manager = started();
    auto payload = std::make_shared<const std::vector<unsigned char>>(std::vector<unsigned char>{5, 6});
    // This is the platform's record, a different type from the request the manager keeps. It is
    // turned into messages and rebuilt on the other side, so the checks below are made on the
    // manager's object.
    std::shared_ptr<mvinternal::SocialGamingRequest> request =
        mvinternal::SocialGamingRequest::createWithData(kModule, "r1", "S", 4, payload);
    request->addRecipient("amy", 2, false);
    // The later entry for amy wins, so status 3 and the consumed flag must arrive, not 2 and
    // false.
    request->addRecipient("amy", 3, true);
    request->addRecipient("bob", 1, false);
    // No request message is posted by hand here. That getRequest finds r1, and that the list names
    // it instead of null, shows that the record's own data went ahead of the list.
    SocialGamingManagerPlatform::fireOnReceivedRequests(kModule, true, {request});
    deliver();
    SocialGamingRequest* kept = manager->getRequest("r1");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getType(), 4);
    ASSERT_EQ(kept->getDataLength(), 2u);
    EXPECT_EQ(kept->getData()[1], 6);
    EXPECT_EQ(kept->getRecipientStatus("amy"), 3);
    EXPECT_TRUE(kept->isRecipientConsumed("amy")) << "the consumed flag travels as 1";
    EXPECT_FALSE(kept->isRecipientConsumed("bob"));
    EXPECT_EQ(delegate.take(), (Lines{"onReceivedRequests SocialGamingPlugin 1 r1"}))
        << "the flag of the getRequests answered, ahead of the identifiers";
    // r1 is already kept by now, and both callbacks still name it. With the flag false the
    // selection goes to the delegate, as it does for "0" in code 27.
    SocialGamingManagerPlatform::fireOnRequestsSelected(kModule, {request}, false);
    SocialGamingManagerPlatform::fireOnRequestReceived(kModule, request);
    deliver();
    EXPECT_EQ(delegate.take(),
              (Lines{"onRequestsSelected SocialGamingPlugin r1", "onRequestReceived SocialGamingPlugin r1"}));
}

TEST_F(SocialGamingManagerTest, AQuestReportedTwiceIsOneRecordUpdatedInPlaceWithItsImageLocationsKept) {
    SocialGamingManager* manager = started();
    const std::string reward = "version:1\ngoldReward:5";
    // The texts run identifier, name, text, milestone, two values, icon location, banner location,
    // two more texts and the state, eleven in all. The block is the reward data, and true means
    // that the quest now owns it.
    EXPECT_TRUE(post(32, {"q", "Name", "Text", "m1", "-7", "8", "icon", "banner", "1", "2", "2"},
                     std::vector<unsigned char>(reward.begin(), reward.end())));
    SocialGamingQuest* quest = SocialGamingRecorder::questOf("q");
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->getModuleId(), kModule);
    EXPECT_EQ(quest->getValue1(), -7);
    EXPECT_EQ(quest->getValue2(), 8);
    EXPECT_EQ(quest->getState(), 2);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(quest->getRewardData()), quest->getRewardDataLength()),
        reward);
    // The same identifier updates the existing object, so pointers held by callers stay valid.
    // Name, milestone, values and state are replaced, with "x" read as 0, and the missing block
    // clears the reward data. Only the two image locations keep their first texts.
    EXPECT_TRUE(post(32, {"q", "Renamed", "New", "m2", "x", "1", "other icon", "other banner", "", "", "3"}));
    EXPECT_EQ(SocialGamingRecorder::questOf("q"), quest) << "the same object";
    EXPECT_EQ(quest->getName(), "Renamed");
    EXPECT_EQ(quest->getMilestoneId(), "m2");
    EXPECT_EQ(quest->getValue1(), 0);
    EXPECT_EQ(quest->getState(), 3);
    EXPECT_EQ(quest->getRewardData(), nullptr);
    EXPECT_EQ(quest->getIconLocation(), "icon");
    EXPECT_EQ(quest->getBannerLocation(), "banner");
    // This quest arrives last and still comes first in the list, so the order is not that of
    // arrival.
    post(32, {"a", "A", "", "", "", "", "", "", "", "", "2"});
    EXPECT_EQ(manager->getQuests("").size(), 2u);
    EXPECT_EQ(manager->getQuests("")[0]->getIdentifier(), "a");

    // The claim is sent because the module keeps q; for a quest it does not keep, nothing reaches
    // the backend.
    manager->claimQuest("q", "");
    EXPECT_EQ(SocialGamingRecorder::requests(), Lines{"claimQuest q"});
    // Each code is posted for an unknown quest and then for q, and only q calls the delegate.
    // Unknown requests differ here, as they are reported as null.
    for (int32_t code : {28, 30, 35}) {
        post(code, {"unknown", "m"});
        post(code, {"q", "m"});
    }
    post(33, {});
    EXPECT_EQ(delegate.take(),
              (Lines{"onQuestAccepted SocialGamingPlugin q", "onQuestClaimed SocialGamingPlugin q",
                     "onQuestCompleted SocialGamingPlugin q", "onQuestsLoaded SocialGamingPlugin a q"}))
        << "an unknown quest suppresses the callbacks";
}

TEST_F(SocialGamingManagerTest, APictureOfExactlyItsSizeShowsInTheWaitingNodesAndAnythingElseIsNoPicture) {
    // Showing a picture makes a texture, which needs a current GL context.
    kmtest::GLTestContext::current();
    SocialGamingManager* manager = started();
    post(3, {"A", "Ann", "GC"});
    SocialGamingPlayer* player = manager->getPlayer("A");
    ASSERT_NE(player, nullptr);
    gannet::GNNode* placeholder = gannet::GNNode::create();
    placeholder->setContentSize(gannet::GNSize(8.0f, 8.0f));
    // The node is held across the answers that change its children. Creating it sends the request,
    // with the player's picture location, and puts the loading node in under tag 1.
    gannet::GNRetained<gannet::GNNode> node(
        player->createPictureNode(placeholder, gannet::GNNode::create(), ""));
    EXPECT_NE(node->getChildByTag(1), nullptr);
    EXPECT_EQ(SocialGamingRecorder::requests(), Lines{"requestImage A 0 GC"});

    struct Case {
        const char* what;
        Lines arguments;
        size_t bytes;
        bool shown;
    };
    // The texts are player, type, width and height, and the block must hold width x height x 4
    // bytes: 16 for two by two. The 4097 x 1 picture has exactly its 16388 bytes, so only its
    // width can be the reason to refuse it. For 65536 x 65536 the product is 2^34, which is 0 in
    // 32 bits and would match the empty block if it were computed that way. The good picture has
    // to come last, since the cases before it expect none.
    const Case cases[] = {
        {"a type the service does not have", {"A", "3", "2", "2"}, 16, false},
        {"too few bytes", {"A", "0", "2", "2"}, 15, false},
        {"too many bytes", {"A", "0", "2", "2"}, 17, false},
        {"an empty picture", {"A", "0", "0", "0"}, 16, false},
        {"too wide", {"A", "0", "4097", "1"}, 4097 * 4, false},
        {"a size that wraps", {"A", "0", "65536", "65536"}, 0, false},
        {"an unknown player", {"B", "0", "2", "2"}, 16, false},
        {"two by two", {"A", "0", "2", "2"}, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is false for the good picture too: the pixels are not kept as a block, so
        // post frees them in every case.
        EXPECT_FALSE(post(4, c.arguments, std::vector<unsigned char>(c.bytes, 0xff)));
        EXPECT_EQ(player->getPicture() != nullptr, c.shown);
    }
    ASSERT_NE(player->getPicture(), nullptr);
    EXPECT_EQ(player->getPicture()->getPixelsWide(), 2u);
    EXPECT_EQ(node->getChildByTag(1), nullptr) << "the loading node went with the picture";
    EXPECT_EQ(node->getChildrenCount(), 1u);

    // A failed load of another player's picture takes the loading node away and is never asked again.
    post(3, {"B", "Bea", "GC"});
    SocialGamingPlayer* other = manager->getPlayer("B");
    gannet::GNRetained<gannet::GNNode> waiting(
        other->createPictureNode(nullptr, gannet::GNNode::create(), ""));
    // Drops the request that the waiting node has just made, so the empty list at the end speaks
    // for the later node alone.
    SocialGamingRecorder::clear();
    // Two by two without any bytes counts as a failed load.
    post(4, {"B", "0", "2", "2"});
    EXPECT_EQ(waiting->getChildByTag(1), nullptr);
    EXPECT_EQ(other->getPicture(), nullptr);
    gannet::GNRetained<gannet::GNNode> later(other->createPictureNode(nullptr, gannet::GNNode::create(), ""));
    EXPECT_TRUE(SocialGamingRecorder::requests().empty());
}

TEST_F(SocialGamingManagerTest, TheDummyAnswersNothingAndItsLoginSignsNobodyIn) {
    SocialGamingManager* manager = SocialGamingManager::sharedInstance();
    manager->addDelegate(&delegate, "");
    // The recorder is not started here, so the module falls back to the dummy backend.
    manager->initModules();
    EXPECT_EQ(manager->getModuleBackend(""), "dummy") << "no backend class of that name here";
    manager->login("");
    manager->logout("");
    manager->requestImage("A", 0, "GC", "");
    manager->sendScore("b", 1, "");
    manager->requestScores("b", 1, 1, false, "");
    manager->showLeaderboard("b", 1, 4, "");
    manager->unlockAchievement("a", false, "");
    manager->setAchievementProgress("a", 1, false, "");
    manager->showAchievements("");
    manager->requestAchievements("");
    manager->showRequests("");
    manager->sendRequest(1, nullptr, 0, "", "m", "");
    manager->getRequests(false, "");
    manager->acceptRequest("r", "");
    manager->dismissRequest("r", "");
    manager->showQuests("q", "");
    manager->showQuests("");
    manager->loadQuests("");
    manager->acceptQuest("q", "");
    manager->claimQuest("q", "");
    manager->sendQuestEvent("e", 1, "");
    // An answer would arrive a frame after its request, so several frames are run before the
    // silence counts as proof.
    for (int frame = 0; frame < 3; ++frame) {
        deliver();
    }
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_TRUE(SocialGamingRecorder::requests().empty());
    EXPECT_EQ(manager->getLocalPlayer(), nullptr);
}

} // namespace
