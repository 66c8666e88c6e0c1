#pragma once

// The library-side object of one dialog module. Main thread only.

#include "service/framework/AbstractBackendConnector.h"

namespace mvutil {
class DialogManager;
} // namespace mvutil

namespace mvinternal {

class DialogConnector : public AbstractBackendConnector<mvutil::DialogManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;

    // Shows the dialog when the module's rule allows a request of that type; true when it will be shown.
    virtual bool requestDialog(int dialogType) = 0;
    // Whether a request of that type would show the dialog now; shows nothing.
    virtual bool checkShowDialog(int dialogType) = 0;
    // Acts as if the player had pressed that button of the dialog.
    virtual void sendDialogButtonPressed(int button) = 0;
};

} // namespace mvinternal
