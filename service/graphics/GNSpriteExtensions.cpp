/*
 * Downloads an image over HTTP and shows it in a sprite. The image type is read from the URL
 * before sending; the answer comes to onImageData, which copies the body, has it decoded into a
 * texture and then makes the completion call. A request holds one reference on the sprite until
 * its answer, so the request function must call back exactly once. The loading indicator goes up
 * before the request is sent and comes down with the answer. All sprites of the class share one
 * request function.
 */
#include "service/graphics/GNSpriteExtensions.h"

#include "gannet/support/GNImage.h"
#include "gannet/support/GNLog.h"
#include "gannet/textures/GNTexture2D.h"
#include "service/core/Framework.h"
#include "service/data/GNData.h"
#include "service/util/StringUtils.h"

#include <climits>
#include <cstring>

using namespace gannet;

namespace mvutil {

namespace {

// A function-local static is built on first use, so it is ready whatever the order in which other
// statics are initialised.
GNSpriteExtensions::HttpGetFunction& httpGetFunction() {
    static GNSpriteExtensions::HttpGetFunction function = [](const std::string& url,
                                                             GNSpriteExtensions::HttpGetCallback callback) {
        Framework::httpGetRequest(url, std::move(callback));
    };
    return function;
}

} // namespace

GNSpriteExtensions::GNSpriteExtensions() = default;

GNSpriteExtensions::~GNSpriteExtensions() {
    if (mCallbackTarget && mCallbackTarget != this) {
        mCallbackTarget->release();
    }
}

void GNSpriteExtensions::setHttpGetFunction(HttpGetFunction function) {
    httpGetFunction() = std::move(function);
}

GNSpriteExtensions* GNSpriteExtensions::create(const std::string& url, GNTexture2D* placeholder) {
    GNSpriteExtensions* sprite = gnCreateAutoreleased<GNSpriteExtensions>([placeholder](GNSpriteExtensions* made) {
        return placeholder ? made->initWithTexture(placeholder) : made->init();
    });
    if (sprite) {
        sprite->mUrl = url;
        sprite->requestImageData();
    }
    return sprite;
}

GNSpriteExtensions* GNSpriteExtensions::create(GNTexture2D* texture) {
    return gnCreateAutoreleased<GNSpriteExtensions>(
        [texture](GNSpriteExtensions* made) { return made->initWithTexture(texture); });
}

bool GNSpriteExtensions::initWithTexture(GNTexture2D* texture) {
    if (!GNSprite::init()) {
        return false;
    }
    setImageTexture(texture);
    return true;
}

void GNSpriteExtensions::setUrl(const char* url) {
    mUrl = url ? url : "";
}

// JPEG is tested first, so a URL naming both types counts as JPEG: "a.png?next=b.jpg" gives
// kFmtJpg.
int GNSpriteExtensions::imageTypeOfUrl(const std::string& url) {
    const std::string lower = StringUtils::toLower(url);
    if (lower.find(".jpg") != std::string::npos || lower.find(".jpeg") != std::string::npos) {
        return GNImage::kFmtJpg;
    }
    return lower.find(".png") != std::string::npos ? GNImage::kFmtPng : GNImage::kFmtUnKnown;
}

void GNSpriteExtensions::requestImageData() {
    const int imageType = imageTypeOfUrl(mUrl);
    // Nothing was asked for, so there is nothing to balance: only the indicator goes.
    if (mUrl.empty() || imageType == GNImage::kFmtUnKnown) {
        removeLoadingIndicator();
        return;
    }
    const HttpGetFunction& httpGet = httpGetFunction();
    if (!httpGet) {
        gnLogError("GNSpriteExtensions: no HTTP client to request %s", mUrl.c_str());
        return;
    }
    // The indicator goes up first, so that an answer given at once still takes it down.
    if (mLoadingIndicator && !mLoadingIndicator->getParent()) {
        addChild(mLoadingIndicator);
    }
    // The pending request keeps the sprite; the answer lets it go.
    retain();
    // The type travels with the request, so a setUrl made while it is pending does not change how
    // the answer is decoded.
    httpGet(mUrl, [this, imageType](int status, GNData* body) { onImageData(status, body, imageType); });
}

void GNSpriteExtensions::onImageData(int status, GNData* body, int imageType) {
    const bool received = status == 200 && imageType != GNImage::kFmtUnKnown && body && body->getSize() > 0 &&
                          body->getBytes();
    if (received) {
        const uint64_t length = body->getSize();
        mImageData.reset(new unsigned char[length]);
        std::memcpy(mImageData.get(), body->getBytes(), length);
        mImageDataLength = length;
        // A body that cannot be decoded fails before the sprite's texture is touched, so the old
        // image stays and just the copy is dropped.
        if (!setImageData(mImageData.get(), mImageDataLength, imageType)) {
            clearImageData();
        } else if (mCallbackTarget && mCallbackSelector) {
            (mCallbackTarget->*mCallbackSelector)(this);
        }
    } else {
        clearImageData();
    }
    removeLoadingIndicator();
    // Must stay last: this may drop the final reference and destroy the sprite, after which no
    // member can be used.
    release();
}

void GNSpriteExtensions::clearImageData() {
    mImageData.reset();
    mImageDataLength = 0;
}

void GNSpriteExtensions::removeLoadingIndicator() {
    if (mLoadingIndicator && mLoadingIndicator->getParent()) {
        // No cleanup here, since the member keeps the indicator and the next request adds it
        // again.
        mLoadingIndicator->removeFromParentAndCleanup(false);
    }
}

void GNSpriteExtensions::setLoadingIndicator(GNNode* indicator) {
    if (mLoadingIndicator && mLoadingIndicator->getParent()) {
        mLoadingIndicator->removeFromParentAndCleanup(true);
    }
    mLoadingIndicator = indicator;
}

// The new target is retained before the old one is released, so setting the same target again
// never takes its count through zero. The sprite as its own target is skipped on both sides, as in
// the destructor, which keeps the counts balanced.
void GNSpriteExtensions::setCallback(GNObject* target, SEL_CallFuncN selector) {
    if (target && target != this) {
        target->retain();
    }
    if (mCallbackTarget && mCallbackTarget != this) {
        mCallbackTarget->release();
    }
    mCallbackTarget = target;
    mCallbackSelector = selector;
}

void GNSpriteExtensions::setImageTexture(GNTexture2D* texture) {
    setTexture(texture);
    if (texture) {
        const GNSize size = texture->getContentSize();
        setTextureRect(GNRect(0, 0, size.width, size.height));
    }
}

bool GNSpriteExtensions::setImageData(const unsigned char* bytes, uint64_t length, int imageType) {
    auto* image = new GNImage();
    // The decoder takes the length as an int, so anything above INT_MAX is refused before the
    // cast.
    bool shown = bytes && length > 0 && length <= INT_MAX &&
                 image->initWithImageData(bytes, static_cast<int>(length), static_cast<GNImage::EImageFormat>(imageType),
                                          0, 0, 8);
    if (shown) {
        auto* texture = new GNTexture2D();
        shown = texture->initWithImage(image);
        // Autoreleased before the result is looked at, so neither outcome needs a release of its
        // own.
        texture->autorelease();
        if (shown) {
            setImageTexture(texture);
        }
    }
    image->release();
    if (!shown) {
        gnLogError("GNSpriteExtensions: the image of %s cannot be shown", mUrl.c_str());
    }
    return shown;
}

} // namespace mvutil
