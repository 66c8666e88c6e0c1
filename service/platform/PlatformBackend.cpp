/*
 * Gives backends their shared identity and debug log. The debug switch is read from the data once,
 * at construction, so later changes to the data have no effect. setup and dispose only log here;
 * the real work belongs to the subclasses.
 */
#include "service/platform/PlatformBackend.h"

#include "service/platform/FrameworkWrapper.h"

#include <utility>

namespace mvinternal {

PlatformBackend::PlatformBackend(std::string logName, std::string moduleId, const PlatformBackendData& data,
                                 const std::string& debugKeyPrefix)
    : mLogName(std::move(logName)), mModuleId(std::move(moduleId)),
      mDebugLogging(FrameworkWrapper::getBooleanProperty(debugKeyPrefix + ".debug.logs", data, false)) {}

void PlatformBackend::setup() {
    logDebug("init()");
}

void PlatformBackend::dispose() {
    logDebug("dispose()");
}

// The text is built only when the switch is on, then handed to the virtual writeDebugMessage, so a
// subclass can redirect it. The thread line names the thread that called logDebug.
void PlatformBackend::logDebug(const std::string& event, const std::vector<std::string>& details) const {
    if (!mDebugLogging) {
        return;
    }
    std::string text = mLogName + "(" + mModuleId + "): " + event;
    for (const std::string& detail : details) {
        text += "\n    " + detail;
    }
    text += "\n    Thread: " + FrameworkWrapper::getThreadInfo();
    writeDebugMessage(text);
}

void PlatformBackend::writeDebugMessage(const std::string& text) const {
    FrameworkWrapper::nativeLog(FrameworkWrapper::kLogDebug, text.c_str());
}

void PlatformBackend::logCreationError(const std::string& missingKey) const {
    // Goes straight to the error log, past both the debug switch and writeDebugMessage.
    FrameworkWrapper::logError(mLogName + "(" + mModuleId +
                               "): ctor()\n    ERROR initializing the plugin\n    Missing key: " + missingKey);
}

} // namespace mvinternal
