#pragma once

// The modal dialog of the menus and the battle: a frame of four sheet pieces that grows to fit its
// content (scrolled when even the window is too small), icon buttons that slide out of its edges, an
// optional dimmed background that swallows touches, and open, close and switch animations with their
// sounds. It lives on the notification layer above the running scene. Main thread only.

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNodeRGBA.h"
#include "gannet/input/GNTouchDelegate.h"
#include "gannet/layers_scenes/GNLayerColor.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "src/hud/ControlHandler.h"
#include "src/hud/InertInputDelegate.h"
#include "src/menus/GNScrollLayer.h"
#include "src/menus/MenuButton.h"
#include "src/profile/MySocialgamingDelegate.h"

#include <functional>
#include <vector>

namespace kestrelmoor {


class Popup : public gannet::GNNodeRGBA,
              public gannet::GNTargetedTouchDelegate,
              public InertInputDelegate,
              public MySocialgamingDelegate {
public:
    using Action = std::function<void()>;

    static constexpr int kSmallFrame = 0;
    static constexpr int kLargeFrame = 1;
    // Inside the frame node: the scroll bar parts and the scroll layer.
    static constexpr int kScrollPartTag = 1;
    // Button node tags: created and hidden, shown, slid out and hidden, slid out and to be removed.
    static constexpr int kButtonCreatedTag = 4;
    static constexpr int kButtonShownTag = 3;
    static constexpr int kButtonHiddenTag = 5;
    static constexpr int kButtonLeavingTag = 0;
    static constexpr int kSlideInActionTag = 111;
    static constexpr int kSlideOutActionTag = 112;
    static constexpr int kButtonTouchPriority = -501;
    static constexpr int kBackgroundTouchPriority = -1;
    static constexpr uint8_t kBackgroundOpacity = 153;

    // The small frame around the content (null: an empty node). Hidden until opened. Autoreleased; null
    // when the initialisation fails.
    static Popup* create(gannet::GNNode* content);
    static Popup* createLarge(gannet::GNNode* content);
    // False for a frame size other than small (0) and large (1).
    bool initWithContent(gannet::GNNode* content, int frameSize = kSmallFrame);

    // Onto the notification layer now, above a popup already shown.
    void open(bool withBackground = false);
    // Shown now when no popup is, else once the popups shown and queued before it have closed.
    void queue(bool withBackground = false);
    // Animates away, then leaves the layer, whose next queued popup comes up.
    virtual void close();
    void switchContent(gannet::GNNode* content);

    MenuButton* addRightButton(MenuButton::Callback callback, const char* iconFrame);
    MenuButton* addLeftButton(MenuButton::Callback callback, const char* iconFrame);
    // "IconConfirm" on the right: runs the action (may be empty), then closes.
    MenuButton* addConfirmButton(Action action);
    // "IconCancel" on the left: runs the action (may be empty), then closes.
    MenuButton* addCancelButton(Action action);
    // A question's two buttons, each the other's neighbour both ways: confirm is selected and the back key
    // cancels.
    void addQuestionButtons(Action confirmAction, Action cancelAction);
    void removeButton(MenuButton* button);
    // Replaces the shown buttons by those added since the last run; nothing while a run is under way.
    void animateButtonsIn();

    // The back key then acts as the cancel button.
    void setBackCancels(bool cancels) { mBackCancels = cancels; }
    // Run by the back key when it does not cancel.
    void setBackCallback(Action action) { mBackAction = std::move(action); }
    // Kept for the popup that opened this one (its input switches); the base never runs them.
    void setCallbacks(Action enableOwnerInput, Action disableOwnerInput);

    // The back key: not taken while the battle's pause overlay shows; else cancels or runs the back action.
    virtual bool onBack();
    // The open animation ended.
    virtual void onOpened();
    void enableInput();
    void disableInput();
    // The confirm and cancel buttons' actions: the button is disabled, the stored action runs, the popup
    // closes. The button may be null (the back key).
    void confirm(MenuButton* button);
    void cancel(MenuButton* button);

    gannet::GNNode* getContent() const { return mContent.get(); }
    ControlHandler* getControlHandler() const { return mControlHandler.get(); }
    float getFramePositionX() const;
    float getFramePositionY() const;
    void setFramePositionX(float x);
    void setFramePositionY(float y);

    gannet::GNNodeRGBA* getFrameNode() const { return mFrameNode.get(); }
    int getFrameWidth() const { return mFrameWidth; }
    int getFrameHeight() const { return mFrameHeight; }
    float getContentHeight() const { return mContentHeight; }
    // Top, bottom, upper middle, lower middle.
    gannet::GNSprite* getFramePiece(int index) const { return mPieces[index].get(); }
    GNScrollLayer* getScrollLayer() const { return mScrollLayer.get(); }
    gannet::GNNodeRGBA* getScrollHandle() const { return mScrollHandle.get(); }
    gannet::GNLayerColor* getBackground() const { return mBackground.get(); }
    const std::vector<gannet::GNRetained<MenuButton>>& getRightButtons() const { return mRightButtons; }
    const std::vector<gannet::GNRetained<MenuButton>>& getLeftButtons() const { return mLeftButtons; }
    bool isClosing() const { return mClosing; }
    // A run of animateButtonsIn is under way.
    bool areButtonsSliding() const { return !mButtonsAnimatable; }
    float getPieceScale() const { return mPieceScale; }
    // Shown on the layer, not yet closing.
    bool isOpen() const { return mPresented && !mClosing; }
    // The handle follows the scroll layer's ratio.
    void updateScrollHandle();

    // Every touch that reaches the popup's handler (priority -1 with a background) is swallowed.
    bool gnTouchBegan(gannet::GNTouch*, gannet::GNEvent*) override { return true; }
    void gnTouchMoved(gannet::GNTouch*, gannet::GNEvent*) override {}
    void gnTouchEnded(gannet::GNTouch*, gannet::GNEvent*) override {}
    void gnTouchCancelled(gannet::GNTouch*, gannet::GNEvent*) override {}
    // Axis 4 scrolls a scrolled content.
    void onAxisChanged(const std::string& moduleId, mvutil::InputDevice* device, int axis, float value,
                       float previousValue) override;
    void onSocialGamingUIClosed(const std::string& moduleId) override;
    void update(float dt) override;
    // The first entry opens it: sound, messages 105 and 10, the grow animation.
    void onEnter() override;
    void onExit() override;
    ~Popup() override;

protected:
    // Retained from here on; sized and animated in.
    void setContent(gannet::GNNode* content);
    gannet::GNNode* getInitialContent() const { return mInitialContent; }

    gannet::GNRetained<gannet::GNNodeRGBA> mFrameNode;
    gannet::GNRetained<ControlHandler> mControlHandler;
    float mContentWidth = 0.0f;
    float mContentHeight = 0.0f;
    int mFrameWidth = 0;
    int mFrameHeight = 0;
    float mMarginX = 0.0f;
    float mMarginY = 0.0f;

private:
    MenuButton* createSideButton(bool right, MenuButton::Callback callback, const char* iconFrame);
    void enableScrolling(gannet::GNNode* content);
    void showBackground();
    void present();
    void onCloseFinished();
    void slideButtonsOut();
    void layOutAndSlideIn();
    void setButtonsAnimatable();
    void showNextContent();
    // How much the frame grows for content of the height, within the window less the banner and reserve.
    float growthFor(float contentHeight, float topReserve) const;

    gannet::GNNode* mInitialContent = nullptr;
    gannet::GNRetained<gannet::GNNode> mContent;
    Action mEnableOwnerInput;
    Action mDisableOwnerInput;
    Action mConfirmAction;
    Action mCancelAction;
    Action mBackAction;
    gannet::GNRetained<gannet::GNNodeRGBA> mScrollHandle;
    gannet::GNRetained<gannet::GNLayerColor> mBackground;
    gannet::GNRetained<gannet::GNSprite> mPieces[4];
    gannet::GNRetained<GNScrollLayer> mScrollLayer;
    // Waits for the switch's shrink to end.
    gannet::GNRetained<gannet::GNNode> mNextContent;
    int mLabelAlignment = 1;
    int mFrameSize = kSmallFrame;
    int mScrollTrackTop = 0;
    int mScrollTrackBottom = 0;
    int mScrollDirection = 0;
    float mPieceScale = 1.0f;
    float mSwitchOffset = 0.0f;
    float mBannerHeight = 0.0f;
    bool mSwitching = false;
    bool mButtonsAnimatable = true;
    bool mBackCancels = false;
    bool mWithBackground = false;
    bool mTouchDelegateRegistered = false;
    bool mInputEnabled = false;
    bool mPresented = false;
    bool mClosing = false;
    std::vector<gannet::GNRetained<MenuButton>> mRightButtons;
    std::vector<gannet::GNRetained<MenuButton>> mLeftButtons;
};

} // namespace kestrelmoor
