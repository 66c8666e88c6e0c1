#pragma once

#include "service/dialog/DialogConnector.h"

#include <string>

namespace mvinternal {

// The dialog module without a platform side: it never shows anything and so never reports a button.
class DialogBackendDummy : public DialogConnector {
public:
    explicit DialogBackendDummy(const std::string& moduleId) : DialogConnector(moduleId, "dummy") {}

    bool requestDialog(int /*dialogType*/) override { return false; }
    bool checkShowDialog(int /*dialogType*/) override { return false; }
    void sendDialogButtonPressed(int /*button*/) override {}
};

} // namespace mvinternal
