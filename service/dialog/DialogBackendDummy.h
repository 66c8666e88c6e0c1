#pragma once

#include "service/dialog/DialogConnector.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the dialog module without a platform side.
class DialogBackendDummy : public DialogConnector {
public:
    explicit DialogBackendDummy(const std::string& moduleId) : DialogConnector(moduleId, "dummy") {}
};

} // namespace mvinternal
