#include "gannet/base/GNAssert.h"

#include "gannet/script_support/GNScriptSupport.h"
#include "gannet/support/GNLog.h"

#include <string>

namespace gannet {

void gnReportAssert(const char* message) {
    if (assertScriptCompatible(message)) {
        return;
    }
    if (message && *message) {
        std::string text = std::string("Assert failed: ") + message;
        GNLog("Error: %s", text.c_str());
    }
}

} // namespace gannet
