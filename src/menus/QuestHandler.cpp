/*
 * Service callbacks fill two lists, one of offered and one of claimed quests, and update turns a
 * whole list at a time into linked panels. mBusy is the gate between the two sides: runChain sets
 * it, and it stays set until the chain's end calls finishChain, while the lists may go on growing.
 * Fetching keeps itself going through a repeating refresh once a list has loaded, and through
 * single delayed retries before that.
 */
#include "src/menus/QuestHandler.h"

#include "gannet/actions/GNCallFunc.h"
#include "gannet/actions/GNDelayTime.h"
#include "gannet/actions/GNSequence.h"
#include "gannet/base/GNDirector.h"
#include "service/social/SocialGamingManager.h"
#include "src/menus/MainMenu.h"
#include "src/menus/QuestPopup.h"

namespace kestrelmoor {

namespace {

gannet::GNCallFunc* call(QuestHandler* handler, void (QuestHandler::*method)()) {
    return gannet::GNCallFunc::create(handler, static_cast<gannet::SEL_CallFunc>(method));
}

} // namespace

void QuestHandler::onCreated() {
    init();
    // Having no parent to enter it, the node calls onEnter itself; onPurged makes the matching
    // onExit call.
    onEnter();
    scheduleUpdate();
    mvutil::SocialGamingManager::sharedInstance()->addDelegate(this, "");
}

void QuestHandler::onPurged() {
    unschedule(static_cast<gannet::SEL_SCHEDULE>(&QuestHandler::onRefreshTick));
    mRefreshScheduled = false;
    // At the application's teardown the service may have gone first.
    if (mvutil::SocialGamingManager* social = mvutil::SocialGamingManager::peekSharedInstance()) {
        social->removeDelegate(this, "");
    }
    unscheduleUpdate();
    stopAllActions();
    onExit();
    mNewQuests.clear();
    mClaimedQuests.clear();
}

void QuestHandler::requestQuests() { mvutil::SocialGamingManager::sharedInstance()->loadQuests(""); }

void QuestHandler::onRefreshTick(float /*dt*/) { requestQuests(); }

bool QuestHandler::isRefreshScheduled() const { return mRefreshScheduled; }

void QuestHandler::onQuestsLoaded(const std::string& /*moduleId*/,
                                  const std::vector<mvutil::SocialGamingQuest*>& quests) {
    // A list has arrived, so a retry still waiting is no longer needed.
    stopActionByTag(kRetryActionTag);
    mQuestsLoaded = true;
    for (mvutil::SocialGamingQuest* quest : quests) {
        if (quest && quest->getState() == mvutil::SocialGamingQuest::kStateOffered) {
            mNewQuests.emplace_back(quest);
        }
    }
    // Scheduled by the first successful load only; later loads leave the running 900-second
    // interval as it is.
    if (!mRefreshScheduled) {
        schedule(static_cast<gannet::SEL_SCHEDULE>(&QuestHandler::onRefreshTick), kRefreshSeconds);
        mRefreshScheduled = true;
    }
}

void QuestHandler::onFailedToLoadQuests(const std::string& /*moduleId*/) {
    stopActionByTag(kRetryActionTag);
    // After one success the repeating refresh already asks again, so a failure needs a retry only
    // before the first list. Stopping the tagged action above keeps at most one retry pending.
    if (mQuestsLoaded) {
        return;
    }
    gannet::GNAction* retry =
        gannet::GNSequence::create(gannet::GNDelayTime::create(kRetrySeconds), call(this, &QuestHandler::requestQuests),
                                   nullptr);
    retry->setTag(kRetryActionTag);
    runAction(retry);
}

void QuestHandler::onQuestCompleted(const std::string& /*moduleId*/, mvutil::SocialGamingQuest* quest) {
    if (quest) {
        // No panel is queued at this point: the quest is listed for one only when onQuestClaimed
        // reports it.
        mvutil::SocialGamingManager::sharedInstance()->claimQuest(quest->getIdentifier(), "");
    }
}

void QuestHandler::onQuestClaimed(const std::string& /*moduleId*/, mvutil::SocialGamingQuest* quest) {
    if (quest) {
        mClaimedQuests.emplace_back(quest);
    }
}

void QuestHandler::update(float /*dt*/) {
    if (mBusy) {
        return;
    }
    // One chain per pass: claimed quests wait until the new ones have been shown and mBusy is
    // clear again.
    if (!mNewQuests.empty()) {
        startNewQuestsChain();
    } else if (!mClaimedQuests.empty()) {
        startClaimedQuestsChain();
    }
}

void QuestHandler::startNewQuestsChain() {
    mvutil::SocialGamingManager* social = mvutil::SocialGamingManager::sharedInstance();
    // The flag is true for exactly one new quest. Two quests give the chain notice, info 1, info
    // 2.
    QuestPopup* first = QuestPopup::createNewQuestsNotice(mNewQuests.size() == 1);
    QuestPopup* last = first;
    for (const auto& quest : mNewQuests) {
        // Accepted before its panel is made, so a quest whose panel fails is still accepted.
        social->acceptQuest(quest->getIdentifier(), "");
        QuestPopup* info = QuestPopup::createQuestInfo(quest.get());
        if (!info) {
            continue;
        }
        // last is null only if the notice could not be made; the first info panel then heads the
        // chain.
        if (last) {
            last->setNext(info);
        } else {
            first = info;
        }
        last = info;
    }
    mNewQuests.clear();
    runChain(first, kChainDelaySeconds);
}

void QuestHandler::startClaimedQuestsChain() {
    QuestPopup* first = nullptr;
    QuestPopup* last = nullptr;
    for (const auto& quest : mClaimedQuests) {
        QuestPopup* complete = QuestPopup::createQuestComplete(quest.get());
        // A quest without a panel is skipped and its neighbours are linked directly; if all fail,
        // first stays null.
        if (!complete) {
            continue;
        }
        if (last) {
            last->setNext(complete);
        } else {
            first = complete;
        }
        last = complete;
    }
    mClaimedQuests.clear();
    runChain(first, kChainDelaySeconds);
}

void QuestHandler::runChain(QuestPopup* first, float delay) {
    // mBusy stays false here, so update can go on to the next list. The quests of the failed chain
    // are already cleared from theirs.
    if (!first) {
        return;
    }
    // Set before the delay, or update would start a second chain during the 1.5 seconds before the
    // first panel shows.
    mBusy = true;
    runAction(gannet::GNSequence::create(gannet::GNDelayTime::create(delay),
                                         gannet::GNCallFunc::create(first, static_cast<gannet::SEL_CallFunc>(
                                                                               &QuestPopup::show)),
                                         nullptr));
}

// Has to be reached at the end of each chain, as clearBusy runs from nowhere else and update
// starts nothing while mBusy is set.
void QuestHandler::finishChain() {
    runAction(gannet::GNSequence::create(gannet::GNDelayTime::create(kChainTailSeconds),
                                         call(this, &QuestHandler::requestQuestsInMainMenu),
                                         call(this, &QuestHandler::clearBusy), nullptr));
}

void QuestHandler::requestQuestsInMainMenu() {
    // The cast gives null for any other scene, and the request is then left to the scheduled
    // refresh.
    if (dynamic_cast<MainMenu*>(gannet::GNDirector::sharedDirector()->getRunningScene())) {
        requestQuests();
    }
}

void QuestHandler::clearBusy() { mBusy = false; }

} // namespace kestrelmoor
