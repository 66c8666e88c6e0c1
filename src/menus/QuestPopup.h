#pragma once

// The panel that slides up from the bottom edge to announce new quests, show one quest, or announce a
// completed quest with its gold reward (which it pays); a chain of them shows one after another. Main
// thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/input/GNTouchDelegate.h"
#include "service/social/SocialGamingQuest.h"

#include <cstdint>
#include <string>

namespace gannet {
class GNLabelTTF;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class QuestPopup : public gannet::GNNodeRGBA, public gannet::GNTouchDelegate {
public:
    static constexpr int32_t kNewQuestsNotice = 1;
    static constexpr int32_t kQuestInfo = 2;
    static constexpr int32_t kQuestComplete = 3;
    static constexpr int32_t kDisplayActionTag = 30000;
    static constexpr int32_t kNotificationZ = 9999;
    static constexpr int32_t kTouchPriority = -2;
    // What a quest's name and description keep of the service's text.
    static constexpr size_t kMaxNameLength = 64;
    static constexpr size_t kMaxDescriptionLength = 256;

    ~QuestPopup() override;

    // Autoreleased; null when the layout fails.
    static QuestPopup* createNewQuestsNotice(bool single);
    static QuestPopup* createQuestInfo(mvutil::SocialGamingQuest* quest);
    // Pays the reward as it is laid out when the reward text has a positive version.
    static QuestPopup* createQuestComplete(mvutil::SocialGamingQuest* quest);

    virtual bool initWithQuest(int32_t kind, mvutil::SocialGamingQuest* quest, const std::string& text);

    // Slides in on the notification layer, stays displayTime, slides out.
    void show();
    void hide();
    // Ends the display at once.
    virtual void dismiss();
    // Shown when this one has hidden; retained until then.
    void setNext(QuestPopup* next);
    QuestPopup* getNext() const { return mNext.get(); }

    int32_t getKind() const { return mKind; }
    mvutil::SocialGamingQuest* getQuest() const { return mQuest.get(); }
    float getDisplayTime() const { return mDisplayTime; }
    float getVisibleFraction() const { return mVisibleFraction; }
    // The notice's text, the quest's name, or the completion text; null when the kind has none.
    gannet::GNLabelTTF* getTextLabel() const { return mTextLabel; }
    gannet::GNLabelTTF* getDescriptionLabel() const { return mDescriptionLabel; }
    gannet::GNLabelTTF* getRewardLabel() const { return mRewardLabel; }
    // The gold the panel shows (kind 3), and whether it paid it.
    int32_t getShownReward() const { return mShownReward; }
    bool hasPaidReward() const { return mPaidReward; }

    bool gnTouchBegan(gannet::GNTouch* touch, gannet::GNEvent* event) override;

private:
    static QuestPopup* createWith(int32_t kind, mvutil::SocialGamingQuest* quest, const std::string& text);
    void layOutNotice(const std::string& text);
    // The icon node, placed; its width.
    gannet::GNNode* addQuestIcon();
    void layOutInfo(float columnX, float columnWidth);
    void layOutComplete(const std::string& text, float columnX, float columnWidth, gannet::GNNode* icon);
    void payReward(int32_t reward);
    void placeIcon(gannet::GNNode* icon);
    void onHidden();

    gannet::GNRetained<gannet::GNSprite> mTopSprite;
    gannet::GNRetained<gannet::GNSprite> mBottomSprite;
    // Kept while the panel exists: the service may drop its quests meanwhile.
    gannet::GNRetained<mvutil::SocialGamingQuest> mQuest;
    int32_t mKind = 0;
    gannet::GNRetained<QuestPopup> mNext;
    float mDisplayTime = 7.0f;
    float mVisibleFraction = 0.9f;
    bool mTouchRegistered = false;
    gannet::GNLabelTTF* mTextLabel = nullptr;
    gannet::GNLabelTTF* mDescriptionLabel = nullptr;
    gannet::GNLabelTTF* mRewardLabel = nullptr;
    int32_t mShownReward = 0;
    bool mPaidReward = false;
};

} // namespace kestrelmoor
