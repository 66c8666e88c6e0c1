/*
 * Passes a touch on the picture to the platform's link opener, after checking how the stored
 * address begins.
 */
#include "service/platform/MVOfflineBanner.h"

#include "gannet/support/GNLog.h"
#include "service/platform/FrameworkWrapper.h"

namespace mvinternal {

namespace {

bool isWebAddress(const std::string& address) {
    return address.compare(0, 7, "http://") == 0 || address.compare(0, 8, "https://") == 0;
}

} // namespace

MVOfflineBanner* MVOfflineBanner::createWithImage(const PlatformImage& image, const std::string& address) {
    auto* banner = new MVOfflineBanner(image, address);
    banner->autorelease();
    return banner;
}

MVOfflineBanner::MVOfflineBanner(const PlatformImage& image, const std::string& address)
    : PlatformImageView(image), mOfflineBannerUrl(address.empty() ? kDefaultAddress : address) {}

void MVOfflineBanner::touchBegan(const gannet::GNPoint& point) {
    (void)point;
    // The check runs at touch time, so a banner with an unusable address is still built and shown;
    // touching it just logs.
    if (!isWebAddress(mOfflineBannerUrl)) {
        gannet::gnLogWarning("The offline banner opens no address %s",
                             gannet::gnQuotedExcerpt(mOfflineBannerUrl).c_str());
        return;
    }
    FrameworkWrapper::openURL(mOfflineBannerUrl);
}

} // namespace mvinternal
