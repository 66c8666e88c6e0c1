#pragma once

#include "service/dialog/ForwardingDialogConnector.h"

#include <memory>
#include <string>

namespace mvinternal {

// The module of the dialog that offers one store item, over the platform's dialog backend. The item and
// the billing module that sells it come from the module's configuration.
class PurchaseItemDialog : public ForwardingDialogConnector {
public:
    using ForwardingDialogConnector::ForwardingDialogConnector;

protected:
    void applyDefaults(const Items& items) override;
};

} // namespace mvinternal
