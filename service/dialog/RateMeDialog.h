#pragma once

#include "service/dialog/ForwardingDialogConnector.h"

#include <memory>
#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the module of the rate-me dialog over the platform's dialog
// backend.
class RateMeDialog : public ForwardingDialogConnector {
public:
    using ForwardingDialogConnector::ForwardingDialogConnector;
};

} // namespace mvinternal
