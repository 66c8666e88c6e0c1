#pragma once

// The picture a banner frame shows while no banner is available; a touch opens the maker's web site (or
// the address the backend gave). Main thread only.

#include "service/platform/PlatformImageView.h"

#include <string>

namespace mvinternal {

class MVOfflineBanner : public PlatformImageView {
public:
    // The address used when none is given.
    static constexpr const char* kDefaultAddress = "https://www.kestrelmoor.invalid/";

    // Autoreleased.
    static MVOfflineBanner* createWithImage(const PlatformImage& image, const std::string& address);

    MVOfflineBanner(const PlatformImage& image, const std::string& address);

    const std::string& getOfflineBannerUrl() const { return mOfflineBannerUrl; }

protected:
    // Only web addresses open, and only through the platform's link opener.
    void touchBegan(const gannet::GNPoint& point) override;

private:
    std::string mOfflineBannerUrl;
};

} // namespace mvinternal
