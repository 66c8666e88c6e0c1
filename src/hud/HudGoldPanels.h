#pragma once

// The gold panels at the top of the battle HUD: the player's gold with the match gold after " :", the
// free-gold panel of the rewarded video beside it where the video service is there, and the online match's
// gold pot hanging below. They slide out of sight and back with the HUD's controls. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/base/GNRetained.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gannet {
class GNLabelTTF;
class GNNode;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class IBattleScene;
class GlobalHud;
class NumberLabel;
class TouchNode;

class HudGoldPanels : public gannet::GNObject {
public:
    // The HUD (not retained; it holds the panels) takes the panels as children and is the target of their
    // touches; the banner's height keeps them below it. Autoreleased.
    static HudGoldPanels* create(GlobalHud* hud, float bannerHeight);

    void layout(bool layOut);
    void slideOut(bool animated);
    void slideIn();
    // The counters' numbers as shown; the match gold shows from 1 on. onlyChanged: only a label whose
    // number changed is built anew.
    void showCounters(int32_t gold, int32_t matchGold, bool onlyChanged);
    void onGoldPotGrew(int32_t total);

    // The shop offer with the text; none in local multiplayer. The texts offered, oldest first.
    void showVisitShopPopup(const std::string& text);
    const std::vector<std::string>& getShopOffers() const { return mShopOffers; }
    void onGoldPanelPressed();
    void onFreeGoldPressed();
    void onGoldPotPressed();
    void requestRewardedVideo();
    void refreshRewardedVideoState();
    // Messages 101, 102, 103 and 137.
    void onRewardedVideoEvent(int32_t id);
    bool isRewardedVideoReady() const { return mRewardedVideoReady; }

    TouchNode* getGoldPanel() const { return mGoldPanel.get(); }
    TouchNode* getFreeGoldPanel() const { return mFreeGoldPanel.get(); }
    NumberLabel* getGoldLabel() const { return mGoldLabel.get(); }
    NumberLabel* getMatchGoldLabel() const { return mMatchGoldLabel.get(); }
    gannet::GNSprite* getGoldPot() const { return mGoldPot.get(); }
    NumberLabel* getGoldPotLabel() const { return mGoldPotLabel.get(); }
    float getGoldPanelWidth() const { return mGoldPanelWidth; }
    float getFreeGoldPanelWidth() const { return mFreeGoldPanelWidth; }

private:
    bool initWithHud(GlobalHud* hud, float bannerHeight);
    IBattleScene* scene() const;
    void buildFreeGoldPanel(float y);
    void buildGoldPot();
    float goldLabelsWidth() const;
    float panelHomeY(gannet::GNNode* panel) const;

    GlobalHud* mHud = nullptr;
    float mBannerHeight = 0.0f;
    gannet::GNRetained<TouchNode> mGoldPanel;
    gannet::GNRetained<gannet::GNSprite> mGoldMiddle;
    gannet::GNRetained<gannet::GNSprite> mGoldInnerEdge;
    gannet::GNRetained<gannet::GNSprite> mGoldOuterEdge;
    gannet::GNRetained<gannet::GNSprite> mGoldIcon;
    gannet::GNRetained<NumberLabel> mGoldLabel;
    gannet::GNRetained<NumberLabel> mMatchGoldLabel;
    gannet::GNRetained<TouchNode> mFreeGoldPanel;
    gannet::GNRetained<gannet::GNSprite> mFreeGoldMiddle;
    gannet::GNRetained<gannet::GNSprite> mFreeGoldOuterEdge;
    gannet::GNRetained<gannet::GNSprite> mFreeGoldInnerEdge;
    gannet::GNRetained<gannet::GNSprite> mFreeGoldIcon;
    gannet::GNRetained<gannet::GNLabelTTF> mFreeGoldLabel;
    gannet::GNRetained<gannet::GNSprite> mGoldPot;
    gannet::GNRetained<NumberLabel> mGoldPotLabel;
    float mPanelHeight = 0.0f;
    float mGoldPanelWidth = 0.0f;
    float mFreeGoldPanelWidth = 0.0f;
    bool mRewardedVideoReady = true;
    std::vector<std::string> mShopOffers;
};

} // namespace kestrelmoor
