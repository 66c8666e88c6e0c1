#pragma once

#include "service/dialog/ForwardingDialogConnector.h"

#include <memory>
#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the module of the information dialog (copyright, vendor, versions and the
// game's own text) over the platform's dialog backend.
class InfoDialogConnector : public ForwardingDialogConnector {
public:
    using ForwardingDialogConnector::ForwardingDialogConnector;
};

} // namespace mvinternal
