/*
 * Lays out a banner frame on the screen and switches between the network's banner and an offline
 * picture. The constructor derives the alignments from the anchor text, sizes the frame from them
 * and the border, and then places the children, whose positions depend on that frame. The frame
 * starts hidden; setVisible shows it, while adReceived and adFailed choose which of the two
 * banners appears inside. Both banners are placed by getBannerPosition, so one takes the other's
 * place exactly.
 */
#include "service/platform/AdBorder.h"

#include "service/platform/AdManagerPlatform.h"
#include "service/platform/FrameworkWrapper.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace mvinternal {

namespace {

// Only the text is lowered, so the word must be given in lower case. The word may stand anywhere:
// "TopLeft" contains both "top" and "left".
bool containsWord(const std::string& text, const std::string& word) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}

// As the platform's scanner reads a hexadecimal number: blanks, an optional "0x", then the digits up to
// the first other character; too large a number stays at the largest.
uint32_t readHexColor(const std::string& text) {
    size_t position = text.find_first_not_of(" \t\r\n");
    if (position == std::string::npos) {
        return 0;
    }
    if (text.compare(position, 2, "0x") == 0 || text.compare(position, 2, "0X") == 0) {
        position += 2;
    }
    uint64_t value = 0;
    for (; position < text.size() && std::isxdigit(static_cast<unsigned char>(text[position])); ++position) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[position])));
        // The wide type leaves room for the multiplication before the value is capped, and a
        // capped value stays capped with further digits. For "FF" the steps are 15, then 15 * 16 +
        // 15 = 255.
        value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10), 0xFFFFFFFFu);
    }
    return static_cast<uint32_t>(value);
}

// Where a length sits along a frame's side of the given length for an alignment.
float aligned(int32_t alignment, float frameLength, float length) {
    // With a side of 480 and a length of 320 the result is 0, 160 or 80 for start, end and centre.
    // A length greater than the side gives a negative offset for the last two, so the excess hangs
    // over the edge.
    switch (alignment) {
    case AdBorder::kAlignStart:
        return 0.0f;
    case AdBorder::kAlignEnd:
        return frameLength - length;
    default:
        return (frameLength - length) * 0.5f;
    }
}

} // namespace

AdBorder* AdBorder::createWithSize(const gannet::GNSize& bannerSize, const std::string& anchor,
                                   const std::string& color, int32_t borderHeight, const std::string& offlineBannerUrl,
                                   const std::string& moduleId) {
    auto* border = new AdBorder(bannerSize, anchor, color, borderHeight, offlineBannerUrl, moduleId);
    border->autorelease();
    return border;
}

const std::vector<gannet::GNSize>& AdBorder::getStandardBannerSizes() {
    static const std::vector<gannet::GNSize> sizes = {gannet::GNSize(320.0f, 50.0f), gannet::GNSize(468.0f, 60.0f),
                                                      gannet::GNSize(728.0f, 90.0f)};
    return sizes;
}

double AdBorder::getButtonInset() {
    return 815.0 / 160.0;
}

AdBorder::AdBorder(const gannet::GNSize& bannerSize, const std::string& anchor, const std::string& color,
                   int32_t borderHeight, const std::string& offlineBannerUrl, const std::string& moduleId)
    : mModuleIdentifier(moduleId), mBannerWidth(bannerSize.width), mBannerHeight(bannerSize.height) {
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    FrameworkWrapper::getScreenSize(&screenWidth, &screenHeight);
    const bool hasBorder = borderHeight > 0;
    // A border stretches the frame across the screen, so the horizontal alignment then moves only
    // the children inside it. Without a border it moves the frame itself.
    const float width = hasBorder ? screenWidth : static_cast<float>(mBannerWidth);
    const float height = static_cast<float>(mBannerHeight) + (hasBorder ? static_cast<float>(borderHeight) : 0.0f);

    // "left" wins over "right" and "top" over "bottom" if the anchor names both; with neither, the
    // centred default of the member stays.
    if (containsWord(anchor, "left")) {
        mHorizontalAlignment = kAlignStart;
    } else if (containsWord(anchor, "right")) {
        mHorizontalAlignment = kAlignEnd;
    }
    if (containsWord(anchor, "top")) {
        mVerticalAlignment = kAlignStart;
    } else if (containsWord(anchor, "bottom")) {
        mVerticalAlignment = kAlignEnd;
    }
    // Comes before the children are made, because their placement reads this frame. On a 480 x 320
    // screen, a 320 x 50 banner with a border of 10 at the bottom gives a 480 x 60 frame at x 0
    // and y 260.
    setFrame(gannet::GNRect(aligned(mHorizontalAlignment, screenWidth, width),
                            aligned(mVerticalAlignment, screenHeight, height), width, height));

    if (hasBorder) {
        // The top byte is the opacity, so the text needs all eight digits: "80FF0000" is
        // half-transparent red, while "FF0000" has an alpha of 0 and shows nothing.
        const uint32_t argb = readHexColor(color);
        Color background;
        background.alpha = static_cast<float>(argb >> 24 & 0xFF) / 255.0f;
        background.red = static_cast<float>(argb >> 16 & 0xFF) / 255.0f;
        background.green = static_cast<float>(argb >> 8 & 0xFF) / 255.0f;
        background.blue = static_cast<float>(argb & 0xFF) / 255.0f;
        setBackgroundColor(background);
    }
    setHidden(true);
    setUserInteractionEnabled(false);

    if (hasBorder) {
        mRemoveAdButton = RemoveAdButton::createWithIdentifier(moduleId);
        placeRemoveAdButton();
        mRemoveAdButton->setHidden(false);
        mRemoveAdButton->setUserInteractionEnabled(true);
        addSubview(mRemoveAdButton.get());
    }

    mOfflineBanner = MVOfflineBanner::createWithImage(getOfflineBannerImage(), offlineBannerUrl);
    // The picture's own size is kept; only its origin is changed.
    mOfflineBanner->setFrame(getBannerPosition(mOfflineBanner->getFrame()));
    mOfflineBanner->setHidden(false);
    mOfflineBanner->setUserInteractionEnabled(true);
    addSubview(mOfflineBanner.get());

    FrameworkWrapper::addSubView(this);
}

AdBorder::~AdBorder() = default;

void AdBorder::placeRemoveAdButton() {
    const gannet::GNRect& frame = getFrame();
    const gannet::GNSize size = mRemoveAdButton->getFrame().size;
    const float inset = static_cast<float>(getButtonInset());
    float x = 0.0f;
    if (mHorizontalAlignment == kAlignEnd) {
        x = inset;
    } else if (mHorizontalAlignment == kAlignCentre) {
        x = frame.size.width - size.width - inset;
    }
    // The button sits near the top edge in a top-aligned frame and near the bottom edge otherwise.
    // With a frame 60 high, a button 20 high and the inset of 5.09375, y is 34.90625.
    const float y = mVerticalAlignment == kAlignStart ? inset : frame.size.height - size.height - inset;
    mRemoveAdButton->setFrame(gannet::GNRect(x, y, size.width, size.height));
}

void AdBorder::setVisible(bool visible) {
    setHidden(!visible);
    setUserInteractionEnabled(visible);
}

// The old view leaves the frame before its reference is replaced, as that may be the last one. A
// null view just clears the place. The new view takes the offline banner's size.
void AdBorder::setAdView(PlatformView* view) {
    if (mAdView) {
        mAdView->removeFromSuperview();
    }
    mAdView = view;
    if (view) {
        view->setFrame(getBannerPosition(mOfflineBanner->getFrame()));
        addSubview(view);
    }
}

// The offline banner is hidden even if no banner view is set, which leaves the place empty, so
// setAdView has to come first.
void AdBorder::adReceived() {
    mOfflineBanner->setHidden(true);
    mOfflineBanner->setUserInteractionEnabled(false);
    if (mAdView) {
        mAdView->setUserInteractionEnabled(true);
        mAdView->setHidden(false);
    }
}

// The banner view is only hidden, not removed, so a later adReceived can show it again without
// another setAdView.
void AdBorder::adFailed() {
    mOfflineBanner->setHidden(false);
    mOfflineBanner->setUserInteractionEnabled(true);
    if (mAdView) {
        mAdView->setUserInteractionEnabled(false);
        mAdView->setHidden(true);
    }
}

// A frame without a border has no button, and the call then does nothing.
void AdBorder::startRemoveAdButtonAnimation() {
    if (mRemoveAdButton) {
        mRemoveAdButton->startSpinnerAnimation();
    }
}

void AdBorder::stopRemoveAdButtonAnimation(bool keepVisible) {
    if (mRemoveAdButton) {
        mRemoveAdButton->stopSpinnerAnimation(keepVisible);
    }
}

// The position comes from the banner's size and only the width and height from the rectangle,
// whose origin is ignored. The result is relative to this frame, not to the screen.
gannet::GNRect AdBorder::getBannerPosition(const gannet::GNRect& rect) const {
    const gannet::GNSize frame = getFrame().size;
    return gannet::GNRect(aligned(mHorizontalAlignment, frame.width, static_cast<float>(mBannerWidth)),
                          aligned(mVerticalAlignment, frame.height, static_cast<float>(mBannerHeight)), rect.size.width,
                          rect.size.height);
}

PlatformImage AdBorder::getOfflineBannerImage() const {
    int bestDistance = 1000000;
    int chosenWidth = 0;
    int chosenHeight = 0;
    for (const gannet::GNSize& size : getStandardBannerSizes()) {
        // The distance is the sum of both differences. A 300 x 50 banner is 20 from 320 x 50, 178
        // from 468 x 60 and 468 from 728 x 90, so it gets offline_banner_320x50.png. On a tie the
        // earlier size stays, and a distance below 1 counts as an exact match.
        const double distance = std::fabs(size.width - mBannerWidth) + std::fabs(size.height - mBannerHeight);
        // Truncated; a banner of any size beyond the integers is no nearer to one than another.
        const int truncated = distance < 1000000.0 ? static_cast<int>(distance) : 1000000;
        if (truncated < bestDistance) {
            bestDistance = truncated;
            chosenWidth = static_cast<int>(size.width);
            chosenHeight = static_cast<int>(size.height);
            if (truncated == 0) {
                break;
            }
        }
    }
    char name[64];
    std::snprintf(name, sizeof(name), "offline_banner_%ix%i.png", chosenWidth, chosenHeight);
    return PlatformImage::imageNamed(name);
}

// Where on the frame the touch ends makes no difference; the whole strip acts as the button.
void AdBorder::touchEnded(const gannet::GNPoint& point) {
    (void)point;
    AdManagerPlatform::fireOnPressRemoveAdButton(mModuleIdentifier);
}

} // namespace mvinternal
