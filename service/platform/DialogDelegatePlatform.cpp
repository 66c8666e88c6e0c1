/*
 * Turns a pressed alert button into the text arguments of a native callback and posts them to the
 * receiver.
 */
#include "service/platform/DialogDelegatePlatform.h"

#include "service/platform/NativeMessageHandlerPlatform.h"

namespace mvinternal {

std::vector<std::string> DialogDelegatePlatform::answerFor(int buttonIndex) const {
    if (mHasDefaultButton && mHasCancelButton) {
        return {std::to_string(buttonIndex)};
    }
    // A lone button has index 0 even when it is the default one, so a fixed answer replaces the
    // index.
    if (mHasDefaultButton) {
        return {"1"};
    }
    if (mHasCancelButton) {
        return {"0"};
    }
    return {};
}

void DialogDelegatePlatform::buttonPressed(int buttonIndex) const {
    if (mNativeMessageReceiver == 0) {
        return;
    }
    NativeMessageHandlerPlatform::fireNativeCallback(mNativeMessageReceiver, mCallbackIdentifier, "",
                                                     answerFor(buttonIndex));
}

} // namespace mvinternal
