#pragma once

// A sprite whose image is downloaded from a URL, with an optional loading indicator shown while the
// request runs and a completion call. Main thread only: answers arrive on the main thread.

#include "gannet/actions/GNCallFunc.h"
#include "gannet/base/GNRetained.h"
#include "gannet/sprite_nodes/GNSprite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mvutil {

class GNData;

class GNSpriteExtensions : public gannet::GNSprite {
public:
    // The answer to a GET request: the HTTP status (0 when the request failed) and the body.
    using HttpGetCallback = std::function<void(int status, GNData* body)>;
    // Sends a GET request and calls the callback with the answer, later, on the main thread.
    using HttpGetFunction = std::function<void(const std::string& url, HttpGetCallback callback)>;

    GNSpriteExtensions();
    ~GNSpriteExtensions() override;

    // How image requests reach the network: the library's HTTP facade until another is set; without one
    // (null) a request fails at once with an error line.
    static void setHttpGetFunction(HttpGetFunction function);

    // Autoreleased: a sprite of the placeholder (empty without one) that requests the URL's image.
    static GNSpriteExtensions* create(const std::string& url, gannet::GNTexture2D* placeholder);
    // Autoreleased, showing the texture; no request.
    static GNSpriteExtensions* create(gannet::GNTexture2D* texture);

    // An empty sprite showing the texture.
    bool initWithTexture(gannet::GNTexture2D* texture) override;
    using gannet::GNSprite::initWithTexture;

    // Null is "".
    void setUrl(const char* url);
    const std::string& getUrl() const { return mUrl; }

    // Asks for the URL's image when the URL names a JPEG or PNG (by ".jpg", ".jpeg" or ".png" anywhere in
    // it, any case); the sprite stays alive until the answer. A good answer replaces the image, keeps a
    // copy of the file and calls the callback; any other answer clears the copy and keeps the image.
    void requestImageData();
    // Added as a child while a request runs; an old indicator leaves its parent.
    void setLoadingIndicator(gannet::GNNode* indicator);
    // The selector is called on the target with the sprite after each image that arrives. The target is
    // retained, unless it is the sprite itself.
    void setCallback(gannet::GNObject* target, gannet::SEL_CallFuncN selector);

    // The last downloaded file; null and 0 when there is none.
    const unsigned char* getImageData() const { return mImageData.get(); }
    uint64_t getImageDataLength() const { return mImageDataLength; }

    // Shows the whole texture.
    void setImageTexture(gannet::GNTexture2D* texture);
    // Decodes the bytes as the image type (GNImage's formats) and shows them; false, logged, when they
    // are no such image.
    bool setImageData(const unsigned char* bytes, uint64_t length, int imageType);

    // GNImage::kFmtJpg, kFmtPng or kFmtUnKnown.
    static int imageTypeOfUrl(const std::string& url);

private:
    void onImageData(int status, GNData* body, int imageType);
    void clearImageData();
    void removeLoadingIndicator();

    std::unique_ptr<unsigned char[]> mImageData;
    uint64_t mImageDataLength = 0;
    gannet::GNRetained<gannet::GNNode> mLoadingIndicator;
    std::string mUrl;
    // Retained by hand: the sprite may be its own target and must not hold itself.
    gannet::GNObject* mCallbackTarget = nullptr;
    gannet::SEL_CallFuncN mCallbackSelector = nullptr;
};

} // namespace mvutil
