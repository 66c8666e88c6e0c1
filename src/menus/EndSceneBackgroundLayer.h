#pragma once

// The panel backdrop of the online match's end scene: five pieces that close over the screen with a short
// shake, stay while the results show, and open again over the animated menu backdrop. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNSprite.h"

#include <functional>

namespace kestrelmoor {

class EndSceneBackgroundLayer : public gannet::GNNode {
public:
    // Runs when a move ends; empty: nothing runs.
    using Callback = std::function<void()>;

    static constexpr float kPanelMove = 0.4f;
    static constexpr float kShakeDuration = 0.15f;

    // Open: the pieces off-screen. splitY is the height of the seam between the upper and lower pieces.
    // Autoreleased.
    static EndSceneBackgroundLayer* create(float splitY);

    // The callback runs when the left piece has arrived.
    void closePanels(Callback callback = nullptr);
    // Puts a menu backdrop behind the pieces; the callback runs when the lower piece has left.
    void openPanels(Callback callback = nullptr);
    void startVerticalShake();
    void startHorizontalShake();

    gannet::GNSprite* getUpperPiece() const { return mUpperPiece.get(); }
    gannet::GNSprite* getLeftPiece() const { return mLeftPiece.get(); }
    gannet::GNSprite* getRightPiece() const { return mRightPiece.get(); }
    gannet::GNSprite* getLowerPiece() const { return mLowerPiece.get(); }
    gannet::GNSprite* getHeader() const { return mHeaderSprite.get(); }
    bool isShaking() const { return mShaking; }

private:
    bool initWithSplit(float splitY);
    void startShake();
    void shakeStep(float dt);
    void endShake(float dt);
    void onLeftPieceArrived(Callback callback);
    // Where each piece rests with the panels closed.
    void placeClosed();

    gannet::GNRetained<gannet::GNSprite> mUpperPiece;
    gannet::GNRetained<gannet::GNSprite> mLeftPiece;
    gannet::GNRetained<gannet::GNSprite> mRightPiece;
    gannet::GNRetained<gannet::GNSprite> mLowerPiece;
    gannet::GNRetained<gannet::GNSprite> mHeaderSprite;
    float mSplitY = 0.0f;
    gannet::GNPoint mShakeOffset;
    bool mShaking = false;
    bool mShakeVertical = true;
    bool mShakeHorizontal = true;
};

} // namespace kestrelmoor
