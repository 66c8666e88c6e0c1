#pragma once

// The player panel at the bottom of the battle HUD: a flag and a name, the active player's or the selected
// unit's, the name scrolling where it is too long for the panel. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"

#include <cstdint>
#include <vector>

namespace gannet {
class GNLabelTTF;
class GNSprite;
} // namespace gannet

namespace kestrelmoor {

class AutoScrollNode;
class Player;
class Unit;

class HudPlayerPanel : public gannet::GNNode {
public:
    // Autoreleased; with a flag frame for each of the players of "player.list" and one for no player.
    static HudPlayerPanel* create(int32_t playerCount);

    // The unit's owner and name when a unit is given, else the player's; the name is at most maxWidth wide.
    void showPlayerInfo(Player* player, Unit* unit, float maxWidth);

    // The height of the panel's frames.
    float getPanelHeight() const;
    gannet::GNSprite* getFlag() const { return mFlag.get(); }
    gannet::GNLabelTTF* getName() const { return mName.get(); }
    float getWidth() const { return mWidth; }
    // The flag frame each player index shows; the last entry stands for no player.
    const std::vector<gannet::GNRetained<gannet::GNSpriteFrame>>& getFlagFrames() const {
        return mFlagFrames;
    }

private:
    bool initWithPlayers(int32_t playerCount);

    int32_t mPlayerCount = 0;
    gannet::GNRetained<gannet::GNSprite> mLeft;
    gannet::GNRetained<gannet::GNSprite> mRight;
    gannet::GNRetained<gannet::GNSprite> mMiddle;
    gannet::GNRetained<gannet::GNSprite> mFlag;
    gannet::GNRetained<gannet::GNLabelTTF> mName;
    gannet::GNRetained<AutoScrollNode> mNameScroller;
    float mWidth = 0.0f;
    std::vector<gannet::GNRetained<gannet::GNSpriteFrame>> mFlagFrames;
};

} // namespace kestrelmoor
