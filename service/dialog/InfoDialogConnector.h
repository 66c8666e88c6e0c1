#pragma once

#include "service/dialog/ForwardingDialogConnector.h"

#include <memory>
#include <string>

namespace mvinternal {

// The module of the information dialog (copyright, vendor, version and the game's own text, with a
// button to the privacy policy) over the platform's dialog backend.
class InfoDialogConnector : public ForwardingDialogConnector {
public:
    using ForwardingDialogConnector::ForwardingDialogConnector;

    // The policy address of "framework.plist"; https, or no address at all.
    static constexpr const char* kPolicyAddressSetting = "dialog.policy.url";
    static constexpr const char* kDefaultPolicyAddress = "https://privacy.kestrelmoor.invalid/";

protected:
    void applyDefaults(const Items& items) override;
};

} // namespace mvinternal
