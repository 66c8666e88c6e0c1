// Random answers of the social gaming service (quest lists, failures, completions, claims) with taps
// and scene changes in between: one panel at a time, and no panel or quest lives
// past the end of its chain.
#include "src/menus/QuestHandler.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/layers_scenes/GNScene.h"
#include "service/l10n/Language.h"
#include "service/social/SocialGamingManager.h"
#include "service/social/SocialGamingQuest.h"
#include "src/hud/NotificationManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/menus/QuestPopup.h"
#include "support/BattleFixture.h"
#include "support/FreshProfile.h"
#include "support/QuestEventNames.h"
#include "support/QuestPanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace kestrelmoor;
using mvutil::SocialGamingQuest;

namespace {

// Quests constructed and not yet destroyed. Nothing resets it, so a value above 0 at the end of
// the test means that somebody still holds a reference.
int liveQuests = 0;

// Counts itself, so that the test sees every quest go.
class CountedQuest : public SocialGamingQuest {
public:
    // Only id and state differ between quests. The size goes along with the bytes because the copy
    // has no terminating zero: "version:1", a line break and "goldReward:100" make 9 + 1 + 14 = 24
    // bytes.
    CountedQuest(const std::string& id, int32_t state)
        : SocialGamingQuest("SocialGamingPlugin", id, "Quest " + id, "Soak quest " + id, "milestone", 0, 0,
                            "", "", state, reward().size(), copyOf(reward())) {
        ++liveQuests;
    }
    ~CountedQuest() override { --liveQuests; }

private:
    static std::string reward() { return "version:1\ngoldReward:100"; }
    // The quest owns its reward bytes, as it does those of a service message.
    static unsigned char* copyOf(const std::string& text) {
        auto* bytes = new unsigned char[text.size()];
        std::copy(text.begin(), text.end(), bytes);
        return bytes;
    }
};

class QuestSoakTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        kmtest::addQuestPanelFrames();
        kmtest::ScopedQuestEventNames::clear();
        changeScene();
    }
    // Also runs when an ASSERT_LE has ended the test in the middle of a step, with panels and
    // quests still waiting.
    void TearDown() override {
        QuestHandler::purgeSharedInstance();
        NotificationManager::purgeSharedInstance();
        kmtest::purgeProfile();
        kmtest::SocialGamingRecorder::clear();
        BattleFixture::TearDown();
    }

    void changeScene() {
        gannet::GNScene* scene = gannet::GNScene::create();
        // The first scene has none to replace and must be started; later ones take the place of
        // the running one.
        if (gannet::GNDirector::sharedDirector()->getRunningScene()) {
            gannet::GNDirector::sharedDirector()->replaceScene(scene);
        } else {
            gannet::GNDirector::sharedDirector()->runWithScene(scene);
        }
        runFrames(2);
    }
    // The service hands the quests out and keeps none of them.
    template <class Call> void answer(int count, int32_t state, const Call& call) {
        std::vector<SocialGamingQuest*> quests;
        // A count of 0 is allowed: the call is then made with an empty list, which is an answer
        // the handler has to cope with too.
        for (int i = 0; i < count; ++i) {
            quests.push_back(new CountedQuest(std::to_string(next++), state));
        }
        call(quests);
        // Gives up the reference from new. A quest lives on only if a receiver retained it during
        // the call; otherwise it is destroyed here and liveQuests drops at once.
        for (SocialGamingQuest* quest : quests) {
            quest->release();
        }
    }

    // Goes up for the whole test and never back, so no id comes twice and the handler cannot take
    // a new quest for one it has seen.
    int next = 0;
};

TEST_F(QuestSoakTest, RandomServiceAnswersAcrossSceneChangesLeaveNoPanelOrQuestBehind) {
    // The seed is fixed, so that a failing step fails again when the same build is run once more.
    std::mt19937 random(6060);
    mvutil::SocialGamingManager* social = mvutil::SocialGamingManager::sharedInstance();
    QuestHandler::sharedInstance();
    for (int step = 0; step < 400; ++step) {
        // The values 0 and 1 both load quests, and 6 and 7 fall to the default, so each of these
        // two kinds of step makes up about a quarter of the run.
        switch (random() % 8) {
        case 0:
        case 1:
            answer(static_cast<int>(random() % 4), static_cast<int32_t>(random() % 4),
                   [&](const std::vector<SocialGamingQuest*>& quests) {
                       social->notifyDelegates(
                           "", [&](mvutil::SocialGamingDelegate* d) { d->onQuestsLoaded("", quests); });
                   });
            break;
        case 2:
            social->notifyDelegates("", [](mvutil::SocialGamingDelegate* d) { d->onFailedToLoadQuests(""); });
            break;
        case 3:
            // Completion and claim of the same quest arrive back to back with no frame between
            // them. The count of 1 is what makes quests[0] valid.
            answer(1, 3, [&](const std::vector<SocialGamingQuest*>& quests) {
                social->notifyDelegates(
                    "", [&](mvutil::SocialGamingDelegate* d) { d->onQuestCompleted("", quests[0]); });
                social->notifyDelegates(
                    "", [&](mvutil::SocialGamingDelegate* d) { d->onQuestClaimed("", quests[0]); });
            });
            break;
        case 4:
            if (!kmtest::shownQuestPanels().empty()) {
                kmtest::shownQuestPanels().front()->dismiss();
            }
            break;
        case 5:
            changeScene();
            break;
        default:
            // From 0 to 2.99 s, for example 250 gives 2.5 s. Short waits let the next step hit a
            // panel that is still moving.
            runFor(static_cast<float>(random() % 300) / 100.0f);
            break;
        }
        runFrames(1);
        ASSERT_LE(kmtest::shownQuestPanels().size(), 1u) << "step " << step;
    }
    // Quiet from here: every chain runs out, one panel at a time.
    QuestHandler* handler = QuestHandler::sharedInstance();
    // No one dismisses panels here, so they have to leave by themselves. The limit of 3600
    // simulated seconds turns a chain that never ends into failed expectations below instead of a
    // test that hangs.
    for (int second = 0;
         second < 3600 && (handler->isBusy() || handler->getNewQuestCount() > 0 ||
                           handler->getClaimedQuestCount() > 0 || !kmtest::shownQuestPanels().empty());
         ++second) {
        runFor(1.0f);
        ASSERT_LE(kmtest::shownQuestPanels().size(), 1u);
    }
    runFrames(2);
    EXPECT_TRUE(kmtest::shownQuestPanels().empty());
    EXPECT_FALSE(QuestHandler::sharedInstance()->isBusy());
    EXPECT_EQ(QuestHandler::sharedInstance()->getNewQuestCount(), 0u);
    EXPECT_EQ(QuestHandler::sharedInstance()->getClaimedQuestCount(), 0u);
    // The handler may itself hold quests, so it goes before the count. The frames after it let
    // references go that are only released at the end of a frame.
    QuestHandler::purgeSharedInstance();
    runFrames(2);
    EXPECT_EQ(liveQuests, 0);
}

} // namespace
