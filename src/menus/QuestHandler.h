#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "service/social/SocialGamingQuest.h"
#include "src/object/GameSingleton.h"
#include "src/profile/MySocialgamingDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

class QuestPopup;

// The quests of the social gaming service: fetches the list, accepts the quests offered, claims the ones
// completed and tells the player through chains of quest panels, new quests before completed ones. A
// process-wide node that runs without a parent. Main thread only.
class QuestHandler : public gannet::GNNode, public MySocialgamingDelegate, public GameSingleton<QuestHandler> {
public:
    static constexpr int32_t kRetryActionTag = 5236;
    static constexpr float kRetrySeconds = 180.0f;
    static constexpr float kRefreshSeconds = 900.0f;
    static constexpr float kChainDelaySeconds = 1.5f;
    static constexpr float kChainTailSeconds = 0.6f;

    // Asks the service for the quest list of the default module.
    void requestQuests();
    void update(float dt) override;

    void onQuestsLoaded(const std::string& moduleId, const std::vector<mvutil::SocialGamingQuest*>& quests) override;
    void onFailedToLoadQuests(const std::string& moduleId) override;
    void onQuestCompleted(const std::string& moduleId, mvutil::SocialGamingQuest* quest) override;
    void onQuestClaimed(const std::string& moduleId, mvutil::SocialGamingQuest* quest) override;

    // The last panel of a chain has hidden: after a short pause the list is asked for again while the
    // main menu runs, and the next chain may start.
    void finishChain();

    bool isBusy() const { return mBusy; }
    bool areQuestsLoaded() const { return mQuestsLoaded; }
    size_t getNewQuestCount() const { return mNewQuests.size(); }
    size_t getClaimedQuestCount() const { return mClaimedQuests.size(); }
    bool isRefreshScheduled() const;

private:
    friend class GameSingleton<QuestHandler>;
    QuestHandler() = default;
    void onCreated();
    void onPurged();
    void onRefreshTick(float dt);
    void requestQuestsInMainMenu();
    void clearBusy();
    void startNewQuestsChain();
    void startClaimedQuestsChain();
    // Runs the chain's start on the handler; nothing when no panel of it could be made.
    void runChain(QuestPopup* first, float delay);

    // Retained while listed: the service may let go of its quests before the panels show them.
    std::vector<gannet::GNRetained<mvutil::SocialGamingQuest>> mNewQuests;
    std::vector<gannet::GNRetained<mvutil::SocialGamingQuest>> mClaimedQuests;
    bool mBusy = false;
    bool mQuestsLoaded = false;
    bool mRefreshScheduled = false;
};

} // namespace kestrelmoor
