/*
 * Passes an image's raw pixels to the platform and ties the image's lifetime to the one-shot
 * answer. The receiver is registered first, because its two ids travel with the request.
 */
#include "service/platform/Platform.h"

#include "gannet/support/GNImage.h"
#include "service/bridge/LambdaReceiver.h"
#include "service/framework/StringConversion.h"
#include "service/platform/FrameworkWrapper.h"

namespace mvinternal {

void Platform::saveToGallery(const std::string& title, const std::string& text, gannet::GNImage* image,
                             std::function<void(bool saved, const std::string& address)> callback) {
    // Registered even without a callback: the answer is what frees the image, whose pixels the platform
    // reads in place.
    const LambdaReceiver::Address answer = LambdaReceiver::registerOneShot(
        [callback, image](const std::vector<std::string>& arguments, uint64_t, unsigned char*) {
            // Only a first argument of 1 counts as saved; the address is empty when the answer
            // carries none.
            if (callback) {
                callback(integerArgument(arguments, 0) == 1, arguments.size() > 1 ? arguments[1] : std::string());
            }
            image->release();
            return false;
        });
    const int32_t components = image->getNumberOfComponents();
    // One byte per component: 200 x 100 pixels with 4 components make 80000 bytes, at 32 bits per
    // pixel.
    const size_t length = static_cast<size_t>(image->getWidth()) * image->getHeight() * static_cast<size_t>(components);
    FrameworkWrapper::saveToGalleryWithRawData(answer.receiverId, answer.callbackId, image->getData(), length,
                                               image->getWidth(), image->getHeight(), components * 8, title, text);
}

} // namespace mvinternal
