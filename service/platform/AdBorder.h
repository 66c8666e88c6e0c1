#pragma once

// The frame a platform banner backend shows its banner in: laid over the game's view at a screen edge or
// corner, as large as the banner or, with a border, as wide as the screen and taller by the border, in
// the border's colour. It holds the network's banner view, the offline banner shown while there is no
// banner, and with a border the remove-ads button; a touch on the button or the border reports
// onPressRemoveAdButton through the ad service. Main thread only.

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNRetained.h"
#include "service/platform/MVOfflineBanner.h"
#include "service/platform/PlatformView.h"
#include "service/platform/RemoveAdButton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvinternal {

class AdBorder : public PlatformView {
public:
    // Alignments: 0 left or top, 1 right or bottom, 2 centre.
    static constexpr int32_t kAlignStart = 0;
    static constexpr int32_t kAlignEnd = 1;
    static constexpr int32_t kAlignCentre = 2;

    // Autoreleased, hidden, and already on the root view. The anchor is searched for "left", "right",
    // "top" and "bottom" in any case (centred without them); the colour is hexadecimal alpha, red, green,
    // blue with an optional "0x"; a border height of 0 or less makes a frame of the banner's size without
    // a button.
    static AdBorder* createWithSize(const gannet::GNSize& bannerSize, const std::string& anchor,
                                    const std::string& color, int32_t borderHeight, const std::string& offlineBannerUrl,
                                    const std::string& moduleId);

    AdBorder(const gannet::GNSize& bannerSize, const std::string& anchor, const std::string& color,
             int32_t borderHeight, const std::string& offlineBannerUrl, const std::string& moduleId);
    ~AdBorder() override;

    // 320 x 50, 468 x 60 and 728 x 90 points, in this order.
    static const std::vector<gannet::GNSize>& getStandardBannerSizes();
    // How far the remove-ads button keeps from the frame's edges: this platform cannot tell a tablet from a
    // phone, so it takes a phone's.
    static double getButtonInset();

    // Shown frames take touches, hidden ones do not.
    void setVisible(bool visible);
    bool isVisible() const { return !isHidden(); }

    // Replaces the banner view, placed by the alignments; whether it shows is up to adReceived and adFailed.
    void setAdView(PlatformView* view);
    PlatformView* getAdView() const { return mAdView.get(); }
    // The banner shows and takes touches instead of the offline banner.
    void adReceived();
    // The offline banner shows and takes touches instead of the banner.
    void adFailed();

    void startRemoveAdButtonAnimation();
    void stopRemoveAdButtonAnimation(bool keepVisible);

    // The rectangle's size placed in the frame by the alignments, as the banner of mBannerSize would be.
    gannet::GNRect getBannerPosition(const gannet::GNRect& rect) const;
    // The offline picture of the standard size nearest to the banner's.
    PlatformImage getOfflineBannerImage() const;

    MVOfflineBanner* getOfflineBanner() const { return mOfflineBanner.get(); }
    // Null without a border.
    RemoveAdButton* getRemoveAdButton() const { return mRemoveAdButton.get(); }
    int32_t getHorizontalAlignment() const { return mHorizontalAlignment; }
    int32_t getVerticalAlignment() const { return mVerticalAlignment; }

protected:
    // A touch on the frame itself, outside its children: the border strip.
    void touchEnded(const gannet::GNPoint& point) override;

private:
    void placeRemoveAdButton();

    std::string mModuleIdentifier;
    gannet::GNRetained<PlatformView> mAdView;
    gannet::GNRetained<MVOfflineBanner> mOfflineBanner;
    gannet::GNRetained<RemoveAdButton> mRemoveAdButton;
    int32_t mHorizontalAlignment = kAlignCentre;
    int32_t mVerticalAlignment = kAlignCentre;
    double mBannerWidth = 0.0;
    double mBannerHeight = 0.0;
};

} // namespace mvinternal
