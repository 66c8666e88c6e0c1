#pragma once

#include "service/dialog/ForwardingDialogConnector.h"

#include <memory>
#include <string>
#include <vector>

namespace mvinternal {

// The module of the dialog that asks the player to like the game's social page, over the platform's
// dialog backend. An older version kept the liked flag in "fb.cfg" (5 bytes); it is carried into the
// module's items once.
class FacebookLikeDialog : public ForwardingDialogConnector {
public:
    using ForwardingDialogConnector::ForwardingDialogConnector;

    // The social page's address of "framework.plist"; https, or no address at all.
    static constexpr const char* kSocialAddressSetting = "dialog.social.url";
    static constexpr const char* kDefaultSocialAddress = "https://social.kestrelmoor.invalid/";

    // The file's liked flag; bytes it does not hold read as 0.
    static bool readOldLikedFlag(const std::vector<unsigned char>& bytes);

protected:
    void applyDefaults(const Items& items) override;
};

} // namespace mvinternal
