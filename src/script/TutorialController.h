#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"

namespace kestrelmoor {

// The tutorial's hint for a game controller: the controller with a magnified diamond of four face buttons,
// one highlighted and pulsing, faded in after a delay and faded out on request. Main thread only.
class TutorialController : public gannet::GNSprite {
public:
    // Buttons of the diamond: top, bottom, left, right.
    static constexpr int kTopButton = 5;
    static constexpr int kBottomButton = 6;
    static constexpr int kLeftButton = 7;
    static constexpr int kRightButton = 8;

    // Autoreleased; null when the frame "ControllerTutorial" cannot be used.
    static TutorialController* create();
    bool init() override;

    // Replaces the diamond with one where the button is highlighted and replays the appearance from
    // transparent. Buttons 5 to 8 only; another is an assertion and highlights nothing.
    void showButton(int button, float delaySeconds);
    // Fades out, then leaves its parent (when it has one).
    void hide();
    void removeFromParent() override;

    gannet::GNSprite* getMagnifier() const { return mMagnifier.get(); }
    // Null until a button is shown.
    gannet::GNSprite* getButtonSprite() const { return mButtonSprite.get(); }

private:
    gannet::GNRetained<gannet::GNSprite> mMagnifier;
    gannet::GNRetained<gannet::GNSprite> mButtonSprite;
};

} // namespace kestrelmoor
