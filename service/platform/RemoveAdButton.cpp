/*
 * Switches one image view between a touchable button and a spinning wait sign. mIsAnimating guards
 * both directions, so a second start or a stop without a start changes nothing. A finished touch
 * is reported under the module identifier.
 */
#include "service/platform/RemoveAdButton.h"

#include "service/platform/AdManagerPlatform.h"

#include <limits>

namespace mvinternal {

RemoveAdButton* RemoveAdButton::createWithIdentifier(const std::string& moduleId) {
    auto* button = new RemoveAdButton(moduleId);
    button->autorelease();
    return button;
}

// The base class is built first, so getImage already returns the button picture that
// stopSpinnerAnimation puts back.
RemoveAdButton::RemoveAdButton(const std::string& moduleId)
    : PlatformImageView(PlatformImage::imageNamed("RemoveAdsButton")), mModuleIdentifier(moduleId),
      mButtonImage(getImage()), mSpinnerImage(PlatformImage::imageNamed("RemoveAdsSpinner")) {}

void RemoveAdButton::startSpinnerAnimation() {
    if (mIsAnimating) {
        return;
    }
    mIsAnimating = true;
    setImage(mSpinnerImage);
    setUserInteractionEnabled(false);
    Animation rotation;
    rotation.keyPath = "transform.rotation";
    rotation.fromValue = 0.0f;
    // One full turn in radians, so with 0.75 seconds each the sign makes 80 turns a minute.
    rotation.toValue = 6.2831855f;
    rotation.duration = 0.75f;
    // Until it is removed.
    rotation.repeatCount = std::numeric_limits<float>::max();
    addAnimation("rotation", rotation);
}

void RemoveAdButton::stopSpinnerAnimation(bool keepVisible) {
    if (!mIsAnimating) {
        return;
    }
    mIsAnimating = false;
    setUserInteractionEnabled(true);
    setImage(mButtonImage);
    removeAllAnimations();
    if (!keepVisible) {
        // A later startSpinnerAnimation does not show the button again; that takes
        // setHidden(false).
        setHidden(true);
    }
}

void RemoveAdButton::touchEnded(const gannet::GNPoint& point) {
    (void)point;
    AdManagerPlatform::fireOnPressRemoveAdButton(mModuleIdentifier);
}

} // namespace mvinternal
