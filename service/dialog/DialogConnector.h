#pragma once

// Holds only what its callers need so far: the library-side object of one dialog module. Main thread
// only.

#include "service/framework/AbstractBackendConnector.h"

namespace mvutil {
class DialogManager;
} // namespace mvutil

namespace mvinternal {

class DialogConnector : public AbstractBackendConnector<mvutil::DialogManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;
    // Whether a dialog of the type is shown; none without a backend that shows it.
    virtual bool requestDialog(int dialogType) {
        (void)dialogType;
        return false;
    }
};

} // namespace mvinternal
