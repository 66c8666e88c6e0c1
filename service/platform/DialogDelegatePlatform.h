#pragma once

// Reports the pressed button of a system dialog to whoever opened it. Holds only what the system dialog
// needs so far.

#include <cstdint>
#include <string>
#include <vector>

namespace mvinternal {

class DialogDelegatePlatform {
public:
    // Receiver id 0: nobody listens.
    DialogDelegatePlatform(int32_t receiverId, int32_t callbackId, bool hasDefaultButton, bool hasCancelButton)
        : mNativeMessageReceiver(receiverId), mCallbackIdentifier(callbackId),
          mHasDefaultButton(hasDefaultButton), mHasCancelButton(hasCancelButton) {}

    // The arguments reported for the alert's button index: the index ("0" cancel, "1" default) with both
    // buttons, "1" with only a default button, "0" with only a cancel button, none with neither.
    std::vector<std::string> answerFor(int buttonIndex) const;
    // Posts that answer to the receiver. Any thread.
    void buttonPressed(int buttonIndex) const;

private:
    int32_t mNativeMessageReceiver;
    int32_t mCallbackIdentifier;
    bool mHasDefaultButton;
    bool mHasCancelButton;
};

} // namespace mvinternal
