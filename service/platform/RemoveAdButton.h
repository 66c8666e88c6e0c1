#pragma once

// The remove-ads button of a banner frame with a border: a picture that reports a touch to the ad
// service, or, while the game waits for the store, a spinning wait sign that takes no touches. Main thread
// only.

#include "service/platform/PlatformImageView.h"

#include <string>

namespace mvinternal {

class RemoveAdButton : public PlatformImageView {
public:
    // Autoreleased; the pictures are the application's "RemoveAdsButton" and "RemoveAdsSpinner", and the
    // button takes the first one's size.
    static RemoveAdButton* createWithIdentifier(const std::string& moduleId);

    explicit RemoveAdButton(const std::string& moduleId);

    // Once: shows the spinner, turning endlessly, and stops taking touches.
    void startSpinnerAnimation();
    // Only while spinning: back to the button, touchable; hidden as well without keepVisible.
    void stopSpinnerAnimation(bool keepVisible);
    bool isAnimating() const { return mIsAnimating; }

protected:
    void touchEnded(const gannet::GNPoint& point) override;

private:
    std::string mModuleIdentifier;
    PlatformImage mButtonImage;
    PlatformImage mSpinnerImage;
    bool mIsAnimating = false;
};

} // namespace mvinternal
